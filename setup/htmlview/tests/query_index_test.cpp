// The position queries answer through their indexes exactly as the walk over every section and
// line does, on pages of every shape; and closing a text section cleans its white space as
// removing the characters one at a time did.
#include <gtest/gtest.h>

#include <random>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/tests/attribute_lists.h"
#include "setup/htmlview/util/fake_platform.h"

namespace {

using namespace htmlview;

// A page built, laid out and painted in two places (the top and the middle; the lines between
// keep the paintTop of lines never painted), asked through its indexes or by walking.
struct LaidOutPage
{
    // Two pages built from the same html differ only in indexedQueries. The image callback gives
    // no size to empty sources or ones starting with 'm', so "missing" and "mapped" get none.
    // Other sizes come from the source length: "abcdefgh" (8) is 8*7%90+5 = 61 wide and 8*3%70+5 =
    // 29 high.
    LaidOutPage(const std::string& html, int width, bool indexed)
    {
        document.indexedQueries = indexed;
        document.imageSize = [](const std::string& source) -> std::optional<ImageSize> {
            if (source.empty() || source[0] == 'm')
                return std::nullopt;
            return ImageSize{static_cast<int>(source.size()) * 7 % 90 + 5,
                             static_cast<int>(source.size()) * 3 % 70 + 5};
        };
        DocumentBuilder builder(document, codePages);
        builder.Build(html);
        // The returned height decides where the second paint scrolls to.
        height = document.Layout(width, 300);
        document.Paint({0, 0, width, 150});
        document.SetScrollY(height / 2);
        document.Paint({0, 0, width, 100});
        // Scrolling back to 0 leaves both pages answering queries from the same scroll position.
        document.SetScrollY(0);
    }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    // Initialised from measurer and fonts, which are declared above it and so are constructed
    // first.
    Document document{measurer, fonts};
    int height = 0;
};

// What a query answered, written out so that two pages' answers compare as text.
std::string HitAt(Document& document, int x, int y)
{
    // Runs HitLink and CaretAtPoint at the same point and joins the link flags, target, title,
    // image and offset, and the document's hover link after both calls. The caret's point, height
    // and inText are added only when a position was found.
    LinkHit hit;
    const int flags = document.HitLink(x, y, hit);
    CaretHit caret;
    const int pos = document.CaretAtPoint(x, y, caret);
    std::string out = std::to_string(flags) + " " + hit.target.url + " " + hit.title + " " +
                      std::to_string(hit.image != nullptr) + " " + std::to_string(hit.imageX) +
                      "," + std::to_string(hit.imageY) + " hover " +
                      (document.hoverLink ? std::to_string(document.hoverLink->link.linkNumber)
                                          : "-") +
                      " caret " + std::to_string(pos);
    if (pos >= 0)
        out += " " + std::to_string(caret.x) + "," + std::to_string(caret.y) + " " +
               std::to_string(caret.height) + " " + std::to_string(caret.inText);
    return out;
}

// For one position, writes its point when PointOfCaret succeeds, its character when CharAt finds
// one, and the first position and count of the section holding it. Each failure becomes its own
// word, so missing answers compare too.
std::string PositionAt(Document& document, int pos)
{
    int x = 0, y = 0;
    char16_t ch = 0;
    std::string out = document.PointOfCaret(pos, x, y)
                          ? std::to_string(x) + "," + std::to_string(y)
                          : std::string("none");
    out += document.CharAt(pos, ch) ? " char " + std::to_string(ch) : " no char";
    if (const SectionBase* section = document.SectionHolding(pos))
        out += " in " + std::to_string(section->firstPos) + "+" + std::to_string(section->posCount);
    return out;
}

// Compares every query over a grid of points, every position and every source index.
void ExpectSameAnswers(const std::string& html, int width)
{
    // The layout dumps must match first; ASSERT stops here otherwise, since every later query
    // depends on the same layout.
    LaidOutPage indexed(html, width, true), walked(html, width, false);
    ASSERT_EQ(indexed.document.DumpLayout(), walked.document.DumpLayout()) << html;
    const int height = indexed.height;
    int compared = 0;
    // Points from 10 above the page to 20 below it and from 5 left of it to 10 past its width, in
    // steps of 3 and 4, so points off the page are asked too.
    for (int y = -10; y < height + 20; y += 3)
        for (int x = -5; x < width + 10; x += 4) {
            const std::string a = HitAt(indexed.document, x, y);
            const std::string b = HitAt(walked.document, x, y);
            ASSERT_EQ(a, b) << html << "\nat " << x << "," << y;
            ++compared;
        }
    // The hits above can change the runs' hover flags, so both pages' links must end with the same
    // flags in the same order.
    std::vector<bool> hoverA, hoverB;
    for (const FontRun* run : indexed.document.links)
        hoverA.push_back(run->hover);
    for (const FontRun* run : walked.document.links)
        hoverB.push_back(run->hover);
    EXPECT_EQ(hoverA, hoverB) << html;
    // Runs from 2 before the first position to 2 past the count, so out-of-range answers are
    // compared as well.
    for (int pos = -2; pos <= indexed.document.cell.posCount + 2; ++pos)
        ASSERT_EQ(PositionAt(indexed.document, pos), PositionAt(walked.document, pos))
            << html << "\nat position " << pos;
    // Every source index of the html, plus two beyond each end, is looked up both forward and
    // backward.
    for (int source = -2; source <= static_cast<int>(html.size()) + 2; ++source)
        for (bool prev : {false, true})
            ASSERT_EQ(indexed.document.DocIndexOf(source, prev),
                      walked.document.DocIndexOf(source, prev))
                << html << "\nsource " << source << (prev ? " backwards" : "");
    EXPECT_GT(compared, 0);
}

// Pieces of every shape the queries walk differently: table cells (spans, captions, nested
// tables, titled cells), floats beside text, lists, nested and positioned blocks, stacking,
// hidden blocks, inline borders, preformatted text and a paragraph of short lines.
const char* const kPieces[] = {
    "<p>plain text of a paragraph with <a href=\"one.htm\" title=\"first\">a link</a> inside it "
    "and more words after the link</p>",
    "<table border=1 cellpadding=2><caption align=bottom>caption <a href=c.htm>here</a></caption>"
    "<tr><td rowspan=2 title=\"cell tip\">spanning rows</td><td colspan=2>two columns "
    "<a href=t.htm>go</a></td></tr><tr><td>a</td><td><table><tr><td>inner</td><td>cell"
    "</td></tr></table></td></tr></table>",
    "<p><img src=\"abcdefgh\" align=left width=40 height=50>text beside a left float that wraps "
    "around it for a few lines <a href=f.htm>float link</a> and more</p>",
    "<div style=\"float: right; width: 70px; border: 1px solid\">a floating block with words "
    "<a href=r.htm>right</a></div><p>flowing beside the floating block, long enough to pass "
    "below it</p>",
    "<ul><li>first item<ol><li>one <a href=l1.htm>link</a></li><li>two</li></ol></li>"
    "<li>second item with more words</li></ul><dl><dt>term<dd>definition text</dl>",
    "<div style=\"margin: 10px; padding: 5px\"><div style=\"margin-top: -4px\">nested <b>bold"
    "</b><div>deeper <a href=d.htm>deep link</a></div></div></div>",
    "<div style=\"position: relative; top: 12px; left: 6px\">moved down</div><div "
    "style=\"position: absolute; top: 30px; left: 20px; z-index: 2\">on top <a href=a.htm>abs"
    "</a></div><div style=\"z-index: -1; position: relative\">below</div>",
    "<div style=\"display: none\">hidden <a href=h.htm>hidden link</a></div><p>shown after</p>",
    "<p>some <span style=\"border: 2px solid; padding: 1px\">bordered words across a line "
    "break</span> end</p>",
    "<pre>line one\n  indented two\nthree <a href=p.htm>pre link</a>\n</pre>",
    "<p>short line<br>another <a href=b1.htm>one</a><br>  third  <br><br>fifth line<br>"
    "<img src=\"xyz\" align=right>after image<br>last</p>",
    "<p style=\"text-align: justify\">justified text that spreads its words over the whole width "
    "of the line when it breaks</p><hr><p align=center>centred words</p>",
    "<p><img src=\"missing\" alt=\"alt text\"><a href=i.htm><img src=\"linked\" border=1></a> "
    "<img src=\"mapped\" usemap=#m><map name=m><area shape=rect coords=0,0,20,20 href=m.htm>"
    "</map></p>",
};

// Each piece alone at 60 and at 240 pixels, so its text wraps differently.
TEST(QueryIndexTest, EachShapeAnswersAsTheWalk)
{
    for (const char* piece : kPieces)
        for (int width : {60, 240})
            ExpectSameAnswers(piece, width);
}

// Pages put together from the pieces at random, so that shapes meet each other.
TEST(QueryIndexTest, MixedPagesAnswerAsTheWalk)
{
    // The fixed seed gives the same twelve pages on every run.
    std::mt19937 random(62);
    const int count = static_cast<int>(std::size(kPieces));
    for (int page = 0; page < 12; ++page) {
        std::string html;
        for (int i = 0; i < 8; ++i) {
            const int piece = std::uniform_int_distribution<int>(0, count - 1)(random);
            // Some pieces inside a table cell or a list item of their own.
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                // Case 0 puts the piece in a two-cell table and case 1 in a list item. Cases 2 and
                // 3 leave it bare, so about half the pieces stand alone.
                case 0:
                    html += std::string("<table><tr><td>") + kPieces[piece] +
                            "</td><td>beside</td></tr></table>";
                    break;
                case 1:
                    html += std::string("<ul><li>") + kPieces[piece] + "</ul>";
                    break;
                default:
                    html += kPieces[piece];
                    break;
            }
        }
        // Widths grow by 20 a page, from 120 to 340.
        ExpectSameAnswers(html, 120 + page * 20);
    }
}

