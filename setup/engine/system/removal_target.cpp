#include "setup/engine/system/removal_target.h"

#include <span>
#include <string>
#include <vector>

namespace setup::engine {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool NamesDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char Folded(char c)
{
    if (IsSeparator(c))
        return '\\';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Separators of either kind and letters of either case alike; the prefix is written in lower
// case with backslashes.
bool StartsWithPrefix(std::string_view path, std::string_view prefix)
{
    if (path.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Folded(path[i]) != prefix[i])
            return false;
    }
    return true;
}

std::vector<std::string_view> Components(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (i > start)
                parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The depth below the anchor that the components reach, as Windows resolves them: "." and a
// name of dots and blanks only stay, ".." goes up; -1 once they climb above the anchor.
int Depth(std::span<const std::string_view> parts)
{
    int depth = 0;
    for (std::string_view part : parts) {
        if (part == "..") {
            if (--depth < 0)
                return -1;
            continue;
        }
        // Windows drops trailing dots and blanks from a name: what is left of "..." or " " is
        // nothing, the folder itself.
        const std::size_t kept = part.find_last_not_of(". ");
        if (kept != std::string_view::npos)
            ++depth;
    }
    return depth;
}

}  // namespace

bool IsRemovableFolder(std::string_view folder)
{
    std::string_view rest = folder;
    // Device and long-path prefixes name the same roots.
    bool unc = false;
    if (StartsWithPrefix(rest, "\\\\?\\unc\\")) {
        rest.remove_prefix(8);
        unc = true;
    } else if (StartsWithPrefix(rest, "\\\\?\\") || StartsWithPrefix(rest, "\\\\.\\") ||
               StartsWithPrefix(rest, "\\??\\")) {
        rest.remove_prefix(4);
        // The device or volume ("C:", "Volume{...}") is the root, whatever follows.
        const std::vector<std::string_view> parts = Components(rest);
        if (parts.empty())
            return false;
        return Depth(std::span(parts).subspan(1)) > 0;
    } else if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        rest.remove_prefix(2);
        unc = true;
    }
    if (unc) {
        // Server and share are the root.
        const std::vector<std::string_view> parts = Components(rest);
        if (parts.size() < 2)
            return false;
        return Depth(std::span(parts).subspan(2)) > 0;
    }
    if (NamesDrive(rest))
        rest.remove_prefix(2);  // on that drive's root, or on its current folder
    return Depth(Components(rest)) > 0;
}

}  // namespace setup::engine
