// Writes extracted entries below a target folder through the Win32 file API, with Unicode names.
// A folder that is a link (a junction, a symbolic link or a mount point, or a host link under
// Wine), at the target, above it up to its root or below it, is never written through: the
// extraction fails (IllegalPath) as for a name that leaves the target. Each folder is judged once,
// and each new file on its handle against the final path kept then, so a folder swapped for a
// link meanwhile is no way out either.
#pragma once

#include "core/link_check_win32.h"
#include "core/unique_handle.h"
#include "standins/archive/extractor.h"

#include <set>
#include <string>

namespace standins::archive {

class Win32ExtractTarget : public IExtractTarget
{
public:
    // Creates the target folder (and its parents) when missing; throws ArchiveError
    // (WriteFailed) when that fails, IllegalPath when a link is at the target or above it.
    explicit Win32ExtractTarget(const std::wstring& folder);
    ~Win32ExtractTarget() override;

    void MakeFolders(const std::u16string& relativeFolder) override;
    std::optional<ExistingFile> Existing(const std::u16string& relativePath) override;
    NewFile CreateNewFile(const std::u16string& relativePath) override;
    void Write(const std::uint8_t* data, std::size_t size) override;
    void CloseFile(std::optional<std::uint64_t> modified) override;
    void DiscardFile() noexcept override;
    bool MoveReplacing(const std::u16string& from, const std::u16string& to) override;
    void RemoveFile(const std::u16string& relativePath) noexcept override;

private:
    std::wstring FullPath(const std::u16string& relativePath) const;
    // Throws ArchiveError (IllegalPath) when `folder` or a folder above it is a link.
    void RefuseLinkedFolders(const std::wstring& folder);

    std::wstring m_root;  // ends with a backslash
    core::UniqueFile m_file;
    std::wstring m_filePath;
    // Folders made or found during this extraction: entries of one folder look it up once.
    std::set<std::wstring> m_knownFolders;
    core::WalkLinkCheck m_links;
};

}  // namespace standins::archive
