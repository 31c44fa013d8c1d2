/*
 * Checks the layout engine against the fake platform, where every character is 8 pixels wide, so
 * expected line breaks, indents and offsets can be worked out by hand. Most tests build HTML into
 * the fixture's shared Document, lay it out at a chosen width, then inspect line records, block
 * boxes, paint commands or caret and hit answers. Caret, link and point queries are made after a
 * Paint call, because they answer from what was painted. A few tests create standalone
 * TextSections or call BackgroundTiles and MarkerText directly, with no document layout at all.
 */
#include <gtest/gtest.h>

#include "setup/htmlview/layout/background_tiles.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/util/fake_platform.h"

namespace {

using namespace htmlview;

// Every character 8 pixels wide; the default 12-point font is 16 pixels high (18 with leading).
class LayoutTest : public ::testing::Test
{
protected:
    // Fills the fixture's one document from the HTML and lays it out at the given width, passing 0
    // as the second Layout argument. It returns that same document, so each test reads its results
    // from the fixture.
    Document& Build(const std::string& html, int width)
    {
        // A fresh builder on each call, writing into the shared document and code pages.
        DocumentBuilder builder(document, codePages);
        builder.Build(html);
        document.Layout(width, 0);
        return document;
    }
    // Makes a text section outside any layout, with its raw text appended and not yet cleaned. The
    // fixture's vector owns it, and each element is held by unique_ptr, so a returned reference
    // stays valid after later calls grow the vector.
    TextSection& Section(std::u16string_view text)
    {
        SectionStyle style;
        // Courier New at height -16, with metrics taken from the fake measurer, so the section has
        // line metrics without going through the builder.
        style.font.request = {"Courier New", -16};
        style.font.metrics = measurer.Metrics(style.font.request);
        sections.push_back(std::make_unique<TextSection>(document, style));
        sections.back()->AppendText(text, {}, false, 0);
        return *sections.back();
    }
    // Collects text sections depth-first in document order, descending into each Block's cell.
    // Sections that are neither a text section nor a Block are skipped, together with anything
    // inside them.
    std::vector<const TextSection*> TextSections(const CellBasic& cell)
    {
        std::vector<const TextSection*> found;
        for (const auto& section : cell.sections) {
            if (auto* text = dynamic_cast<const TextSection*>(section.get()))
                found.push_back(text);
            else if (auto* block = dynamic_cast<const Block*>(section.get()))
                for (const TextSection* inner : TextSections(block->cell))
                    found.push_back(inner);
        }
        return found;
    }
    // One string per line record, sliced from the section's text. Trailing spaces stay in the
    // slice, so the expectations below include them.
    std::vector<std::u16string> Lines(const TextSection& s)
    {
        std::vector<std::u16string> out;
        for (const LineRec& line : s.lines)
            out.push_back(s.text.substr(line.start, line.charCount));
        return out;
    }

