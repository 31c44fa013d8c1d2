// Which folders a removal may empty. A path built from variables that expanded to nothing, or a
// drive named in a way the script did not expect, must never turn a clean-up into the emptying of
// a whole drive or share.
#pragma once

#include <string_view>

namespace setup::engine {

// False for the empty path, for the root of a drive or of a network share in any spelling
// ("C:", "c:/", "C:\\\\", "\\", "\\\\server\\share", "\\\\?\\C:\\", "C:\\X\\..", and the device
// spellings "\\\\.\\UNC\\server\\share", "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1",
// "\\\\?\\GLOBALROOT\\??\\C:", "\\\\.\\GLOBALROOT\\Device\\Mup\\server\\share"), and for a folder
// that only names the current folder or climbs out of it (".", "..\\X\\..", "C:" and "C:." on a
// drive's current folder); true for any folder beneath a root or a relative folder beneath the
// current one.
bool IsRemovableFolder(std::string_view folder);

}  // namespace setup::engine
