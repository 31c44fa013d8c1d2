/*
 * Implements the form as a top-level control whose outer bounds are a client size plus a border
 * frame. SetBounds is the one place the client size is recomputed, and SetClientWidth,
 * SetClientHeight and SetBorderStyle all route through it. Window settings reach the window either
 * through Changed with an aspect or by recreating the window. Visibility goes through
 * SetVisibleShown and closing through CloseQuery and onClose. ShowModal pumps the application's
 * messages and watches m_modalResult, which Close or SetModalResult sets. StaticClass lists the
 * properties a form file can set, after those inherited from TWinControl.
 */
#include "setup/ui/framework/form.h"

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/general_properties.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TCustomForm::StaticClass()
{
    // Built once on first call and shared by every form; OnCreate and the other handlers are plain
    // fields, so the reader assigns them directly.
    static const ClassInfo info =
        ClassBuilder<TCustomForm>("TCustomForm", &TWinControl::StaticClass())
            .Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption)
            .Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
            .Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
            .Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
            .Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
            .Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
            .Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon)
            .Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview)
            .Property("OldCreateOrder", &TCustomForm::oldCreateOrder)
            .Property("PixelsPerInch", &TCustomForm::pixelsPerInch)
            .Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition)
            .Property("Scaled", &TCustomForm::scaled)
            .Property("TextHeight", &TCustomForm::textHeight)
            .Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
            .Property("OnActivate", &TCustomForm::onActivate)
            .Property("OnClose", &TCustomForm::onClose)
            .Property("OnCloseQuery", &TCustomForm::onCloseQuery)
            .Property("OnCreate", &TCustomForm::onCreate)
            .Property("OnDeactivate", &TCustomForm::onDeactivate)
            .Property("OnDestroy", &TCustomForm::onDestroy)
            .Property("OnHide", &TCustomForm::onHide)
            .Property("OnPaint", &TCustomForm::onPaint)
            .Property("OnResize", &TCustomForm::onResize)
            .Property("OnShow", &TCustomForm::onShow)
            .With(GeneralProperties<TCustomForm>(gpBiDiMode | gpConstraints | gpDrag))
            .Property("Ctl3D", &TCustomForm::Ctl3D, &TCustomForm::SetCtl3D)
            .Build();
    return info;
}

// Defaults: system menu, minimize and maximize icons, hidden, button-face colour, own font, and a
// 320 by 240 outer size. For the sizeable border this gives a client area of 312 by 213.
TCustomForm::TCustomForm(forms::TComponent* owner)
    : TWinControl(owner), m_icon(std::make_unique<TIcon>())
{
    m_borderIcons.Include(biSystemMenu);
    m_borderIcons.Include(biMinimize);
    m_borderIcons.Include(biMaximize);
    SetVisible(false);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm()
{
    // Leaves the application's list first, so the application no longer reaches a form that is
    // half destroyed.
    if (m_application)
        m_application->RemoveForm(*this);
    // The controls go before the form's window: each takes its own window with it.
    DestroyComponents();
    DestroyHandle();
}

IPeerFactory* TCustomForm::PeerFactory() const
{
    // A parented form takes its parent's factory; a top-level one takes its application's, and
    // gets null when it has neither.
    if (Parent())
        return Parent()->PeerFactory();
    return m_application ? m_application->PeerFactory() : nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    // Both client sizes are saved before the style changes. SetClientWidth passes the old m_height
    // to SetBounds, which would recompute the client height from the new frame. For example,
    // sizeable client 312 by 213 becomes a single border of 318 by 238 outer, keeping 312 by 213.
    const int clientWidth = m_clientWidth;
    const int clientHeight = m_clientHeight;
    m_borderStyle = style;
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);
    // Border style is read only when the window is made (FormWindow::Params), so the window has to
    // be rebuilt.
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons)
{
    if (icons == m_borderIcons)
        return;
    m_borderIcons = icons;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle style)
{
    // No equality check: every call pushes the aspect again.
    m_formStyle = style;
    Changed(Aspect::Style);
}

void TCustomForm::SetWindowState(TWindowState state)
{
    m_windowState = state;
    Changed(Aspect::State);
}

TPoint TCustomForm::FrameExtra() const
{
    // The system's default metrics: a 3-pixel fixed frame or 4-pixel sizing frame and an 18- or
    // 15-pixel caption (plus its border line), as the windows come out under the usual theme.
    switch (m_borderStyle) {
        case TFormBorderStyle::bsNone:
            return {0, 0};
        case TFormBorderStyle::bsSingle:
        case TFormBorderStyle::bsDialog:
            return {6, 25};
        case TFormBorderStyle::bsToolWindow:
            return {6, 22};
        case TFormBorderStyle::bsSizeToolWin:
            return {8, 24};
        case TFormBorderStyle::bsSizeable:
            break;
    }
    // bsSizeable and any value outside the switch get the sizing frame.
    return {8, 27};
}

