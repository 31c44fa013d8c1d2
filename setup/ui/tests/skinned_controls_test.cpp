// The skinned check box, radio button and bitmap button without a display: their state machines
// as tables of mouse and key input, radio groups, bitmap button groups and sizes, the frame
// controller, and what they paint, drawn into a pixel picture and checked at chosen points.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/skin/blits.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/frame_controller.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/ui/skin/skin_display.h"
#include "setup/ui/tests/graphic_files.h"
#include "setup/ui/tests/recording_fakes.h"

namespace setup::ui::skin {
namespace {

// A canvas device that paints into a picture: fills and images land, text is only counted.
class PixelDevice final : public ICanvasDevice
{
public:
    // Every pixel starts as (1,2,3), a colour no test paints, so untouched pixels and keyed holes
    // can be told apart.
    PixelDevice(int width, int height) : image(NewPixels(width, height, MakeRgb(1, 2, 3))) {}
    void FillRect(const TRect& rect, const TBrush& brush) override
    {
        FillPixels(image, rect, ResolveColor(brush.Color(), display));
    }
    void Rectangle(const TRect& rect, const TPen& pen, const TBrush& brush) override
    {
        // A clear brush leaves the inside as it was, so only the pen's frame lands.
        if (brush.Style() != bsClear)
            FillPixels(image, rect, ResolveColor(brush.Color(), display));
        PaintBoxFrame(image, rect, ResolveColor(pen.Color(), display));
    }
    void Ellipse(const TRect&, const TPen&, const TBrush&) override {}
    void RoundRect(const TRect&, int, const TPen&, const TBrush&) override {}
    void Line(TPoint, TPoint, const TPen&) override {}
    // Measuring gives 6 pixels per character and a height of 13. Drawing only records the text, so
    // texts lists each caption drawn.
    void DrawText(TRect& rect, const std::string& text, const TFont& font, unsigned flags) override
    {
        if (flags & tfCalcRect)
            rect = TRect::Bounds(rect.left, rect.top, 6 * static_cast<int>(text.size()), 13);
        else
            texts.push_back(text);
    }
    TPoint TextExtent(const std::string& text, const TFont&) override
    {
        return {6 * static_cast<int>(text.size()), 13};
    }
    void DrawImage(const TRect& dest, const htmlview::PixelImage& source) override
    {
        // Source pixels of (1,1,1) are taken as the key and skipped.
        DrawStretchedTransparent(image, dest, source, MakeRgb(1, 1, 1));
    }
    void DrawIconData(const TRect&, const std::string&) override {}
    void DrawMetafileData(const TRect&, const std::string&) override {}
    void DrawCheckBox(const TRect&, bool) override {}
    int CheckBoxSize() override { return 13; }

