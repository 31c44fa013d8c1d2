// The part of a full path that is there already: a name the ANSI code page lacks is handed on by
// the short form of that part, which the system gives only for what exists, and the rest as it is
// written. Decisions only: what exists is asked of the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace core {

// The length of the longest leading part of a full path ("X:\..." or "\\server\share\...") that
// `exists` finds: the path itself, else the folders above it, each ending before its separator,
// down to the root with its separator. 0 for a path that is no full path, or whose root is not
// found either.
std::size_t ExistingPartLength(std::wstring_view path,
                               const std::function<bool(std::wstring_view)>& exists);

}  // namespace core
