/*
 * Implements the skinned radio button and check box on a shared glyph-button base. The base builds
 * the glyph image from one of four sources: a cell of a custom strip, a themed system glyph, a
 * classic system glyph, or a flat glyph painted from GlyphLook. It places the glyph beside the
 * caption, draws a dotted focus rectangle at the start of the caption, and links to a frame
 * controller and to an action. Subclasses supply the check state, which strip cell to show and
 * what a completed click does. A radio button checks itself and unchecks its radio siblings, while
 * a check box cycles its state and also handles Space and Escape.
 */
#include "setup/ui/skin/glyph_buttons.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/forms/form_tree.h"
#include "setup/ui/skin/blits.h"
#include "setup/ui/skin/skin_display.h"

namespace setup::ui::skin {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TSkCustomGlyphButton::StaticClass()
{
    using C = TSkCustomGlyphButton;
    static const ClassInfo info =
        ClassBuilder<C>("TSkCustomGlyphButton", &TSkCustomButton::StaticClass())
            .Property("Action", &C::Action, &C::SetAction)
            .Property("Alignment", &C::alignment)
            .Property("CustomGlyphs", &C::CustomGlyphs, &C::SetCustomGlyphs)
            .Property("DisabledColor", &C::disabledColor)
            .Property("FillColor", &C::fillColor)
            .Property("FocusColor", &C::focusColor)
            .Property("FrameColor", &C::frameColor)
            .Property("FrameController", &C::FrameController, &C::SetFrameController)
            .Property("FrameControllerNotifications", &C::frameControllerNotifications)
            .Property("HotTrackStyle", &C::hotTrackStyle)
            .Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
            .Property("ReadOnlyColor", &C::readOnlyColor)
            .Property("ReadOnlyColorOnFocus", &C::readOnlyColorOnFocus)
            .Property("TabOnEnter", &C::tabOnEnter)
            .Property("TransparentColor", &C::transparentColor)
            .Property("UseCustomGlyphs", &C::UseCustomGlyphs, &C::SetUseCustomGlyphs)
            .Property("WinMaskColor", &C::winMaskColor)
            .Build();
    return info;
}

TSkCustomGlyphButton::TSkCustomGlyphButton(forms::TComponent* owner)
    : TSkCustomButton(owner), m_customGlyphs(std::make_unique<TBitmap>())
{
    // Glyph and caption sit at the top by default, not centred as in the base.
    alignmentVertical = avTop;
}

TSkCustomGlyphButton::~TSkCustomGlyphButton()
{
    // This keeps the controller's list from holding a pointer to a control that is being
    // destroyed.
    if (m_frameController)
        m_frameController->UnregisterControl(this);
}

void TSkCustomGlyphButton::SetReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    Repaint();
}

void TSkCustomGlyphButton::SetCustomGlyphs(TBitmap* strip)
{
    m_customGlyphs->Assign(*strip);
    // Assigning a strip turns custom glyphs on when the strip has content and off when it is
    // empty; a later SetUseCustomGlyphs can override that.
    m_useCustomGlyphs = !m_customGlyphs->Empty();
    Repaint();
}

void TSkCustomGlyphButton::SetUseCustomGlyphs(bool use)
{
    // The flag is recorded even when the value does not change, so Loaded keeps the stored setting
    // instead of deriving it from the strip.
    m_useCustomGlyphsRead = true;
    if (use == m_useCustomGlyphs)
        return;
    m_useCustomGlyphs = use;
    Repaint();
}

void TSkCustomGlyphButton::Loaded()
{
    TSkCustomButton::Loaded();
    // The strip was read in place; a stored UseCustomGlyphs, read after it, has the last word.
    if (!m_useCustomGlyphsRead)
        m_useCustomGlyphs = !m_customGlyphs->Empty();
}

void TSkCustomGlyphButton::DefineProperties(forms::PropertyDefiner& definer)
{
    // Older page files call hot tracking "Flat".
    definer.DefineProperty(
        "Flat",
        [this](const forms::FormValue& value) { hotTrack = value.type == forms::ValueType::True; },
        [] { return std::optional<forms::FormValue>(); });
}

