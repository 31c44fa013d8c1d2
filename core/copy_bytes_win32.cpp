#include "core/copy_bytes_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace core {

namespace {

constexpr std::size_t kPart = 1u << 20;

}  // namespace

bool WriteAll(void* file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD part = static_cast<DWORD>(std::min(bytes.size(), kPart));
        DWORD written = 0;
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

}  // namespace core
