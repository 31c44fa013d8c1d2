// Under Xvfb: what the inspector grid draws, read from captures of its window. Colour values show
// swatches, the tree style its lines, the font name the screen's fonts, attached controls hear of
// every update; the buttons and the expand boxes show the program's bitmaps, or the grid's own
// drawing without them; Boolean values show the system's check box.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/unique_handle.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/control_binding_win32.h"
#include "setup/ui/framework/picture.h"
#include "setup/ui/framework/resource_pictures_win32.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/inspector/inspector_system_win32.h"
#include "setup/ui/tests/design_windows_fixture_win32.h"
#include "setup/ui/tests/graphic_files.h"

namespace setup::ui::testing {
namespace {

// Counts the inspector's update message reaching a window.
int g_updatesHeard = 0;
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kInspectorUpdateMessage)
        ++g_updatesHeard;
    return ::CallWindowProcA(g_editProc, window, message, wParam, lParam);
}

bool HasColor(const htmlview::PixelImage& image, const TRect& area, htmlview::Rgb wanted)
{
    for (int y = std::max(0, area.top); y < std::min(image.height, area.bottom); ++y)
        for (int x = std::max(0, area.left); x < std::min(image.width, area.right); ++x)
            if (image.ColorAt(x, y) == wanted)
                return true;
    return false;
}

