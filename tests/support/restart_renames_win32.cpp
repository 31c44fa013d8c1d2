#include "tests/support/restart_renames_win32.h"

#include <windows.h>

#include <cwchar>

#include "core/unique_handle.h"

namespace testsupport {
namespace {

const wchar_t kSessionManager[] = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPending[] = L"PendingFileRenameOperations";

// A name of the list without its "\??\" and, for a new name, the "!" that lets it replace a file.
std::wstring PlainName(std::wstring name)
{
    if (!name.empty() && name.front() == L'!')
        name.erase(0, 1);
    if (name.rfind(L"\\??\\", 0) == 0)
        name.erase(0, 4);
    return name;
}

bool InFolder(const std::wstring& path, const std::wstring& folder)
{
    // Case-insensitive prefix test that needs at least one more character, so the folder itself
    // never counts; with folder "C:\a\", "C:\a\x" counts and "C:\ab" does not.
    return path.size() > folder.size() &&
           _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

bool WritePendingRenames(const std::vector<std::pair<std::wstring, std::wstring>>& renames)
{
    core::UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, key.Put()) !=
        ERROR_SUCCESS)
        return false;
    // An empty list removes the value, and a value that is already absent counts as success.
    if (renames.empty()) {
        const LONG status = ::RegDeleteValueW(key.Get(), kPending);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    std::wstring names;
    for (const auto& [name, newName] : renames) {
        names += name;
        names += L'\0';
        names += newName;
        names += L'\0';
    }
    names += L'\0';
    return ::RegSetValueExW(key.Get(), kPending, 0, REG_MULTI_SZ,
                            reinterpret_cast<const BYTE*>(names.data()),
                            static_cast<DWORD>(names.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> PendingRenames()
{
    std::vector<std::pair<std::wstring, std::wstring>> renames;
    DWORD size = 0;
    // The first call only asks the size; a missing value leaves the result empty.
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kPending, RRF_RT_REG_MULTI_SZ, nullptr,
                       nullptr, &size) != ERROR_SUCCESS)
        return renames;
    std::wstring names(size / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, kPending, RRF_RT_REG_MULTI_SZ, nullptr,
                       names.data(), &size) != ERROR_SUCCESS)
        return renames;
    names.resize(size / sizeof(wchar_t));
    // Pairs of strings up to the empty string that ends the list; a deletion's new name is empty.
    std::vector<std::wstring> entries;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find(L'\0', at);
        if (end == std::wstring::npos)
            end = names.size();
        entries.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    // With "a", NUL, "b", NUL, "c", NUL, NUL, NUL the entries are a, b, c and empty strings,
    // giving (a, b) and (c, "") before an empty name stops the loop; an odd entry left over is
    // dropped.
    for (std::size_t i = 0; i + 1 < entries.size() && !entries[i].empty(); i += 2)
        renames.emplace_back(entries[i], entries[i + 1]);
    return renames;
}

bool PlayRestartIn(const std::wstring& folder, std::vector<RestartRename>& played)
{
    // Entries outside the folder keep their listed spelling, prefixes and all, so they are written
    // back unchanged.
    std::vector<std::pair<std::wstring, std::wstring>> kept;
    for (const auto& [name, newName] : PendingRenames()) {
        const std::wstring from = PlainName(name);
        if (!InFolder(from, folder)) {
            kept.emplace_back(name, newName);
            continue;
        }
        RestartRename rename{from, PlainName(newName)};
        // A queued folder goes as the restart takes it: only once it is empty.
        rename.made = rename.to.empty()
                          ? (::DeleteFileW(from.c_str()) || ::RemoveDirectoryW(from.c_str()))
                          : ::MoveFileExW(from.c_str(), rename.to.c_str(),
                                          MOVEFILE_REPLACE_EXISTING) != FALSE;
        // Each entry is appended whether or not its move or deletion worked, and played is never
        // cleared here.
        played.push_back(std::move(rename));
    }
    // The list is written back only after every move, so on false the moves are already done while
    // the value may still list them.
    return WritePendingRenames(kept);
}

}  // namespace testsupport
