/*
 * Finds the suite's folders through the registry and the running module, and reads a file's
 * version resource into text. ReadRegistryText is the one registry reader: it opens a key under a
 * root, reads into a fixed 520-byte buffer and passes the bytes to TextFromRegistryData.
 * GetSuiteLibraryFolder and GetInstallFolder build on it, and the install folder falls back to the
 * module's own folder. ReadVersionText reports each failure through IUserMessages and then returns
 * "none". MessageBoxMessages is the IUserMessages that shows these texts in a message box.
 */
#include "suite/common/suite_paths_win32.h"

#include "core/file_version_win32.h"
#include "core/unique_handle.h"
#include "suite/common/library_path.h"

#include <shlobj.h>

#include <vector>

namespace suite {

std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* subKey,
                                             const wchar_t* valueName)
{
    core::UniqueKey key;
    // The key is held by UniqueKey, so every early return below closes it.
    if (::RegOpenKeyExW(root, subKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return std::nullopt;
    wchar_t buffer[kRegistryTextBytes / sizeof(wchar_t)] = {};
    DWORD size = sizeof(buffer);
    // A value too large for the buffer makes the query fail, and it counts as missing; the size
    // check also rejects any count beyond the buffer.
    if (::RegQueryValueExW(key.Get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                           &size) != ERROR_SUCCESS ||
        size > kRegistryTextBytes)
        return std::nullopt;
    return TextFromRegistryData(buffer, size);
}

std::wstring GetSuiteLibraryFolder(std::wstring_view fileName)
{
    const std::wstring name(fileName);
    // The value under the key is named after the library's file name. A missing key or value gives
    // "", which sends SuiteLibraryPath to the program folder.
    return ReadRegistryText(HKEY_LOCAL_MACHINE, kLibraryFoldersKey, name.c_str()).value_or(L"");
}

std::wstring GetModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return equal to MAX_PATH means the path was cut short, so it is treated like a failure and
    // gives no folder.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return FolderOfPath(std::wstring_view(path, length));
}

std::wstring GetInstallFolder(std::wstring_view companyName, const wchar_t* productTitle)
{
    // The key is SOFTWARE\<company>\Paths\App Paths, and the value is named by the product title.
    const std::wstring subKey = L"SOFTWARE\\" + std::wstring(companyName) + L"\\Paths\\App Paths";
    // value_or takes its argument by value, so GetModuleFolder runs even when the registry value
    // exists.
    return ReadRegistryText(HKEY_LOCAL_MACHINE, subKey.c_str(), productTitle)
        .value_or(GetModuleFolder());
}

std::wstring GetSpecialFolder(int folderId)
{
    wchar_t path[MAX_PATH] = {};
    // TRUE asks the shell to create the folder if it does not exist; a failure gives "".
    if (!::SHGetSpecialFolderPathW(nullptr, path, folderId, TRUE))
        return {};
    return path;
}

std::wstring ReadVersionText(const std::wstring& path, VersionOf kind, IUserMessages& messages)
{
    const DWORD size = core::GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::vector<BYTE> block;
    try {
        // resize may throw bad_alloc, which is reported as out of memory instead of escaping the
        // caller.
        block.resize(size);
    } catch (...) {
        messages.Show(L"Out of Memory trying to get file version.", {}, MessageIcon::None);
        return std::wstring(kNoVersion);
    }
    // A file without a version resource has size 0: reading it fails like a damaged one.
    bool read = size != 0 && core::GetFileVersionInfoW(path.c_str(), 0, size, block.data());
    // A failed read of a file that does have a version resource is tried once more with the same
    // arguments before it is reported.
    if (!read && size != 0)
        read = core::GetFileVersionInfoW(path.c_str(), 0, size, block.data());
    if (!read) {
        // Only a program's own version failure names the file's path in the text.
        messages.Show(kind == VersionOf::Program
                          ? L"Error retrieving version info.\n(" + path + L")"
                          : std::wstring(L"Error retrieving version info"),
                      {}, MessageIcon::None);
        return std::wstring(kNoVersion);
    }
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The "\\" query asks for the root block, a VS_FIXEDFILEINFO inside the buffer that was read.
    if (!core::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length)) {
        messages.Show(L"Version information not available.", {}, MessageIcon::None);
        return std::wstring(kNoVersion);
    }
    if (length == 0 || !info) {
        messages.Show(L"Version information not available", {}, MessageIcon::None);
        return std::wstring(kNoVersion);
    }
    return FormatVersionText(info->dwFileVersionMS, info->dwFileVersionLS);
}

std::wstring GetFileVersionText(IUserMessages& messages)
{
    // The module's own file name, not the command line's first word: a program started by a
    // relative name or without ".exe" still finds its version.
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring(kNoVersion);
    return ReadVersionText(path, VersionOf::Program, messages);
}

// An empty caption falls back to m_title, and the box is owned by the active window. Error and
// Exclamation choose their icons, and any other value shows no icon.
void MessageBoxMessages::Show(std::wstring_view text, std::wstring_view caption, MessageIcon icon)
{
    const std::wstring body(text);
    const std::wstring title(caption.empty() ? std::wstring_view(m_title) : caption);
    HWND owner = ::GetActiveWindow();
    ::MessageBoxW(owner, body.c_str(), title.c_str(),
                  MB_OK | (icon == MessageIcon::Error         ? MB_ICONERROR
                           : icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION
                                                              : 0));
}

}  // namespace suite
