/*
 * Implements the bitmap button and the bitmap set it owns. TSkButtonBitmaps keeps six bitmap slots
 * and a key colour, and it reports every change through OnChange. The button hooks that callback
 * in its constructor so that a change resizes and repaints it. Mouse and key input move
 * m_drawState between Up, Pressed and StayDown. SetDown, ReleaseGroup and GroupReleased bring up
 * the other down buttons that share its parent and group index. Paint derives the disabled look
 * from Enabled(), then draws the border and the down pattern, chooses FaceBitmap, places it with
 * LayoutBitmapAndCaption, composes it on a key-coloured layer, copies that layer without the key,
 * and then draws the caption.
 */
#include "setup/ui/skin/bmp_button.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/skin/blits.h"
#include "setup/ui/skin/flat_glyphs.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/ui/skin/skin_display.h"

namespace setup::ui::skin {

using forms::ClassBuilder;
using forms::ClassInfo;

// Bitmaps.

const ClassInfo& TSkButtonBitmaps::StaticClass()
{
    using B = TSkButtonBitmaps;
    // Each bitmap property goes through a setter that calls SetBitmap, so setting it from a page
    // file fires Changed.
    static const ClassInfo info =
        ClassBuilder<B>("TSkButtonBitmaps", &forms::TPersistent::StaticClass())
            .Property("Disabled", &B::Disabled, &B::SetDisabled)
            .Property("Down", &B::Down, &B::SetDown)
            .Property("Hot", &B::Hot, &B::SetHot)
            .Property("StayDown", &B::StayDown, &B::SetStayDown)
            .Property("TransparentColor", &B::TransparentColor, &B::SetTransparentColor)
            .Property("Up", &B::Up, &B::SetUp)
            .Property("UpAndFocused", &B::UpAndFocused, &B::SetUpAndFocused)
            .Build();
    return info;
}

// Every slot holds a bitmap object from the start, so Bitmap() returns non-null for each slot, and
// Present tests emptiness instead.
TSkButtonBitmaps::TSkButtonBitmaps() : m_transparentColor(clOlive)
{
    for (auto& bitmap : m_bitmaps)
        bitmap = std::make_unique<TBitmap>();
}

TSkButtonBitmaps::~TSkButtonBitmaps() = default;

void TSkButtonBitmaps::SetBitmap(Slot slot, const TBitmap& bitmap)
{
    // The slot keeps its own bitmap object and takes the argument's contents through Assign.
    m_bitmaps[slot]->Assign(bitmap);
    Changed();
}

const TBitmap* TSkButtonBitmaps::Present(Slot slot) const
{
    const TBitmap* bitmap = m_bitmaps[slot].get();
    // A slot counts as present only when it is non-empty and has pixels, so the empty bitmaps made
    // by the constructor give null.
    return bitmap->Empty() || !bitmap->Pixels() ? nullptr : bitmap;
}

void TSkButtonBitmaps::SetTransparentColor(TColor color)
{
    // An unchanged colour fires no change, so it causes no resize or repaint.
    if (color == m_transparentColor)
        return;
    m_transparentColor = color;
    Changed();
}

void TSkButtonBitmaps::Assign(const forms::TPersistent& source)
{
    // Sources of another type go to the base Assign.
    auto* other = dynamic_cast<const TSkButtonBitmaps*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // All slots and the colour are copied first, then Changed fires once, so the button resizes
    // and repaints once.
    for (int i = 0; i < slotCount; ++i)
        m_bitmaps[i]->Assign(*other->m_bitmaps[i]);
    m_transparentColor = other->m_transparentColor;
    Changed();
}

void TSkButtonBitmaps::Changed()
{
    // OnChange may be empty; the button's destructor clears it.
    if (OnChange)
        OnChange();
}

// Layout.

BitmapCaptionLayout LayoutBitmapAndCaption(const TRect& face, TPoint bitmapSize, TPoint textSize,
                                           TButtonLayout layout, int margin, int spacing)
{
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const int room = horizontal ? face.Width() : face.Height();
    const int bitmapLength = horizontal ? bitmapSize.x : bitmapSize.y;
    const int textLength = horizontal ? textSize.x : textSize.y;
    // A missing bitmap or caption drops the gap, and this happens before the -1 test, so a spacing
    // of -1 also becomes 0. With no caption and a margin of -1, the margin becomes (room - bitmap)
    // / 2, which centres the bitmap.
    if (bitmapLength == 0 || textLength == 0)
        spacing = 0;
    // Example on a face 100 wide, with a 16 wide bitmap and a 40 wide caption: both at -1 gives
    // (100-16-40)/3 = 14 each; a margin of -1 with a spacing of 4 gives (100-16-4-40)/2 = 20, so
    // the caption spans 40 to 80.
    if (margin == -1 && spacing == -1) {
        const int share = (room - bitmapLength - textLength) / 3;
        margin = share;
        spacing = share;
    } else if (margin == -1) {
        margin = (room - bitmapLength - spacing - textLength) / 2;
    } else if (spacing == -1) {
        spacing = (room - margin - bitmapLength - textLength) / 2;
    }
    BitmapCaptionLayout placed;
    if (horizontal) {
        // On the cross axis, the bitmap and the caption are each centred on their own.
        const int bitmapTop = face.top + (face.Height() - bitmapSize.y) / 2;
        const int textTop = face.top + (face.Height() - textSize.y) / 2;
        int bitmapLeft = face.left + margin;
        int textLeft = bitmapLeft + bitmapSize.x + spacing;
        // With the glyph on the right, the margin is measured from the right edge and the caption
        // sits left of the bitmap.
        if (layout == blGlyphRight) {
            bitmapLeft = face.right - margin - bitmapSize.x;
            textLeft = bitmapLeft - spacing - textSize.x;
        }
        placed.bitmap = TRect::Bounds(bitmapLeft, bitmapTop, bitmapSize.x, bitmapSize.y);
        placed.caption = TRect::Bounds(textLeft, textTop, textSize.x, textSize.y);
    } else {
        const int bitmapLeft = face.left + (face.Width() - bitmapSize.x) / 2;
        const int textLeft = face.left + (face.Width() - textSize.x) / 2;
        int bitmapTop = face.top + margin;
        int textTop = bitmapTop + bitmapSize.y + spacing;
        // With the glyph at the bottom, the margin is measured from the bottom edge and the
        // caption sits above the bitmap.
        if (layout == blGlyphBottom) {
            bitmapTop = face.bottom - margin - bitmapSize.y;
            textTop = bitmapTop - spacing - textSize.y;
        }
        placed.bitmap = TRect::Bounds(bitmapLeft, bitmapTop, bitmapSize.x, bitmapSize.y);
        placed.caption = TRect::Bounds(textLeft, textTop, textSize.x, textSize.y);
    }
    return placed;
}

// The button.

const ClassInfo& TSkBmpButton::StaticClass()
{
    using C = TSkBmpButton;
    // The properties bound straight to public fields have no setter, so changing them triggers no
    // repaint or resize.
    static const ClassInfo info =
        ClassBuilder<C>("TSkBmpButton", &TCustomControl::StaticClass())
            .Property("AllowAllUp", &C::allowAllUp)
            .Property("Bitmaps", &C::Bitmaps, &C::SetBitmaps)
            .Property("ButtonBorder", &C::ButtonBorder, &C::SetButtonBorder)
            .Property("ButtonSize", &C::ButtonSize, &C::SetButtonSize)
            .Property("ButtonStyle", &C::ButtonStyle, &C::SetButtonStyle)
            .Property("Caption", &C::Caption, &C::SetCaption)
            .Property("CaptionDownOffset", &C::captionDownOffset)
            .Property("Down", &C::Down, &C::SetDown)
            .Property("GroupIndex", &C::GroupIndex, &C::SetGroupIndex)
            .Property("Layout", &C::layout)
            .Property("Margin", &C::margin)
            .Property("ModalResult", &C::modalResult)
            .Property("ShowDownPattern", &C::showDownPattern)
            .Property("ShowFocus", &C::showFocus)
            .Property("Spacing", &C::spacing)
            .Build();
    return info;
}

TSkBmpButton::TSkBmpButton(forms::TComponent* owner)
    : TCustomControl(owner), m_bitmaps(std::make_unique<TSkButtonBitmaps>())
{
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 80, 30);
    SetTabStop(true);
    // Any change to the bitmaps resizes the button to fit the up bitmap and repaints it.
    m_bitmaps->OnChange = [this] {
        AdjustSize();
        TWinControl::Changed(Aspect::Paint);
    };
}

