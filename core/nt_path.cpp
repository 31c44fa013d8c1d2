#include "core/nt_path.h"

namespace core {

std::wstring NtFormOfFullPath(std::wstring_view fullPath)
{
    const std::wstring_view prefix = L"\\??\\";
    if (fullPath.starts_with(L"\\\\?\\") || fullPath.starts_with(L"\\\\.\\"))
        return std::wstring(prefix) + std::wstring(fullPath.substr(4));
    if (fullPath.starts_with(L"\\\\"))
        return std::wstring(prefix) + L"UNC\\" + std::wstring(fullPath.substr(2));
    return std::wstring(prefix) + std::wstring(fullPath);
}

}  // namespace core
