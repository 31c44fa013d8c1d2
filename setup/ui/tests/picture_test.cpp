/*
 * Tests how TPicture reads and writes its form-file data and how graphics draw. Each test file is
 * wrapped the way a form stores Picture.Data: a length byte, the class name, then the graphic's
 * bytes, which carry a 32-bit size prefix for every class except TIcon. The data goes through the
 * read callback the picture defines, and the tests check the graphic's class, size and kept bytes,
 * and that writing gives back the same data. Damaged data must throw and leave no graphic, and
 * drawing must decode bitmaps, JPEGs and PNGs into pixel images recorded by size.
 */
#include "setup/ui/framework/picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "setup/htmlview/images/png_writer.h"
#include "setup/htmlview/tests/image_fixtures.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/framework/canvas.h"
#include "setup/ui/tests/graphic_files.h"
#include "setup/ui/tests/recording_fakes.h"

namespace setup::ui {
namespace {

using namespace testing;

// Only the size of the image matters to these tests; the pixels are whatever Allocate leaves.
std::string PngFile(int width, int height)
{
    htmlview::PixelImage image;
    image.Allocate(width, height, 24, 1u << 20);
    const auto bytes = htmlview::SavePng(image);
    return {bytes.begin(), bytes.end()};
}

// A JPEG of the given size; the tests use only its dimensions and that its header reads.
std::string JpegFile(int width, int height)
{
    const auto bytes =
        htmlview::fixtures::EncodeJpeg(width, height, {255, 0, 0}, {0, 0, 255}, false);
    return {bytes.begin(), bytes.end()};
}

// Picture.Data as a form file stores it.
std::string PictureData(const std::string& className, const std::string& graphicData)
{
    // One length byte comes first, so "TBitmap" is stored as the byte 7, then the name, then the
    // graphic data.
    return std::string(1, static_cast<char>(className.size())) + className + graphicData;
}

// Keeps the read and write callbacks the picture defines so the test can call them as a form
// reader or writer would; a second DefineProperty call would replace the first pair.
class CapturingDefiner final : public forms::PropertyDefiner
{
public:
    void DefineProperty(std::string_view name, ReadValue read, WriteValue write) override
    {
        this->read = std::move(read);
        this->write = std::move(write);
    }
    ReadValue read;
    WriteValue write;
};

TEST(Picture, ReadsEveryFormatFromItsDataAndWritesTheSameBytes)
{
    struct Case
    {
        const char* className;
        std::string file;
        // Whether the stored graphic data starts with a little-endian 32-bit size; the TIcon cases
        // are stored without it.
        bool prefixed;
        int width;
        int height;
    };
    const Case cases[] = {
        {"TBitmap", BmpFile(5, 3), true, 5, 3},
        {"TIcon", IcoFile(32), false, 32, 32},
        {"TIcon", IcoFile(256), false, 256, 256},
        {"TMetafile", EmfFile(40, 20), true, 40, 20},
        {"TMetafile", PlaceableWmf(1440, 720, 1440), true, 96, 48},
        {"TJPEGImage", JpegFile(9, 7), true, 9, 7},
        {"TPNGImage", PngFile(6, 4), true, 6, 4},
    };
    for (const Case& c : cases) {
        const std::string graphicData =
            c.prefixed ? Le32(static_cast<std::uint32_t>(c.file.size())) + c.file : c.file;
        const std::string data = PictureData(c.className, graphicData);
        TPicture picture;
        CapturingDefiner definer;
        picture.DefineProperties(definer);
        definer.read(forms::FormValue::Data(data));
        ASSERT_NE(picture.Graphic(), nullptr) << c.className;
        EXPECT_EQ(picture.Graphic()->ClassName(), c.className);
        EXPECT_EQ(picture.Width(), c.width) << c.className;
        EXPECT_EQ(picture.Height(), c.height) << c.className;
        // FileBytes holds the bare graphic file, without the class name or size prefix.
        EXPECT_EQ(picture.Graphic()->FileBytes(), c.file);
        const auto written = definer.write();
        ASSERT_TRUE(written.has_value());
        // The written data must match the input byte for byte, class name and size prefix
        // included.
        EXPECT_EQ(written->bytes, data) << c.className;
    }
}

TEST(Picture, RefusesDamagedData)
{
    const std::string bmp = BmpFile(2, 2);
    const std::string cases[] = {
        "",                                                       // no class name
        std::string(1, '\x20') + "TBitmap",                       // name longer than the data
        PictureData("TGifImage", Le32(0)),                        // unknown class
        PictureData("TBitmap", Le32(1000) + bmp),                 // size past the end
        PictureData("TBitmap", Le32(4) + "ABCD"),                 // not a BMP
        PictureData("TJPEGImage", Le32(4) + "\xFF\xD8\xFF\xD9"),  // no frame header
        PictureData("TPNGImage", Le32(8) + "\x89PNG\r\n\x1A\n"),  // no IHDR
        PictureData("TIcon", std::string("\0\0\2\0\1\0", 6) + std::string(16, '\x10')),  // cursor
    };
    for (const std::string& data : cases) {
        TPicture picture;
        CapturingDefiner definer;
        picture.DefineProperties(definer);
        // Every case must throw rtl::Exception; the data size identifies a failing case.
        EXPECT_THROW(definer.read(forms::FormValue::Data(data)), rtl::Exception) << data.size();
        // A failed read must leave the picture with no graphic.
        EXPECT_EQ(picture.Graphic(), nullptr);
    }
}

TEST(Picture, DrawsBitmapsJpegsAndPngsAsPixelsAndSkipsWhatDoesNotDecode)
{
    testing::RecordingDevice device;
    TCanvas canvas(&device);
    TBitmap bitmap;
    bitmap.LoadFromBytes(BmpFile(4, 2));
    // Bounds takes left, top, width and height, so (1, 2, 8, 4) is recorded as 1,2,9,6; the 4x2 in
    // the record is the bitmap's own size.
    canvas.StretchDraw(TRect::Bounds(1, 2, 8, 4), bitmap);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(JpegFile(8, 8));
    canvas.StretchDraw(TRect::Bounds(0, 0, 8, 8), jpeg);
    TPNGImage png;
    png.LoadFromBytes(PngFile(3, 5));
    canvas.StretchDraw(TRect::Bounds(2, 2, 3, 5), png);
    // A header that reads but pixels that do not decode draw nothing.
    TJPEGImage broken;
    std::string truncated = JpegFile(8, 8);
    // Half a JPEG still carries its header, so LoadFromBytes accepts it, but its pixels do not
    // decode and no call is recorded.
    truncated.resize(truncated.size() / 2);
    broken.LoadFromBytes(truncated);
    canvas.StretchDraw(TRect::Bounds(0, 0, 8, 8), broken);
    TIcon icon;
    icon.LoadFromBytes(IcoFile(16));
    // Icons are not decoded to pixels here; they reach the device as icon data and are recorded as
    // "icon".
    canvas.StretchDraw(TRect::Bounds(0, 0, 16, 16), icon);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"image 1,2,9,6 4x2", "image 0,0,8,8 8x8",
                                                      "image 2,2,5,7 3x5", "icon 0,0,16,16"}));
}

}  // namespace
}  // namespace setup::ui
