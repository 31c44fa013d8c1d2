/*
 * Google Test cases for the image-loading code. They cover guessing an image kind from its first
 * bytes, finding a PNG's single transparent palette colour, and loading fixtures with a
 * transparency code that the loader may rewrite. They also cover decoding a hand-built BMP,
 * converting for an 8-bit screen, stretching one-pixel-wide background images, and ImageCache idle
 * counting. Fixture bytes and expected pixels come from image_fixtures, while the JPEG and BMP
 * inputs are built in memory. In every mask check, 1 marks a masked pixel and 0 an opaque one.
 */
#include "setup/htmlview/images/image_loader.h"

#include <gtest/gtest.h>

#include "setup/htmlview/images/global_palette.h"
#include "setup/htmlview/images/image_cache.h"
#include "setup/htmlview/images/png_writer.h"
#include "setup/htmlview/tests/image_fixtures.h"

namespace {

using namespace htmlview;
using namespace htmlview::fixtures;

// Copies the characters without the terminating zero, so "GIF8" gives four bytes.
std::vector<std::uint8_t> Bytes(const char* text)
{
    return {text, text + std::char_traits<char>::length(text)};
}

TEST(ImageKindOf, FromTheFirstBytes)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        ImageKind kind;
    };
    // Only the leading signature decides the kind. "GIF8" without its version letters, HTML text
    // and an empty buffer all come back as Other.
    const Case cases[] = {
        {Bytes("BM......"), ImageKind::Bmp},     {Bytes("GIF87a.."), ImageKind::Gif87},
        {Bytes("GIF89a.."), ImageKind::Gif89},   {Bytes("GIF8"), ImageKind::Other},
        {{0x89, 'P', 'N', 'G'}, ImageKind::Png}, {{0xFF, 0xD8, 0xFF}, ImageKind::Jpeg},
        {Bytes("<html>.."), ImageKind::Other},   {{}, ImageKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageKindOf(c.bytes), c.kind);
}

TEST(FindPngTransparentColor, OnlyAFullyTransparentPaletteEntry)
{
    // palette_trns.png has one fully transparent palette entry, whose colour is {1, 2, 3}. Alpha
    // channels, an RGB tRNS, a palette without one and a GIF all give nothing.
    EXPECT_EQ(FindPngTransparentColor(ReadImageFixture("palette_trns.png")), (Rgb{1, 2, 3}));
    for (const char* file :
         {"alpha_type6.png", "rgb_trns_green.png", "type3_depth8.png", "still.gif"})
        EXPECT_FALSE(FindPngTransparentColor(ReadImageFixture(file))) << file;
    // A tRNS longer than a palette can be ends the scan.
    auto longTrns = ReadImageFixture("palette_trns.png");
    // A chunk header is a 4-byte big-endian length followed by the type, so this finds the tRNS
    // chunk with length 4.
    const std::uint8_t pattern[] = {0, 0, 0, 4, 't', 'R', 'N', 'S'};
    const auto at = std::search(longTrns.begin(), longTrns.end(), pattern, pattern + 8);
    ASSERT_NE(at, longTrns.end());
    // The length bytes become 00 00 01 04, which is 0x104 = 256 + 4, more entries than a
    // 256-colour palette can have.
    at[2] = 0x01;  // 260 bytes
    EXPECT_FALSE(FindPngTransparentColor(longTrns));
}

