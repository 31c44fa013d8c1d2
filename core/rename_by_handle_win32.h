// A move of the object a handle holds: one request to the system, where a move by path opens the
// name anew (and may meet another object there by then).
#pragma once

#include <string>

namespace core {

// Renames the object open as `object` (opened with DELETE access) to `path`, on its volume. With
// `replace` an object at that name is replaced, a link as itself, never what it leads to.
bool RenameByHandle(void* object, const std::wstring& path, bool replace);

}  // namespace core
