#include "setup/rtl/whole_file_win32.h"

#include <windows.h>

#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"

#include <algorithm>
#include <functional>

namespace setup::rtl {

NewFileResult Win32WholeFileSystem::CreateNew(const std::string& path)
{
    return core::CreateNewFile(core::AnsiToWide(path), m_file, 0, m_rules);
}

namespace {

bool WriteAll(HANDLE file, std::string_view bytes)
{
    constexpr std::size_t kChunk = 1 << 20;
    while (!bytes.empty()) {
        const DWORD part = static_cast<DWORD>(std::min(bytes.size(), kChunk));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), part, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Every byte of the file open as `from`, handed to `write` a part at a time.
bool CopyBytes(HANDLE from, const std::function<bool(std::string_view)>& write)
{
    std::string buffer(1 << 20, '\0');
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

core::UniqueFile OpenSource(const std::string& source)
{
    return core::UniqueFile(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

bool Win32WholeFileSystem::Write(std::string_view bytes)
{
    return WriteAll(m_file.Get(), bytes);
}

bool Win32WholeFileSystem::Flush()
{
    // On the disk before the rename, so a crash leaves the old file or the whole new one.
    return ::FlushFileBuffers(m_file.Get()) != FALSE;
}

bool Win32WholeFileSystem::RenameOnto(const std::string& path)
{
    // Held since its making and shared with nobody, the file written is the one renamed.
    if (m_beforeRename)
        m_beforeRename();
    if (!core::RenameByHandle(m_file.Get(), core::AnsiToWide(path), true))
        return false;
    m_file.Reset();
    return true;
}

void Win32WholeFileSystem::Remove()
{
    // The caller reports the failure that led here, not this clean-up's.
    const DWORD error = ::GetLastError();
    if (m_file)
        core::DeleteByHandle(m_file.Get());
    m_file.Reset();
    ::SetLastError(error);
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes,
                      const core::FolderRules* rules)
{
    Win32WholeFileSystem files(rules);
    return ReplaceWholeFile(files, path, bytes);
}

bool CopyAsWholeFile(const std::string& source, const std::string& target)
{
    const core::UniqueFile from = OpenSource(source);
    if (!from)
        return false;
    Win32WholeFileSystem files;
    return ReplaceWholeFileWith(files, target, [&] {
        return CopyBytes(from.Get(), [&](std::string_view bytes) { return files.Write(bytes); });
    });
}

NewFileResult CopyAsNewFile(const std::string& source, const std::string& target)
{
    const core::UniqueFile from = OpenSource(source);
    if (!from)
        return NewFileResult::Failed;
    core::UniqueFile file;
    const NewFileResult made = core::CreateNewFile(core::AnsiToWide(target), file);
    if (made != NewFileResult::Created)
        return made;
    if (!CopyBytes(from.Get(),
                   [&](std::string_view bytes) { return WriteAll(file.Get(), bytes); })) {
        core::DeleteByHandle(file.Get());
        return NewFileResult::Failed;
    }
    return made;
}

}  // namespace setup::rtl
