// The viewer's pictures as the document shows them: each use of an animated GIF plays on its own
// and only while it is on show, again from its start on a later visit; floated pictures paint
// their placeholder, link frame and focus frame as inline ones do; ALT texts are read in the
// page's code page; IMG NAME is an anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "setup/htmlview/forms/fake_control_host.h"
#include "setup/htmlview/forms/form.h"
#include "setup/htmlview/images/standard_pictures.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/layout/inline_image.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/tests/image_fixtures.h"
#include "setup/htmlview/tests/viewer_fakes.h"
#include "setup/htmlview/util/fake_platform.h"
#include "setup/htmlview/viewer/document_controls.h"
#include "setup/htmlview/viewer/html_viewer.h"

namespace {

using namespace htmlview;

class ViewerPicturesTest : public ::testing::Test
{
protected:
    ViewerPicturesTest()
    {
        viewer.pane.width = 400;
        viewer.pane.height = 200;
        for (const std::string name : {"endless.gif", "no_loop_block.gif"}) {
            const auto data = fixtures::ReadImageFixture(name);
            files.files["C:\\site\\" + name] = std::string(data.begin(), data.end());
        }
        files.files["C:\\site\\plain.htm"] = "<p>No pictures here</p>";
    }
    // The frame each use of the GIF plays now, in document order.
    std::vector<int> Frames()
    {
        std::vector<int> frames;
        for (const InlineImage* image : viewer.GetDocument().animatedImages)
            frames.push_back(image->play->CurrentFrame());
        return frames;
    }
    void PaintAll() { viewer.Paint({0, 0, viewer.pane.width, viewer.pane.height}); }
    // The clock moves on by `ms` and the animation timer ticks; true when it asked for a repaint
    // (of the pictures alone, never of the whole pane).
    bool Tick(std::uint32_t ms)
    {
        clock.now += ms;
        const int before = window.invalidated;
        const std::size_t areas = window.areas.size();
        viewer.AnimationTick();
        EXPECT_EQ(window.invalidated, before);
        return window.areas.size() > areas;
    }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    fakes::MemoryFiles files;
    fakes::RecordingWindow window;
    FakeClock clock;
    HtmlViewer viewer{{measurer, fonts, codePages, files, {}, &clock}, window};
};

// Two uses of one GIF (frames of 50 and 30 ms), the second below the pane: only the one on show
// moves on, each from its own frame; scrolled down, the other plays while the first rests.
TEST_F(ViewerPicturesTest, EachUseOfAGifPlaysOnItsOwnWhileItIsOnShow)
{
    std::string page = "<img src=endless.gif width=20 height=20>";
    for (int i = 0; i < 40; ++i)
        page += "<p>line " + std::to_string(i) + "</p>";
    page += "<img src=endless.gif width=20 height=20>";
    files.files["C:\\site\\two.htm"] = page;
    viewer.LoadFromFile("two.htm");
    EXPECT_TRUE(window.animationTimer);
    EXPECT_EQ(Frames(), (std::vector<int>{1, 1}));
    EXPECT_FALSE(Tick(60));  // nothing painted yet: nothing plays
    PaintAll();
    EXPECT_TRUE(Tick(60));
    EXPECT_EQ(Frames(), (std::vector<int>{2, 1}));

    viewer.ScrollToY(viewer.DocumentHeight());
    PaintAll();
    EXPECT_TRUE(Tick(60));
    EXPECT_EQ(Frames(), (std::vector<int>{2, 2}));
    EXPECT_TRUE(Tick(40));
    EXPECT_EQ(Frames(), (std::vector<int>{2, 1}));
    // The paint of the first use shows its own frame, not the other's.
    viewer.ScrollToY(0);
    std::vector<int> painted;
    for (const PaintCommand& command :
         viewer.Paint({0, 0, viewer.pane.width, viewer.pane.height}).commands)
        if (const auto* image = std::get_if<ImageCommand>(&command))
            painted.push_back(image->frame);
    EXPECT_EQ(painted, (std::vector<int>{2}));
}

// A GIF that plays once stops on its last frame; the page visited again plays it from the start.
// A page without a GIF that plays runs no timer and asks for no repaint.
TEST_F(ViewerPicturesTest, AFinishedGifPlaysAgainOnALaterVisit)
{
    files.files["C:\\site\\once.htm"] = "<img src=no_loop_block.gif width=20 height=20>";
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        viewer.LoadFromFile("once.htm");
        EXPECT_TRUE(window.animationTimer);
        PaintAll();
        EXPECT_EQ(Frames(), (std::vector<int>{1}));
        EXPECT_TRUE(Tick(60));
        EXPECT_EQ(Frames(), (std::vector<int>{2}));
        for (int i = 0; i < 5; ++i) {
            PaintAll();
            EXPECT_FALSE(Tick(60));
        }
        EXPECT_EQ(Frames(), (std::vector<int>{2}));

        viewer.LoadFromFile("plain.htm");
        EXPECT_FALSE(window.animationTimer);
        PaintAll();
        EXPECT_FALSE(Tick(60));
    }
}

