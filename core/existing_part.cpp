#include "core/existing_part.h"

namespace core {
namespace {

bool IsNameSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The length of the root with its separator; 0 when the path has none of either form.
std::size_t RootWithSeparatorLength(std::wstring_view path)
{
    if (path.size() >= 3 && path[1] == L':' && IsNameSeparator(path[2]) &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        return 3;
    if (path.size() < 5 || !IsNameSeparator(path[0]) || !IsNameSeparator(path[1]) ||
        IsNameSeparator(path[2]))
        return 0;
    // "\\server\share\": a server and a share, neither empty.
    const std::size_t serverEnd = path.find_first_of(L"\\/", 2);
    if (serverEnd == std::wstring_view::npos || serverEnd + 1 >= path.size() ||
        IsNameSeparator(path[serverEnd + 1]))
        return 0;
    const std::size_t shareEnd = path.find_first_of(L"\\/", serverEnd + 1);
    return shareEnd == std::wstring_view::npos ? 0 : shareEnd + 1;
}

}  // namespace

std::size_t ExistingPartLength(std::wstring_view path,
                               const std::function<bool(std::wstring_view)>& exists)
{
    const std::size_t root = RootWithSeparatorLength(path);
    if (root == 0)
        return 0;
    for (std::size_t end = path.size(); end > root;) {
        if (exists(path.substr(0, end)))
            return end;
        // The folder above: up to its separator, a doubled one taken as one.
        std::size_t separator = end - 1;
        while (separator >= root && !IsNameSeparator(path[separator]))
            --separator;
        if (separator < root)
            break;
        end = separator;
        while (end > root && IsNameSeparator(path[end - 1]))
            --end;
    }
    return exists(path.substr(0, root)) ? root : 0;
}

}  // namespace core