void TSkCustomGlyphButton::SetFrameController(TSkFrameController* controller)
{
    if (controller == m_frameController)
        return;
    // The button leaves the old controller and drops its free notification before switching. It
    // then asks the new controller to notify it when freed and registers, which hands over every
    // setting at once.
    if (m_frameController) {
        m_frameController->UnregisterControl(this);
        m_frameController->RemoveFreeNotification(this);
    }
    m_frameController = controller;
    if (controller) {
        controller->FreeNotification(this);
        controller->RegisterControl(this);
    }
}

void TSkCustomGlyphButton::Notification(forms::TComponent* component, forms::Operation operation)
{
    TSkCustomButton::Notification(component, operation);
    // The controller is being freed, so the button only forgets it and does not call back into it.
    if (operation == forms::Operation::Remove && component == m_frameController)
        m_frameController = nullptr;
}

void TSkCustomGlyphButton::ReceiveFramingNotification(const TSkFrameController& controller)
{
    // With FrameVisible off, nothing changes, not even hotTrack; with it on, the button is always
    // hot-tracked afterwards.
    if (!controller.FrameVisible())
        return;
    hotTrack = true;
    const auto has = [this](FrameKind kind) {
        // Bit k of frameControllerNotifications selects FrameKind k. For example, a mask of 0x101
        // takes only fkColor (bit 0) and fkFrameColor (bit 8).
        return (frameControllerNotifications >> static_cast<int>(kind)) & 1;
    };
    if (has(fkColor))
        fillColor = controller.Color();
    if (has(fkFrameColor))
        frameColor = controller.FrameColor();
    if (has(fkFocusColor))
        focusColor = controller.FocusColor();
    if (has(fkDisabledColor))
        disabledColor = controller.DisabledColor();
    if (has(fkReadOnlyColor))
        readOnlyColor = controller.ReadOnlyColor();
    if (has(fkReadOnlyColorOnFocus))
        readOnlyColorOnFocus = controller.ReadOnlyColorOnFocus();
    if (has(fkFrameHotTrack))
        hotTrackStyle = controller.FrameHotTrack() ? htsFrame : htsInterior;
    // This is tested after fkFrameHotTrack may have changed the style, so the hot colour is taken
    // only for frame-style hot tracking.
    if (has(fkFrameHotColor) && hotTrackStyle == htsFrame)
        hotTrackColor = controller.FrameHotColor();
    Repaint();
}

int TSkCustomGlyphButton::GlyphCellWidth() const
{
    // The cells share the strip's width equally, with integer division; a 78-pixel strip of 6
    // cells gives 13-pixel cells. Without a usable strip, the size is the flat glyph's 13.
    return m_useCustomGlyphs && !m_customGlyphs->Empty()
               ? m_customGlyphs->Width() / GlyphCellCount()
               : kGlyphSize;
}

int TSkCustomGlyphButton::GlyphCellHeight() const
{
    return m_useCustomGlyphs && !m_customGlyphs->Empty() ? m_customGlyphs->Height() : kGlyphSize;
}

TRect TSkCustomGlyphButton::GlyphRect() const
{
    const int w = GlyphCellWidth();
    const int h = GlyphCellHeight();
    const int left = GlyphOnRight() ? Width() - w : 0;
    // Top alignment leaves 2 pixels above and bottom alignment leaves 2 below. For centre, a
    // height of 21 and a glyph of 13 give a top of (21 - 13) / 2 = 4.
    int top = 2;
    if (alignmentVertical == avCenter)
        top = (Height() - h) / 2;
    else if (alignmentVertical == avBottom)
        top = Height() - h - 2;
    return TRect::Bounds(left, top, w, h);
}

TRect TSkCustomGlyphButton::CaptionRect() const
{
    // The area is one pixel inside the client area, minus the glyph's width plus a 4-pixel gap on
    // the glyph's side.
    TRect rect = ClientRect().Inflated(-1, -1);
    if (GlyphOnRight())
        rect.right -= GlyphCellWidth() + 4;
    else
        rect.left += GlyphCellWidth() + 4;
    return rect;
}

