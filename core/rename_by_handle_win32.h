// A move of the object a handle holds: one request to the system, where a move by path opens the
// name anew (and may meet another object there by then).
#pragma once

#include <string>

namespace core {

// Renames the object open as `object` (opened with DELETE access) to `path`, on its volume. With
// `replace` an object at that name is replaced, a link as itself, never what it leads to.
bool RenameByHandle(void* object, const std::wstring& path, bool replace);

// Renames the object open as `object` (opened with DELETE access) to `name` in the folder held
// open as `folder`: the name is resolved from that folder's handle, whatever its path leads to by
// now. Without `replace` what is at the name stays; with it a file there is replaced in the same
// step, so the name is never free between (refused while anybody holds that file open, or runs
// or has loaded it). False, with the last error set (ERROR_ALREADY_EXISTS where the name is taken
// and not to be replaced), when it was not renamed.
bool RenameInFolder(void* object, void* folder, const std::wstring& name, bool replace = false);

}  // namespace core
