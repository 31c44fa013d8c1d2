#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "setup/htmlview/forms/fake_control_host.h"
#include "setup/htmlview/forms/panel.h"
#include "setup/htmlview/images/standard_pictures.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/inline_image.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/tests/image_fixtures.h"
#include "setup/htmlview/tests/text_position.h"
#include "setup/htmlview/tests/viewer_fakes.h"
#include "setup/htmlview/util/fake_platform.h"
#include "setup/htmlview/viewer/html_viewer.h"

namespace {

using namespace htmlview;

using fakes::RecordingWindow;
using FakeFiles = fakes::MemoryFiles;

constexpr std::uint16_t kDown = 0x28, kNext = 0x22, kEnd = 0x23, kC = 'C';

class HtmlViewerTest : public ::testing::Test
{
protected:
    HtmlViewerTest()
    {
        viewer.pane.width = 400;
        viewer.pane.height = 200;
        viewer.Visited().SetMaxCount(50);
        std::string tall = "<html><head><title>Tall</title></head><body>";
        for (int i = 0; i < 60; ++i)
            tall += "<p>line " + std::to_string(i) + "</p>";
        tall += "<a name=end>the end</a></body></html>";
        files.files["C:\\site\\tall.htm"] = tall;
        files.files["C:\\site\\index.htm"] =
            "<title>Index</title><p>Some words to select here</p>"
            "<p><a href=two.htm>second page</a> and <a href=\"tall.htm#end\">the end</a></p>"
            "<p><a href=notes.txt>notes</a></p>";
        files.files["C:\\site\\two.htm"] =
            "<meta http-equiv=refresh content=\"0;url=index.htm\"><title>Two</title>two";
    }
    // The point of the first character of a text, in paint-area coordinates, once the page is
    // painted (hit tests find what was painted).
    std::pair<int, int> PointOf(const std::u16string& text, bool caret = false)
    {
        viewer.Paint({0, 0, viewer.pane.width, viewer.pane.height});
        Document& document = viewer.GetDocument();
        const int pos = fixtures::PositionOfText(document, text);
        EXPECT_GE(pos, 0) << "no such text";
        // A caret point, or just left of the second character: a section's first position is
        // also the end of the one before it.
        int x = 0, y = 0;
        document.PointOfCaret(caret ? pos : pos + 1, x, y);
        return {caret ? x + 1 : x - 3, y + 4 - viewer.VerticalPosition()};
    }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    FakeFiles files;
    RecordingWindow window;
    HtmlViewer viewer{{measurer, fonts, codePages, files}, window};
};

TEST_F(HtmlViewerTest, LoadingLaysOutForThePaneAndScrollsByKeysAndWheel)
{
    viewer.LoadFromFile("tall.htm");
    EXPECT_EQ(viewer.Title(), "Tall");
    EXPECT_EQ(viewer.CurrentFile(), "C:\\site\\tall.htm");
    ASSERT_GT(viewer.DocumentHeight(), 200);
    EXPECT_TRUE(window.bars.vertical);
    const int bottom = viewer.DocumentHeight() - window.bars.paintHeight;

    // One line down shifts the painted contents; a page is a repaint.
    EXPECT_TRUE(viewer.KeyDown(kDown, false, false));
    EXPECT_EQ(viewer.VerticalPosition(), 16);
    EXPECT_EQ(window.shifts, std::vector<int>{-16});
    viewer.KeyDown(kNext, false, false);
    EXPECT_EQ(viewer.VerticalPosition(), 16 + window.bars.paintHeight - 16);
    viewer.KeyDown(kEnd, false, false);
    EXPECT_EQ(viewer.VerticalPosition(), bottom);
    EXPECT_EQ(window.position, bottom);
    // A wheel notch up with three lines: 48 pixels.
    viewer.Wheel(120);
    EXPECT_EQ(viewer.VerticalPosition(), bottom - 48);
    viewer.noWheelMouse = true;
    viewer.Wheel(120);
    EXPECT_EQ(viewer.VerticalPosition(), bottom - 48);

    // A narrower pane keeps the place in the document.
    const int before = viewer.VerticalPosition();
    viewer.pane.width = 300;
    viewer.Relayout();
    EXPECT_NEAR(viewer.VerticalPosition(), before, 40);
}

TEST_F(HtmlViewerTest, DraggingSelectsTextThatCopiesAndDoesNotFollowALink)
{
    viewer.LoadFromFile("index.htm");
    const auto [x1, y1] = PointOf(u"words", true);
    const auto [x2, y2] = PointOf(u" to select", true);
    viewer.MouseDown(MouseButton::Left, false, x1, y1);
    viewer.MouseMove(true, x2, y2);
    viewer.MouseUp(MouseButton::Left, false, x2, y2);
    EXPECT_EQ(viewer.SelectedText(), u"words");
    viewer.KeyDown(kC, false, true);
    EXPECT_EQ(window.copied, u"words");

    // A drag that ends on a link selects and stays on the page.
    const auto [lx, ly] = PointOf(u"second page");
    viewer.MouseDown(MouseButton::Left, false, x1, y1);
    viewer.MouseMove(true, lx + 8, ly);
    viewer.MouseUp(MouseButton::Left, false, lx + 8, ly);
    EXPECT_EQ(viewer.CurrentFile(), "C:\\site\\index.htm");
    EXPECT_FALSE(viewer.SelectedText().empty());

    // A double click selects a word.
    viewer.DoubleClick(x1, y1);
    EXPECT_EQ(viewer.SelectedText(), u"words");
}

TEST_F(HtmlViewerTest, HoverAndClickFollowLinksWithHistoryVisitedLinksAndRefresh)
{
    viewer.History().SetMaxCount(5);
    std::vector<std::string> covered, clicked;
    std::vector<std::pair<int, std::string>> refreshes;
    viewer.onHotSpotCovered = [&](const std::string& url) { covered.push_back(url); };
    viewer.onHotSpotClick = [&](const std::string& url) {
        clicked.push_back(url);
        return false;
    };
    viewer.onMetaRefresh = [&](int delay, const std::string& url) {
        refreshes.emplace_back(delay, url);
    };
    viewer.LoadFromFile("index.htm");
    const auto [x, y] = PointOf(u"second page");
    viewer.MouseMove(false, x, y);
    EXPECT_EQ(window.cursor, ViewerCursor::Hand);
    EXPECT_TRUE(window.hoverTimer);
    viewer.HoverTimerTick(false);  // the mouse left the document
    EXPECT_EQ(covered, (std::vector<std::string>{"two.htm", ""}));

    viewer.MouseDown(MouseButton::Left, false, x, y);
    viewer.MouseUp(MouseButton::Left, false, x, y);
    EXPECT_EQ(clicked, std::vector<std::string>{"two.htm"});
    EXPECT_EQ(viewer.CurrentFile(), "C:\\site\\two.htm");
    EXPECT_EQ(viewer.Title(), "Two");
    EXPECT_EQ(refreshes, (std::vector<std::pair<int, std::string>>{{1, "index.htm"}}));
    ASSERT_EQ(viewer.History().Entries().size(), 2u);
    EXPECT_TRUE(viewer.Visited().Contains("c:\\site\\TWO.htm"));

    // Back on the index, the visited link shows visited.
    viewer.LoadFromFile("index.htm");
    bool visited = false;
    for (const FontRun* run : viewer.GetDocument().links)
        visited = visited || (run->link.url == "two.htm" && run->visited);
    EXPECT_TRUE(visited);

    // A link to another file's anchor scrolls there; a text file is left alone.
    const auto [ex, ey] = PointOf(u"the end");
    viewer.MouseDown(MouseButton::Left, false, ex, ey);
    viewer.MouseUp(MouseButton::Left, false, ex, ey);
    EXPECT_EQ(viewer.CurrentFile(), "C:\\site\\tall.htm");
    EXPECT_GT(viewer.VerticalPosition(), 0);
    viewer.LoadFromFile("index.htm");
    viewer.SetLink("notes.txt", "");
    viewer.ActivateLink();
    EXPECT_EQ(viewer.CurrentFile(), "C:\\site\\index.htm");
}

// Links take the visited colour once followed, the hover colour under the pointer only with
// hover colouring on, and keep their TARGET.
TEST_F(HtmlViewerTest, LinksShowVisitedAndHoverColoursAndKeepTheirTarget)
{
    files.files["C:\\site\\links.htm"] =
        "<p><a href=two.htm target=side>two <b>bold</b></a></p><p><a href=tall.htm>tall</a></p>";
    const auto colourOf = [&](const std::string& url) {
        for (const FontRun* run : viewer.GetDocument().links)
            if (run->link.url == url)
                return run->font.color;
        ADD_FAILURE() << "no link " << url;
        return 0u;
    };
    viewer.Visited().Remember("C:\\site\\two.htm");
    for (const bool hoverOn : {false, true}) {
        SCOPED_TRACE(hoverOn);
        viewer.sheetSettings.overLinksActive = hoverOn;
        viewer.LoadFromFile("links.htm");
        const std::uint32_t normal = colourOf("tall.htm");
        const std::uint32_t visited = colourOf("two.htm");
        EXPECT_NE(visited, normal);
        std::vector<std::string> targets;
        for (const FontRun* run : viewer.GetDocument().links) {
            targets.push_back(run->link.target);
            // The bold piece of the visited link is visited too.
            if (run->link.url == "two.htm") {
                EXPECT_EQ(run->font.color, visited);
            }
        }
        EXPECT_EQ(targets, (std::vector<std::string>{"side", "side", ""}));

        const auto [x, y] = PointOf(u"tall");
        viewer.MouseMove(false, x, y);
        EXPECT_EQ(colourOf("tall.htm") != normal, hoverOn);
        viewer.MouseMove(false, x, y + 100);
        EXPECT_EQ(colourOf("tall.htm"), normal);
        // Leaving the window ends the hover too.
        viewer.MouseMove(false, x, y);
        viewer.HoverTimerTick(false);
        EXPECT_EQ(colourOf("tall.htm"), normal);
    }
}

TEST_F(HtmlViewerTest, MissingFilesPlainTextAndPanning)
{
    bool busyAfter = true;
    viewer.onProcessing = [&](bool busy) { busyAfter = busy; };
    try {
        viewer.LoadFromFile("missing.htm#x");
        ADD_FAILURE() << "no error";
    } catch (const ViewerError& error) {
        EXPECT_STREQ(error.what(), "Can't locate file: missing.htm");
    }
    EXPECT_FALSE(busyAfter);
    EXPECT_FALSE(viewer.Busy());

    viewer.LoadTextFromString("plain <b>text</b>\r\nsecond line");
    EXPECT_EQ(viewer.CurrentFile(), "");
    EXPECT_EQ(viewer.VerticalPosition(), 0);
    viewer.SelectAll();
    EXPECT_EQ(viewer.SelectedText(), u"plain <b>text</b>\r\nsecond line");

    // A middle click pans until the next click; moving far starts the scroll steps.
    viewer.LoadFromFile("tall.htm");
    viewer.MouseDown(MouseButton::Middle, false, 50, 50);
    viewer.MouseUp(MouseButton::Middle, false, 50, 50);
    EXPECT_TRUE(viewer.Panning());
    viewer.MouseMove(false, 50, 120);
    EXPECT_TRUE(window.dragTimer);
    viewer.DragScrollStep(120);
    EXPECT_EQ(viewer.VerticalPosition(), 32);
    EXPECT_EQ(window.cursor, ViewerCursor::PanDown);
    viewer.MouseDown(MouseButton::Left, false, 50, 120);
    EXPECT_FALSE(viewer.Panning());
    EXPECT_FALSE(window.dragTimer);
}

// What the owner is asked and told while a document loads: progress from start to end (a
// missing file too), the source before parsing, includes, scripts, style sheets and pictures
// from the owner before any file.
TEST_F(HtmlViewerTest, LoadingAsksTheOwnerAndReportsProgress)
{
    std::vector<std::pair<ProgressStage, int>> progress;
    std::vector<std::string> asked, scripts;
    viewer.onProgress = [&](ProgressStage stage, int percent) {
        progress.emplace_back(stage, percent);
    };
    viewer.onParseBegin = [](std::string& source) { source += "<p>added by the owner</p>"; };
    viewer.onInclude = [&](const std::string& command, const std::vector<std::string>& params) {
        asked.push_back("include " + command + " " + (params.empty() ? "" : params[0]));
        return std::string("<b>included text</b>");
    };
    viewer.onScript = [&](const std::string& name, const std::string& language,
                          const std::string& script) {
        scripts.push_back(language + ":" + script);
    };
    viewer.onStreamRequest = [&](const std::string& source) -> std::optional<std::string> {
        asked.push_back("sheet " + source);
        return std::string("body { background-color: #00ff00 }");
    };
    viewer.onImageRequest = [&](const std::string& source) -> std::optional<std::string> {
        asked.push_back("image " + source);
        if (source == "given.bmp")
            return fixtures::SolidBmp(3, 2, {255, 0, 0});
        return std::nullopt;
    };
    viewer.onBitmapRequest = [&](const std::string& source,
                                 std::optional<Rgb>&) -> std::optional<PixelImage> {
        asked.push_back("bitmap " + source);
        if (source != "drawn.bmp")
            return std::nullopt;
        PixelImage image;
        image.Allocate(7, 5, 24, 1u << 20);
        return image;
    };
    files.files["C:\\site\\asks.htm"] =
        "<link rel=stylesheet href=look.css><script language=JavaScript>go()</script>"
        "<p><!--#echo var=\"x\"--> <img src=given.bmp> <img src=drawn.bmp> <img src=gone.bmp></p>";
    viewer.LoadFromFile("asks.htm");

    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), (std::pair{ProgressStage::Starting, 0}));
    EXPECT_EQ(progress.back(), (std::pair{ProgressStage::Ending, 100}));
    EXPECT_EQ(scripts, std::vector<std::string>{"JavaScript:go()"});
    EXPECT_GE(fixtures::PositionOfText(viewer.GetDocument(), u"included text"), 0);
    EXPECT_GE(fixtures::PositionOfText(viewer.GetDocument(), u"added by the owner"), 0);
    const PixelImage* given = viewer.ImageFor("given.bmp");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->width, 3);
    EXPECT_EQ(given->ColorAt(1, 1), (Rgb{255, 0, 0}));
    const PixelImage* drawn = viewer.ImageFor("drawn.bmp");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->width, 7);
    EXPECT_EQ(viewer.ImageFor("gone.bmp"), nullptr);
    for (const char* expected : {"include echo", "sheet look.css", "bitmap given.bmp",
                                 "image given.bmp", "bitmap drawn.bmp", "image gone.bmp"})
        EXPECT_NE(std::find_if(asked.begin(), asked.end(),
                               [&](const std::string& a) { return a.rfind(expected, 0) == 0; }),
                  asked.end())
            << expected;

    // A missing file still ends its progress; a relayout starts and ends its own.
    progress.clear();
    EXPECT_THROW(viewer.LoadFromFile("missing.htm"), ViewerError);
    EXPECT_EQ(progress, (std::vector<std::pair<ProgressStage, int>>{{ProgressStage::Ending, 100}}));
    progress.clear();
    viewer.pane.width = 300;
    viewer.Relayout();
    EXPECT_EQ(progress, (std::vector<std::pair<ProgressStage, int>>{
                            {ProgressStage::Starting, 0}, {ProgressStage::Ending, 100}}));
}

