// Mouse and key editing in design mode: every queued message passes here before its control sees
// it; a message the designer acts on is swallowed (its code set to 0).
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "setup/ui/controls/containers.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/designer/grab_handles.h"
#include "setup/ui/designer/key_table.h"
#include "setup/ui/framework/menus.h"

namespace setup::ui {

namespace msg = design_msg;

namespace {

// Where a control's client area starts, in its form's client coordinates.
TPoint FormOrigin(const TControl* control, const TCustomForm* form)
{
    // Sums the offsets of the control and each parent below the form. A panel at (100, 50) inside
    // a group box at (8, 16) gives (108, 66); a null control gives (0, 0).
    TPoint origin;
    for (; control && control != form; control = control->Parent()) {
        origin.x += control->Left();
        origin.y += control->Top();
    }
    return origin;
}

// Only forms, panels, group boxes and tab sheets count as containers that a rubber band can select
// inside.
bool AcceptsControls(const TWinControl* control)
{
    return dynamic_cast<const TCustomForm*>(control) ||
           dynamic_cast<const TCustomPanel*>(control) || dynamic_cast<const TGroupBox*>(control) ||
           dynamic_cast<const TTabSheet*>(control);
}

// Checks Visible on the control and each of its parents below the form. The form's own visibility
// is not checked, and a null control counts as showing.
bool ShowingUpTo(const TControl* control, const TCustomForm* form)
{
    for (; control && control != form; control = control->Parent())
        if (!control->Visible())
            return false;
    return true;
}

// snprintf cuts the text off to fit the 48-byte buffer.
std::string Format2(const char* format, int a, int b)
{
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Swallowing a message: the window never sees it.
void Swallow(DesignMessage& message)
{
    message.code = msg::kNull;
}

}  // namespace

// The editing steps that need the designer's private state, one per kind of message.
class DesignInput
{
public:
    // Built for one message in HandleMessage and thrown away afterwards; it edits the designer's
    // state through d.
    DesignInput(TFormDesigner& designer, DesignMessage& message)
        : d(designer), m(message), form(designer.Form())
    {}

    void Dispatch();

private:
    void MouseMove();
    void LeftDown();
    void Press(TControl* x);
    void StartBand();
    void LeftUp();
    void DoubleClick();
    void RightDown();
    void RightUp();
    void KeyDown();
    void KeyUp();
    void ArrowKey(const DesignKey& key);
    // The front of the selection is the primary control; drags, sizing hints and size limits
    // follow its rectangle.
    TControl* First() const { return d.m_selection.empty() ? nullptr : d.m_selection.front(); }
    bool OnHandle() const { return dynamic_cast<TGrabHandle*>(m.window) != nullptr; }
    void EnableHandles()
    {
        if (d.m_grabHandles) {
            d.m_grabHandles->SetEnabled(true);
            d.m_grabHandles->Update(false);
        }
    }
    // An empty text, or move and size hints turned off, hides any hint already showing.
    void ShowHint(const std::string& text, HintKind kind)
    {
        if (d.showMoveSizeHint && !text.empty())
            d.Surface().ShowHint(text, kind);
        else
            d.Surface().HideHint();
    }