    // Fakes with fixed metrics in place of the Windows fonts and measurer.
    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    // Declared after measurer and fonts: members are initialised in declaration order, so moving
    // this line up would hand Document references to objects not yet constructed.
    Document document{measurer, fonts};
    // Owns the sections made by Section() for the whole test.
    std::vector<std::unique_ptr<TextSection>> sections;
};

// Runs of spaces become one, both ends are trimmed, spaces beside a break mark are dropped, and a
// trailing break mark goes unless it is the only character. posCount follows the cleaned length.
TEST_F(LayoutTest, CloseTextCleansWhiteSpace)
{
    struct Case
    {
        std::u16string in, out;
    };
    // A one-character string holding the break mark.
    const std::u16string br(1, kBreakMark);
    const std::vector<Case> cases = {
        {u"a  b", u"a b"},
        {u"  a b  ", u"a b"},
        {u"a " + br + u" b", u"a" + br + u"b"},
        {u"a" + br, u"a"},
        {br, br},
    };
    // Each case gets a new section, so no case sees the text of the one before it.
    for (const Case& c : cases) {
        TextSection& s = Section(c.in);
        s.CloseText();
        EXPECT_EQ(s.text, c.out);
        EXPECT_EQ(s.posCount, static_cast<int>(c.out.size()));
    }
}

TEST_F(LayoutTest, WordsWrapAtSpacesAndAnOverlongWordStaysWhole)
{
    // 180 pixels of text: 22 characters.
    Build("<p>aaaa bbbb cccc dddd eeee ffff</p><p>xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx yy</p>", 180);
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Lines(*texts[0]),
              (std::vector<std::u16string>{u"aaaa bbbb cccc dddd ", u"eeee ffff"}))
        << document.DumpLayout();
    EXPECT_EQ(Lines(*texts[1]),
              (std::vector<std::u16string>{u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ", u"yy"}));
    // The unbreakable 30-character word is 240 pixels, more than the 180-pixel layout width, and
    // the document's maxWidth must still cover it.
    EXPECT_GE(document.maxWidth, 30 * 8);
}

TEST_F(LayoutTest, JustifiedLinesShareTheRestExceptTheLast)
{
    Build("<p style=\"text-align: justify\">aaaa bbbb cccc dddd eeee ffff</p>", 180);
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0]->lines.size(), 2u);
    // 19 characters drawn (the trailing space is not): 180 - 152 = 28 over 3 spaces.
    EXPECT_EQ(texts[0]->lines[0].extraWidth, 28);
    EXPECT_EQ(texts[0]->lines[0].spaceCount, 3);
    // The last line of a justified paragraph stays ragged and gets no extra width.
    EXPECT_EQ(texts[0]->lines[1].extraWidth, 0);
}

TEST_F(LayoutTest, FloatingImagesAtLineStartAndInMidLine)
{
    // Every picture reports 50 by 40 pixels, whatever its source.
    document.imageSize = [](const std::string&) { return std::optional<ImageSize>({50, 40}); };
    Build(
        "<p style=\"margin: 0\"><img src=\"a\" align=left>aaaa bbbb cccc dddd eeee ffff</p>"
        "<p style=\"margin: 0\">gggg <img src=\"b\" align=right> hhhh</p>",
        200);
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 2u);
    // At the line start the float narrows that line at once: 50 pixels and 3 on each side.
    const TextSection& first = *texts[0];
    EXPECT_EQ(first.images[0]->floatIndent, 3);
    EXPECT_EQ(first.lines[0].indent, 56) << document.DumpLayout();
    // The line has 200 - 56 = 144 pixels, which is 18 characters. "aaaa bbbb cccc " is 15
    // characters, and adding "dddd" would make 19.
    EXPECT_EQ(first.lines[0].charCount, 1 + 15);  // the mark and "aaaa bbbb cccc "
    // Lines below the float's 40 pixels have the whole width again.
    int y = first.originY;
    // Walks down from the section's top, adding each line's height, to find which lines start
    // beside the 40-pixel float.
    for (const LineRec& line : first.lines) {
        EXPECT_EQ(line.indent, y < 40 ? 56 : 0) << y;
        y += line.Height();
    }
    // In mid-line it goes below the finished line, at the right edge.
    const TextSection& second = *texts[1];
    const InlineImage& right = *second.images[0];
    EXPECT_EQ(right.paintY, second.originY + second.lines[0].Height());
    // 147 is 200 minus the 50-pixel picture minus its 3-pixel gap, the picture's left edge.
    EXPECT_EQ(right.floatIndent, 200 - 56 + 3);
    // The section's painted height includes the picture that hangs below its only line.
    EXPECT_EQ(second.paintHeight, second.lines[0].Height() + 40);
}