TSkBmpButton::~TSkBmpButton()
{
    // Clearing the callback stops the bitmaps from reaching this button once its destructor has
    // run.
    m_bitmaps->OnChange = nullptr;
}

template <class T>
void TSkBmpButton::SetSizing(T& field, T value)
{
    // There is no equality check, so setting the same value still resizes and repaints.
    field = value;
    AdjustSize();
    TWinControl::Changed(Aspect::Paint);
}

void TSkBmpButton::SetButtonBorder(TSkButtonBorder border)
{
    SetSizing(m_border, border);
}

void TSkBmpButton::SetButtonSize(TSkButtonSize size)
{
    SetSizing(m_size, size);
}

void TSkBmpButton::SetButtonStyle(TSkButtonStyle style)
{
    SetSizing(m_style, style);
}

int TSkBmpButton::BorderWidth() const
{
    switch (m_border) {
        case bbNone:
            return 0;
        case bbSingle:
            return 1;
        case bbButton:
            // Every system this runs on has new-style controls.
            return m_style == bsWin31 ? 3 : 2;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

void TSkBmpButton::AdjustSize()
{
    const TBitmap* up = m_bitmaps->Present(TSkButtonBitmaps::up);
    // The button resizes only in button-to-bitmap mode, with an up bitmap present and outside
    // loading; Loaded catches up after loading.
    if (m_adjusting || m_size != bszButtonToBitmap || !up || HasState(forms::csLoading))
        return;
    // SetBounds calls AdjustSize again, and m_adjusting ends that recursion. Example: a 32 x 24 up
    // bitmap with a border of 2 gives 36 x 28.
    m_adjusting = true;
    const int border = BorderWidth();
    SetBounds(Left(), Top(), up->Width() + 2 * border, up->Height() + 2 * border);
    m_adjusting = false;
}

void TSkBmpButton::SetBounds(int left, int top, int width, int height)
{
    TCustomControl::SetBounds(left, top, width, height);
    // In button-to-bitmap mode, any size set from outside is put back to the bitmap's size.
    AdjustSize();
}

void TSkBmpButton::Loaded()
{
    TCustomControl::Loaded();
    // Now that GroupIndex is known, a Down read for an ungrouped button is dropped, since only
    // grouped buttons stay down.
    if (m_down && m_groupIndex == 0) {
        m_down = false;
        m_drawState = DrawState::Up;
    }
    AdjustSize();
}

void TSkBmpButton::SetState(DrawState state)
{
    // The button repaints only when the state really changes.
    if (state == m_drawState)
        return;
    m_drawState = state;
    TWinControl::Changed(Aspect::Paint);
}

void TSkBmpButton::Click()
{
    // The nearest enclosing form gets modalResult (0 unless set) before the click event runs.
    for (TWinControl* p = Parent(); p; p = p->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(p)) {
            form->SetModalResult(modalResult);
            break;
        }
    TCustomControl::Click();
}

void TSkBmpButton::SetDown(bool down)
{
    // A page file may name Down before GroupIndex: the group rule waits for the end of reading.
    if (HasState(forms::csLoading)) {
        m_down = down;
        m_drawState = down ? DrawState::StayDown : DrawState::Up;
        return;
    }
    // An ungrouped button can never go down.
    if (m_groupIndex == 0)
        down = false;
    // A down button refuses to come up unless allowAllUp is set.
    if (down == m_down || (m_down && !down && !allowAllUp))
        return;
    m_down = down;
    if (!down) {
        SetState(DrawState::Up);
        return;
    }
    // State is set directly, with a repaint, and the other buttons of the group are brought up
    // afterwards.
    m_drawState = DrawState::StayDown;
    TWinControl::Changed(Aspect::Paint);
    ReleaseGroup();
}

void TSkBmpButton::ReleaseGroup()
{
    // An ungrouped or parentless button only shows Up; the mouse-release path relies on this to
    // reset an ungrouped button after a press.
    if (m_groupIndex == 0 || !Parent()) {
        SetState(DrawState::Up);
        return;
    }
    // Only sibling TSkBmpButtons under the same parent are told, whatever their group.
    for (TControl* sibling : Parent()->Controls())
        if (auto* button = dynamic_cast<TSkBmpButton*>(sibling); button && button != this)
            button->GroupReleased(*this);
}

void TSkBmpButton::GroupReleased(const TSkBmpButton& sender)
{
    if (sender.m_groupIndex != m_groupIndex)
        return;
    // A sibling comes up only when both it and the sender are down.
    if (m_down && sender.m_down) {
        m_down = false;
        SetState(DrawState::Up);
    }
    // The sender's allowAllUp is copied even when nothing comes up, which keeps the group on one
    // setting.
    allowAllUp = sender.allowAllUp;
}

void TSkBmpButton::Press()
{
    // Focus is requested through the window only when a peer factory exists.
    if (!m_hasFocus && Visible()) {
        if (PeerFactory())
            SetFocus();
        // A window that cannot report its focus (none yet, or one of a test) still takes it.
        if (!m_hasFocus)
            FocusFromWindow(true);
    }
    // Only a focused button that is not down shows the pressed look; m_pressing is set either way
    // so that the release is still tracked.
    if (m_hasFocus && !m_down)
        SetState(DrawState::Pressed);
    m_pressing = true;
}

void TSkBmpButton::FinishClick(bool inside)
{
    // For an ungrouped button the state was already set before this call, so only a repaint is
    // needed.
    if (m_groupIndex == 0) {
        TWinControl::Changed(Aspect::Paint);
    } else if (inside) {
        // SetDown may refuse to raise the button, so the state is taken afterwards from whatever
        // m_down ends as.
        SetDown(!m_down);
        SetState(m_down ? DrawState::StayDown : DrawState::Up);
    } else {
        SetState(m_down ? DrawState::StayDown : DrawState::Up);
    }
    if (inside)
        Click();
}

void TSkBmpButton::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x, int y)
{
    // The mouse event goes out for every button and even when the control is disabled; the press
    // logic below handles only the enabled left button.
    MouseEvent(down, button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    if (down) {
        // A double click on a down button fires onDblClick before the new press.
        if (shift.Has(ssDouble) && m_down)
            onDblClick(this);
        Press();
        return;
    }
    // A release with no press begun here does nothing.
    if (!m_pressing)
        return;
    m_pressing = false;
    ReleaseGroup();
    // The group is released while m_down still holds its old value. Example: a release at x = -3
    // is outside, so there is no click and the look is restored.
    FinishClick(ClientRect().Contains({x, y}));
}

void TSkBmpButton::MouseMoveFromWindow(TShiftState shift, int x, int y)
{
    if (!m_mouseInside) {
        m_mouseInside = true;
        // Entering repaints only when a hot bitmap can change the face.
        if (m_bitmaps->Present(TSkButtonBitmaps::hot))
            TWinControl::Changed(Aspect::Paint);
    }
    if (!m_pressing)
        return;
    // While the button is pressed, a down button keeps its look; any other button shows Pressed
    // only while the pointer is over it.
    if (m_down)
        SetState(DrawState::StayDown);
    else
        SetState(ClientRect().Contains({x, y}) ? DrawState::Pressed : DrawState::Up);
}

void TSkBmpButton::MouseLeaveFromWindow()
{
    if (!m_mouseInside)
        return;
    m_mouseInside = false;
    if (m_bitmaps->Present(TSkButtonBitmaps::hot))
        TWinControl::Changed(Aspect::Paint);
}

bool TSkBmpButton::KeyFromWindow(bool down, std::uint16_t key, TShiftState shift)
{
    if (!Enabled())
        return false;
    // Space press and release work like a mouse press and a release inside, and the release counts
    // only after a space press.
    if (key == kKeySpace && down) {
        Press();
        m_spacePressing = true;
        return true;
    }
    if (key == kKeySpace && m_spacePressing) {
        m_spacePressing = false;
        m_pressing = false;
        m_drawState = DrawState::Up;
        FinishClick(true);
        return true;
    }
    // Enter clicks at once, with no pressed look.
    if (key == kKeyEnter && down) {
        Click();
        return true;
    }
    return false;
}

void TSkBmpButton::Accelerator()
{
    if (Enabled())
        Click();
}

void TSkBmpButton::FocusFromWindow(bool gained)
{
    m_hasFocus = gained;
    TWinControl::Changed(Aspect::Paint);
}

const TBitmap* TSkBmpButton::FaceBitmap() const
{
    using S = TSkButtonBitmaps;
    const TBitmap* up = m_bitmaps->Present(S::up);
    // The fallbacks are: Up tries hot (mouse inside), then up-and-focused (focus shown), then up;
    // Disabled and Pressed fall back to up; StayDown tries stay-down, then down, then up. The
    // result is null when up is absent.
    switch (m_drawState) {
        case DrawState::Up:
            if (m_mouseInside && m_bitmaps->Present(S::hot))
                return m_bitmaps->Present(S::hot);
            if (m_hasFocus && showFocus && m_bitmaps->Present(S::upAndFocused))
                return m_bitmaps->Present(S::upAndFocused);
            return up;
        case DrawState::Disabled:
            return m_bitmaps->Present(S::disabled) ? m_bitmaps->Present(S::disabled) : up;
        case DrawState::Pressed:
            return m_bitmaps->Present(S::down) ? m_bitmaps->Present(S::down) : up;
        case DrawState::StayDown:
            if (m_bitmaps->Present(S::stayDown))
                return m_bitmaps->Present(S::stayDown);
            return m_bitmaps->Present(S::down) ? m_bitmaps->Present(S::down) : up;
    }
    return up;
}

void TSkBmpButton::PaintBorder(TCanvas& canvas, TRect& face)
{
    const TRect client = ClientRect();
    // A single border draws a black frame filled with Color() and takes one pixel off each side of
    // the face.
    if (m_border == bbSingle) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.Pen().SetColor(clBlack);
        canvas.Rectangle(client);
        face = face.Inflated(-1, -1);
        return;
    }
    if (m_border != bbButton)
        return;
    // StayDown draws the same sunken bevel as Pressed.
    const bool pressed = m_drawState == DrawState::Pressed || m_drawState == DrawState::StayDown;
    const int bevel = m_style == bsWin31 ? 1 : 2;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
    // Light above and left, dark below and right; the other way round when pressed.
    const TColor light = pressed ? clBtnShadow : clBtnHighlight;
    const TColor dark = pressed ? clBtnHighlight : TColor(0x404040);
    // The bevel has one ring for Win31 and two rings otherwise; the outer ring's dark side is
    // 0x404040, or highlight when pressed, and the inner ring's is shadow, or face when pressed.
    for (int i = 0; i < bevel; ++i) {
        const TRect r = client.Inflated(-i, -i);
        canvas.Pen().SetColor(light);
        canvas.MoveTo(r.left, r.bottom - 1);
        canvas.LineTo(r.left, r.top);
        canvas.LineTo(r.right - 1, r.top);
        canvas.Pen().SetColor(i == 0 ? dark : (pressed ? clBtnFace : clBtnShadow));
        canvas.MoveTo(r.left, r.bottom - 1);
        canvas.LineTo(r.right - 1, r.bottom - 1);
        canvas.LineTo(r.right - 1, r.top - 1);
    }
    // Both bordered styles take one pixel off each side of the face.
    face = face.Inflated(-1, -1);
}

void TSkBmpButton::PaintCaption(TCanvas& canvas, const TRect& rect)
{
    canvas.Font().Assign(*Font());
    canvas.Brush().SetStyle(bsClear);
    const unsigned flags = tfCenter | tfVCenter | tfSingleLine;
    auto pass = [&](int offset, TColor color) {
        canvas.Font().SetColor(color);
        canvas.TextRect(rect.Offset(offset, offset), Caption(), flags);
    };
    // Disabled text is a white copy one pixel down and right, with grey drawn on top of it, which
    // gives an etched look.
    if (m_drawState == DrawState::Disabled) {
        pass(1, clWhite);
        pass(0, TColor(0x808080));
    } else if (m_drawState == DrawState::Pressed || m_drawState == DrawState::StayDown) {
        // A pressed or down caption moves by captionDownOffset on both axes.
        pass(captionDownOffset, Font()->Color());
    } else {
        pass(0, Font()->Color());
    }
    if (m_hasFocus && showFocus) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clBlack);
        // The focus rectangle lies 2 pixels outside the caption and is drawn dot by dot.
        for (TPoint p : DottedFocusPoints(rect.Inflated(2, 2)))
            canvas.FillRect(TRect::Bounds(p.x, p.y, 1, 1));
    }
}

