// Which registry keys a removal may delete: a key path that came out as a root, or as one of the
// keys Windows keeps under it, must never turn a product's clean-up into the loss of every
// product's settings.
#pragma once

#include <string_view>

namespace setup::engine {

// False for the root itself and for the keys Windows keeps directly under it ("Software",
// "System", "Control Panel", "Environment", "Software\\Classes", "Software\\Microsoft", "CLSID",
// a user's hive under HKEY_USERS, ...), in any letter case and with any stray backslashes. The
// root is the statements' number: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER,
// 2 HKEY_LOCAL_MACHINE, 3 HKEY_USERS, 4 HKEY_CURRENT_CONFIG; any other is never removable.
bool IsRemovableRegistryKey(int root, std::string_view keyPath);

}  // namespace setup::engine
