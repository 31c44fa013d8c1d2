// Bytes written whole through an open file's handle, and the bytes of one open file handed on or
// written into another through their handles: nothing is opened anew by its name.
#pragma once

#include <functional>
#include <string>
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

// What a file holds, read from its position, compared part by part with what it is to hold:
// bytes written, read back through another handle.
class SameBytesCheck
{
public:
    explicit SameBytesCheck(void* file) : m_file(file) {}
    // Whether the file's next bytes are `expected`; false also when it ends before them.
    bool Next(std::string_view expected);
    // Whether the file ends where the bytes compared so far end.
    bool AtEnd();

private:
    void* m_file;
    std::string m_buffer;
};

}  // namespace core
