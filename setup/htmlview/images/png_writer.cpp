/*
 * Encodes a PixelImage as a PNG stream: images of 8 bits per pixel or fewer become palette images
 * at that depth, and any other image becomes 8-bit RGB. SavePng copies each row out of the image
 * and filters it with the type ChoosePngFilter picks. It then compresses all rows with zlib into
 * one IDAT chunk. WriteChunk frames each chunk with a big-endian length and a CRC from
 * PngChunkCrc.
 */
#include "setup/htmlview/images/png_writer.h"

#include <zlib.h>

#include <cstdlib>
#include <string>

#include "setup/htmlview/images/png_reader.h"

namespace htmlview {
namespace {

// Writes four bytes, most significant first, as PNG stores every length and header number.
void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The CRC covers only the type and data, so start is taken after the length has been written.
void WriteChunk(std::vector<std::uint8_t>& out, const char* type,
                const std::vector<std::uint8_t>& data)
{
    PutBig(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig(out, PngChunkCrc({out.data() + start, out.size() - start}));
}

// Applies PNG filter type filter: a is the byte one pixel left, b the byte above, c the byte
// above-left, all zero before the row starts, and the difference wraps modulo 256. Type 0 or an
// unknown type leaves the bytes as they are.
std::vector<std::uint8_t> Filtered(int filter, const std::vector<std::uint8_t>& row,
                                   const std::vector<std::uint8_t>& previous, std::size_t bpp)
{
    std::vector<std::uint8_t> out(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous[i];
        const int c = i >= bpp ? previous[i - bpp] : 0;
        const int predictor = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                              : filter == 4 ? PngPaeth(a, b, c)
                                            : 0;
        out[i] = static_cast<std::uint8_t>(row[i] - predictor);
    }
    return out;
}

// Positions whose byte repeats each of the four bytes before it: a rough measure of how well the
// row will compress.
int Repeats(const std::vector<std::uint8_t>& bytes)
{
    int count = 0;
    for (std::size_t i = 4; i < bytes.size(); ++i)
        if (bytes[i] == bytes[i - 1] && bytes[i] == bytes[i - 2] && bytes[i] == bytes[i - 3] &&
            bytes[i] == bytes[i - 4])
            ++count;
    return count;
}

}  // namespace

// Bit n of filters allows filter n for n from 1 to 4. Filter 0 is always scored and bit 0 is
// ignored.
int ChoosePngFilter(const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& previous,
                    int bytesPerPixel, unsigned filters)
{
    int best = 0;
    int bestCount = 0;
    if ((filters & ~1u) == 0)
        return 0;
    for (int filter = 0; filter <= 4; ++filter) {
        if (filter != 0 && !(filters & (1u << filter)))
            continue;
        const int count =
            Repeats(Filtered(filter, row, previous, static_cast<std::size_t>(bytesPerPixel)));
        // Only a strictly larger count wins, so ties keep the lower type and a row with no runs
        // stays unfiltered. Counts 3, 7, 7 for types 0, 1, 2 give 1.
        if (count > bestCount) {
            best = filter;
            bestCount = count;
        }
    }
    return best;
}

std::vector<std::uint8_t> SavePng(const PixelImage& image, const Rgb* transparentColor,
                                  unsigned filters)
{
    const bool paletted = image.bitsPerPixel <= 8;
    const int depth = paletted ? image.bitsPerPixel : 8;
    std::vector<std::uint8_t> out(kPngSignature, kPngSignature + 8);

    std::vector<std::uint8_t> header;
    PutBig(header, static_cast<std::uint32_t>(image.width));
    PutBig(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {static_cast<std::uint8_t>(depth),
                                 static_cast<std::uint8_t>(paletted ? 3 : 2), 0, 0, 0});
    WriteChunk(out, "IHDR", header);
    if (paletted) {
        std::vector<std::uint8_t> palette;
        // Pads with default Rgb entries up to 2^depth, so every index a row can hold is defined.
        // Depth 4 with 10 colours writes 16 entries.
        for (std::size_t i = 0; i < (std::size_t{1} << depth); ++i) {
            const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{};
            palette.insert(palette.end(), {c.red, c.green, c.blue});
        }
        WriteChunk(out, "PLTE", palette);
    }
    if (transparentColor) {
        const Rgb& c = *transparentColor;
        if (paletted) {
            // A palette image names its transparent entries by their alpha, one byte each, up to
            // the last transparent one; a colour in RGB samples would read as alphas.
            std::vector<std::uint8_t> alphas;
            // Each match pads the list with opaque 255s and then gets 0. Matches at 1 and 3 give
            // 255, 0, 255, 0.
            for (std::size_t i = 0; i < image.palette.size() && i < (std::size_t{1} << depth); ++i)
                if (image.palette[i] == c) {
                    alphas.resize(i + 1, 255);
                    alphas[i] = 0;
                }
            if (!alphas.empty())
                WriteChunk(out, "tRNS", alphas);
        } else {
            // An RGB transparent colour is three 16-bit samples, so each byte follows a zero high
            // byte.
            WriteChunk(out, "tRNS", {0, c.red, 0, c.green, 0, c.blue});
        }
    }

    // Width 10 at 4 bits rounds up to 5 bytes.
    const std::size_t rowBytes =
        paletted ? (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(depth) + 7) / 8
                 : static_cast<std::size_t>(image.width) * 3;
    const int bpp = paletted ? 1 : 3;
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> previous(rowBytes, 0), row(rowBytes);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* source = image.Row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = source[i];
        // Swaps the first and third byte of each pixel, which gives PNG's red, green, blue order.
        if (!paletted)
            for (std::size_t i = 0; i + 2 < rowBytes; i += 3)
                std::swap(row[i], row[i + 2]);
        const int filter = ChoosePngFilter(row, previous, bpp, filters);
        raw.push_back(static_cast<std::uint8_t>(filter));
        const auto filtered = Filtered(filter, row, previous, static_cast<std::size_t>(bpp));
        raw.insert(raw.end(), filtered.begin(), filtered.end());
        // The next row predicts from unfiltered bytes, as a decoder will have restored them.
        previous = row;
    }
    // compress2 sets packedSize to the bytes it used, and the resize keeps only those.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw PngError("The image could not be compressed.");
    packed.resize(packedSize);
    WriteChunk(out, "IDAT", packed);
    WriteChunk(out, "IEND", {});
    return out;
}

}  // namespace htmlview