// Every fiftieth paragraph laid out reports how far the layout went: from 75 on while a page
// loads (reading took the rest), from 0 in a relayout.
TEST_F(HtmlViewerTest, LayoutReportsItsProgressEveryFiftySections)
{
    std::vector<std::pair<ProgressStage, int>> progress;
    viewer.onProgress = [&](ProgressStage stage, int percent) {
        progress.emplace_back(stage, percent);
    };
    std::string page;
    for (int i = 0; i < 120; ++i)
        page += "<p>paragraph " + std::to_string(i) + "</p>";
    files.files["C:\\site\\long.htm"] = page;
    const auto layoutReports = [&] {
        std::vector<int> percents;
        for (const auto& [stage, percent] : progress)
            if (stage == ProgressStage::Running && (percents.empty() || percents.back() != percent))
                percents.push_back(percent);
        return percents;
    };
    viewer.LoadFromFile("long.htm");
    std::vector<int> loading = layoutReports();
    // Reading the source reports below 75; sections 50 and 100 of 120 at 85 and 95.
    loading.erase(std::remove_if(loading.begin(), loading.end(), [](int p) { return p < 75; }),
                  loading.end());
    EXPECT_EQ(std::set<int>(loading.begin(), loading.end()), (std::set<int>{85, 95}));
    progress.clear();
    viewer.pane.width = 300;
    viewer.Relayout();
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front(), (std::pair{ProgressStage::Starting, 0}));
    EXPECT_EQ(progress.back(), (std::pair{ProgressStage::Ending, 100}));
    const std::vector<int> relayout = layoutReports();
    EXPECT_EQ(std::set<int>(relayout.begin(), relayout.end()), (std::set<int>{41, 83}));
}

