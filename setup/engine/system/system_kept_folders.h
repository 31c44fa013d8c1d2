// The folders Windows keeps inside its own folders, the program-files folders and the all-users
// data, which no shell folder names: what a removal must leave although no product's setup made
// them.
#pragma once

#include <string>
#include <vector>

namespace setup::engine {

// Where Windows keeps those folders, each as the system names it (several names of one folder
// may be given).
struct SystemFolderBases
{
    std::vector<std::string> windows;       // the Windows folder
    std::vector<std::string> system;        // System32, and SysWOW64 where there is one
    std::vector<std::string> programFiles;  // every program-files folder
    std::vector<std::string> commonFiles;   // every Common Files folder
    std::vector<std::string> programData;   // the all-users application data
};

// Below the Windows folder its Installer, WinSxS, assembly, Microsoft.NET and Temp (every account
// writes there, not only SYSTEM), the system folders' drivers, the Windows drive's recycle bin,
// Common Files' Microsoft Shared and System, the all-users data's Package Cache and Microsoft,
// and the program-files folders' WindowsApps; each once.
std::vector<std::string> SystemKeptFolders(const SystemFolderBases& bases);

}  // namespace setup::engine
