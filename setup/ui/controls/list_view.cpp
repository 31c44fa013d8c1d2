/*
 * Holds the state of a list view and its icon options. TIconOptions groups three settings and
 * reports any change through a callback, which the list view wires to recreate its window.
 * TCustomListView keeps columns, items, one selection flag per item, and the focused, editing and
 * drop-highlight indices, which are -1 for none and are reset whenever the items are replaced.
 * Setters either call Changed with an aspect or recreate the window for styles fixed at creation.
 * The "FromWindow" methods record what the window reports and raise onChange only when the
 * selection or focus really changed.
 */
#include "setup/ui/controls/list_view.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/general_properties.h"
#include "setup/ui/framework/image_list.h"

namespace setup::ui {

const forms::ClassInfo& TIconOptions::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TIconOptions>("TIconOptions", &forms::TPersistent::StaticClass())
            .Property("Arrangement", &TIconOptions::Arrangement, &TIconOptions::SetArrangement)
            .Property("AutoArrange", &TIconOptions::AutoArrange, &TIconOptions::SetAutoArrange)
            .Property("WrapText", &TIconOptions::WrapText, &TIconOptions::SetWrapText)
            .Build();
    return info;
}

void TIconOptions::Assign(const forms::TPersistent& source)
{
    // Any other source type goes to the base class's Assign.
    const auto* options = dynamic_cast<const TIconOptions*>(&source);
    if (!options) {
        TPersistent::Assign(source);
        return;
    }
    m_arrangement = options->m_arrangement;
    m_autoArrange = options->m_autoArrange;
    m_wrapText = options->m_wrapText;
    // One notification after all three fields are copied, even if none of them differed.
    Changed();
}

void TIconOptions::SetArrangement(TIconArrangement arrangement)
{
    if (arrangement == m_arrangement)
        return;
    m_arrangement = arrangement;
    Changed();
}

void TIconOptions::SetAutoArrange(bool autoArrange)
{
    if (autoArrange == m_autoArrange)
        return;
    m_autoArrange = autoArrange;
    Changed();
}

void TIconOptions::SetWrapText(bool wrapText)
{
    if (wrapText == m_wrapText)
        return;
    m_wrapText = wrapText;
    Changed();
}

void TIconOptions::Changed()
{
    // The callback may be empty, in which case nothing is notified.
    if (m_changed)
        m_changed();
}

const forms::ClassInfo& TCustomListView::StaticClass()
{
    using V = TCustomListView;
    static const forms::ClassInfo info =
        forms::ClassBuilder<TCustomListView>("TCustomListView", &TWinControl::StaticClass())
            .Property("BorderStyle", &V::BorderStyle, &V::SetBorderStyle)
            .Property("Checkboxes", &V::Checkboxes, &V::SetCheckboxes)
            .Property("ColumnClick", &V::columnClick)
            .Property("FlatScrollBars", &V::FlatScrollBars, &V::SetFlatScrollBars)
            .Property("FullDrag", &V::FullDrag, &V::SetFullDrag)
            .Property("GridLines", &V::GridLines, &V::SetGridLines)
            .Property("HeaderSortDisplayMode", &V::HeaderSortDisplayMode,
                      &V::SetHeaderSortDisplayMode)
            .Property("HideSelection", &V::hideSelection)
            .Property("HotTrack", &V::HotTrack, &V::SetHotTrack)
            .Property("IconOptions", &V::IconOptions, &V::SetIconOptions)
            .Property("MultiSelect", &V::MultiSelect, &V::SetMultiSelect)
            .Property("ReadOnly", &V::readOnly)
            .Property("RowSelect", &V::RowSelect, &V::SetRowSelect)
            .Property("ShowColumnHeaders", &V::ShowColumnHeaders, &V::SetShowColumnHeaders)
            .Property("StateImages", &V::StateImages, &V::SetStateImages)
            .Property("ViewStyle", &V::ViewStyle, &V::SetViewStyle)
            .Property("OnChange", &TCustomListView::onChange)
            .With(GeneralProperties<TCustomListView>(kGeneralOfControls | gpCtl3D | gpBorderWidth))
            .Build();
    return info;
}

TCustomListView::TCustomListView(forms::TComponent* owner)
    : TWinControl(owner), m_iconOptions(std::make_unique<TIconOptions>([this] { RecreateWnd(); }))
{
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
}

