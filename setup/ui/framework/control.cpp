/*
 * Controls keep their state in fields and report each change through Changed. A windowless control
 * turns every change into a repaint of its parent; a windowed one passes it to its peer once a
 * window exists. InsertControl and RemoveControl maintain the parent links, and InsertControl also
 * pulls the inherited font, colour, hints, reading order and 3-D look down from the new parent.
 * HandleNeeded creates windows parent first, and DestroyHandle removes them children first.
 * AlignControls lays out the aligned children again after bounds, visibility or alignment change,
 * except while the component is loading.
 */
#include "setup/ui/framework/control.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

// Every mode except left-to-right reads right-to-left. The scroll bar moves left for bdRightToLeft
// and bdRightToLeftNoAlign, and only bdRightToLeft also right-aligns. For example,
// bdRightToLeftReadingOnly gives {true, false, false}.
TBiDiLayout BiDiLayoutOf(TBiDiMode mode)
{
    return {mode != bdLeftToRight, mode == bdRightToLeft || mode == bdRightToLeftNoAlign,
            mode == bdRightToLeft};
}

// Built on the first call and shared after that; each property name maps to its getter and setter,
// and each event name to its field.
const ClassInfo& TControl::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TControl>("TControl", &forms::TComponent::StaticClass())
            .Property("Left", &TControl::Left, &TControl::SetLeft)
            .Property("Top", &TControl::Top, &TControl::SetTop)
            .Property("Width", &TControl::Width, &TControl::SetWidth)
            .Property("Height", &TControl::Height, &TControl::SetHeight)
            .Property("Align", &TControl::Align, &TControl::SetAlign)
            .Property("Anchors", &TControl::Anchors, &TControl::SetAnchors)
            .Property("Color", &TControl::Color, &TControl::SetColor)
            .Property("Cursor", &TControl::Cursor, &TControl::SetCursor)
            .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled)
            .Property("Font", &TControl::Font, &TControl::SetFont)
            .Property("Hint", &TControl::Hint, &TControl::SetHint)
            .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
            .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
            .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
            .Property("Visible", &TControl::Visible, &TControl::SetVisible)
            .Property("OnClick", &TControl::onClick)
            .Property("OnDblClick", &TControl::onDblClick)
            .Property("OnMouseDown", &TControl::onMouseDown)
            .Property("OnMouseUp", &TControl::onMouseUp)
            .Build();
    return info;
}

// When the size limits change, the constraints callback applies the current bounds again, which
// squeezes the size into the new limits.
TControl::TControl(forms::TComponent* owner)
    : TComponent(owner),
      m_constraints(std::make_unique<TSizeConstraints>(
          [this] { SetBounds(m_left, m_top, m_width, m_height); })),
      m_font(std::make_unique<TFont>())
{
    // Changing the font directly stops it following the parent, because ParentFontChanged detaches
    // this hook before it copies. Children that follow this font then copy it in turn.
    m_font->OnChange = [this] {
        m_parentFont = false;
        Changed(Aspect::Font);
        if (auto* self = dynamic_cast<TWinControl*>(this))
            for (TControl* child : self->Controls())
                child->ParentFontChanged();
    };
}

// Leaving the parent keeps the parent's child list from holding a dangling pointer.
TControl::~TControl()
{
    if (m_parent)
        m_parent->RemoveControl(this);
}

// The control leaves its old parent before joining the new one, so it sits in at most one child
// list; a null parent just detaches it.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == m_parent)
        return;
    if (parent == this)
        throw rtl::Exception("A control cannot be its own parent");
    if (m_parent)
        m_parent->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetParentComponent(forms::TComponent* parent)
{
    if (auto* control = dynamic_cast<TWinControl*>(parent))
        SetParent(control);
}

forms::TComponent* TControl::GetParentComponent() const
{
    return m_parent;
}