    StandardSkinDisplay display;
    htmlview::PixelImage image;
    std::vector<std::string> texts;
};

// The default point (3,3) lies inside every control these tests press. Press and Release send a
// left button down or up there.
void Press(TControl& c, int x = 3, int y = 3)
{
    c.MouseFromWindow(true, mbLeft, {}, x, y);
}
void Release(TControl& c, int x = 3, int y = 3)
{
    c.MouseFromWindow(false, mbLeft, {}, x, y);
}

struct ClickCounter : TForm
{
    FORMS_CLASS_INFO()
    int clicks = 0;
    void Clicked(TObject*) { ++clicks; }
    // Binds the control's onClick to Clicked, looked up by name in the class info, so clicks
    // counts each onClick the control fires.
    void Watch(TControl& control)
    {
        static_cast<forms::TMethod&>(control.onClick) = {StaticClass().FindMethod("Clicked"), this};
    }
};

// Registering "Clicked" here is what lets Watch find the method by name.
const forms::ClassInfo& ClickCounter::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<ClickCounter>("TClickCounter", &TForm::StaticClass())
            .Method("Clicked", &ClickCounter::Clicked)
            .Build();
    return info;
}

TEST(SkinnedCheckBox, StateTableOfMouseAndKeys)
{
    enum Input
    {
        Click,            // press and release inside
        ReleaseOutside,   // press inside, release outside
        SpaceBar,         // space down and up
        SpaceThenEscape,  // space down, escape, space up
        SpaceThenLeave,   // space down, the focus goes, space up
    };
    struct Case
    {
        Input input;
        bool allowGrayed;
        bool readOnly;
        bool enabled;
        TCheckBoxState from;
        TCheckBoxState to;
    };
    // Without allowGrayed a click toggles between unchecked and checked. With it the cycle is
    // unchecked, grayed, checked, unchecked. Read-only and disabled boxes keep their state, and
    // the space bar from grayed goes to checked.
    const Case cases[] = {
        {Click, false, false, true, cbUnchecked, cbChecked},
        {Click, false, false, true, cbChecked, cbUnchecked},
        {Click, true, false, true, cbUnchecked, cbGrayed},
        {Click, true, false, true, cbGrayed, cbChecked},
        {Click, true, false, true, cbChecked, cbUnchecked},
        {Click, false, true, true, cbUnchecked, cbUnchecked},
        {Click, true, true, true, cbGrayed, cbGrayed},
        {Click, false, false, false, cbUnchecked, cbUnchecked},
        {ReleaseOutside, false, false, true, cbUnchecked, cbUnchecked},
        {SpaceBar, false, false, true, cbUnchecked, cbChecked},
        {SpaceBar, true, false, true, cbGrayed, cbChecked},
        {SpaceBar, false, true, true, cbChecked, cbChecked},
        {SpaceThenEscape, false, false, true, cbUnchecked, cbUnchecked},
        {SpaceThenLeave, false, false, true, cbUnchecked, cbUnchecked},
    };
    for (const Case& c : cases) {
        ClickCounter form;
        auto* box = new TSkCheckBox(&form);
        box->SetParent(&form);
        box->allowGrayed = c.allowGrayed;
        box->SetState(c.from);
        box->SetReadOnly(c.readOnly);
        box->SetEnabled(c.enabled);
        form.Watch(*box);
        switch (c.input) {
            case Click:
                Press(*box);
                // A mouse press shows the pressed look whenever the box is enabled, even when it
                // is read-only.
                EXPECT_EQ(box->DrawPressed(), c.enabled);
                Release(*box);
                break;
            case ReleaseOutside:
                Press(*box);
                // Moving to x = 500, outside the box, drops the pressed look, and releasing there
                // leaves the state alone.
                box->MouseMoveFromWindow({}, 500, 3);
                EXPECT_FALSE(box->DrawPressed());
                Release(*box, 500, 3);
                break;
            case SpaceBar:
                box->KeyFromWindow(true, kKeySpace, {});
                // Unlike the mouse, the space bar shows no pressed look on a read-only box.
                EXPECT_EQ(box->DrawPressed(), !c.readOnly);
                box->KeyFromWindow(false, kKeySpace, {});
                break;
            case SpaceThenEscape:
                box->KeyFromWindow(true, kKeySpace, {});
                // Escape while space is held cancels the press, so the space up that follows
                // changes nothing.
                box->KeyFromWindow(true, kKeyEscape, {});
                box->KeyFromWindow(false, kKeySpace, {});
                break;
            case SpaceThenLeave:
                box->KeyFromWindow(true, kKeySpace, {});
                // Losing focus while space is held also cancels the toggle.
                box->FocusFromWindow(false);
                box->KeyFromWindow(false, kKeySpace, {});
                break;
        }
        const std::string name =
            "input " + std::to_string(c.input) + " from " + std::to_string(c.from) + " grayed " +
            std::to_string(c.allowGrayed) + " read-only " + std::to_string(c.readOnly) +
            " enabled " + std::to_string(c.enabled);
        EXPECT_EQ(box->State(), c.to) << name;
        // onClick fires exactly once when the state changed, and never otherwise.
        EXPECT_EQ(form.clicks, c.to != c.from ? 1 : 0) << name;
        // No input sequence leaves the pressed look behind.
        EXPECT_FALSE(box->DrawPressed()) << name;
    }
}

TEST(SkinnedRadioButton, ChecksOnlyWithinItsParentNeverClearsAndClicksOnce)
{
    ClickCounter form;
    TForm other;
    auto* one = new TSkRadioButton(&form);
    auto* two = new TSkRadioButton(&form);
    auto* elsewhere = new TSkRadioButton(&other);
    one->SetParent(&form);
    two->SetParent(&form);
    elsewhere->SetParent(&other);
    elsewhere->SetChecked(true);
    form.Watch(*one);
    form.Watch(*two);
    // An unchecked radio button is not a tab stop; after the clicks, only the checked one is.
    EXPECT_FALSE(one->TabStop());

    // Clicking one and then two leaves two checked and one cleared, and each click fires onClick.
    // elsewhere, which has another parent, stays checked.
    Press(*one);
    Release(*one);
    Press(*two);
    Release(*two);
    EXPECT_FALSE(one->Checked());
    EXPECT_TRUE(two->Checked());
    EXPECT_TRUE(two->TabStop());
    EXPECT_FALSE(one->TabStop());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_EQ(form.clicks, 2);
    // A click on the checked button changes nothing.
    Press(*two);
    Release(*two);
    EXPECT_TRUE(two->Checked());
    EXPECT_EQ(form.clicks, 2);

    // Read-only spreads to the parent's radio buttons; the mouse then changes nothing.
    one->SetReadOnly(true);
    EXPECT_TRUE(two->ReadOnly());
    EXPECT_FALSE(elsewhere->ReadOnly());
    // Under read-only, a click on one leaves it unchecked.
    Press(*one);
    Release(*one);
    EXPECT_FALSE(one->Checked());
    one->SetReadOnly(false);

    // The keyboard's focus checks; the mouse's waits for the release.
    one->FocusFromWindow(true);
    EXPECT_TRUE(one->Checked());
    EXPECT_FALSE(two->Checked());
    // Once two has lost focus, a press on it leaves it unchecked until the release.
    two->FocusFromWindow(false);
    Press(*two);
    EXPECT_FALSE(two->Checked());
    Release(*two);
    EXPECT_TRUE(two->Checked());
}

TEST(SkinnedControls, TheCaptionsAcceleratorFocusesAndActs)
{
    ClickCounter form;
    auto* box = new TSkCheckBox(&form);
    auto* locked = new TSkCheckBox(&form);
    auto* radio = new TSkRadioButton(&form);
    auto* button = new TSkBmpButton(&form);
    // Each control is placed on the form and watched for clicks.
    for (TControl* c : std::initializer_list<TControl*>{box, locked, radio, button}) {
        c->SetParent(&form);
        form.Watch(*c);
    }
    locked->SetReadOnly(true);
    // The box's accelerator focuses it and checks it. locked, which is read-only, takes focus but
    // stays unchecked, and the radio button's accelerator checks it.
    box->Accelerator();
    locked->Accelerator();
    radio->Accelerator();
    EXPECT_TRUE(box->HasFocus());
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(locked->HasFocus());
    EXPECT_FALSE(locked->Checked());
    EXPECT_TRUE(radio->Checked());
    // The enabled button's accelerator clicks and the disabled one's does not. One click each for
    // box, radio and button makes 3; locked adds none.
    button->Accelerator();
    button->SetEnabled(false);
    button->Accelerator();
    EXPECT_EQ(form.clicks, 3);
}

// Builds a bitmap from a BMP file of the given size whose pixels come from the colour function.
std::unique_ptr<TBitmap> Bitmap(int width, int height,
                                std::function<htmlview::Rgb(int, int)> colour)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromBytes(ui::testing::BmpFile(width, height, std::move(colour)));
    return bitmap;
}