// The white space rules as they were written first: each removal of one character shifts what
// follows, font runs and images after it, and merges runs that come to start together.
struct PlainText
{
    std::u16string text;
    std::string breakFlags;
    std::vector<int> sourceIndexes;
    std::vector<int> runs;  // the offsets of the font runs
    // runIds[i] is the index, among the section's font runs before closing, of the run now at
    // runs[i]. It survives merges, so the test can tell which run objects remain.
    std::vector<std::size_t> runIds;
    std::vector<int> images;
    // floats[i] says whether images[i] floats.
    std::vector<bool> floats;

    // Removes one character with its source index and break flag, and moves runs and images that
    // start after it back by one. Where two runs then start together, the earlier one is dropped.
    // Example: runs at 0,3,4 with offset 3 removed become 0,3,3, and the run first at 3 goes.
    // Needs at least one run.
    void Remove(int offset)
    {
        text.erase(text.begin() + offset);
        sourceIndexes.erase(sourceIndexes.begin() + offset);
        breakFlags.erase(breakFlags.begin() + offset);
        for (int& run : runs)
            if (run > offset)
                --run;
        for (int& image : images)
            if (image > offset)
                --image;
        for (std::size_t i = 1; i < runs.size();) {
            if (runs[i - 1] == runs[i]) {
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i - 1));
                runIds.erase(runIds.begin() + static_cast<std::ptrdiff_t>(i - 1));
            } else {
                ++i;
            }
        }
        runs.front() = 0;
    }
    // False when no image sits at the offset.
    bool FloatAt(int offset) const
    {
        for (std::size_t i = 0; i < images.size(); ++i)
            if (images[i] == offset)
                return floats[i];
        return false;
    }
    void Close()
    {
        // Leading spaces go first.
        while (!text.empty() && text.front() == u' ')
            Remove(0);
        // Of two adjacent spaces, the second is removed when the first may break ('y'), else the
        // first. i stays put, so a run of spaces shrinks to one. Example: "a  b" with 'y' at
        // offset 1 removes offset 2.
        for (std::size_t i = 0; i + 1 < text.size();) {
            if (text[i] == u' ' && text[i + 1] == u' ')
                Remove(static_cast<int>(breakFlags[i] == 'y' ? i + 1 : i));
            else
                ++i;
        }
        // From the end down to offset 1: a space right after a floating image's mark is removed.
        for (std::size_t i = text.size(); i-- > 1;)
            if (text[i] == u' ' && text[i - 1] == kImageMark && FloatAt(static_cast<int>(i - 1)))
                Remove(static_cast<int>(i));
        // A space before a break mark is removed and i steps back onto the mark's new offset, so
        // the mark is checked again against a space after it.
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == kBreakMark && i > 0 && text[i - 1] == u' ')
                Remove(static_cast<int>(--i));
            else if (text[i] == kBreakMark && i + 1 < text.size() && text[i + 1] == u' ')
                Remove(static_cast<int>(i + 1));
            else
                ++i;
        }
        // Then one trailing space, and a final break mark unless it is the only character.
        if (!text.empty() && text.back() == u' ')
            Remove(static_cast<int>(text.size() - 1));
        if (text.size() > 1 && text.back() == kBreakMark)
            Remove(static_cast<int>(text.size() - 1));
    }
};