FlatGlyph TSkCustomGlyphButton::GlyphLook() const
{
    const ISkinDisplay& display = DisplayOf(*this);
    // Each colour is resolved against this control's display, so system colours become the RGB
    // values that display uses.
    auto rgb = [&](TColor c) { return ResolveColor(c, display); };
    FlatGlyph look;
    look.state = GlyphState();
    look.focused = HasFocus();
    look.readOnly = m_readOnly;
    look.readOnlyColorOnFocus = readOnlyColorOnFocus;
    look.fullColor = display.FullColor();
    look.readOnlyColor = rgb(readOnlyColor);
    look.disabledColor = rgb(disabledColor);
    look.focusColor = rgb(focusColor);
    look.fillColor = rgb(fillColor);
    look.markColor = rgb(highlightColor);
    look.frameColor = rgb(frameColor);
    look.shadowColor = rgb(clBtnShadow);
    look.cornerColor = Transparent() ? rgb(transparentColor) : rgb(Color());
    look.hotStyle = hotTrackStyle;
    // Disabled wins over pressed and pressed over hot; otherwise the struct's default Normal
    // stays.
    if (!Enabled())
        look.paint = PaintType::Disabled;
    else if (DrawPressed())
        look.paint = PaintType::Pressed;
    else if (MouseOver())
        look.paint = PaintType::Hot;
    if (hotTrack) {
        const Rgb32 hot = rgb(hotTrackColor);
        // For the actual type, the dark end is the hot colour itself and the light end is white
        // blended with it at 190. For the complement type, the light end is the complement at 180
        // and the dark end is that made 30 darker.
        if (hotTrackColorType == htctActual) {
            look.stopColor = hot;
            look.startColor = BlendColors(MakeRgb(255, 255, 255), hot, 190);
        } else {
            look.startColor = ComplementColor(hot, 180);
            look.stopColor = DarkerColor(look.startColor, 30);
        }
        // A hot-tracked look keeps the control's own colours and is done here.
        return look;
    }
    // The classic look: the system's frame and window colours, nothing hot, a dark mark.
    look.frameColor = rgb(clBtnShadow);
    look.fillColor = look.focusColor = look.readOnlyColor = rgb(clWindow);
    look.disabledColor = rgb(clBtnFace);
    // Grayed shows its mark in the shadow colour.
    look.markColor = look.state == 2 ? look.shadowColor : display.SystemColor(8);
    if (look.paint == PaintType::Hot)
        look.paint = PaintType::Normal;
    // Without hot tracking, a press is drawn in the disabled look. The shadow takes the mark
    // colour, so the mark keeps its normal colour while the box takes the disabled colours.
    if (look.paint == PaintType::Pressed) {
        look.paint = PaintType::Disabled;
        look.shadowColor = look.markColor;
    }
    return look;
}

SystemGlyphRequest TSkCustomGlyphButton::GlyphRequest(bool themed, Rgb32 background) const
{
    SystemGlyphRequest request;
    request.radio = IsRadio();
    request.state = GlyphState();
    request.disabled = !Enabled();
    request.pressed = DrawPressed();
    request.hot = MouseOver();
    request.themed = themed;
    request.width = GlyphCellWidth();
    request.height = GlyphCellHeight();
    request.background = background;
    return request;
}

htmlview::PixelImage TSkCustomGlyphButton::MakeGlyph() const
{
    Rgb32 key = 0;
    // This overload is for callers that do not need the key.
    return MakeGlyph(key);
}

htmlview::PixelImage TSkCustomGlyphButton::MakeGlyph(Rgb32& key) const
{
    const ISkinDisplay& display = DisplayOf(*this);
    // The key starts as the transparent colour; only the themed path on a transparent button
    // replaces it.
    key = ResolveColor(transparentColor, display);
    if (m_useCustomGlyphs && !m_customGlyphs->Empty()) {
        const htmlview::PixelImage* strip = m_customGlyphs->Pixels();
        const int w = GlyphCellWidth();
        // A strip without pixel data gives a blank cell filled with the transparent colour.
        if (!strip)
            return NewPixels(w, GlyphCellHeight(),
                             ResolveColor(transparentColor, DisplayOf(*this)));
        // The cell is cell number CustomCell() of the strip at the strip's full height; cell 3 at
        // a width of 13 starts at x = 39.
        htmlview::PixelImage cell =
            CropPixels(*strip, TRect::Bounds(CustomCell() * w, 0, w, strip->height));
        // The strip's window-mask colour shows the window colour.
        const ISkinDisplay& display = DisplayOf(*this);
        const Rgb32 mask = ResolveColor(winMaskColor, display);
        const Rgb32 window = ResolveColor(clWindow, display);
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x)
                if (PixelAt(cell, x, y) == mask)
                    SetPixel(cell, x, y, window);
        return cell;
    }
    if (themedDrawing && display.VisualStylesActive()) {
        // Drawn over the button face, which then shows what lies behind a transparent button.
        const Rgb32 face = ResolveColor(clBtnFace, display);
        const Rgb32 background = Transparent() ? face : ResolveColor(Color(), display);
        // When the display gives no themed glyph, the button falls through to the classic or the
        // flat glyph.
        if (auto themed = display.SystemGlyph(GlyphRequest(true, background))) {
            if (Transparent())
                key = face;
            return *themed;
        }
    }
    // The classic system glyph is tried only without hot tracking, with the key as its background;
    // if none is given, the flat glyph is painted from GlyphLook.
    if (!hotTrack)
        if (auto classic = display.SystemGlyph(GlyphRequest(false, key)))
            return *classic;
    const FlatGlyph look = GlyphLook();
    return IsRadio() ? PaintFlatRadioGlyph(look) : PaintFlatCheckGlyph(look);
}