// Gives the same red at every point.
htmlview::Rgb Solid(int x, int y)
{
    return {200, 10, 10};
}

TEST(SkinnedBmpButton, PressAndReleaseStates)
{
    ClickCounter form;
    auto* button = new TSkBmpButton(&form);
    button->SetParent(&form);
    form.Watch(*button);
    // Set so that a completed click can be seen passing 6 to the form's ModalResult.
    button->modalResult = 6;

    Press(*button);
    EXPECT_EQ(button->State(), DrawState::Pressed);
    EXPECT_TRUE(button->HasFocus());
    // Dragging out to x = 200 shows the button up. Releasing there fires no click and leaves
    // ModalResult at 0.
    button->MouseMoveFromWindow({}, 200, 3);
    EXPECT_EQ(button->State(), DrawState::Up);
    Release(*button, 200, 3);
    EXPECT_EQ(form.clicks, 0);
    EXPECT_EQ(form.ModalResult(), 0);

    Press(*button);
    Release(*button);
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(form.ModalResult(), 6);
    EXPECT_EQ(button->State(), DrawState::Up);
    // A button without a group never stays down.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());

    // Space presses on key down and clicks on key up, which is the second click. Enter clicks at
    // once on key down, which is the third.
    button->KeyFromWindow(true, kKeySpace, {});
    EXPECT_EQ(button->State(), DrawState::Pressed);
    button->KeyFromWindow(false, kKeySpace, {});
    EXPECT_EQ(button->State(), DrawState::Up);
    button->KeyFromWindow(true, kKeyEnter, {});
    EXPECT_EQ(form.clicks, 3);

    // A disabled button takes no click from the mouse.
    button->SetEnabled(false);
    Press(*button);
    Release(*button);
    EXPECT_EQ(form.clicks, 3);
}

TEST(SkinnedBmpButton, AGroupKeepsOneButtonDown)
{
    ClickCounter form;
    auto* first = new TSkBmpButton(&form);
    auto* second = new TSkBmpButton(&form);
    auto* otherGroup = new TSkBmpButton(&form);
    // All three buttons join group 1 first. otherGroup then moves to group 2 and is set down, so
    // the test can show that the two groups do not affect each other.
    for (TSkBmpButton* b : {first, second, otherGroup}) {
        b->SetParent(&form);
        b->SetGroupIndex(1);
    }
    otherGroup->SetGroupIndex(2);
    otherGroup->SetDown(true);

    // A click puts first down in the StayDown state, and clicking second then brings first back
    // up.
    Press(*first);
    Release(*first);
    EXPECT_TRUE(first->Down());
    EXPECT_EQ(first->State(), DrawState::StayDown);
    Press(*second);
    Release(*second);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down());
    EXPECT_EQ(first->State(), DrawState::Up);
    EXPECT_TRUE(otherGroup->Down());
    // Without AllowAllUp a press on the down button leaves it down.
    Press(*second);
    Release(*second);
    EXPECT_TRUE(second->Down());
    // AllowAllUp passes to the group and lets the last one come up.
    second->allowAllUp = true;
    Press(*second);
    Release(*second);
    EXPECT_FALSE(second->Down());
    // allowAllUp set on second is also seen on first, which shares its group.
    EXPECT_TRUE(first->allowAllUp);
    // A release outside a down button keeps it down.
    first->SetDown(true);
    Press(*first);
    Release(*first, 500, 500);
    EXPECT_EQ(first->State(), DrawState::StayDown);
}

TEST(SkinnedBmpButton, SizeFollowsTheUpBitmapAndTheBorder)
{
    struct Case
    {
        TSkButtonBorder border;
        TSkButtonStyle style;
        TSkButtonSize size;
        int width;
        int height;
    };
    // The up bitmap is 20 x 10. bbNone adds nothing, bbSingle adds 2 each way and bbButton adds 4,
    // or 6 with the bsWin31 style. Stretching to the button ignores the bitmap and keeps the
    // button's own 80 x 30.
    const Case cases[] = {
        {bbNone, bsAutoDetect, bszButtonToBitmap, 20, 10},
        {bbSingle, bsAutoDetect, bszButtonToBitmap, 22, 12},
        {bbButton, bsAutoDetect, bszButtonToBitmap, 24, 14},
        {bbButton, bsNew, bszButtonToBitmap, 24, 14},
        {bbButton, bsWin31, bszButtonToBitmap, 26, 16},
        {bbButton, bsWin31, bszStretchToButton, 80, 30},
    };
    for (const Case& c : cases) {
        TSkBmpButton button(nullptr);
        button.SetButtonSize(c.size);
        button.SetButtonStyle(c.style);
        button.SetButtonBorder(c.border);
        button.Bitmaps()->SetUp(Bitmap(20, 10, Solid).get());
        EXPECT_EQ(button.Width(), c.width) << c.border << " " << c.style << " " << c.size;
        EXPECT_EQ(button.Height(), c.height) << c.border << " " << c.style << " " << c.size;
        // Only a button sized to its bitmap keeps its size.
        button.SetBounds(0, 0, 90, 90);
        // A button sized to its bitmap snaps back to its computed size; the others take the width
        // of 90.
        EXPECT_EQ(button.Width(), c.size == bszButtonToBitmap ? c.width : 90);
    }
}

