/*
 * Implements the state of list boxes, check list boxes and combo boxes. TListControl owns the
 * strings; their change hook sorts them when asked and then calls the virtual ItemsChanged, which
 * each subclass extends to keep its own per-item vectors the length of the item list. Setters
 * record the value and call Changed with an aspect, or recreate the window when a style changes.
 * The "FromWindow" methods record what the window already shows, without Changed, and then raise
 * the control's events.
 */
#include "setup/ui/controls/list_controls.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/general_properties.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

// Compares byte by byte after std::tolower; the lambda takes unsigned char so bytes above 127
// never reach tolower as negative values.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

}  // namespace

const ClassInfo& TListControl::StaticClass()
{
    // Registers the streamed properties and the shared general ones on top of TWinControl's class
    // info.
    static const ClassInfo info =
        ClassBuilder<TListControl>("TListControl", &TWinControl::StaticClass())
            .Property("Items", &TListControl::Items, &TListControl::SetItems)
            .Property("ItemIndex", &TListControl::ItemIndex, &TListControl::SetItemIndex)
            .Property("Sorted", &TListControl::Sorted, &TListControl::SetSorted)
            .With(GeneralProperties<TListControl>(kGeneralOfControls | gpCtl3D))
            .Build();
    return info;
}

TListControl::TListControl(forms::TComponent* owner)
    : TWinControl(owner), m_items(std::make_unique<forms::TStrings>())
{
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    // SortItems itself replaces the items and fires this hook again; m_sorting makes that second
    // call return, so sorting does not recurse.
    m_items->OnChange = [this] {
        if (m_sorting)
            return;
        if (m_sorted)
            SortItems();
        ItemsChanged();
    };
}

void TListControl::SetItemIndex(std::int32_t index)
{
    // Form files store ItemIndex before or after Items; the index is kept until both are read.
    if (!HasState(forms::csLoading) &&
        (index < -1 || index >= static_cast<std::int32_t>(m_items->Count())))
        index = -1;
    // An unchanged index raises no Changed; with 5 items and not loading, index 7 becomes -1.
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    Changed(Aspect::ItemIndex);
}

void TListControl::ItemIndexFromWindow(std::int32_t index)
{
    // Stored without Changed, since the window already shows this selection.
    m_itemIndex = index;
}

void TListControl::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // Turning sorting off keeps the current order.
    if (sorted) {
        SortItems();
        ItemsChanged();
    }
}

void TListControl::SortItems()
{
    std::vector<std::string> items = m_items->Items();
    // A stable sort keeps items equal apart from case, such as "abc" and "ABC", in their previous
    // order.
    std::stable_sort(items.begin(), items.end(), LessIgnoringCase);
    m_sorting = true;
    m_items->SetItems(std::move(items));
    m_sorting = false;
}

void TListControl::ItemsChanged()
{
    // Items may shrink under the index; while loading the index is kept because the items may not
    // be read yet.
    if (!HasState(forms::csLoading) && m_itemIndex >= static_cast<std::int32_t>(m_items->Count()))
        m_itemIndex = -1;
    Changed(Aspect::Items);
}

const ClassInfo& TCustomListBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCustomListBox>("TCustomListBox", &TListControl::StaticClass())
            .Property("Columns", &TCustomListBox::columns)
            .Property("ExtendedSelect", &TCustomListBox::extendedSelect)
            .Property("IntegralHeight", &TCustomListBox::integralHeight)
            .Property("ItemHeight", &TCustomListBox::itemHeight)
            .Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
            .Property("Style", &TCustomListBox::style)
            .Build();
    return info;
}

TCustomListBox::TCustomListBox(forms::TComponent* owner) : TListControl(owner)
{
    SetBounds(0, 0, 121, 97);
}

void TCustomListBox::SetItemIndex(std::int32_t index)
{
    TListControl::SetItemIndex(index);
    if (!m_multiSelect)
        return;
    // In multi-select mode setting the index clears every flag and sets only the flag of the new
    // index.
    m_selected.assign(Items()->Count(), false);
    if (ItemIndex() >= 0 && static_cast<std::size_t>(ItemIndex()) < m_selected.size())
        m_selected[ItemIndex()] = true;
}

void TCustomListBox::SetMultiSelect(bool multi)
{
    if (multi == m_multiSelect)
        return;
    m_multiSelect = multi;
    // All flags are cleared and the window is recreated to take the new mode.
    m_selected.assign(Items()->Count(), false);
    RecreateWnd();
}

bool TCustomListBox::Selected(std::size_t index) const
{
    // Without multi-select, only the item at ItemIndex counts as selected.
    if (!m_multiSelect)
        return ItemIndex() >= 0 && static_cast<std::size_t>(ItemIndex()) == index;
    return index < m_selected.size() && m_selected[index];
}

void TCustomListBox::SetSelected(std::size_t index, bool selected)
{
    if (index >= Items()->Count())
        return;
    if (!m_multiSelect) {
        // Single selection: selecting moves ItemIndex; deselecting clears it only when it is that
        // item.
        if (selected)
            SetItemIndex(static_cast<std::int32_t>(index));
        else if (ItemIndex() == static_cast<std::int32_t>(index))
            SetItemIndex(-1);
        return;
    }
    // Grows the flags to the item count before writing, so the index is always in range.
    m_selected.resize(Items()->Count(), false);
    m_selected[index] = selected;
    Changed(Aspect::State);
}

void TCustomListBox::SelectionFromWindow(std::vector<bool> selected)
{
    m_selected = std::move(selected);
    // The window's flags are padded with false or cut to match the item count.
    m_selected.resize(Items()->Count(), false);
}

