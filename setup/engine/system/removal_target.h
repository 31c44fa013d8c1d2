// Which folders a removal may empty and which registry keys it may delete. A path built from
// variables that expanded to nothing, or a drive named in a way the script did not expect, must
// never turn a clean-up into the emptying of a whole drive or share, nor of a key Windows keeps.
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

// False for the root itself and for the keys Windows keeps directly under it ("Software",
// "System", "Control Panel", "Environment", "Software\\Classes", "Software\\Microsoft", "CLSID",
// a user's hive under HKEY_USERS, ...), in any letter case and with any stray backslashes. The
// root is the statements' number: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER,
// 2 HKEY_LOCAL_MACHINE, 3 HKEY_USERS, 4 HKEY_CURRENT_CONFIG; any other is never removable.
bool IsRemovableRegistryKey(int root, std::string_view keyPath);

}  // namespace setup::engine
