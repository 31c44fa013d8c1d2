/*
 * Gives the engine its Windows folders, version tests, short and long paths, GUID text, existence
 * tests, free space, compression, deletion at reboot and the folder browser. Folder listing,
 * creation and removal are forwarded to the folder walkers over Win32FileSystem, the process-wide
 * view, where each call is a walk of its own. Work that must pass through mounts the caller
 * already holds builds one walk with WalkThrough and keeps it for the whole tree. Paths are ANSI
 * text; compression goes through the wide checked-entry calls, with the same link check that
 * removals use.
 */
#include "setup/engine/system/file_utils_win32.h"

#include <objbase.h>
#include <shlobj.h>
#include <winioctl.h>

#include <cstdio>

#include "core/ansi_path_win32.h"
#include "core/link_check_win32.h"
#include "core/scope_guard.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/checked_entry_win32.h"
#include "setup/engine/system/file_system_win32.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/engine/system/listed_name_win32.h"
#include "setup/engine/system/temp_folder_win32.h"
#include "setup/rtl/code_page.h"

namespace setup::engine {

namespace {

std::string FolderFrom(UINT (*query)(char*, UINT))
{
    // On success the query returns the length without the terminator; on a buffer too small it
    // returns the size needed, which is MAX_PATH or more, so both that and zero give an empty
    // result.
    char buffer[MAX_PATH] = {};
    const UINT length = query(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return IncludeBackslash(std::string(buffer, length));
}

UINT QueryWindowsDir(char* buffer, UINT size)
{
    return ::GetWindowsDirectoryA(buffer, size);
}

UINT QuerySystemDir(char* buffer, UINT size)
{
    return ::GetSystemDirectoryA(buffer, size);
}

}  // namespace

std::string GetWindowsDir()
{
    return FolderFrom(QueryWindowsDir);
}

std::string GetSystemDir()
{
    return FolderFrom(QuerySystemDir);
}

std::string GetTempDir()
{
    // A temporary folder with neither an ANSI form of its own nor a short form gives an empty
    // string rather than a misread path.
    const std::optional<std::string> folder = core::OwnAnsiPathOrShortForm(SystemTempPath());
    return folder ? IncludeBackslash(*folder) : std::string();
}

bool IsWindowsNT()
{
    // The high bit of GetVersion is clear on the NT family and set on Windows 9x.
    return (::GetVersion() & 0x80000000u) == 0;
}

bool SupportsBalloonTips()
{
    const DWORD version = ::GetVersion();
    // The low word holds the major version in its low byte and the minor in its high byte; 4.90 or
    // any major above 4 counts.
    const DWORD major = LOBYTE(LOWORD(version));
    const DWORD minor = HIBYTE(LOWORD(version));
    return major > 4 || (major == 4 && minor >= 90);
}

std::string GetShortPath(const std::string& path)
{
    char buffer[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameA(path.c_str(), buffer, MAX_PATH);
    // A needed length of MAX_PATH or more gives an empty result, as does a failure, which returns
    // zero.
    return length < MAX_PATH ? std::string(buffer, length) : std::string();
}

std::string GetLongPath(const std::string& path)
{
    return GetLongPath(Win32FileSystem(), path);
}

std::string CreateGuidText()
{
    GUID guid{};
    if (FAILED(::CoCreateGuid(&guid)))
        return {};
    char text[40];
    // Thirty-eight characters with braces and dashes plus the terminator fit the 40-byte buffer.
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

std::string CreateGuidString()
{
    return rtl::AnsiUpperCase(CreateGuidText());
}

bool FileExistsAnsi(const std::string& path)
{
    ::SetFileApisToANSI();
    // SetFileApisToANSI above applies to the whole process, so the ANSI calls here read the path
    // in the ANSI code page.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
           (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExistsAnsi(const std::string& path)
{
    ::SetFileApisToANSI();
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ForceDirectoriesAnsi(const std::string& path)
{
    ::SetFileApisToANSI();
    rtl::TStringList created;
    // The list of folders made is dropped; only success or failure is returned.
    return ForceFoldersRecorded(Win32FileSystem(), path, created);
}

bool ForceFoldersRecorded(const std::string& path, rtl::TStringList& created)
{
    return ForceFoldersRecorded(Win32FileSystem(), path, created);
}

std::vector<std::string> GetFileList(const std::string& folderAndMask, bool recurse)
{
    return GetFileList(Win32FileSystem(), folderAndMask, recurse);
}

std::vector<std::string> FindFiles(const std::string& folderAndMask, bool recurse)
{
    return FindFiles(Win32FileSystem(), folderAndMask, recurse);
}

std::vector<std::string> ListSubFolders(const std::string& folder, bool recurse)
{
    return ListSubFolders(Win32FileSystem(), folder, recurse);
}

void DeleteFolderTree(const std::string& folder, bool recurse)
{
    DeleteFolderTree(Win32FileSystem(), folder, recurse);
}

namespace {

std::unique_ptr<Win32Walk> WalkThrough(const std::vector<std::wstring>& mountsHeld)
{
    // Each held mount is passed to the walk's link check before any listing, so the walk does not
    // take it for a link and stop there.
    std::unique_ptr<Win32Walk> walk = NewWin32Walk();
    for (const std::wstring& mount : mountsHeld)
        walk->Links().GoThrough(mount);
    return walk;
}

}  // namespace

void DeleteFolderTree(const std::string& folder, bool recurse,
                      const std::vector<std::wstring>& mountsHeld)
{
    // The temporary walk lives until the whole tree has been deleted, so every folder in it is
    // judged once.
    DeleteFolderTree(*WalkThrough(mountsHeld), folder, recurse);
}

bool RemoveEmptyFolder(const std::string& folder, const std::vector<std::wstring>& mountsHeld)
{
    // Without a trailing backslash the path still ends in the folder's own name, which is what the
    // link check judges.
    return WalkThrough(mountsHeld)->RemoveFolder(ExcludeBackslash(folder));
}

bool DeleteOnReboot(const std::string& file, const std::string& windowsDir)
{
    if (IsWindowsNT())
        return ::MoveFileExA(file.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
    char shortName[1024] = {};
    ::GetShortPathNameA(file.c_str(), shortName, sizeof shortName);
    const std::string iniFile = IncludeBackslash(windowsDir) + "wininit.ini";
    // On Windows 9x an entry in the [Rename] section of wininit.ini whose destination is NUL
    // deletes the named file at restart; the short name is the form written there.
    return ::WritePrivateProfileStringA("Rename", "NUL", shortName, iniFile.c_str()) != FALSE;
}

std::uint64_t GetFileSize64(const std::string& path)
{
    WIN32_FIND_DATAA data{};
    core::UniqueFind find(::FindFirstFileA(path.c_str(), &data));
    if (!find)
        return 0;
    // A missing file and an empty one both give 0.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::uint64_t GetDriveFreeBytes(const std::string& path)
{
    const std::string drive = ExtractFileDrive(path);
    const std::string root = drive.empty() ? std::string() : IncludeBackslash(drive);
    ULARGE_INTEGER available{}, total{}, free{};
    // With no drive in the path, a null root asks for the drive of the current folder; the bytes
    // returned are those available to the caller, and 0 on failure.
    if (!::GetDiskFreeSpaceExA(root.empty() ? nullptr : root.c_str(), &available, &total, &free))
        return 0;
    return available.QuadPart;
}

CompressionChange SetNtfsCompression(core::WalkLinkCheck& links, const std::wstring& path,
                                     bool compress)
{
    const std::wstring full = CheckedFullPath(path);
    if (full.empty())
        return CompressionChange::LeftAlone;
    // Opened as itself: a link is left as it is, never compressed (or expanded) through.
    const core::UniqueFile object =
        core::OpenCheckedEntry(links, full, FILE_READ_DATA | FILE_WRITE_DATA);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // A failed open, a failed tag query or a reparse point all leave the entry as it is and report
    // LeftAlone, not Failed.
    if (!object ||
        !::GetFileInformationByHandleEx(object.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return CompressionChange::LeftAlone;
    USHORT format = compress ? COMPRESSION_FORMAT_LZNT1 : COMPRESSION_FORMAT_NONE;
    DWORD returned = 0;
    return ::DeviceIoControl(object.Get(), FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr,
                             0, &returned, nullptr)
               ? CompressionChange::Made
               : CompressionChange::Failed;
}

CompressionChange SetNtfsCompression(const std::string& path, bool compress)
{
    core::WalkLinkCheck links;
    // A check of its own, with the ANSI path read in the code page that the file calls use.
    return SetNtfsCompression(links, core::AnsiToWide(path, FileApiCodePage()), compress);
}

std::pair<bool, std::string> BrowseForFolder(const std::string& title,
                                             const std::string& initialFolder, HWND owner)
{
    PIDLIST_ABSOLUTE root = nullptr;
    if (!initialFolder.empty()) {
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(::SHGetDesktopFolder(&desktop))) {
            std::wstring wide = core::AnsiToWide(initialFolder);
            ULONG eaten = 0;
            PIDLIST_RELATIVE parsed = nullptr;
            // A parsed initial folder becomes the browser's root; when parsing fails, root stays
            // null and browsing starts at the desktop.
            if (SUCCEEDED(desktop->ParseDisplayName(owner, nullptr, wide.data(), &eaten, &parsed,
                                                    nullptr)))
                root = reinterpret_cast<PIDLIST_ABSOLUTE>(parsed);
            desktop->Release();
        }
    }
    // CoTaskMemFree accepts null, so the guard runs whether or not a root was made.
    auto freeRoot = core::MakeScopeGuard([&] { ::CoTaskMemFree(root); });

    char display[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pidlRoot = root;
    info.pszDisplayName = display;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderA(&info);
    // Null means the user cancelled, reported as false with no path.
    if (chosen == nullptr)
        return {false, {}};
    auto freeChosen = core::MakeScopeGuard([&] { ::CoTaskMemFree(chosen); });
    const std::optional<std::string> path = ChosenFolderPath(chosen);
    if (!path) {
        // The page would otherwise keep its old value without a word.
        wchar_t wide[MAX_PATH] = {};
        ::SHGetPathFromIDListW(chosen, wide);
        const std::wstring text = L"The folder \"" + std::wstring(wide) +
                                  L"\" cannot be used: its name holds characters this system's "
                                  L"code page cannot show, and it has no short name. Please "
                                  L"choose another folder.";
        ::MessageBoxW(owner, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
        return {false, {}};
    }
    return {true, *path};
}

std::optional<std::string> ChosenFolderPath(PCIDLIST_ABSOLUTE chosen)
{
    if (!IsWindowsNT()) {
        char path[MAX_PATH] = {};
        if (!::SHGetPathFromIDListA(chosen, path))
            return std::nullopt;
        return std::string(path);
    }
    // The ANSI call hands back the best-fit form: a name of fullwidth full stops comes back as
    // "..", its parent. The short form, where there is one, names the folder itself.
    wchar_t wide[MAX_PATH] = {};
    // An empty result is returned when the folder has neither an ANSI form of its own nor a short
    // form; BrowseForFolder then warns the user.
    if (!::SHGetPathFromIDListW(chosen, wide))
        return std::nullopt;
    return OwnAnsiPath(wide);
}

}  // namespace setup::engine
