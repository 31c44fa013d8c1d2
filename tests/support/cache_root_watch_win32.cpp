#include "tests/support/cache_root_watch_win32.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <string_view>

#include "tests/support/scratch_folder_win32.h"

namespace testsupport {

namespace {

// The product codes and cache ids of the compiled scripts the test support builds begin so.
constexpr std::wstring_view kTestScriptIdPrefix = L"{8A6B2C1D-";

std::wstring MachineCacheRoot()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return path;
}

}  // namespace

CacheRootWatch::CacheRootWatch() : m_root(MachineCacheRoot())
{
    if (!m_root.empty())
        m_before = FolderNames(m_root);
}

std::vector<std::wstring> CacheRootWatch::Gained() const
{
    std::vector<std::wstring> gained;
    if (m_root.empty())
        return gained;
    // Only the caches of the test scripts' own identities count: other test programs run beside
    // this one in the same prefix, and what they or Wine make there is not this test's doing.
    for (const std::wstring& name : FolderNames(m_root))
        if (name.starts_with(kTestScriptIdPrefix) &&
            std::find(m_before.begin(), m_before.end(), name) == m_before.end())
            gained.push_back(m_root + L"\\" + name);
    return gained;
}

}  // namespace testsupport
