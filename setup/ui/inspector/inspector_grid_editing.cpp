// The grid's editing: the in-place edit box and drop-down list, applying and reverting a value,
// the value's button, and the keys and the mouse over the rows.
#include "setup/ui/inspector/inspector_grid.h"

#include <algorithm>
#include <cstdlib>

#include "setup/forms/class_builder.h"
#include "setup/forms/strings.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/inspector/inspector_system.h"

namespace setup::ui {
namespace layout = inspector_layout;
namespace {
// Handles editing in the inspector grid. A borderless TInspectorEdit and an owner-drawn
// TInspectorPopup list are children of the grid, and both pass keys back to the grid through
// SpecialKey and CloseDropDown. PlaceEditors sets up the edit box for m_current. ApplyEditorValue
// writes the box's text back only when it is modified, and RevertEditor reloads it. ActivateValue
// runs the dialog or next-value action (mode 0), or otherwise opens the drop-down in the grid's
// form, and CloseDropDown takes the chosen entry. From press to release, m_mouse keeps the mouse
// mode: tracking rows, dragging the splitter, or holding the value button.
constexpr std::uint16_t kKeyTab = 0x09;
constexpr std::uint16_t kKeyPageUp = 0x21;
constexpr std::uint16_t kKeyPageDown = 0x22;
constexpr std::uint16_t kKeyEnd = 0x23;
constexpr std::uint16_t kKeyHome = 0x24;
constexpr std::uint16_t kKeyUp = 0x26;
constexpr std::uint16_t kKeyDown = 0x28;

// Returns the control itself or its nearest ancestor that is a form, or null when there is none.
TCustomForm* FormOf(TControl* control)
{
    for (; control; control = control->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(control))
            return form;
    return nullptr;
}

// Where a control's client area starts in its form's client area.
TPoint OffsetInForm(const TControl* control)
{
    TPoint offset;
    // Adds up Left and Top of the control and each parent, stopping before the form.
    for (; control && !dynamic_cast<const TCustomForm*>(control); control = control->Parent()) {
        offset.x += control->Left();
        offset.y += control->Top();
    }
    return offset;
}

}  // namespace

const forms::ClassInfo& TInspectorEdit::StaticClass()
{
    // The class info is built once, on first use, with TEdit's class info as its parent.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TInspectorEdit>("TInspectorEdit", &TEdit::StaticClass()).Build();
    return info;
}

TInspectorEdit::TInspectorEdit(TCustomInspector& grid) : TEdit(&grid), m_grid(grid)
{
    // The box stays hidden until PlaceEditors shows it for an edit-box row.
    borderStyle = bsNone;
    SetVisible(false);
}

void TInspectorEdit::KeyDownFromWindow(std::uint16_t& key, TShiftState shift)
{
    // Keys the grid handles are zeroed, so the edit box does not act on them as well.
    if (m_grid.SpecialKey(key, shift))
        key = 0;
}

void TInspectorEdit::KeyPressFromWindow(char& c)
{
    // Marks the Change that follows as coming from a key.
    typed = true;
    // Enter and Esc were keys for the grid; as characters they would only beep.
    if (c == '\r' || c == '\x1b') {
        c = 0;
        return;
    }
    // Control characters pass unchecked. A printable character the grid rejects is dropped, with a
    // beep when a system is set.
    if (c >= ' ' && !m_grid.ValidateChar(m_grid.ItemIndex(), c)) {
        c = 0;
        if (IInspectorSystem* system = m_grid.system)
            system->Beep();
    }
}

void TInspectorEdit::Change()
{
    // Only changes that follow a key press set modified. The flag is cleared after each Change, so
    // later text changes do not count unless another key arrives.
    if (typed)
        modified = true;
    TEdit::Change();
    m_grid.ChangeValue(m_grid.ItemIndex(), typed, Text());
    typed = false;
}

void TInspectorEdit::FocusFromWindow(bool gained)
{
    // Losing focus cancels the drop-down, unless focus went into the list itself.
    if (!gained && m_grid.DroppedDown() && !m_grid.DropDownList()->Focused())
        m_grid.CloseDropDown(false);
}

bool TInspectorEdit::MouseWheelFromWindow(int delta, TShiftState shift)
{
    return m_grid.MouseWheelFromWindow(delta, shift);
}

const forms::ClassInfo& TInspectorPopup::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TInspectorPopup>("TInspectorPopup", &TListBox::StaticClass()).Build();
    return info;
}