void TCustomForm::SetClientWidth(std::int32_t width)
{
    SetBounds(m_left, m_top, width + FrameExtra().x, m_height);
}

void TCustomForm::SetClientHeight(std::int32_t height)
{
    SetBounds(m_left, m_top, m_width, height + FrameExtra().y);
}

void TCustomForm::SetBounds(int left, int top, int width, int height)
{
    // Constraints apply to the outer size, and the client size follows from what they leave. A
    // height below the frame, such as 20 with a single border, gives a client height of 0 rather
    // than a negative one.
    width = Constraints()->ConstrainedWidth(width);
    height = Constraints()->ConstrainedHeight(height);
    const TPoint frame = FrameExtra();
    m_clientWidth = width - frame.x < 0 ? 0 : width - frame.x;
    m_clientHeight = height - frame.y < 0 ? 0 : height - frame.y;
    const bool resized = width != m_width || height != m_height;
    TWinControl::SetBounds(left, top, width, height);
    // onResize fires only on a real size change and never while the form file is being read.
    if (resized && !HasState(forms::csLoading))
        onResize(this);
}

void TCustomForm::Paint(TCanvas& canvas)
{
    if (PaintBackground)
        PaintBackground(canvas);
}

void TCustomForm::Show()
{
    SetVisibleShown(true);
}

void TCustomForm::SetWindowRegion(std::optional<std::vector<TRect>> region)
{
    m_windowRegion = std::move(region);
    Changed(Aspect::Shape);
}

void TCustomForm::SetGlassFrame(const TGlassFrame& glass)
{
    if (glass == m_glassFrame)
        return;
    m_glassFrame = glass;
    Changed(Aspect::Glass);
}

void TCustomForm::BeginUserMove()
{
    Changed(Aspect::UserMove);
}

void TCustomForm::Hide()
{
    SetVisibleShown(false);
}

void TCustomForm::SetVisibleShown(bool shown)
{
    // Repeating the current state does nothing, so onShow and onHide fire once per change.
    if (shown == Visible())
        return;
    // The window is made before it becomes visible, so the handler of onShow can rely on it.
    if (shown)
        HandleNeeded();
    SetVisible(shown);
    if (shown)
        onShow(this);
    else
        onHide(this);
}

std::int32_t TCustomForm::ShowModal()
{
    if (!m_application)
        throw rtl::Exception("Form '" + Name() + "' belongs to no application");
    IMessageLoop& loop = m_application->Loop();
    m_modalResult = mrNone;
    m_modal = true;
    Show();
    loop.DisableOtherWindows(*this, true);
    // Each message may set m_modalResult. A set result ends the loop only if CloseQuery agrees;
    // otherwise it is reset to mrNone and the form stays up. When the application terminates, the
    // loop ends with whatever result is current, possibly mrNone.
    while (!m_application->Terminated()) {
        m_application->HandleMessage();
        if (m_modalResult == mrNone)
            continue;
        if (CloseQuery())
            break;
        m_modalResult = mrNone;
    }
    // Other windows are enabled again before the form hides, in the reverse order of the setup.
    loop.DisableOtherWindows(*this, false);
    m_modal = false;
    Hide();
    return m_modalResult;
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    onCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (!CloseQuery())
        return;
    // caHide is the default, so a handler that changes nothing hides the form.
    TCloseAction action = TCloseAction::caHide;
    onClose(this, action);
    if (action == TCloseAction::caNone)
        return;
    // A modal form is not hidden here. An existing result is kept, and mrCancel is set only when
    // none was set, which is what ends the modal loop.
    if (m_modal) {
        // The modal loop hides the form once it sees the result.
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        return;
    }
    // Every action other than caNone and caMinimize hides the form.
    if (action == TCloseAction::caMinimize)
        SetWindowState(TWindowState::wsMinimized);
    else
        Hide();
}

void TCustomForm::Activated()
{
    // The active form is set before onActivate runs, so the handler already sees this form as
    // active.
    if (m_application)
        m_application->Screen().SetActiveForm(this);
    onActivate(this);
}

void TCustomForm::Deactivated()
{
    onDeactivate(this);
}

void TCustomForm::Loaded()
{
    TWinControl::Loaded();
    // m_created makes onCreate run once even if Loaded is called again.
    if (!m_created) {
        m_created = true;
        onCreate(this);
    }
}

const ClassInfo& TForm::StaticClass()
{
    // TForm adds no properties of its own; everything comes from TCustomForm.
    static const ClassInfo info = ClassBuilder<TForm>("TForm", &TCustomForm::StaticClass()).Build();
    return info;
}

}  // namespace setup::ui
