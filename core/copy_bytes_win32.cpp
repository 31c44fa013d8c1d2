/*
 * Moves bytes through already open handles in chunks of at most 1 MiB. WriteAll loops until a
 * buffer is fully written, ReadEach feeds one reused buffer to a callback until end of file, and
 * CopyBytes joins the two. SameBytesCheck reads a file back and compares it piece by piece with
 * expected bytes.
 */
#include "core/copy_bytes_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace core {

namespace {

// 1u << 20 is 1,048,576 bytes, which always fits the DWORD length each call takes.
constexpr std::size_t kPart = 1u << 20;

}  // namespace

bool WriteAll(void* file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD part = static_cast<DWORD>(std::min(bytes.size(), kPart));
        DWORD written = 0;
        // A write reporting success with zero bytes would loop forever, so it counts as a failure.
        if (!::WriteFile(file, bytes.data(), part, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool ReadEach(void* from, const std::function<bool(std::string_view)>& write)
{
    std::string buffer(kPart, '\0');
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            return false;
        if (read == 0)
            return true;
        if (!write(std::string_view(buffer.data(), read)))
            return false;
    }
}

bool CopyBytes(void* from, void* to)
{
    return ReadEach(from, [to](std::string_view bytes) { return WriteAll(to, bytes); });
}

bool SameBytesCheck::Next(std::string_view expected)
{
    while (!expected.empty()) {
        m_buffer.resize(std::min(expected.size(), kPart));
        DWORD read = 0;
        // A short read is fine: only the bytes read are compared and the loop asks for the rest;
        // zero bytes means the file ended early.
        if (!::ReadFile(m_file, m_buffer.data(), static_cast<DWORD>(m_buffer.size()), &read,
                        nullptr) ||
            read == 0 || expected.compare(0, read, m_buffer.data(), read) != 0)
            return false;
        expected.remove_prefix(read);
    }
    return true;
}

bool SameBytesCheck::AtEnd()
{
    char byte = 0;
    DWORD read = 0;
    // True only when the read succeeds and returns nothing; one more byte means the file is
    // longer.
    return ::ReadFile(m_file, &byte, 1, &read, nullptr) && read == 0;
}

}  // namespace core