// Pointer events on pictures and words: over and click with the point on the picture, the
// right-click report of picture, link and word, and the double click after the selection.
TEST_F(HtmlViewerTest, PicturesAndWordsUnderThePointerAreReported)
{
    viewer.onBitmapRequest = [](const std::string&,
                                std::optional<Rgb>&) -> std::optional<PixelImage> {
        PixelImage image;
        image.Allocate(40, 30, 24, 1u << 20);
        return image;
    };
    files.files["C:\\site\\pics.htm"] =
        "<p>before <img src=p.bmp border=0> after</p><p><a href=two.htm>linked words</a></p>";
    viewer.LoadFromFile("pics.htm");
    viewer.Paint({0, 0, viewer.pane.width, viewer.pane.height});
    const InlineImage* over = nullptr;
    std::vector<std::string> events;
    viewer.onImageOver = [&](const InlineImage& image, int x, int y) {
        over = &image;
        events.push_back("over " + std::to_string(x) + "," + std::to_string(y));
    };
    viewer.onImageClick = [&](const InlineImage&, MouseButton button, bool, int x, int y) {
        events.push_back(std::string(button == MouseButton::Right ? "right" : "left") + " " +
                         std::to_string(x) + "," + std::to_string(y));
    };
    std::vector<RightClickInfo> rightClicks;
    viewer.onRightClick = [&](const RightClickInfo& info) {
        rightClicks.push_back(info);
        EXPECT_FALSE(window.hoverTimer);  // no hover check while the owner's menu is up
    };
    std::vector<std::pair<int, int>> doubles;
    viewer.onMouseDouble = [&](int x, int y) { doubles.emplace_back(x, y); };

    // The picture stands right after "before ".
    const auto [bx, by] = PointOf(u"before", true);
    const int imageX = bx - 1 + 7 * 8 + 5;
    const int imageY = by - 4 + 10;
    viewer.MouseMove(false, imageX, imageY);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(window.cursor, ViewerCursor::Arrow);
    viewer.MouseUp(MouseButton::Right, false, imageX, imageY);
    viewer.MouseDown(MouseButton::Left, false, imageX, imageY);
    viewer.MouseUp(MouseButton::Left, false, imageX, imageY);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "over 5,10");
    EXPECT_EQ(events[1], "right 5,10");
    EXPECT_EQ(events[2], "left 5,10");
    ASSERT_EQ(rightClicks.size(), 1u);
    EXPECT_EQ(rightClicks[0].image, over);
    EXPECT_EQ(rightClicks[0].imageX, 5);
    EXPECT_TRUE(rightClicks[0].word.empty());
    EXPECT_TRUE(window.hoverTimer);

    const auto [lx, ly] = PointOf(u"words", true);
    viewer.MouseUp(MouseButton::Right, false, lx + 3, ly);
    ASSERT_EQ(rightClicks.size(), 2u);
    EXPECT_EQ(rightClicks[1].image, nullptr);
    EXPECT_EQ(rightClicks[1].url, "two.htm");
    EXPECT_EQ(rightClicks[1].word, u"words");

    const auto [ax, ay] = PointOf(u"after", true);
    viewer.DoubleClick(ax + 3, ay);
    EXPECT_EQ(viewer.SelectedText(), u"after");
    viewer.noSelect = true;
    viewer.DoubleClick(ax + 3, ay);
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{ax + 3, ay}, {ax + 3, ay}}));
}

