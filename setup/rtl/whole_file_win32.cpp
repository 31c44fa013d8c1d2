/*
 * Carries out the replacement's file calls through Win32. The one open file lives in m_file from
 * CreateNew until RenameOnto succeeds or Remove deletes it. Paths are converted from ANSI to wide
 * text before each call. Two copy helpers build on this: one replaces the target through
 * ReplaceWholeFileWith, the other makes the target only where no file is yet.
 */
#include "setup/rtl/whole_file_win32.h"

#include <windows.h>

#include "core/copy_bytes_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"

namespace setup::rtl {

NewFileResult Win32WholeFileSystem::CreateNew(const std::string& path)
{
    return core::CreateNewFile(core::AnsiToWide(path), m_file, 0, m_rules);
}

namespace {

core::UniqueFile OpenSource(const std::string& source)
{
    // Sharing only reading means the open fails while another handle holds the source for writing,
    // and the copy then reports false.
    return core::UniqueFile(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

bool Win32WholeFileSystem::Write(std::string_view bytes)
{
    return core::WriteAll(m_file.Get(), bytes);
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
    // On failure m_file stays open, so the caller's Remove can still delete the new file through
    // the handle that made it.
    if (!core::RenameByHandle(m_file.Get(), core::AnsiToWide(path), true))
        return false;
    // The handle is closed only after the rename, so the file stays held until it has its final
    // name.
    m_file.Reset();
    return true;
}

void Win32WholeFileSystem::Remove()
{
    // The caller reports the failure that led here, not this clean-up's.
    const DWORD error = ::GetLastError();
    // The check lets Remove run on an empty handle without a delete call; the saved error is
    // restored either way.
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
    // The source is opened before any new file is made, so a source that cannot be opened leaves
    // the target untouched and makes no file.
    const core::UniqueFile from = OpenSource(source);
    if (!from)
        return false;
    Win32WholeFileSystem files;
    // Each piece ReadEach reads goes to files.Write, the same open file the replacement then
    // flushes and renames; a false from the read ends in Remove.
    return ReplaceWholeFileWith(files, target, [&] {
        return core::ReadEach(from.Get(),
                              [&](std::string_view bytes) { return files.Write(bytes); });
    });
}

NewFileResult CopyAsNewFile(const std::string& source, const std::string& target)
{
    const core::UniqueFile from = OpenSource(source);
    if (!from)
        return NewFileResult::Failed;
    core::UniqueFile file;
    // No folder rules are passed here, unlike Win32WholeFileSystem::CreateNew.
    const NewFileResult made = core::CreateNewFile(core::AnsiToWide(target), file);
    if (made != NewFileResult::Created)
        return made;
    // A failed copy deletes the part-made file through its own handle, not by its name.
    if (!core::CopyBytes(from.Get(), file.Get())) {
        core::DeleteByHandle(file.Get());
        return NewFileResult::Failed;
    }
    return made;
}

}  // namespace setup::rtl
