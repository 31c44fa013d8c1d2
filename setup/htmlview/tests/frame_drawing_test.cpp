/*
 * Tests the frame drawing helpers, which append paint commands to a list: wrapped text clipped to
 * a rectangle, 3D borders as fills or a single border command, and form control frames. Each test
 * compares the commands produced with the expected rectangles, colours and text, using the fake
 * measurer's fixed metrics.
 */
#include "setup/htmlview/layout/frame_drawing.h"

#include <gtest/gtest.h>

#include "setup/htmlview/util/fake_platform.h"

namespace htmlview {
namespace {

// The fake measurer: 8 pixels a character; the font of -11 gives lines of 12 with ascent 10.
TEST(WrapTextInRect, WordsWrapWithinTheRectangleAndLinesBelowItAreDropped)
{
    const FontRequest font{"Arial", -11};
    struct Case
    {
        const char* text;
        Rect rect;
        std::vector<std::u16string> lines;
    };
    // "one two " is eight characters, 64 pixels, and fits in 72 while "three" does not. In "a b c
    // d" only two 12-pixel lines fit in a height of 30, and a height of 11 holds no whole line.
    const Case cases[] = {
        {"one two", {0, 0, 100, 40}, {u"one two "}},
        {"one two three", {0, 0, 72, 40}, {u"one two ", u"three "}},
        {"  spaced   out  ", {0, 0, 72, 40}, {u"spaced ", u"out "}},
        // A word wider than the rectangle stands alone on its line, clipped.
        {"enormousword x", {0, 0, 40, 40}, {u"enormousword ", u"x "}},
        // Only whole lines inside the rectangle are drawn.
        {"a b c d", {0, 0, 16, 30}, {u"a ", u"b "}},
        {"hidden", {0, 0, 100, 11}, {}},
        {"", {0, 0, 100, 40}, {}},
    };
    FakeTextMeasurer measurer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PaintCommand> commands;
        const std::string text = c.text;
        WrapTextInRect(commands, measurer, font, 0x123456, c.rect,
                       std::u16string(text.begin(), text.end()));
        ASSERT_EQ(commands.size(), c.lines.size());
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto& line = std::get<TextCommand>(commands[i]);
            EXPECT_EQ(line.text, c.lines[i]);
            // Baselines start at top plus the ascent of 10 and go down 12 per line: 10, 22, and so
            // on.
            EXPECT_EQ(line.baseline, c.rect.top + 10 + 12 * static_cast<int>(i));
            EXPECT_EQ(line.color, 0x123456u);
            EXPECT_TRUE(line.clipped);
            // Each line carries the whole rectangle as its clip, so a word wider than the
            // rectangle is cut off.
            EXPECT_EQ(line.clip, c.rect);
        }
    }
}

TEST(DrawBorder3D, OnePixelFramesAreFourLinesAndWiderOnesABorder)
{
    const FrameColors colors{0xEEEEEE, 0x444444};
    std::vector<PaintCommand> sunken;
    DrawBorder3D(sunken, {10, 20, 50, 40}, 1, false, colors);
    // Sunken, one pixel: dark top and left, light right and bottom; the bottom line starts one
    // pixel in, at x = 11.
    const std::vector<std::pair<Rect, std::uint32_t>> lines = {
        {{10, 20, 50, 21}, 0x444444},
        {{10, 20, 11, 40}, 0x444444},
        {{49, 20, 50, 40}, 0xEEEEEE},
        {{11, 39, 50, 40}, 0xEEEEEE},
    };
    ASSERT_EQ(sunken.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& fill = std::get<FillCommand>(sunken[i]);
        EXPECT_EQ(fill.rect, lines[i].first) << i;
        EXPECT_EQ(fill.color, lines[i].second) << i;
    }

    std::vector<PaintCommand> raised;
    // Wider than one pixel, a single border command is made, inset by the width (3) on each side.
    DrawBorder3D(raised, {0, 0, 30, 30}, 3, true, colors);
    ASSERT_EQ(raised.size(), 1u);
    const auto& border = std::get<BorderCommand>(raised[0]);
    EXPECT_EQ(border.inner, (Rect{3, 3, 27, 27}));
    EXPECT_EQ(border.colors,
              (std::array<std::uint32_t, 4>{0xEEEEEE, 0x444444, 0x444444, 0xEEEEEE}));

    std::vector<PaintCommand> none;
    DrawBorder3D(none, {0, 0, 30, 30}, 0, true, colors);
    // A zero width and a rectangle with no width both produce no commands.
    DrawBorder3D(none, {5, 5, 5, 30}, 1, true, colors);
    EXPECT_TRUE(none.empty());
}

// A form control's frame drawn on the page: the face (or white) inside, two-pixel edges silver
// and shadow as raised or sunken, and one black pixel all round on a monochrome device.
TEST(DrawFormControlFrame, FaceEdgesAndMonochrome)
{
    FakeFontCatalog system;
    const std::uint32_t face = system.SystemColor(15), shadow = system.SystemColor(16);
    struct Case
    {
        bool face, monochrome, raised;
        std::uint32_t fill, topLeft, bottomRight;
        int pen;
    };
    // Raised swaps the edge colours, no face fills white, and monochrome uses a one-pixel black
    // edge over a white fill.
    for (const Case& c : {Case{true, false, false, face, shadow, 0xC0C0C0, 2},
                          Case{true, false, true, face, 0xC0C0C0, shadow, 2},
                          Case{false, false, false, 0xFFFFFF, shadow, 0xC0C0C0, 2},
                          Case{true, true, true, 0xFFFFFF, 0, 0, 1}}) {
        std::vector<PaintCommand> commands;
        DrawFormControlFrame(commands, {10, 20, 60, 40}, c.face, c.monochrome, c.raised, system);
        ASSERT_EQ(commands.size(), 5u);
        const auto fill = [&](std::size_t i) { return std::get<FillCommand>(commands[i]); };
        // The order is the fill of the whole rectangle, then the left, top, right and bottom
        // edges, each pen pixels thick.
        EXPECT_EQ(fill(0).rect, (Rect{10, 20, 60, 40}));
        EXPECT_EQ(fill(0).color, c.fill);
        EXPECT_EQ(fill(1).rect, (Rect{10, 20, 10 + c.pen, 40}));
        EXPECT_EQ(fill(2).rect, (Rect{10, 20, 60, 20 + c.pen}));
        EXPECT_EQ(fill(3).rect, (Rect{60 - c.pen, 20, 60, 40}));
        EXPECT_EQ(fill(4).rect, (Rect{10, 40 - c.pen, 60, 40}));
        EXPECT_EQ(fill(1).color, c.topLeft);
        EXPECT_EQ(fill(2).color, c.topLeft);
        EXPECT_EQ(fill(3).color, c.bottomRight);
        EXPECT_EQ(fill(4).color, c.bottomRight);
    }
    std::vector<PaintCommand> none;
    // A rectangle with left equal to right yields no commands.
    DrawFormControlFrame(none, {10, 20, 10, 40}, true, false, false, system);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace htmlview
