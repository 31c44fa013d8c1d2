/*
 * Opens a 7z archive and lists its entries. The constructor checks the fixed start header and its
 * CRC, reads and checks the header it points to, and unpacks that header with DecodeWholeFolder
 * for as long as it is itself packed. It then parses the header. Each file record is matched to
 * the next stream of the current folder, giving an ArchiveItem with its folder, offset in the
 * folder's unpacked data, size and CRC. m_streams is kept, and PackOffset uses it to locate a
 * folder's packed data in the file.
 */
#include "standins/archive/seven_zip_archive.h"

#include "standins/archive/archive_error.h"
#include "standins/archive/byte_reader.h"
#include "standins/archive/crc32.h"
#include "standins/archive/folder_decoder.h"

#include <array>
#include <cstring>

namespace standins::archive {
namespace {

constexpr std::array<std::uint8_t, 6> kSignature = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// A header larger than this is not one the library will hold in memory.
constexpr std::uint64_t kMaxHeaderSize = 256u << 20;

// Only '/' is changed, so every item name uses backslashes.
std::u16string NormalizeSeparators(std::u16string name)
{
    for (char16_t& unit : name) {
        if (unit == u'/') {
            unit = u'\\';
        }
    }
    return name;
}

}  // namespace

// Decodes all of a folder's output into memory; used here for packed headers.
std::vector<std::uint8_t> DecodeWholeFolder(IByteSource& source, std::uint64_t packOffset,
                                            const StreamsInfo& streams, const Folder& folder,
                                            ArchivePassword* password)
{
    const std::uint64_t size = folder.UnpackSize();
    // Checked before allocating, so a corrupt size cannot ask for a huge buffer; the limit is 256
    // MiB, which also fits a 32-bit size_t.
    if (size > kMaxHeaderSize) {
        ThrowBadHeader("packed header too large");
    }
    FolderDecoder decoder(source, packOffset, streams, folder, password);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    try {
        while (done < bytes.size()) {
            const std::size_t got = decoder.Read(bytes.data() + done, bytes.size() - done);
            // The decoder ran dry before the folder's declared size: the packed data is shorter
            // than it claims.
            if (got == 0) {
                throw ArchiveError(ErrorCode::DataCorrupt, "packed header ends early");
            }
            done += got;
        }
    } catch (const ArchiveError& failure) {
        // A header that does not decode (often: decrypted with the wrong password) leaves the
        // archive unopened.
        throw ArchiveError(ErrorCode::CannotOpen, failure.what());
    }
    // A folder that records no CRC is not checked.
    if (folder.crc && Crc32(bytes.data(), bytes.size()) != *folder.crc) {
        throw ArchiveError(ErrorCode::CannotOpen, "packed header fails its CRC");
    }
    return bytes;
}

// Offsets count from the end of the start header: packPosition, plus the sizes of the pack streams
// before the folder's first. With packPosition 0, packSizes {100, 50} and firstPackStream 2, this
// gives kSignatureHeaderSize + 150.
std::uint64_t SevenZipArchive::PackOffset(const Folder& folder) const
{
    std::uint64_t offset = kSignatureHeaderSize + m_streams.packPosition;
    for (std::size_t i = 0; i < folder.firstPackStream; ++i) {
        offset += m_streams.packSizes[i];
    }
    return offset;
}

SevenZipArchive::SevenZipArchive(IByteSource& source, ArchivePassword* password)
    : m_source(source), m_password(password)
{
    std::uint8_t start[kSignatureHeaderSize];
    // A file too short to hold the start header fails ReadAt; the byte after the signature must
    // also be zero.
    if (!source.ReadAt(0, start, sizeof start) ||
        std::memcmp(start, kSignature.data(), kSignature.size()) != 0 || start[6] != 0) {
        throw ArchiveError(ErrorCode::CannotOpen, "not a 7z archive");
    }
    // Bytes 8 to 11 hold the CRC of the 20 bytes from byte 12.
    if (Crc32(start + 12, 20) != ByteReader(start + 8, 4).ReadUInt32()) {
        throw ArchiveError(ErrorCode::CannotOpen, "start header fails its CRC");
    }
    // The next header's offset (counted from the end of the start header), size and CRC.
    ByteReader fields(start + 12, 20);
    const std::uint64_t nextOffset = fields.ReadUInt64();
    const std::uint64_t nextSize = fields.ReadUInt64();
    const std::uint32_t nextCrc = fields.ReadUInt32();
    HeaderDatabase database;
    // A next-header size of 0 leaves the database empty, so the archive has no items.
    if (nextSize != 0) {
        // Rejects a header that lies past the end of the file or is larger than kMaxHeaderSize,
        // before any memory is allocated for it.
        if (nextOffset > source.Size() || nextSize > kMaxHeaderSize ||
            nextSize > source.Size() - kSignatureHeaderSize - nextOffset) {
            throw ArchiveError(ErrorCode::CannotOpen, "header outside the file");
        }
        std::vector<std::uint8_t> header(static_cast<std::size_t>(nextSize));
        if (!source.ReadAt(kSignatureHeaderSize + nextOffset, header.data(), header.size())) {
            throw ArchiveError(ErrorCode::CannotOpen, "cannot read the header");
        }
        if (Crc32(header.data(), header.size()) != nextCrc) {
            throw ArchiveError(ErrorCode::CannotOpen, "header fails its CRC");
        }
        // A packed header describes one folder whose data is the real header (which could in
        // turn be packed again).
        for (int depth = 0; !header.empty() && header[0] == property::kEncodedHeader; ++depth) {
            // depth reaches 4 only when a fifth packed layer is found, so at most four layers are
            // unpacked.
            if (depth == 4) {
                ThrowBadHeader("packed header nesting");
            }
            // Skips the marker byte; the rest describes where the packed header is stored.
            StreamsInfo packed = ParseStreamsInfo(header.data() + 1, header.size() - 1);
            if (packed.folders.empty()) {
                ThrowBadHeader("packed header without folder");
            }
            // Only the first folder is decoded, and its data starts at packPosition.
            std::uint64_t offset = kSignatureHeaderSize + packed.packPosition;
            header = DecodeWholeFolder(source, offset, packed, packed.folders[0], password);
        }
        database = ParseHeader(header.data(), header.size());
    }
    m_streams = std::move(database.streams);

    // Files with data take streams in order. Folder f holds substreamCounts[f] of them, and its
    // offsets restart at 0. With counts {2, 1} and sizes {10, 20, 5}, the files land at folder 0
    // offset 0, folder 0 offset 10 and folder 1 offset 0. The while loop also passes over folders
    // that have no streams.
    std::size_t folder = 0;
    std::size_t streamInFolder = 0;
    std::size_t stream = 0;
    std::uint64_t offset = 0;
    for (FileRecord& file : database.files) {
        ArchiveItem item;
        item.name = NormalizeSeparators(std::move(file.name));
        item.isFolder = file.isFolder;
        item.modified = file.modified;
        // A record without attributes gets the folder attribute or none.
        item.attributes = file.attributes.value_or(file.isFolder ? kAttributeFolder : 0);
        if (file.hasStream) {
            while (folder < m_streams.folders.size() &&
                   streamInFolder >= m_streams.substreamCounts[folder]) {
                ++folder;
                streamInFolder = 0;
                offset = 0;
            }
            if (folder >= m_streams.folders.size() || stream >= m_streams.substreamSizes.size()) {
                ThrowBadHeader("more files than streams");
            }
            item.folder = folder;
            item.offsetInFolder = offset;
            item.size = m_streams.substreamSizes[stream];
            item.crc = m_streams.substreamCrcs[stream];
            // Only a folder's first item has the folder's packed size added, so summing over all
            // items counts each folder once.
            if (streamInFolder == 0) {
                const Folder& block = m_streams.folders[folder];
                for (std::size_t p = 0; p < block.packedStreams.size(); ++p) {
                    item.packedSize += m_streams.packSizes[block.firstPackStream + p];
                }
            }
            offset += item.size;
            ++streamInFolder;
            ++stream;
        }
        // Items without data, such as directories, are listed too, in header order.
        m_items.push_back(std::move(item));
    }
}

}  // namespace standins::archive