htmlview::Rgb SystemRgb(int index)
{
    const COLORREF color = ::GetSysColor(index);
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

// A designed form with an edit, and an inspector showing it on a form of its own, 260 by 420.
struct EditInspected
{
    explicit EditInspected(TPaintStyle style)
    {
        w.app.AddForm(side);
        side.SetClientWidth(260);
        side.SetClientHeight(420);
        inspector->SetParent(&side);
        inspector->SetBounds(0, 0, 260, 420);
        inspector->system = &system;
        inspector->SetPaintStyle(style);
        inspector->SetRoot(&w.form);
        inspector->SetInstance(edit);
        side.Show();
        w.app.ProcessMessages();
    }
    ~EditInspected()
    {
        side.Hide();
        w.app.RemoveForm(side);
    }
    DesignWindows<TRFDesigner> w;
    Win32InspectorSystem system;
    TEdit* edit = w.Place<TEdit>("Edit1", 20, 30, 100, 21);
    TForm side;
    TComponentInspector* inspector = new TComponentInspector(&side);
};

TEST(InspectorWindows, ColourSwatchesTreeLinesTheFontListAndUpdatesOfAttachedControls)
{
    EditInspected e(psTree);
    DesignWindows<TRFDesigner>& w = e.w;
    TEdit* edit = e.edit;
    TForm& side = e.side;
    TComponentInspector* inspector = e.inspector;
    edit->SetColor(TColor(0x0000FF));  // red
    w.app.ProcessMessages();

    // The font's rows under its expanded row: tree lines run down beside them.
    const int fontRow = inspector->Model().FindRow("Font");
    ASSERT_GE(fontRow, 0);
    inspector->ToggleExpand(fontRow);
    inspector->SetTopIndex(fontRow);
    const int colorRow = inspector->Model().FindRow("Color");
    w.app.ProcessMessages();
    const htmlview::PixelImage picture = CaptureForm(side);
    const TPoint client = ClientOffsetInCapture(side);
    const auto inCapture = [&](TRect rect) {
        return TRect{rect.left + client.x, rect.top + client.y, rect.right + client.x,
                     rect.bottom + client.y};
    };
    // A red swatch in the Color row's value, when the row is in view.
    if (colorRow >= inspector->TopIndex() &&
        colorRow < inspector->TopIndex() + inspector->VisibleRowCount()) {
        const TRect row = inspector->ItemRect(colorRow);
        EXPECT_TRUE(HasColor(picture,
                             inCapture({inspector->Splitter(), row.top,
                                        inspector->Splitter() + row.Height(), row.bottom}),
                             {255, 0, 0}));
    }
    // The font's own colour row shows its swatch too (black for the window text colour).
    const int fontColorRow = inspector->Model().FindRow("Font.Color");
    ASSERT_GT(fontColorRow, fontRow);
    const TRect fontColor = inspector->ItemRect(fontColorRow);
    EXPECT_TRUE(
        HasColor(picture,
                 inCapture({inspector->Splitter() + 2, fontColor.top + 3,
                            inspector->Splitter() + fontColor.Height() - 3, fontColor.bottom - 3}),
                 SystemRgb(COLOR_WINDOWTEXT)));
    // The tree line of level 0 passes the child rows left of their text.
    const int indent = inspector->GetLevelIndent();
    const TRect child = inspector->ItemRect(fontRow + 1);
    EXPECT_TRUE(HasColor(picture, inCapture({indent / 2, child.top, indent / 2 + 1, child.bottom}),
                         SystemRgb(COLOR_BTNSHADOW)));

    // The colour's list, dropped down, draws its entries with their swatches: the current red
    // one among them.
    inspector->SelectRow(inspector->Model().FindRow("Color"), false);
    ASSERT_TRUE(inspector->ActivateValue(1));
    w.app.ProcessMessages();
    ASSERT_TRUE(inspector->DroppedDown());
    const TRect list = inspector->DropDownList()->BoundsRect();
    const htmlview::PixelImage dropped = CaptureForm(side);
    EXPECT_TRUE(HasColor(dropped, inCapture({list.left, list.top, list.left + 20, list.bottom}),
                         {255, 0, 0}));
    inspector->CloseDropDown(false);

    // The font name offers the screen's fonts; one chosen reaches the control.
    const int nameRow = inspector->Model().FindRow("Font.Name");
    ASSERT_GE(nameRow, 0);
    const std::vector<std::string> fonts = inspector->GetValuesList(nameRow);
    ASSERT_GT(fonts.size(), 1u);
    std::string chosen = fonts.back() == edit->Font()->Name() ? fonts.front() : fonts.back();
    inspector->SelectRow(nameRow, false);
    ASSERT_TRUE(inspector->ActivateValue(1));
    const auto& items = inspector->DropDownList()->Items()->Items();
    const auto at = std::find(items.begin(), items.end(), chosen);
    ASSERT_NE(at, items.end());
    inspector->DropDownList()->SetItemIndex(static_cast<int>(at - items.begin()));
    inspector->CloseDropDown(true);
    w.app.ProcessMessages();
    EXPECT_EQ(edit->Font()->Name(), chosen);

    // An attached control hears of every update.
    auto* attached = new TEdit(&side);
    attached->SetParent(&side);
    attached->SetBounds(0, 0, 10, 10);
    w.app.ProcessMessages();
    HWND attachedWindow = WindowOf(*attached);
    ASSERT_NE(attachedWindow, nullptr);
    g_editProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        attachedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    inspector->AttachControl(attached);
    g_updatesHeard = 0;
    inspector->Update();
    EXPECT_EQ(g_updatesHeard, 1);
    delete attached;
    EXPECT_TRUE(inspector->AttachedControls().empty());
    inspector->Update();
}

// A program whose button pictures the test draws, in colours the grid's own drawing never uses.
class FixturePictures final : public IInspectorSystem
{
public:
    std::string BitmapResource(const std::string& name) const override
    {
        if (name != "DROPDOWN" && name != "UPDOWN" && name != "DIALOG")
            return {};
        return BmpFile(6, 5, [](int x, int y) {
            if (x == 0 && y == 4)
                return htmlview::Rgb{255, 0, 255};
            return (x + y) % 2 ? htmlview::Rgb{0, 160, 0} : htmlview::Rgb{200, 0, 200};
        });
    }
};

htmlview::PixelImage Decoded(const std::string& file)
{
    TBitmap bitmap;
    bitmap.LoadFromBytes(file);
    return bitmap.Pixels() ? *bitmap.Pixels() : htmlview::PixelImage{};
}

// Whether the picture shows in one place within the area: every pixel but those of its
// bottom-left pixel's colour, which show the background when one is given.
bool ShowsPicture(const htmlview::PixelImage& capture, const TRect& area,
                  const htmlview::PixelImage& picture,
                  std::optional<htmlview::Rgb> background = std::nullopt)
{
    if (picture.width == 0 || picture.height == 0)
        return false;
    const htmlview::Rgb key = picture.ColorAt(0, picture.height - 1);
    for (int top = std::max(0, area.top);
         top + picture.height <= std::min(capture.height, area.bottom); ++top)
        for (int left = std::max(0, area.left);
             left + picture.width <= std::min(capture.width, area.right); ++left) {
            bool same = true;
            for (int y = 0; same && y < picture.height; ++y)
                for (int x = 0; same && x < picture.width; ++x)
                    same = capture.ColorAt(left + x, top + y) ==
                           (picture.ColorAt(x, y) == key
                                ? background.value_or(capture.ColorAt(left + x, top + y))
                                : picture.ColorAt(x, y));
            if (same)
                return true;
        }
    return false;
}

TEST(InspectorWindows, TheGridsButtonsAndBoxesShowTheProgramsBitmaps)
{
    EditInspected e(psClassic);
    DesignWindows<TRFDesigner>& w = e.w;
    TForm& side = e.side;
    TComponentInspector* inspector = e.inspector;
    const TPoint client = ClientOffsetInCapture(side);
    // A little wider than the rectangle: the grid's window may have a border.
    const auto around = [&](TRect rect) {
        return TRect{rect.left + client.x - 3, rect.top + client.y - 3, rect.right + client.x + 3,
                     rect.bottom + client.y + 3};
    };
    // Left of the row's text, right of the current row's frame.
    const auto boxArea = [&](int row) {
        const TRect item = inspector->ItemRect(row);
        return TRect{item.left + 1, item.top, item.left + inspector->GetLevelIndent() + 2,
                     item.bottom}
            .Offset(client.x, client.y);
    };
    // The boxes' inside shows in the window colour.
    const auto boxPicture = [](const char* name) {
        htmlview::PixelImage box = Decoded(BitmapResourceFile(name));
        const COLORREF window = ::GetSysColor(COLOR_WINDOW);
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                if (box.ColorAt(x, y) == htmlview::Rgb{255, 255, 255})
                    box.SetColor(x, y, {GetRValue(window), GetGValue(window), GetBValue(window)});
        return box;
    };

    // The buttons' pictures stand on the button's face.
    const htmlview::Rgb face = SystemRgb(COLOR_BTNFACE);
    struct Case
    {
        const char* row;
        TButtonType kind;
        const char* picture;
    };
    const std::vector<Case> cases{{"Left", btUpDown, "UPDOWN"},
                                  {"Enabled", btDropDown, "DROPDOWN"},
                                  {"Font", btDialog, "DIALOG"}};
    for (const Case& c : cases) {
        const int row = inspector->Model().FindRow(c.row);
        ASSERT_GE(row, 0) << c.row;
        inspector->SetTopIndex(row);
        inspector->SelectRow(row, false);
        w.app.ProcessMessages();
        ASSERT_EQ(inspector->ButtonKind(), c.kind) << c.row;
        const htmlview::PixelImage picture = Decoded(BitmapResourceFile(c.picture));
        ASSERT_GT(picture.width, 0) << c.picture;
        EXPECT_TRUE(ShowsPicture(CaptureForm(side), around(inspector->ButtonRect()), picture, face))
            << c.picture;
    }
    // The font's row: the plus box, and the minus box once it is expanded.
    const int font = inspector->Model().FindRow("Font");
    EXPECT_TRUE(ShowsPicture(CaptureForm(side), boxArea(font), boxPicture("EXPAND")));
    inspector->ToggleExpand(font);
    w.app.ProcessMessages();
    const htmlview::PixelImage expanded = CaptureForm(side);
    EXPECT_TRUE(ShowsPicture(expanded, boxArea(font), boxPicture("COLLAPSE")));
    EXPECT_FALSE(ShowsPicture(expanded, boxArea(font), boxPicture("EXPAND")));

    // Pictures of the test's own: their pixels are what the button shows.
    FixturePictures fixtures;
    const htmlview::PixelImage fixture = Decoded(fixtures.BitmapResource("DIALOG"));
    inspector->system = &fixtures;
    for (const Case& c : cases) {
        const int row = inspector->Model().FindRow(c.row);
        inspector->SetTopIndex(row);
        inspector->SelectRow(row, false);
        w.app.ProcessMessages();
        EXPECT_TRUE(ShowsPicture(CaptureForm(side), around(inspector->ButtonRect()), fixture, face))
            << c.picture;
    }
    // Without the program's pictures the grid draws its own: black marks on the button and in
    // the box.
    inspector->system = nullptr;
    ASSERT_GT(font, 0);
    inspector->SetTopIndex(font - 1);
    inspector->SelectRow(font - 1, false);
    w.app.ProcessMessages();
    ASSERT_TRUE(inspector->ButtonVisible());
    const htmlview::PixelImage drawn = CaptureForm(side);
    EXPECT_FALSE(ShowsPicture(drawn, around(inspector->ButtonRect()), fixture));
    EXPECT_TRUE(HasColor(drawn, around(inspector->ButtonRect()), {0, 0, 0}));
    EXPECT_FALSE(ShowsPicture(drawn, boxArea(font), boxPicture("COLLAPSE")));
    EXPECT_TRUE(HasColor(drawn, boxArea(font), {0, 0, 0}));
}

// The system's check-box control as the system draws it, size by size.
htmlview::PixelImage SystemCheckBox(int size, bool checked)
{
    HDC screen = ::GetDC(nullptr);
    core::UniqueMemoryDc memory(::CreateCompatibleDC(screen));
    core::UniqueGdiObject bitmap(::CreateCompatibleBitmap(screen, size, size));
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    RECT box{0, 0, size, size};
    ::DrawFrameControl(memory.Get(), &box, DFC_BUTTON,
                       DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0));
    htmlview::PixelImage image;
    image.Allocate(size, size, 24, static_cast<std::uint64_t>(size) * size * 4 + 1024);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const COLORREF pixel = ::GetPixel(memory.Get(), x, y);
            image.SetColor(x, y, {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
        }
    ::SelectObject(memory.Get(), old);
    return image;
}

TEST(InspectorWindows, BooleanValuesShowTheSystemsCheckBox)
{
    EditInspected e(psClassic);
    e.inspector->SetCheckBoxes(true);
    e.edit->SetEnabled(false);
    e.inspector->Rebuild();
    const int enabled = e.inspector->Model().FindRow("Enabled");
    const int visible = e.inspector->Model().FindRow("Visible");
    ASSERT_GE(enabled, 0);
    ASSERT_GE(visible, 0);
    e.inspector->SetTopIndex(std::min(enabled, visible));
    e.w.app.ProcessMessages();
    const TPoint client = ClientOffsetInCapture(e.side);
    const auto valueCell = [&](int row) {
        const TRect item = e.inspector->ItemRect(row);
        return TRect{e.inspector->Splitter() + 1, item.top, item.right, item.bottom}.Offset(
            client.x, client.y);
    };
    const int size = ::GetSystemMetrics(SM_CXMENUCHECK);
    const htmlview::PixelImage ticked = SystemCheckBox(size, true);
    const htmlview::PixelImage empty = SystemCheckBox(size, false);
    const htmlview::PixelImage shown = CaptureForm(e.side);
    // Every pixel counts, those of the bottom-left pixel's colour too.
    const auto showsExactly = [&](int row, const htmlview::PixelImage& box) {
        return ShowsPicture(shown, valueCell(row), box, box.ColorAt(0, box.height - 1));
    };
    EXPECT_TRUE(showsExactly(visible, ticked));
    EXPECT_FALSE(showsExactly(visible, empty));
    EXPECT_TRUE(showsExactly(enabled, empty));
}

}  // namespace
}  // namespace setup::ui::testing
