#include "setup/rtl/whole_file_win32.h"

#include <windows.h>

#include "core/new_file_win32.h"
#include "core/text_convert.h"

#include <algorithm>

namespace setup::rtl {

NewFileResult Win32WholeFileSystem::CreateNew(const std::string& path)
{
    return core::CreateNewFile(core::AnsiToWide(path), m_file);
}

bool Win32WholeFileSystem::Write(std::string_view bytes)
{
    constexpr std::size_t kChunk = 1 << 20;
    while (!bytes.empty()) {
        const DWORD part = static_cast<DWORD>(std::min(bytes.size(), kChunk));
        DWORD written = 0;
        if (!::WriteFile(m_file.Get(), bytes.data(), part, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool Win32WholeFileSystem::Close()
{
    // On the disk before the rename, so a crash leaves the old file or the whole new one.
    const bool flushed = ::FlushFileBuffers(m_file.Get()) != FALSE;
    m_file.Reset();
    return flushed;
}

bool Win32WholeFileSystem::MoveReplacing(const std::string& from, const std::string& to)
{
    return ::MoveFileExA(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void Win32WholeFileSystem::Remove(const std::string& path)
{
    // The caller reports the failure that led here, not this clean-up's.
    const DWORD error = ::GetLastError();
    ::DeleteFileA(path.c_str());
    ::SetLastError(error);
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes)
{
    Win32WholeFileSystem files;
    return ReplaceWholeFile(files, path, bytes);
}

bool CopyAsWholeFile(const std::string& source, const std::string& target)
{
    const core::UniqueFile from(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                              nullptr));
    if (!from)
        return false;
    Win32WholeFileSystem files;
    return ReplaceWholeFileWith(files, target, [&] {
        std::string buffer(1 << 20, '\0');
        for (;;) {
            DWORD read = 0;
            if (!::ReadFile(from.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                            nullptr))
                return false;
            if (read == 0)
                return true;
            if (!files.Write(std::string_view(buffer.data(), read)))
                return false;
        }
    });
}

}  // namespace setup::rtl