TEST_F(LayoutTest, VerticalMarginsCollapse)
{
    struct Case
    {
        int above, below, gap;
    };
    // Two positive margins give the larger one (20), mixed signs add (10 - 5 = 5), and two
    // negative margins give the more negative one (-10). Each case lays out its own Document.
    for (const Case& c : std::vector<Case>{{10, 20, 20}, {10, -5, 5}, {-10, -5, -10}}) {
        Document doc(measurer, fonts);
        DocumentBuilder builder(doc, codePages);
        builder.Build("<div style=\"margin: 0; margin-bottom: " + std::to_string(c.above) +
                      "px\">a</div><div style=\"margin: 0; margin-top: " + std::to_string(c.below) +
                      "px\">b</div>");
        doc.Layout(200, 0);
        const auto texts = TextSections(doc.cell);
        ASSERT_EQ(texts.size(), 2u);
        // Measured from the first section's box bottom to the second's top, so the gap is the
        // collapsed margin.
        EXPECT_EQ(texts[1]->originY - texts[0]->boxBottom, c.gap) << c.above << "/" << c.below;
    }
}

TEST_F(LayoutTest, PercentWidthAndAutoMarginsCenter)
{
    // 50% of 400 is 200, and the two auto margins split the remaining 200 evenly, 100 each.
    Build("<div style=\"width: 50%; margin-left: auto; margin-right: auto\">a</div>", 400);
    const auto* body = dynamic_cast<const Block*>(document.cell.sections.front().get());
    ASSERT_NE(body, nullptr);
    const auto* div = dynamic_cast<const Block*>(body->cell.sections.front().get());
    ASSERT_NE(div, nullptr);
    EXPECT_EQ(div->contentWidth, 200) << document.DumpLayout();
    EXPECT_EQ(div->box.margin[SideLeft], 100);
    EXPECT_EQ(div->box.margin[SideRight], 100);
}

TEST_F(LayoutTest, RightFloatTakesNoHeightAndNarrowsTheText)
{
    Build(
        "<div style=\"float: right; width: 100px; margin: 0\">f</div>"
        "<p>aaaa bbbb cccc dddd eeee</p>",
        220);
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 2u);
    // The paragraph starts level with the float; its first line (y 14, beside the float's
    // 18 pixels) has 120 pixels, the next the whole width.
    const auto* paragraph = dynamic_cast<const Block*>(texts[1]->ownerBlock);
    ASSERT_NE(paragraph, nullptr);
    // The float takes no height, so the paragraph begins at the same y as the floated block.
    EXPECT_EQ(paragraph->originY, texts[0]->ownerBlock->originY) << document.DumpLayout();
    // 220 - 100 leaves 120 pixels, 15 characters, which is exactly "aaaa bbbb cccc ". The next
    // line, below the float, has the full 220.
    EXPECT_EQ(Lines(*texts[1]), (std::vector<std::u16string>{u"aaaa bbbb cccc ", u"dddd eeee"}));
}

