/*
 * Holds the model side of the common controls: a range base with Min, Max and Position shared by
 * the track bar, progress bar and up-down, plus the animation and the tree view with its node
 * collection. Each class registers its streamed properties with ClassBuilder. Setters store the
 * value and report an aspect through Changed; these are the aspects the window bindings push one
 * at a time. The FromWindow methods take values that the window reported, update the model without
 * reporting the aspect back, and may raise the control's events. During loading, clamping and
 * associate updates wait for Loaded.
 */
#include "setup/ui/controls/common_controls.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/general_properties.h"
#include "setup/ui/framework/image_list.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TRangeControl::StaticClass()
{
    // Max, Min and Position are registered with their setters, so streamed values go through the
    // clamping rules below.
    static const ClassInfo info =
        ClassBuilder<TRangeControl>("TRangeControl", &TWinControl::StaticClass())
            .Property("Max", &TRangeControl::Max, &TRangeControl::SetMax)
            .Property("Min", &TRangeControl::Min, &TRangeControl::SetMin)
            .Property("Position", &TRangeControl::Position, &TRangeControl::SetPosition)
            .Build();
    return info;
}

// std::clamp needs its low bound not above its high bound, hence the max: with Min 10 and Max 5,
// every value gives 10.
std::int32_t TRangeControl::Clamped(std::int32_t value) const
{
    // A range stored upside down is taken as empty at Min.
    return std::clamp(value, m_min, std::max(m_min, m_max));
}

void TRangeControl::SetMin(std::int32_t value)
{
    m_min = value;
    // While loading, Min, Max and Position may arrive in any order, so clamping waits for Loaded;
    // otherwise a Position of 150 read before a Max of 200 would be cut to the earlier maximum.
    if (!HasState(forms::csLoading))
        m_position = Clamped(m_position);
    // Range is reported even when the bound is unchanged, so the window always takes the current
    // bounds.
    Changed(Aspect::Range);
}

void TRangeControl::SetMax(std::int32_t value)
{
    m_max = value;
    if (!HasState(forms::csLoading))
        m_position = Clamped(m_position);
    Changed(Aspect::Range);
}

void TRangeControl::SetPosition(std::int32_t value)
{
    if (!HasState(forms::csLoading))
        value = Clamped(value);
    // An equal value after clamping reports nothing: at Position 100 with Max 100, setting 130
    // clamps to 100 and nothing changes.
    if (value == m_position)
        return;
    m_position = value;
    Changed(Aspect::Position);
}

void TRangeControl::Loaded()
{
    TWinControl::Loaded();
    // The clamp held back during loading happens here, once every streamed property is in.
    m_position = Clamped(m_position);
}

const ClassInfo& TTrackBar::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TTrackBar>("TTrackBar", &TRangeControl::StaticClass())
            .Property("Frequency", &TTrackBar::frequency)
            .Property("LineSize", &TTrackBar::lineSize)
            .Property("Orientation", &TTrackBar::orientation)
            .Property("PageSize", &TTrackBar::pageSize)
            .Property("TickMarks", &TTrackBar::tickMarks)
            .Property("TickStyle", &TTrackBar::tickStyle)
            .Property("OnChange", &TTrackBar::onChange)
            .With(GeneralProperties<TTrackBar>(gpBorderWidth | gpConstraints | gpCtl3D | gpDrag |
                                               gpParentShowHint))
            .Build();
    return info;
}