TEST(SkinnedBmpButton, TheFaceBitmapFollowsTheState)
{
    TSkBmpButton button(nullptr);
    // There is no face before any bitmap is set.
    EXPECT_EQ(button.FaceBitmap(), nullptr);
    TSkButtonBitmaps& maps = *button.Bitmaps();
    maps.SetUp(Bitmap(4, 4, Solid).get());
    const TBitmap* up = maps.Up();
    EXPECT_EQ(button.FaceBitmap(), up);
    // Pressed without a Down bitmap shows Up; with one, Down.
    Press(button);
    EXPECT_EQ(button.FaceBitmap(), up);
    // Once a Down bitmap exists, the still-pressed button shows it.
    maps.SetDown(Bitmap(4, 4, Solid).get());
    EXPECT_EQ(button.FaceBitmap(), maps.Down());
    Release(button);
    // After the release the button keeps the focus it took on the press, so UpAndFocused shows.
    // With showFocus off, Up shows again.
    maps.SetUpAndFocused(Bitmap(4, 4, Solid).get());
    EXPECT_EQ(button.FaceBitmap(), maps.UpAndFocused());
    button.showFocus = false;
    EXPECT_EQ(button.FaceBitmap(), up);
    maps.SetHot(Bitmap(4, 4, Solid).get());
    // A mouse move inside makes the button hot, and leaving the button returns it to Up.
    button.MouseMoveFromWindow({}, 1, 1);
    EXPECT_EQ(button.FaceBitmap(), maps.Hot());
    button.MouseLeaveFromWindow();
    EXPECT_EQ(button.FaceBitmap(), up);
}

TEST(SkinnedBmpButton, LayoutOfBitmapAndCaption)
{
    const TRect face{0, 0, 100, 40};
    struct Case
    {
        TButtonLayout layout;
        int margin;
        int spacing;
        TPoint bitmap;
        TPoint text;
        TRect wantBitmap;
        TRect wantCaption;
    };
    // Left layouts centre both parts vertically: the bitmap at (40 - 10) / 2 = 15 and the caption
    // at (40 - 12) / 2 = 14. In the first case the caption starts at 43 + 4 = 47. Right with
    // margin 5 puts the bitmap at 100 - 5 - 20 = 75 and ends the caption 4 before it, at 71. Top
    // with margin 2 puts the caption at 12 + 3 = 15, and both parts are centred across: (100 - 20)
    // / 2 = 40 and (100 - 30) / 2 = 35.
    const Case cases[] = {
        // Centred pair: 20 + 4 + 30 in 100 leaves 23 each side.
        {blGlyphLeft, -1, 4, {20, 10}, {30, 12}, {23, 15, 43, 25}, {47, 14, 77, 26}},
        // Free space in three: 50 / 3 = 16.
        {blGlyphLeft, -1, -1, {20, 10}, {30, 12}, {16, 15, 36, 25}, {52, 14, 82, 26}},
        // Margin given, caption centred in what is left: (100 - 5 - 20 - 30) / 2 = 22.
        {blGlyphLeft, 5, -1, {20, 10}, {30, 12}, {5, 15, 25, 25}, {47, 14, 77, 26}},
        {blGlyphRight, 5, 4, {20, 10}, {30, 12}, {75, 15, 95, 25}, {41, 14, 71, 26}},
        {blGlyphTop, 2, 3, {20, 10}, {30, 12}, {40, 2, 60, 12}, {35, 15, 65, 27}},
        // No bitmap: no spacing, the caption centred.
        {blGlyphLeft, -1, 4, {0, 0}, {30, 12}, {35, 20, 35, 20}, {35, 14, 65, 26}},
    };
    for (const Case& c : cases) {
        const BitmapCaptionLayout placed =
            LayoutBitmapAndCaption(face, c.bitmap, c.text, c.layout, c.margin, c.spacing);
        // The messages name the margin and spacing because several cases share a layout.
        EXPECT_EQ(placed.bitmap, c.wantBitmap) << c.layout << " " << c.margin << " " << c.spacing;
        EXPECT_EQ(placed.caption, c.wantCaption) << c.layout << " " << c.margin << " " << c.spacing;
    }
}

TEST(SkinnedBmpButton, PaintsTheBitmapWithItsKeyColourTransparent)
{
    constexpr Rgb32 kOlive = MakeRgb(128, 128, 0);
    // A red bitmap with an olive (transparent) left column.
    auto keyed = [](int x, int y) {
        return x == 0 ? htmlview::Rgb{128, 128, 0} : htmlview::Rgb{200, 10, 10};
    };
    struct Case
    {
        TSkButtonSize size;
        TPoint red;
        TPoint notRed;
    };
    // Sized to the bitmap, column 0 is keyed and (3,3) is red. Stretched from 4 to 40, each source
    // column is 10 pixels wide, so x = 1 is keyed and x = 30 is red. Tiled in 4-pixel cells, x = 4
    // starts a new cell on the keyed column and x = 5 is red.
    const Case cases[] = {
        {bszButtonToBitmap, {3, 3}, {0, 3}},
        {bszStretchToButton, {30, 20}, {1, 20}},
        {bszTileToButton, {5, 5}, {4, 5}},
    };
    for (const Case& c : cases) {
        TSkBmpButton button(nullptr);
        button.SetButtonSize(c.size);
        button.Bitmaps()->SetUp(Bitmap(4, 4, keyed).get());
        // Only the stretched and tiled sizes take the 40 x 30 bounds; a button sized to its bitmap
        // stays 4 x 4.
        if (c.size != bszButtonToBitmap)
            button.SetBounds(0, 0, 40, 30);
        PixelDevice device(button.Width(), button.Height());
        TCanvas canvas(&device);
        button.Paint(canvas);
        EXPECT_EQ(PixelAt(device.image, c.red.x, c.red.y), MakeRgb(200, 10, 10)) << c.size;
        // The keyed pixel shows neither olive nor red, because the device's starting colour stays
        // there.
        EXPECT_NE(PixelAt(device.image, c.notRed.x, c.notRed.y), kOlive) << c.size;
        EXPECT_NE(PixelAt(device.image, c.notRed.x, c.notRed.y), MakeRgb(200, 10, 10)) << c.size;
    }

    // Disabled without a Disabled bitmap: the embossed image of Up.
    TSkBmpButton button(nullptr);
    button.Bitmaps()->SetUp(Bitmap(4, 4, keyed).get());
    button.SetEnabled(false);
    PixelDevice device(4, 4);
    TCanvas canvas(&device);
    button.Paint(canvas);
    EXPECT_EQ(button.State(), DrawState::Disabled);
    // Two points of the embossed image take the system colour at index 16.
    EXPECT_EQ(PixelAt(device.image, 2, 2), device.display.SystemColor(16));
    EXPECT_EQ(PixelAt(device.image, 1, 0), device.display.SystemColor(16));
}

