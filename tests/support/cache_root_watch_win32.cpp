#include "tests/support/cache_root_watch_win32.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "tests/support/scratch_folder_win32.h"

namespace testsupport {

namespace {

// The product codes and cache ids of the compiled scripts the test support builds begin so.
constexpr std::wstring_view kTestScriptIdPrefix = L"{8A6B2C1D-";

// Where a setup keeps its installer cache when nothing overrides it: the common folder for all
// users, the user's local one otherwise.
std::vector<std::wstring> MachineCacheRoots()
{
    std::vector<std::wstring> roots;
    for (const int folder : {CSIDL_COMMON_APPDATA, CSIDL_LOCAL_APPDATA}) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path)))
            roots.emplace_back(path);
    }
    return roots;
}

// Only the caches of the test scripts' own identities count: other test programs run beside
// this one in the same prefix, and what they or Wine make there is not this test's doing.
std::vector<std::wstring> TestScriptCaches(const std::vector<std::wstring>& roots)
{
    std::vector<std::wstring> caches;
    for (const std::wstring& root : roots)
        for (const std::wstring& name : FolderNames(root))
            if (name.starts_with(kTestScriptIdPrefix))
                caches.push_back(root + L"\\" + name);
    return caches;
}

}  // namespace

CacheRootWatch::CacheRootWatch() : m_roots(MachineCacheRoots()), m_before(TestScriptCaches(m_roots))
{}

std::vector<CacheRootWatch::Entry> CacheRootWatch::Left() const
{
    std::vector<Entry> left;
    for (std::wstring& path : TestScriptCaches(m_roots)) {
        const bool before = std::find(m_before.begin(), m_before.end(), path) != m_before.end();
        left.push_back({std::move(path), before});
    }
    return left;
}

}  // namespace testsupport