TInspectorPopup::TInspectorPopup(TCustomInspector& grid) : TListBox(&grid), m_grid(grid)
{
    SetVisible(false);
    // Owner drawing routes every entry through DrawItem, and from there to the grid.
    style = lbOwnerDrawFixed;
}

void TInspectorPopup::DrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected)
{
    m_grid.DrawDropDownItem(canvas, m_grid.ItemIndex(), index, rect, selected);
}

void TInspectorPopup::KeyDownFromWindow(std::uint16_t& key, TShiftState shift)
{
    // Enter takes the entry, while Escape and Tab cancel. Other keys are left to the list box;
    // handled keys are zeroed.
    if (key == kKeyEnter)
        m_grid.CloseDropDown(true);
    else if (key == kKeyEscape || key == kKeyTab)
        m_grid.CloseDropDown(false);
    else
        return;
    key = 0;
}

void TInspectorPopup::ItemIndexFromWindow(std::int32_t index)
{
    TListBox::ItemIndexFromWindow(index);
    // Choosing an entry in the list takes it.
    if (index >= 0)
        m_grid.CloseDropDown(true);
}

void TCustomInspector::ApplyEditorValue()
{
    // Does nothing unless the current row uses the edit box and the box was modified.
    if (m_current < 0 || GetInplaceEditorType(m_current) != ieEdit || !m_edit->modified)
        return;
    SetValue(m_current, m_edit->Text());
    m_edit->modified = false;
}

void TCustomInspector::RevertEditor()
{
    if (m_current < 0)
        return;
    const TInplaceEditorType type = GetInplaceEditorType(m_current);
    if (type == ieEdit) {
        m_edit->SetText(GetValue(m_current));
        m_edit->modified = false;
    } else if (type == ieCheckBox) {
        // Check-box rows only reset m_checkState; other editor types have nothing to revert.
        m_checkState = GetValue(m_current) == "True";
    }
}

TRect TCustomInspector::ButtonRect() const
{
    const TRect item = ItemRect(m_current);
    // The button is a square at the row's right end, its side one less than the row height. For
    // example, a 16-pixel row with right edge 200 gives {185, top, 200, bottom-1}.
    return {item.right - item.Height() + 1, item.top, item.right, item.bottom - 1};
}

void TCustomInspector::PlaceEditors()
{
    // Focus is read before any hiding, so it can be restored at the end.
    const bool hadFocus = Focused() || m_edit->Focused();
    // There are no editors in design mode, on an empty grid, or without a current row.
    if (HasState(forms::csDesigning) || m_itemCount == 0 || m_current < 0) {
        m_edit->SetVisible(false);
        m_buttonKind = btNone;
        return;
    }
    const int row = m_current;
    m_buttonKind = GetButtonType(row);
    const TRect item = ItemRect(row);
    // The edit box sits inside the value cell and is narrowed by the button's width when the row
    // has a button.
    TRect edit{m_splitter + 3, item.top + 1, item.right - 2, item.bottom - 3};
    if (m_buttonKind != btNone)
        edit.right -= ButtonRect().Width();
    edit = {edit.left - 1, edit.top + 1 - 1, edit.right + 1, edit.bottom - 1 + 1};
    m_edit->SetFont(Font());
    m_edit->SetBounds(edit.left, edit.top, edit.Width(), edit.Height());
    m_edit->SetReadOnly(GetReadOnly(row));
    m_edit->SetMaxLength(GetMaxLength(row));
    // typed is cleared while the value loads, so a Change raised by SetText does not count as
    // typing. The earlier flag is restored afterwards.
    const bool typedBefore = m_edit->typed;
    m_edit->typed = false;
    m_edit->SetText(GetValue(row));
    m_edit->typed = typedBefore;
    m_edit->modified = false;
    const TInplaceEditorType type = GetInplaceEditorType(row);
    // m_checkState is false for any row that is not a check-box row.
    m_checkState = type == ieCheckBox && GetValue(row) == "True";
    m_edit->SetVisible(type == ieEdit);
    // Focus goes into the edit box for edit-box rows; otherwise it goes back to the grid.
    if (hadFocus && type == ieEdit && m_edit->HandleAllocated())
        m_edit->SetFocus();
    else if (hadFocus && HandleAllocated() && !Focused())
        SetFocus();
}

