#include "standins/archive/extractor.h"

#include "standins/archive/archive_error.h"
#include "standins/archive/crc32.h"
#include "standins/archive/entry_names.h"
#include "standins/archive/folder_decoder.h"
#include "standins/archive/seven_zip_aes.h"
#include "standins/archive/staged_files.h"

#include <memory>
#include <set>

namespace standins::archive {
namespace {

constexpr std::size_t kChunk = 1 << 16;
// Blocks at least this large are decoded on a thread of their own while their files are written.
constexpr std::uint64_t kReadAheadFrom = 1 << 20;
// How much of an encrypted block is decoded twice to check the password by a digest.
constexpr std::uint64_t kPasswordCheckBytes = 1 << 20;

// Decodes the folders in archive order, restarting a folder only when an entry lies behind the
// current position (never, for entries taken in order).
class FolderCursor
{
public:
    explicit FolderCursor(const SevenZipArchive& archive) : m_archive(archive) {}

    FolderDecoder& At(std::size_t folderIndex, std::uint64_t offset)
    {
        if (!m_decoder || m_folder != folderIndex || m_position > offset) {
            const StreamsInfo& streams = m_archive.Streams();
            const Folder& folder = streams.folders.at(folderIndex);
            m_decoder.reset();
            m_decoder = std::make_unique<FolderDecoder>(
                m_archive.Source(), m_archive.PackOffset(folder), streams, folder,
                m_archive.Password(), folder.UnpackSize() >= kReadAheadFrom);
            m_folder = folderIndex;
            m_position = 0;
        }
        m_decoder->Skip(offset - m_position);
        m_position = offset;
        return *m_decoder;
    }

    void Advance(std::uint64_t count) { m_position += count; }

private:
    const SevenZipArchive& m_archive;
    std::unique_ptr<FolderDecoder> m_decoder;
    std::size_t m_folder = 0;
    std::uint64_t m_position = 0;
};

std::u16string ParentOf(std::u16string_view path)
{
    const std::size_t last = path.find_last_of(u'\\');
    return last == std::u16string_view::npos ? std::u16string()
                                             : std::u16string(path.substr(0, last));
}

// The block's first entry with data and a digest: the first one the extraction writes.
const ArchiveItem* FirstCheckedEntry(const std::vector<ArchiveItem>& items, std::size_t folder)
{
    const ArchiveItem* first = nullptr;
    for (const ArchiveItem& item : items)
        if (item.folder == folder && item.size != 0 &&
            (!first || item.offsetInFolder < first->offsetInFolder))
            first = &item;
    return first && first->crc ? first : nullptr;
}

// A wrong password gives bytes that often, but not always, fail the decoder at once: a stored
// block never fails, and a compressed one may start like a stored chunk. So the block's first
// entry is decoded and its digest compared, when it lies within the first MiB; otherwise its
// first bytes are tried. Found before anything is written, as an archive that cannot be opened
// with the password.
void CheckPasswords(const SevenZipArchive& archive, const std::vector<bool>& selected)
{
    const std::vector<ArchiveItem>& items = archive.Items();
    std::set<std::size_t> checked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!selected[i] || !items[i].folder || !checked.insert(*items[i].folder).second) {
            continue;
        }
        const StreamsInfo& streams = archive.Streams();
        const Folder& folder = streams.folders.at(*items[i].folder);
        if (!IsEncrypted(folder)) {
            continue;
        }
        const ArchiveItem* first = FirstCheckedEntry(items, *items[i].folder);
        const bool whole = first && first->offsetInFolder + first->size <= kPasswordCheckBytes;
        try {
            FolderDecoder decoder(archive.Source(), archive.PackOffset(folder), streams, folder,
                                  archive.Password());
            std::vector<std::uint8_t> start(
                whole ? static_cast<std::size_t>(first->offsetInFolder + first->size) : 4096);
            std::size_t got = 0;
            while (got < start.size()) {
                const std::size_t more = decoder.Read(start.data() + got, start.size() - got);
                if (more == 0)
                    break;
                got += more;
            }
            if (whole && (got != start.size() ||
                          Crc32(start.data() + first->offsetInFolder,
                                static_cast<std::size_t>(first->size)) != *first->crc)) {
                throw ArchiveError(ErrorCode::DataCorrupt, "first entry fails its CRC");
            }
        } catch (const ArchiveError& failure) {
            if (failure.Code() != ErrorCode::DataCorrupt) {
                throw;
            }
            throw ArchiveError(ErrorCode::CannotOpen, "the password does not open the data");
        }
    }
}