TEST(BackgroundTiles, PlacementsRepeatsAndClip)
{
    using Kind = BackgroundOffset::Kind;
    struct Case
    {
        BackgroundPlacement placement;
        int imageWidth, imageHeight;
        Rect clip;
        std::vector<int> lefts;  // of the tiles in the first row
        std::size_t count;
    };
    // A 25-by-25 box from 100 to 125; the "all" clip is larger than any tile.
    const Rect box{100, 100, 125, 125};
    const Rect all{0, 0, 1000, 1000};
    // Builds a placement from its two offsets and two repeat flags.
    auto place = [](BackgroundOffset x, BackgroundOffset y, bool repeatX, bool repeatY) {
        BackgroundPlacement p;
        p.x = x;
        p.y = y;
        p.repeatX = repeatX;
        p.repeatY = repeatY;
        return p;
    };
    // Expected tiles, traced: a 5-pixel offset on 10-pixel tiles steps back to 95, giving 95, 105
    // and 115 across three rows, 9 in all. Centered gives (25 - 10) / 2 = 7 with the half pixel
    // dropped, so 107. 100% gives 125 - 10 = 115, repeated down three rows. A 5000 offset is held
    // at 125. The 112-to-114 clip meets only the tile at 110. A 1-pixel image gives one stretched
    // tile, and a 0-wide image gives none.
    const std::vector<Case> cases = {
        // 5 pixels in, repeated: copies from -5 on, three a row.
        {place({Kind::Pixels, 5}, {Kind::Pixels, 5}, true, true), 10, 10, all, {95, 105, 115}, 9},
        {place({Kind::Centered, 0}, {Kind::Percent, 100}, false, false), 10, 10, all, {107}, 1},
        {place({Kind::Percent, 100}, {Kind::Pixels, 0}, false, true), 10, 10, all, {115}, 3},
        // Far outside the box: held at its edge.
        {place({Kind::Pixels, 5000}, {Kind::Pixels, 0}, false, false), 10, 10, all, {125}, 1},
        // A clip showing one row and column of the repeats.
        {place({Kind::Pixels, 0}, {Kind::Pixels, 0}, true, true),
         10,
         10,
         {112, 112, 114, 114},
         {110},
         1},
        // One pixel wide: stretched over the box.
        {place({Kind::Pixels, 0}, {Kind::Pixels, 0}, true, false), 1, 10, all, {100}, 1},
        {place({Kind::Pixels, 0}, {Kind::Pixels, 0}, true, true), 0, 10, all, {}, 0},
    };
    // The lefts are those of the tiles sharing the first tile's top, in returned order. This takes
    // the first tile to lie in the first row.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::vector<Rect> tiles =
            BackgroundTiles(box, c.imageWidth, c.imageHeight, c.placement, c.clip);
        EXPECT_EQ(tiles.size(), c.count) << i;
        std::vector<int> lefts;
        for (const Rect& tile : tiles)
            if (tile.top == tiles.front().top)
                lefts.push_back(tile.left);
        EXPECT_EQ(lefts, c.lefts) << i;
    }
}

TEST_F(LayoutTest, ListMarkers)
{
    struct Case
    {
        ListStyle style;
        int number;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {ListStyle::Decimal, 3, u"3."},     {ListStyle::LowerAlpha, 27, u"z."},
        {ListStyle::UpperAlpha, 2, u"B."},  {ListStyle::LowerRoman, 25, u"xx."},
        {ListStyle::UpperRoman, 4, u"IV."},  // numbers below 1 have no letter or numeral
        {ListStyle::LowerAlpha, 0, u"0."},  {ListStyle::LowerRoman, -3, u"-3."},
    };
    // Every marker ends in a period. The expectations show 27 in lower alpha giving "z.", and 0 or
    // less falling back to decimal digits.
    for (const Case& c : cases)
        EXPECT_EQ(MarkerText(c.style, c.number), c.text) << c.number;
}

TEST_F(LayoutTest, OrderedListFromZeroPaintsDecimalMarkers)
{
    // With start=0, the first item's number is below 1 and falls back to "0."; the second item, 1,
    // gets "a.".
    Build("<ol start=0 type=a><li>one<li>two</ol>", 300);
    const PaintPlan plan = document.Paint({0, 0, 300, 200});
    std::vector<std::u16string> markers;
    // Text runs ending in a period are taken as markers, since the item text has none.
    for (const PaintCommand& command : plan.commands)
        if (const auto* text = std::get_if<TextCommand>(&command))
            if (text->text.back() == u'.')
                markers.push_back(text->text);
    EXPECT_EQ(markers, (std::vector<std::u16string>{u"0.", u"a."}));
}