// Random sections of up to 40 items are closed both ways. They must agree on the text, the break
// flags, the surviving run objects and their offsets, the image offsets, the links kept in order,
// and each character's source index.
TEST(QueryIndexTest, ClosingTextRemovesAsOneCharacterAtATime)
{
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    // Fixed seed, so every run sees the same 400 sections.
    std::mt19937 random(4541);
    for (int round = 0; round < 400; ++round) {
        Document document(measurer, fonts);
        SectionStyle style;
        style.font.request = {"Courier New", -16};
        TextSection section(document, style);
        // Spaces, breaks, floating and inline images, font changes and links, in runs that
        // may and may not break.
        const int length = std::uniform_int_distribution<int>(0, 40)(random);
        int source = 0;
        for (int i = 0; i < length; ++i) {
            // 0–4 a space, 5–6 a letter, 7 a break, 8 an image, 9 a font change, 10 a link with a
            // URL and 11 a link with an empty target.
            const int what = std::uniform_int_distribution<int>(0, 11)(random);
            // One item in four is marked as not breakable.
            const bool noBreak = std::uniform_int_distribution<int>(0, 3)(random) == 0;
            if (what < 5) {
                section.AppendText(u" ", {source}, noBreak, 0);
            } else if (what < 7) {
                section.AppendText(u"a", {source}, noBreak, 0);
            } else if (what == 7) {
                section.AppendBreak(source);
            } else if (what == 8) {
                const bool floating = std::uniform_int_distribution<int>(0, 1)(random) == 1;
                section.InsertImage(floating ? htmlview_tests::Attributes({{Sym::Align, "left"}})
                                             : AttributeList{},
                                    source);
            } else if (what == 9) {
                ElementFont font = style.font;
                // Heights -17, -18 and so on, so no change repeats the style's height or an
                // earlier change's.
                font.request.height = -16 - i;
                section.ChangeFont(font, "", ScriptShift::None);
            } else {
                UrlTarget target;
                if (what == 10)
                    target.url = "link" + std::to_string(i) + ".htm";
                section.SetLink(target, nullptr);
            }
            // Source indexes rise by 1 to 3, leaving gaps that the DocIndexOf check at the end
            // must map across.
            source += std::uniform_int_distribution<int>(1, 3)(random);
        }
        // The model starts from the section's state before closing. Run and image offsets are
        // filled in below.
        PlainText plain{section.text, section.breakFlags, section.sourceIndexes, {}, {}, {}, {}};
        std::vector<const FontRun*> runs;
        for (const auto& run : section.fonts) {
            plain.runs.push_back(run->pos);
            // runIds start as 0, 1, 2 and so on, tying each model run to its FontRun pointer.
            plain.runIds.push_back(runs.size());
            runs.push_back(run.get());
        }
        for (const auto& image : section.images) {
            plain.images.push_back(image->pos);
            plain.floats.push_back(image->IsFloat());
        }
        // Copied before closing, so the expected links can be filtered from it afterwards.
        std::vector<const FontRun*> linksBefore(document.links.begin(), document.links.end());
        plain.Close();
        section.CloseText();

        ASSERT_EQ(section.text, plain.text) << "round " << round;
        // CloseText leaves one more break flag than the model: a trailing 'y'.
        EXPECT_EQ(section.breakFlags, plain.breakFlags + "y") << "round " << round;
        ASSERT_EQ(section.fonts.size(), plain.runs.size()) << "round " << round;
        for (std::size_t i = 0; i < plain.runs.size(); ++i) {
            EXPECT_EQ(section.fonts[i]->pos, plain.runs[i]) << "round " << round;
            EXPECT_EQ(section.fonts[i].get(), runs[plain.runIds[i]]) << "round " << round;
        }
        ASSERT_EQ(section.images.size(), plain.images.size());
        for (std::size_t i = 0; i < plain.images.size(); ++i)
            EXPECT_EQ(section.images[i]->pos, plain.images[i]) << "round " << round;
        // The links left are those of the runs left, in their order.
        std::vector<const FontRun*> linksLeft;
        // Keeps linksBefore's order, filtered to the runs still present after the model's merges.
        for (const FontRun* link : linksBefore)
            for (std::size_t id : plain.runIds)
                if (runs[id] == link)
                    linksLeft.push_back(link);
        EXPECT_EQ(std::vector<const FontRun*>(document.links.begin(), document.links.end()),
                  linksLeft)
            << "round " << round;
        // Each position maps back to the source index of its character.
        for (std::size_t i = 0; i < plain.sourceIndexes.size(); ++i)
            EXPECT_EQ(section.DocIndexOf(plain.sourceIndexes[i], false),
                      static_cast<int>(i) + section.firstPos)
                << "round " << round << " offset " << i;
    }
}

}  // namespace
