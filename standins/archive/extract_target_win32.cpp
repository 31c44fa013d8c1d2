#include "standins/archive/extract_target_win32.h"

#include "core/full_path_win32.h"
#include "core/new_file_win32.h"
#include "standins/archive/archive_error.h"

#include <algorithm>

namespace standins::archive {
namespace {

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates every missing folder of path from the first component after start on.
void CreateFolderChain(const std::wstring& path, std::size_t start)
{
    for (std::size_t i = start; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\' || path[i] == L'/') {
            const std::wstring prefix = path.substr(0, i);
            if (!prefix.empty() && prefix.back() != L':' && !IsFolder(prefix)) {
                ::CreateDirectoryW(prefix.c_str(), nullptr);
            }
        }
    }
    if (!IsFolder(path)) {
        throw ArchiveError(ErrorCode::WriteFailed, "cannot create a folder");
    }
}

}  // namespace

Win32ExtractTarget::Win32ExtractTarget(const std::wstring& folder)
    : m_root(folder.empty() ? folder : core::FullPathName(folder))
{
    if (m_root.empty()) {
        throw ArchiveError(ErrorCode::BadArgument, "no target folder");
    }
    while (m_root.size() > 1 && (m_root.back() == L'\\' || m_root.back() == L'/')) {
        m_root.pop_back();
    }
    // A UNC root ("\\server\share") is never created; starting past it keeps its parts intact.
    std::size_t start = 0;
    if (m_root.rfind(L"\\\\", 0) == 0) {
        const std::size_t share = m_root.find(L'\\', 2);
        start = share == std::wstring::npos ? m_root.size() : m_root.find(L'\\', share + 1);
        start = start == std::wstring::npos ? m_root.size() : start;
    }
    // A link at the target or above it leads the extraction into another folder: nothing is made
    // through it, and what is made is judged again.
    std::wstring existing = m_root;
    while (!IsFolder(existing)) {
        const std::wstring parent = core::FolderOf(existing);
        if (parent.empty() || parent == existing) {
            break;
        }
        existing = parent;
    }
    RefuseLinkedFolders(existing);
    CreateFolderChain(m_root, start);
    RefuseLinkedFolders(m_root);
    m_root.push_back(L'\\');
}

Win32ExtractTarget::~Win32ExtractTarget()
{
    DiscardFile();
}

std::wstring Win32ExtractTarget::FullPath(const std::u16string& relativePath) const
{
    return m_root + std::wstring(relativePath.begin(), relativePath.end());
}

void Win32ExtractTarget::MakeFolders(const std::u16string& relativeFolder)
{
    std::wstring folder = FullPath(relativeFolder);
    if (m_knownFolders.count(folder) != 0) {
        return;
    }
    CreateFolderChain(folder, m_root.size());
    RefuseLinkedFolders(folder);
    m_knownFolders.insert(std::move(folder));
}

void Win32ExtractTarget::RefuseLinkedFolders(const std::wstring& folder)
{
    if (m_links.LinkOnTheWay(folder)) {
        throw ArchiveError(ErrorCode::IllegalPath, "a folder of the target is a link");
    }
}

std::optional<ExistingFile> Win32ExtractTarget::Existing(const std::u16string& relativePath)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(FullPath(relativePath).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    ExistingFile existing;
    existing.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    existing.modified = static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                        data.ftLastWriteTime.dwLowDateTime;
    existing.attributes = data.dwFileAttributes;
    return existing;
}

NewFile Win32ExtractTarget::CreateNewFile(const std::u16string& relativePath)
{
    DiscardFile();
    std::wstring path = FullPath(relativePath);
    switch (core::CreateNewFile(path, m_file, DELETE)) {
        case core::NewFileResult::Created:
            m_filePath = std::move(path);
            // Made where a folder swapped for a link since it was judged leads: it goes again.
            if (m_links.OpensElsewhere(m_file.Get(), m_filePath)) {
                DiscardFile();
                throw ArchiveError(ErrorCode::IllegalPath, "a folder of the target is a link");
            }
            return NewFile::Created;
        case core::NewFileResult::Taken:
            return NewFile::Taken;
        case core::NewFileResult::Failed:
            break;
    }
    return NewFile::Failed;
}

void Win32ExtractTarget::Write(const std::uint8_t* data, std::size_t size)
{
    while (size != 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
        if (!::WriteFile(m_file.Get(), data, chunk, &written, nullptr) || written == 0) {
            throw ArchiveError(ErrorCode::WriteFailed, "cannot write a file");
        }
        data += written;
        size -= written;
    }
}

void Win32ExtractTarget::CloseFile(std::optional<std::uint64_t> modified)
{
    if (modified) {
        FILETIME time{static_cast<DWORD>(*modified), static_cast<DWORD>(*modified >> 32)};
        ::SetFileTime(m_file.Get(), nullptr, nullptr, &time);
    }
    m_file.Reset();
    m_filePath.clear();
}

void Win32ExtractTarget::DiscardFile() noexcept
{
    if (!m_file) {
        return;
    }
    // By its handle: the name may lead elsewhere by now.
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(m_file.Get(), FileDispositionInfo, &disposition,
                                 sizeof disposition);
    m_file.Reset();
    m_filePath.clear();
}

bool Win32ExtractTarget::MoveReplacing(const std::u16string& from, const std::u16string& to)
{
    // Without MOVEFILE_COPY_ALLOWED: both names lie in one folder, and a copy would empty the
    // old file before the new one is whole.
    return ::MoveFileExW(FullPath(from).c_str(), FullPath(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
           FALSE;
}

void Win32ExtractTarget::RemoveFile(const std::u16string& relativePath) noexcept
{
    try {
        // Only the file its folder holds, by its handle: not one a link in its place leads to.
        const core::UniqueFile file =
            core::OpenCheckedEntry(m_links, FullPath(relativePath), DELETE);
        FILE_DISPOSITION_INFO disposition{TRUE};
        if (file) {
            ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition,
                                         sizeof disposition);
        }
    } catch (...) {
        // Out of memory for the path: the file stays, as after any failed delete.
    }
}

}  // namespace standins::archive