bool TCustomInspector::ActivateValue(int mode)
{
    // A current row and an enclosing form are needed, because the drop-down is placed in the form.
    if (m_current < 0 || !FormOf(this))
        return false;
    const int row = m_current;
    if (mode == 0) {
        // The callback runs first, then the event; either may clear enableDefault to skip the
        // built-in action.
        bool enableDefault = true;
        if (onValueDoubleClick)
            onValueDoubleClick(row, enableDefault);
        onValueDoubleClickEvent(this, row, enableDefault);
        bool result = false;
        if (enableDefault) {
            // An external editor takes precedence. Otherwise a writable row moves to its next
            // value.
            if (GetEnableExternalEditor(row)) {
                result = CallEditor(row);
            } else if (!GetReadOnly(row)) {
                SetValue(row, GetNextValue(row));
                result = true;
            }
        }
        if (result)
            Update();
        return result;
    }
    // Drop-down: the list in the grid's form, under the row (over it near the form's bottom).
    TCustomForm* form = FormOf(this);
    std::vector<std::string> values = GetValuesList(row);
    if (GetSortValuesList(row))
        std::sort(values.begin(), values.end());
    // The list stays hidden while it is moved into the form and refilled.
    m_list->SetVisible(false);
    m_list->SetParent(form);
    m_list->SetFont(Font());
    m_list->Items()->Clear();
    for (const std::string& value : values)
        m_list->Items()->Add(value);
    const int widest = GetDropDownWidth(*m_list, row);
    const int count = static_cast<int>(values.size());
    const int height = layout::DropDownHeight(count, RowHeight());
    const int width = layout::DropDownWidth(widest, count, System().ScrollBarWidth(),
                                            ClientRect().Width(), m_splitter);
    const TPoint origin = OffsetInForm(this);
    // Clamped so that the list's right edge stays inside the grid. For example, with splitter 120,
    // client width 300 and list width 200, left becomes 100.
    int left = std::min(m_splitter, ClientRect().Width() - width);
    // The row's bottom is given in form coordinates; DropDownTop chooses between placing the list
    // below the row or above it.
    const int top = layout::DropDownTop(origin.y + ItemRect(row).bottom, RowHeight(), height,
                                        form->ClientRect().Height());
    m_list->SetBounds(origin.x + left, top, width, height);
    const std::string selected = GetSelectedValue(row);
    const auto found = std::find(values.begin(), values.end(), selected);
    // The current value is preselected, or nothing if it is not in the list.
    m_list->SetItemIndex(found == values.end() ? -1 : static_cast<int>(found - values.begin()));
    m_list->SetVisible(true);
    System().RaiseWindow(*m_list);
    if (m_list->HandleAllocated())
        m_list->SetFocus();
    return true;
}

bool TCustomInspector::DroppedDown() const
{
    return m_list->Visible();
}

