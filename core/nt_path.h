// The system's own form of a full path, for the calls that take no other.
#pragma once

#include <string>
#include <string_view>

namespace core {

// What the system's full-path call returns, in the system's form: "\??\" before a drive path,
// "\??\UNC\" before a share, and a "\\?\" or "\\.\" prefix written as "\??\".
std::wstring NtFormOfFullPath(std::wstring_view fullPath);

}  // namespace core