void TSkCustomGlyphButton::Paint(TCanvas& canvas)
{
    const ISkinDisplay& display = DisplayOf(*this);
    Rgb32 key = 0;
    htmlview::PixelImage glyph = MakeGlyph(key);
    // FinishGlyph blends the glyph's edges into the parent's colour, or into the button's own
    // colour when it has no parent. Cells from a custom strip are left as they were drawn.
    if (Transparent() && !(m_useCustomGlyphs && !m_customGlyphs->Empty()))
        FinishGlyph(glyph, Parent() ? ResolveColor(Parent()->Color(), display)
                                    : ResolveColor(Color(), display));
    const TRect place = GlyphRect();
    DrawTransparentOnCanvas(canvas, {place.left, place.top}, glyph, key);
    const TRect caption = CaptionRect();
    const bool rightToLeft = UseRightToLeftReading();
    const unsigned side = rightToLeft ? tfRight : tfLeft;
    DrawCaption(canvas, caption, side | tfWordBreak | tfExpandTabs);
    // The focus rectangle needs the focus, a non-empty caption and a device on which to measure
    // the text.
    if (!HasFocus() || Caption().empty() || !canvas.Device())
        return;
    canvas.Font().Assign(*Font());
    // Around the caption's start: its left, or its right when it reads right to left.
    TRect focus = caption;
    // The width is the text width plus 3. It is cut from the reading start and is never wider than
    // the caption rectangle.
    const int textWidth = canvas.TextExtent(Caption()).x + 3;
    if (rightToLeft)
        focus.left = std::max(focus.left, focus.right - textWidth);
    else
        focus.right = std::min(focus.right, focus.left + textWidth);
    TRect measured = caption;
    // With tfCalcRect the call only measures: measured receives the height of the wrapped caption,
    // which bounds the focus rectangle's bottom.
    canvas.Device()->DrawText(
        measured, Caption(), canvas.Font(),
        side | tfWordBreak | tfExpandTabs | tfCalcRect | (rightToLeft ? tfRtlReading : 0u));
    // For example, a caption 26 pixels tall with its top at 1 gives a bottom of at most 1 + 26 + 1
    // = 28.
    focus.bottom = std::min(focus.bottom, focus.top + measured.Height() + 1);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clBlack);
    // Each point becomes a black one-pixel square.
    for (TPoint p : DottedFocusPoints(focus))
        canvas.FillRect(TRect::Bounds(p.x, p.y, 1, 1));
}

void TSkCustomGlyphButton::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x,
                                           int y)
{
    // The base runs the click's ChangeState on the release. Keeping m_mouseDownOnControl true
    // through the base call lets a read-only check box refuse mouse clicks while the keyboard
    // paths check ReadOnly themselves.
    m_mouseDownOnControl = down;
    // The release still counts as on the control while its click completes.
    if (!down)
        m_mouseDownOnControl = true;
    TSkCustomButton::MouseFromWindow(down, button, shift, x, y);
    if (!down)
        m_mouseDownOnControl = false;
}

void TSkCustomGlyphButton::Accelerator()
{
    // SetFocus is called only when PeerFactory() gives a value; if the button still lacks the
    // focus, FocusFromWindow(true) sets it directly.
    if (PeerFactory())
        SetFocus();
    if (!HasFocus())
        FocusFromWindow(true);
}

