// File, folder and path routines of the setup program that call Windows: the system folders,
// names with the short-path retry for paths the ANSI code page cannot hold, folder creation and
// removal, reboot-time deletion, sizes, NTFS compression and the folder dialog.
#pragma once

#include <shlobj.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "setup/rtl/string_list.h"

namespace core {
class WalkLinkCheck;
}

namespace setup::engine {

// The folders as Windows names them now, each with a trailing '\'; empty when it does not answer.
std::string GetWindowsDir();
std::string GetSystemDir();
// By its own ANSI form or its short form (temp_folder_win32); empty when it has neither.
std::string GetTempDir();

bool IsWindowsNT();
// Windows Me, 2000 and later (version 4.90 on).
bool SupportsBalloonTips();

std::string GetShortPath(const std::string& path);
std::string GetLongPath(const std::string& path);
std::string CreateGuidText();
std::string CreateGuidString();

// The ANSI form of a wide path when the code page holds it as it is, else its short form, else
// the best-fit form: for names compared, never for a path handed on.
std::string AnsiOrShortPath(const std::wstring& path);

// On NT the names below come from the wide calls and are handed on by their own ANSI form, else
// their short form (OwnAnsiPath); a name with neither is not found.

// GetModuleFileNameA's answer; 122 (ERROR_INSUFFICIENT_BUFFER) instead of a length when the name
// and its NUL do not fit, the buffer then holding what fits and a NUL. 0 and an empty buffer when
// the name cannot be had (ERROR_NO_UNICODE_TRANSLATION: it has no ANSI form).
DWORD GetModuleFileNameSafe(HMODULE module, char* buffer, DWORD size);
std::string GetParamStr(int index);
// SHGetPathFromIDListA's answer; buffer of MAX_PATH bytes.
bool GetPathFromPidlSafe(PCIDLIST_ABSOLUTE itemList, char* buffer);
// SHGetFolderPathA's answer (of "shfolder.dll"): (found, path).
std::pair<bool, std::string> GetFolderPathFallback(int folder);

// Both switch the file APIs to the ANSI code page first, as every engine path is ANSI text.
bool FileExistsAnsi(const std::string& path);  // the file's date can be read
bool DirectoryExistsAnsi(const std::string& path);
bool ForceDirectoriesAnsi(const std::string& path);
bool ForceFoldersRecorded(const std::string& path, rtl::TStringList& created);
std::vector<std::string> GetFileList(const std::string& folderAndMask, bool recurse);
std::vector<std::string> FindFiles(const std::string& folderAndMask, bool recurse);
std::vector<std::string> ListSubFolders(const std::string& folder, bool recurse);
void DeleteFolderTree(const std::string& folder, bool recurse);
// The same for what the run made in its temporary folder, gone through the volumes mounted in
// folders that the run holds on that folder's way (TempFolderHold::MountsHeld): it is removed the
// way the run went in, while any other link or mount point still ends the walk.
void DeleteFolderTree(const std::string& folder, bool recurse,
                      const std::vector<std::wstring>& mountsHeld);
// Removes the empty folder at a path the same way; true when it went.
bool RemoveEmptyFolder(const std::string& folder, const std::vector<std::wstring>& mountsHeld);
// Before NT the deletion is queued in wininit.ini of the Windows folder given.
bool DeleteOnReboot(const std::string& file, const std::string& windowsDir);
std::uint64_t GetFileSize64(const std::string& path);
std::uint64_t GetDriveFreeBytes(const std::string& path);
enum class CompressionChange
{
    Made,
    Failed,     // the object is its own, but the volume did not take it (FAT, no compression)
    LeftAlone,  // nothing there, a link, or an entry that opens as another object: not opened
};
// Sets or clears a file's or folder's NTFS compression on the object opened as itself; a link at
// the name is never compressed (or expanded) through.
CompressionChange SetNtfsCompression(core::WalkLinkCheck& links, const std::wstring& path,
                                     bool compress);
CompressionChange SetNtfsCompression(const std::string& path, bool compress);
// The folder dialog's choice in the ANSI code page, by its short form when its name has no ANSI
// form of its own (the walks' rule); with neither, not chosen: the user is told, and the trace
// log where the walks report the entries they leave.
std::pair<bool, std::string> BrowseForFolder(const std::string& title,
                                             const std::string& initialFolder, HWND owner);
std::optional<std::string> ChosenFolderPath(PCIDLIST_ABSOLUTE chosen);

}  // namespace setup::engine