// The limits apply before the comparison, so a request that clamps back to the current size at the
// same place changes nothing. For example, if the limits clamp a width of 500 to the current 300,
// the call returns here.
void TControl::SetBounds(int left, int top, int width, int height)
{
    width = m_constraints->ConstrainedWidth(width);
    height = m_constraints->ConstrainedHeight(height);
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    // The old place needs repainting too when the control has no window of its own.
    if (m_parent && !dynamic_cast<TWinControl*>(this))
        m_parent->Changed(Aspect::Paint);
    m_left = left;
    m_top = top;
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
    Changed(Aspect::Bounds);
    // An aligned control has its place set by the parent, so the parent lays out again. When the
    // parent itself made this call, its m_aligning guard stops the recursion.
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Changed(Aspect::Visible);
    if (m_parent && m_align != alNone)
        m_parent->AlignControls();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Changed(Aspect::Enabled);
}

// Setting the value directly stops it following the parent and pushes it to the children that
// follow this control.
void TControl::SetShowHint(bool show)
{
    m_showHint = show;
    m_parentShowHint = false;
    ChildrenFollow();
}

void TControl::SetParentShowHint(bool parentShowHint)
{
    m_parentShowHint = parentShowHint;
    FollowParent();
}

// ParentBiDiMode is cleared even when the mode does not change, so setting the current value still
// pins it.
void TControl::SetBiDiMode(TBiDiMode mode)
{
    m_parentBiDiMode = false;
    if (mode == m_biDiMode)
        return;
    m_biDiMode = mode;
    Changed(Aspect::Frame);
    ChildrenFollow();
}

void TControl::SetParentBiDiMode(bool parentBiDiMode)
{
    m_parentBiDiMode = parentBiDiMode;
    FollowParent();
}

void TControl::SetDragMode(TDragMode mode)
{
    if (mode == m_dragMode)
        return;
    m_dragMode = mode;
    Changed(Aspect::DragDrop);
}

// Copies the followed values from the parent, then recurses into the children, so one call updates
// the whole subtree. A hint change only sets the field and reports nothing.
void TControl::FollowParent()
{
    if (m_parent) {
        if (m_parentShowHint)
            m_showHint = m_parent->ShowHint();
        if (m_parentBiDiMode && m_biDiMode != m_parent->BiDiMode()) {
            m_biDiMode = m_parent->BiDiMode();
            Changed(Aspect::Frame);
        }
    }
    ChildrenFollow();
}

void TControl::ChildrenFollow()
{
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->Controls())
            child->FollowParent();
}

void TControl::SetCaption(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Changed(Aspect::Text);
}

// Turning this off keeps the current font; turning it on copies the parent's font at once.
void TControl::SetParentFont(bool parentFont)
{
    m_parentFont = parentFont;
    if (parentFont)
        ParentFontChanged();
}

// A colour equal to the current one still goes through when the current one was inherited, so the
// call pins it and stops following the parent.
void TControl::SetColor(TColor color)
{
    if (color == m_color && !m_parentColor)
        return;
    m_color = color;
    m_parentColor = false;
    Changed(Aspect::Color);
}

void TControl::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    if (parentColor)
        ParentColorChanged();
}

void TControl::SetAlign(TAlign align)
{
    if (align == m_align)
        return;
    m_align = align;
    if (m_parent)
        m_parent->AlignControls();
}

void TControl::ParentFontChanged()
{
    if (!m_parentFont || !m_parent)
        return;
    // Assigning through the change hook would clear ParentFont.
    auto hook = std::move(m_font->OnChange);
    m_font->Assign(*m_parent->Font());
    m_font->OnChange = std::move(hook);
    Changed(Aspect::Font);
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->Controls())
            child->ParentFontChanged();
}

// The walk stops at a control that chose its own colour, because the check returns before its
// children are reached.
void TControl::ParentColorChanged()
{
    if (!m_parentColor || !m_parent)
        return;
    m_color = m_parent->Color();
    Changed(Aspect::Color);
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->Controls())
            child->ParentColorChanged();
}

void TControl::Click()
{
    onClick(this);
}

// Raw events come first. A press with ssDouble fires OnDblClick for any button, and every
// left-button release is a click, so a double click also clicks on its second release.
void TControl::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x, int y)
{
    MouseEvent(down, button, shift, x, y);
    if (down && shift.Has(ssDouble))
        onDblClick(this);
    if (!down && button == mbLeft)
        Click();
}

void TControl::MouseEvent(bool down, TMouseButton button, TShiftState shift, int x, int y)
{
    if (down)
        onMouseDown(this, button, shift, x, y);
    else
        onMouseUp(this, button, shift, x, y);
}

