// Which folders a removal may empty. A path built from variables that expanded to nothing, a
// drive named in a way the script did not expect, or a folder of every product the user chose as
// the target, must never turn a clean-up into the emptying of a whole drive, share or system
// folder.
#pragma once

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

// True when the folder is one of the given folders that every product or user shares (the
// shell's special folders), or holds one of them: emptying "C:\\Users" empties every profile.
// Both sides are compared as Windows resolves them: either slash, any letter case, "." and ".."
// taken out, trailing dots and blanks of a name dropped, "\\\\?\\" and "\\\\?\\UNC\\" prefixes
// read. A relative folder, or one of the object namespace, matches none.
bool IsOrHoldsSpecialFolder(std::string_view folder, const std::vector<std::string>& special);

}  // namespace setup::engine