TEST(SkinnedCheckBox, PaintsItsGlyphBesideTheCaptionAndAFocusBorder)
{
    TForm form;
    form.SetColor(TColor(MakeRgb(0, 90, 0)));
    auto* box = new TSkCheckBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 100, 17);
    box->SetCaption("Agree");
    box->SetChecked(true);
    box->hotTrack = true;
    box->highlightColor = TColor(MakeRgb(0, 0, 200));
    PixelDevice device(100, 17);
    TCanvas canvas(&device);
    box->Paint(canvas);
    const TRect glyph = box->GlyphRect();
    // The glyph sits at the left, 13 high and centred in 17: (17 - 13) / 2 = 2.
    EXPECT_EQ(glyph, (TRect{0, 2, 13, 15}));
    // The frame, the window fill and the mark at their places on the control.
    EXPECT_EQ(PixelAt(device.image, 0, 2), device.display.SystemColor(16));
    EXPECT_EQ(PixelAt(device.image, 6, 3), MakeRgb(255, 255, 255));
    // The mark's start at (3,5) in the glyph lands at (3,7) on the control, shifted down by the
    // glyph's top of 2, and takes the highlight colour.
    EXPECT_EQ(PixelAt(device.image, 1 + 2, 2 + 1 + 4), MakeRgb(0, 0, 200));
    EXPECT_EQ(device.texts, std::vector<std::string>{"Agree"});
    // The caption starts at 18, after the 13-pixel glyph, and is inset by 1 at the top, right and
    // bottom.
    EXPECT_EQ(box->CaptionRect(), (TRect{18, 1, 99, 16}));
    // Without focus there is no dotted border at the caption's top.
    EXPECT_NE(PixelAt(device.image, 19, 1), MakeRgb(0, 0, 0));

    box->FocusFromWindow(true);
    box->MouseMoveFromWindow({}, 2, 2);
    PixelDevice focused(100, 17);
    TCanvas focusedCanvas(&focused);
    box->Paint(focusedCanvas);
    // With focus the dotted border skips its corner at (18,1) and marks (19,1), as
    // DottedFocusPoints does.
    EXPECT_EQ(PixelAt(focused.image, 19, 1), MakeRgb(0, 0, 0));
    EXPECT_NE(PixelAt(focused.image, 18, 1), MakeRgb(0, 0, 0));
    // Hot: the frame ring's top-right corner is the light colour.
    const Rgb32 light = BlendColors(MakeRgb(255, 255, 255), MakeRgb(240, 155, 20), 190);
    // The ring's top-right point (11,1) in the glyph, shifted down by the top of 2, is (11,3). It
    // takes the start colour, the same mix Colours() uses.
    EXPECT_EQ(PixelAt(focused.image, 11, 3), light);

    // Glyph on the right with left-justified alignment, centred vertically.
    box->alignment = taLeftJustify;
    box->alignmentVertical = avCenter;
    // Left justification puts the glyph at the right: 100 - 13 = 87.
    EXPECT_EQ(box->GlyphRect(), (TRect{87, 2, 100, 15}));
}

TEST(SkinnedCheckBox, RightToLeftReadingPutsTheGlyphAndTheCaptionOnTheOtherSide)
{
    TForm form;
    auto* box = new TSkCheckBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 100, 17);
    box->SetCaption("Agree");
    struct Case
    {
        TBiDiMode mode;
        TAlignment alignment;
        int glyphLeft;
        TRect caption;
    };
    // Both right-to-left modes mirror the alignment. Under them, taRightJustify places the glyph
    // at 87 and taLeftJustify at 0, and the caption takes the other side.
    const Case cases[] = {
        {bdLeftToRight, taRightJustify, 0, {18, 1, 99, 16}},
        {bdLeftToRight, taLeftJustify, 87, {1, 1, 82, 16}},
        {bdRightToLeft, taRightJustify, 87, {1, 1, 82, 16}},
        {bdRightToLeftReadingOnly, taLeftJustify, 0, {18, 1, 99, 16}},
    };
    for (const Case& c : cases) {
        // The trace folds the mode and the alignment into one number, so each case can be named.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.alignment));
        box->biDiMode = c.mode;
        box->alignment = c.alignment;
        EXPECT_EQ(box->GlyphRect().left, c.glyphLeft);
        EXPECT_EQ(box->CaptionRect(), c.caption);
    }
    // The focus border keeps to the caption's start: its right end when it reads right to left.
    box->biDiMode = bdRightToLeft;
    box->alignment = taRightJustify;
    box->FocusFromWindow(true);
    PixelDevice device(100, 17);
    TCanvas canvas(&device);
    box->Paint(canvas);
    // Five characters at 6 pixels each, plus 3. With the caption ending at 82, a border pixel is
    // expected at 82 - 33 + 1 = 50, and none near the left edge at (2,1).
    const int textWidth = 6 * 5 + 3;
    EXPECT_EQ(PixelAt(device.image, 82 - textWidth + 1, 1), MakeRgb(0, 0, 0));
    EXPECT_NE(PixelAt(device.image, 2, 1), MakeRgb(0, 0, 0));
}

