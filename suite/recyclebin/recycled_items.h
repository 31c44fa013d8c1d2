// The entries of the Recycle Bin as the contents dialog lists them: each entry's real path inside
// the bin, the path the user sees (its former location), and what lies under it; the translation
// between the two paths; and the name and folder a row shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trashwipe {

struct RecycledItem
{
    std::wstring realPath;
    std::wstring displayPath;
    std::uint64_t size = 0;
    int fileCount = 0;
    bool isFolder = false;
};

struct ResolvedPath
{
    std::wstring path;
    // The entry's figures when the path named a whole entry.
    std::optional<std::size_t> record;
};

class RecycledItemList
{
public:
    std::size_t Add(RecycledItem item);
    const std::vector<RecycledItem>& Items() const noexcept { return m_items; }
    const RecycledItem& operator[](std::size_t index) const { return m_items[index]; }
    std::size_t Size() const noexcept { return m_items.size(); }

    // Real path to display path and back; a path inside a folder entry is translated by its
    // prefix. "" when no entry knows the path.
    ResolvedPath Resolve(std::wstring_view path) const;

private:
    std::vector<RecycledItem> m_items;
};

struct SplitPath
{
    std::wstring name;
    std::optional<std::wstring> folder;  // none when the path holds no backslash
};

// Name after the last backslash; the folder before it, with a backslash after a drive's colon.
SplitPath SplitItemPath(std::wstring_view path);

// Whether a path begins with a drive letter and its colon ("C:").
bool NamesDrive(std::wstring_view path);

// Whether a path is absolute: on a drive ("C:...") or on a server ("\\server\...").
bool IsAbsolutePath(std::wstring_view path);

// Whether a path is fully qualified: a drive, its colon and a backslash ("C:\..."), or a server
// ("\\server\..."). A drive's current folder ("C:name") is not.
bool IsFullyQualifiedPath(std::wstring_view path);

// The stored file or folder of each entry, from the parsing name the shell gave it (same order).
// Windows gives the stored path whole, and a fully qualified name is taken as given. A bin that
// gives a bare name (Wine's) has it completed inside the bin's own storage folder, only when no
// other entry has the same name (which stored file is whose could not be told) and the name is
// there. Anything else stays unknown (empty): the engine then reports the entry not shredded and
// it stays in the bin, instead of a file of that name elsewhere (in the current folder, say)
// being shredded in its place.
std::vector<std::wstring> StoredPaths(const std::vector<std::wstring>& parsingNames,
                                      std::wstring_view storageFolder,
                                      const std::function<bool(const std::wstring&)>& exists);

// The path the user sees for an entry, its former location. Windows gives it as the entry's
// display name; a bin that gives the bare name (Wine's) has it joined to the folder its
// original-location column names, when that folder is an absolute path.
std::wstring FormerPath(std::wstring_view displayName, std::wstring_view originalFolder);

// Whether a path case-insensitively equals another, as the shell compares paths.
bool SamePathIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace trashwipe