// Where a picture's frames and texts are painted: its commands inside its box.
struct PaintedPicture
{
    const ImageCommand* picture = nullptr;
    std::u16string alt;
    const BorderCommand* linkFrame = nullptr;
    const FocusCommand* focus = nullptr;
};

PaintedPicture PictureIn(const PaintPlan& plan, const InlineImage& image, int scrollY)
{
    const Rect box{image.paintX, image.paintY - scrollY, image.paintX + image.imageWidth,
                   image.paintY - scrollY + image.imageHeight};
    const auto inside = [&box](const Rect& r) {
        return r.left >= box.left && r.top >= box.top && r.right <= box.right &&
               r.bottom <= box.bottom;
    };
    PaintedPicture found;
    for (const PaintCommand& command : plan.commands) {
        if (const auto* picture = std::get_if<ImageCommand>(&command);
            picture && inside(picture->rect))
            found.picture = picture;
        if (const auto* text = std::get_if<TextCommand>(&command);
            text && text->font.name == InlineImage::AltFont().name && text->x >= box.left &&
            text->x < box.right)
            found.alt += text->text;
        if (const auto* border = std::get_if<BorderCommand>(&command);
            border && border->outer == box)
            found.linkFrame = border;
        if (const auto* focus = std::get_if<FocusCommand>(&command); focus && focus->rect == box)
            found.focus = focus;
    }
    while (!found.alt.empty() && found.alt.back() == u' ')  // wrapped lines keep their spaces
        found.alt.pop_back();
    return found;
}

// The source of the picture painted in the image's box; empty for none.
std::string ShownIn(const PaintPlan& plan, const InlineImage& image)
{
    const PaintedPicture painted = PictureIn(plan, image, 0);
    return painted.picture ? painted.picture->source : std::string();
}

// The images of the document shown, in document order.
std::vector<InlineImage*> ImagesOf(Document& document)
{
    std::vector<InlineImage*> images;
    for (const auto& section : document.positionList)
        if (const auto* text = dynamic_cast<const TextSection*>(section))
            for (const auto& image : text->images)
                images.push_back(image.get());
    return images;
}

// A missing picture shows the error picture, its ALT text and a frame whether it stands in the
// line or floats; in a link the frame is the link's colour; while the link has the focus a focus
// frame surrounds it. The same holds for a picture that loads, and for an image button.
TEST_F(ViewerPicturesTest, FloatedPicturesShowTheirPlaceholderAndFramesAsInlineOnes)
{
    FakeControlHost host;
    viewer.SetControlHost(&host);
    files.files["C:\\site\\still.gif"] = [] {
        const auto data = fixtures::ReadImageFixture("still.gif");
        return std::string(data.begin(), data.end());
    }();
    for (const std::string align : {"", " align=left", " align=right"}) {
        SCOPED_TRACE(align);
        files.files["C:\\site\\floats.htm"] =
            "<body link=#0000ff><p>Words before <img src=gone.png width=90 height=40 alt=Logo" +
            align + "> and after. <a href=next.htm>linked <img src=gone.png width=90 height=40 " +
            "alt=Gone" + align + "> <img src=still.gif width=30 height=20" + align +
            "></a> <form><input type=image src=still.gif name=go width=30 height=20" + align +
            "></form>";
        viewer.LoadFromFile("floats.htm");
        Document& document = viewer.GetDocument();
        const std::vector<InlineImage*> images = ImagesOf(document);
        ASSERT_EQ(images.size(), 4u);
        EXPECT_EQ(images[0]->IsFloat(), !align.empty());

        const PaintPlan unfocused = viewer.Paint({0, 0, 400, 200});
        const PaintedPicture plain = PictureIn(unfocused, *images[0], 0);
        ASSERT_NE(plain.picture, nullptr);
        EXPECT_EQ(plain.picture->source, kErrorPictureSource);
        EXPECT_EQ(plain.alt, u"Logo");
        EXPECT_EQ(plain.linkFrame, nullptr);
        for (const InlineImage* linked : {images[1], images[2]}) {
            const PaintedPicture shown = PictureIn(unfocused, *linked, 0);
            ASSERT_NE(shown.picture, nullptr);
            ASSERT_NE(shown.linkFrame, nullptr);
            EXPECT_EQ(shown.linkFrame->colors[0] & 0xFFFFFF, 0xFF0000u);  // blue
            EXPECT_EQ(shown.focus, nullptr);
        }
        EXPECT_EQ(PictureIn(unfocused, *images[1], 0).alt, u"Gone");
        EXPECT_EQ(PictureIn(unfocused, *images[2], 0).picture->source, "still.gif");

        const int stop = viewer.Controls()->LinkStopOf(document.links.front()->link.linkNumber);
        host.Raise(stop, ControlEvent::Enter);
        const PaintPlan focused = viewer.Paint({0, 0, 400, 200});
        EXPECT_NE(PictureIn(focused, *images[1], 0).focus, nullptr);
        EXPECT_NE(PictureIn(focused, *images[2], 0).focus, nullptr);
        EXPECT_EQ(PictureIn(focused, *images[0], 0).focus, nullptr);
        EXPECT_EQ(PictureIn(focused, *images[3], 0).focus, nullptr);
        host.Raise(stop, ControlEvent::Leave);

        const auto* button = dynamic_cast<const ImageButtonControl*>(images[3]->clickTarget);
        ASSERT_NE(button, nullptr);
        host.Raise(button->control, ControlEvent::Enter);
        const PaintPlan pressed = viewer.Paint({0, 0, 400, 200});
        EXPECT_NE(PictureIn(pressed, *images[3], 0).focus, nullptr);
        host.Raise(button->control, ControlEvent::Leave);
    }
    viewer.SetControlHost(nullptr);
}

