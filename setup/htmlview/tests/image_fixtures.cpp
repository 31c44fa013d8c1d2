/*
 * Test helpers that load image fixtures and their expected-pixel sidecars from the build's
 * IMAGE_FIXTURE_DIR, build small BMP and JPEG images in memory, and save a PNG of what a failed
 * check decoded. ReadImageFixture is the one file reader. ExpectedFrames and ExpectedColors pass
 * its bytes to ReadSidecar, which uses Le32 to split them into width, height and pixel-value
 * records. SolidBmp and EncodeJpeg need no files, while WriteFailurePicture encodes through
 * SavePng and writes beside the fixture folder.
 */
#include "setup/htmlview/tests/image_fixtures.h"

#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <jpeglib.h>

#include "setup/htmlview/images/png_writer.h"

namespace htmlview::fixtures {
namespace {

// Reads four bytes starting at at as a little-endian unsigned value, so bytes 10 00 00 00 give 16.
// The last byte is widened to 32 bits before its 24-bit shift, so a byte of 0x80 or more does not
// shift into an int's sign bit. Each read goes through at(), so reading past the end throws
// std::out_of_range.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}

// The sidecar is a run of records read until the bytes run out: an 8-byte width and height, then
// width * height * bytesPerPixel values. A 2x3 record at 3 bytes per pixel takes 8 + 18 bytes, so
// the next header starts 26 bytes on. An empty file gives an empty vector.
std::vector<ExpectedImage> ReadSidecar(const std::string& name, int bytesPerPixel)
{
    const auto bytes = ReadImageFixture(name);
    std::vector<ExpectedImage> images;
    for (std::size_t at = 0; at < bytes.size();) {
        ExpectedImage image;
        image.width = static_cast<int>(Le32(bytes, at));
        image.height = static_cast<int>(Le32(bytes, at + 4));
        const auto size = static_cast<std::size_t>(image.width * image.height * bytesPerPixel);
        at += 8;
        image.values.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace

std::vector<std::uint8_t> ReadImageFixture(const std::string& name)
{
    // A file that cannot be opened throws std::runtime_error rather than yielding empty bytes, so
    // a missing fixture fails the test at once.
    std::ifstream in(std::string(IMAGE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing image fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<ExpectedImage> ExpectedFrames(const std::string& stem)
{
    return ReadSidecar(stem + ".frames", 1);
}

ExpectedImage ExpectedColors(const std::string& stem)
{
    // Only the first record is returned, and at(0) throws std::out_of_range when the sidecar holds
    // none.
    return ReadSidecar(stem + ".rgb", 3).at(0);
}

std::string WriteFailurePicture(const std::string& name, const PixelImage& image)
{
    // The folder is image_failures beside the fixture folder, not inside it. create_directories
    // leaves an existing folder as it is.
    const std::filesystem::path folder =
        std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path() / "image_failures";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (name + ".png");
    const auto png = SavePng(image);
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path.string();
}

std::string SolidBmp(int width, int height, Rgb color)
{
    // Bottom-up rows padded to four bytes.
    const int row = (width * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. A width of 5 gives 15 pixel
    // bytes padded to a 16-byte row, so a 5x2 image is 54 + 32 = 86 bytes.
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * height);
    std::string bmp(size, '\0');
    auto put = [&bmp](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, size, 4);
    // Offsets written: pixel-data start at 10, info-header size at 14, width and height at 18 and
    // 22, one plane at 26 and 24 bits per pixel at 28. Every other header byte stays zero.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y * row + x * 3);
            // Each pixel is stored blue, green, red. With one colour everywhere, the order of the
            // rows makes no difference.
            bmp[at] = static_cast<char>(color.blue);
            bmp[at + 1] = static_cast<char>(color.green);
            bmp[at + 2] = static_cast<char>(color.red);
        }
    return bmp;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, Rgb left, Rgb right, bool grey)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest has libjpeg allocate the output buffer and fill in buffer and size. The bytes
    // are copied out after jpeg_finish_compress and the buffer is released with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Sized for three bytes per pixel even when grey, in which case only the first width bytes are
    // used.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        // Columns below width / 2 take left. A width of 16 gives columns 0 to 7 left and 8 to 15
        // right, and a width of 5 gives 2 left and 3 right.
        const Rgb& c = x < width / 2 ? left : right;
        if (grey) {
            // A grey image takes only the red channel of each colour as its level.
            row[static_cast<std::size_t>(x)] = c.red;
        } else {
            row[static_cast<std::size_t>(x) * 3] = c.red;
            row[static_cast<std::size_t>(x) * 3 + 1] = c.green;
            row[static_cast<std::size_t>(x) * 3 + 2] = c.blue;
        }
    }
    // The same row is written for every scanline, so the split between the two colours runs down
    // the whole height.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace htmlview::fixtures