TTrackBar::TTrackBar(forms::TComponent* owner) : TRangeControl(owner)
{
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetPosition(std::int32_t value)
{
    const std::int32_t before = m_position;
    TRangeControl::SetPosition(value);
    // onChange fires only for a real change outside loading, compared against the position before
    // the base setter clamped.
    if (m_position != before && !HasState(forms::csLoading))
        onChange(this);
}

void TTrackBar::PositionFromWindow(std::int32_t position)
{
    // The raw window value is compared before clamping, and the model is updated without Changed
    // because the window already shows this position.
    if (position == m_position)
        return;
    m_position = Clamped(position);
    onChange(this);
}

const ClassInfo& TProgressBar::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TProgressBar>("TProgressBar", &TRangeControl::StaticClass())
            .Property("MarqueeInterval", &TProgressBar::marqueeInterval)
            .Property("Orientation", &TProgressBar::orientation)
            .Property("Smooth", &TProgressBar::smooth)
            .Property("Step", &TProgressBar::step)
            .Property("Style", &TProgressBar::Style, &TProgressBar::SetStyle)
            .With(GeneralProperties<TProgressBar>(gpBorderWidth | gpConstraints | gpDrag |
                                                  gpParentShowHint))
            .Build();
    return info;
}

TProgressBar::TProgressBar(forms::TComponent* owner) : TRangeControl(owner)
{
    m_max = 100;
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetStyle(TProgressBarStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    Changed(Aspect::Style);
}

void TProgressBar::StepIt()
{
    // The sum is computed in 64 bits so a large step cannot overflow, and passing Max wraps to
    // Min: with Min 0, Max 100 and Step 10, 95 goes to 0 while 90 reaches exactly 100.
    std::int64_t next = static_cast<std::int64_t>(m_position) + step;
    if (next > m_max)
        next = m_min;
    // SetPosition still clamps, so a negative step stops at Min.
    SetPosition(static_cast<std::int32_t>(next));
}

const ClassInfo& TUpDown::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TUpDown>("TUpDown", &TRangeControl::StaticClass())
            .Property("AlignButton", &TUpDown::alignButton)
            .Property("ArrowKeys", &TUpDown::arrowKeys)
            .Property("Associate", &TUpDown::Associate, &TUpDown::SetAssociate)
            .Property("Increment", &TUpDown::increment)
            .Property("Orientation", &TUpDown::orientation)
            .Property("Thousands", &TUpDown::thousands)
            .Property("Wrap", &TUpDown::wrap)
            .With(GeneralProperties<TUpDown>(gpConstraints | gpParentShowHint))
            .Build();
    return info;
}

TUpDown::TUpDown(forms::TComponent* owner) : TRangeControl(owner)
{
    m_max = 100;
    SetBounds(0, 0, 17, 25);
}

void TUpDown::SetAssociate(TWinControl* control)
{
    // An up-down cannot be its own associate; asking for that clears the link.
    if (control == this)
        control = nullptr;
    // The free notification moves from the old associate to the new one, so Notification can clear
    // m_associate when that control is destroyed.
    if (m_associate)
        RemoveFreeNotification(m_associate);
    m_associate = control;
    if (control)
        FreeNotification(control);
    // The new associate shows the current position at once, and Style is reported so the window
    // picks up the change.
    UpdateAssociate();
    Changed(Aspect::Style);
}

void TUpDown::SetPosition(std::int32_t value)
{
    TRangeControl::SetPosition(value);
    UpdateAssociate();
}

void TUpDown::Loaded()
{
    TRangeControl::Loaded();
    UpdateAssociate();
}

void TUpDown::UpdateAssociate()
{
    // Nothing is written during loading; Loaded writes it once the associate and the position have
    // both been read.
    if (!m_associate || HasState(forms::csLoading))
        return;
    std::string text = std::to_string(m_position);
    if (thousands) {
        // Commas go every three digits from the right and never directly after the sign: -1234567
        // has size 8, so commas go in at 5 and then 2, giving -1,234,567, while 999 and -999 get
        // none.
        const std::size_t digitsStart = text[0] == '-' ? 1 : 0;
        for (int at = static_cast<int>(text.size()) - 3; at > static_cast<int>(digitsStart);
             at -= 3)
            text.insert(static_cast<std::size_t>(at), ",");
    }
    m_associate->SetText(text);
}