// Transparent pictures keep their masks through the viewer's cache: a GIF's transparent index,
// a palette PNG's transparent entry, the colour the owner names for its own picture; an opaque
// picture has none.
TEST_F(HtmlViewerTest, TransparentPicturesKeepTheirMasks)
{
    const auto bytesOf = [](const char* name) {
        const auto data = fixtures::ReadImageFixture(name);
        return std::string(data.begin(), data.end());
    };
    files.files["C:\\site\\disposal.gif"] = bytesOf("disposal.gif");
    files.files["C:\\site\\palette_trns.png"] = bytesOf("palette_trns.png");
    files.files["C:\\site\\still.gif"] = bytesOf("still.gif");
    // The owner's picture with the transparent colour it names: green at (2, 1).
    viewer.onBitmapRequest = [](const std::string& source,
                                std::optional<Rgb>& transparent) -> std::optional<PixelImage> {
        if (source != "given.bmp")
            return std::nullopt;
        PixelImage image;
        image.Allocate(4, 3, 24, 1u << 20);
        for (int x = 0; x < 4; ++x)
            image.SetColor(x, 0, {200, 10, 10});
        image.SetColor(2, 1, {0, 255, 0});
        transparent = Rgb{0, 255, 0};
        return image;
    };
    files.files["C:\\site\\pics.htm"] =
        "<img src=disposal.gif><img src=palette_trns.png>"
        "<img src=still.gif><img src=given.bmp>";
    viewer.LoadFromFile("pics.htm");
    struct Case
    {
        const char* source;
        bool masked;
        int x, y;  // a transparent pixel when masked
    };
    for (const Case& c : {Case{"disposal.gif", true, 1, 0}, Case{"palette_trns.png", true, 2, 1},
                          Case{"still.gif", false, 0, 0}, Case{"given.bmp", true, 2, 1}}) {
        SCOPED_TRACE(c.source);
        const MaskedImage picture = viewer.PictureFor(c.source);
        ASSERT_NE(picture.image, nullptr);
        ASSERT_EQ(picture.mask != nullptr, c.masked);
        if (!c.masked)
            continue;
        EXPECT_EQ(picture.mask->IndexAt(c.x, c.y), 1);
        EXPECT_EQ(picture.image->ColorAt(c.x, c.y), (Rgb{}));
        EXPECT_EQ(picture.mask->IndexAt(0, 0), 0);
        EXPECT_NE(picture.image->ColorAt(0, 0), (Rgb{}));
    }

    // TRANSP makes the colour of the lower-left pixel clear for that use of a picture without
    // transparency of its own; another use of it stays opaque, and GIFs keep their own masks.
    files.files["C:\\site\\transp.htm"] =
        "<img src=still.gif transp><img src=still.gif><img src=disposal.gif transp>";
    viewer.LoadFromFile("transp.htm");
    std::vector<MaskedImage> drawn;
    for (const PaintCommand& command : viewer.Paint({0, 0, 400, 200}).commands)
        if (const auto* image = std::get_if<ImageCommand>(&command))
            drawn.push_back(viewer.PictureFor(*image));
    ASSERT_EQ(drawn.size(), 3u);
    const MaskedImage& keyed = drawn[0];
    ASSERT_TRUE(keyed.image && keyed.mask);
    const int bottom = keyed.image->height - 1;
    const Rgb corner = viewer.PictureFor("still.gif").image->ColorAt(0, bottom);
    for (int y = 0; y <= bottom; ++y)
        for (int x = 0; x < keyed.image->width; ++x) {
            const bool clear = viewer.PictureFor("still.gif").image->ColorAt(x, y) == corner;
            EXPECT_EQ(keyed.mask->IndexAt(x, y), clear ? 1 : 0) << x << "," << y;
            if (clear) {
                EXPECT_EQ(keyed.image->ColorAt(x, y), (Rgb{}));
            }
        }
    EXPECT_EQ(drawn[1].mask, nullptr);
    EXPECT_EQ(drawn[2].mask, viewer.PictureFor("disposal.gif").mask);
}