// Answers as a system with visual styles on or off would, and keeps what it was asked to draw.
class RecordingDisplay final : public ISkinDisplay
{
public:
    Rgb32 SystemColor(int index) const override { return standard.SystemColor(index); }
    bool FullColor() const override { return true; }
    bool VisualStylesActive() const override { return visualStyles; }
    // Records each request and answers with a solid picture, blue when themed and green otherwise,
    // so one pixel tells which look was drawn.
    std::optional<htmlview::PixelImage> SystemGlyph(
        const SystemGlyphRequest& request) const override
    {
        asked.push_back(request);
        return NewPixels(request.width, request.height, request.themed ? 0x0000FF : 0x00FF00);
    }
    StandardSkinDisplay standard;
    bool visualStyles = true;
    // It is mutable because SystemGlyph, which fills it, is const.
    mutable std::vector<SystemGlyphRequest> asked;
};

TEST(SkinnedGlyphs, TheSystemDrawsTheThemedAndTheClassicLooks)
{
    RecordingDisplay display;
    ui::testing::ScriptedLoop loop;
    // The application's skinDisplay points at the recording display, so the glyphs the form's
    // controls make are requested from it.
    TApplication app(loop);
    app.skinDisplay = &display;
    TForm form;
    app.AddForm(form);
    auto* box = new TSkCheckBox(&form);
    auto* radio = new TSkRadioButton(&form);
    box->SetParent(&form);
    radio->SetParent(&form);
    box->SetState(cbGrayed);
    box->SetEnabled(false);
    // Visual styles first, whatever else the control asks for.
    box->hotTrack = true;
    Rgb32 key = 0;
    // With visual styles on, the themed glyph is drawn even though hot tracking is set. The single
    // request carries state 2 for grayed, the disabled flag, no radio flag, and the system colour
    // at index 15 as its background.
    EXPECT_EQ(PixelAt(box->MakeGlyph(key), 0, 0), 0x0000FFu);
    ASSERT_EQ(display.asked.size(), 1u);
    EXPECT_TRUE(display.asked[0].themed);
    EXPECT_FALSE(display.asked[0].radio);
    EXPECT_EQ(display.asked[0].state, 2);
    EXPECT_TRUE(display.asked[0].disabled);
    EXPECT_EQ(display.asked[0].background, display.SystemColor(15));
    // A transparent control's themed glyph lets the button face show what lies behind.
    radio->SetTransparent(true);
    radio->SetChecked(true);
    radio->MouseMoveFromWindow({}, 2, 2);
    radio->MakeGlyph(key);
    EXPECT_TRUE(display.asked[1].radio && display.asked[1].hot && display.asked[1].state == 1);
    // For the transparent radio button, the returned key is that same background colour.
    EXPECT_EQ(key, display.SystemColor(15));

    // Without visual styles: hot tracking draws its flat look, otherwise the classic control on
    // the transparent colour.
    display.visualStyles = false;
    display.asked.clear();
    // Without visual styles, a hot-tracking box draws its flat glyph itself and makes no request.
    box->MakeGlyph(key);
    EXPECT_TRUE(display.asked.empty());
    box->hotTrack = false;
    // The classic look is requested unthemed and drawn on olive, which also becomes the key.
    EXPECT_EQ(PixelAt(box->MakeGlyph(key), 0, 0), 0x00FF00u);
    ASSERT_EQ(display.asked.size(), 1u);
    EXPECT_FALSE(display.asked[0].themed);
    EXPECT_EQ(display.asked[0].background, ResolveColor(clOlive, display));
    EXPECT_EQ(key, ResolveColor(clOlive, display));
    // Removes the form added above before the application goes away.
    app.RemoveForm(form);
}

TEST(SkinnedGlyphs, AnActionLinkChecksTheButtonsThatAgreeWithItWithoutAClick)
{
    ClickCounter form;
    TAction action(&form);
    auto* agreeing = new TSkCheckBox(&form);
    auto* other = new TSkCheckBox(&form);
    auto* radio = new TSkRadioButton(&form);
    for (TSkCustomGlyphButton* button :
         std::initializer_list<TSkCustomGlyphButton*>{agreeing, other, radio}) {
        button->SetParent(&form);
        form.Watch(*button);
    }
    // Linking these two to the unchecked action changes nothing, so no click fires.
    agreeing->SetAction(&action);
    radio->SetAction(&action);
    EXPECT_EQ(form.clicks, 0);
    other->SetChecked(true);
    other->SetAction(&action);
    // Linking copies the action's state, which clicks as any change does.
    EXPECT_FALSE(other->Checked());
    EXPECT_EQ(form.clicks, 2);

    // The action's change reaches the buttons that agreed with it, with no click.
    form.clicks = 0;
    other->SetChecked(true);
    form.clicks = 0;
    // With every button agreeing, the action's change checks all three and fires no onClick.
    action.SetChecked(true);
    EXPECT_TRUE(agreeing->Checked());
    EXPECT_TRUE(radio->Checked());
    EXPECT_TRUE(other->Checked());
    EXPECT_EQ(form.clicks, 0);
    // other is unchecked first, so that it disagrees with the action when the action changes.
    other->SetChecked(false);
    form.clicks = 0;
    action.SetChecked(false);
    EXPECT_FALSE(agreeing->Checked());
    EXPECT_EQ(form.clicks, 0);
    // A button that disagreed is left as it is.
    EXPECT_FALSE(other->Checked());
    action.SetChecked(true);
    EXPECT_TRUE(agreeing->Checked());
    EXPECT_TRUE(other->Checked()) << "agreed again once it was unchecked";

    // A link set while loading keeps a checked button checked.
    auto* loaded = new TSkCheckBox(&form);
    loaded->SetParent(&form);
    action.SetChecked(false);
    loaded->SetChecked(true);
    // The link is made between BeginLoading and Loaded.
    loaded->BeginLoading();
    loaded->SetAction(&action);
    loaded->Loaded();
    EXPECT_TRUE(loaded->Checked());
}