// A windowless control has no window to update, so every aspect becomes a repaint of the parent.
void TControl::Changed(Aspect aspect)
{
    if (m_parent)
        m_parent->Changed(Aspect::Paint);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // A stored ParentFont or ParentColor of True takes the parent's values now that all are read.
    ParentFontChanged();
    ParentColorChanged();
    // AlignControls returns at once while csLoading is set, so the layout happens here.
    FollowParent();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        self->AlignControls();
}

void TControl::Notification(forms::TComponent* component, forms::Operation operation)
{
    TComponent::Notification(component, operation);
}

const ClassInfo& TWinControl::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TWinControl>("TWinControl", &TControl::StaticClass())
            .Property("DoubleBuffered", &TWinControl::DoubleBuffered,
                      &TWinControl::SetDoubleBuffered)
            .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
            .Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
            .Property("OnEnter", &TWinControl::onEnter)
            .Property("OnExit", &TWinControl::onExit)
            .Property("OnKeyDown", &TWinControl::onKeyDown)
            .Property("OnKeyPress", &TWinControl::onKeyPress)
            .Property("OnKeyUp", &TWinControl::onKeyUp)
            .Build();
    return info;
}

TWinControl::TWinControl(forms::TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    // Children outlive their parent only as owned components of someone else: they lose it.
    while (!m_controls.empty())
        m_controls.back()->SetParent(nullptr);
    // The window goes last, after RemoveControl has destroyed the windows of the windowed
    // children.
    m_peer.reset();
}

// The child takes the inherited font, colour and followed values at once. If this control already
// has a window, a windowed child gets its own window now instead of staying without one.
void TWinControl::InsertControl(TControl* control)
{
    m_controls.push_back(control);
    control->m_parent = this;
    control->ParentFontChanged();
    control->ParentColorChanged();
    control->FollowParent();
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && HandleAllocated())
        windowed->HandleNeeded();
    Changed(Aspect::Paint);
    if (control->Align() != alNone)
        AlignControls();
}

// A windowed child loses its window and its children's windows.
void TWinControl::RemoveControl(TControl* control)
{
    std::erase(m_controls, control);
    control->m_parent = nullptr;
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        windowed->DestroyHandle();
    Changed(Aspect::Paint);
}

// Moves the child to the given z-order position and ignores a component not in the list. The
// position is clamped: with three children and order 7, erasing leaves two, and the child goes in
// at index 2, the end.
void TWinControl::SetChildOrder(forms::TComponent* child, int order)
{
    auto* control = dynamic_cast<TControl*>(child);
    const auto at = std::find(m_controls.begin(), m_controls.end(), control);
    if (at == m_controls.end())
        return;
    m_controls.erase(at);
    const auto index = std::clamp<std::size_t>(order < 0 ? 0 : order, 0, m_controls.size());
    m_controls.insert(m_controls.begin() + static_cast<std::ptrdiff_t>(index), control);
}

void TWinControl::SetDoubleBuffered(bool buffered)
{
    m_doubleBuffered = buffered;
}

// ParentCtl3D is cleared even when the value does not change, the same as in SetBiDiMode.
void TWinControl::SetCtl3D(bool ctl3D)
{
    m_parentCtl3D = false;
    if (ctl3D == m_ctl3D)
        return;
    m_ctl3D = ctl3D;
    Changed(Aspect::Frame);
    ChildrenFollow();
}

// The 3-D look is taken first, then the base class's values and the children's.
void TWinControl::FollowParent()
{
    if (Parent() && m_parentCtl3D && m_ctl3D != Parent()->Ctl3D()) {
        m_ctl3D = Parent()->Ctl3D();
        Changed(Aspect::Frame);
    }
    TControl::FollowParent();
}

void TWinControl::SetParentCtl3D(bool parentCtl3D)
{
    m_parentCtl3D = parentCtl3D;
    FollowParent();
}

// A negative width becomes 0. The client area shrinks or grows, so the aligned children are placed
// again.
void TWinControl::SetBorderWidth(std::int32_t width)
{
    width = std::max(width, 0);
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    Changed(Aspect::Frame);
    AlignControls();
}

