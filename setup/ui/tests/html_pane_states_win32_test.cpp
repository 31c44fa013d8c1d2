// Under Xvfb: what the pane shows for the pointer and the page's styles: a hover picture's frames,
// a SELECT of one row as a drop-down list.
#include <windows.h>

#include <gtest/gtest.h>

#include "setup/htmlview/tests/image_fixtures.h"
#include "setup/ui/capture_win32.h"
#include "setup/ui/tests/html_pane_fixture_win32.h"

namespace setup::ui::testing {
namespace {

// Three frames of 2 by 2 pixels: red, green, blue.
constexpr std::uint8_t kThreeStatesGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00,
    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x8C, 0x53, 0x00,
    0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02,
    0x00, 0x00, 0x02, 0x02, 0x94, 0x55, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x9C, 0x57, 0x00, 0x3B};

// An ACTIVE picture shows its second frame under the pointer, its third while the button is down
// on it, and its first again once the pointer has gone.
TEST_F(HtmlPaneWindowTest, AHoverPictureShowsTheFrameOfItsState)
{
    WriteBytes(folder / "states.gif", kThreeStatesGif, sizeof(kThreeStatesGif));
    std::ofstream(folder / "states.htm")
        << "<body bgcolor=#ffffff><p><img src=states.gif active width=40 height=40 border=0>";
    pane->LoadFromFile((folder / "states.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    POINT over{};
    for (const htmlview::PaintCommand& command : pane->Viewer().Paint({0, 0, 318, 198}).commands)
        if (const auto* image = std::get_if<htmlview::ImageCommand>(&command))
            over = {1 + (image->rect.left + image->rect.right) / 2,
                    1 + (image->rect.top + image->rect.bottom) / 2};
    ASSERT_GT(over.x, 1);
    const auto shown = [&](const char* name) {
        ::UpdateWindow(PaneWindow());
        const htmlview::PixelImage picture = CaptureForm(page);
        SCOPED_TRACE(htmlview::fixtures::WriteFailurePicture(name, picture));
        const std::array<htmlview::Rgb, 3> frames{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
        int frame = 0;
        for (int i = 0; i < 3; ++i)
            if (CountInPane(picture, frames[static_cast<std::size_t>(i)]) >= 40 * 40)
                frame = frame == 0 ? i + 1 : -1;  // two frames at once: neither
        return frame;
    };
    EXPECT_EQ(shown("pane-hover-none"), 1);
    // The pointer itself goes there: the hover check watches where it really is.
    POINT onScreen = over;
    ::ClientToScreen(PaneWindow(), &onScreen);
    ::SetCursorPos(onScreen.x, onScreen.y);
    Mouse(WM_MOUSEMOVE, 0, over);
    EXPECT_EQ(shown("pane-hover-over"), 2);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, over);
    EXPECT_EQ(shown("pane-hover-pressed"), 3);
    Mouse(WM_LBUTTONUP, 0, over);
    EXPECT_EQ(shown("pane-hover-released"), 2);
    ::SetCursorPos(0, 0);
    Mouse(WM_MOUSEMOVE, 0, {300, 190});
    EXPECT_EQ(shown("pane-hover-left"), 1);
}

// A SELECT of one row (or without SIZE) is a drop-down list; one of more rows a list box.
TEST_F(HtmlPaneWindowTest, ASelectOfOneRowIsADropDownList)
{
    std::ofstream(folder / "select.htm")
        << "<body bgcolor=#ffffff><form><p><select name=one size=1><option>a<option>b</select>"
           " <select name=none><option>c</select>"
           " <select name=three size=3><option>d<option>e<option>f</select></form>";
    pane->LoadFromFile((folder / "select.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    int combos = 0, lists = 0;
    for (HWND w = ::GetWindow(PaneWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassNameA(w, name, sizeof(name));
        combos += _stricmp(name, "ComboBox") == 0;
        lists += _stricmp(name, "ListBox") == 0;
    }
    EXPECT_EQ(combos, 2);
    EXPECT_EQ(lists, 1);
}

}  // namespace
}  // namespace setup::ui::testing