TEST(SkinnedGlyphs, CustomStripCellsByState)
{
    // Nine cells of 5 x 6, cell i coloured (i * 20, 0, 0).
    auto strip = Bitmap(45, 6, [](int x, int y) {
        return htmlview::Rgb{static_cast<std::uint8_t>(x / 5 * 20), 0, 0};
    });
    TSkCheckBox box(nullptr);
    box.SetCustomGlyphs(strip.get());
    ASSERT_TRUE(box.UseCustomGlyphs());
    EXPECT_EQ(box.GlyphCellWidth(), 5);
    EXPECT_EQ(box.GlyphCellHeight(), 6);
    // Reads the red of the glyph's first pixel divided by 20, which is the cell's index.
    auto cell = [&] { return RedOf(PixelAt(box.MakeGlyph(), 0, 0)) / 20; };
    // The index is the state plus a stride for each phase, and the box's stride is its three
    // states. Grayed is 2, pressed while grayed is 2 + 3 = 5, and disabled while grayed is 2 + 6 =
    // 8.
    EXPECT_EQ(cell(), 0);
    box.SetState(cbGrayed);
    EXPECT_EQ(cell(), 2);
    Press(box);
    EXPECT_EQ(cell(), 5);
    // Releasing at (500,500), outside the box, leaves it grayed before it is disabled.
    Release(box, 500, 500);
    box.SetEnabled(false);
    EXPECT_EQ(cell(), 8);

    TSkRadioButton radio(nullptr);
    auto radioStrip = Bitmap(30, 6, [](int x, int y) {
        return htmlview::Rgb{static_cast<std::uint8_t>(x / 5 * 20), 0, 0};
    });
    radio.SetCustomGlyphs(radioStrip.get());
    radio.SetChecked(true);
    // The radio strip has two states, so checked is 1 and disabled checked is 1 + 2 * 2 = 5.
    EXPECT_EQ(RedOf(PixelAt(radio.MakeGlyph(), 0, 0)) / 20, 1);
    radio.SetEnabled(false);
    EXPECT_EQ(RedOf(PixelAt(radio.MakeGlyph(), 0, 0)) / 20, 5);

    // An empty strip turns custom glyphs off and brings the 13 x 13 glyph back.
    TBitmap empty;
    box.SetCustomGlyphs(&empty);
    EXPECT_FALSE(box.UseCustomGlyphs());
    EXPECT_EQ(box.GlyphCellWidth(), kGlyphSize);
    EXPECT_EQ(box.MakeGlyph().height, kGlyphSize);
}

TEST(SkinnedGlyphs, DisabledMarkIsTheShadowAndHotTrackColoursDerive)
{
    TSkCheckBox box(nullptr);
    box.hotTrack = true;
    box.SetChecked(true);
    box.highlightColor = TColor(MakeRgb(0, 0, 200));
    box.SetEnabled(false);
    const StandardSkinDisplay display;
    // When disabled and checked, the mark's start (3,5) takes the system colour at index 16, and
    // the fill at (6,1) takes the disabled colour.
    EXPECT_EQ(PixelAt(box.MakeGlyph(), 1 + 2, 1 + 4), display.SystemColor(16));
    EXPECT_EQ(PixelAt(box.MakeGlyph(), 6, 1), ResolveColor(box.disabledColor, display));

    // The complement scheme: light is the complement at lightness 180, dark 30 steps below.
    box.SetEnabled(true);
    box.SetChecked(false);
    box.hotTrackColorType = htctComplement;
    box.hotTrackStyle = htsFrame;
    // Hovering with the frame style paints the frame pixel (0,6) with the dark colour.
    box.MouseMoveFromWindow({}, 1, 1);
    const Rgb32 light = ComplementColor(MakeRgb(240, 155, 20), 180);
    EXPECT_EQ(PixelAt(box.MakeGlyph(), 0, 6), DarkerColor(light, 30));
}

// Counts the framing notifications it receives, then runs the check box's own handling.
struct Framed : TSkCheckBox
{
    using TSkCheckBox::TSkCheckBox;
    int notices = 0;
    void ReceiveFramingNotification(const TSkFrameController& controller) override
    {
        ++notices;
        TSkCheckBox::ReceiveFramingNotification(controller);
    }
};

// A control with some of the controller's properties and no notification of its own.
class TPlainFramed : public TCustomControl
{
public:
    FORMS_CLASS_INFO()
    using TCustomControl::TCustomControl;
    TColor focusColor = clBlack;
    TColor frameColor = clBlack;
    std::int32_t notifications = kAllFrameNotifications;
};

// The controller writes these three fields through their registered names.
const forms::ClassInfo& TPlainFramed::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TPlainFramed>("TPlainFramed", &TCustomControl::StaticClass())
            .Property("FocusColor", &TPlainFramed::focusColor)
            .Property("FrameColor", &TPlainFramed::frameColor)
            .Property("FrameControllerNotifications", &TPlainFramed::notifications)
            .Build();
    return info;
}