// A list-style-image stands in for the marker, its bottom on the first line's baseline and its
// left edge 16 pixels before the content; a picture that does not load leaves the marker.
TEST_F(LayoutTest, AListStyleImageReplacesTheMarkerOnceItLoads)
{
    // Only dot.gif has a size. Every other source reports none, so its list keeps the default
    // disc, which is painted as an ellipse.
    document.imageSize = [](const std::string& source) -> std::optional<ImageSize> {
        if (source == "dot.gif")
            return ImageSize{7, 9};
        return std::nullopt;
    };
    Build(
        "<ul style=\"list-style-image:url(dot.gif)\"><li>one</ul>"
        "<ul style=\"list-style-image:url(gone.gif)\"><li>two</ul>",
        300);
    const PaintPlan plan = document.Paint({0, 0, 300, 200});
    std::vector<ImageCommand> pictures;
    int bullets = 0;
    for (const PaintCommand& command : plan.commands) {
        if (const auto* image = std::get_if<ImageCommand>(&command))
            pictures.push_back(*image);
        bullets += std::holds_alternative<EllipseCommand>(command);
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].source, "dot.gif");
    EXPECT_EQ(pictures[0].rect.Width(), 7);
    EXPECT_EQ(pictures[0].rect.Height(), 9);
    EXPECT_EQ(bullets, 1);  // the item whose picture is missing keeps its disc
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(pictures[0].rect.left, texts[0]->lines[0].startX - 16);
    const LineRec& line = texts[0]->lines[0];
    // The bottom sits on the baseline: the line's painted top, plus its text height, minus its
    // descent.
    EXPECT_EQ(pictures[0].rect.bottom, line.paintTop + line.textHeight - line.descent);
}

TEST_F(LayoutTest, PreformattedTextBreaksOnlyAtLineEnds)
{
    // The first line is 33 characters, far wider than the 12 that fit in 100 pixels, yet
    // preformatted text breaks only at the newline. maxWidth is 33 * 8 = 264.
    Build("<pre>a  long   line that does not wrap\nsecond</pre>", 100);
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0]->lines.size(), 2u) << document.DumpLayout();
    EXPECT_EQ(texts[0]->lines[0].charCount, 34);  // 33 characters and the line end
    EXPECT_EQ(document.maxWidth, 33 * 8);
}

TEST_F(LayoutTest, RulesTakeTheirWidthSizeAndAlignment)
{
    Build("<hr size=5 width=50%><hr width=100 align=right><hr size=0 width=150%>", 400);
    const auto* body = dynamic_cast<const Block*>(document.cell.sections.front().get());
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->cell.sections.size(), 3u);
    struct Expected
    {
        int width, marginLeft, height;
    };
    // 50% of 400 is 200, centered with a 100 margin. A 100-wide rule aligned right gets a 300 left
    // margin and height 2. size=0 also gives height 2, and 150% is held to 400.
    const std::vector<Expected> expected = {{200, 100, 5}, {100, 300, 2}, {400, 0, 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto* rule = dynamic_cast<const Block*>(body->cell.sections[i].get());
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->contentWidth, expected[i].width) << i << "\n" << document.DumpLayout();
        EXPECT_EQ(rule->box.margin[SideLeft], expected[i].marginLeft) << i;
        EXPECT_EQ(rule->cell.sections.front()->layoutHeight, expected[i].height) << i;
    }
}

TEST_F(LayoutTest, CaretAndPointOfCaret)
{
    // Paint comes first, because caret answers are read from the painted lines.
    Build("<p>abcd efgh</p>", 200);
    document.Paint({0, 0, 200, 100});
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 1u);
    const LineRec& line = texts[0]->lines.front();
    const int y = texts[0]->originY + 2;
    CaretHit caret;
    // Left of the line: its first position, not in the text.
    EXPECT_EQ(document.CaretAtPoint(line.startX - 1 < 0 ? 0 : line.startX - 1, y, caret),
              texts[0]->firstPos);
    // Past the middle of the third character: the position after it.
    EXPECT_EQ(document.CaretAtPoint(line.startX + 2 * 8 + 5, y, caret), texts[0]->firstPos + 3);
    EXPECT_TRUE(caret.inText);
    EXPECT_EQ(document.CaretAtPoint(line.startX + 2 * 8 + 3, y, caret), texts[0]->firstPos + 2);
    int x = 0, py = 0;
    ASSERT_TRUE(document.PointOfCaret(texts[0]->firstPos + 2, x, py));
    EXPECT_EQ(x, line.startX + 16);
    char16_t ch = 0;
    // Position 5 of "abcd efgh" is 'e'; the space counts as a position.
    ASSERT_TRUE(document.CharAt(texts[0]->firstPos + 5, ch));
    EXPECT_EQ(ch, u'e');
}