void TSkCustomGlyphButton::ClickUnlessSuppressed()
{
    // m_suppressClick is set while an action link pushes the checked state, so that change does
    // not fire Click back.
    if (!m_suppressClick)
        Click();
}

void TSkCustomGlyphButton::SetAction(TAction* action)
{
    if (!action) {
        m_actionLink.reset();
        return;
    }
    if (!m_actionLink)
        m_actionLink = std::make_unique<TSkCheckedActionLink>(*this);
    m_actionLink->SetAction(action);
    // While loading, an already checked button is not unchecked by the action; otherwise the
    // action's checked state is copied.
    ActionChange(*action, HasState(forms::csLoading));
}

void TSkCustomGlyphButton::ActionChange(const TAction& action, bool checkDefaults)
{
    if (!checkDefaults || !Checked())
        SetChecked(action.Checked());
}

bool TSkCheckedActionLink::IsCheckedLinked() const
{
    // The link holds only while the client still shows the action's checked state; once the two
    // differ, SetChecked from the action does nothing.
    return TActionLink::IsCheckedLinked() && m_client.Checked() == Action()->Checked();
}

void TSkCheckedActionLink::SetChecked(bool checked)
{
    if (!IsCheckedLinked())
        return;
    m_client.m_suppressClick = true;
    m_client.SetChecked(checked);
    // It is cleared right after, so only this one change skips Click.
    m_client.m_suppressClick = false;
}

// Radio button.

const ClassInfo& TSkRadioButton::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TSkRadioButton>("TSkRadioButton", &TSkCustomGlyphButton::StaticClass())
            .Property("Checked", &TSkRadioButton::Checked, &TSkRadioButton::SetChecked)
            .Build();
    return info;
}

TSkRadioButton::TSkRadioButton(forms::TComponent* owner) : TSkCustomGlyphButton(owner)
{
    // Radio buttons start outside the tab order, and SetChecked makes only the checked one a tab
    // stop.
    SetTabStop(false);
}

void TSkRadioButton::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    SetTabStop(checked);
    Changed(Aspect::State);
    Repaint();
    // Unchecking stops here, so a sibling that is being cleared fires no Click.
    if (!checked)
        return;
    // Checking a button unchecks every other TSkRadioButton under the same parent, and only then
    // does this button's Click fire.
    if (Parent())
        for (TControl* sibling : Parent()->Controls())
            if (auto* radio = dynamic_cast<TSkRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    ClickUnlessSuppressed();
}

void TSkRadioButton::SetReadOnly(bool readOnly)
{
    // Read-only spreads to each sibling radio button; when the change comes back to a button that
    // already has the value, this check ends the recursion.
    if (readOnly == ReadOnly())
        return;
    TSkCustomGlyphButton::SetReadOnly(readOnly);
    if (Parent())
        for (TControl* sibling : Parent()->Controls())
            if (auto* radio = dynamic_cast<TSkRadioButton*>(sibling); radio && radio != this)
                radio->SetReadOnly(readOnly);
}

void TSkRadioButton::ChangeState()
{
    // A click only ever checks a button, never unchecks it, and a read-only button ignores it.
    if (!m_checked && !ReadOnly())
        SetChecked(true);
}

void TSkRadioButton::FocusFromWindow(bool gained)
{
    TSkCustomGlyphButton::FocusFromWindow(gained);
    // Arrow keys and Tab check the button they reach; a mouse press checks on release.
    if (gained && !m_focusByMouse && !ReadOnly() && Enabled())
        SetChecked(true);
}

int TSkRadioButton::CustomCell() const
{
    const int checked = m_checked ? 1 : 0;
    // The strip cells are 0 and 1 for normal, 2 and 3 for pressed and 4 and 5 for disabled, with
    // the second of each pair being checked.
    if (!Enabled())
        return 4 + checked;
    return DrawPressed() ? 2 + checked : checked;
}