void TUpDown::StepFromWindow(int direction)
{
    // Only the sign of direction counts, and 64-bit arithmetic avoids overflow near the limits.
    // With Min 0, Max 100, Increment 5 and Position 98, stepping up gives 103, which becomes 0
    // with wrap or 100 without.
    std::int64_t next =
        static_cast<std::int64_t>(m_position) + (direction > 0 ? increment : -increment);
    if (next > m_max)
        next = wrap ? m_min : m_max;
    else if (next < m_min)
        next = wrap ? m_max : m_min;
    // SetPosition also refreshes the associate and reports Position, and Click follows whether or
    // not the value changed.
    SetPosition(static_cast<std::int32_t>(next));
    Click();
}

void TUpDown::PositionFromWindow(std::int32_t position)
{
    // The value is clamped and stored without Changed because the window already holds it; the
    // associate update and Click still follow.
    m_position = Clamped(position);
    UpdateAssociate();
    Click();
}

void TUpDown::Notification(forms::TComponent* component, forms::Operation operation)
{
    TRangeControl::Notification(component, operation);
    // The link is cleared when the associate is destroyed, so later updates do not write through a
    // pointer to it.
    if (operation == forms::Operation::Remove && component == m_associate)
        m_associate = nullptr;
}

const ClassInfo& TAnimate::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TAnimate>("TAnimate", &TWinControl::StaticClass())
            .Property("Active", &TAnimate::Active, &TAnimate::SetActive)
            .Property("Center", &TAnimate::center)
            .Property("CommonAVI", &TAnimate::commonAVI)
            .Property("FileName", &TAnimate::fileName)
            .Property("Repetitions", &TAnimate::repetitions)
            .Property("StartFrame", &TAnimate::startFrame)
            .Property("StopFrame", &TAnimate::stopFrame)
            .Property("Timers", &TAnimate::timers)
            .Property("Transparent", &TAnimate::transparent)
            .With(GeneralProperties<TAnimate>(gpBorderWidth | gpConstraints | gpDrag |
                                              gpParentShowHint))
            .Build();
    return info;
}

TAnimate::TAnimate(forms::TComponent* owner) : TWinControl(owner)
{
    SetBounds(0, 0, 100, 80);
}

void TAnimate::SetActive(bool active)
{
    // State is reported even when the value is unchanged, so the window binding plays or stops the
    // clip again.
    m_active = active;
    Changed(Aspect::State);
}

TTreeNode::TTreeNode(TTreeNodes& owner, TTreeNode* parent, std::string text)
    : m_owner(owner), m_parent(parent), m_text(std::move(text))
{}

void TTreeNode::SetText(std::string text)
{
    m_text = std::move(text);
    // Every rename notifies the owning collection, which the tree view turns into a Nodes refresh.
    m_owner.Changed();
}

std::string TTreeNode::Path(char separator) const
{
    // The walk goes up through the parents, putting each parent's text and the separator in front:
    // C under B under root A gives A\B\C with a backslash.
    std::string path = m_text;
    for (const TTreeNode* node = m_parent; node; node = node->m_parent)
        path = node->m_text + separator + path;
    return path;
}

const ClassInfo& TTreeNodes::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TTreeNodes>("TTreeNodes", &forms::TPersistent::StaticClass()).Build();
    return info;
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string text)
{
    // A null parent adds a root. The collection owns its nodes through unique_ptr, and the
    // returned pointer stays valid until the node, an ancestor or the whole collection is removed.
    auto& list = parent ? parent->m_children : m_roots;
    list.push_back(std::make_unique<TTreeNode>(*this, parent, std::move(text)));
    TTreeNode* node = list.back().get();
    Changed();
    return node;
}

void TTreeNodes::Delete(TTreeNode* node)
{
    auto& list = node->m_parent ? node->m_parent->m_children : m_roots;
    // Erasing the owning pointer destroys the node and its whole subtree.
    std::erase_if(list, [node](const auto& child) { return child.get() == node; });
    Changed();
}

void TTreeNodes::Clear()
{
    m_roots.clear();
    Changed();
}

