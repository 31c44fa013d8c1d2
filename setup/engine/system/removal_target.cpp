#include "setup/engine/system/removal_target.h"

#include <algorithm>
#include <optional>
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

std::string Folded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = Folded(c);
    return folded;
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

// How many components the root of an NT object path takes ("Device\HarddiskVolume1",
// "Device\Mup\server\share", "??\C:"), the parts being what follows "GLOBALROOT"; 0 when the
// path is only part of a root.
std::size_t NtRootLength(std::span<const std::string_view> parts);

// How many components the root takes of a path after a "\\?\", "\\.\" or "\??\" prefix:
// a drive, a volume or another device, "UNC\server\share", or an object path after GLOBALROOT.
// 0 when the path is only part of a root.
std::size_t DeviceRootLength(std::span<const std::string_view> parts)
{
    if (parts.empty())
        return 0;
    if (Folded(parts[0]) == "unc")
        return parts.size() >= 3 ? 3 : 0;
    if (Folded(parts[0]) == "globalroot") {
        const std::size_t length = NtRootLength(parts.subspan(1));
        return length == 0 ? 0 : length + 1;
    }
    return 1;
}

bool IsRedirector(std::string_view device)
{
    return device == "mup" || device == "lanmanredirector" || device == "webdavredirector" ||
           device == "rdpdr";
}

bool IsNumbered(std::string_view name, std::string_view prefix)
{
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

std::size_t NtRootLength(std::span<const std::string_view> parts)
{
    if (parts.empty())
        return 0;
    const std::string first = Folded(parts[0]);
    // The DOS device names: drives, volumes and UNC as after "\\?\".
    if (first == "??" || first == "dosdevices" || first == "global??") {
        const std::size_t length = DeviceRootLength(parts.subspan(1));
        return length == 0 ? 0 : length + 1;
    }
    if (parts.size() < 2)
        return 0;
    const std::string device = Folded(parts[1]);
    if (first == "device" && IsRedirector(device)) {
        // Optional provider names (";LanmanRedirector", ";Z:0000...") before server and share.
        std::size_t at = 2;
        while (at < parts.size() && parts[at].front() == ';')
            ++at;
        return parts.size() >= at + 2 ? at + 2 : 0;
    }
    if (first == "device" && IsNumbered(device, "harddisk") && parts.size() >= 3 &&
        IsNumbered(Folded(parts[2]), "partition"))
        return 3;
    // "Device\HarddiskVolume1", "ArcName\multi(0)disk(0)rdisk(0)partition(1)", ...: an object
    // directory and the device in it.
    return 2;
}

// The folder's anchor ("c:" or "\\server\share") and names as Windows resolves them, folded;
// none for a relative or drive-relative folder, or one of the object namespace.
std::optional<std::vector<std::string>> ResolvedNames(std::string_view path)
{
    std::string_view rest = path;
    bool share = false;
    if (StartsWithPrefix(rest, "\\\\?\\") || StartsWithPrefix(rest, "\\\\.\\") ||
        StartsWithPrefix(rest, "\\??\\")) {
        rest.remove_prefix(4);
        if (StartsWithPrefix(rest, "unc\\")) {
            rest.remove_prefix(4);
            share = true;
        } else if (!NamesDrive(rest)) {
            return std::nullopt;
        }
    } else if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        rest.remove_prefix(2);
        share = true;
    } else if (!NamesDrive(rest) || rest.size() < 3 || !IsSeparator(rest[2])) {
        return std::nullopt;
    }
    const std::vector<std::string_view> parts = Components(rest);
    const std::size_t anchor = share ? 2 : 1;
    if (parts.size() < anchor)
        return std::nullopt;
    std::vector<std::string> names;
    std::string anchorName = share ? "\\\\" : "";
    for (std::size_t i = 0; i < anchor; ++i)
        anchorName += Folded(parts[i]) + (i + 1 < anchor ? "\\" : "");
    names.push_back(anchorName);
    for (std::string_view part : std::span(parts).subspan(anchor)) {
        if (part == "..") {
            // Windows stays at the anchor: "C:\..\Windows" is "C:\Windows".
            if (names.size() > 1)
                names.pop_back();
            continue;
        }
        const std::size_t kept = part.find_last_not_of(". ");
        if (kept != std::string_view::npos)
            names.push_back(Folded(part.substr(0, kept + 1)));
    }
    return names;
}

}  // namespace

bool IsOrHoldsSpecialFolder(std::string_view folder, const std::vector<std::string>& special)
{
    const auto names = ResolvedNames(folder);
    if (!names)
        return false;
    return std::any_of(special.begin(), special.end(), [&](const std::string& shared) {
        const auto sharedNames = ResolvedNames(shared);
        return sharedNames && sharedNames->size() >= names->size() &&
               std::equal(names->begin(), names->end(), sharedNames->begin());
    });
}

bool IsFullyQualifiedPath(std::string_view path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    return NamesDrive(path) && path.size() >= 3 && IsSeparator(path[2]);
}

std::string_view PartBelow(std::string_view path, std::string_view folder)
{
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.remove_suffix(1);
    while (!path.empty() && IsSeparator(path.back()))
        path.remove_suffix(1);
    if (folder.empty() || path.size() <= folder.size() + 1 || !IsSeparator(path[folder.size()]))
        return {};
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (Folded(path[i]) != Folded(folder[i]))
            return {};
    }
    return path.substr(folder.size() + 1);
}

bool IsOrHoldsSharedFolder(const ResolvedFolder& folder, const std::vector<ResolvedFolder>& shared)
{
    for (const ResolvedFolder& one : shared) {
        for (const std::string& name : folder.names) {
            if (IsOrHoldsSpecialFolder(name, one.names))
                return true;
        }
        if (!folder.identities.empty() &&
            std::find(one.identities.begin(), one.identities.end(), folder.identities.front()) !=
                one.identities.end())
            return true;
    }
    return false;
}

bool IsMaskOfOneFolder(std::string_view mask)
{
    if (std::any_of(mask.begin(), mask.end(), IsSeparator))
        return false;
    return mask.empty() || mask.find_first_not_of(". ") != std::string_view::npos;
}

bool IsMaskOfEveryName(std::string_view mask)
{
    const std::size_t dot = mask.find_last_of('.');
    const std::string_view stem = dot == std::string_view::npos ? mask : mask.substr(0, dot);
    // The system's own wildcards ("<" ">" "\"") stand for '*', '?' and '.' in a search. A search
    // matches short names too, so a literal part after a wildcard ("*1") may match any name.
    return stem.empty() ||
           std::string_view("*?<>\". ").find(stem.front()) != std::string_view::npos;
}

bool IsRemovableFolder(std::string_view folder)
{
    std::string_view rest = folder;
    // Device and long-path prefixes name the same roots, and more of them.
    if (StartsWithPrefix(rest, "\\\\?\\") || StartsWithPrefix(rest, "\\\\.\\") ||
        StartsWithPrefix(rest, "\\??\\")) {
        rest.remove_prefix(4);
        const std::vector<std::string_view> parts = Components(rest);
        const std::size_t root = DeviceRootLength(parts);
        if (root == 0)
            return false;
        return Depth(std::span(parts).subspan(root)) > 0;
    }
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        // Server and share are the root.
        rest.remove_prefix(2);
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