void TSkBmpButton::Paint(TCanvas& canvas)
{
    // Enabled() is read at paint time, and that read switches into and out of the disabled look;
    // re-enabling restores StayDown or Up from m_down.
    if (!Enabled()) {
        m_drawState = DrawState::Disabled;
        m_pressing = false;
    } else if (m_drawState == DrawState::Disabled) {
        m_drawState = m_down ? DrawState::StayDown : DrawState::Up;
    }
    const ISkinDisplay& display = DisplayOf(*this);
    TRect face = ClientRect();
    PaintBorder(canvas, face);
    if (m_drawState == DrawState::StayDown && showDownPattern && m_border != bbNone &&
        canvas.Device()) {
        // The pattern covers the face grown back by one pixel, which is up to the inner edge of
        // the bevel.
        const TRect area = face.Inflated(1, 1);
        canvas.Device()->DrawImage(
            area, DownPattern(ResolveColor(clBtnFace, display), area.Width(), area.Height()));
    }

    const TBitmap* bitmap = FaceBitmap();
    const Rgb32 key = ResolveColor(m_bitmaps->TransparentColor(), display);
    canvas.Font().Assign(*Font());
    const TPoint textSize = Caption().empty() ? TPoint{} : canvas.TextExtent(Caption());
    // Only bszNeither gives the layout a bitmap size; in the other modes the caption is placed as
    // if there were no bitmap.
    const TPoint bitmapSize =
        bitmap && m_size == bszNeither ? TPoint{bitmap->Width(), bitmap->Height()} : TPoint{};
    const BitmapCaptionLayout placed =
        LayoutBitmapAndCaption(face, bitmapSize, textSize, layout, margin, spacing);
    if (bitmap && face.Width() > 0 && face.Height() > 0) {
        htmlview::PixelImage source = *bitmap->Pixels();
        // Using the key as the face colour leaves the embossed background transparent.
        if (m_drawState == DrawState::Disabled && !m_bitmaps->Present(TSkButtonBitmaps::disabled))
            source = EmbossedImage(source, key, key, ResolveColor(clBtnHighlight, display),
                                   ResolveColor(clBtnShadow, display));
        // Drawn on the key colour, then copied without it.
        htmlview::PixelImage layer = NewPixels(face.Width(), face.Height(), key);
        const TRect whole{0, 0, face.Width(), face.Height()};
        switch (m_size) {
            case bszNeither:
                DrawTiledTransparent(layer, placed.bitmap.Offset(-face.left, -face.top), source,
                                     key);
                break;
            case bszButtonToBitmap:
                // The bitmap is copied once at the top-left, clipped to the face: a 40 x 20 bitmap
                // on a 30 x 30 face is cut to 30 x 20.
                DrawTiledTransparent(layer,
                                     TRect::Bounds(0, 0, std::min(source.width, face.Width()),
                                                   std::min(source.height, face.Height())),
                                     source, key);
                break;
            case bszStretchToButton:
                DrawStretchedTransparent(layer, whole, source, key);
                break;
            case bszTileToButton:
                DrawTiledTransparent(layer, whole, source, key);
                break;
        }
        // Pixels still in the key colour, whether never drawn or keyed in the source, let what
        // lies below show through.
        DrawTransparentOnCanvas(canvas, {face.left, face.top}, layer, key);
    }
    if (!Caption().empty())
        PaintCaption(canvas, placed.caption);
}

}  // namespace setup::ui::skin