void TTreeNodes::SortChildren(TTreeNode* parent,
                              const std::function<bool(const TTreeNode&, const TTreeNode&)>& less)
{
    auto& children = parent ? parent->m_children : m_roots;
    // stable_sort keeps siblings that compare equal in their current order, and only this one
    // level is sorted.
    std::stable_sort(children.begin(), children.end(),
                     [&less](const auto& a, const auto& b) { return less(*a, *b); });
    Changed();
}

std::vector<TTreeNode*> TTreeNodes::All() const
{
    std::vector<TTreeNode*> nodes;
    std::vector<TTreeNode*> stack;
    // Roots and children are pushed in reverse so the stack pops them in order, giving a
    // depth-first list with parents before children: root A with children B and C, then root D,
    // gives A, B, C, D.
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        TTreeNode* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nodes;
}

std::size_t TTreeNodes::Count() const
{
    // Count walks the whole tree on each call, so it costs as much as All.
    return All().size();
}

void TTreeNodes::Changed()
{
    if (OnChange)
        OnChange();
}

void TTreeNodes::DefineProperties(forms::PropertyDefiner& definer)
{
    // The Data property keeps its bytes as read, without building nodes from them, and the writer
    // returns nullopt when nothing was stored, so no Data entry is written.
    definer.DefineBinaryProperty(
        "Data", [this](std::string_view bytes) { m_storedData = bytes; },
        [this]() -> std::optional<std::string> {
            if (m_storedData.empty())
                return std::nullopt;
            return m_storedData;
        });
}

void TTreeNodes::Assign(const forms::TPersistent& source)
{
    const auto* nodes = dynamic_cast<const TTreeNodes*>(&source);
    // Any source that is not a node collection goes to the base class.
    if (!nodes) {
        TPersistent::Assign(source);
        return;
    }
    // Each AddChild below calls Changed, so the view is told of every copied node, and once more
    // at the end.
    m_roots.clear();
    // A generic lambda cannot name itself, so it receives itself as self in order to recurse; each
    // copy takes the text, data, image indexes and flags, then its children in order.
    const auto copy = [this](const TTreeNode& from, TTreeNode* parent, const auto& self) -> void {
        TTreeNode* node = AddChild(parent, from.Text());
        node->data = from.data;
        node->SetImageIndex(from.ImageIndex());
        node->selectedIndex = from.selectedIndex;
        node->overlayIndex = from.overlayIndex;
        node->cut = from.cut;
        node->hasChildren = from.hasChildren;
        for (const auto& child : from.Children())
            self(*child, node, self);
    };
    for (const auto& root : nodes->m_roots)
        copy(*root, nullptr, copy);
    // The stored binary Data travels with the nodes.
    m_storedData = nodes->m_storedData;
    Changed();
}

const ClassInfo& TTreeView::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TTreeView>("TTreeView", &TWinControl::StaticClass())
            .Property("AutoExpand", &TTreeView::AutoExpand, &TTreeView::SetAutoExpand)
            .Property("BorderStyle", &TTreeView::BorderStyle, &TTreeView::SetBorderStyle)
            .Property("ChangeDelay", &TTreeView::changeDelay)
            .Property("HideSelection", &TTreeView::hideSelection)
            .Property("HotTrack", &TTreeView::HotTrack, &TTreeView::SetHotTrack)
            .Property("Indent", &TTreeView::indent)
            .Property("Items", &TTreeView::Items, &TTreeView::SetItems)
            .Property("ReadOnly", &TTreeView::readOnly)
            .Property("RightClickSelect", &TTreeView::rightClickSelect)
            .Property("RowSelect", &TTreeView::RowSelect, &TTreeView::SetRowSelect)
            .Property("ShowButtons", &TTreeView::showButtons)
            .Property("ShowLines", &TTreeView::showLines)
            .Property("ShowRoot", &TTreeView::showRoot)
            .Property("StateImages", &TTreeView::StateImages, &TTreeView::SetStateImages)
            .Property("ToolTips", &TTreeView::ToolTips, &TTreeView::SetToolTips)
            .Property("OnChange", &TTreeView::onChange)
            .With(GeneralProperties<TTreeView>(kGeneralOfControls | gpCtl3D | gpBorderWidth))
            .Build();
    return info;
}