// A picture missing at one load is not kept as missing: the load asks for it once (however often
// the page is laid out and painted) and the next load asks again, so a picture written in
// between shows. The file is read when the owner gives no bytes, and the owner is asked first.
TEST_F(ViewerPicturesTest, APictureMissingAtOneLoadIsAskedForAgainAtTheNext)
{
    std::map<std::string, int> asked;
    viewer.onImageRequest = [&asked](const std::string& source) -> std::optional<std::string> {
        ++asked[source];
        return std::nullopt;
    };
    files.files["C:\\site\\late.htm"] =
        "<p>A picture <img src=later.bmp alt=Later> written later</p>";
    viewer.LoadFromFile("late.htm");
    PaintAll();
    viewer.pane.width = 300;
    viewer.Relayout();
    PaintAll();
    EXPECT_EQ(asked["later.bmp"], 1);
    ASSERT_EQ(ImagesOf(viewer.GetDocument()).size(), 1u);
    const InlineImage& missing = *ImagesOf(viewer.GetDocument())[0];
    EXPECT_EQ(ShownIn(viewer.Paint({0, 0, 300, 200}), missing), kErrorPictureSource);
    EXPECT_EQ(viewer.CachedImageCount(), 0u);

    files.files["C:\\site\\later.bmp"] = fixtures::SolidBmp(40, 30, {0, 0, 255});
    viewer.LoadFromFile("plain.htm");
    viewer.LoadFromFile("late.htm");
    EXPECT_EQ(asked["later.bmp"], 2);
    const InlineImage& shown = *ImagesOf(viewer.GetDocument())[0];
    EXPECT_FALSE(shown.placeholder);
    EXPECT_EQ(shown.objWidth, 40);
    EXPECT_EQ(ShownIn(viewer.Paint({0, 0, 300, 200}), shown), "later.bmp");
    // Now it is kept: a later visit takes it from the cache.
    viewer.LoadFromFile("late.htm");
    EXPECT_EQ(asked["later.bmp"], 2);
}

