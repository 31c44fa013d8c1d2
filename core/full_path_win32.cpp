/*
 * Asks GetFullPathNameW for the length needed, terminator included, then fills a buffer of that
 * size.
 */
#include "core/full_path_win32.h"

#include <windows.h>

namespace core {

std::wstring FullPathName(const std::wstring& path)
{
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return std::wstring();
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // A length at or above `needed` means the result grew between the two calls, and is refused.
    if (length == 0 || length >= needed)
        return std::wstring();
    full.resize(length);
    return full;
}

}  // namespace core