void TCustomListView::SetColumns(std::vector<TListColumn> columns)
{
    m_columns = std::move(columns);
    // A sort column beyond the new columns is dropped: with 3 columns, sort column 3 becomes -1.
    if (m_sortColumn >= static_cast<std::int32_t>(m_columns.size()))
        m_sortColumn = -1;
    Changed(Aspect::Columns);
}

void TCustomListView::SetColumnWidth(std::size_t column, std::int32_t width)
{
    if (column >= m_columns.size() || m_columns[column].width == width)
        return;
    m_columns[column].width = width;
    Changed(Aspect::Columns);
}

void TCustomListView::ColumnWidthFromWindow(std::size_t column, std::int32_t width)
{
    // Stored without Changed, since the window already has this width.
    if (column < m_columns.size())
        m_columns[column].width = width;
}

std::vector<std::string> TCustomListView::Captions() const
{
    std::vector<std::string> captions;
    captions.reserve(m_items.size());
    for (const TListItem& item : m_items)
        captions.push_back(item.caption);
    return captions;
}

void TCustomListView::SetItems(std::vector<TListItem> items)
{
    m_items = std::move(items);
    // Old indexes no longer refer to the same items, so selection, focus, editing and drop
    // highlight all start over.
    m_selected.assign(m_items.size(), false);
    m_focused = -1;
    m_editing = -1;
    m_dropHighlight = -1;
    Changed(Aspect::Items);
}

void TCustomListView::SetItem(std::size_t index, TListItem item)
{
    if (index >= m_items.size())
        return;
    m_items[index] = std::move(item);
    Changed(Aspect::Items);
}

void TCustomListView::SetItemIndex(std::int32_t index)
{
    // Out-of-range values become -1, which selects nothing.
    if (index < -1 || index >= static_cast<std::int32_t>(m_items.size()))
        index = -1;
    // This leaves exactly one item selected, or none, even in multi-select mode, and moves the
    // focus to it.
    m_selected.assign(m_items.size(), false);
    if (index >= 0)
        m_selected[index] = true;
    m_focused = index;
    Changed(Aspect::ItemIndex);
}

bool TCustomListView::Selected(std::size_t index) const
{
    return index < m_selected.size() && m_selected[index];
}

void TCustomListView::SetSelected(std::size_t index, bool selected)
{
    if (index >= m_items.size())
        return;
    // Without multi-select, selecting one item first clears all the others.
    if (selected && !m_multiSelect)
        m_selected.assign(m_items.size(), false);
    m_selected[index] = selected;
    // Selecting more leaves the focus where it was.
    if (selected && (m_focused < 0 || !m_multiSelect))
        m_focused = static_cast<std::int32_t>(index);
    Changed(Aspect::ItemIndex);
}

void TCustomListView::SelectAll()
{
    if (!m_multiSelect || m_items.empty())
        return;
    // Worked out before the flags are overwritten: a change happens when nothing is focused or any
    // item was unselected.
    const bool changed =
        m_focused < 0 || std::find(m_selected.begin(), m_selected.end(), false) != m_selected.end();
    m_selected.assign(m_items.size(), true);
    // With no focused item, the focus goes to the first one.
    if (m_focused < 0)
        m_focused = 0;
    Changed(Aspect::ItemIndex);
    // One change for every item: the window is not asked, so it tells of none.
    if (changed)
        onChange(this, -1, ctState);
}

std::vector<std::size_t> TCustomListView::SelectedIndexes() const
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            indexes.push_back(i);
    return indexes;
}

void TCustomListView::SetViewStyle(TViewStyle style)
{
    if (style == m_viewStyle)
        return;
    m_viewStyle = style;
    RecreateWnd();
}

void TCustomListView::SetMultiSelect(bool multi)
{
    if (multi == m_multiSelect)
        return;
    m_multiSelect = multi;
    // Collapses the selection to the focused item, or to none if nothing is focused, before the
    // window is recreated.
    SetItemIndex(m_focused);
    RecreateWnd();
}

// The window takes these only when it is made.
void TCustomListView::SetBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    RecreateWnd();
}

void TCustomListView::SetShowColumnHeaders(bool show)
{
    if (show == m_showColumnHeaders)
        return;
    m_showColumnHeaders = show;
    RecreateWnd();
}

