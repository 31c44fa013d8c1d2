/*
 * Checks the PNG reader and writer against fixture files and their expected colours. It covers
 * every colour type and bit depth, plain and interlaced; chunk variants that must leave the pixels
 * unchanged; the reported transparent colour; and the error text for broken files. It also checks
 * that images written by SavePng read back with the same colours. ExpectColors is the pixel
 * comparison shared by every test, and ChoosePngFilter is tested alone on small hand-made rows.
 */
#include <gtest/gtest.h>

#include "setup/htmlview/images/image_loader.h"
#include "setup/htmlview/images/png_reader.h"
#include "setup/htmlview/images/png_writer.h"
#include "setup/htmlview/tests/image_fixtures.h"

namespace {

using namespace htmlview;
using namespace htmlview::fixtures;

// Compares each pixel with the expected RGB triples, stored row by row at three bytes a pixel.
// Only the first three mismatches are reported by position, so a wholly wrong image does not flood
// the log, while the final count still fails the test.
void ExpectColors(const PixelImage& image, const ExpectedImage& expected)
{
    // A size mismatch returns from the helper here, before the index into values could run past
    // the expected data.
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Example: at x=2, y=1 in an image 4 pixels wide, the triple starts at (1*4+2)*3 = 18.
            const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
            const Rgb want{expected.values[at], expected.values[at + 1], expected.values[at + 2]};
            if (!(image.ColorAt(x, y) == want) && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(LoadPng, EveryColorTypeAndDepthShowsTheScriptsColors)
{
    struct Case
    {
        const char* stem;
        int bits;
    };
    // bits is the bitsPerPixel the loader gives. Grey and palette depths 2 and 4 both come out as
    // 4 bits, 16-bit grey and grey-alpha as 8, and every RGB or RGBA file as 24.
    const Case cases[] = {
        {"type0_depth1", 1},  {"type0_depth2", 4},  {"type0_depth4", 4},   {"type0_depth8", 8},
        {"type0_depth16", 8}, {"type2_depth8", 24}, {"type2_depth16", 24}, {"type3_depth1", 1},
        {"type3_depth2", 4},  {"type3_depth4", 4},  {"type3_depth8", 8},   {"type4_depth8", 8},
        {"type4_depth16", 8}, {"type6_depth8", 24}, {"type6_depth16", 24},
    };
    for (const Case& c : cases) {
        // Each case has an interlaced twin that must give the same bit count, with its expected
        // colours looked up under the suffixed name.
        for (const char* suffix : {"", "_interlaced"}) {
            const std::string stem = std::string(c.stem) + suffix;
            SCOPED_TRACE(stem);
            const PngImage png = LoadPng(ReadImageFixture(stem + ".png"));
            EXPECT_EQ(png.image.bitsPerPixel, c.bits);
            ExpectColors(png.image, ExpectedColors(stem));
        }
    }
}

TEST(LoadPng, ChunkVariantsLoadTheSamePixels)
{
    // Each of these must give its own expected pixels and report no transparent colour.
    for (const char* stem : {"split_idat", "unknown_ancillary", "gamma_identity", "gamma_zero",
                             "rgb_short_trns", "palette_trns"}) {
        SCOPED_TRACE(stem);
        const PngImage png = LoadPng(ReadImageFixture(std::string(stem) + ".png"));
        ExpectColors(png.image, ExpectedColors(stem));
        EXPECT_FALSE(png.transparent);
    }
}

TEST(LoadPng, RgbTransparencyNamesTheColor)
{
    // A transparency colour on an RGB image is reported as the flag plus the colour itself, here
    // pure green.
    const PngImage png = LoadPng(ReadImageFixture("rgb_trns_green.png"));
    EXPECT_TRUE(png.transparent);
    EXPECT_EQ(png.transparentColor, (Rgb{0, 255, 0}));
}

TEST(LoadPng, RefusesBrokenFiles)
{
    struct Case
    {
        const char* file;
        const char* message;
    };
    // Each file must throw PngError whose message starts with the handler's fixed heading and
    // contains the fragment, matched exactly as written.
    const Case cases[] = {
        {"bad_crc.png", "it has corrupted data"},
        {"unknown_critical.png", "critical(s) chunk(s)"},
        {"short_ihdr.png", "the IHDR chunk"},
        {"huge_ihdr.png", "size is out of range"},
        {"truncated_idat.png", "ends before the image is complete"},
        {"no_idat.png", "has no data"},
        {"bad_signature.png", "invalid file header"},
        {"bad_filter.png", "unknown set of filter types"},
        {"palette_missing.png", "requeries a palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            LoadPng(ReadImageFixture(c.file));
            // Reached only when LoadPng returned without throwing.
            ADD_FAILURE() << "loaded";
        } catch (const PngError& error) {
            const std::string message = error.what();
            // rfind from position 0 is zero only when the message begins with the heading.
            EXPECT_EQ(message.rfind("Portable Network Graphics format handler error\r\n\r\n", 0),
                      0u);
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(SavePng, RoundTripsEveryFormat)
{
    for (const char* stem : {"type2_depth8", "type3_depth1", "type3_depth4", "type3_depth8",
                             "type0_depth2", "type0_depth16_interlaced"}) {
        SCOPED_TRACE(stem);
        const PngImage original = LoadPng(ReadImageFixture(std::string(stem) + ".png"));
        // Three filter masks: bit 0 alone, kPngDefaultFilters, and all five low bits. Each must
        // read back with the same depth and colours.
        for (unsigned filters : {1u, kPngDefaultFilters, 0b11111u}) {
            const PngImage again = LoadPng(SavePng(original.image, nullptr, filters));
            EXPECT_EQ(again.image.bitsPerPixel, original.image.bitsPerPixel);
            ExpectColors(again.image, ExpectedColors(stem));
        }
    }
    // An RGB image saved with a key colour must load with that colour marked transparent.
    const PngImage green = LoadPng(ReadImageFixture("rgb_trns_green.png"));
    const Rgb key{0, 255, 0};
    const PngImage again = LoadPng(SavePng(green.image, &key));
    EXPECT_TRUE(again.transparent);
    EXPECT_EQ(again.transparentColor, key);

    // A palette image names its transparent entry by alpha: that entry alone, read back.
    PngImage palette = LoadPng(ReadImageFixture("type3_depth8.png"));
    // Palette index 2 is used as the key, so at least three entries are needed.
    ASSERT_GE(palette.image.palette.size(), 3u);
    const Rgb entry = palette.image.palette[2];
    const std::vector<std::uint8_t> saved = SavePng(palette.image, &entry);
    // The saved bytes name the entry, found by FindPngTransparentColor, yet LoadPng of a palette
    // image still reports no transparent colour.
    EXPECT_EQ(FindPngTransparentColor(saved), entry);
    EXPECT_FALSE(LoadPng(saved).transparent);
}

// ChoosePngFilter returns the chosen filter's number. Mask 1u yields 0, and 0b00101u yields 2, so
// bit n allows filter n.
TEST(ChoosePngFilter, PicksTheMostRepetitiveRowAndPrefersEarlierOnTies)
{
    const std::vector<std::uint8_t> zeros(12, 0);
    const std::vector<std::uint8_t> ramp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<std::uint8_t> flat(12, 7);
    struct Case
    {
        std::vector<std::uint8_t> row, previous;
        unsigned filters;
        int chosen;
    };
    // Example: Sub on the ramp 1..12 gives 1 and then eleven 1s. The flat row of 7s already
    // repeats under None, and the tie goes to the lower number.
    const Case cases[] = {
        {ramp, zeros, kPngDefaultFilters, 1},  // Sub turns a ramp into ones
        {ramp, zeros, 1u, 0},                  // None alone
        {flat, zeros, kPngDefaultFilters, 0},  // already repetitive: None wins the tie
        {ramp, ramp, 0b00101u, 2},             // Up against an equal row gives zeros
        {{1, 9, 3, 200, 5, 77}, zeros, kPngDefaultFilters, 0},  // nothing repeats
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePngFilter(c.row, c.previous, 1, c.filters), c.chosen);
}

}  // namespace
