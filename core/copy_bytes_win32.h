// The bytes of one open file written into another through their handles: a copy that opens
// neither anew by its name.
#pragma once

namespace core {

// Writes what `from` holds, from its position to its end, into `to` at its position; false when a
// read or a write fails or falls short.
bool CopyBytes(void* from, void* to);

}  // namespace core
