// An install that ends waiting for a restart: a file of the suite held open while the setup runs,
// and the restart's part for the suite's folder (the renames Windows makes then), played without
// restarting the Wine session the other tests share.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "demo/installed_suite/installed_suite.h"

namespace installed {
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
    return path.size() > folder.size() &&
           _wcsnicmp(path.c_str(), folder.c_str(), folder.size()) == 0;
}

bool WritePendingRenames(const std::vector<std::pair<std::wstring, std::wstring>>& renames)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    LONG status = ERROR_SUCCESS;
    if (renames.empty()) {
        status = ::RegDeleteValueW(key, kPending);
        status = status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    } else {
        std::wstring names;
        for (const auto& [name, newName] : renames) {
            names += name;
            names += L'\0';
            names += newName;
            names += L'\0';
        }
        names += L'\0';
        status = ::RegSetValueExW(key, kPending, 0, REG_MULTI_SZ,
                                  reinterpret_cast<const BYTE*>(names.data()),
                                  static_cast<DWORD>(names.size() * sizeof(wchar_t)));
    }
    ::RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

}  // namespace

std::vector<std::pair<std::wstring, std::wstring>> PendingRenames()
{
    std::vector<std::pair<std::wstring, std::wstring>> renames;
    DWORD size = 0;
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
    for (std::size_t i = 0; i + 1 < entries.size() && !entries[i].empty(); i += 2)
        renames.emplace_back(entries[i], entries[i + 1]);
    return renames;
}

bool RunHoldStep(const std::wstring& file, const std::wstring& marker)
{
    HANDLE held = ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::printf("  could not hold %ls open (error %lu)\n", file.c_str(), ::GetLastError());
        return false;
    }
    std::printf("  held open, sharing nothing: %ls\n", file.c_str());
    std::fflush(stdout);
    while (::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::Sleep(100);
    ::CloseHandle(held);
    return true;
}

bool RunRestartStep(const std::wstring& folder)
{
    std::vector<std::pair<std::wstring, std::wstring>> kept;
    int done = 0;
    bool ok = true;
    for (const auto& [name, newName] : PendingRenames()) {
        const std::wstring from = PlainName(name);
        if (!InFolder(from, folder)) {
            kept.emplace_back(name, newName);
            continue;
        }
        const std::wstring to = PlainName(newName);
        const bool made = to.empty() ? ::DeleteFileW(from.c_str()) != FALSE
                                     : ::MoveFileExW(from.c_str(), to.c_str(),
                                                     MOVEFILE_REPLACE_EXISTING) != FALSE;
        std::printf("  at the restart: %s %ls%ls%ls%s\n", to.empty() ? "delete" : "rename",
                    from.c_str(), to.empty() ? L"" : L" to ", to.c_str(), made ? "" : " FAILED");
        ok = ok && made;
        ++done;
    }
    std::printf("  %d rename(s) and deletion(s) in the suite's folder\n", done);
    return WritePendingRenames(kept) && ok && done > 0;
}

}  // namespace installed
