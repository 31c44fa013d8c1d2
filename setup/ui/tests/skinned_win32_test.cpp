// Under Xvfb: the skinned controls' page as real windows driven by mouse and key messages, a
// picture of it checked at chosen pixels, and the shaped form's window region compared with its
// picture's mask pixel by pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include <uxtheme.h>
#include <vssym32.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "setup/htmlview/images/png_reader.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/flat_glyphs.h"
#include "setup/ui/skin/form_shape.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/ui/skin/skin_display_win32.h"
#include "setup/ui/tests/page_windows_fixture_win32.h"
#include "tests/support/display_win32.h"

namespace setup::ui::testing {
namespace {

using namespace skin;

// The system's drawing with visual styles off, as a system without them shows the controls:
// Wine's prefixes have its "Light" theme on.
class ClassicDisplay final : public ISkinDisplay
{
public:
    Rgb32 SystemColor(int index) const override { return system.SystemColor(index); }
    bool FullColor() const override { return system.FullColor(); }
    std::optional<htmlview::PixelImage> SystemGlyph(
        const SystemGlyphRequest& request) const override
    {
        return system.SystemGlyph(request);
    }
    Win32SkinDisplay system;
};

class SkinnedWindowsTest : public PageWindowsTest
{
protected:
    SkinnedWindowsTest() { app.skinDisplay = &display; }

    void ShowPage(const char* file) { ShowPageText(PageText(UI_TEST_DATA, file)); }
    void Click(const char* name, int x = 4, int y = 6)
    {
        HWND window = Window(name);
        ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        app.ProcessMessages();
    }
    void Key(const char* name, WPARAM key)
    {
        ::SendMessageA(Window(name), WM_KEYDOWN, key, 0);
        ::SendMessageA(Window(name), WM_KEYUP, key, 0);
        app.ProcessMessages();
    }
    LRESULT CheckOf(const char* name) { return ::SendMessageA(Window(name), BM_GETCHECK, 0, 0); }
};

TEST_F(SkinnedWindowsTest, MouseAndKeysDriveTheControls)
{
    ShowPage("skinned_controls.txt");
    EXPECT_EQ(CheckOf("SkCheckFlat"), BST_CHECKED);
    EXPECT_EQ(CheckOf("SkCheckGrayed"), BST_INDETERMINATE);
    EXPECT_EQ(CheckOf("SkRadioSecond"), BST_CHECKED);

    Click("SkCheckFlat");
    EXPECT_EQ(CheckOf("SkCheckFlat"), BST_UNCHECKED);
    EXPECT_EQ(page.events, std::vector<std::string>{"CheckBox1Click SkCheckFlat"});
    // The click focuses the control, unless another program holds the foreground of the shared
    // screen: then no window of ours has the focus.
    if (!testsupport::AnotherProgramHasTheForeground())
        EXPECT_EQ(::GetFocus(), Window("SkCheckFlat"));
    else
        std::printf("another program held the foreground: the click's focus not checked\n");
    // A release outside the control does not click.
    ::SendMessageA(Window("SkCheckFlat"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 6));
    EXPECT_TRUE(Find<TSkCheckBox>("SkCheckFlat").DrawPressed());
    ::SendMessageA(Window("SkCheckFlat"), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 6));
    EXPECT_FALSE(Find<TSkCheckBox>("SkCheckFlat").DrawPressed());
    ::SendMessageA(Window("SkCheckFlat"), WM_LBUTTONUP, 0, MAKELPARAM(400, 6));
    EXPECT_EQ(CheckOf("SkCheckFlat"), BST_UNCHECKED);

    // The space bar: grayed becomes checked; a read-only box stays as it is.
    ::SetFocus(Window("SkCheckGrayed"));
    Key("SkCheckGrayed", VK_SPACE);
    EXPECT_EQ(CheckOf("SkCheckGrayed"), BST_CHECKED);
    Click("SkCheckReadOnly");
    Key("SkCheckReadOnly", VK_SPACE);
    EXPECT_EQ(CheckOf("SkCheckReadOnly"), BST_UNCHECKED);