// The inset is capped at half of each side, so the size never goes negative. For example, 50×30
// with border 20 gives inset min(20,25,15)=15 and a client area of 20×0.
TRect TWinControl::ClientRect() const
{
    // The window's client area starts inside the frame.
    const int inset = std::min({m_borderWidth, m_width / 2, m_height / 2});
    return {0, 0, m_width - 2 * inset, m_height - 2 * inset};
}

// Walks up to the nearest ancestor that supplies a factory. Without one the result is null, and
// HandleNeeded throws.
IPeerFactory* TWinControl::PeerFactory() const
{
    return Parent() ? Parent()->PeerFactory() : nullptr;
}

// Windows are made top-down: the parent's first, as CreatePeer expects, then this one, then each
// windowed child's after CreateWnd.
void TWinControl::HandleNeeded()
{
    if (m_peer)
        return;
    if (Parent())
        Parent()->HandleNeeded();
    // Making the parent's window made its children's too.
    if (m_peer)
        return;
    IPeerFactory* factory = PeerFactory();
    if (!factory)
        throw rtl::Exception("Control '" + Name() + "' has no parent window");
    m_peer = factory->CreatePeer(*this);
    CreateWnd();
    for (TControl* child : m_controls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            windowed->HandleNeeded();
}

void TWinControl::CreateWnd() {}

// Children's windows go first, the reverse of the order HandleNeeded makes them.
void TWinControl::DestroyHandle()
{
    if (!m_peer)
        return;
    for (TControl* child : m_controls)
        if (auto* windowed = dynamic_cast<TWinControl*>(child))
            windowed->DestroyHandle();
    m_peer.reset();
}

// Does nothing when no window exists, so this never creates a window early; otherwise the whole
// subtree gets new windows.
void TWinControl::RecreateWnd()
{
    if (!m_peer)
        return;
    DestroyHandle();
    HandleNeeded();
}

// May throw as HandleNeeded does when no factory is reachable.
void TWinControl::SetFocus()
{
    HandleNeeded();
    m_peer->SetFocus();
}

// Changes made before the window exists are not queued here.
void TWinControl::Changed(Aspect aspect)
{
    if (m_peer)
        m_peer->Update(aspect);
}

// Lays out the children on every call, even when TControl::SetBounds found nothing to change.
void TWinControl::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    AlignControls();
}

// Each pass takes a strip off the remaining rectangle: tops, then bottoms, lefts and rights, and
// client children fill what is left. For example, in 200×100 with a 20-high top child and a
// 30-wide left child, the top child gets (0,0,200,20), the left (0,20,30,80) and a client child
// (30,20,170,80).
void TWinControl::AlignControls()
{
    if (m_aligning || HasState(forms::csLoading))
        return;
    m_aligning = true;
    TRect rest = ClientRect();
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* child : m_controls) {
            if (child->Align() != align || !child->Visible())
                continue;
            switch (align) {
                case alTop:
                    child->SetBounds(rest.left, rest.top, rest.Width(), child->Height());
                    // Uses the child's height after its size limits, not the height it was asked
                    // for.
                    rest.top += child->Height();
                    break;
                case alBottom:
                    child->SetBounds(rest.left, rest.bottom - child->Height(), rest.Width(),
                                     child->Height());
                    rest.bottom -= child->Height();
                    break;
                case alLeft:
                    child->SetBounds(rest.left, rest.top, child->Width(), rest.Height());
                    rest.left += child->Width();
                    break;
                case alRight:
                    child->SetBounds(rest.right - child->Width(), rest.top, child->Width(),
                                     rest.Height());
                    rest.right -= child->Width();
                    break;
                // alClient children all get the same remaining rectangle; alNone and alCustom
                // children never reach this switch.
                default:
                    child->SetBounds(rest.left, rest.top, rest.Width(), rest.Height());
                    break;
            }
        }
    }
    m_aligning = false;
}

// Adds no properties of its own beyond TControl's.
const ClassInfo& TGraphicControl::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TGraphicControl>("TGraphicControl", &TControl::StaticClass()).Build();
    return info;
}

const ClassInfo& TCustomControl::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCustomControl>("TCustomControl", &TWinControl::StaticClass()).Build();
    return info;
}

}  // namespace setup::ui
