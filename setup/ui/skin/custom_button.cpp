/*
 * Provides the base behaviour of the skinned buttons: it tracks the mouse press, hovering and
 * focus, and repaints on each visible change. A left-button release inside the control, after a
 * press that took focus, calls ChangeState. Changed clears the press and focus state when the
 * control is disabled. DrawCaption measures the word-wrapped caption, aligns it vertically inside
 * the given rectangle, and draws it as disabled, raised, recessed, shadowed or plain text.
 */
#include "setup/ui/skin/custom_button.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/skin/flat_glyphs.h"

namespace setup::ui::skin {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TSkCustomButton::StaticClass()
{
    // The fields bound directly do not repaint when set; Transparent goes through its setter,
    // which does repaint.
    static const ClassInfo info =
        ClassBuilder<TSkCustomButton>("TSkCustomButton", &TCustomControl::StaticClass())
            .Property("AlignmentVertical", &TSkCustomButton::alignmentVertical)
            .Property("BiDiMode", &TSkCustomButton::biDiMode)
            .Property("Caption", &TSkCustomButton::Caption, &TSkCustomButton::SetCaption)
            .Property("HighlightColor", &TSkCustomButton::highlightColor)
            .Property("HotTrack", &TSkCustomButton::hotTrack)
            .Property("HotTrackColor", &TSkCustomButton::hotTrackColor)
            .Property("HotTrackColorType", &TSkCustomButton::hotTrackColorType)
            .Property("LightTextStyle", &TSkCustomButton::lightTextStyle)
            .Property("TextHighlightColor", &TSkCustomButton::textHighlightColor)
            .Property("TextShadowColor", &TSkCustomButton::textShadowColor)
            .Property("TextShadowDepth", &TSkCustomButton::textShadowDepth)
            .Property("TextStyle", &TSkCustomButton::textStyle)
            .Property("Transparent", &TSkCustomButton::Transparent,
                      &TSkCustomButton::SetTransparent)
            .Build();
    return info;
}

TSkCustomButton::TSkCustomButton(forms::TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
}

void TSkCustomButton::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    Repaint();
}

void TSkCustomButton::TakeFocus()
{
    // The flag is true only while the focus is being requested here.
    m_focusByMouse = true;
    if (PeerFactory())
        SetFocus();
    // A window that cannot report its focus (none yet, or one of a test) still takes it.
    if (!m_hasFocus)
        FocusFromWindow(true);
    m_focusByMouse = false;
}

void TSkCustomButton::SetDrawPressed(bool pressed)
{
    if (pressed == m_drawPressed)
        return;
    m_drawPressed = pressed;
    Repaint();
}

void TSkCustomButton::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x,
                                      int y)
{
    MouseEvent(down, button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    if (down) {
        TakeFocus();
        // The press is tracked only when the focus was actually gained.
        if (m_hasFocus) {
            SetDrawPressed(true);
            m_trackingPress = true;
        }
        if (shift.Has(ssDouble))
            onDblClick(this);
        return;
    }
    if (!m_trackingPress)
        return;
    m_trackingPress = false;
    // The pressed look is cleared without its own repaint; the single Repaint below covers it and
    // any ChangeState.
    m_drawPressed = false;
    if (ClientRect().Contains({x, y}))
        ChangeState();
    Repaint();
}

void TSkCustomButton::MouseMoveFromWindow(TShiftState shift, int x, int y)
{
    if (!m_mouseOver) {
        m_mouseOver = true;
        Repaint();
    }
    // While the button is pressed, the pressed look follows the pointer in and out of the control.
    if (m_trackingPress)
        SetDrawPressed(ClientRect().Contains({x, y}));
}

void TSkCustomButton::MouseLeaveFromWindow()
{
    if (!m_mouseOver)
        return;
    m_mouseOver = false;
    Repaint();
}

void TSkCustomButton::FocusFromWindow(bool gained)
{
    m_hasFocus = gained;
    Repaint();
}

void TSkCustomButton::Changed(Aspect aspect)
{
    TCustomControl::Changed(aspect);
    // A disabled control gives the focus away; the window's own state follows.
    if (aspect == Aspect::Enabled && !Enabled()) {
        m_trackingPress = false;
        m_drawPressed = false;
        m_hasFocus = false;
    }
    if (aspect == Aspect::Text || aspect == Aspect::Enabled)
        Repaint();
}

void TSkCustomButton::DrawCaption(TCanvas& canvas, TRect rect, unsigned flags)
{
    if (!canvas.Device() || Caption().empty())
        return;
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().Assign(*Font());
    const TColor faceColor = Font()->Color();
    TRect measured = rect;
    canvas.Device()->DrawText(measured, Caption(), canvas.Font(),
                              tfCenter | tfVCenter | tfWordBreak | tfExpandTabs | tfCalcRect);
    // The measured height is capped at the rectangle's. Example: a rectangle 17 high with text 13
    // high, centred, moves the top down 2 and gives a rectangle 13 high.
    const int height = std::min(measured.Height(), rect.Height());
    switch (alignmentVertical) {
        case avTop:
            rect.bottom = rect.top + height;
            break;
        case avCenter:
            rect.top += (rect.Height() - height) / 2;
            rect.bottom = rect.top + height;
            break;
        case avBottom:
            // Bottom alignment keeps one pixel clear of the bottom edge.
            rect.bottom -= 1;
            rect.top = rect.bottom - height;
            break;
    }
    if (UseRightToLeftReading())
        flags |= tfRtlReading;
    auto pass = [&](int dx, int dy, TColor color) {
        canvas.Font().SetColor(color);
        canvas.TextRect(rect.Offset(dx, dy), Caption(), flags);
    };
    if (!Enabled()) {
        // Disabled text is a highlight copy one pixel down and right, with shadow on top of it.
        pass(1, 1, clBtnHighlight);
        pass(0, 0, clBtnShadow);
        return;
    }
    const bool centred = (flags & tfCenter) != 0;
    if (textStyle == tsRaised || textStyle == tsRecessed) {
        const TColor shadow = textStyle == tsRaised ? textShadowColor : textHighlightColor;
        const TColor highlight = textStyle == tsRaised ? textHighlightColor : textShadowColor;
        // Raised text puts the shadow colour down and right and the highlight up and left;
        // recessed swaps the colours. With lightTextStyle, raised keeps only the up-left pass and
        // recessed keeps only the down-right pass.
        if (textStyle == tsRecessed || !lightTextStyle)
            pass(1, 1, shadow);
        if (textStyle == tsRaised || !lightTextStyle)
            pass(-1, -1, highlight);
    } else if (textStyle == tsShadow) {
        // Centred text keeps its shadow at x 0 and moves the face text left instead: with a depth
        // of 2, the shadow lands at (0,2) and the face at (-2,0), the same 2,2 offset as in the
        // uncentred case.
        pass(centred ? 0 : textShadowDepth, textShadowDepth, textShadowColor);
    }
    pass(textStyle == tsShadow && centred ? -textShadowDepth : 0, 0, faceColor);
}

}  // namespace setup::ui::skin
