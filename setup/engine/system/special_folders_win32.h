// The folders of the running Windows that every product or user shares, as the shell and the
// environment name them: what a removal may never empty.
#pragma once

#include <string>
#include <vector>

namespace setup::engine {

// Both program-files folders and their Common Files, Windows and its System folders, the
// profile with its Desktop, Documents, AppData and Start menu, the all-users folders
// (ProgramData, the public Desktop and Documents) and the temporary folder, from the shell's
// folder functions and from the environment variables that name them; each in the ANSI code
// page as the system spells it and in its short form. Folders the system does not answer are
// left out.
std::vector<std::string> ShellSpecialFolders();

}  // namespace setup::engine