// Every caret position's point, once painted, leads back to that position, in any paragraph,
// line, list item or table cell: a section's first position is shown before its character, not
// at the end of the section before it.
TEST_F(LayoutTest, EachCaretPositionHasItsOwnPoint)
{
    // At width 80 only 10 characters fit, so every document wraps onto several lines.
    const char* const documents[] = {
        "<p>abcd efgh ijkl mnop qrst uvwx</p><p>second para</p>",
        "<ul><li>one item<li>two items here</ul><div>after the list</div>",
        "<table><tr><td>left cell<td>right cell</tr></table><p>below</p>",
    };
    for (const char* html : documents)
        {
            Document doc(measurer, fonts);
            DocumentBuilder builder(doc, codePages);
            builder.Build(html);
            doc.Layout(80, 0);
            doc.Paint({0, 0, 80, 400});
            int checked = 0;
            for (int pos = 0; pos < doc.cell.posCount; ++pos) {
                char16_t c = 0;
                // Spaces and characters below a space are skipped; only visible characters are
                // round-tripped.
                if (!doc.CharAt(pos, c) || c == u' ' || c < u' ')
                    continue;
                int x = -1, y = -1;
                ASSERT_TRUE(doc.PointOfCaret(pos, x, y)) << html << " at " << pos;
                CaretHit caret;
                // One pixel inside the caret's point must lead back to the same position.
                EXPECT_EQ(doc.CaretAtPoint(x + 1, y + 1, caret), pos)
                    << html << " at " << pos << " (" << x << ","
                    << y << ")";
                ++checked;
            }
            // Makes sure the loop did not skip nearly every position.
            EXPECT_GT(checked, 10) << html;
        }
}

TEST_F(LayoutTest, LinksAreHitUnderTheirText)
{
    Build("<p>go <a href=\"x.htm\" title=\"tip\">there</a> now</p>", 300);
    document.Paint({0, 0, 300, 100});
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 1u);
    const LineRec& line = texts[0]->lines.front();
    LinkHit hit;
    const int y = line.paintTop + 4;
    // "go " is 3 characters, so "there" covers 24 to 64 pixels from the line start; 32 falls
    // inside it and 4 falls inside "go". HitLink returns flags, hence the mask.
    EXPECT_EQ(document.HitLink(line.startX + 4 * 8, y, hit) & kHitLink, kHitLink);
    EXPECT_EQ(hit.target.url, "x.htm");
    LinkHit miss;
    EXPECT_EQ(document.HitLink(line.startX + 4, y, miss) & kHitLink, 0);
}

TEST_F(LayoutTest, EmptyDocumentAndDeepNesting)
{
    Build("", 200);
    int x = 0, y = 0;
    // An empty document has no point for position 0, and a negative y finds no section.
    EXPECT_FALSE(document.PointOfCaret(0, x, y));
    int top = 0, index = 0;
    EXPECT_EQ(document.SectionAt(-5, top, index), nullptr);

    std::string deep;
    // 5000 unclosed divs around one character; laying it out must still return a positive height.
    for (int i = 0; i < 5000; ++i)
        deep += "<div>";
    deep += "x";
    Document nested(measurer, fonts);
    DocumentBuilder builder(nested, codePages);
    builder.Build(deep);
    EXPECT_GT(nested.Layout(300, 0), 0);
}

