// The folders of the running Windows that every product or user shares, as the shell, its known
// folders, the environment and the profile list name them: what a removal may never empty.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace setup::engine {

// Both program-files folders and their Common Files, Windows and its System folders, the
// running account's shell folders and known folders (Downloads, Saved Games, ...), the all-users
// folders, the temporary folder, the folders Windows keeps inside these (SystemKeptFolders),
// and every profile of the profile list with its usual sub-folders and, where its hive is loaded,
// its shell folders; each in the ANSI code page when it holds the name, else in its short form.
// Folders the system does not answer are left out.
std::vector<std::string> ShellSpecialFolders();

// A text value of an open key, expanded where it is stored so; empty when it is missing or no text.
std::wstring RegistryText(HKEY key, const wchar_t* name);

}  // namespace setup::engine
