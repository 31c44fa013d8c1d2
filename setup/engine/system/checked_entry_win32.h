// Changes to one entry of a folder made on the handle it was checked on, never by its name again:
// the entry is opened as itself (a junction or symbolic link of Windows is not followed) and left
// when it opens as another object than its folder's entry of that name, as a host link under Wine
// does, where every call on it reaches what it names.
#pragma once

#include <cstdint>
#include <string>

namespace setup::engine {

enum class EntryKind
{
    File,
    Folder,
};

// Removes the entry when it is of the kind asked for (a folder only when empty; a link of Windows
// as a link); false with the system's error otherwise.
bool RemoveCheckedEntry(const std::wstring& path, EntryKind kind);

// Sets the entry's own attributes (FILE_ATTRIBUTE_NORMAL clears them).
bool SetCheckedAttributes(const std::wstring& path, std::uint32_t attributes);

}  // namespace setup::engine
