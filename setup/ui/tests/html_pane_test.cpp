// The HTML pane without a window: its published settings keep their bounds and take effect, the
// viewer's events reach the handlers a page assigns to the pane, and its picture cache keeps only
// what recent loads used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "setup/forms/class_builder.h"
#include "setup/htmlview/tests/text_position.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "tests/support/scratch_removal.h"

namespace setup::ui::testing {
namespace {

TEST(HtmlPaneSettings, ValuesAreKeptInTheirBounds)
{
    THtmlPane pane(nullptr);
    struct Case
    {
        std::int32_t cache, expectedCache;
        double scale, expectedScale;
        const char* root;
        const char* expectedRoot;
        std::int32_t visited, expectedVisited;
    };
    const Case cases[] = {
        {50, 20, 10.0, 4.0, "  C:\\site\\ ", "C:\\site", -1, 0},
        {-3, 0, 0.1, 0.25, "\\\\server\\share", "\\\\server\\share", 7, 7},
        {7, 7, 2.5, 2.5, "", "", 50, 50},
    };
    for (const Case& c : cases) {
        pane.SetImageCacheCount(c.cache);
        pane.SetPrintScale(c.scale);
        pane.SetServerRoot(c.root);
        pane.SetVisitedMaxCount(c.visited);
        EXPECT_EQ(pane.ImageCacheCount(), c.expectedCache);
        EXPECT_EQ(pane.PrintScale(), c.expectedScale);
        EXPECT_EQ(pane.ServerRoot(), c.expectedRoot);
        EXPECT_EQ(pane.VisitedMaxCount(), c.expectedVisited);
    }
}

// A page with handlers for the pane's document events.
class PaneEventPage : public TForm
{
public:
    FORMS_CLASS_INFO()
    PaneEventPage() : TForm(nullptr) {}
    void Progress(TObject*, ThtProgressStage stage, std::int32_t percent)
    {
        log.push_back("progress " + std::to_string(stage) + " " + std::to_string(percent));
    }
    void ParseBegin(TObject*, std::string& source) { source += "<p>from the handler</p>"; }
    void Include(TObject*, const std::string& command, const std::vector<std::string>&,
                 std::string& text)
    {
        text = "included " + command;
    }
    void Script(TObject*, const std::string&, const std::string& language, const std::string& text)
    {
        log.push_back("script " + language + " " + text);
    }
    void Sheet(TObject*, const std::string& source, std::optional<std::string>& stream)
    {
        log.push_back("sheet " + source);
        stream = "body { background-color: #0000ff }";
    }
    void Move(TObject*, TShiftState, std::int32_t x, std::int32_t y)
    {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void Wheel(TObject*, TShiftState, std::int32_t delta, TPoint at, bool& handled)
    {
        log.push_back("wheel " + std::to_string(delta) + " at " + std::to_string(at.x) + "," +
                      std::to_string(at.y));
        handled = delta > 0;  // the page keeps the upward turns for itself
    }
    void DragOver(TObject*, const TDraggedData* data, std::int32_t, std::int32_t, TDragState state,
                  bool& accept)
    {
        accept = state != dsDragLeave && !data->files.empty() && data->files[0].ends_with(".htm");
    }
    void Dropped(TObject*, const TDraggedData* data, std::int32_t x, std::int32_t y)
    {
        log.push_back("drop " + data->files.at(0) + " at " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void Sound(TObject*, const std::string& source, std::int32_t loop, bool terminate)
    {
        log.push_back("sound " + source + " " + std::to_string(loop) + (terminate ? " stop" : ""));
    }
    void HistoryChanged(TObject*) { log.push_back("history"); }
    // Every picture is the same one pixel, asked for by name.
    static std::string PixelBmp()
    {
        static constexpr unsigned char kPixelBmp[] = {
            'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
            0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
            0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
        return std::string(std::begin(kPixelBmp), std::end(kPixelBmp));
    }
    void Picture(TObject*, const std::string& source, std::optional<std::string>& stream)
    {
        ++asked[source];
        stream = PixelBmp();
    }
    // Every picture is still to come.
    void LatePicture(TObject*, const std::string& source, std::optional<std::string>& stream)
    {
        ++asked[source];
        stream = THtmlPane::WaitingStream();
    }
    template <class Event>
    void Handle(Event& event, const char* method)
    {
        static_cast<forms::TMethod&>(event) = {StaticClass().FindMethod(method), this};
    }
    std::vector<std::string> log;
    std::map<std::string, int> asked;
};

const forms::ClassInfo& PaneEventPage::StaticClass()
{
    using P = PaneEventPage;
    static const forms::ClassInfo info =
        forms::ClassBuilder<P>("TPaneEventPage", &TForm::StaticClass())
            .Method("Progress", &P::Progress)
            .Method("ParseBegin", &P::ParseBegin)
            .Method("Include", &P::Include)
            .Method("Script", &P::Script)
            .Method("Sheet", &P::Sheet)
            .Method("Move", &P::Move)
            .Method("Wheel", &P::Wheel)
            .Method("DragOver", &P::DragOver)
            .Method("Dropped", &P::Dropped)
            .Method("Sound", &P::Sound)
            .Method("HistoryChanged", &P::HistoryChanged)
            .Method("Picture", &P::Picture)
            .Method("LatePicture", &P::LatePicture)
            .Build();
    return info;
}

TEST(HtmlPaneEvents, DocumentEventsReachThePagesHandlers)
{
    PaneEventPage page;
    THtmlPane pane(nullptr);
    page.Handle(pane.onProgress, "Progress");
    page.Handle(pane.onParseBegin, "ParseBegin");
    page.Handle(pane.onInclude, "Include");
    page.Handle(pane.onScript, "Script");
    page.Handle(pane.onhtStreamRequest, "Sheet");
    pane.LoadDocumentString(
        "<link rel=stylesheet href=look.css><script language=VBScript>run</script>"
        "<p><!--#date--></p>",
        "", 0);
    htmlview::Document& document = pane.Viewer().GetDocument();
    EXPECT_GE(htmlview::fixtures::PositionOfText(document, u"included date"), 0);
    EXPECT_GE(htmlview::fixtures::PositionOfText(document, u"from the handler"), 0);
    ASSERT_GE(page.log.size(), 4u);
    EXPECT_EQ(page.log.front(), "progress 0 0");
    EXPECT_EQ(page.log.back(), "progress 2 100");
    EXPECT_NE(std::find(page.log.begin(), page.log.end(), "sheet look.css"), page.log.end());
    EXPECT_NE(std::find(page.log.begin(), page.log.end(), "script VBScript run"), page.log.end());

    // Unassigned, the pane reads the sheet's file and leaves includes out.
    pane.onhtStreamRequest = {};
    pane.onInclude = {};
    page.log.clear();
    pane.LoadDocumentString("<link rel=stylesheet href=missing.css><p>a<!--#date-->b</p>", "", 0);
    EXPECT_EQ(std::find(page.log.begin(), page.log.end(), "sheet missing.css"), page.log.end());
    EXPECT_LT(htmlview::fixtures::PositionOfText(pane.Viewer().GetDocument(), u"included"), 0);
}

// The pointer's events: OnMouseMove before the document follows the pointer, OnMouseWheel before
// the document scrolls (a handler that takes the wheel keeps it still), and a drag from another
// program offered to OnDragOver and dropped on OnDragDrop only where it was accepted.
TEST(HtmlPaneEvents, PointerWheelAndDragEventsReachThePagesHandlers)
{
    PaneEventPage page;
    THtmlPane pane(nullptr);
    for (const char* name :
         {"OnMouseMove", "OnMouseWheel", "OnDragOver", "OnDragDrop", "OnPanelPrint"})
        EXPECT_NE(THtmlPane::StaticClass().FindProperty(name), nullptr) << name;
    page.Handle(pane.onMouseMove, "Move");
    page.Handle(pane.onMouseWheel, "Wheel");
    std::string tall;
    for (int i = 0; i < 60; ++i)
        tall += "<p>line " + std::to_string(i) + "</p>";
    pane.LoadDocumentString(tall, "", 0);
    pane.MouseMoveFromWindow({}, 5, 7);
    pane.WheelFromWindow({}, -120, {300, 200});
    const int scrolled = pane.Viewer().VerticalPosition();
    EXPECT_GT(scrolled, 0);
    pane.WheelFromWindow({}, 120, {300, 200});
    EXPECT_EQ(pane.Viewer().VerticalPosition(), scrolled);
    EXPECT_EQ(page.log, (std::vector<std::string>{"move 5,7", "wheel -120 at 300,200",
                                                  "wheel 120 at 300,200"}));

    int changes = 0;
    pane.dragsChanged = [&] { ++changes; };
    EXPECT_FALSE(pane.TakesDrags());
    TDragDropEvent dropped;
    page.Handle(dropped, "Dropped");
    pane.SetOnDragDrop(dropped);
    EXPECT_TRUE(pane.TakesDrags());
    // Without OnDragOver nothing is taken.
    page.log.clear();
    const TDraggedData page2{{"C:\\site\\two.htm"}, {}};
    const TDraggedData notes{{"C:\\site\\notes.txt"}, {}};
    EXPECT_FALSE(pane.DragOverFromWindow(page2, 3, 4, dsDragEnter));
    pane.DropFromWindow(page2, 3, 4);
    TDragOverEvent over;
    page.Handle(over, "DragOver");
    pane.SetOnDragOver(over);
    EXPECT_FALSE(pane.DragOverFromWindow(notes, 3, 4, dsDragEnter));
    pane.DropFromWindow(notes, 3, 4);
    EXPECT_TRUE(pane.DragOverFromWindow(page2, 8, 9, dsDragMove));
    pane.DropFromWindow(page2, 8, 9);
    EXPECT_EQ(page.log, std::vector<std::string>{"drop C:\\site\\two.htm at 8,9"});
    pane.SetOnDragOver({});
    pane.SetOnDragDrop({});
    EXPECT_FALSE(pane.TakesDrags());
    EXPECT_EQ(changes, 4);
}

// Pages of three pictures each loaded one after another: the cache keeps the pictures of the page
// shown and of the ImageCacheCount loads before it, and no more; a page visited again within that
// asks for none of its pictures, one visited later asks for them all. A lower ImageCacheCount
// frees at once what the page shown does not use; at 0 nothing outlives the next load.
TEST(HtmlPaneImages, TheCacheKeepsOnlyWhatRecentLoadsUsed)
{
    PaneEventPage page;
    THtmlPane pane(nullptr);
    page.Handle(pane.onImageRequest, "Picture");
    pane.SetImageCacheCount(2);
    const auto pageOf = [](int number) {
        std::string html;
        for (int i = 0; i < 3; ++i)
            html += "<img src=p" + std::to_string(number) + "_" + std::to_string(i) + ".bmp>";
        return html;
    };
    const auto askedFor = [&](int number) {
        int count = 0;
        for (int i = 0; i < 3; ++i)
            count += page.asked["p" + std::to_string(number) + "_" + std::to_string(i) + ".bmp"];
        return count;
    };
    for (int number = 0; number < 10; ++number) {
        pane.LoadDocumentString(pageOf(number), "", 0);
        EXPECT_EQ(askedFor(number), 3) << number;
        EXPECT_LE(pane.Viewer().CachedImageCount(), 3u * 3u) << number;
    }
    pane.LoadDocumentString(pageOf(8), "", 0);  // two loads ago
    EXPECT_EQ(askedFor(8), 3);
    pane.LoadDocumentString(pageOf(5), "", 0);
    EXPECT_EQ(askedFor(5), 6);
    EXPECT_EQ(pane.Viewer().CachedImageCount(), 3u * 3u);  // pages 9, 8 and 5
    pane.SetImageCacheCount(0);
    EXPECT_EQ(pane.Viewer().CachedImageCount(), 3u);
    // With no load to wait, even the page shown again reads its pictures anew.
    pane.LoadDocumentString(pageOf(5), "", 0);
    EXPECT_EQ(askedFor(5), 9);
}

// A handler that hands back the pane's waiting stream has the picture wait; delivered through the
// pane, it shows.
TEST(HtmlPaneImages, AHandlerCanHaveAPictureWaitForItsDelivery)
{
    PaneEventPage page;
    THtmlPane pane(nullptr);
    page.Handle(pane.onImageRequest, "LatePicture");
    pane.LoadDocumentString("<p><img src=late.bmp></p>", "", 0);
    EXPECT_EQ(page.asked["late.bmp"], 1);
    ASSERT_EQ(pane.Viewer().MissingImages().size(), 1u);
    EXPECT_EQ(pane.Viewer().MissingImages()[0].source, "LATE.BMP");
    EXPECT_EQ(pane.Viewer().ImageFor("late.bmp"), nullptr);
    EXPECT_TRUE(pane.DeliverImage("late.bmp", PaneEventPage::PixelBmp()));
    EXPECT_TRUE(pane.Viewer().MissingImages().empty());
    ASSERT_NE(pane.Viewer().ImageFor("late.bmp"), nullptr);
    EXPECT_EQ(pane.Viewer().ImageFor("late.bmp")->width, 1);
    EXPECT_EQ(page.asked["late.bmp"], 1);
}

// A plain text stops the background sound as an HTML page does; lowering HistoryMaxCount empties
// the history and says so; a new DefBackground shows on the page at once.
TEST(HtmlPaneEvents, SoundHistoryAndBackgroundFollowTheirSettings)
{
    PaneEventPage page;
    THtmlPane pane(nullptr);
    page.Handle(pane.onSoundRequest, "Sound");
    page.Handle(pane.onHistoryChange, "HistoryChanged");
    pane.LoadDocumentString("<bgsound src=tune.wav loop=2><p>music</p>", "", 0);
    EXPECT_EQ(page.log, (std::vector<std::string>{"sound  0 stop", "sound tune.wav 2"}));
    page.log.clear();
    pane.LoadTextFromString("plain words");
    EXPECT_EQ(page.log, std::vector<std::string>{"sound  0 stop"});

    const std::filesystem::path folder = testsupport::ProgramScratchFolder() / "html-pane-history";
    std::filesystem::create_directories(folder);
    for (const char* name : {"one.htm", "two.htm"})
        std::ofstream(folder / name) << "<title>" << name << "</title><p>" << name;
    pane.SetHistoryMaxCount(5);
    page.log.clear();
    pane.LoadFromFile((folder / "one.htm").string());
    pane.LoadFromFile((folder / "two.htm").string());
    std::erase_if(page.log, [](const std::string& line) { return line.starts_with("sound"); });
    EXPECT_EQ(page.log, (std::vector<std::string>{"history", "history"}));
    EXPECT_EQ(pane.Viewer().History().Entries().size(), 2u);
    page.log.clear();
    pane.SetHistoryMaxCount(1);
    EXPECT_TRUE(pane.Viewer().History().Entries().empty());
    pane.SetHistoryMaxCount(0);  // nothing left to empty
    pane.SetHistoryMaxCount(3);
    EXPECT_EQ(page.log, std::vector<std::string>{"history"});
    EXPECT_TRUE(testsupport::RemoveScratchTree(folder));

    pane.LoadDocumentString("<p>on the default background</p>", "", 0);
    pane.SetDefBackground(TColor(0x00FF00));
    EXPECT_EQ(pane.DefBackground(), TColor(0x00FF00));
    EXPECT_EQ(pane.Viewer().BackgroundColor(), 0x00FF00u);
    const htmlview::PaintPlan plan = pane.Viewer().Paint({0, 0, 100, 100});
    ASSERT_FALSE(plan.commands.empty());
    const auto* fill = std::get_if<htmlview::FillCommand>(&plan.commands.front());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, 0x00FF00u);
}

}  // namespace
}  // namespace setup::ui::testing