// A missing picture shows the error picture inside its box, its ALT text wrapped beside it and a
// sunken frame; with images off it shows the default picture instead.
TEST_F(HtmlViewerTest, AMissingPictureShowsItsAltTextBesideTheErrorPicture)
{
    files.files["C:\\site\\gone.htm"] =
        "<p><img src=gone.png width=100 height=60 alt=\"Shop front at night\"></p>";
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        viewer.GetDocument().imagesShown = shown;
        viewer.LoadFromFile("gone.htm");
        const PaintPlan plan = viewer.Paint({0, 0, viewer.pane.width, viewer.pane.height});
        const ImageCommand* picture = nullptr;
        std::vector<std::u16string> lines;
        for (const PaintCommand& command : plan.commands) {
            if (const auto* image = std::get_if<ImageCommand>(&command))
                picture = image;
            if (const auto* text = std::get_if<TextCommand>(&command))
                if (text->font.name == "Arial")
                    lines.push_back(text->text);
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->source, shown ? kErrorPictureSource : kDefaultPictureSource);
        EXPECT_EQ(picture->rect.Width(), kStandardPictureSide);
        const MaskedImage standard = viewer.PictureFor(picture->source);
        ASSERT_NE(standard.image, nullptr);
        EXPECT_NE(standard.mask, nullptr);
        // 76 pixels beside the picture hold 9 characters of the fake font a line.
        EXPECT_EQ(lines, (std::vector<std::u16string>{u"Shop ", u"front at ", u"night "}));
    }
}