// An owner that answers with the waiting stream has the picture wait: every image of that source
// shows the default picture (asked for once) and is listed in MissingImages, as is a background
// still to come. Delivered, the picture shows in every image, the layout is redone for its size
// and the list lets go of it; bytes that are no picture give the error picture. A source nothing
// waits for is not taken.
TEST_F(ViewerPicturesTest, APendingPictureShowsTheDefaultPictureUntilItIsDelivered)
{
    std::map<std::string, int> asked;
    viewer.onImageRequest = [&asked](const std::string& source) -> std::optional<std::string> {
        ++asked[source];
        return std::string(kWaitingStream);
    };
    files.files["C:\\site\\waits.htm"] =
        "<body background=back.bmp><p>Slow <img src=slow.bmp alt=Slow> and again "
        "<img src=SLOW.bmp alt=Again></p><p><img src=broken.bmp alt=Broken></p><p>below</p>";
    viewer.LoadFromFile("waits.htm");
    Document& document = viewer.GetDocument();
    const std::vector<InlineImage*> images = ImagesOf(document);
    ASSERT_EQ(images.size(), 3u);
    const PaintPlan waiting = viewer.Paint({0, 0, 400, 200});
    for (const InlineImage* image : images) {
        EXPECT_TRUE(image->pending);
        EXPECT_EQ(ShownIn(waiting, *image), kDefaultPictureSource);
    }
    EXPECT_EQ(asked,
              (std::map<std::string, int>{{"back.bmp", 1}, {"slow.bmp", 1}, {"broken.bmp", 1}}));
    const auto listed = [&] {
        std::vector<std::pair<std::string, const InlineImage*>> names;
        for (const Document::MissingImage& missing : viewer.MissingImages())
            names.emplace_back(missing.source, missing.image);
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(listed(), (std::vector<std::pair<std::string, const InlineImage*>>{
                            {"BACK.BMP", nullptr},
                            {"BROKEN.BMP", images[2]},
                            {"SLOW.BMP", std::min(images[0], images[1])},
                            {"SLOW.BMP", std::max(images[0], images[1])}}));
    const int heightBefore = viewer.DocumentHeight();
    const int repaintsBefore = window.invalidated;

    EXPECT_FALSE(viewer.DeliverImage("other.bmp", fixtures::SolidBmp(2, 2, {0, 0, 0})));
    EXPECT_TRUE(viewer.DeliverImage("slow.bmp", fixtures::SolidBmp(60, 150, {0, 255, 0})));
    EXPECT_GT(window.invalidated, repaintsBefore);
    EXPECT_GE(viewer.DocumentHeight(), heightBefore + 150 - InlineImage::kPlaceholderMin);
    const PaintPlan delivered = viewer.Paint({0, 0, 400, 400});
    for (const InlineImage* image : {images[0], images[1]}) {
        EXPECT_FALSE(image->placeholder);
        EXPECT_EQ(image->objHeight, 150);
        EXPECT_EQ(ShownIn(delivered, *image), image->source);
    }
    EXPECT_EQ(listed(), (std::vector<std::pair<std::string, const InlineImage*>>{
                            {"BACK.BMP", nullptr}, {"BROKEN.BMP", images[2]}}));
    EXPECT_FALSE(viewer.DeliverImage("slow.bmp", fixtures::SolidBmp(2, 2, {0, 0, 0})));

    EXPECT_TRUE(viewer.DeliverImage("broken.bmp", "no picture"));
    EXPECT_TRUE(viewer.DeliverImage("back.bmp", fixtures::SolidBmp(8, 8, {255, 0, 0})));
    EXPECT_TRUE(viewer.MissingImages().empty());
    const PaintPlan done = viewer.Paint({0, 0, 400, 400});
    EXPECT_EQ(ShownIn(done, *images[2]), kErrorPictureSource);
    EXPECT_TRUE(std::any_of(done.commands.begin(), done.commands.end(), [](const PaintCommand& c) {
        const auto* image = std::get_if<ImageCommand>(&c);
        return image && image->source == "back.bmp";
    }));
    EXPECT_EQ(asked,
              (std::map<std::string, int>{{"back.bmp", 1}, {"slow.bmp", 1}, {"broken.bmp", 1}}));
}

// ALT is read in the page's code page (Windows-1252 unless the page names another), entities
// included.
TEST_F(ViewerPicturesTest, AltTextIsReadInThePagesCodePage)
{
    struct Case
    {
        const char* page;
        std::u16string alt;
    };
    const Case cases[] = {
        {"<img src=gone.png alt=\"Caf\xE9\">", u"Caf\u00E9"},
        {"<img src=gone.png alt=\"Caf&eacute; &#8364;5\">", u"Caf\u00E9 \u20AC5"},
        {"<meta http-equiv=content-type content=\"text/html; charset=utf-8\">"
         "<img src=gone.png alt=\"Caf\xC3\xA9\">",
         u"Caf\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        files.files["C:\\site\\alt.htm"] = c.page;
        viewer.LoadFromFile("alt.htm");
        std::u16string painted;
        for (const PaintCommand& command : viewer.Paint({0, 0, 400, 200}).commands)
            if (const auto* text = std::get_if<TextCommand>(&command))
                if (text->font.name == InlineImage::AltFont().name)
                    painted += text->text;
        std::erase(painted, u' ');
        std::u16string expected = c.alt;
        std::erase(expected, u' ');
        EXPECT_EQ(painted, expected);
    }
}

// IMG NAME enters the anchor list as A NAME does; ID does too.
TEST_F(ViewerPicturesTest, APictureNameIsAnAnchor)
{
    std::string page;
    for (int i = 0; i < 40; ++i)
        page += "<p>line " + std::to_string(i) + "</p>";
    page += "<p><img src=gone.png name=Chart width=30 height=30> <img src=gone.png id=seal>";
    for (int i = 0; i < 40; ++i)
        page += "<p>more " + std::to_string(i) + "</p>";
    files.files["C:\\site\\named.htm"] = page;
    viewer.LoadFromFile("named.htm");
    for (const std::string name : {"#chart", "CHART", "seal"}) {
        SCOPED_TRACE(name);
        viewer.ScrollToY(0);
        EXPECT_TRUE(viewer.ScrollToAnchor(name));
        EXPECT_GT(viewer.VerticalPosition(), 200);
    }
    EXPECT_FALSE(viewer.ScrollToAnchor("gone"));
}

}  // namespace