TEST(FrameController, SettingsReachTheControlsTheirBitsSelect)
{
    TSkFrameController controller(nullptr);
    TPlainFramed plain(nullptr);
    // Registration pushes the controller's defaults to the control: focus colour clWindow, frame
    // colour clBtnShadow and colour clWindow.
    controller.RegisterControl(&plain);
    // Registration gives every setting the control publishes.
    EXPECT_EQ(plain.focusColor, clWindow);
    EXPECT_EQ(plain.frameColor, clBtnShadow);
    EXPECT_EQ(plain.Color(), clWindow);

    plain.notifications = 0x100;  // the frame colour only
    // With the mask at 0x100, only the frame colour arrives and the focus colour stays clWindow.
    controller.SetFrameColor(TColor(0x123456));
    controller.SetFocusColor(TColor(0x654321));
    EXPECT_EQ(plain.frameColor, TColor(0x123456));
    EXPECT_EQ(plain.focusColor, clWindow);

    // Updates wait for the last EndUpdate.
    plain.notifications = kAllFrameNotifications;
    // Changes made between BeginUpdate and EndUpdate are held back; plain gets 0x111111 only after
    // EndUpdate.
    controller.BeginUpdate();
    controller.SetFocusColor(TColor(0x111111));
    EXPECT_EQ(plain.focusColor, clWindow);
    controller.EndUpdate();
    EXPECT_EQ(plain.focusColor, TColor(0x111111));

    // Colour takes the focus colour along when they were equal.
    controller.SetFocusColor(controller.Color());
    // Because the focus colour equalled the colour, the new colour carries the focus colour with
    // it and clears ParentColor.
    controller.SetColor(TColor(0x222222));
    EXPECT_EQ(controller.FocusColor(), TColor(0x222222));
    EXPECT_FALSE(controller.ParentColor());
    // Hot tracking shows the frame on every side.
    controller.SetFrameSides({});
    // Even with no sides set, turning hot tracking on makes the frame visible and includes the
    // bottom side.
    controller.SetFrameHotTrack(true);
    EXPECT_TRUE(controller.FrameVisible());
    EXPECT_TRUE(controller.FrameSides().Has(sdBottom));

    // A glyph button reads the controller itself, and only while the frame is visible.
    Framed box(nullptr);
    box.frameControllerNotifications = 0x1 | 0x400 | 0x200;
    // Linking sends one notification. The box takes hot tracking, its fill, the hot style and the
    // hot colour from the controller, but with this mask its frame colour stays clBtnShadow.
    box.SetFrameController(&controller);
    EXPECT_EQ(box.notices, 1);
    EXPECT_TRUE(box.hotTrack);
    EXPECT_EQ(box.fillColor, TColor(0x222222));
    EXPECT_EQ(box.hotTrackStyle, htsFrame);
    EXPECT_EQ(box.hotTrackColor, controller.FrameHotColor());
    EXPECT_EQ(box.frameColor, clBtnShadow);

    TSkFrameController hidden(nullptr);
    TSkCheckBox quiet(nullptr);
    // A fresh controller does not turn hot tracking on, and setting the controller to nullptr
    // unregisters the box.
    quiet.SetFrameController(&hidden);
    EXPECT_FALSE(quiet.hotTrack);
    quiet.SetFrameController(nullptr);
    EXPECT_FALSE(hidden.Registered(&quiet));

    // Copying a controller gives its settings to its own controls at once.
    TSkFrameController copy(nullptr);
    TPlainFramed other(nullptr);
    copy.RegisterControl(&other);
    // Assign pushes the copied frame colour 0x123456 to other at once.
    copy.Assign(controller);
    EXPECT_EQ(other.frameColor, TColor(0x123456));
    controller.UnregisterControl(&plain);
    EXPECT_FALSE(controller.Registered(&plain));
}

TEST(SkinBlits, KeyedCopiesStretchAndTile)
{
    constexpr Rgb32 kKey = MakeRgb(255, 0, 255);
    htmlview::PixelImage source = NewPixels(2, 2, MakeRgb(9, 9, 9));
    SetPixel(source, 1, 1, kKey);
    htmlview::PixelImage dest = NewPixels(6, 6, 0);
    // Tiling the 2 x 2 source from (1,1) starts cells at 1, 3 and 5. (1,1) and (5,5) take source
    // (0,0), while (2,2) and (4,4) hit the key and keep 0. (0,0) lies outside the target
    // rectangle.
    DrawTiledTransparent(dest, {1, 1, 6, 6}, source, kKey);
    EXPECT_EQ(PixelAt(dest, 0, 0), 0u);
    EXPECT_EQ(PixelAt(dest, 1, 1), MakeRgb(9, 9, 9));
    EXPECT_EQ(PixelAt(dest, 2, 2), 0u);  // the key shows what was there
    EXPECT_EQ(PixelAt(dest, 4, 4), 0u);
    EXPECT_EQ(PixelAt(dest, 5, 5), MakeRgb(9, 9, 9));  // the last cell clipped

    htmlview::PixelImage stretched = NewPixels(4, 4, 0);
    // Stretching 2 to 4 doubles each source pixel, so (2,2) through (3,3) come from the keyed
    // source pixel (1,1).
    DrawStretchedTransparent(stretched, {0, 0, 4, 4}, source, kKey);
    EXPECT_EQ(PixelAt(stretched, 1, 1), MakeRgb(9, 9, 9));
    EXPECT_EQ(PixelAt(stretched, 3, 3), 0u);
    EXPECT_EQ(PixelAt(stretched, 2, 2), 0u);

    // The points checked fit a pattern that alternates by the parity of x + y: white where it is
    // even, the given colour where it is odd.
    const htmlview::PixelImage pattern = DownPattern(MakeRgb(1, 2, 3), 9, 9);
    EXPECT_EQ(PixelAt(pattern, 0, 0), MakeRgb(255, 255, 255));
    EXPECT_EQ(PixelAt(pattern, 1, 0), MakeRgb(1, 2, 3));
    EXPECT_EQ(PixelAt(pattern, 8, 8), MakeRgb(255, 255, 255));
}

}  // namespace
}  // namespace setup::ui::skin