void TCustomInspector::CloseDropDown(bool accept)
{
    // Does nothing when the list is already closed, so focus loss, keys and the mouse may each
    // call it.
    if (!m_list->Visible())
        return;
    m_list->SetVisible(false);
    const int index = m_list->ItemIndex();
    if (accept && m_current >= 0 && index >= 0 &&
        static_cast<std::size_t>(index) < m_list->Items()->Count()) {
        // Marks the value as the user's choice for ChangeValue.
        m_edit->typed = true;
        SetValue(m_current, (*m_list->Items())[static_cast<std::size_t>(index)]);
    }
    if (HandleAllocated())
        SetFocus();
    // PlaceEditors reloads the edit box with the value just set.
    PlaceEditors();
    Changed(Aspect::Paint);
}

bool TCustomInspector::SpecialKey(std::uint16_t key, TShiftState shift)
{
    if (HasState(forms::csDesigning))
        return false;
    const bool alt = shift.Has(ssAlt);
    const bool ctrl = shift.Has(ssCtrl);
    // Alt+Enter and Alt+Down open the list only on drop-down rows, but are always consumed.
    if (m_current >= 0 && alt && (key == kKeyEnter || key == kKeyDown)) {
        if (GetButtonType(m_current) == btDropDown)
            ActivateValue(1);
        return true;
    }
    switch (key) {
        case kKeyEnter:
            if (m_current < 0)
                return true;
            // Ctrl+Enter runs the dialog on dialog rows and is otherwise consumed without effect.
            if (ctrl) {
                if (GetButtonType(m_current) == btDialog)
                    ActivateValue(0);
                return true;
            }
            // Setting modified forces the apply even when nothing was typed; the flag is cleared
            // again afterwards.
            m_edit->modified = true;
            ApplyEditorValue();
            Update();
            m_edit->modified = false;
            return true;
        case kKeyEscape:
            RevertEditor();
            Update();
            return true;
        case kKeyUp:
            if (m_current > 0)
                SelectRow(m_current - 1, false);
            return true;
        case kKeyDown:
            if (m_current + 1 < m_itemCount)
                SelectRow(m_current + 1, false);
            return true;
        case kKeyPageUp:
        case kKeyPageDown:
            // PageRow works out the target row from the visible row count.
            if (m_itemCount > 0)
                SelectRow(layout::PageRow(m_current, key == kKeyPageDown, m_itemCount,
                                          VisibleRowCount()),
                          false);
            return true;
        default:
            // Any other key is left to the edit box or the control.
            return false;
    }
}

void TCustomInspector::KeyDownFromWindow(std::uint16_t& key, TShiftState shift)
{
    // Home and End move the edit's caret; on the grid itself they go to the first and last row.
    if ((key == kKeyHome || key == kKeyEnd) && m_itemCount > 0 &&
        !HasState(forms::csDesigning)) {
        SelectRow(key == kKeyHome ? 0 : m_itemCount - 1, false);
        key = 0;
        return;
    }
    if (SpecialKey(key, shift))
        key = 0;
}

void TCustomInspector::PressButton()
{
    m_buttonPressed = true;
    m_mouse = MouseMode::Button;
    // While an up-down button is held, the system shows the up-down cursor.
    if (m_buttonKind == btUpDown)
        System().ShowUpDownCursor(true);
    Changed(Aspect::Paint);
}

TCursor TCustomInspector::CursorAt(int x, int y) const
{
    // Within 2 pixels of the splitter, outside design mode, the split cursor is shown.
    if (!HasState(forms::csDesigning) && std::abs(x - m_splitter) <= 2)
        return crHSplit;
    return TCustomControl::CursorAt(x, y);
}

