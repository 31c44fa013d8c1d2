/*
 * Tells whether paths and open handles lead where their names say, for a walk along a way and for
 * the entries of one folder. An object is opened as itself, without following reparse points, and
 * whether the handle is the object at the path is decided by m_rule, which is given m_paths.
 * Win32FinalPaths supplies the final-path, listed-name and name-comparison queries. WalkLinkCheck
 * caches the folders it has confirmed as its own, while each free function uses a fresh
 * WalkLinkCheck per call.
 */
#include "core/link_check_win32.h"

#include "core/unique_handle.h"

#include <windows.h>

namespace core {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opened as itself: a reparse point is not followed, a folder opens too, and nobody holding the
// object keeps it from being looked at.
UniqueFile OpenAsItself(const std::wstring& path)
{
    return UniqueFile(
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The path the system resolved the open object to, with its volume as a drive letter or in the
// system's own form (VOLUME_NAME_NT); nothing when it cannot tell.
std::optional<std::wstring> FinalPath(HANDLE handle, DWORD volumeForm = VOLUME_NAME_DOS)
{
    // The first try uses MAX_PATH. When that is too small, the call returns the length it needs
    // and the buffer is grown to it, plus one, for a single retry; a second shortfall means the
    // path grew meanwhile, and gives nothing.
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | volumeForm);
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(length + 1, L'\0');
    }
    return std::nullopt;
}

std::wstring EntryPath(const std::wstring& folder, const std::wstring& name)
{
    std::wstring path = folder;
    // A separator is added only when the folder lacks one: "C:\" and "x" give "C:\x", "C:\a" and
    // "x" give "C:\a\x". An empty folder yields the name alone.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + name;
}

// Followed: entries of a folder named through a junction, a directory link or a mount point
// resolve below its target.
std::optional<std::wstring> FolderFinalPath(const std::wstring& folder, DWORD volumeForm)
{
    if (folder.empty())
        return std::nullopt;
    // Unlike OpenAsItself, this open follows reparse points, so the final path is that of the
    // target.
    const UniqueFile opened(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return opened ? FinalPath(opened.Get(), volumeForm) : std::nullopt;
}

}  // namespace

std::optional<std::wstring> Win32FinalPaths::OfFolder(const std::wstring& folder)
{
    return FolderFinalPath(folder, VOLUME_NAME_DOS);
}

std::optional<std::wstring> Win32FinalPaths::OfFolderInSystemForm(const std::wstring& folder)
{
    return FolderFinalPath(folder, VOLUME_NAME_NT);
}

std::optional<std::wstring> Win32FinalPaths::OfObjectInSystemForm(void* object)
{
    return FinalPath(static_cast<HANDLE>(object), VOLUME_NAME_NT);
}

std::optional<std::wstring> Win32FinalPaths::OfObject(void* object)
{
    return FinalPath(static_cast<HANDLE>(object));
}

std::optional<std::wstring> Win32FinalPaths::ListedName(const std::wstring& path)
{
    WIN32_FIND_DATAW data{};
    const UniqueFind find(::FindFirstFileW(path.c_str(), &data));
    // The name as the folder lists it, with its stored case, rather than as it was spelled in
    // `path`.
    return find ? std::optional<std::wstring>(data.cFileName) : std::nullopt;
}

bool Win32FinalPaths::Same(const std::wstring& a, const std::wstring& b)
{
    // An ordinal comparison that ignores case, the same as SameSpelling.
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool WalkLinkCheck::OpensElsewhere(const std::wstring& path)
{
    // An object that cannot be opened counts as leading elsewhere.
    const UniqueFile opened = OpenAsItself(WithoutStream(path));
    return !opened || !m_rule.IsObjectAt(m_paths, path, opened.Get());
}

bool WalkLinkCheck::OpensElsewhere(void* handle, const std::wstring& path)
{
    // A stream's handle is not its file's: the file is looked at itself.
    if (WithoutStream(path) != path)
        return OpensElsewhere(path);
    // A handle to the file itself is checked directly, without opening the path again.
    return !m_rule.IsObjectAt(m_paths, path, handle);
}

bool WalkLinkCheck::EntryOpensElsewhere(const std::wstring& folder, const std::wstring& name,
                                        bool isFolder)
{
    const UniqueFile opened = OpenAsItself(EntryPath(folder, name));
    return !opened || !m_rule.IsEntry(m_paths, folder, name, opened.Get(), isFolder);
}

bool WalkLinkCheck::LinkOnTheWay(const std::wstring& fullFolder)
{
    // Folders are checked from the root down, stopping at the first one that is not the folder
    // itself. Only confirmed folders are cached, so a failed folder is checked again on the next
    // call.
    for (const std::wstring& folder : FoldersBelowRoot(fullFolder)) {
        if (m_ownFolders.count(folder) != 0)
            continue;
        if (!IsOwnFolder(folder))
            return true;
        m_ownFolders.insert(folder);
    }
    return false;
}

bool WalkLinkCheck::IsOwnFolder(const std::wstring& folder)
{
    // False for an object that cannot be opened, is not a folder, or is a name-surrogate reparse
    // point.
    const UniqueFile opened = OpenAsItself(folder);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!opened ||
        !::GetFileInformationByHandleEx(opened.Get(), FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return false;
    // A name surrogate (junction, symbolic link, mount point) leads elsewhere; other reparse
    // points (a cloud file's placeholder, a deduplicated folder) are the folder itself.
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        IsReparseTagNameSurrogate(tag.ReparseTag))
        return false;
    return m_rule.IsFolderAt(m_paths, folder, opened.Get());
}

FolderLinkCheck::FolderLinkCheck(const std::wstring& folder) : m_folder(folder) {}

bool FolderLinkCheck::OpensElsewhere(const std::wstring& name) const
{
    // An empty folder or name always counts as leading elsewhere.
    if (m_folder.empty() || name.empty())
        return true;
    const UniqueFile opened = OpenAsItself(EntryPath(m_folder, name));
    return !opened || OpensElsewhere(opened.Get(), name);
}

bool FolderLinkCheck::OpensElsewhere(void* handle, const std::wstring& name) const
{
    return !m_rule.IsEntry(m_paths, m_folder, name, handle);
}

FolderLinkCheck LinkCheckForEntriesOf(const std::wstring& pathOrPattern)
{
    // Entries are checked against the folder part of the path or pattern.
    return FolderLinkCheck(FolderOf(pathOrPattern));
}

bool OpensElsewhere(const std::wstring& path)
{
    return WalkLinkCheck().OpensElsewhere(path);
}

bool OpensElsewhere(void* handle, const std::wstring& path)
{
    return WalkLinkCheck().OpensElsewhere(handle, path);
}

bool IsSoleFile(void* handle, const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION facts{};
    // True only for a plain file, neither a reparse point nor a folder, with exactly one hard
    // link, that is the object at `path`; a second hard link makes it false.
    return ::GetFileInformationByHandle(handle, &facts) &&
           (facts.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ==
               0 &&
           facts.nNumberOfLinks == 1 && !OpensElsewhere(handle, path);
}

UniqueFile OpenCheckedEntry(WalkLinkCheck& links, const std::wstring& path, unsigned long access)
{
    // FILE_READ_ATTRIBUTES is always added to the access the caller asks for, and reparse points
    // are opened as themselves.
    UniqueFile entry(::CreateFileW(
        path.c_str(), access | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // A handle that leads elsewhere is closed and reported as access denied, so the caller sees an
    // ordinary failed open.
    if (entry && links.OpensElsewhere(entry.Get(), path)) {
        entry.Reset();
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    return entry;
}

}  // namespace core