TEST(LoadImageFromBytes, KindsTransparencyAndMasks)
{
    // A default ScreenColors, which gives 24-bit images as the ConvertForScreen test below shows.
    const ScreenColors trueColor;
    struct Case
    {
        const char* file;
        // transparency is passed by reference and may be rewritten. Files with tRNS or alpha come
        // back as kOneColor, 16-bit RGB with code 0 stays 0 and unmasked, and kLowerLeftCorner is
        // kept and masks type2_depth8. The GIF and the PNG with a bad CRC do not load.
        int transparencyIn, transparencyOut;
        bool loads, masked;
    };
    const Case cases[] = {
        {"palette_trns.png", 0, kOneColor, true, true},
        {"rgb_trns_green.png", 0, kOneColor, true, true},
        {"type6_depth8.png", 0, kOneColor, true, true},
        {"type4_depth8.png", 0, kOneColor, true, true},
        {"type2_depth16.png", 0, 0, true, false},
        {"type2_depth8.png", kLowerLeftCorner, kLowerLeftCorner, true, true},
        {"still.gif", 0, 0, false, false},
        {"bad_crc.png", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int transparency = c.transparencyIn;
        const auto loaded = LoadImageFromBytes(ReadImageFixture(c.file), transparency, trueColor);
        EXPECT_EQ(loaded.has_value(), c.loads);
        EXPECT_EQ(transparency, c.transparencyOut);
        if (loaded) {
            EXPECT_EQ(loaded->mask.has_value(), c.masked);
        }
    }
    // Asking a JPEG for lower-left keying gives kNoTransparency, no mask and a 24-bit image.
    int jpegTransparency = kLowerLeftCorner;
    const auto jpeg = LoadImageFromBytes(EncodeJpeg(16, 8, {0, 0, 0}, {250, 250, 250}, false),
                                         jpegTransparency, trueColor);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpegTransparency, kNoTransparency);
    EXPECT_FALSE(jpeg->mask);
    EXPECT_EQ(jpeg->image.bitsPerPixel, 24);

    int transparency = 0;
    const auto palette =
        LoadImageFromBytes(ReadImageFixture("palette_trns.png"), transparency, trueColor);
    ASSERT_TRUE(palette);
    // Index 3 is the transparent one: masked and black; the others stay opaque with colour.
    EXPECT_EQ(palette->mask->IndexAt(0, 1), 0);
    EXPECT_EQ(palette->mask->IndexAt(1, 1), 0);
    EXPECT_EQ(palette->mask->IndexAt(2, 1), 1);
    EXPECT_EQ(palette->image.ColorAt(2, 1), (Rgb{}));
    EXPECT_EQ(palette->image.ColorAt(1, 1), (Rgb{70, 80, 90}));

    // Keyed by an RGB tRNS colour or by the lower-left pixel: masked pixels turn black.
    for (const auto& [file, wanted] : {std::pair{"rgb_trns_green.png", 0},
                                       std::pair{"type2_depth8.png", int{kLowerLeftCorner}}}) {
        SCOPED_TRACE(file);
        // code comes back rewritten: rgb_trns_green goes from 0 to kOneColor, so its lower-left
        // pixel is expected unmasked, while type2_depth8 keeps kLowerLeftCorner and its lower-left
        // pixel is masked.
        int code = wanted;
        const auto keyed = LoadImageFromBytes(ReadImageFixture(file), code, trueColor);
        ASSERT_TRUE(keyed && keyed->mask);
        const int bottom = keyed->image.height - 1;
        EXPECT_EQ(keyed->mask->IndexAt(0, bottom), code == kLowerLeftCorner ? 1 : 0);
        int masked = 0;
        for (int y = 0; y <= bottom; ++y)
            for (int x = 0; x < keyed->image.width; ++x)
                if (keyed->mask->IndexAt(x, y)) {
                    ++masked;
                    EXPECT_EQ(keyed->image.ColorAt(x, y), (Rgb{})) << x << "," << y;
                }
        // Guards against a mask that is present but empty, which would pass the colour check
        // trivially.
        EXPECT_GT(masked, 0);
    }

    // An alpha channel: pixels less than half opaque are masked and black, the rest keep their
    // colour (RGB alpha is ((x + y) * 40) & 255, grey alpha (x * 50) & 255 in the fixtures).
    for (const char* file : {"type6_depth8.png", "type4_depth8.png"}) {
        SCOPED_TRACE(file);
        const bool rgb = std::string(file) == "type6_depth8.png";
        const ExpectedImage colors = ExpectedColors(rgb ? "type6_depth8" : "type4_depth8");
        int code = 0;
        const auto alpha = LoadImageFromBytes(ReadImageFixture(file), code, trueColor);
        ASSERT_TRUE(alpha && alpha->mask);
        for (int y = 0; y < alpha->image.height; ++y)
            for (int x = 0; x < alpha->image.width; ++x) {
                // Alpha that recomputes the fixture's pattern. For RGB, x=1, y=2 gives 120
                // (masked) and x=2, y=2 gives 160 (opaque). For grey, x=3 gives 150 (opaque) and
                // x=6 gives 300 & 255 = 44 (masked).
                const int a = rgb ? ((x + y) * 40) & 255 : (x * 50) & 255;
                // The sidecar holds rows top to bottom with red, green, blue per pixel.
                const std::size_t at = (static_cast<std::size_t>(y) * colors.width + x) * 3;
                const Rgb opaque{colors.values[at], colors.values[at + 1], colors.values[at + 2]};
                EXPECT_EQ(alpha->mask->IndexAt(x, y), a < 128 ? 1 : 0) << x << "," << y;
                EXPECT_EQ(alpha->image.ColorAt(x, y), a < 128 ? Rgb{} : opaque) << x << "," << y;
            }
    }
}