std::int32_t TCustomListBox::SelCount() const
{
    if (!m_multiSelect)
        return ItemIndex() >= 0 ? 1 : 0;
    return static_cast<std::int32_t>(std::count(m_selected.begin(), m_selected.end(), true));
}

void TCustomListBox::ItemIndexFromWindow(std::int32_t index)
{
    TListControl::ItemIndexFromWindow(index);
    // Click is raised only after the new index is recorded, so handlers read the user's choice.
    Click();
}

void TCustomListBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, bool selected)
{
    // The background is filled before the index check, so even an invalid index paints a clean
    // row.
    canvas.Brush().SetColor(selected ? clHighlight : Color());
    canvas.Font().SetColor(selected ? clHighlightText : clWindowText);
    canvas.FillRect(rect);
    if (index < 0 || static_cast<std::size_t>(index) >= Items()->Count())
        return;
    TRect text{rect.left + 2, rect.top, rect.right, rect.bottom};
    canvas.Brush().SetStyle(bsClear);
    canvas.TextRect(text, (*Items())[static_cast<std::size_t>(index)],
                    tfSingleLine | tfVCenter | tfNoPrefix);
}

void TCustomListBox::ItemsChanged()
{
    // New items start unselected; the flags are sized before the base class raises Changed.
    m_selected.resize(Items()->Count(), false);
    TListControl::ItemsChanged();
}

const ClassInfo& TListBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TListBox>("TListBox", &TCustomListBox::StaticClass()).Build();
    return info;
}

const ClassInfo& TCheckListBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCheckListBox>("TCheckListBox", &TCustomListBox::StaticClass())
            .Property("AllowGrayed", &TCheckListBox::allowGrayed)
            .Property("OnClickCheck", &TCheckListBox::onClickCheck)
            .Build();
    return info;
}

TCheckBoxState TCheckListBox::State(std::size_t index) const
{
    // An index without a stored state reads as unchecked.
    return index < m_states.size() ? m_states[index] : cbUnchecked;
}

void TCheckListBox::SetChecked(std::size_t index, bool checked)
{
    SetState(index, checked ? cbChecked : cbUnchecked);
}

void TCheckListBox::SetState(std::size_t index, TCheckBoxState state)
{
    if (index >= Items()->Count())
        return;
    // The states grow to the item count, new ones unchecked, before the write.
    m_states.resize(Items()->Count(), cbUnchecked);
    if (m_states[index] == state)
        return;
    m_states[index] = state;
    Changed(Aspect::State);
}

void TCheckListBox::ToggleFromWindow(std::size_t index)
{
    if (index >= Items()->Count())
        return;
    const TCheckBoxState state = State(index);
    TCheckBoxState next = cbUnchecked;
    // Unchecked goes to checked; checked goes to grayed when allowGrayed, otherwise to unchecked;
    // grayed goes back to unchecked.
    if (state == cbUnchecked)
        next = cbChecked;
    else if (state == cbChecked && allowGrayed)
        next = cbGrayed;
    SetState(index, next);
    // Raised after the new state is stored.
    onClickCheck(this);
}

void TCheckListBox::ItemsChanged()
{
    // The check states go with their items only as far as the count goes; a new list of items
    // starts unchecked where there was no item before.
    m_states.resize(Items()->Count(), cbUnchecked);
    TCustomListBox::ItemsChanged();
}

const ClassInfo& TCustomComboBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCustomComboBox>("TCustomComboBox", &TListControl::StaticClass())
            .Property("DropDownCount", &TCustomComboBox::dropDownCount)
            .Property("ItemHeight", &TCustomComboBox::itemHeight)
            .Property("MaxLength", &TCustomComboBox::maxLength)
            .Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle)
            .Property("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText)
            .Property("OnChange", &TCustomComboBox::onChange)
            .Property("OnSelect", &TCustomComboBox::onSelect)
            .Build();
    return info;
}

TCustomComboBox::TCustomComboBox(forms::TComponent* owner) : TListControl(owner)
{
    SetBounds(0, 0, 145, 21);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    RecreateWnd();
}

void TCustomComboBox::SetItemIndex(std::int32_t index)
{
    TListControl::SetItemIndex(index);
    const std::int32_t current = ItemIndex();
    // A valid index copies its item into the text; with no valid index only a drop-down list
    // clears the text, while editable styles keep what was typed.
    if (current >= 0 && static_cast<std::size_t>(current) < Items()->Count())
        m_text = (*Items())[current];
    else if (m_style == csDropDownList && !HasState(forms::csLoading))
        m_text.clear();
}

void TCustomComboBox::SetCaption(const std::string& text)
{
    // A drop-down list has no free text: the caption selects the matching item, and a text IndexOf
    // cannot place in range ends as ItemIndex -1.
    if (m_style == csDropDownList && !HasState(forms::csLoading)) {
        SetItemIndex(Items()->IndexOf(text));
        return;
    }
    TListControl::SetCaption(text);
}

void TCustomComboBox::ItemIndexFromWindow(std::int32_t index)
{
    TListControl::ItemIndexFromWindow(index);
    // The text follows a valid index; events come in the order Click, onSelect, onChange.
    if (index >= 0 && static_cast<std::size_t>(index) < Items()->Count())
        m_text = (*Items())[index];
    Click();
    onSelect(this);
    onChange(this);
}

void TCustomComboBox::TextFromWindow(const std::string& text)
{
    m_text = text;
    // Calls the base method directly, skipping this class's override, so typing neither replaces
    // m_text with an item nor raises Click and onSelect.
    TListControl::ItemIndexFromWindow(Items()->IndexOf(text));
    onChange(this);
}

const ClassInfo& TComboBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TComboBox>("TComboBox", &TCustomComboBox::StaticClass()).Build();
    return info;
}

}  // namespace setup::ui
