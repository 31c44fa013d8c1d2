// The full form of a path as the system completes it (current folder, drive, "." and "..").
#pragma once

#include <string>

namespace core {

// Empty when the system cannot make one.
std::wstring FullPathName(const std::wstring& path);

}  // namespace core
