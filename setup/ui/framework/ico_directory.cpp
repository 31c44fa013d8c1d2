/*
 * Reads an icon file's directory: a 6-byte header followed by 16-byte entries with little-endian
 * fields. It picks the entry whose width is nearest a requested side and checks that each entry's
 * bytes lie inside the file.
 */
#include "setup/ui/framework/ico_directory.h"

#include <cstdint>
#include <cstdlib>

namespace setup::ui {

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;

// Reads count bytes little-endian from offset. It does no bounds checks, so callers check the
// length first.
std::uint32_t Le(std::string_view bytes, std::size_t offset, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

}  // namespace

std::optional<IcoImage> PickIcoImage(std::string_view file, int side)
{
    if (file.size() < kHeaderBytes || Le(file, 0, 2) != 0 || Le(file, 2, 2) != 1)
        return std::nullopt;
    const std::size_t count = Le(file, 4, 2);
    if (count == 0 || file.size() < kHeaderBytes + count * kEntryBytes)
        return std::nullopt;
    std::optional<IcoImage> best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeaderBytes + i * kEntryBytes;
        IcoImage image;
        // A width or height byte of 0 stands for 256.
        image.width = file[entry] ? static_cast<unsigned char>(file[entry]) : 256;
        image.height = file[entry + 1] ? static_cast<unsigned char>(file[entry + 1]) : 256;
        image.bitCount = static_cast<int>(Le(file, entry + 6, 2));
        image.size = Le(file, entry + 8, 4);
        image.offset = Le(file, entry + 12, 4);
        // Comparing size with the room left after offset avoids overflow in offset + size. One bad
        // entry fails the whole pick, even after a good one.
        if (image.size == 0 || image.offset > file.size() || image.size > file.size() - image.offset)
            return std::nullopt;
        if (!best) {
            best = image;
            continue;
        }
        const int distance = std::abs(image.width - side);
        const int bestDistance = std::abs(best->width - side);
        // Height plays no part. For side 32 and widths 16 and 48, both are 16 away, so the deeper
        // bitCount wins; on a full tie the earlier entry stays.
        if (distance < bestDistance || (distance == bestDistance && image.bitCount > best->bitCount))
            best = image;
    }
    return best;
}

}  // namespace setup::ui