// A GIF of several frames plays against the viewer's clock while it is painted: the animation
// timer runs while the page has one, and each tick past a frame's delay shows the next frame.
TEST_F(HtmlViewerTest, AnimatedPicturesMoveOnWithTheClock)
{
    FakeClock clock;
    RecordingWindow playing;
    HtmlViewer animated{{measurer, fonts, codePages, files, {}, &clock}, playing};
    animated.pane = viewer.pane;
    const auto data = fixtures::ReadImageFixture("endless.gif");  // delays 50 and 30 ms
    files.files["C:\\site\\endless.gif"] = std::string(data.begin(), data.end());
    const auto still = fixtures::ReadImageFixture("still.gif");
    files.files["C:\\site\\still.gif"] = std::string(still.begin(), still.end());
    files.files["C:\\site\\still.htm"] = "<img src=still.gif>";
    files.files["C:\\site\\moving.htm"] = "<img src=endless.gif width=20 height=20>";

    animated.LoadFromFile("still.htm");
    EXPECT_FALSE(playing.animationTimer);
    animated.LoadFromFile("moving.htm");
    EXPECT_TRUE(playing.animationTimer);
    // The colour the page paints the picture in now.
    const auto shown = [&animated] {
        for (const PaintCommand& command : animated.Paint({0, 0, 400, 200}).commands)
            if (const auto* image = std::get_if<ImageCommand>(&command))
                return animated.PictureFor(*image).image->ColorAt(0, 0);
        return Rgb{};
    };
    const Rgb first = shown();
    EXPECT_EQ(animated.CurrentFrameOf("endless.gif"), 1);
    // A frame change repaints the picture's rectangle alone.
    const InlineImage& picture = *animated.GetDocument().animatedImages.at(0);
    const Rect box{picture.paintX, picture.paintY, picture.paintX + 20, picture.paintY + 20};

    struct Step
    {
        std::uint32_t advance;
        int frame;
        bool repainted;
    };
    for (const Step& step :
         {Step{10, 1, false}, Step{45, 2, true}, Step{10, 2, false}, Step{30, 1, true}}) {
        clock.now += step.advance;
        const int before = playing.invalidated;
        playing.areas.clear();
        animated.AnimationTick();
        EXPECT_EQ(animated.CurrentFrameOf("endless.gif"), step.frame) << clock.now;
        EXPECT_EQ(playing.invalidated, before) << clock.now;
        EXPECT_EQ(playing.areas, step.repainted ? std::vector<Rect>{box} : std::vector<Rect>{})
            << clock.now;
        EXPECT_EQ(shown() == first, step.frame == 1) << clock.now;
    }
}

