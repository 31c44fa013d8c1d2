// Which folders a removal may empty. A path built from variables that expanded to nothing, a
// drive named in a way the script did not expect, or a folder of every product the user chose as
// the target, must never turn a clean-up into the emptying of a whole drive, share or system
// folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup::engine {

// False for the empty path, for the root of a drive or of a network share in any spelling
// ("C:", "c:/", "C:\\\\", "\\", "\\\\server\\share", "\\\\?\\C:\\", "C:\\X\\..", and the device
// spellings "\\\\.\\UNC\\server\\share", "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1",
// "\\\\?\\GLOBALROOT\\??\\C:", "\\\\.\\GLOBALROOT\\Device\\Mup\\server\\share"), and for a folder
// that only names the current folder or climbs out of it (".", "..\\X\\..", "C:" and "C:." on a
// drive's current folder); true for any folder beneath a root or a relative folder beneath the
// current one.
bool IsRemovableFolder(std::string_view folder);

// Whether a file mask names entries of its own folder only: false for one holding a separator of
// either kind ("../*.*" lists the parent's entries) and for one of dots and blanks only (".."
// names the parent, "." the folder itself, and Windows drops trailing dots and blanks).
bool IsMaskOfOneFolder(std::string_view mask);

// Whether a file mask may match the names of every product: its name before the extension does
// not begin with a literal part ("*", "*.*", "*.lnk", "?*", "*.*.*", and "*1.dll", which every
// short name "LONGNA~1.DLL" matches). Dots, blanks and the system's wildcards of either form
// ("*?" and "<>\"") are no literal part; "Vendor*.lnk" and "vnt*.dll" begin with one.
bool IsMaskOfEveryName(std::string_view mask);

// True when the folder is one of the given folders that every product or user shares (the
// shell's special folders), or holds one of them: emptying "C:\\Users" empties every profile.
// Both sides are compared as Windows resolves them: either slash, any letter case, "." and ".."
// taken out, trailing dots and blanks of a name dropped, "\\\\?\\" and "\\\\?\\UNC\\" prefixes
// read. A relative folder, or one of the object namespace, matches none.
bool IsOrHoldsSpecialFolder(std::string_view folder, const std::vector<std::string>& special);

// A drive with its root ("C:\\...") or a share ("\\\\server\\..."): nothing a current folder
// completes.
bool IsFullyQualifiedPath(std::string_view path);

// What of `path` lies below `folder`, without the separator between (letter case and the kind of
// separator aside); empty when the path is not below the folder.
std::string_view PartBelow(std::string_view path, std::string_view folder);

// A file-system object as its volume knows it, whatever name reached it.
struct FileIdentity
{
    std::uint32_t volumeSerial = 0;
    std::uint64_t fileId = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A folder as the system resolves a name of it: one folder has many spellings (short names, a
// drive-relative or rooted name, another drive letter or share for the same volume, a junction
// on the way), but one final path and one identity.
struct ResolvedFolder
{
    // The name in its full form (a drive-relative or rooted name completed as Windows completes
    // it) and, when the folder can be opened, its final path.
    std::vector<std::string> names;
    // When it can be opened: the folder's own identity, then (for a shared folder) those of the
    // folders above it up to its root.
    std::vector<FileIdentity> identities;
};

// True when the folder is one of the shared folders or holds one, by any of their names (as
// IsOrHoldsSpecialFolder compares them) or by identity.
bool IsOrHoldsSharedFolder(const ResolvedFolder& folder, const std::vector<ResolvedFolder>& shared);

}  // namespace setup::engine
