/*
 * Moves, copies, removes and re-attributes single entries through handles opened on the entry
 * itself, never by reopening its name. CheckedFullPath gives every operation one full spelling of
 * a path, and OpenChecked and OpenCheckedFile open entries through the caller's WalkLinkCheck.
 * Moves and copies first hold the target folder with HoldTargetFolder and only then open the
 * source, so the target stays in place until the rename or copy ends. Refusals set
 * ERROR_ACCESS_DENIED; other failures leave the system's own error for the caller.
 */
#include "setup/engine/system/checked_entry_win32.h"

#include <windows.h>

#include "core/copy_bytes_win32.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/unique_handle.h"

#include <cstddef>
#include <cstring>

namespace setup::engine {

std::wstring CheckedFullPath(const std::wstring& path)
{
    // Separators are trimmed only while more than three characters remain, so "C:\dir\\" becomes
    // "C:\dir" but the root "C:\" (three characters) keeps its separator.
    std::wstring full = core::FullPathName(path);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return full;
}

namespace {

core::UniqueFile OpenChecked(core::WalkLinkCheck& links, const std::wstring& path, DWORD access)
{
    // An empty full path means the system could not make one, so no open is tried and an empty
    // handle is returned.
    const std::wstring full = CheckedFullPath(path);
    if (full.empty())
        return core::UniqueFile();
    return core::OpenCheckedEntry(links, full, access);
}

core::UniqueFile Denied()
{
    ::SetLastError(ERROR_ACCESS_DENIED);
    // Callers test only the handle, so the error set here is what their false result reports.
    return core::UniqueFile();
}

// A file of a folder with no link at it or above it, opened as itself; a folder or a link of
// Windows at the name is no file to move or copy.
core::UniqueFile OpenCheckedFile(core::WalkLinkCheck& links, const std::wstring& full, DWORD access)
{
    const std::wstring folder = core::FolderOf(full);
    // The folder is judged before the file is opened, so a link anywhere above the file refuses it
    // before any handle exists.
    if (full.empty() || folder.empty() || links.LinkOnTheWay(folder))
        return Denied();
    core::UniqueFile file = core::OpenCheckedEntry(links, full, access);
    FILE_BASIC_INFO basic{};
    if (!file || !::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic))
        return core::UniqueFile();
    // Opened as itself, a link or folder would be moved or read as the link or folder, so both are
    // refused even though the open succeeded.
    if (basic.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return Denied();
    return file;
}

// The folder a name is made in, judged with every folder above it and held without sharing its
// removal: while held it cannot be renamed, so no link takes its place and a name made in it by
// its full path lands in it.
core::UniqueFile HoldTargetFolder(core::WalkLinkCheck& links, const std::wstring& folder)
{
    if (folder.empty() || links.LinkOnTheWay(folder))
        return Denied();
    // Sharing leaves out FILE_SHARE_DELETE, which is what keeps the folder from being renamed
    // while held; FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, and
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link at the name as the link.
    core::UniqueFile held(::CreateFileW(
        folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (held && links.OpensElsewhere(held.Get(), folder))
        return Denied();
    return held;
}

bool CopyContent(HANDLE from, HANDLE to)
{
    FILETIME modified{};
    // The checks short-circuit, so the time is read and set only after all bytes are copied, and
    // the last error is that of the first call that failed.
    return core::CopyBytes(from, to) && ::GetFileTime(from, nullptr, nullptr, &modified) &&
           ::SetFileTime(to, nullptr, nullptr, &modified);
}

}  // namespace

bool MoveCheckedFile(core::WalkLinkCheck& links, const std::wstring& from, const std::wstring& to,
                     bool replace)
{
    const std::wstring target = CheckedFullPath(to);
    const core::UniqueFile folder = HoldTargetFolder(links, core::FolderOf(target));
    if (!folder)
        return false;
    // DELETE access is what a rename by handle needs; the held folder handle stays open until
    // after the rename returns.
    const core::UniqueFile file = OpenCheckedFile(links, CheckedFullPath(from), DELETE);
    return file && core::RenameByHandle(file.Get(), target, replace);
}

bool CopyCheckedFile(core::WalkLinkCheck& links, const std::wstring& from, const std::wstring& to)
{
    const std::wstring target = CheckedFullPath(to);
    const core::UniqueFile folder = HoldTargetFolder(links, core::FolderOf(target));
    if (!folder)
        return false;
    const core::UniqueFile source = OpenCheckedFile(links, CheckedFullPath(from), GENERIC_READ);
    if (!source)
        return false;
    core::UniqueFile copy;
    // Any result other than Created, such as an existing entry at the name, fails the copy without
    // touching that entry.
    if (core::CreateNewFile(target, copy) != core::NewFileResult::Created)
        return false;
    if (CopyContent(source.Get(), copy.Get()))
        return true;
    // The error is saved before the disposition call can overwrite it; marking the copy for
    // deletion removes it when `copy` closes on return.
    const DWORD error = ::GetLastError();
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(copy.Get(), FileDispositionInfo, &disposition, sizeof disposition);
    ::SetLastError(error);
    return false;
}

bool RemoveCheckedEntry(core::WalkLinkCheck& links, const std::wstring& path, EntryKind kind)
{
    const core::UniqueFile entry = OpenChecked(links, path, DELETE);
    if (!entry)
        return false;
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(entry.Get(), FileBasicInfo, &basic, sizeof basic))
        return false;
    const bool folder = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A folder found where a file was asked for fails with ERROR_ACCESS_DENIED, and a file found
    // where a folder was asked for fails with ERROR_DIRECTORY.
    if (folder != (kind == EntryKind::Folder)) {
        ::SetLastError(folder ? ERROR_ACCESS_DENIED : ERROR_DIRECTORY);
        return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    // The entry is removed only when this handle closes at return; for a folder the call fails
    // unless it is empty.
    return ::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &disposition,
                                        sizeof disposition) != FALSE;
}

bool RemoveCheckedEntry(const std::wstring& path, EntryKind kind)
{
    // A fresh check with nothing judged yet, so the path is judged on its own.
    core::WalkLinkCheck links;
    return RemoveCheckedEntry(links, path, kind);
}

bool SetCheckedAttributes(core::WalkLinkCheck& links, const std::wstring& path,
                          std::uint32_t attributes)
{
    const core::UniqueFile entry = OpenChecked(links, path, FILE_WRITE_ATTRIBUTES);
    if (!entry)
        return false;
    // Times of 0 stay as they are.
    FILE_BASIC_INFO basic{};
    // Zero means no attributes, which the system takes only as FILE_ATTRIBUTE_NORMAL.
    basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    return ::SetFileInformationByHandle(entry.Get(), FileBasicInfo, &basic, sizeof basic) != FALSE;
}

bool SetCheckedAttributes(const std::wstring& path, std::uint32_t attributes)
{
    // As for removal, a check of its own for this one call.
    core::WalkLinkCheck links;
    return SetCheckedAttributes(links, path, attributes);
}

}  // namespace setup::engine