TTreeView::TTreeView(forms::TComponent* owner)
    : TWinControl(owner),
      m_items(std::make_unique<TTreeNodes>()),
      m_delayedChange(*this, [this] { Change(m_selected); })
{
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    // After any change to the nodes, selected, edited and drop-highlight pointers to nodes no
    // longer in the tree are cleared before the view is told to refresh.
    m_items->OnChange = [this] {
        // A deleted selected node must not be reported later.
        const auto all = m_items->All();
        if (m_selected && std::find(all.begin(), all.end(), m_selected) == all.end())
            m_selected = nullptr;
        if (m_editing && std::find(all.begin(), all.end(), m_editing) == all.end())
            m_editing = nullptr;
        if (m_dropHighlight && std::find(all.begin(), all.end(), m_dropHighlight) == all.end())
            m_dropHighlight = nullptr;
        Changed(Aspect::Nodes);
    };
}

void TTreeView::SetSelected(TTreeNode* node)
{
    if (node == m_selected)
        return;
    m_selected = node;
    // A selection made in code is pushed to the window and reported at once, without changeDelay.
    Changed(Aspect::ItemIndex);
    Change(node);
}

void TTreeView::SetDropHighlight(TTreeNode* node)
{
    if (node == m_dropHighlight)
        return;
    m_dropHighlight = node;
    Changed(Aspect::DropHighlight);
}

void TTreeView::EditNode(TTreeNode* node)
{
    // CanEditNode decides; a refused node leaves m_editing as it was.
    if (!CanEditNode(node))
        return;
    m_editing = node;
    Changed(Aspect::EditLabel);
}

void TTreeView::EditedFromWindow(TTreeNode* node, const std::string* text)
{
    // Editing ends either way, and a null text leaves the label unchanged.
    m_editing = nullptr;
    if (node && text)
        node->SetText(*text);
}

void TTreeView::SelectedFromWindow(TTreeNode* node, bool)
{
    if (node == m_selected)
        return;
    m_selected = node;
    // With a positive changeDelay the report is left to the timer when Start succeeds; otherwise
    // it happens now. Nothing is pushed back, since the window made this selection.
    if (changeDelay > 0 && m_delayedChange.Start(static_cast<unsigned>(changeDelay)))
        return;
    Change(node);
}

void TTreeView::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    // A border style change needs a new window rather than a style push.
    RecreateWnd();
}

// Shared by the boolean style setters: an equal value reports nothing, and any other reports
// Style.
void TTreeView::SetStyle(bool& field, bool value)
{
    if (value == field)
        return;
    field = value;
    Changed(Aspect::Style);
}

void TTreeView::SetHotTrack(bool hotTrack)
{
    SetStyle(m_hotTrack, hotTrack);
}

void TTreeView::SetRowSelect(bool rowSelect)
{
    SetStyle(m_rowSelect, rowSelect);
}

void TTreeView::SetAutoExpand(bool autoExpand)
{
    SetStyle(m_autoExpand, autoExpand);
}

// The window makes its tool tip control only when it is created.
void TTreeView::SetToolTips(bool toolTips)
{
    if (toolTips == m_toolTips)
        return;
    m_toolTips = toolTips;
    RecreateWnd();
}

void TTreeView::SetStateImages(TImageList* images)
{
    // LinkImageList reports whether the link changed, and Style is reported only then.
    if (LinkImageList(*this, m_stateImages, images))
        Changed(Aspect::Style);
}

void TTreeView::Notification(forms::TComponent* component, forms::Operation operation)
{
    TWinControl::Notification(component, operation);
    // Only the removal of the linked state image list matters here.
    if (operation != forms::Operation::Remove || component != m_stateImages)
        return;
    m_stateImages = nullptr;
    Changed(Aspect::Style);
}

}  // namespace setup::ui
