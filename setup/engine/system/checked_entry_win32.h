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

// Moves a file, as the entry its folder holds (by the handle it was checked on, its folder and
// every folder above it judged), to a name in a folder judged the same way and held meanwhile so
// that it cannot be renamed or swapped for a link; what is at the name is replaced only when
// asked. False with the system's error otherwise (a link on either side: ERROR_ACCESS_DENIED).
bool MoveCheckedFile(core::WalkLinkCheck& links, const std::wstring& from, const std::wstring& to,
                     bool replace);

// Copies a file judged as for a move, its content and last-write time, into a new file (nothing
// may be at the name) of a folder judged and held as for a move. A copy that fails is removed.
bool CopyCheckedFile(core::WalkLinkCheck& links, const std::wstring& from, const std::wstring& to);

// The full path the link check judges, without a trailing separator (which would leave it no
// name to judge); empty when the system cannot make one.
std::wstring CheckedFullPath(const std::wstring& path);

}  // namespace setup::engine
