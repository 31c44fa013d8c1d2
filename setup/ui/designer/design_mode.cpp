// Design mode of the form designer: switching it on and off, the selection and its events, the
// rules, the grab handles, alignment and the end of a drag.
#include <algorithm>

#include "setup/ui/designer/alignment.h"
#include "setup/ui/designer/alignment_palette.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/designer/grab_handles.h"

namespace setup::ui {

// Callers never test for a missing surface: when none is attached, the fallback member is
// returned, and the const_cast lets this const method hand it out as a mutable reference.
IDesignSurface& TFormDesigner::Surface() const
{
    return surface ? *surface : const_cast<IDesignSurface&>(m_noSurface);
}

void TFormDesigner::SetGridStep(std::int32_t step)
{
    // The step is only stored after clamping; nothing is redrawn here.
    m_gridStep = ClampGridStep(step);
}

void TFormDesigner::SetGrabSize(std::int32_t size)
{
    const int clamped = ClampGrabSize(size);
    // Compared after clamping, so a request that clamps to the current size does not redraw the
    // handles.
    if (clamped == m_grabSize)
        return;
    m_grabSize = clamped;
    UpdateGrabs();
}

void TFormDesigner::SetAlignmentPalette(TAlignmentPaletteOptions options)
{
    alignmentPalette = options;
    // The options are stored even when no palette exists; an existing palette is asked to apply
    // them.
    if (m_palette)
        m_palette->ApplyOptions();
}

void TFormDesigner::SetMessageProcessor(TMessageProcessor processor)
{
    if (processor == m_messageProcessor)
        return;
    // Only a different processor is refused while active; setting the current one again always
    // returns quietly.
    if (m_active)
        throw EFormDesigner("Cannot change message processor when TFormDesigner is active");
    m_messageProcessor = processor;
}

void TFormDesigner::SetMultiSelect(bool multi)
{
    if (multi == m_multiSelect)
        return;
    m_multiSelect = multi;
    // Switching between single and multiple selection always empties the selection.
    Select(nullptr);
}

void TFormDesigner::SetDesignControl(TWinControl* control)
{
    if (control == m_designControl)
        return;
    if (m_designControl)
        RemoveFreeNotification(m_designControl);
    // A drag in progress is cancelled while the old control is still set, before the new one
    // replaces it.
    if (m_active)
        CancelDrag();
    m_designControl = control;
    if (m_designControl)
        FreeNotification(m_designControl);
}

void TFormDesigner::SetActive(bool active)
{
    if (active == m_active)
        return;
    if (active)
        Activate();
    else
        Deactivate();
}

void TFormDesigner::Activate()
{
    // Both owner checks run before anything is created, so a failed activation leaves no grab
    // handles and m_active false.
    if (!Owner())
        throw EFormDesigner("TFormDesigner has no parent window.");
    if (!dynamic_cast<TCustomForm*>(Owner()))
        throw EFormDesigner("Owner of TFormDesigner must be TCustomForm descendant.");
    // The grab handles must exist before UpdateGrabs and before AddControl and RemoveControl can
    // point them at a control.
    m_grabHandles = new TGrabHandles(*this);
    m_active = true;
    Select(nullptr);
    UpdateGrabs();
    Surface().Attach(*this);
    CreateContainers();
    Update();
    if (m_palette && alignmentPalette.Has(apAutoShow))
        m_palette->SetVisible(true);
    InstallIdle();
    SetControlsDesigning(true);
    if (TCustomForm* form = Form()) {
        // The form paints the grid behind its controls until Deactivate clears this hook;
        // Changed(Aspect::Paint) makes the grid show at once.
        form->PaintBackground = [this](TCanvas& canvas) { PaintGrid(canvas); };
        form->Changed(Aspect::Paint);
    }
    if (onActivate)
        onActivate();
    onActivateEvent(this);
}

void TFormDesigner::Deactivate()
{
    Surface().Detach(*this);
    RemoveIdle();
    StopHintTimer();
    m_hinted = nullptr;
    // While the designer itself is being destroyed, the palette, the selection and the containers
    // are left alone.
    if (!HasState(forms::csDestroying)) {
        if (m_palette)
            m_palette->SetVisible(false);
        CancelDrag();
        Select(nullptr);
        DestroyContainers();
    }
    // Freed only after Select(nullptr), whose removals still move the handles; nulled so later
    // calls skip them.
    delete m_grabHandles;
    m_grabHandles = nullptr;
    m_active = false;
    // The windows stay shown: hiding them would leave the page blank once design mode ends.
    SetControlsDesigning(false);
    if (TCustomForm* form = Form()) {
        form->PaintBackground = nullptr;
        form->Changed(Aspect::Paint);
    }
    if (onDeactivate)
        onDeactivate();
    onDeactivateEvent(this);
}

void TFormDesigner::SetLockedRule(NameRule rule)
{
    m_locked = std::move(rule);
    RuleChanged(m_locked);
}

void TFormDesigner::SetProtectedRule(NameRule rule)
{
    m_protected = std::move(rule);
    RuleChanged(m_protected);
}

void TFormDesigner::SetTransparentRule(NameRule rule)
{
    m_transparent = std::move(rule);
    RuleChanged(m_transparent);
}

void TFormDesigner::RuleChanged(const NameRule& rule)
{
    if (!m_active)
        return;
    TControl* first = m_selection.empty() ? nullptr : m_selection.front();
    // Which rule changed is told by its address. Only the first selected control is tested: when a
    // new locked rule now covers it, the whole selection is cleared.
    const bool falls = &rule == &m_protected ? IsProtected(first)
                       : &rule == &m_locked  ? IsLocked(first)
                                             : IsTransparent(first);
    if (first && falls)
        Select(nullptr);
    // A transparent rule change does not refresh handles or containers.
    if (&rule != &m_transparent) {
        try {
            Update();
        } catch (const std::exception&) {
            // The lists change from code that cannot act on a failed repaint.
        }
    }
}

bool TFormDesigner::IsLocked(const forms::TComponent* component) const
{
    return RuleHolds(m_locked, component, Form());
}

bool TFormDesigner::IsTransparent(const forms::TComponent* component) const
{
    return RuleHolds(m_transparent, component, Form());
}

bool TFormDesigner::IsProtected(const forms::TComponent* component) const
{
    return ProtectionHolds(m_protected, component, Form(), m_designControl);
}

TControl* TFormDesigner::Controls(int index) const
{
    // A negative index or one equal to the selection size throws; index 0 is the first, most
    // recently added control.
    if (index < 0 || index >= static_cast<int>(m_selection.size()))
        throw EFormDesigner("Index of Controls array is out or range.");
    return m_selection[static_cast<std::size_t>(index)];
}

forms::TComponent* TFormDesigner::Control() const
{
    if (m_selection.empty())
        return nullptr;
    // A container stands in for a component that is not a control, so the component is returned
    // rather than the container.
    if (auto* container = dynamic_cast<TComponentContainer*>(m_selection.front()))
        return container->Component();
    return m_selection.front();
}

void TFormDesigner::SetControl(forms::TComponent* component)
{
    // A component that is not a control is selected through its container; a null from
    // FindContainer clears the selection.
    if (auto* control = dynamic_cast<TControl*>(component))
        Select(control);
    else
        Select(FindContainer(component));
}

bool TFormDesigner::IsSelected(const TControl* control) const
{
    return std::find(m_selection.begin(), m_selection.end(), control) != m_selection.end();
}

void TFormDesigner::Select(TControl* control)
{
    // The form itself can never be selected; choosing it clears the selection.
    if (control == Form())
        control = nullptr;
    // Selecting the current first control again keeps the whole selection, so three selected
    // controls stay three.
    if (control && !m_selection.empty() && m_selection.front() == control)
        return;
    // A transparent or protected control is refused and the existing selection stays as it was.
    if (control && (IsTransparent(control) || IsProtected(control)))
        return;
    // Each removal fires its own delete and selection-change events.
    while (!m_selection.empty())
        RemoveControl(m_selection.front());
    if (control)
        AddControl(control);
    ProcessMessages();
    // When a control was added, AddControl has already fired the selection events, so they fire
    // here only for an empty result.
    if (m_selection.empty()) {
        DoSelectControl(nullptr);
        DoSelectionChange();
    }
}

void TFormDesigner::AddControl(TControl* control)
{
    // Grab handles are windows of the designer and can never join the selection.
    if (!control || dynamic_cast<TGrabHandle*>(control))
        return;
    TControl* previous = m_selection.empty() ? nullptr : m_selection.front();
    if (!IsSelected(control)) {
        // New controls go to the front, so the latest becomes the first control that alignment,
        // frames and Control() use.
        m_selection.insert(m_selection.begin(), control);
        FreeNotification(control);
        ProcessMessages();
        DoAddControl(control);
        DoSelectControl(control);
        DoSelectionChange();
    }
    // A single selection is shown by a repaint; with two or more each control gets multi-select
    // marks.
    if (m_selection.size() < 2)
        Repaint(control);
    else
        DrawMarks(control);
    // The handles follow the control just added even when it was already selected and so not moved
    // to the front.
    if (m_grabHandles)
        m_grabHandles->SetControl(control);
    // The previous first control lost the handles, so its marks are drawn again.
    if (previous && previous != control && IsSelected(previous))
        DrawMarks(previous);
}

void TFormDesigner::RemoveControl(TControl* control)
{
    // Removing a control that is not selected does nothing and fires no events.
    const auto found = std::find(m_selection.begin(), m_selection.end(), control);
    if (found == m_selection.end())
        return;
    m_selection.erase(found);
    RemoveFreeNotification(control);
    // A control with no parent is not repainted.
    if (control->Parent())
        Repaint(control);
    // When the handles sat on the removed control, they move to the new first control or to none.
    if (m_grabHandles && m_grabHandles->Control() == control)
        m_grabHandles->SetControl(m_selection.empty() ? nullptr : m_selection.front());
    ProcessMessages();
    DoDeleteControl(control);
    DoSelectionChange();
}

void TFormDesigner::EndUpdate()
{
    // The count never goes below zero, and reaching zero fires no held-back change or selection
    // events.
    if (m_updateCount > 0)
        --m_updateCount;
}

void TFormDesigner::DoMoveSizeControl()
{
    // A copy is walked so handlers may change the selection without breaking the loop.
    for (TControl* control : std::vector<TControl*>(m_selection)) {
        if (onMoveSizeControl)
            onMoveSizeControl(control);
        onMoveSizeControlEvent(this, control);
    }
}

void TFormDesigner::DoChange()
{
    if (m_updateCount != 0)
        return;
    if (onChange)
        onChange();
    onChangeEvent(this);
}

void TFormDesigner::DoSelectControl(TControl* control)
{
    // A container wrapping a control is reported as null; a container for any other component is
    // reported itself.
    if (auto* container = dynamic_cast<TComponentContainer*>(control))
        control = dynamic_cast<TControl*>(container->Component()) ? nullptr : container;
    if (onSelectControl)
        onSelectControl(control);
    onSelectControlEvent(this, control);
}

void TFormDesigner::DoSelectionChange()
{
    if (m_updateCount != 0)
        return;
    if (onSelectionChange)
        onSelectionChange();
    onSelectionChangeEvent(this);
}

void TFormDesigner::DoAddControl(TControl* control)
{
    if (onAddControl)
        onAddControl(control);
    onAddControlEvent(this, control);
}

void TFormDesigner::DoDeleteControl(TControl* control)
{
    if (onDeleteControl)
        onDeleteControl(control);
    onDeleteControlEvent(this, control);
}

void TFormDesigner::Repaint(TControl* control)
{
    if (control)
        control->Changed(Aspect::Paint);
}

void TFormDesigner::DrawMarks(TControl* control)
{
    if (control && m_active)
        Surface().DrawMultiSelectMarks(*control);
}

void TFormDesigner::UpdateGrabs()
{
    if (m_grabHandles)
        m_grabHandles->Update(false);
}

void TFormDesigner::Update()
{
    UpdateGrabs();
    UpdateContainers();
    if (m_selection.size() >= 2)
        for (TControl* control : m_selection)
            DrawMarks(control);
}

void TFormDesigner::KeepSameParent(TControl* control)
{
    // A copy is walked because RemoveControl erases from m_selection.
    for (TControl* other : std::vector<TControl*>(m_selection))
        if (other != control && (other->Parent() != control->Parent() || IsLocked(other))) {
            Repaint(other);
            RemoveControl(other);
        }
}

void TFormDesigner::Align(int horizontal, int vertical)
{
    if (!m_active || m_selection.empty())
        return;
    TControl* first = m_selection.front();
    // Controls under another parent, or locked ones, are dropped from the selection, except the
    // first control.
    KeepSameParent(first);
    std::vector<TControl*> work;
    for (TControl* control : m_selection)
        if (!IsLocked(control))
            work.push_back(control);
    std::vector<TRect> rects;
    for (TControl* control : work)
        rects.push_back(control->BoundsRect());
    const TWinControl* parent = first->Parent();
    // The parent's client width and height bound the alignment; with no parent, 0 is passed.
    AlignRects(rects, static_cast<AlignCode>(horizontal), true, m_selection.size(),
               parent ? parent->ClientRect().Width() : 0);
    AlignRects(rects, static_cast<AlignCode>(vertical), false, m_selection.size(),
               parent ? parent->ClientRect().Height() : 0);
    for (std::size_t i = 0; i < work.size(); ++i)
        work[i]->SetBounds(rects[i].left, rects[i].top, rects[i].Width(), rects[i].Height());
    if (m_selection.size() < 2) {
        Repaint(m_selection.front());
        UpdateGrabs();
    } else {
        for (TControl* control : m_selection)
            DrawMarks(control);
    }
    ProcessMessages();
    DoMoveSizeControl();
    DoChange();
}

std::vector<TRect> TFormDesigner::FrameRects() const
{
    // The drag rectangle is always the first frame, even with nothing selected.
    std::vector<TRect> rects{m_dragRect};
    if (m_selection.empty())
        return rects;
    const TRect first = m_selection.front()->BoundsRect();
    // Every other control moves by the first control's offset: first at (10,20) and drag rect at
    // (30,25) give dx 20 and dy 5, so a control at (50,60) is framed at (70,65).
    const int dx = m_dragRect.left - first.left;
    const int dy = m_dragRect.top - first.top;
    for (std::size_t i = 1; i < m_selection.size(); ++i)
        rects.push_back(OffsetRect(m_selection[i]->BoundsRect(), dx, dy));
    return rects;
}

void TFormDesigner::DrawFrames()
{
    // Frames are drawn in the first control's parent; without one nothing is drawn.
    if (!m_selection.empty() && m_selection.front()->Parent())
        Surface().DrawFrames(*m_selection.front()->Parent(), FrameRects());
}

void TFormDesigner::CancelDrag()
{
    if (!m_active || m_drag == DragState::None)
        return;
    // The band or the frames are drawn once more from the stored state before m_drag is reset.
    if (m_drag == DragState::Band)
        Surface().DrawBand(m_band);
    else
        DrawFrames();
    Surface().CaptureMouse(false);
    Surface().ConfineCursor(nullptr);
    Surface().HideHint();
    m_drag = DragState::None;
    m_dragGrab = gpNone;
    if (!m_selection.empty()) {
        if (m_grabHandles) {
            m_grabHandles->SetEnabled(true);
            m_grabHandles->Update(false);
        }
        // The drag rectangle returns to the first control's current bounds, ready for the next
        // drag.
        m_dragRect = m_selection.front()->BoundsRect();
    }
}

}  // namespace setup::ui