    TFormDesigner& d;
    DesignMessage& m;
    TCustomForm* form;
};

// While m_busy is raised, which happens during this method, band selection and the popup menu,
// messages are only passed on to the message handlers and are not edited. This stops the designer
// acting on messages it is itself pumping.
void TFormDesigner::HandleMessage(DesignMessage& message)
{
    // Containers wait for the first message after the designer becomes active.
    if (m_containersPending && m_active)
        CreateContainers();
    if (m_busy > 0) {
        if (message.window) {
            if (onMessage)
                onMessage(message);
            onMessageEvent(this, message);
        }
        return;
    }
    // Editing happens only while the designer is active and its form is the active one, or inside
    // it.
    if (!Form() || !m_active || !FormIsActive())
        return;
    ++m_busy;
    struct Lower
    {
        int& busy;
        ~Lower() { --busy; }
    } lower{m_busy};
    DesignInput(*this, message).Dispatch();
}

void DesignInput::Dispatch()
{
    // Each non-client mouse message is handled like its client counterpart.
    switch (m.code) {
        case msg::kMouseMove:
        case msg::kNcMouseMove:
            MouseMove();
            break;
        case msg::kLButtonDown:
        case msg::kNcLButtonDown:
            LeftDown();
            break;
        case msg::kLButtonUp:
        case msg::kNcLButtonUp:
            LeftUp();
            break;
        case msg::kLButtonDblClk:
        case msg::kNcLButtonDblClk:
        case msg::kRButtonDblClk:
        case msg::kNcRButtonDblClk:
        case msg::kMButtonDblClk:
        case msg::kNcMButtonDblClk:
            DoubleClick();
            break;
        case msg::kRButtonDown:
        case msg::kNcRButtonDown:
            RightDown();
            break;
        case msg::kRButtonUp:
        case msg::kNcRButtonUp:
            RightUp();
            break;
        // Keys typed into another window of the program (an inspector beside the form) are its.
        case msg::kKeyDown:
            if (m.window)
                KeyDown();
            break;
        case msg::kKeyUp:
            if (m.window)
                KeyUp();
            break;
        case msg::kHScroll:
        case msg::kVScroll:
            // Scrolling moves the controls under the grab handles, so the handles are
            // repositioned.
            d.UpdateGrabs();
            break;
        case msg::kPaint:
            // Painting under the drag frames would leave pieces of them behind.
            if (d.m_drag == DragState::MoveOrSize && m.window && m.window != form)
                Swallow(m);
            break;
        default:
            break;
    }
}

// Returns the designed control under the message, or null for the form or nothing. message.pos is
// taken as form client coordinates.
TControl* TFormDesigner::ControlAtMessage(const DesignMessage& message) const
{
    TCustomForm* form = Form();
    if (!form || !message.window)
        return nullptr;
    // A window counts as designed when the form, or a component the form owns, owns it and it is
    // not transparent.
    const auto designed = [&](const TControl* control) {
        const forms::TComponent* owner = control->Owner();
        return owner && (owner == form || owner->Owner() == form) && !IsTransparent(control);
    };
    TControl* x = nullptr;
    if (dynamic_cast<TGrabHandle*>(message.window)) {
        x = message.window;
    } else {
        TWinControl* window = message.window;
        // Climbs from the window that got the message to the nearest designed one.
        while (window && window != form && !designed(window))
            window = window->Parent();
        if (window && window != form) {
            x = window;
            const TPoint origin = FormOrigin(window, form);
            // Shifts the point into the found window's client coordinates so it can be tested
            // against its children's bounds.
            const TPoint local{message.pos.x - origin.x, message.pos.y - origin.y};
            const auto& children = window->Controls();
            // Non-windowed children are tested last to first, so the topmost one wins.
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                if (!dynamic_cast<TWinControl*>(*child) && (*child)->Visible() &&
                    RectContains((*child)->BoundsRect(), local)) {
                    x = *child;
                    break;
                }
        } else {
            const auto& children = form->Controls();
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                if ((*child)->Visible() && RectContains((*child)->BoundsRect(), message.pos)) {
                    x = *child;
                    break;
                }
            // A transparent control is looked through. Every visible, non-transparent control on
            // the form is tested in its form coordinates, and the last one that contains the point
            // wins.
            if (x && IsTransparent(x)) {
                x = nullptr;
                for (std::size_t i = 0; i < form->ComponentCount(); ++i) {
                    auto* control = dynamic_cast<TControl*>(form->Component(i));
                    if (!control || !control->Visible() || IsTransparent(control) ||
                        dynamic_cast<TGrabHandle*>(control))
                        continue;
                    const TPoint origin = FormOrigin(control->Parent(), form);
                    if (RectContains(OffsetRect(control->BoundsRect(), origin.x, origin.y),
                                     message.pos))
                        x = control;
                }
            }
        }
    }
    // Lifts the hit to its nearest form-owned, non-transparent ancestor; reaching the form itself
    // gives null.
    while (x && x->Owner() != form)
        x = x->Parent();
    while (x && x != form && IsTransparent(x))
        x = x->Parent();
    return x == form ? nullptr : x;
}

// Cycles through the component list of the first selected control's owner. Forward from index 4 of
// 5 goes to 0, and back from 0 goes to 4. A full circle with no suitable control returns null.
TControl* TFormDesigner::FindNextControl(bool forward) const
{
    TCustomForm* form = Form();
    if (!form)
        return nullptr;
    // With nothing selected, the form's first child is returned.
    if (m_selection.empty())
        return form->Controls().empty() ? nullptr : form->Controls().front();
    TControl* first = m_selection.front();
    const forms::TComponent* owner = first->Owner();
    if (!owner || owner->ComponentCount() == 0)
        return nullptr;
    const std::size_t count = owner->ComponentCount();
    std::size_t index = 0;
    bool found = false;
    for (std::size_t i = 0; i < count; ++i)
        if (owner->Component(i) == first) {
            index = i;
            found = true;
        }
    // When the first control is not in its owner's list, the search starts from the last index
    // going forward or the first going back, so the first candidate is index 0 or count - 1.
    if (!found)
        index = forward ? count - 1 : 0;
    const std::size_t start = index;
    while (true) {
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        if (index == start)
            return nullptr;
        auto* control = dynamic_cast<TControl*>(owner->Component(index));
        if (control && !dynamic_cast<TGrabHandle*>(control) && control != first &&
            ShowingUpTo(control, form) && !IsTransparent(control) && !IsProtected(control))
            return control;
    }
}

void DesignInput::MouseMove()
{
    if (!m.window)
        return;
    IDesignSurface& surface = d.Surface();
    TControl* x = d.ControlAtMessage(m);
    const bool leftDown = m.shift.Has(ssLeft);
    // With no drag, hints follow the pointer only while the left button is up. The cursor is an
    // arrow only over a control that can be edited.
    if (d.m_drag == DragState::None) {
        if (!leftDown) {
            if (x && d.IsProtected(x))
                surface.SetCursor(DesignCursor::Default);
            d.TrackComponentHint(x);
        }
        if (!x)
            surface.SetCursor(DesignCursor::Default);
        else if (OnHandle() || d.IsProtected(x) || d.IsTransparent(x))
            surface.SetCursor(DesignCursor::Default);
        else
            surface.SetCursor(DesignCursor::Arrow);
        return;
    }
    if (d.m_drag == DragState::MoveOrSize) {
        d.StopHintTimer();
        // The button was released without a LeftUp reaching the designer, so the drag is dropped.
        if (!leftDown) {
            d.CancelDrag();
            return;
        }
        TControl* first = First();
        if (!first)
            return;
        int dx = m.pos.x - d.m_dragStart.x;
        int dy = m.pos.y - d.m_dragStart.y;
        // Holding Alt turns snapping off for this move.
        const bool snap = d.snapToGrid && !m.shift.Has(ssAlt);
        // A move snaps the whole offset. With step 8, offsets of 12 and 20 are 1.5 and 2.5 steps
        // and both become 16. Sizing instead snaps the moved edges after the offset is added.
        if (d.m_dragGrab == gpNone && snap) {
            dx = SnapMoveDelta(dx, d.m_gridStep);
            dy = SnapMoveDelta(dy, d.m_gridStep);
        }
        TRect rect = ApplyGrabDelta(first->BoundsRect(), d.m_dragGrab, dx, dy);
        if (d.m_dragGrab != gpNone && snap)
            rect = SnapSizedRect(rect, d.m_dragGrab, d.m_gridStep);
        // A pointer move that lands on the same rectangle causes no redraw and no hint.
        if (rect == d.m_dragRect)
            return;
        surface.HideHint();
        // The first call draws the frames for the old rectangle again and so takes them off; the
        // second draws them at the new one. The band below works the same way.
        d.DrawFrames();
        d.m_dragRect = rect;
        d.DrawFrames();
        if (d.m_dragGrab != gpNone) {
            ShowHint(Format2("%d x %d", std::abs(rect.Width()), std::abs(rect.Height())),
                     HintKind::Size);
        } else {
            // The move hint shows the new top-left corner of the whole selection. With the first
            // control at (40, 30), the leftmost control at 20 and rect.left 48, it shows 20 + 8 =
            // 28.
            int left = first->Left();
            int top = first->Top();
            for (TControl* control : d.m_selection) {
                left = std::min(left, control->Left());
                top = std::min(top, control->Top());
            }
            ShowHint(
                Format2("%d, %d", left + rect.left - first->Left(), top + rect.top - first->Top()),
                HintKind::Move);
        }
        return;
    }
    // Band.
    if (!leftDown) {
        d.CancelDrag();
        return;
    }
    // m_bandMoves counts pointer moves since the press; the first move re-anchors the band at the
    // pointer without drawing it.
    if (d.m_bandMoves > 0)
        surface.DrawBand(d.m_band);
    d.m_band.right = m.pos.x;
    d.m_band.bottom = m.pos.y;
    if (d.m_bandMoves == 0) {
        d.m_band.left = m.pos.x;
        d.m_band.top = m.pos.y;
    } else {
        surface.DrawBand(d.m_band);
    }
    ++d.m_bandMoves;
}

void DesignInput::LeftDown()
{
    IDesignSurface& surface = d.Surface();
    surface.HideHint();
    if (d.m_designControl) {
        bool inside = false;
        // The press is handled only when the window or one of its parents is the design control.
        for (const TControl* window = m.window; window; window = window->Parent())
            inside = inside || window == d.m_designControl;
        if (!inside)
            return;
    }
    surface.CaptureMouse(false);
    const bool nonClient = m.code == msg::kNcLButtonDown;
    // Non-client presses on the form outside its client area, such as on the title bar or border,
    // are left to the window.
    if (!m.window || (nonClient && m.window == form && m.hitTest != msg::kHtClient))
        return;
    // Remembered so that DoubleClick can match a double click to this press.
    d.m_pressLParam = m.lParam;
    TControl* x = d.ControlAtMessage(m);
    bool band = false;
    // A band starts from a press on the design control itself, with Ctrl held, or on empty form
    // area. It never starts when multiple selection is off.
    if (d.m_multiSelect)
        band = (x && x == d.m_designControl) || m.shift.Has(ssCtrl) || (m.window == form && !x);
    if (band)
        StartBand();
    else
        Press(x);
}

void DesignInput::Press(TControl* x)
{
    IDesignSurface& surface = d.Surface();
    d.m_dragStart = m.pos;
    auto* handle = dynamic_cast<TGrabHandle*>(m.window);
    const TGrabPosition grab = handle ? handle->Position() : gpNone;
    if (d.m_grabHandles)
        d.m_grabHandles->SetEnabled(false);
    // Pumps pending messages after the handles are disabled, before the press is examined.
    d.ProcessMessages();
    // A press on a grab handle sizes the current selection instead of picking a control.
    if (grab != gpNone)
        x = nullptr;
    // A protected control gets the press as it would outside design mode. Under pmUnselect the
    // selection is cleared and the control is given focus.
    if (x && d.IsProtected(x)) {
        if (d.protectMode == pmUnselect && x != First()) {
            d.Select(nullptr);
            if (auto* windowed = dynamic_cast<TWinControl*>(x);
                windowed && windowed->HandleAllocated() && windowed->Visible())
                windowed->SetFocus();
        }
        if (x == d.m_designControl)
            d.Select(nullptr);
        return;
    }
    bool swallowOnly = false;
    if (x) {
        // Shift toggles the control's membership, but the last selected control cannot be removed.
        // Going from one to two selected draws marks for the first, since marks are what a
        // multiple selection shows.
        if (d.m_multiSelect && m.shift.Has(ssShift)) {
            if (!d.IsSelected(x)) {
                if (d.m_selection.size() == 1)
                    d.DrawMarks(First());
                d.AddControl(x);
            } else if (d.m_selection.size() > 1) {
                d.RemoveControl(x);
                d.Repaint(x);
                if (d.m_selection.size() == 1)
                    d.Repaint(First());
            }
            if (d.m_grabHandles)
                d.m_grabHandles->SetControl(First());
            d.ProcessMessages();
            Swallow(m);
            return;
        }
        // A plain click on an unselected control, or on a single selection, makes that control the
        // only one selected. The copy keeps the loop steady if a handler changes the selection.
        if (!d.IsSelected(x) || d.m_selection.size() < 2) {
            if (First() != x || d.m_selection.size() > 1) {
                for (TControl* control : std::vector<TControl*>(d.m_selection)) {
                    d.RemoveFreeNotification(control);
                    d.DoDeleteControl(control);
                    d.Repaint(control);
                }
                d.m_selection.assign(1, x);
                d.FreeNotification(x);
                d.DoAddControl(x);
                d.DoSelectControl(x);
                d.DoSelectionChange();
                d.Repaint(x);
            }
            if (d.m_grabHandles)
                d.m_grabHandles->SetControl(x);
            // A locked control is selected but is not dragged.
            if (d.IsLocked(x)) {
                Swallow(m);
                return;
            }
        } else {
            d.AddControl(x);
            const std::size_t before = d.m_selection.size();
            const bool lastLocked = !d.m_selection.empty() && d.IsLocked(d.m_selection.back());
            d.KeepSameParent(x);
            swallowOnly = d.m_selection.size() < before && lastLocked;
        }
    } else if (m.window == form && grab == gpNone) {
        d.Select(nullptr);
    }
    d.ProcessMessages();
    TControl* first = First();
    // The press is swallowed without a drag when there is nothing movable. A press on a handle can
    // still size an unlocked first control even when no control was hit.
    if ((!x || d.IsLocked(x)) && (!first || d.IsLocked(first) || grab == gpNone)) {
        Swallow(m);
        return;
    }
    (void)swallowOnly;
    d.m_dragGrab = grab;
    // The drag starts from the first control's bounds. Its parent's client area, which the limit
    // handlers may narrow, is shifted into form coordinates to confine the cursor.
    d.m_dragRect = first->BoundsRect();
    if (d.m_grabHandles)
        d.m_grabHandles->SetControl(first);
    if (TWinControl* parent = first->Parent()) {
        d.DrawFrames();
        TRect limit = parent->ClientRect();
        if (d.onMoveLimit)
            d.onMoveLimit(first, limit);
        d.onMoveLimitEvent(&d, first, limit);
        const TPoint origin = FormOrigin(parent, form);
        const TRect confine = OffsetRect(limit, origin.x, origin.y);
        surface.CaptureMouse(true);
        surface.ConfineCursor(&confine);
    }
    Swallow(m);
    // The hint opens with the current size when sizing and the current position when moving.
    d.m_drag = DragState::MoveOrSize;
    if (grab != gpNone)
        ShowHint(Format2("%d x %d", first->Width(), first->Height()), HintKind::Size);
    else
        ShowHint(Format2("%d, %d", first->Left(), first->Top()), HintKind::Move);
}

void DesignInput::StartBand()
{
    IDesignSurface& surface = d.Surface();
    if (d.m_grabHandles)
        d.m_grabHandles->SetEnabled(false);
    d.m_band = {m.pos.x, m.pos.y, m.pos.x, m.pos.y};
    d.m_bandMoves = 0;
    // The selection is emptied before the band starts. Each old member is reported as deleted, and
    // members of a multiple selection are repainted so their marks go.
    const std::vector<TControl*> selection = d.m_selection;
    d.m_selection.clear();
    for (TControl* control : selection) {
        d.RemoveFreeNotification(control);
        d.DoDeleteControl(control);
        if (selection.size() > 1)
            d.Repaint(control);
    }
    if (selection.size() <= 1) {
        d.DoSelectControl(nullptr);
        d.DoSelectionChange();
    }
    if (d.m_grabHandles)
        d.m_grabHandles->SetControl(nullptr);
    TWinControl* container = m.window;
    // The band works inside the nearest window up from the pressed one that can hold controls. It
    // falls back to the form when none is found or the press was on a grab handle.
    while (container && container != form && !AcceptsControls(container))
        container = container->Parent();
    if (!container || dynamic_cast<TGrabHandle*>(m.window))
        container = form;
    d.m_bandContainer = container;
    const TPoint origin = FormOrigin(container, form);
    const TRect confine = OffsetRect(container->ClientRect(), origin.x, origin.y);
    surface.ConfineCursor(&confine);
    surface.CaptureMouse(true);
    d.m_drag = DragState::Band;
    Swallow(m);
}

void DesignInput::LeftUp()
{
    IDesignSurface& surface = d.Surface();
    surface.HideHint();
    // Non-client releases on the form, or outside any client area, are not treated as the end of
    // an edit.
    if (m.code == msg::kNcLButtonUp && (m.window == form || m.hitTest != msg::kHtClient))
        return;
    if (d.m_drag == DragState::MoveOrSize) {
        d.m_drag = DragState::None;
        d.m_dragGrab = gpNone;
        d.DrawFrames();
        if (d.m_selection.size() == 1) {
            TControl* first = First();
            // Normalising allows for a size dragged past the opposite edge. Size limits apply only
            // when a limit handler or event is set, starting from 0 and INT_MAX.
            TRect rect = NormalizedRect(d.m_dragRect);
            if (d.onSizeLimit || d.onSizeLimitEvent.method) {
                TPoint minSize{0, 0};
                TPoint maxSize{2147483647, 2147483647};
                if (d.onSizeLimit)
                    d.onSizeLimit(first, minSize, maxSize);
                d.onSizeLimitEvent(&d, first, minSize, maxSize);
                rect = ClampRectSize(rect, minSize, maxSize);
            }
            if (rect != first->BoundsRect()) {
                first->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
                d.ProcessMessages();
                d.DoMoveSizeControl();
                d.DoChange();
            }
            d.m_dragRect = first->BoundsRect();
        } else if (TControl* first = First()) {
            // Only the change in the first control's left and top is used, so every selected
            // control moves by the same amount and none is resized.
            const int dx = d.m_dragRect.left - first->Left();
            const int dy = d.m_dragRect.top - first->Top();
            for (TControl* control : std::vector<TControl*>(d.m_selection)) {
                const TRect moved = OffsetRect(control->BoundsRect(), dx, dy);
                if (moved != control->BoundsRect()) {
                    control->SetBounds(moved.left, moved.top, moved.Width(), moved.Height());
                    d.DrawMarks(control);
                }
                d.ProcessMessages();
                d.DoMoveSizeControl();
            }
            d.DoChange();
        }
        d.ProcessMessages();
        Swallow(m);
        if (!OnHandle())
            surface.SetCursor(DesignCursor::Arrow);
        EnableHandles();
        d.ProcessMessages();
        // Capture and cursor confinement are released, and the form is repainted to clear anything
        // the frames left behind.
        surface.CaptureMouse(false);
        surface.ConfineCursor(nullptr);
        if (form)
            form->Changed(Aspect::Paint);
        return;
    }
    if (d.m_drag == DragState::Band) {
        d.m_drag = DragState::None;
        if (d.m_bandMoves > 0)
            surface.DrawBand(d.m_band);
        // Raised so that messages pumped while the selection grows are only passed to handlers, as
        // in HandleMessage.
        ++d.m_busy;
        TWinControl* container = d.m_bandContainer ? d.m_bandContainer : form;
        const TPoint origin = FormOrigin(container, form);
        // The band is normalised and moved into the container's coordinates. Dragging from (120,
        // 80) back to (40, 20) with the container at (30, 10) gives (10, 10, 90, 70).
        const TRect band = OffsetRect(NormalizedRect(d.m_band), -origin.x, -origin.y);
        // Only direct children of the container can be picked, and any overlap with the band is
        // enough. New picks are put at the front, so the last one picked becomes the first
        // control.
        for (TControl* child : std::vector<TControl*>(container->Controls())) {
            if (dynamic_cast<TGrabHandle*>(child) || d.IsTransparent(child) ||
                d.IsProtected(child) || !ShowingUpTo(child->Parent(), form) ||
                !RectsMeet(child->BoundsRect(), band))
                continue;
            if (!d.IsSelected(child)) {
                d.m_selection.insert(d.m_selection.begin(), child);
                d.FreeNotification(child);
                d.ProcessMessages();
                d.DoAddControl(child);
            }
            d.DoSelectControl(child);
        }
        d.DoSelectionChange();
        // One picked control gets the grab handles; several get marks, drawn once the busy count
        // is lowered again.
        if (d.m_selection.size() == 1 && d.m_grabHandles)
            d.m_grabHandles->SetControl(First());
        EnableHandles();
        --d.m_busy;
        d.ProcessMessages();
        if (d.m_selection.size() > 1)
            for (TControl* control : d.m_selection)
                d.DrawMarks(control);
        Swallow(m);
        surface.CaptureMouse(false);
        surface.ConfineCursor(nullptr);
        return;
    }
    // A release with no drag restores the arrow cursor and re-enables handles that the press left
    // disabled.
    if (First() && !d.IsProtected(First()) && d.m_grabHandles) {
        if (!OnHandle())
            surface.SetCursor(DesignCursor::Arrow);
        if (!d.m_grabHandles->Enabled())
            EnableHandles();
    }
}

void DesignInput::DoubleClick()
{
    if (!m.window)
        return;
    TControl* x = d.ControlAtMessage(m);
    // A double click whose position word differs from the last left press is swallowed without
    // reaching the handlers.
    if (m.lParam != d.m_pressLParam) {
        Swallow(m);
        return;
    }
    const bool ownWindow =
        m.window && m.window != form && m.window->Owner() == form && !d.IsProtected(m.window);
    if (x && !d.IsProtected(x)) {
        d.ProcessMessages();
        // Only a left double click fires the double-click handlers; right and middle ones are just
        // swallowed.
        if (m.code == msg::kLButtonDblClk || m.code == msg::kNcLButtonDblClk) {
            if (d.onControlDblClick)
                d.onControlDblClick(x);
            d.onControlDblClickEvent(&d, x);
        }
        Swallow(m);
    }
    // Double clicks on the form's own unprotected windows, and on the first selected control,
    // never reach the window either.
    if (ownWindow)
        Swallow(m);
    if (x && x == First())
        Swallow(m);
}

void DesignInput::RightDown()
{
    TControl* x = d.ControlAtMessage(m);
    if (!x)
        return;
    if (d.IsProtected(x)) {
        d.m_rightPressed = nullptr;
        return;
    }
    d.m_rightPressed = x;
    // Right-clicking a control that is already selected keeps a multiple selection intact for the
    // menu.
    if (!d.IsSelected(x))
        d.Select(x);
}

void DesignInput::RightUp()
{
    // The menu opens only when the button is released over the same control it was pressed on.
    if (!d.m_rightPressed || d.m_rightPressed != d.ControlAtMessage(m))
        return;
    if (d.popupMenu) {
        const TPoint at = d.Surface().CursorScreenPos();
        // The busy count is raised so messages from the menu's own loop are not edited. The catch
        // lowers it again before rethrowing.
        ++d.m_busy;
        try {
            d.popupMenu->Popup(at.x, at.y);
        } catch (...) {
            --d.m_busy;
            throw;
        }
        --d.m_busy;
    }
    Swallow(m);
}

void DesignInput::KeyDown()
{
    // Under pmLockKeyboard a focused protected window keeps its own keys.
    if (d.protectMode == pmLockKeyboard && m.window && m.window->Focused() &&
        d.IsProtected(m.window))
        return;
    auto key = static_cast<std::uint16_t>(m.wParam);
    const bool shift = m.shift.Has(ssShift);
    const bool ctrl = m.shift.Has(ssCtrl);
    const DesignKey action =
        DecideDesignKey(key, shift, ctrl, d.keySelect, d.keyMove, d.m_gridStep);
    switch (action.action) {
        case DesignKeyAction::Ignore:
            return;
        case DesignKeyAction::Tab:
        case DesignKeyAction::SelectNext:
            // The message is swallowed only if something ends up selected; SelectNext also reports
            // a change.
            d.Select(d.FindNextControl(action.forward));
            if (!d.m_selection.empty())
                Swallow(m);
            if (action.action == DesignKeyAction::SelectNext)
                d.DoChange();
            return;
        case DesignKeyAction::Escape: {
            // Escape cancels a running drag. Otherwise it selects the nearest ancestor of the
            // first control that is not locked, transparent or protected, and clears the selection
            // when it reaches the form.
            if (d.m_drag != DragState::None) {
                d.CancelDrag();
                return;
            }
            TControl* first = First();
            TWinControl* parent = first ? first->Parent() : nullptr;
            while (parent && parent != form &&
                   (d.IsLocked(parent) || d.IsTransparent(parent) || d.IsProtected(parent)))
                parent = parent->Parent();
            if (first)
                d.Select(parent == form ? nullptr : parent);
            return;
        }
        case DesignKeyAction::Move:
        case DesignKeyAction::Size:
            ArrowKey(action);
            return;
        case DesignKeyAction::Other:
            if (d.onKeyDown)
                d.onKeyDown(key, m.shift);
            d.onKeyDownEvent(&d, key, m.shift);
            // Written back so the window receives the key as the handlers left it.
            m.wParam = key;
            return;
    }
}

void DesignInput::ArrowKey(const DesignKey& key)
{
    // Pixel moves first reduce the selection to controls that share the first one's parent.
    if (key.pixelMove && First())
        d.KeepSameParent(First());
    for (TControl* control : std::vector<TControl*>(d.m_selection)) {
        // A locked control keeps its place and size whatever the keys.
        if (d.IsLocked(control))
            continue;
        TRect rect = control->BoundsRect();
        // Sizing grows the right and bottom edges. The limit handlers are asked with the first
        // control for every control sized.
        if (key.action == DesignKeyAction::Size) {
            rect.right += key.dx;
            rect.bottom += key.dy;
            if (form) {
                TPoint minSize{0, 0};
                TPoint maxSize{2147483647, 2147483647};
                if (d.onSizeLimit)
                    d.onSizeLimit(First(), minSize, maxSize);
                d.onSizeLimitEvent(&d, First(), minSize, maxSize);
                rect = ClampRectSize(rect, minSize, maxSize);
            }
        } else {
            // A move is kept inside the parent's client area, which the limit handlers may change,
            // allowing half a grab size past the right and bottom edges.
            rect = OffsetRect(rect, key.dx, key.dy);
            if (form && control->Parent()) {
                TRect limit = control->Parent()->ClientRect();
                if (d.onMoveLimit)
                    d.onMoveLimit(control, limit);
                d.onMoveLimitEvent(&d, control, limit);
                rect = KeepInsideLimit(rect, limit, d.m_grabSize);
            }
        }
        if (rect == control->BoundsRect())
            continue;
        control->SetBounds(rect.left, rect.top, rect.Width(), rect.Height());
        if (d.m_selection.size() > 1)
            d.DrawMarks(control);
        d.UpdateGrabs();
        d.ProcessMessages();
        d.DoMoveSizeControl();
    }
    // A change is reported once after the loop, even when no control moved.
    d.DoChange();
    if (!d.m_selection.empty())
        Swallow(m);
}

void DesignInput::KeyUp()
{
    auto key = static_cast<std::uint16_t>(m.wParam);
    // Tab and the arrow keys from kVkLeft to kVkDown are swallowed on release, since their
    // key-down was used by the designer.
    if (key == kVkTab || (key >= kVkLeft && key <= kVkDown)) {
        Swallow(m);
        return;
    }
    if (d.onKeyUp)
        d.onKeyUp(key, m.shift);
    d.onKeyUpEvent(&d, key, m.shift);
    m.wParam = key;
}

}  // namespace setup::ui