TEST_F(LayoutTest, SelectionSplitsARunAndInvertsItsColours)
{
    Build("<p style=\"color: #102030\">abcdefgh</p>", 200);
    // Selection 2 to 5 covers "cde", positions 2, 3 and 4, so the run splits at 2 * 8 = 16 and 16
    // + 3 * 8 = 40 pixels.
    document.selFrom = 2;
    document.selTo = 5;
    const PaintPlan plan = document.Paint({0, 0, 200, 100});
    std::vector<TextCommand> runs;
    for (const PaintCommand& command : plan.commands)
        if (const auto* text = std::get_if<TextCommand>(&command))
            runs.push_back(*text);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, u"ab");
    EXPECT_EQ(runs[1].text, u"cde");
    EXPECT_EQ(runs[2].text, u"fgh");
    EXPECT_EQ(runs[1].x, runs[0].x + 16);
    EXPECT_EQ(runs[2].x, runs[1].x + 24);
    // Colours are Windows values: red in the low byte (palette-relative flags above).
    EXPECT_EQ(runs[0].color & 0xFFFFFF, 0x302010u);
    EXPECT_EQ(runs[0].background, kNoneColor);
    EXPECT_EQ(runs[1].background & 0xFFFFFF, 0x302010u);
    // The selected run swaps colours: its background takes the text colour, and its text is that
    // colour XOR white.
    EXPECT_EQ(runs[1].color & 0xFFFFFF, 0x302010u ^ 0xFFFFFFu);
}

TEST_F(LayoutTest, InlineBorderAcrossTwoLinesHasNoInnerSides)
{
    document.imageSize = [](const std::string&) { return std::optional<ImageSize>(); };
    // At 160 pixels, 20 characters fit. "aaaa bbbb " is 10 characters, so the span's inner box
    // starts at 80, and its 2-pixel left side lies just before that.
    Build("<p>aaaa bbbb <span style=\"border: 2px solid red\">cccc dddd eeee</span> ffff</p>", 160);
    const PaintPlan plan = document.Paint({0, 0, 160, 200});
    std::vector<BorderCommand> borders;
    for (const PaintCommand& command : plan.commands)
        if (const auto* border = std::get_if<BorderCommand>(&command))
            borders.push_back(*border);
    ASSERT_EQ(borders.size(), 2u) << document.DumpLayout();
    // First line: open at its end; second line: open at its start.
    EXPECT_EQ(borders[0].outer.left, borders[0].inner.left - 2);
    EXPECT_EQ(borders[0].outer.right, borders[0].inner.right);
    EXPECT_EQ(borders[1].outer.left, borders[1].inner.left);
    EXPECT_EQ(borders[1].outer.right, borders[1].inner.right + 2);
    EXPECT_EQ(borders[0].inner.left, 10 * 8);  // after "aaaa bbbb "
    // The second piece starts no higher than the first piece ends, so the two pieces sit on
    // separate lines.
    EXPECT_LT(borders[0].inner.bottom, borders[1].inner.top + 1);
}

TEST_F(LayoutTest, DocumentValuesCannotDivideByZeroOrOverflow)
{
    // A picture without size keeps its given width and gets no height from the ratio; a full
    // first-line indent and huge margins stay bounded.
    document.imageSize = [](const std::string&) { return std::optional<ImageSize>(ImageSize{}); };
    // A 100% indent, a 2,000,000,000-pixel margin and a padding larger than an int can hold must
    // all stay bounded. The zero-size picture keeps its width of 40 and gets no height.
    Build(
        "<p style=\"text-indent: 100%; margin-left: 2000000000px; padding: 9999999999px\">"
        "aa <img src=\"empty.gif\" width=40> bb</p>",
        200);
    const auto texts = TextSections(document.cell);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts[0]->images.size(), 1u);
    EXPECT_EQ(texts[0]->images[0]->objWidth, 40);
    EXPECT_EQ(texts[0]->images[0]->objHeight, 0);
    int min = 0, max = 0;
    // Minimum and maximum widths over the whole document; the maximum must not fall below the
    // minimum.
    document.cell.MeasureWidths(min, max);
    EXPECT_GE(max, min);
    EXPECT_LT(document.maxWidth, 1000000);
}