    // Radio buttons: one checked in the panel; the checked one is the tab stop.
    Click("SkRadioFirst");
    EXPECT_EQ(CheckOf("SkRadioFirst"), BST_CHECKED);
    EXPECT_EQ(CheckOf("SkRadioSecond"), BST_UNCHECKED);
    EXPECT_TRUE(::GetWindowLongPtrA(Window("SkRadioFirst"), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(::GetWindowLongPtrA(Window("SkRadioSecond"), GWL_STYLE) & WS_TABSTOP);
    // Focus from the keyboard checks.
    ::SetFocus(Window("SkRadioSecond"));
    app.ProcessMessages();
    EXPECT_EQ(CheckOf("SkRadioSecond"), BST_CHECKED);

    // The mouse over a control and away from it.
    ::SendMessageA(Window("SkCheckFlat"), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(Find<TSkCheckBox>("SkCheckFlat").MouseOver());
    ::SendMessageA(Window("SkCheckFlat"), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(Find<TSkCheckBox>("SkCheckFlat").MouseOver());

    // Bitmap buttons: a toggle group, and a click that closes with its modal result.
    Click("SkBmpToggleOne");
    EXPECT_TRUE(Find<TSkBmpButton>("SkBmpToggleOne").Down());
    EXPECT_FALSE(Find<TSkBmpButton>("SkBmpToggleTwo").Down());
    Click("SkBmpInstall", 60, 18);
    EXPECT_EQ(page.ModalResult(), mrOk);
    Click("SkBmpDisabled", 30, 18);
    EXPECT_EQ(Find<TSkBmpButton>("SkBmpDisabled").State(), DrawState::Disabled);
}

TEST_F(SkinnedWindowsTest, APictureOfThePageShowsTheGlyphsAndBitmaps)
{
    ClassicDisplay classic;
    app.skinDisplay = &classic;
    ShowPage("skinned_controls.txt");
    const htmlview::PixelImage image = CaptureForm(page);
    const std::filesystem::path folder = std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path();
    SavePngFile(image, (folder / "skinned_controls.png").string());
    const TPoint client = ClientOffsetInCapture(page);
    auto at = [&](const char* name, int x, int y) {
        const auto& control = Find<TControl>(name);
        int left = client.x + control.Left() + x;
        int top = client.y + control.Top() + y;
        for (TWinControl* p = control.Parent(); p && p != &page; p = p->Parent()) {
            left += p->Left();
            top += p->Top();
        }
        return PixelAt(image, left, top);
    };
    const Rgb32 shadow = display.SystemColor(COLOR_BTNSHADOW);
    // Flat check box: frame at the glyph's corner, the navy mark inside.
    EXPECT_EQ(at("SkCheckFlat", 0, 2), shadow);
    EXPECT_EQ(at("SkCheckFlat", 1 + 3, 2 + 1 + 5), MakeRgb(0, 0, 128));
    // The custom strip's checked cell: its frame colour and its mark.
    EXPECT_EQ(at("SkCheckCustom", 6, 2), MakeRgb(90, 40, 140));
    EXPECT_EQ(at("SkCheckCustom", 6, 2 + 6), MakeRgb(90, 40, 140));
    EXPECT_EQ(at("SkCheckCustom", 2, 2 + 2), MakeRgb(250, 240, 255));
    // A transparent radio button shows the panel's colour outside its circle.
    EXPECT_EQ(at("SkRadioSecond", 0, 2), display.SystemColor(COLOR_INFOBK));
    // The bitmap button shows its Up bitmap's blue middle; its corners stay the face.
    const Rgb32 middle = at("SkBmpInstall", 130 / 2 - 20, 18);
    const bool blue = BlueOf(middle) > 100 && RedOf(middle) < 100;
    EXPECT_TRUE(blue) << std::hex << middle;
    // The toggle that is down shows its StayDown bitmap.
    EXPECT_EQ(at("SkBmpToggleTwo", 5, 5), MakeRgb(200, 120, 30));
    EXPECT_EQ(at("SkBmpToggleOne", 5, 5), MakeRgb(70, 150, 70));
}

// The form's client area as the screen shows it.
htmlview::PixelImage ClientPicture(TForm& page)
{
    const htmlview::PixelImage whole = CaptureForm(page);
    const TPoint at = ClientOffsetInCapture(page);
    return CropPixels(whole, TRect::Bounds(at.x, at.y, page.ClientWidth(), page.ClientHeight()));
}

// Compared with the picture kept beside the test: at most one pixel in 200 may differ, each by
// little. A picture that differs more (or none kept) is written beside the build's fixtures.
void ExpectLooksLike(const htmlview::PixelImage& actual, const std::string& name)
{
    const std::filesystem::path written =
        std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path() / name;
    std::ifstream file(std::string(UI_TEST_DATA) + "/" + name, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    int differing = actual.width * actual.height;
    if (!bytes.empty()) {
        const htmlview::PixelImage expected = htmlview::LoadPng(bytes).image;
        if (expected.width == actual.width && expected.height == actual.height) {
            differing = 0;
            for (int y = 0; y < actual.height; ++y)
                for (int x = 0; x < actual.width; ++x) {
                    const Rgb32 a = PixelAt(actual, x, y);
                    const Rgb32 e = PixelAt(expected, x, y);
                    if (std::abs(RedOf(a) - RedOf(e)) > 24 ||
                        std::abs(GreenOf(a) - GreenOf(e)) > 24 ||
                        std::abs(BlueOf(a) - BlueOf(e)) > 24)
                        ++differing;
                }
        }
    }
    EXPECT_LE(differing * 200, actual.width * actual.height)
        << name << ": " << differing << " pixels differ; see " << written.string();
    if (differing * 200 > actual.width * actual.height)
        SavePngFile(actual, written.string());
}

// A 13 x 13 cell the system draws on a background, as the test asks it directly.
htmlview::PixelImage SystemCell(Rgb32 background, const std::function<void(HDC, RECT&)>& draw)
{
    htmlview::PixelImage cell = NewPixels(13, 13, 0);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 13, 13);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT rect{0, 0, 13, 13};
    HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
    draw(dc, rect);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            SetPixel(cell, x, y, static_cast<Rgb32>(::GetPixel(dc, x, y)));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return cell;
}

class SkinnedLooksTest : public SkinnedWindowsTest
{
protected:
    // Where the control's glyph and caption are in the page's client picture.
    TRect InPage(const TSkCustomGlyphButton& control, const TRect& part)
    {
        const TControl* panel = control.Parent();
        return part.Offset(panel->Left() + control.Left(), panel->Top() + control.Top());
    }
    htmlview::PixelImage GlyphOf(const htmlview::PixelImage& picture, const char* name)
    {
        const auto& control = Find<TSkCustomGlyphButton>(name);
        return CropPixels(picture, InPage(control, control.GlyphRect()));
    }
    // The room the caption's text (what is not the face) leaves on its left and on its right.
    std::pair<int, int> TextMargins(const htmlview::PixelImage& picture, const char* name)
    {
        const auto& control = Find<TSkCustomGlyphButton>(name);
        const TRect caption = InPage(control, control.CaptionRect());
        const Rgb32 face = display.SystemColor(COLOR_BTNFACE);
        int first = caption.right;
        int last = caption.left - 1;
        for (int y = caption.top; y < caption.bottom; ++y)
            for (int x = caption.left; x < caption.right; ++x)
                if (PixelAt(picture, x, y) != face) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first - caption.left, caption.right - 1 - last};
    }
    // Right-to-left reading mirrors the places: the glyph on the right, the caption against it.
    void ExpectMirrored(const htmlview::PixelImage& picture)
    {
        for (const char* row : {"Check0", "Check1", "Check2", "Check3", "Radio0", "Radio1"}) {
            SCOPED_TRACE(row);
            const std::string ltr = std::string("Ltr") + row;
            const std::string rtl = std::string("Rtl") + row;
            const auto& left = Find<TSkCustomGlyphButton>(ltr.c_str());
            const auto& right = Find<TSkCustomGlyphButton>(rtl.c_str());
            EXPECT_EQ(left.GlyphRect().left, 0);
            EXPECT_EQ(right.GlyphRect().right, right.Width());
            const htmlview::PixelImage a = GlyphOf(picture, ltr.c_str());
            const htmlview::PixelImage b = GlyphOf(picture, rtl.c_str());
            EXPECT_EQ(a.pixels, b.pixels);
            // The same text, against the glyph's side: the left, or the right.
            const auto [ltrLeft, ltrRight] = TextMargins(picture, ltr.c_str());
            const auto [rtlLeft, rtlRight] = TextMargins(picture, rtl.c_str());
            EXPECT_LE(ltrLeft, 3);
            EXPECT_LE(rtlRight, 3);
            EXPECT_GT(rtlLeft, 40);
            EXPECT_NEAR(ltrLeft + ltrRight, rtlLeft + rtlRight, 1);
        }
    }
};

TEST_F(SkinnedLooksTest, WithVisualStylesTheThemeDrawsTheGlyphs)
{
    ASSERT_TRUE(display.VisualStylesActive()) << "Wine's prefixes have their Light theme on";
    ShowPage("skinned_looks.txt");
    const htmlview::PixelImage picture = ClientPicture(page);
    const std::filesystem::path folder = std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path();
    SavePngFile(picture, (folder / "skinned_looks_themed.png").string());
    // The theme's own checked box, as the system draws it on the button face.
    HTHEME theme = ::OpenThemeData(nullptr, L"BUTTON");
    ASSERT_NE(theme, nullptr);
    const auto themed = [&](int part, int state) {
        return SystemCell(display.SystemColor(COLOR_BTNFACE), [&](HDC dc, RECT& rect) {
            ::DrawThemeBackground(theme, dc, part, state, &rect, nullptr);
        });
    };
    EXPECT_EQ(GlyphOf(picture, "LtrCheck1").pixels, themed(BP_CHECKBOX, CBS_CHECKEDNORMAL).pixels);
    EXPECT_EQ(GlyphOf(picture, "LtrCheck2").pixels, themed(BP_CHECKBOX, CBS_MIXEDNORMAL).pixels);
    EXPECT_EQ(GlyphOf(picture, "LtrCheck3").pixels,
              themed(BP_CHECKBOX, CBS_CHECKEDDISABLED).pixels);
    EXPECT_EQ(GlyphOf(picture, "LtrRadio1").pixels,
              themed(BP_RADIOBUTTON, RBS_CHECKEDNORMAL).pixels);
    ::CloseThemeData(theme);
    ExpectMirrored(picture);
    ExpectLooksLike(picture, "skinned_looks_themed.png");
}

TEST_F(SkinnedLooksTest, WithoutVisualStylesTheSystemDrawsTheClassicControls)
{
    ClassicDisplay classic;
    app.skinDisplay = &classic;
    ShowPage("skinned_looks.txt");
    const htmlview::PixelImage picture = ClientPicture(page);
    const std::filesystem::path folder = std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path();
    SavePngFile(picture, (folder / "skinned_looks_classic.png").string());
    const auto frameControl = [&](UINT state) {
        return SystemCell(ResolveColor(clOlive, classic), [&](HDC dc, RECT& rect) {
            ::DrawFrameControl(dc, &rect, DFC_BUTTON, state);
        });
    };
    EXPECT_EQ(GlyphOf(picture, "LtrCheck1").pixels,
              frameControl(DFCS_BUTTONCHECK | DFCS_CHECKED).pixels);
    EXPECT_EQ(GlyphOf(picture, "LtrCheck2").pixels,
              frameControl(DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_BUTTON3STATE).pixels);
    EXPECT_EQ(GlyphOf(picture, "LtrCheck3").pixels,
              frameControl(DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE).pixels);
    ExpectMirrored(picture);
    ExpectLooksLike(picture, "skinned_looks_classic.png");
}

TEST_F(SkinnedWindowsTest, TheShapedFormsRegionIsThePicturesMask)
{
    ShowPage("skinned_shape.txt");
    HWND window = WindowOf(page);
    EXPECT_EQ(::GetWindowLongPtrA(window, GWL_STYLE) & WS_CAPTION, 0);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(window, region), ERROR);
    const auto& shape = Find<TSkFormShape>("SkFormShape1");
    const htmlview::PixelImage* mask = shape.Picture()->Graphic()->Pixels();
    ASSERT_NE(mask, nullptr);
    const Rgb32 key = PixelAt(*mask, 0, mask->height - 1);
    int mismatches = 0;
    for (int y = 0; y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x)
            if ((::PtInRegion(region, x, y) != 0) != (PixelAt(*mask, x, y) != key))
                ++mismatches;
    ::DeleteObject(region);
    EXPECT_EQ(mismatches, 0);
    const htmlview::PixelImage image = CaptureForm(page);
    const std::filesystem::path folder = std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path();
    SavePngFile(image, (folder / "skinned_shape.png").string());
    // Its picture shows nothing of the screen behind the window: the hole is white, as the
    // corners cut away are.
    EXPECT_EQ(PixelAt(image, 48, 45), MakeRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 0, 0), MakeRgb(255, 255, 255));
    EXPECT_NE(PixelAt(image, 48, 10), MakeRgb(255, 255, 255));

    // Showing again calls the handler again and keeps the outline.
    page.Hide();
    page.Show();
    app.ProcessMessages();
    HRGN again = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(window, again), ERROR);
    EXPECT_TRUE(::PtInRegion(again, 48, 10));
    EXPECT_FALSE(::PtInRegion(again, 48, 45));
    ::DeleteObject(again);
}

}  // namespace
}  // namespace setup::ui::testing
