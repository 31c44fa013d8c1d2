/*
 * Keeps the bin's entries and translates between a stored path inside the bin and the former path
 * the user sees. StoredPaths and FormerPath build the two paths from what the shell gave;
 * RecycledItemList holds the entries in order, and Resolve maps a path either way, including paths
 * under a folder entry. SplitItemPath gives a row's name and folder.
 */
#include "suite/recyclebin/recycled_items.h"

#include <algorithm>
#include <cwctype>

namespace trashwipe {
namespace {

// Each doubled backslash becomes one: "C:\dir\\f" becomes "C:\dir\f".
std::wstring SingleBackslashes(std::wstring_view path)
{
    std::wstring out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        out.push_back(path[i]);
        if (path[i] == L'\\' && i + 1 < path.size() && path[i + 1] == L'\\')
            ++i;
    }
    return out;
}

}  // namespace

bool NamesDrive(std::wstring_view path)
{
    // Only ASCII letters count as drive letters.
    return path.size() >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

bool IsAbsolutePath(std::wstring_view path)
{
    return NamesDrive(path) || path.starts_with(L"\\\\");
}

bool IsFullyQualifiedPath(std::wstring_view path)
{
    return (NamesDrive(path) && path.size() >= 3 && path[2] == L'\\') || path.starts_with(L"\\\\");
}

namespace {

// A plain file name: no folder, drive or stream in it, and not one of the folder's own entries.
bool IsBareName(std::wstring_view name)
{
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

}  // namespace

// Returns one path per parsing name, in the same order: fully qualified names as given, and bare
// names completed in the storage folder only when unique and found by exists; anything else empty.
std::vector<std::wstring> StoredPaths(const std::vector<std::wstring>& parsingNames,
                                      std::wstring_view storageFolder,
                                      const std::function<bool(const std::wstring&)>& exists)
{
    std::vector<std::wstring> paths;
    paths.reserve(parsingNames.size());
    for (const std::wstring& name : parsingNames) {
        if (IsFullyQualifiedPath(name)) {
            paths.push_back(name);
            continue;
        }
        const auto sameName = [&](const std::wstring& other) {
            return SamePathIgnoringCase(other, name);
        };
        std::wstring path;
        // The count includes the name itself, so 1 means no other entry shares it, compared
        // ignoring case.
        if (IsBareName(name) && IsFullyQualifiedPath(storageFolder) &&
            std::count_if(parsingNames.begin(), parsingNames.end(), sameName) == 1) {
            path = std::wstring(storageFolder);
            if (path.back() != L'\\')
                path.push_back(L'\\');
            path += name;
            if (!exists(path))
                path.clear();
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// E.g. "a.txt" in "C:\Docs" gives "C:\Docs\a.txt"; a name with a backslash, an empty name or a
// folder that is not absolute gives the name unchanged.
std::wstring FormerPath(std::wstring_view displayName, std::wstring_view originalFolder)
{
    if (displayName.empty() || displayName.find(L'\\') != std::wstring_view::npos ||
        !IsAbsolutePath(originalFolder))
        return std::wstring(displayName);
    std::wstring path(originalFolder);
    if (path.back() != L'\\')
        path.push_back(L'\\');
    return path.append(displayName);
}

bool SamePathIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    // Paths of different lengths never match; each character is compared after towlower.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// The returned index is the one rows store and operator[] takes.
std::size_t RecycledItemList::Add(RecycledItem item)
{
    m_items.push_back(std::move(item));
    return m_items.size() - 1;
}

// Entries are tried in order and the first match wins: a path under a folder entry, then the
// entry's own stored path, its former path and its stored path again ignoring case. The prefix
// test is case-sensitive; the whole-path tests after it ignore case except the folder's exact one.
ResolvedPath RecycledItemList::Resolve(std::wstring_view rawPath) const
{
    const std::wstring path = SingleBackslashes(rawPath);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const RecycledItem& item = m_items[i];
        // A path below a folder entry: the folder must be the whole path or a leading part of it
        // that ends at a separator, so "$R1" does not claim "$R1.txt".
        if (item.isFolder && !item.realPath.empty() && path.starts_with(item.realPath) &&
            path.size() > item.realPath.size() && path[item.realPath.size()] == L'\\')
            return {item.displayPath + path.substr(item.realPath.size()), std::nullopt};
        if (item.isFolder && path == item.realPath)
            return {item.displayPath, i};
        if (SamePathIgnoringCase(path, item.displayPath))
            return {item.realPath, i};
        if (SamePathIgnoringCase(path, item.realPath))
            return {item.displayPath, i};
    }
    // No match gives an empty path and no record.
    return {};
}

// E.g. "C:\Docs\a.txt" gives "a.txt" and "C:\Docs"; "C:\a.txt" gives "a.txt" and "C:\", so the
// folder stays the drive's root rather than its current folder.
SplitPath SplitItemPath(std::wstring_view path)
{
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring_view::npos)
        return {std::wstring(path), std::nullopt};
    std::wstring folder(path.substr(0, slash));
    if (!folder.empty() && folder.back() == L':')
        folder.push_back(L'\\');
    return {std::wstring(path.substr(slash + 1)), folder};
}

}  // namespace trashwipe