// What a plain overwrite of the file would be refused for: it is kept, and the extraction fails.
bool MayReplace(const ExistingFile& existing)
{
    return (existing.attributes &
            (kAttributeFolder | kAttributeReadOnly | kAttributeHidden | kAttributeSystem)) == 0;
}

}  // namespace

void CheckBeforeWriting(const SevenZipArchive& archive, const std::vector<bool>& selected,
                        const IAnsiCodePage& codePage)
{
    const std::vector<ArchiveItem>& items = archive.Items();
    if (selected.size() != items.size()) {
        throw ArchiveError(ErrorCode::BadArgument, "selection does not fit the archive");
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!selected[i]) {
            continue;
        }
        if (!IsSafeEntryName(items[i].name, codePage)) {
            throw ArchiveError(ErrorCode::IllegalPath, "entry name leaves the target folder");
        }
        if (items[i].folder) {
            CheckCoders(archive.Streams().folders.at(*items[i].folder));
        }
    }
    CheckPasswords(archive, selected);
}

void ExtractEntries(const SevenZipArchive& archive, const std::vector<bool>& selected,
                    PathMode mode, IExtractTarget& target, IExtractEvents& events,
                    const IAnsiCodePage& codePage)
{
    CheckBeforeWriting(archive, selected, codePage);
    const std::vector<ArchiveItem>& items = archive.Items();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (selected[i] && !items[i].isFolder) {
            total += items[i].size;
        }
    }

    FolderCursor cursor(archive);
    std::vector<std::uint8_t> buffer(kChunk);
    std::uint64_t done = 0;
    StagedFiles staged(target);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ArchiveItem& item = items[i];
        if (!selected[i]) {
            continue;
        }
        events.EntryStarting(i, items.size());
        if (item.isFolder) {
            if (mode == PathMode::KeepFolders) {
                target.MakeFolders(item.name);
            }
            continue;
        }
        const std::u16string path =
            mode == PathMode::KeepFolders ? item.name : std::u16string(BareName(item.name));
        if (const std::u16string parent = ParentOf(path); !parent.empty()) {
            target.MakeFolders(parent);
        }
        // One look at the name for a new file, which is written where it belongs; only a file
        // that is already there is asked about and written beside it.
        const bool madeHere = staged.MadeHere(path);
        if (madeHere || !staged.OpenNew(path)) {
            const auto existing = madeHere ? std::nullopt : target.Existing(path);
            if (existing) {
                if ((existing->attributes & kAttributeFolder) == 0 &&
                    !events.ReplaceExisting(i, item, *existing)) {
                    done += item.size;
                    continue;
                }
                if (!MayReplace(*existing)) {
                    throw ArchiveError(ErrorCode::WriteFailed, "cannot replace a file");
                }
            }
            staged.OpenBeside(path);
        }
        if (!events.Progress(i, done, total)) {
            throw ArchiveError(ErrorCode::Cancelled, "extraction cancelled");
        }
        try {
            std::uint32_t crc = 0;
            std::uint64_t remaining = item.size;
            FolderDecoder* decoder =
                item.folder ? &cursor.At(*item.folder, item.offsetInFolder) : nullptr;
            if (decoder == nullptr && remaining != 0) {
                throw ArchiveError(ErrorCode::DataCorrupt, "entry without data");
            }
            while (remaining != 0) {
                const std::size_t got = decoder->Read(
                    buffer.data(),
                    static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size())));
                if (got == 0) {
                    throw ArchiveError(ErrorCode::DataCorrupt, "block shorter than its entries");
                }
                cursor.Advance(got);
                crc = Crc32(buffer.data(), got, crc);
                target.Write(buffer.data(), got);
                remaining -= got;
                done += got;
                if (!events.Progress(i, done, total)) {
                    throw ArchiveError(ErrorCode::Cancelled, "extraction cancelled");
                }
            }
            if (item.crc && crc != *item.crc) {
                throw ArchiveError(ErrorCode::DataCorrupt, "entry data fails its CRC");
            }
            staged.Close(item.modified);
        } catch (const ArchiveError& failure) {
            // Damage met in an encrypted block past the check is a password that does not open
            // it, as it is found before: the caller tells the two apart by this code alone.
            if (failure.Code() == ErrorCode::DataCorrupt && item.folder &&
                IsEncrypted(archive.Streams().folders.at(*item.folder))) {
                throw ArchiveError(ErrorCode::CannotOpen, "the password does not open the data");
            }
            throw;
        }
    }
    staged.PutInPlace();
}

}  // namespace standins::archive
