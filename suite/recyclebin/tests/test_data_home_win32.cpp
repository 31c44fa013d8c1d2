/*
 * Finds the test's own Trash folder as a Windows path under Wine. Returns an empty string when
 * XDG_DATA_HOME is unset, too long, or names another folder.
 */
#include "suite/recyclebin/tests/test_data_home_win32.h"

#include "core/text_convert.h"

#include <windows.h>

#include <algorithm>

namespace trashwipe::testing {

std::wstring TestDataHomeTrash()
{
    wchar_t given[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"XDG_DATA_HOME", given, MAX_PATH);
    // GetEnvironmentVariableW returns the size needed, terminator included, when the buffer is too
    // small, so a length of MAX_PATH or more means the value was cut.
    if (length == 0 || length >= MAX_PATH)
        return L"";
    std::wstring dataHome(given, length);
    // Trailing slashes go but a lone root slash stays, so /build/data/ becomes /build/data and
    // then Z:\build\data\Trash.
    while (dataHome.size() > 1 && dataHome.back() == L'/')
        dataHome.pop_back();
    if (dataHome != core::AnsiToWide(RECYCLE_BIN_DATA_HOME, CP_UTF8))
        return L"";
    // A host folder: Wine shows the host's root as drive Z:.
    std::wstring trash = L"Z:" + dataHome + L"/Trash";
    std::replace(trash.begin(), trash.end(), L'/', L'\\');
    return trash;
}

}  // namespace trashwipe::testing