// The extended-style flags go through Changed(Style) and do not recreate the window.
void TCustomListView::SetExtendedStyle(bool& field, bool value)
{
    if (value == field)
        return;
    field = value;
    Changed(Aspect::Style);
}

void TCustomListView::SetRowSelect(bool rowSelect)
{
    SetExtendedStyle(m_rowSelect, rowSelect);
}

void TCustomListView::SetCheckboxes(bool checkboxes)
{
    SetExtendedStyle(m_checkboxes, checkboxes);
}

void TCustomListView::SetGridLines(bool gridLines)
{
    SetExtendedStyle(m_gridLines, gridLines);
}

void TCustomListView::SetHotTrack(bool hotTrack)
{
    SetExtendedStyle(m_hotTrack, hotTrack);
}

void TCustomListView::SetFlatScrollBars(bool flat)
{
    SetExtendedStyle(m_flatScrollBars, flat);
}

void TCustomListView::SetFullDrag(bool fullDrag)
{
    SetExtendedStyle(m_fullDrag, fullDrag);
}

void TCustomListView::SetStateImages(TImageList* images)
{
    // Changed is raised only when LinkImageList reports that the link changed.
    if (LinkImageList(*this, m_stateImages, images))
        Changed(Aspect::Style);
}

void TCustomListView::Notification(forms::TComponent* component, forms::Operation operation)
{
    TWinControl::Notification(component, operation);
    // Only the removal of the linked state image list clears the pointer, so it never points at a
    // destroyed list.
    if (operation != forms::Operation::Remove || component != m_stateImages)
        return;
    m_stateImages = nullptr;
    Changed(Aspect::Style);
}

void TCustomListView::SetSortColumn(std::int32_t column)
{
    // No range check here; SetColumns resets a column it cannot hold.
    if (column == m_sortColumn)
        return;
    m_sortColumn = column;
    Changed(Aspect::Columns);
}

void TCustomListView::SetSortAscending(bool ascending)
{
    if (ascending == m_sortAscending)
        return;
    m_sortAscending = ascending;
    Changed(Aspect::Columns);
}

void TCustomListView::SetHeaderSortDisplayMode(TNsLvHeaderSortDisplayMode mode)
{
    if (mode == m_sortDisplay)
        return;
    m_sortDisplay = mode;
    Changed(Aspect::Columns);
}

bool TCustomListView::CanEditItem(std::int32_t index) const
{
    // ReadOnly blocks every edit; otherwise any index within the items may be edited.
    return !readOnly && index >= 0 && index < static_cast<std::int32_t>(m_items.size());
}

std::string TCustomListView::EditTextOf(std::int32_t index) const
{
    return index >= 0 && index < static_cast<std::int32_t>(m_items.size()) ? m_items[index].caption
                                                                           : std::string();
}

void TCustomListView::EditItem(std::int32_t index)
{
    if (!CanEditItem(index))
        return;
    m_editing = index;
    Changed(Aspect::EditLabel);
}

void TCustomListView::EditedFromWindow(std::int32_t index, const std::string* text)
{
    // Editing always ends; a null text leaves the caption unchanged, and the window already shows
    // the result, so no Changed is raised.
    m_editing = -1;
    if (text && index >= 0 && index < static_cast<std::int32_t>(m_items.size()))
        m_items[index].caption = *text;
}

void TCustomListView::SelectionFromWindow(std::vector<bool> selected, std::int32_t focused,
                                          std::int32_t item)
{
    // The window's flags are fitted to the item count before comparing, so extra trailing entries
    // are not counted as a change.
    selected.resize(m_items.size(), false);
    const bool changed = selected != m_selected || focused != m_focused;
    m_selected = std::move(selected);
    // A focus outside the items is stored as -1.
    m_focused = focused >= 0 && focused < static_cast<std::int32_t>(m_items.size()) ? focused : -1;
    if (changed)
        onChange(this, item, ctState);
}

void TCustomListView::ColumnClickFromWindow(std::int32_t column) {}

void TCustomListView::SetDropHighlight(std::int32_t index)
{
    // Out-of-range indexes become -1; an unchanged value raises no Changed.
    if (index < -1 || index >= static_cast<std::int32_t>(m_items.size()))
        index = -1;
    if (index == m_dropHighlight)
        return;
    m_dropHighlight = index;
    Changed(Aspect::DropHighlight);
}

}  // namespace setup::ui
