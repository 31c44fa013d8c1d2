#include "tests/support/scratch_removal_win32.h"

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "tests/support/host_link_win32.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace testsupport {
namespace {

// Where a folder really is: a link or a mapped folder answers with its target's path.
std::optional<std::wstring> FinalPath(const std::wstring& path)
{
    core::UniqueFile handle(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return std::nullopt;
    std::wstring buffer(1024, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= buffer.size())
        return std::nullopt;
    buffer.resize(length);
    return buffer;
}

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    // A drive mapped to a folder answers for that folder with its root.
    return folder.ends_with(L'\\') ? folder + name : folder + L"\\" + name;
}

// Removes `name` of the folder whose real path is `parentReal`, and all a folder holds. An entry
// that is not really where its name says, or a reparse point, is never followed: under Wine, where
// a link's deletion by the system's calls reaches its target, a host link goes by the host's own
// removal of the link itself; elsewhere links, junctions and mount points stay, with what they
// lead to.
void RemoveEntry(const std::wstring& parentReal, const std::wstring& path, const std::wstring& name,
                 DWORD attributes)
{
    const std::optional<std::wstring> real =
        attributes & FILE_ATTRIBUTE_REPARSE_POINT ? std::nullopt : FinalPath(path);
    if (!real || !SameText(*real, Join(parentReal, name))) {
        if (HostLinksPossible())
            RemoveHostLink(path);
        return;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(path.c_str());
        return;
    }
    std::vector<std::pair<std::wstring, DWORD>> children;
    WIN32_FIND_DATAW data{};
    core::UniqueFind find(::FindFirstFileW((path + L"\\*").c_str(), &data));
    if (find) {
        do {
            const std::wstring child = data.cFileName;
            if (child != L"." && child != L"..")
                children.emplace_back(child, data.dwFileAttributes);
        } while (::FindNextFileW(find.Get(), &data));
    }
    find.Reset();
    for (const auto& [child, childAttributes] : children)
        RemoveEntry(*real, path + L"\\" + child, child, childAttributes);
    ::RemoveDirectoryW(path.c_str());
}

std::wstring FromUtf8(const char* text)
{
    return core::AnsiToWide(text, CP_UTF8);
}

}  // namespace

std::vector<std::wstring> ScratchRoots()
{
    std::vector<std::wstring> roots;
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    if (length > 0 && length <= MAX_PATH) {
        roots.emplace_back(temp, length);
        wchar_t longForm[MAX_PATH + 1] = {};
        const DWORD longLength = ::GetLongPathNameW(temp, longForm, MAX_PATH + 1);
        if (longLength > 0 && longLength <= MAX_PATH)
            roots.emplace_back(longForm, longLength);
    }
    roots.push_back(FromUtf8(TEST_BUILD_TREE));
    return roots;
}

bool RemoveScratchTree(const std::wstring& folder)
{
    const RemovalVerdict verdict = JudgeTreeRemoval(folder, ScratchRoots(), PathStyle::Windows);
    if (verdict != RemovalVerdict::Allowed) {
        std::fprintf(stderr, "test support: not removing \"%s\": %s\n",
                     core::WideToAnsi(folder).c_str(), Describe(verdict));
        return false;
    }
    std::wstring path = folder;
    while (path.back() == L'\\' || path.back() == L'/')
        path.pop_back();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::optional<std::wstring> parentReal = FinalPath(path.substr(0, slash));
    if (parentReal)
        RemoveEntry(*parentReal, path, path.substr(slash + 1), attributes);
    return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool RemoveScratchTree(const std::string& ansiFolder)
{
    return RemoveScratchTree(core::AnsiToWide(ansiFolder));
}

bool RemoveScratchTree(const std::filesystem::path& folder)
{
    return RemoveScratchTree(folder.wstring());
}

bool RemoveScratchKeyTree(HKEY root, const std::wstring& subKey)
{
    const KeyVerdict verdict = JudgeKeyTreeRemoval(subKey);
    if (verdict != KeyVerdict::Allowed) {
        std::fprintf(stderr, "test support: not deleting registry key \"%s\": %s\n",
                     core::WideToAnsi(subKey).c_str(), Describe(verdict));
        return false;
    }
    const LSTATUS status = ::RegDeleteTreeW(root, subKey.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool RemoveScratchKeyTree(HKEY root, const std::string& ansiSubKey)
{
    return RemoveScratchKeyTree(root, core::AnsiToWide(ansiSubKey));
}

}  // namespace testsupport