TEST(LoadImageFromBytes, NineteenBytesAreTooFewAndTwentyAreTried)
{
    const auto png = ReadImageFixture("type2_depth8.png");
    int transparency = 0;
    // The first 19 bytes of a valid PNG are rejected.
    EXPECT_FALSE(LoadImageFromBytes({png.data(), 19}, transparency, {}));
    const std::vector<std::uint8_t> header(20, 0);
    std::vector<std::uint8_t> bm = header;
    bm[0] = 'B';
    bm[1] = 'M';
    // 20 zero bytes after a BM signature are also rejected, with no exception escaping.
    EXPECT_FALSE(LoadImageFromBytes(bm, transparency, {}));
}

TEST(LoadBmp, ReadsBottomUpRowsAndPalettes)
{
    // A 2x2 8-bit BMP: palette red, green; rows stored bottom-up.
    std::vector<std::uint8_t> bmp(14 + 40 + 8 + 8, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Pixel data starts at 62 = 14 + 40 + 8. Width and height are 2, with one plane, 8 bits per
    // pixel and 2 colours used. The positive height means the rows are bottom-up.
    bmp[10] = 62;
    bmp[14] = 40;
    bmp[18] = 2;
    bmp[22] = 2;
    bmp[26] = 1;
    bmp[28] = 8;
    bmp[46] = 2;
    // Palette entries are blue, green, red, reserved, so entry 0 is red and entry 1 is green.
    const std::uint8_t palette[] = {0, 0, 255, 0, 0, 255, 0, 0};
    std::copy(std::begin(palette), std::end(palette), bmp.begin() + 54);
    // Each 2-byte row is padded to 4, so the stored rows start at 62 and 66 and the file is 70
    // bytes.
    bmp[62] = 1;  // bottom row: green, red
    bmp[66] = 0;  // top row: red, green
    bmp[67] = 1;
    const PixelImage image = LoadBmp(bmp, 1 << 20);
    EXPECT_EQ(image.ColorAt(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(image.ColorAt(1, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(image.ColorAt(0, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(image.ColorAt(1, 1), (Rgb{255, 0, 0}));
    // At 69 bytes the top row is one byte short, and LoadBmp throws ImageError rather than reading
    // past the end.
    bmp.resize(bmp.size() - 1);
    EXPECT_THROW(LoadBmp(bmp, 1 << 20), ImageError);
}

TEST(ConvertForScreen, PaletteScreensGetTheSharedPalette)
{
    const auto png = ReadImageFixture("type2_depth8.png");
    std::vector<Rgb> defaults(20, Rgb{});
    defaults[19] = {255, 255, 255};
    // Twenty default colours, all black except the last, which is white.
    ScreenColors eightBit{8, BuildGlobalPalette(std::vector<Rgb>(256), defaults), defaults};
    int transparency = 0;
    const auto loaded = LoadImageFromBytes(png, transparency, eightBit);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image.bitsPerPixel, 8);
    EXPECT_EQ(loaded->image.palette, eightBit.globalPalette);
    // The transparency left by the first load is passed again, and a default ScreenColors keeps 24
    // bits.
    const auto deep = LoadImageFromBytes(png, transparency, ScreenColors{});
    EXPECT_EQ(deep->image.bitsPerPixel, 24);
}

TEST(StretchBackgroundImage, OnePixelSidesGrowToAtMostAHundred)
{
    PixelImage column;
    column.Allocate(1, 2, 24, UINT64_MAX);
    column.SetColor(0, 0, {255, 0, 0});
    column.SetColor(0, 1, {0, 0, 255});
    struct Case
    {
        int wantedWidth, wantedHeight;
        int width, height;
    };
    // A 1x2 column has only its one-pixel width stretched. Asking for 300 is capped at 100, 40
    // gives 40, and 0 leaves the width at 1. The height stays 2 in every case.
    const Case cases[] = {{300, 300, 100, 2}, {40, 7, 40, 2}, {0, 0, 1, 2}};
    for (const Case& c : cases) {
        const PixelImage wide = StretchBackgroundImage(column, c.wantedWidth, c.wantedHeight);
        EXPECT_EQ(wide.width, c.width);
        EXPECT_EQ(wide.height, c.height);
        EXPECT_EQ(wide.ColorAt(wide.width - 1, 0), (Rgb{255, 0, 0}));
        EXPECT_EQ(wide.ColorAt(wide.width - 1, 1), (Rgb{0, 0, 255}));
    }
}

TEST(ImageCache, AgesOutImagesNoDocumentUses)
{
    struct Case
    {
        int limit;
        int agingsKept;  // an unused image survives this many loads and goes at the next
    };
    // An unused entry survives as many Age calls as the limit and is removed by the next one. A
    // limit of 0 removes it at the first Age, and B is never released so it outlives every Age.
    const Case cases[] = {{5, 5}, {0, 0}, {4, 4}};
    for (const Case& c : cases) {
        ImageCache cache;
        cache.SetLimit(c.limit);
        cache.Add("A.GIF", {});
        cache.Add("B.GIF", {});
        cache.Release("A.GIF");  // B stays in use
        for (int i = 0; i < c.agingsKept; ++i)
            cache.Age();
        EXPECT_TRUE(cache.Contains("A.GIF")) << c.limit;
        cache.Age();
        EXPECT_FALSE(cache.Contains("A.GIF")) << c.limit;
        EXPECT_TRUE(cache.Contains("B.GIF")) << c.limit;
    }
}

TEST(ImageCache, TakingResetsIdlenessAndLoweringTheLimitFrees)
{
    ImageCache cache;
    cache.Add("A", {});
    cache.Release("A");
    cache.Age();
    cache.Age();
    // Two Age calls have raised A's idle count to 2, and Take sets it back to 0.
    ASSERT_TRUE(cache.Take("A"));
    EXPECT_EQ(cache.Take("A")->idle, 0);
    cache.Release("A");
    cache.Release("A");
    cache.Age();
    cache.Age();
    // A was taken twice, so it takes two Release calls before Age counts it idle. After two more
    // Age calls its idle count is 2: a limit of 2 keeps it, and lowering the limit to 1 removes it
    // at once, without another Age.
    cache.SetLimit(2);
    EXPECT_TRUE(cache.Contains("A"));
    cache.SetLimit(1);
    EXPECT_FALSE(cache.Contains("A"));
    EXPECT_FALSE(cache.Take("A"));
}

}  // namespace
