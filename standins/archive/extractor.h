// Extraction of an opened archive's selected entries below a target, with the checks that keep
// every write inside it. The target's file calls and the caller's callbacks are interfaces.
#pragma once

#include "standins/archive/ansi_code_page.h"
#include "standins/archive/seven_zip_archive.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standins::archive {

// Windows attribute bits of what lies at a target path, besides kAttributeFolder.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;

struct ExistingFile
{
    std::uint64_t size = 0;
    std::optional<std::uint64_t> modified;
    std::uint32_t attributes = 0;
};

enum class NewFile
{
    Created,
    Taken,  // something is there already
    Failed,
};

// Paths are relative to the target folder, backslash-separated. Failures throw ArchiveError.
// A new entry is written under its own name; one that replaces a file under a temporary name,
// moved onto its own name at the end.
class IExtractTarget
{
public:
    virtual ~IExtractTarget() = default;
    virtual void MakeFolders(const std::u16string& relativeFolder) = 0;
    // The file or folder (kAttributeFolder set) at the path; nothing when the path is free.
    virtual std::optional<ExistingFile> Existing(const std::u16string& relativePath) = 0;
    // Opens a new file for writing where nothing is yet; nothing is opened unless Created.
    virtual NewFile CreateNewFile(const std::u16string& relativePath) = 0;
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual void CloseFile(std::optional<std::uint64_t> modified) = 0;
    // Closes and removes the file being written after a failure; never throws.
    virtual void DiscardFile() noexcept = 0;
    // Moves a closed file onto another name in its folder. What was there keeps its content
    // until the move is done, and stays when it fails (false).
    virtual bool MoveReplacing(const std::u16string& from, const std::u16string& to) = 0;
    // Removes a closed file; never throws.
    virtual void RemoveFile(const std::u16string& relativePath) noexcept = 0;
};

class IExtractEvents
{
public:
    virtual ~IExtractEvents() = default;
    virtual void EntryStarting(std::size_t index, std::size_t count) = 0;
    // False stops the extraction.
    virtual bool Progress(std::size_t index, std::uint64_t bytesDone, std::uint64_t bytesTotal) = 0;
    virtual bool ReplaceExisting(std::size_t index, const ArchiveItem& item,
                                 const ExistingFile& existing) = 0;
};

enum class PathMode
{
    KeepFolders,
    NoFolders,
};

// Throws ArchiveError for what would fail an extraction of the selected entries before its first
// write: a name that leaves the target (also as the caller reads it in its code page), a method
// that cannot be decoded, a wrong password.
void CheckBeforeWriting(const SevenZipArchive& archive, const std::vector<bool>& selected,
                        const IAnsiCodePage& codePage);
// Writes the selected entries (selected has one flag per item). Every selected name is checked
// before anything is written: one unsafe name fails the whole extraction (IllegalPath). Old files
// are replaced only once every entry was written and checked: data that fails its CRC
// (DataCorrupt), a false from Progress (Cancelled) or any other failure leaves every file that
// was there as it was, and no new file. An existing file is replaced only when the caller agrees
// and it is an ordinary file: a read-only, hidden or system file, or a folder, in the way fails the
// extraction (WriteFailed).
void ExtractEntries(const SevenZipArchive& archive, const std::vector<bool>& selected,
                    PathMode mode, IExtractTarget& target, IExtractEvents& events,
                    const IAnsiCodePage& codePage);

}  // namespace standins::archive
