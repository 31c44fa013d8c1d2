// Bytes written whole through an open file's handle, and the bytes of one open file handed on or
// written into another through their handles: nothing is opened anew by its name.
#pragma once

#include <functional>
#include <string_view>

namespace core {

// Writes all of `bytes` at the file's position, a part at a time; false when a write fails or
// writes nothing.
bool WriteAll(void* file, std::string_view bytes);

// Hands what `from` holds, from its position to its end, to `write` a part at a time; false when a
// read fails or `write` answers false.
bool ReadEach(void* from, const std::function<bool(std::string_view)>& write);

// Writes what `from` holds, from its position to its end, into `to` at its position; false when a
// read or a write fails.
bool CopyBytes(void* from, void* to);

}  // namespace core
