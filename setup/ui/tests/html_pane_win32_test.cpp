// Under Xvfb: an HTML pane on a page as a real window, driven by key, wheel and mouse messages:
// scrolling, selecting and copying text, hovering over and following a link, and a picture of the
// page checked for the document's colours in the pane's regions.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "setup/forms/class_builder.h"
#include "setup/htmlview/forms/panel.h"
#include "setup/htmlview/images/png_writer.h"
#include "setup/htmlview/tests/image_fixtures.h"
#include "setup/htmlview/tests/text_position.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/tests/html_pane_fixture_win32.h"
#include "setup/ui/tests/screen_picture_win32.h"

namespace setup::ui::testing {
namespace {

TEST_F(HtmlPaneWindowTest, KeysAndTheWheelScrollTheDocument)
{
    EXPECT_EQ(pane->GetDocumentTitle(), "First");
    EXPECT_TRUE(::GetWindowLongA(PaneWindow(), GWL_STYLE) & WS_VSCROLL);
    ::SendMessageA(PaneWindow(), WM_KEYDOWN, VK_DOWN, 0);
    app.ProcessMessages();
    EXPECT_EQ(ScrollPos(), 16);
    ::SendMessageA(PaneWindow(), WM_KEYDOWN, VK_END, 0);
    app.ProcessMessages();
    const int bottom = ScrollPos();
    EXPECT_GT(bottom, 200);
    ::SendMessageA(PaneWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    app.ProcessMessages();
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(ScrollPos(), bottom - static_cast<int>(lines) * 16);
    ::SendMessageA(PaneWindow(), WM_VSCROLL, SB_TOP, 0);
    app.ProcessMessages();
    EXPECT_EQ(ScrollPos(), 0);
    EXPECT_EQ(pane->Viewer().VerticalPosition(), 0);
}

TEST_F(HtmlPaneWindowTest, SelectedTextIsCopiedAndALinkIsHoveredAndFollowed)
{
    const POINT from = PointOf(u"words", true), to = PointOf(u" here", true);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, from);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
    Mouse(WM_LBUTTONUP, 0, to);
    EXPECT_EQ(pane->Viewer().SelectedText(), u"words");
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::SendMessageA(PaneWindow(), WM_KEYDOWN, 'C', 0);
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const std::u16string copied(static_cast<const char16_t*>(::GlobalLock(data)));
    ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(copied, u"words");

    const POINT link = PointOf(u"Second page");
    Mouse(WM_MOUSEMOVE, 0, link);
    EXPECT_EQ(pane->Viewer().LinkUrl(), "second.htm");
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, link);
    Mouse(WM_LBUTTONUP, 0, link);
    EXPECT_EQ(pane->GetDocumentTitle(), "Second");
    EXPECT_NE(pane->GetCurrentFile().find("second.htm"), std::string::npos);
}

TEST_F(HtmlPaneWindowTest, ThePicturedPageShowsTheDocumentInsideThePane)
{
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    const htmlview::PixelImage picture = CaptureForm(page);
    // The body's green inside the pane, the page's own colour outside it.
    const htmlview::Rgb inside = picture.ColorAt(200, 150);
    EXPECT_EQ(inside, (htmlview::Rgb{0, 255, 0}));
    EXPECT_NE(picture.ColorAt(345, 225), (htmlview::Rgb{0, 255, 0}));
    // Dark ink of the text in the first lines.
    bool ink = false;
    for (int y = 12; y < 40 && !ink; ++y)
        for (int x = 12; x < 200 && !ink; ++x) {
            const htmlview::Rgb c = picture.ColorAt(x, y);
            ink = c.red < 100 && c.green < 100 && c.blue < 100;
        }
    EXPECT_TRUE(ink);
}

// Pure colours come out exact on any screen: the page's own colour, a picture's and the text's.
// On a 256-colour screen the picture is kept in the shared palette, which the window realises
// before it copies its off-screen bitmap, and the colours are palette-relative.
TEST_F(HtmlPaneWindowTest, PureColoursOfPageTextAndPictureShowExactly)
{
    htmlview::PixelImage blue;
    blue.Allocate(40, 40, 24, 1u << 20);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            blue.SetColor(x, y, {0, 0, 255});
    const std::vector<std::uint8_t> png = htmlview::SavePng(blue);
    std::ofstream(folder / "blue.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder / "colours.htm")
        << "<body bgcolor=#ff00ff><img src=blue.png width=40 height=40>"
           "<p><font color=#ff0000 size=7>MMMMM</font></p>";
    pane->LoadFromFile((folder / "colours.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();

    HDC screen = ::GetDC(nullptr);
    const bool palette = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ::ReleaseDC(nullptr, screen);
    const htmlview::PixelImage* kept = pane->Viewer().ImageFor("blue.png");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->bitsPerPixel, palette ? 8 : 24);

    const htmlview::PixelImage picture = CaptureForm(page);
    SCOPED_TRACE("picture: " + htmlview::fixtures::WriteFailurePicture("pane-colours", picture));
    // The paint area's corner in the picture of the whole window.
    RECT window{};
    ::GetWindowRect(WindowOf(page), &window);
    POINT corner{1, 1};  // past the pane's frame
    ::ClientToScreen(PaneWindow(), &corner);
    const int left = corner.x - window.left, top = corner.y - window.top;
    int blueCount = 0, red = 0;
    for (int y = top; y < top + 198; ++y)
        for (int x = left; x < left + 318; ++x) {
            blueCount += picture.ColorAt(x, y) == htmlview::Rgb{0, 0, 255};
            red += picture.ColorAt(x, y) == htmlview::Rgb{255, 0, 0};
        }
    EXPECT_GE(blueCount, 40 * 40);
    EXPECT_GT(red, 50);
    EXPECT_EQ(picture.ColorAt(left + 250, top + 20), (htmlview::Rgb{255, 0, 255}));
    EXPECT_EQ(picture.ColorAt(left + 250, top + 190), (htmlview::Rgb{255, 0, 255}));
}

// The classic spacer: one pixel of a GIF whose only colour index is transparent.
constexpr std::uint8_t kSpacerGif[] = {
    'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4,
    1,   0,   0,   0,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0, 0, 2, 2,    0x44, 1,    0,    0x3B};

// 20 by 20 pixels of RGBA: the left half opaque red, the right half blue with alpha 0.
constexpr std::uint8_t kHalfClearRgbaPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x14, 0x08, 0x06, 0x00, 0x00, 0x00, 0x8D,
    0x89, 0x1D, 0x0D, 0x00, 0x00, 0x00, 0x20, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x9F, 0x18, 0x0C, 0x46, 0xC4, 0xE0, 0x51, 0x03, 0x47, 0x0D, 0x1C, 0x35,
    0x70, 0xD4, 0xC0, 0x51, 0x03, 0x47, 0xAA, 0x81, 0x00, 0xA8, 0x56, 0x55, 0xC7, 0xCB, 0x38,
    0x47, 0x32, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// A spacer GIF stretched by WIDTH and HEIGHT, a half-transparent palette PNG and a PNG with an
// alpha channel show the page's green through their transparent pixels instead of black or the
// hidden colour.
TEST_F(HtmlPaneWindowTest, TransparentPicturesShowThePageThroughThem)
{
    WriteBytes(folder / "spacer.gif", kSpacerGif, sizeof(kSpacerGif));
    htmlview::PixelImage half;
    half.Allocate(20, 20, 8, 1u << 20);
    half.palette.assign(256, {});
    half.palette[0] = {255, 0, 0};
    half.palette[1] = {0, 0, 255};  // transparent
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            half.SetIndex(x, y, x < 10 ? 0 : 1);
    const std::vector<std::uint8_t> png = htmlview::SavePng(half, &half.palette[1]);
    WriteBytes(folder / "half.png", png.data(), png.size());
    WriteBytes(folder / "alpha.png", kHalfClearRgbaPng, sizeof(kHalfClearRgbaPng));
    std::ofstream(folder / "clear.htm")
        << "<body bgcolor=#00ff00><img src=spacer.gif width=120 height=30 border=0>"
           "<img src=half.png width=40 height=40 border=0>"
           "<img src=alpha.png width=40 height=40 border=0>";
    pane->LoadFromFile((folder / "clear.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();

    const htmlview::PixelImage picture = CaptureForm(page);
    SCOPED_TRACE("picture: " + htmlview::fixtures::WriteFailurePicture("pane-clear", picture));
    EXPECT_EQ(CountInPane(picture, {}), 0);
    EXPECT_EQ(CountInPane(picture, {0, 0, 255}), 0);
    const int red = CountInPane(picture, {255, 0, 0});
    EXPECT_GE(red, 2 * 20 * 40 - 80);
    EXPECT_LE(red, 2 * 20 * 40 + 80);
}

// A visited link shows in the visited colour; with over-link colouring the link under the pointer
// turns to the hover colour and back when the pointer leaves.
TEST_F(HtmlPaneWindowTest, VisitedAndHoveredLinksShowTheirColours)
{
    const htmlview::Rgb linkBlue{0, 0, 255}, visitedPurple{128, 0, 128}, hoverRed{255, 0, 0};
    std::ofstream(folder / "links.htm")
        << "<body bgcolor=#ffffff><p><font size=7><a href=seen.htm>MMM</a></font></p>"
           "<p><font size=7><a href=other.htm>WWW</a></font></p>";
    pane->Viewer().Visited().Remember((folder / "seen.htm").string());
    pane->defOverLinkColor = TColor(0x0000FF);  // red, where the default is the link's blue
    ThtmlPaneOptions options = pane->HtOptions();
    options.Include(htOverLinksActive);
    pane->SetHtOptions(options);
    pane->LoadFromFile((folder / "links.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    const htmlview::PixelImage before = CaptureForm(page);
    SCOPED_TRACE("before: " + htmlview::fixtures::WriteFailurePicture("pane-links", before));
    EXPECT_GT(CountInPane(before, visitedPurple), 50);
    EXPECT_GT(CountInPane(before, linkBlue), 50);
    EXPECT_EQ(CountInPane(before, hoverRed), 0);

    // The pointer itself goes there too: the hover check watches where it really is.
    const POINT over = PointOf(u"WWW");
    POINT onScreen = over;
    ::ClientToScreen(PaneWindow(), &onScreen);
    ::SetCursorPos(onScreen.x, onScreen.y);
    Mouse(WM_MOUSEMOVE, 0, over);
    EXPECT_EQ(pane->Viewer().LinkUrl(), "other.htm");
    ::UpdateWindow(PaneWindow());
    const htmlview::PixelImage hovered = CaptureForm(page);
    SCOPED_TRACE("hovered: " +
                 htmlview::fixtures::WriteFailurePicture("pane-links-hover", hovered));
    EXPECT_GT(CountInPane(hovered, hoverRed), 50);
    EXPECT_EQ(CountInPane(hovered, linkBlue), 0);
    EXPECT_GT(CountInPane(hovered, visitedPurple), 50);

    ::SetCursorPos(0, 0);
    Mouse(WM_MOUSEMOVE, 0, {300, 190});
    ::UpdateWindow(PaneWindow());
    EXPECT_EQ(CountInPane(CaptureForm(page), hoverRed), 0);
}

// A table with ALIGN=RIGHT stands at the right edge with the text beside it; a table inside
// CENTER has as much room on its left as on its right.
TEST_F(HtmlPaneWindowTest, ARightTableHasTextBesideItAndACentredTableIsCentred)
{
    std::ofstream(folder / "tables.htm")
        << "<body bgcolor=#ffffff><table align=right bgcolor=#0000ff width=100 height=60 "
           "cellspacing=0><tr><td>&nbsp;</td></tr></table><p>Text beside the table</p>"
           "<br clear=all><center><table bgcolor=#ff0000 width=80 height=30 cellspacing=0>"
           "<tr><td>&nbsp;</td></tr></table></center>";
    pane->LoadFromFile((folder / "tables.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    const htmlview::PixelImage picture = CaptureForm(page);
    SCOPED_TRACE("picture: " + htmlview::fixtures::WriteFailurePicture("pane-tables", picture));
    RECT window{};
    ::GetWindowRect(WindowOf(page), &window);
    RECT area{};
    ::GetClientRect(PaneWindow(), &area);
    POINT corner{0, 0};
    ::ClientToScreen(PaneWindow(), &corner);
    const int left = corner.x - window.left, top = corner.y - window.top;
    // The span of a colour's pixels, and dark text ink, in pane coordinates.
    struct Span
    {
        int left = 10000, right = -1, top = 10000, bottom = -1;
    };
    auto spanOf = [&](htmlview::Rgb color) {
        Span s;
        for (int y = 0; y < area.bottom; ++y)
            for (int x = 0; x < area.right; ++x)
                if (picture.ColorAt(left + x, top + y) == color) {
                    s = {std::min(s.left, x), std::max(s.right, x), std::min(s.top, y),
                         std::max(s.bottom, y)};
                }
        return s;
    };
    const Span blue = spanOf({0, 0, 255});
    const Span red = spanOf({255, 0, 0});
    ASSERT_GE(blue.right, 0);
    ASSERT_GE(red.right, 0);
    // The blue table ends near the pane's right edge (scroll bar aside).
    EXPECT_GT(blue.left, area.right / 2);
    int inkBeside = 0;
    for (int y = blue.top; y <= blue.bottom; ++y)
        for (int x = 0; x < blue.left; ++x) {
            const htmlview::Rgb c = picture.ColorAt(left + x, top + y);
            inkBeside += c.red < 100 && c.green < 100 && c.blue < 100;
        }
    EXPECT_GT(inkBeside, 20);
    EXPECT_GT(red.top, blue.bottom);
    const int roomLeft = red.left, roomRight = area.right - 1 - red.right;
    EXPECT_LE(std::abs(roomLeft - roomRight), 20);  // margins and a scroll bar's width apart
    EXPECT_GT(roomLeft, 60);
}

// Two frames of 100 ms, red then blue, played endlessly.
constexpr std::uint8_t kRedBlueGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00,
    0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02,
    0x84, 0x51, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x8C, 0x53, 0x00, 0x3B};

// The animation timer repaints an animated GIF: over the test's clock both its frames show.
TEST_F(HtmlPaneWindowTest, AnAnimatedPictureShowsItsFramesInTurn)
{
    WriteBytes(folder / "anim.gif", kRedBlueGif, sizeof(kRedBlueGif));
    std::ofstream(folder / "anim.htm")
        << "<body bgcolor=#ffffff><img src=anim.gif width=40 height=40 border=0>";
    pane->LoadFromFile((folder / "anim.htm").string());
    bool red = false, blue = false;
    const DWORD end = ::GetTickCount() + 2000;
    while ((!red || !blue) && static_cast<LONG>(end - ::GetTickCount()) > 0) {
        const htmlview::PixelImage picture = CaptureForm(page);
        const int reds = CountInPane(picture, {255, 0, 0});
        const int blues = CountInPane(picture, {0, 0, 255});
        // One frame at a time, never a mix.
        EXPECT_TRUE(reds == 0 || blues == 0) << reds << " " << blues;
        red = red || reds >= 40 * 40;
        blue = blue || blues >= 40 * 40;
        ::Sleep(30);
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

// What reaches the pane's window while the test waits: animation timer ticks and paints, with the
// largest part a paint was to repaint.
struct PaneMessages
{
    static inline WNDPROC original = nullptr;
    static inline int ticks = 0, paints = 0;
    static inline LONG widest = 0, tallest = 0;
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_TIMER && wParam == 3)  // the pane's animation timer
            ++ticks;
        if (message == WM_PAINT) {
            ++paints;
            RECT update{};
            ::GetUpdateRect(window, &update, FALSE);
            widest = std::max(widest, update.right - update.left);
            tallest = std::max(tallest, update.bottom - update.top);
        }
        return ::CallWindowProcA(original, window, message, wParam, lParam);
    }
};

// The animation belongs to the page that shows it: each frame repaints the picture alone, and the
// page after it, without a GIF that plays, runs no animation timer and is not painted again while
// nothing changes.
TEST_F(HtmlPaneWindowTest, APageAfterAnAnimatedOneRunsNoTimerAndRepaintsNothing)
{
    WriteBytes(folder / "anim.gif", kRedBlueGif, sizeof(kRedBlueGif));
    std::ofstream(folder / "anim.htm")
        << "<body bgcolor=#ffffff><img src=anim.gif width=40 height=40 border=0>";
    PaneMessages::original = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        PaneWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaneMessages::Count)));
    const auto wait = [this](DWORD ms) {
        PaneMessages::ticks = PaneMessages::paints = 0;
        const DWORD end = ::GetTickCount() + ms;
        while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
            app.ProcessMessages();
            ::Sleep(10);
        }
    };
    pane->LoadFromFile((folder / "anim.htm").string());
    wait(150);  // the page's own first paint
    PaneMessages::widest = PaneMessages::tallest = 0;
    wait(400);
    EXPECT_GT(PaneMessages::ticks, 0);
    EXPECT_GT(PaneMessages::paints, 0);
    EXPECT_GT(PaneMessages::widest, 0);
    EXPECT_LE(PaneMessages::widest, 40);
    EXPECT_LE(PaneMessages::tallest, 40);
    pane->LoadFromFile((folder / "first.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    wait(100);  // a tick already queued may still come
    wait(400);
    EXPECT_EQ(PaneMessages::ticks, 0);
    EXPECT_EQ(PaneMessages::paints, 0);
    ::SetWindowLongPtrA(PaneWindow(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(PaneMessages::original));
}

// A missing picture's box holds the error picture and the ALT text, wrapped inside it.
TEST_F(HtmlPaneWindowTest, AMissingPictureShowsItsAltText)
{
    std::ofstream(folder / "gone.htm")
        << "<body bgcolor=#ffffff text=#0000ff><img src=gone.png width=160 height=60 "
           "alt=\"A picture of the shop front at night\">";
    pane->LoadFromFile((folder / "gone.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    // The picture's box: the error picture is drawn clipped to it.
    htmlview::Rect box;
    for (const htmlview::PaintCommand& command : pane->Viewer().Paint(kPaintArea).commands)
        if (const auto* image = std::get_if<htmlview::ImageCommand>(&command))
            box = image->clip;
    ASSERT_EQ(box.Width(), 160);
    ASSERT_EQ(box.Height(), 60);
    const htmlview::Rgb text{0, 0, 255}, cross{255, 0, 0};
    const htmlview::PixelImage picture = CaptureFormUntil(page, [&](const auto& shown) {
        return CountInPane(shown, text, box) > 40 && CountInPane(shown, cross, box) > 10;
    });
    SCOPED_TRACE("picture: " + htmlview::fixtures::WriteFailurePicture("pane-alt", picture));
    // The text in the page's text colour, the error picture's red cross (pure colours, exact on
    // a 256-colour screen too), both inside the box and nothing of them outside it.
    EXPECT_GT(CountInPane(picture, text, box), 40);
    EXPECT_GT(CountInPane(picture, cross, box), 10);
    EXPECT_EQ(CountInPane(picture, text), CountInPane(picture, text, box));
    EXPECT_EQ(CountInPane(picture, cross), CountInPane(picture, cross, box));
}

// A form whose published handler fills the pane's panels: a black rectangle over each.
struct PanelFiller : TForm
{
    FORMS_CLASS_INFO()
    using TForm::TForm;
    void Created(forms::TObject*, const std::string& name, const std::string&, const std::string&,
                 htmlview::Panel* panel)
    {
        names.push_back(name);
        const auto window = reinterpret_cast<HWND>(panel->host.NativeHandle(panel->control));
        RECT r{};
        ::GetClientRect(window, &r);
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 0, r.right,
                          r.bottom, window, nullptr, nullptr, nullptr);
    }
    void Destroyed(forms::TObject*, htmlview::Panel*) { ++destroyed; }
    std::vector<std::string> names;
    int destroyed = 0;
};

const forms::ClassInfo& PanelFiller::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<PanelFiller>("TPanelFiller", &TForm::StaticClass())
            .Method("Created", &PanelFiller::Created)
            .Method("Destroyed", &PanelFiller::Destroyed)
            .Build();
    return info;
}

// The host hears of a PANEL as it is made, fills its window, and the page shows what it put
// there; the panel's end is reported with its document's.
TEST_F(HtmlPaneWindowTest, APanelShowsWhatTheHostPutsInIt)
{
    PanelFiller filler;
    static_cast<forms::TMethod&>(pane->onPanelCreate) = {
        PanelFiller::StaticClass().FindMethod("Created"), &filler};
    static_cast<forms::TMethod&>(pane->onPanelDestroy) = {
        PanelFiller::StaticClass().FindMethod("Destroyed"), &filler};
    std::ofstream(folder / "panel.htm")
        << "<body bgcolor=#ffffff><p>A chart: <panel name=chart width=80 height=50></p>";
    pane->LoadFromFile((folder / "panel.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    app.ProcessMessages();
    const htmlview::PixelImage picture = CaptureForm(page);
    SCOPED_TRACE("picture: " + htmlview::fixtures::WriteFailurePicture("pane-panel", picture));
    EXPECT_EQ(filler.names, std::vector<std::string>{"chart"});
    // The rectangle's dark grey system colour, the nearest grey on a 256-colour screen (the
    // text's ink is far less).
    EXPECT_GE(CountInPaneWhere(picture,
                               [](htmlview::Rgb c) {
                                   return c.red == c.green && c.green == c.blue && c.red <= 128;
                               }),
              70 * 40);
    pane->LoadFromFile((folder / "first.htm").string());
    EXPECT_EQ(filler.destroyed, 1);
    static_cast<forms::TMethod&>(pane->onPanelCreate) = {};
    static_cast<forms::TMethod&>(pane->onPanelDestroy) = {};
}

// A form whose published handler records the pane's form submissions.
struct SubmitWatcher : TForm
{
    FORMS_CLASS_INFO()
    using TForm::TForm;
    void Submitted(forms::TObject*, const std::string& action, const std::string&,
                   const std::string&, const std::string&, const std::vector<std::string>& items)
    {
        std::string line = action;
        for (const std::string& item : items)
            line += " " + item;
        submissions.push_back(line);
    }
    std::vector<std::string> submissions;
};

const forms::ClassInfo& SubmitWatcher::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<SubmitWatcher>("TSubmitWatcher", &TForm::StaticClass())
            .Method("Submitted", &SubmitWatcher::Submitted)
            .Build();
    return info;
}

class HtmlPaneFormTest : public HtmlPaneWindowTest
{
protected:
    HtmlPaneFormTest()
    {
        static_cast<forms::TMethod&>(pane->onFormSubmit) = {
            SubmitWatcher::StaticClass().FindMethod("Submitted"), &watcher};
        std::string html =
            "<title>Form</title><form action=\"go.htm\"><p><input name=who value=Ann>"
            " <a href=\"second.htm\">next page</a> <input type=submit name=go value=Send>";
        for (int i = 0; i < 30; ++i)
            html += "<p>filler " + std::to_string(i);
        html += "<p><input name=low value=down></form>";
        std::ofstream(folder / "form.htm") << html;
        pane->LoadFromFile((folder / "form.htm").string());
        Repaint();
    }
    void Repaint()
    {
        ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        app.ProcessMessages();
    }
    // The document's controls of one window class, in the order they were made.
    std::vector<HWND> Children(const char* className)
    {
        std::vector<HWND> found;
        for (HWND w = ::GetWindow(PaneWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            char name[32] = {};
            ::GetClassNameA(w, name, sizeof(name));
            if (_stricmp(name, className) == 0)
                found.push_back(w);
        }
        std::sort(found.begin(), found.end(),
                  [](HWND a, HWND b) { return ::GetDlgCtrlID(a) < ::GetDlgCtrlID(b); });
        return found;
    }
    POINT Corner(HWND window)
    {
        RECT r{};
        ::GetWindowRect(window, &r);
        POINT corner{r.left, r.top};
        ::ScreenToClient(PaneWindow(), &corner);
        return corner;
    }
    // A key as the page's message loop hands it on: dialog navigation first.
    void PageKey(HWND target, WPARAM key)
    {
        MSG message{target, WM_KEYDOWN, key, 0, ::GetTickCount(), {}};
        if (!::IsDialogMessageA(WindowOf(page), &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        app.ProcessMessages();
    }

    SubmitWatcher watcher{nullptr};
};

TEST_F(HtmlPaneFormTest, ControlsStandInTheTextAndAreParkedWhenScrolledAway)
{
    const std::vector<HWND> edits = Children("Edit");
    ASSERT_EQ(edits.size(), 2u);
    const POINT top = Corner(edits[0]);
    EXPECT_GE(top.x, 1);
    EXPECT_GE(top.y, 1);
    EXPECT_LT(top.y, 200);
    EXPECT_LT(Corner(edits[1]).x, -1000);
    ::SendMessageA(PaneWindow(), WM_KEYDOWN, VK_END, 0);
    Repaint();
    EXPECT_LT(Corner(edits[0]).x, -1000);
    const POINT low = Corner(edits[1]);
    EXPECT_GE(low.x, 1);
    EXPECT_LT(low.y, 200);
}

TEST_F(HtmlPaneFormTest, EnterInATextBoxSubmitsTheFormInsteadOfPressingTheDialogsButton)
{
    HWND edit = Children("Edit")[0];
    ::SetFocus(edit);
    ::SetWindowTextA(edit, "typed");
    PageKey(edit, VK_RETURN);
    ASSERT_EQ(watcher.submissions.size(), 1u);
    EXPECT_EQ(watcher.submissions[0], "go.htm who=typed low=down");
}

TEST_F(HtmlPaneFormTest, TabReachesTheLinkAndEnterOnItFollowsIt)
{
    HWND edit = Children("Edit")[0];
    ::SetFocus(edit);
    PageKey(edit, VK_TAB);
    HWND focused = ::GetFocus();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(::GetParent(focused), PaneWindow());
    EXPECT_LT(Corner(focused).x, -1000) << "a link's stop is not seen";
    PageKey(focused, VK_RETURN);
    EXPECT_EQ(pane->GetDocumentTitle(), "Second");
    EXPECT_TRUE(watcher.submissions.empty());
}

}  // namespace
}  // namespace setup::ui::testing