void TCustomInspector::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x,
                                       int y)
{
    TCustomControl::MouseFromWindow(down, button, shift, x, y);
    if (HasState(forms::csDesigning) || m_itemCount == 0)
        return;
    // A right press only selects the row under the mouse.
    if (button == mbRight) {
        if (down)
            SelectRow(RowAt(y), false);
        return;
    }
    // A double click ends any button hold and closes the list. On the name side it toggles
    // expansion; on the current row's value it activates the value.
    if (down && shift.Has(ssDouble)) {
        if (m_mouse == MouseMode::Button && m_buttonKind == btUpDown)
            System().ShowUpDownCursor(false);
        m_buttonPressed = false;
        m_mouse = MouseMode::None;
        CloseDropDown(false);
        const int row = RowAt(y);
        if (x < m_splitter)
            ToggleExpand(row);
        else if (row == m_current)
            ActivateValue(0);
        return;
    }
    if (down) {
        // A press while the list is open only closes the list.
        if (DroppedDown()) {
            CloseDropDown(false);
            return;
        }
        if (ButtonVisible() && ButtonRect().Contains({x, y})) {
            PressButton();
            return;
        }
        if (std::abs(x - m_splitter) <= 2) {
            m_mouse = MouseMode::Splitter;
            m_splitterDrag = m_splitter;
            return;
        }
        const int row = RowAt(y);
        SelectRow(row, false);
        // After selecting the row, a press on its expand box toggles expansion, and a press on a
        // writable check box's value flips it between "True" and "False". Any other press starts
        // row tracking.
        if (GetExpandState(row) != esNone &&
            layout::HitsExpandBox(x, GetLevel(row), GetLevelIndent()))
            ToggleExpand(row);
        else if (GetInplaceEditorType(row) == ieCheckBox && m_checkBoxes && x > m_splitter &&
                 !GetReadOnly(row)) {
            m_edit->typed = true;
            SetValue(row, GetValue(row) == "True" ? "False" : "True");
            Update();
        } else {
            m_mouse = MouseMode::Tracking;
        }
        return;
    }
    // On release, the mode is read and then cleared before acting on it.
    const MouseMode mode = m_mouse;
    m_mouse = MouseMode::None;
    if (mode == MouseMode::Splitter) {
        // The splitter is committed at the dragged position.
        SetSplitter(m_splitterDrag);
    } else if (mode == MouseMode::Button && m_buttonKind == btUpDown) {
        System().ShowUpDownCursor(false);
    }
    // The button acts only if it is still pressed at release. For dialog and drop-down buttons,
    // MouseMoveFromWindow clears the flag when the mouse leaves the button.
    if (mode == MouseMode::Button && m_buttonPressed) {
        m_buttonPressed = false;
        Changed(Aspect::Paint);
        if (m_buttonKind == btDropDown) {
            ActivateValue(1);
        } else if (m_buttonKind == btDialog) {
            ActivateValue(0);
        } else if (m_buttonKind == btUpDown) {
            // For an up-down button, release applies the edit box's text.
            ApplyEditorValue();
            Update();
        }
    }
}

void TCustomInspector::MouseMoveFromWindow(TShiftState shift, int x, int y)
{
    // Moves matter only while the left button is held.
    if (!shift.Has(ssLeft))
        return;
    switch (m_mouse) {
        case MouseMode::Tracking:
            SelectRow(RowAt(y), false);
            break;
        case MouseMode::Splitter:
            m_splitterDrag = layout::DragSplitter(x, ClientRect().Width());
            Changed(Aspect::Paint);
            break;
        case MouseMode::Button:
            if (m_buttonKind == btUpDown) {
                const TRect button = ButtonRect();
                // ChangeByDelta gets the vertical distance from the button's centre. For example,
                // top 40 and bottom 55 give a centre of 47, so y 30 passes -17.
                ChangeByDelta(m_current, y - (button.top + button.bottom) / 2);
            } else {
                // For dialog and drop-down buttons, the pressed look follows whether the mouse is
                // over the button.
                m_buttonPressed = ButtonRect().Contains({x, y});
                Changed(Aspect::Paint);
            }
            break;
        default:
            break;
    }
}
}  // namespace setup::ui
