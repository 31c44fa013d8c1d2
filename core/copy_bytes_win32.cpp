#include "core/copy_bytes_win32.h"

#include <windows.h>

#include <vector>

namespace core {

bool CopyBytes(void* from, void* to)
{
    std::vector<char> buffer(1u << 20);
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr))
            return false;
        if (read == 0)
            return true;
        DWORD written = 0;
        if (!::WriteFile(to, buffer.data(), read, &written, nullptr) || written != read)
            return false;
    }
}

}  // namespace core
