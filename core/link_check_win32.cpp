#include "core/link_check_win32.h"

#include "core/unique_handle.h"

#include <windows.h>

namespace core {
namespace {

// Opened as itself: a reparse point is not followed, a folder opens too, and nobody holding the
// object keeps it from being looked at.
UniqueFile OpenAsItself(const std::wstring& path)
{
    return UniqueFile(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr));
}

// The path the system resolved the open object to; empty when it cannot tell.
std::wstring FinalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.assign(length + 1, L'\0');
    }
    return std::wstring();
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::size_t LastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

// The folder part of a full path ("X:" stays a root "X:\"); empty without one.
std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos)
        return std::wstring();
    std::wstring folder = path.substr(0, separator);
    if (folder.empty() || folder.back() == L':')
        folder += L'\\';
    return folder;
}

// The last name of a path without a stream suffix.
std::wstring ObjectNameOf(const std::wstring& path)
{
    std::wstring name = path.substr(LastSeparator(path) + 1);
    const std::size_t stream = name.find(L':');
    if (stream != std::wstring::npos)
        name.resize(stream);
    return name;
}

std::wstring WithoutStream(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    const std::size_t stream = path.find(L':', separator == std::wstring::npos ? 0 : separator + 1);
    // "X:name" keeps its drive colon.
    if (stream == std::wstring::npos || (separator == std::wstring::npos && stream == 1))
        return path;
    return path.substr(0, stream);
}

// The name the folder's listing gives the object (a short name asked for is listed long).
std::wstring ListedName(const std::wstring& path)
{
    WIN32_FIND_DATAW data{};
    UniqueFind find(::FindFirstFileW(path.c_str(), &data));
    return find ? std::wstring(data.cFileName) : std::wstring();
}

}  // namespace

FolderLinkCheck::FolderLinkCheck(const std::wstring& folder) : m_folder(folder)
{
    if (m_folder.empty())
        return;
    if (UniqueFile opened = OpenAsItself(m_folder)) {
        m_finalFolder = FinalPath(opened.Get());
        while (!m_finalFolder.empty() && m_finalFolder.back() == L'\\')
            m_finalFolder.pop_back();
    }
}

bool FolderLinkCheck::OpensElsewhere(const std::wstring& name) const
{
    if (m_finalFolder.empty() || name.empty())
        return false;
    std::wstring path = m_folder;
    if (path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    const UniqueFile opened = OpenAsItself(path + name);
    return opened && OpensElsewhere(opened.Get(), name);
}

bool FolderLinkCheck::OpensElsewhere(void* handle, const std::wstring& name) const
{
    if (m_finalFolder.empty() || name.empty())
        return false;
    const std::wstring opened = FinalPath(static_cast<HANDLE>(handle));
    return !opened.empty() && !SameIgnoringCase(opened, m_finalFolder + L'\\' + name);
}

FolderLinkCheck LinkCheckForEntriesOf(const std::wstring& pathOrPattern)
{
    return FolderLinkCheck(FolderOf(pathOrPattern));
}

bool OpensElsewhere(const std::wstring& path)
{
    const std::wstring object = WithoutStream(path);
    const UniqueFile opened = OpenAsItself(object);
    return opened && OpensElsewhere(opened.Get(), object);
}

bool OpensElsewhere(void* handle, const std::wstring& path)
{
    const std::wstring object = WithoutStream(path);
    // A stream's handle is not its file's: the file is looked at itself.
    if (object != path)
        return OpensElsewhere(object);
    const FolderLinkCheck folder(FolderOf(object));
    if (!folder.OpensElsewhere(handle, ObjectNameOf(object)))
        return false;
    // A name the listing spells otherwise (a short name) is judged by the listing's spelling.
    const std::wstring listed = ListedName(object);
    return listed.empty() || folder.OpensElsewhere(handle, listed);
}

}  // namespace core
