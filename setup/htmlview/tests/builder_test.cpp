/*
 * Tests that DocumentBuilder turns HTML into the expected layout tree: font runs with their sizes
 * and colours, justification, images and rules, list items, title and base, nesting limits, BODY
 * handling, scripts and plain text. The BuilderTest fixture owns fake code pages, fonts and a text
 * measurer, a Document over them and a builder writing into it. Build parses and then calls
 * Layout(400, 0), and All walks cells into nested blocks to collect sections of one type in
 * document order. BuiltPage gives the same setup for tests that loop over cases, one fresh
 * document per case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/fake_platform.h"

namespace {

using namespace htmlview;

class BuilderTest : public ::testing::Test
{
protected:
    // Returns the builder so tests can read what it handed back, such as the title and base.
    // Layout runs after building so that line data exists.
    DocumentBuilder& Build(const std::string& html)
    {
        builder.Build(html);
        document.Layout(400, 0);
        return builder;
    }
    // Depth-first over a cell. A section that is both a T and a Block is collected before its own
    // contents, so results keep document order.
    template <class T>
    static void Collect(const CellBasic& cell, std::vector<const T*>& found)
    {
        for (const auto& section : cell.sections) {
            if (auto* wanted = dynamic_cast<const T*>(section.get()))
                found.push_back(wanted);
            if (auto* block = dynamic_cast<const Block*>(section.get()))
                Collect(block->cell, found);
        }
    }
    template <class T>
    std::vector<const T*> All()
    {
        std::vector<const T*> found;
        Collect(document.cell, found);
        return found;
    }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    // Members are built in declaration order, so the fakes exist before the Document, and the
    // Document before the builder that refers to it. Moving these lines would hand out references
    // to objects not yet built.
    Document document{measurer, fonts};
    DocumentBuilder builder{document, codePages};
};

// A document built from one page, for tests with a table of pages.
struct BuiltPage
{
    // Builds without laying out; a case that needs lines calls Layout itself.
    explicit BuiltPage(const std::string& html) { builder.Build(html); }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    Document document{measurer, fonts};
    DocumentBuilder builder{document, codePages};
};

// Each case gives a value, a base and the expected size. Signed values add to the base, unsigned
// ones stand alone, and the result is clamped to 1 through 7. Overflowing values clamp the same
// way, and text with no number keeps the base.
TEST(FontSizeNumber, SignedSizesCountFromTheBaseAndAreClamped)
{
    struct Case
    {
        const char* value;
        int base, size;
    };
    for (const Case& c : std::vector<Case>{{"+2", 3, 5},
                                           {"9", 3, 7},
                                           {"-5", 3, 1},
                                           {"4", 3, 4},
                                           {" -1 ", 6, 5},
                                           {"0", 3, 1},
                                           {"+99999999999999999999", 3, 7},
                                           {"-99999999999999999999", 3, 1},
                                           {"big", 3, 3},
                                           {"+", 3, 3}})
        EXPECT_EQ(FontSizeNumber(c.value, c.base), c.size) << c.value;
}

// The first run is the default 12 points and b is size 5. After BASEFONT, c is size 7, and d falls
// back to the base size 6.
TEST_F(BuilderTest, FontTagsSizeColourAndBaseFont)
{
    // Default 12 points at 96 pixels an inch: size 5 is 18 points, 24 pixels; size 7 is 36 points.
    Build("a<font size=+2 color=#ff0000>b</font><basefont size=6><font size=+1>c</font>d");
    const auto texts = All<TextSection>();
    ASSERT_EQ(texts.size(), 1u);
    std::vector<int> heights;
    for (const auto& run : texts[0]->fonts)
        heights.push_back(run->font.request.height);
    ASSERT_GE(heights.size(), 4u) << document.DumpLayout();
    EXPECT_EQ(heights[0], -16);
    EXPECT_EQ(heights[1], -24);
    EXPECT_EQ(texts[0]->fonts[1]->font.color & 0xFFFFFF, 0x0000FFu);  // stored blue-green-red
    EXPECT_EQ(heights.back(), -32);  // the base font of size 6 itself: 24 points
    bool sawSeven = false;
    for (int height : heights)
        sawSeven = sawSeven || height == -48;
    EXPECT_TRUE(sawSeven) << "size +1 over a base of 6";
}

TEST_F(BuilderTest, ALinkTakesTheLinkColourAndUnderlineAndANamedAnchorDoesNot)
{
    // Only the HREF link is a link run. Named anchors and the spaces between runs get colour 0 and
    // no underline, while the link expects 0xFF0000, the same value as
    // DefaultSheetSettings::linkColor.
    Build("<a name=top>here</a> <a href=next.htm>go</a> <a name=end>end</a>");
    const auto texts = All<TextSection>();
    ASSERT_EQ(texts.size(), 1u);
    int links = 0;
    for (const auto& run : texts[0]->fonts) {
        const bool link = run->IsLink();
        links += link;
        EXPECT_EQ(run->font.color & 0xFFFFFF, link ? 0xFF0000u : 0u)  // stored blue-green-red
            << "run at " << run->pos;
        EXPECT_EQ(run->font.request.underline, link) << "run at " << run->pos;
    }
    EXPECT_EQ(links, 1);
}

// font-variant small-caps shows lower-case letters as capitals three quarters as high; capitals
// keep the full size, and spaces and digits the size before them.
TEST_F(BuilderTest, SmallCapsShowSmallLettersAsSmallCapitals)
{
    Build("<p style=\"font-variant:small-caps\">Hello 42 World</p><p>plain</p>");
    const auto texts = All<TextSection>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, u"HELLO 42 WORLD");
    EXPECT_EQ(texts[1]->text, u"plain");
    // Consecutive runs of equal height are merged, so only the points where the height changes are
    // compared.
    std::vector<std::pair<int, int>> runs;  // position, height
    for (const auto& run : texts[0]->fonts)
        if (runs.empty() || runs.back().second != run->font.request.height)
            runs.emplace_back(run->pos, run->font.request.height);
    // 12 points is 16 pixels; the small letters 9 points, 12 pixels.
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{
                        {0, -16}, {1, -12}, {9, -16}, {10, -12}, {14, -16}}))
        << document.DumpLayout();
}

TEST_F(BuilderTest, AlignAttributesYieldToStyles)
{
    // align=middle gives Center and an unknown ALIGN gives the left default. A style's text-align
    // overrides ALIGN, and ALIGN=RIGHT on H2 shows the attribute ignores case.
    Build(
        "<p align=middle>a</p><p align=bogus>b</p>"
        "<div align=right style=\"text-align: left\">c</div><h2 align=RIGHT>d</h2>");
    const auto texts = All<TextSection>();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->justify, Justify::Center);
    EXPECT_EQ(texts[1]->justify, Justify::Left);
    EXPECT_EQ(texts[2]->justify, Justify::Left);
    EXPECT_EQ(texts[3]->justify, Justify::Right);
}

// IMG takes the style sheet's rules as well as its inline style; HR takes its style's
// text-align over ALIGN.
TEST_F(BuilderTest, ImagesAndRulesTakeTheirStyleSheetRules)
{
    Build(
        "<style>img.side { float: right; width: 40px; height: 30px } "
        "hr.start { text-align: left }</style>"
        "<p>text <img class=side src=x.gif> <img src=y.gif style=\"width: 12px\"></p>"
        "<hr class=start align=right width=50><hr align=right width=50>");
    std::vector<const InlineImage*> images;
    for (const TextSection* text : All<TextSection>())
        for (const auto& image : text->images)
            images.push_back(image.get());
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->align, Align::Right);
    EXPECT_EQ(images[0]->specWidth, 40);
    EXPECT_EQ(images[0]->specHeight, 30);
    // The image without a style-sheet float keeps Align::Bottom and takes its inline width.
    EXPECT_EQ(images[1]->align, Align::Bottom);
    EXPECT_EQ(images[1]->specWidth, 12);
    const auto rules = All<RuleBlock>();
    ASSERT_EQ(rules.size(), 2u);
    // The class rule's text-align: left beats align=right on the first HR only.
    EXPECT_EQ(rules[0]->ruleAlign, Align::Left);
    EXPECT_EQ(rules[1]->ruleAlign, Align::Right);
}

TEST_F(BuilderTest, ListItemsNumberAndKind)
{
    // START gives 3, VALUE=7 sets the second item, and the third follows as 8. DT and DD both
    // become definition items, an LI outside any list is lone, and an unknown UL type gives no
    // marker, seven items in all.
    Build(
        "<ol start=3><li>a<li value=7>b<li>c</ol><dl><dt>t<dd>d</dl><li>lone"
        "<ul type=plain><li>p</ul>");
    const auto items = All<ListItemBlock>();
    ASSERT_EQ(items.size(), 7u) << document.DumpLayout();
    EXPECT_EQ(items[0]->number, 3);
    EXPECT_EQ(items[1]->number, 7);
    EXPECT_EQ(items[2]->number, 8);
    EXPECT_EQ(items[0]->kind, ListKind::Ordered);
    EXPECT_EQ(items[3]->kind, ListKind::Definition);
    EXPECT_EQ(items[4]->kind, ListKind::Definition);
    EXPECT_EQ(items[5]->kind, ListKind::Lone);
    EXPECT_EQ(items[6]->kind, ListKind::Unordered);
    EXPECT_EQ(items[6]->listStyle, ListStyle::None);
}

TEST_F(BuilderTest, TitleAndBaseAreHandedBack)
{
    // The title's entity is decoded, and the BASE href and target are kept as written.
    Build(
        "<html><head><title>The &amp; page</title><base href=\"http://h/d/\" target=main>"
        "</head><body>x</body></html>");
    EXPECT_EQ(builder.title, u"The & page");
    EXPECT_EQ(builder.base, "http://h/d/");
    EXPECT_EQ(builder.baseTarget, "main");
    const auto texts = All<TextSection>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, u"x");
}

// 3000 alternating B and DIV tags. The loop follows the last Block of each cell downwards and
// counts the levels, which must stop at kMaxDepth yet go past 50.
TEST_F(BuilderTest, NestingIsBoundedForBlocksAndInlines)
{
    std::string deep;
    for (int i = 0; i < 3000; ++i)
        deep += i % 2 ? "<div>" : "<b>";
    deep += "x";
    Build(deep);
    int depth = 0;
    for (const CellBasic* cell = &document.cell; cell;) {
        const Block* inner = nullptr;
        for (const auto& section : cell->sections)
            if (auto* block = dynamic_cast<const Block*>(section.get()))
                inner = block;
        cell = inner ? &inner->cell : nullptr;
        depth += inner ? 1 : 0;
    }
    EXPECT_LE(depth, static_cast<int>(DocumentBuilder::kMaxDepth));
    EXPECT_GT(depth, 50);
}

TEST(BodyTag, OnlyTheFirstBodyBeforeAnyContentSetsItsAttributes)
{
    struct Case
    {
        const char* html;
        std::uint32_t background;
        int marginLeft;
    };
    const std::uint32_t green = MakeRgb(0, 255, 0);
    // leftmargin=300 is expected back as 200px, and marginwidth=7 as 7px, with the later BODY
    // ignored. A BODY after text or inside a table changes nothing; -1 means the margin is not
    // checked.
    const std::vector<Case> cases{
        {"<html><head><title>t</title></head><body bgcolor=#00ff00 leftmargin=300>text", green,
         200},
        {"<body marginwidth=7 topmargin=3 bgcolor=#00ff00>x<body bgcolor=#ff0000>y", green, 7},
        {"text<body bgcolor=#ff0000>", kNoColor, -1},
        {"<table><tr><td><body bgcolor=#ff0000>x</table>", kNoColor, -1},
    };
    for (const Case& c : cases) {
        BuiltPage page(c.html);
        Document& document = page.document;
        // Every case must leave exactly one top-level section, the body, whose own cell holds the
        // content.
        ASSERT_EQ(document.cell.sections.size(), 1u) << c.html;
        const auto* body = dynamic_cast<const BodyBlock*>(document.cell.sections[0].get());
        ASSERT_NE(body, nullptr) << c.html;
        EXPECT_EQ(BackgroundColorOf(body->style), c.background) << c.html;
        if (c.marginLeft >= 0) {
            EXPECT_EQ(body->style.Text(MarginLeft) ? *body->style.Text(MarginLeft) : "",
                      std::to_string(c.marginLeft) + "px")
                << c.html;
        }
        EXPECT_FALSE(body->cell.sections.empty()) << c.html;
    }
}

// A BODY that replaces the body drops the blank text before it, and the document keeps no link or
// tab stop of what was dropped; one after the body's end (a page twice in one file) changes
// nothing of what came before.
TEST(BodyTag, ReplacedBodyLeavesNoLinkIntoDroppedTextAndLaterBodiesKeepTheContent)
{
    struct Case
    {
        const char* html;
        std::u16string text;  // of every text section, in order
        std::uint32_t background;
        std::vector<std::string> links;  // the URL of each link run
    };
    const std::uint32_t green = MakeRgb(0, 255, 0);
    const std::string page =
        "<html><head><title>t</title><link rel=stylesheet href=s.css></head>"
        "<body bgcolor=#00ff00><a href=one.htm>one</a></body></html>";
    const std::string twice = page + page;
    // The first case drops a blank link before the replacing BODY. The second repeats a whole
    // page, so both contents stay. The third puts a second BODY after the body's end; its colour
    // is ignored but its link is kept.
    const std::vector<Case> cases{
        {"<a href=gone.htm> </a><body bgcolor=#00ff00><a href=kept.htm>k</a>",
         u"k",
         green,
         {"kept.htm"}},
        {twice.c_str(), u"oneone", green, {"one.htm", "one.htm"}},
        {"<body bgcolor=#00ff00><a href=a.htm>a</a></body><p><body bgcolor=#ff0000>"
         "<a href=b.htm>b</a>",
         u"ab",
         green,
         {"a.htm", "b.htm"}},
    };
    for (const Case& c : cases) {
        BuiltPage page(c.html);
        Document& document = page.document;
        document.Layout(400, 0);
        std::u16string text;
        std::vector<const FontRun*> runs;
        // Breadth-first walk: blocks found are appended to cells and visited by the same index
        // loop. The vector grows while it is walked, which is why it is indexed rather than
        // iterated.
        std::vector<const CellBasic*> cells{&document.cell};
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (const auto& section : cells[i]->sections) {
                if (const auto* block = dynamic_cast<const Block*>(section.get()))
                    cells.push_back(&block->cell);
                if (const auto* textSection = dynamic_cast<const TextSection*>(section.get())) {
                    text += textSection->text;
                    for (const auto& run : textSection->fonts)
                        runs.push_back(run.get());
                }
            }
        EXPECT_EQ(text, c.text) << c.html;
        const auto* body = dynamic_cast<const BodyBlock*>(document.cell.sections.at(0).get());
        ASSERT_NE(body, nullptr) << c.html;
        EXPECT_EQ(BackgroundColorOf(body->style), c.background) << c.html;
        std::vector<std::string> links;
        for (const FontRun* link : document.links) {
            // Each document link must be a run still in the tree, so no link points into dropped
            // text.
            ASSERT_NE(std::find(runs.begin(), runs.end(), link), runs.end()) << c.html;
            links.push_back(link->link.url);
        }
        EXPECT_EQ(links, c.links) << c.html;
        std::set<int> numbers;
        for (const FontRun* link : document.links)
            numbers.insert(link->link.linkNumber);
        // Every tab stop must carry the link number of a surviving link.
        for (const Document::TabStop& stop : document.tabStops)
            EXPECT_EQ(numbers.count(stop.linkNumber), 1u) << c.html;
    }
}

TEST_F(BuilderTest, ScriptsAreNotShownAndWbrBreaksNobr)
{
    // Script content is dropped. In the NOBR text, index 4 (a space) must be 'n', and index 9,
    // where WBR stood, must be 'y'.
    Build("<p>a<script>var hidden = 1;</script>b</p><nobr>aaaa aaaa<wbr>aaaa aaaa</nobr>");
    const auto sections = All<TextSection>();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->text, u"ab");
    ASSERT_EQ(sections[1]->text, u"aaaa aaaa aaaa aaaa");
    EXPECT_EQ(sections[1]->breakFlags[4], 'n') << sections[1]->breakFlags;
    EXPECT_EQ(sections[1]->breakFlags[9], 'y') << sections[1]->breakFlags;
}

TEST_F(BuilderTest, PlainTextKeepsItsLinesAndSpaces)
{
    // Plain text keeps the double space and the markup as characters. Each line end, CRLF or LF,
    // becomes '\b', and the three of them give three lines.
    builder.BuildText("a  <b>\r\n\r\nlast\n");
    document.Layout(400, 0);
    const auto sections = All<TextSection>();
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_NE(dynamic_cast<const PreformattedSection*>(sections[0]), nullptr);
    EXPECT_EQ(sections[0]->text, u"a  <b>\b\blast\b");
    EXPECT_EQ(sections[0]->lines.size(), 3u) << document.DumpLayout();
}

}  // namespace