// An ACTIVE GIF shows its first frame, its second under the pointer and its third while the
// button is down on it; one of more frames plays from its first while the pointer is over it.
// The same GIF without ACTIVE plays as it always does (once, 100 ms a frame).
TEST_F(HtmlViewerTest, HoverPicturesShowTheFrameOfTheirState)
{
    FakeClock clock;
    RecordingWindow hovering;
    HtmlViewer active{{measurer, fonts, codePages, files, {}, &clock}, hovering};
    active.pane = viewer.pane;
    for (const std::string name : {"three_states.gif", "four_frames.gif"}) {
        const auto data = fixtures::ReadImageFixture(name);
        files.files["C:\\site\\" + name] = std::string(data.begin(), data.end());
    }
    files.files["C:\\site\\hover.htm"] =
        "<p><img src=three_states.gif active width=20 height=20> "
        "<img src=four_frames.gif active width=20 height=20> "
        "<img src=three_states.gif width=20 height=20>";
    active.LoadFromFile("hover.htm");
    std::vector<Rect> boxes;
    const auto frames = [&] {
        std::vector<int> shown;
        boxes.clear();
        for (const PaintCommand& command : active.Paint({0, 0, 400, 200}).commands)
            if (const auto* image = std::get_if<ImageCommand>(&command)) {
                shown.push_back(image->frame);
                boxes.push_back(image->rect);
            }
        return shown;
    };
    using Frames = std::vector<int>;
    EXPECT_EQ(frames(), (Frames{1, 1, 1}));
    ASSERT_EQ(boxes.size(), 3u);
    const auto over = [&](const Rect& box) {
        active.MouseMove(false, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    const int repaints = hovering.invalidated;
    over(boxes[0]);
    EXPECT_GT(hovering.invalidated, repaints);
    EXPECT_EQ(frames(), (Frames{2, 1, 1}));
    active.MouseDown(MouseButton::Left, false, boxes[0].left + 2, boxes[0].top + 2);
    EXPECT_EQ(frames(), (Frames{3, 1, 1}));
    active.MouseUp(MouseButton::Left, false, boxes[0].left + 2, boxes[0].top + 2);
    EXPECT_EQ(frames(), (Frames{2, 1, 1}));
    EXPECT_EQ(active.PictureFor("three_states.gif", 3).image->ColorAt(0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(active.PictureFor("three_states.gif", 2).image->ColorAt(0, 0), (Rgb{0, 255, 0}));

    // Four frames play under the pointer (100 ms each) and stop when it leaves.
    over(boxes[1]);
    EXPECT_EQ(frames(), (Frames{1, 1, 1}));
    EXPECT_TRUE(hovering.animationTimer);
    clock.now += 110;
    active.AnimationTick();
    EXPECT_EQ(frames(), (Frames{1, 2, 2}));
    clock.now += 110;
    active.AnimationTick();
    EXPECT_EQ(frames(), (Frames{1, 3, 3}));
    active.MouseMove(false, 390, 190);
    EXPECT_EQ(frames(), (Frames{1, 1, 3}));

    // Leaving the window ends the hover too: the hover check runs while a picture is hovered.
    over(boxes[0]);
    EXPECT_EQ(frames(), (Frames{2, 1, 3}));
    EXPECT_TRUE(hovering.hoverTimer);
    active.HoverTimerTick(false);
    EXPECT_EQ(frames(), (Frames{1, 1, 3}));
}

// The owner hears of each PANEL as it is made, with its name, type and source, and again as
// it goes with its document.
TEST_F(HtmlViewerTest, TheOwnerHearsOfPanelsMadeAndGone)
{
    FakeControlHost host;
    viewer.SetControlHost(&host);
    std::vector<std::string> heard;
    const Panel* made = nullptr;
    viewer.onPanelCreate = [&](Panel& panel) {
        made = &panel;
        heard.push_back("create " + panel.name + " " + panel.type + " " + panel.source);
        host.Move(panel.control, 0, 0, 70, 30);  // the owner sizes what it fills
    };
    viewer.onPanelDestroy = [&](Panel& panel) {
        EXPECT_EQ(&panel, made);
        heard.push_back("destroy " + panel.name);
    };
    files.files["C:\\site\\panel.htm"] =
        "<p>before <panel name=chart type=bars src=sales.dat> after";
    viewer.LoadFromFile("panel.htm");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 70);  // its own size, as the owner left it
    viewer.LoadFromFile("index.htm");
    EXPECT_EQ(heard, (std::vector<std::string>{"create chart bars sales.dat", "destroy chart"}));
    viewer.SetControlHost(nullptr);
}

// An arrow key shifts the painted page by a line, unless the page's background picture stays
// fixed in the window: then the page is painted again around it.
TEST_F(HtmlViewerTest, ArrowKeysRepaintOverAFixedBackground)
{
    viewer.onBitmapRequest = [](const std::string&,
                                std::optional<Rgb>&) -> std::optional<PixelImage> {
        PixelImage image;
        image.Allocate(8, 8, 24, 1u << 20);
        return image;
    };
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "<p>line " + std::to_string(i) + "</p>";
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        files.files["C:\\site\\fixed.htm"] = std::string("<body background=tile.bmp") +
                                             (fixed ? " bgproperties=fixed>" : ">") + lines;
        viewer.LoadFromFile("fixed.htm");
        window.shifts.clear();
        const int repaints = window.invalidated;
        EXPECT_TRUE(viewer.KeyDown(kDown, false, false));
        EXPECT_EQ(window.shifts.empty(), fixed);
        EXPECT_EQ(window.invalidated > repaints, fixed);
    }
}

// A background colour in the style wins over BGCOLOR: on the table (whose cells without a colour
// of their own take the table's), on a row and on a cell of either kind. BGCOLOR alone still
// paints. The colour painted last under a cell's text is the one that shows.
TEST_F(HtmlViewerTest, AStyleBackgroundColourWinsOverBgcolor)
{
    const std::uint32_t red = MakeRgb(255, 0, 0), blue = MakeRgb(0, 0, 255);
    struct Case
    {
        const char* page;
        std::uint32_t shown;
        bool redPainted;  // BGCOLOR red still paints somewhere else
    };
    const Case cases[] = {
        {"<table bgcolor=red style=\"background-color:blue\"><tr><td>cell</table>", blue, false},
        {"<table><tr bgcolor=red style=\"background-color:blue\"><td>cell</table>", blue, false},
        {"<table><tr><td bgcolor=red style=\"background-color:blue\">cell</table>", blue, false},
        {"<table><tr><th bgcolor=red style=\"background-color:blue\">cell</table>", blue, false},
        {"<style>table { background-color: blue }</style>"
         "<table bgcolor=red><tr><td>cell</table>",
         blue, false},
        // The table's own BGCOLOR still paints its grid.
        {"<style>td { background-color: blue }</style>"
         "<table bgcolor=red><tr><td bgcolor=red>cell</table>",
         blue, true},
        {"<table bgcolor=red><tr><td>cell</table>", red, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        viewer.LoadDocumentString(c.page, "", DocumentKind::Html);
        const auto [x, y] = PointOf(u"cell");
        std::optional<std::uint32_t> underText;
        bool redPainted = false;
        for (const PaintCommand& command : viewer.Paint({0, 0, 400, 200}).commands)
            if (const auto* fill = std::get_if<FillCommand>(&command)) {
                redPainted = redPainted || fill->color == red;
                if (fill->rect.left <= x && x < fill->rect.right && fill->rect.top <= y &&
                    y < fill->rect.bottom)
                    underText = fill->color;
            }
        EXPECT_EQ(underText, c.shown);
        EXPECT_EQ(redPainted, c.redPainted);
    }
}

}  // namespace