// Positioned boxes: a relative one moves its content by its offsets and keeps its place in the
// flow; an absolute one stands at its offsets from the document's corner and takes no room.
TEST_F(LayoutTest, PositionedBoxesStandWhereTheirOffsetsPutThem)
{
    Build(
        "<p>first</p><div style=\"position:relative; left:20px; top:10px\">moved</div>"
        "<div style=\"position:absolute; left:150px; top:70px; width:100px\">placed</div>"
        "<p>last</p>",
        400);
    SCOPED_TRACE(document.DumpLayout());
    const auto sections = TextSections(document.cell);
    const TextSection* first = nullptr;
    const TextSection* moved = nullptr;
    const TextSection* placed = nullptr;
    const TextSection* last = nullptr;
    for (const TextSection* s : sections) {
        const std::string text(s->text.begin(), s->text.end());
        if (text.find("first") != std::string::npos)
            first = s;
        if (text.find("moved") != std::string::npos)
            moved = s;
        if (text.find("placed") != std::string::npos)
            placed = s;
        if (text.find("last") != std::string::npos)
            last = s;
    }
    ASSERT_TRUE(first && moved && placed && last);
    document.Paint({0, 0, 400, 400});  // hit tests and caret points answer what was painted
    int fx = 0, fy = 0, mx = 0, my = 0, px = 0, py = 0, lx = 0, ly = 0;
    ASSERT_TRUE(document.PointOfCaret(first->firstPos, fx, fy));
    ASSERT_TRUE(document.PointOfCaret(moved->firstPos, mx, my));
    ASSERT_TRUE(document.PointOfCaret(placed->firstPos, px, py));
    ASSERT_TRUE(document.PointOfCaret(last->firstPos, lx, ly));
    // The relative box: 20 right and 10 down of where the flow puts it.
    EXPECT_EQ(mx, fx + 20);
    EXPECT_EQ(px, 150);
    EXPECT_EQ(py, 70);
    // The absolute box takes no room: the last paragraph follows the relative one directly, which
    // keeps the room it had before it moved.
    EXPECT_GT(ly, my - 10);
    // The last paragraph's top lies below the relative box's unmoved place (my - 10), but within
    // three 18-pixel lines of it.
    EXPECT_LT(ly, my - 10 + 3 * 18);
}

// BR CLEAR starts the text after it below the floats on its side; a plain BR only breaks.
TEST_F(LayoutTest, ABreakWithClearMovesBelowTheFloats)
{
    struct Case
    {
        const char* clear;
        bool below;
    };
    // The left float is 100 pixels tall. Only the clears that take in the left side, left and all,
    // push "after" to y 100 or lower; clear=right ignores it.
    for (const Case& c : {Case{"", false}, Case{" clear=left", true}, Case{" clear=right", false},
                          Case{" clear=all", true}}) {
        SCOPED_TRACE(c.clear);
        Document page{measurer, fonts};
        DocumentBuilder builder(page, codePages);
        builder.Build(std::string("<img align=left width=50 height=100>before<br") + c.clear +
                      ">after");
        page.Layout(400, 0);
        const TextSection* after = nullptr;
        for (const TextSection* s : TextSections(page.cell))
            if (s->text.find(u"after") != std::u16string::npos)
                after = s;
        ASSERT_NE(after, nullptr) << page.DumpLayout();
        int x = 0, y = 0;
        page.Paint({0, 0, 400, 400});
        // The position of the "a" that begins "after": the section's first position plus its
        // offset in the section's text.
        ASSERT_TRUE(page.PointOfCaret(
            static_cast<int>(after->firstPos + after->text.find(u"after")), x, y));
        EXPECT_EQ(y >= 100, c.below) << page.DumpLayout();
    }
}

}  // namespace