void TSkRadioButton::FinishGlyph(htmlview::PixelImage& glyph, Rgb32 under) const
{
    // The circle's stair pixels blended into what shows through.
    static constexpr TPoint kHalf[] = {{4, 0},  {8, 0},   {2, 1},  {10, 1}, {1, 2},  {11, 2},
                                       {0, 4},  {12, 4},  {0, 8},  {12, 8}, {1, 10}, {11, 10},
                                       {2, 11}, {10, 11}, {4, 12}, {8, 12}};
    static constexpr TPoint kQuarter[] = {{3, 0}, {9, 0},  {0, 3},  {12, 3},
                                          {0, 9}, {12, 9}, {3, 12}, {9, 12}};
    // Each listed pixel is mixed from the frame colour and the colour underneath, at 128 for the
    // stair pixels and at 40 for the outermost ones.
    const Rgb32 frame = ResolveColor(frameColor, DisplayOf(*this));
    for (TPoint p : kHalf)
        SetPixel(glyph, p.x, p.y, BlendColors(frame, under, 128));
    for (TPoint p : kQuarter)
        SetPixel(glyph, p.x, p.y, BlendColors(frame, under, 40));
}

// Check box.

const ClassInfo& TSkCustomCheckBox::StaticClass()
{
    using C = TSkCustomCheckBox;
    static const ClassInfo info =
        ClassBuilder<C>("TSkCustomCheckBox", &TSkCustomGlyphButton::StaticClass())
            .Property("AllowGrayed", &C::allowGrayed)
            .Property("Checked", &C::Checked, &C::SetChecked)
            .Property("State", &C::State, &C::SetState)
            .Build();
    return info;
}

const ClassInfo& TSkCheckBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TSkCheckBox>("TSkCheckBox", &TSkCustomCheckBox::StaticClass()).Build();
    return info;
}

TSkCustomCheckBox::TSkCustomCheckBox(forms::TComponent* owner) : TSkCustomGlyphButton(owner) {}

void TSkCustomCheckBox::SetState(TCheckBoxState state)
{
    // Only a real change repaints and fires Click, and Click is skipped while an action link sets
    // the state.
    if (state == m_state)
        return;
    m_state = state;
    Changed(Aspect::State);
    Repaint();
    ClickUnlessSuppressed();
}

void TSkCustomCheckBox::ChangeState()
{
    // Only a mouse click is refused here; a Space press is refused in KeyFromWindow, and
    // Accelerator checks ReadOnly itself.
    if (m_mouseDownOnControl && ReadOnly())
        return;
    // Unchecked goes to grayed when allowGrayed is set and to checked otherwise; checked goes to
    // unchecked, and grayed goes to checked.
    switch (m_state) {
        case cbUnchecked:
            SetState(allowGrayed ? cbGrayed : cbChecked);
            break;
        case cbChecked:
            SetState(cbUnchecked);
            break;
        case cbGrayed:
            SetState(cbChecked);
            break;
    }
}

bool TSkCustomCheckBox::KeyFromWindow(bool down, std::uint16_t key, TShiftState shift)
{
    // Space down draws the box pressed and arms the toggle, which the release performs; returning
    // true marks the key as used.
    if (key == kKeySpace && down) {
        if (ReadOnly())
            return false;
        m_spacePending = true;
        SetDrawPressed(true);
        return true;
    }
    // Escape while Space is held cancels the toggle, so the release then only clears the pressed
    // drawing.
    if (key == kKeyEscape && down && m_spacePending) {
        m_spacePending = false;
        SetDrawPressed(false);
        return true;
    }
    if (key == kKeySpace && !down) {
        SetDrawPressed(false);
        // A release with no armed press, such as after Escape or after losing the focus, only
        // clears the pressed drawing.
        if (!m_spacePending)
            return false;
        m_spacePending = false;
        ChangeState();
        return true;
    }
    return false;
}

void TSkCustomCheckBox::FocusFromWindow(bool gained)
{
    if (!gained) {
        // Losing the focus cancels a pending Space press before the base records the focus change.
        m_spacePending = false;
        SetDrawPressed(false);
    }
    TSkCustomGlyphButton::FocusFromWindow(gained);
}

void TSkCustomCheckBox::Accelerator()
{
    TSkCustomGlyphButton::Accelerator();
    // An accelerator toggles the box once it holds the focus, unless the box is read-only.
    if (HasFocus() && !ReadOnly())
        ChangeState();
}

int TSkCustomCheckBox::CustomCell() const
{
    // The cells are 0 to 2 for normal, 3 to 5 for pressed and 6 to 8 for disabled, each offset by
    // the numeric value of the state.
    const int state = static_cast<int>(m_state);
    if (!Enabled())
        return 6 + state;
    return DrawPressed() ? 3 + state : state;
}

}  // namespace setup::ui::skin
