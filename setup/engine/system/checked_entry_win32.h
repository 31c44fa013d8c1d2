// Changes to one entry of a folder made on the handle it was checked on, never by its name again:
// the entry is opened as itself (a junction or symbolic link of Windows is not followed) and left
// when it opens as another object than its folder's entry of that name, as a host link under Wine
// does, where every call on it reaches what it names. A walk passes its own check, which judges
// each folder by the final path it had when the walk first judged it.
#pragma once

#include <cstdint>
#include <string>

namespace core {
class WalkLinkCheck;
}

namespace setup::engine {

enum class EntryKind
{
    File,
    Folder,
};

// Removes the entry when it is of the kind asked for (a folder only when empty; a link of Windows
// as a link); false with the system's error otherwise.
bool RemoveCheckedEntry(core::WalkLinkCheck& links, const std::wstring& path, EntryKind kind);
bool RemoveCheckedEntry(const std::wstring& path, EntryKind kind);

// Sets the entry's own attributes (FILE_ATTRIBUTE_NORMAL clears them).
bool SetCheckedAttributes(core::WalkLinkCheck& links, const std::wstring& path,
                          std::uint32_t attributes);
bool SetCheckedAttributes(const std::wstring& path, std::uint32_t attributes);

// The full path the link check judges, without a trailing separator (which would leave it no
// name to judge); empty when the system cannot make one.
std::wstring CheckedFullPath(const std::wstring& path);

}  // namespace setup::engine
