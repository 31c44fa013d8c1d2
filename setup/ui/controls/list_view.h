// A report-style list view: columns, items with their sub-item texts and images, the selection,
// the column sorted by, and caption editing in the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/ui/controls/custom_draw.h"
#include "setup/ui/framework/control.h"

namespace setup::ui {

class TImageList;

enum TViewStyle
{
    vsIcon,
    vsSmallIcon,
    vsList,
    vsReport,
};

// Where a header shows the arrow of the sorted column.
enum TNsLvHeaderSortDisplayMode
{
    ptlvNone,
    ptlvLeftAlign,
    ptlvRightOfText,
    ptlvRightAlign,
};

struct TListColumn
{
    std::string caption;
    std::int32_t width = 50;
    TAlignment alignment = taLeftJustify;
};

struct TListItem
{
    std::string caption;
    std::vector<std::string> subItems;
    std::int32_t imageIndex = -1;
    // The overlay drawn over the picture (0 the first); -1 for none.
    std::int32_t overlayIndex = -1;
    // Drawn dimmed, as hidden items are.
    bool cut = false;
};

// Where the icon views place their items.
enum TIconArrangement
{
    iaTop,
    iaLeft,
};

// How the icon views lay out their items; a change makes the view's window again.
class TIconOptions : public forms::TPersistent
{
public:
    FORMS_CLASS_INFO()
    explicit TIconOptions(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void Assign(const forms::TPersistent& source) override;

    TIconArrangement Arrangement() const { return m_arrangement; }
    void SetArrangement(TIconArrangement arrangement);
    bool AutoArrange() const { return m_autoArrange; }
    void SetAutoArrange(bool autoArrange);
    bool WrapText() const { return m_wrapText; }
    void SetWrapText(bool wrapText);

private:
    void Changed();
    std::function<void()> m_changed;
    TIconArrangement m_arrangement = iaTop;
    bool m_autoArrange = false;
    bool m_wrapText = true;
};

// What changed of an item.
enum TItemChange
{
    ctText,
    ctImage,
    ctState,
};

// An item changed: its index and what changed of it.
struct TLVChangeEvent : forms::TEvent<std::int32_t, TItemChange>
{
};

class TCustomListView : public TWinControl
{
public:
    FORMS_CLASS_INFO()
    explicit TCustomListView(forms::TComponent* owner);

    const std::vector<TListColumn>& Columns() const { return m_columns; }
    void SetColumns(std::vector<TListColumn> columns);
    void SetColumnWidth(std::size_t column, std::int32_t width);

    std::size_t Count() const { return m_items.size(); }
    const TListItem& Item(std::size_t index) const { return m_items.at(index); }
    std::vector<std::string> Captions() const;
    void SetItems(std::vector<TListItem> items);
    void SetItem(std::size_t index, TListItem item);
    void ClearItems() { SetItems({}); }

    // The focused item, selected alone when set; -1 for none.
    std::int32_t ItemIndex() const { return m_focused; }
    void SetItemIndex(std::int32_t index);
    bool Selected(std::size_t index) const;
    void SetSelected(std::size_t index, bool selected);
    // Selects every item of a multi-selection list; OnChange is told once (item -1) when that
    // changed anything.
    void SelectAll();
    std::vector<std::size_t> SelectedIndexes() const;

    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multi);
    bool readOnly = false;
    bool columnClick = true;
    bool hideSelection = true;

    // Window styles: each change reaches the window in place, or through a new window where the
    // system takes the style only when the window is made.
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    bool ShowColumnHeaders() const { return m_showColumnHeaders; }
    void SetShowColumnHeaders(bool show);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool rowSelect);
    bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool checkboxes);
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool gridLines);
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool hotTrack);
    bool FlatScrollBars() const { return m_flatScrollBars; }
    void SetFlatScrollBars(bool flat);
    // The user may drag the column headers into another order.
    bool FullDrag() const { return m_fullDrag; }
    void SetFullDrag(bool fullDrag);
    TIconOptions* IconOptions() const { return m_iconOptions.get(); }
    void SetIconOptions(TIconOptions* options) { m_iconOptions->Assign(*options); }
    // The pictures of the items' states.
    TImageList* StateImages() const { return m_stateImages; }
    void SetStateImages(TImageList* images);
    // The items show the system's small icons.
    bool systemImages = false;

    // The column whose header shows the sort arrow; -1 for none.
    std::int32_t SortColumn() const { return m_sortColumn; }
    void SetSortColumn(std::int32_t column);
    bool SortAscending() const { return m_sortAscending; }
    void SetSortAscending(bool ascending);
    TNsLvHeaderSortDisplayMode HeaderSortDisplayMode() const { return m_sortDisplay; }
    void SetHeaderSortDisplayMode(TNsLvHeaderSortDisplayMode mode);

    // Starts editing the item's caption in the window, when the item may be edited.
    void EditItem(std::int32_t index);
    std::int32_t EditingItem() const { return m_editing; }
    // The window began editing the item's caption (the user clicked it, or EditItem asked).
    void EditingFromWindow(std::int32_t index) { m_editing = index; }
    virtual bool CanEditItem(std::int32_t index) const;
    // The text the edit box starts with.
    virtual std::string EditTextOf(std::int32_t index) const;
    // Editing ended: with the new text, or none when it was cancelled.
    virtual void EditedFromWindow(std::int32_t index, const std::string* text);

    // What the user did in the window: the states of every item after the states of items
    // changed, `item` the last of them; OnChange is told once when the selection or focus moved.
    virtual void SelectionFromWindow(std::vector<bool> selected, std::int32_t focused,
                                     std::int32_t item);
    virtual void ColumnClickFromWindow(std::int32_t column);
    virtual void OpenFromWindow() {}
    // The user asked for the context menu, at a screen point.
    virtual void ContextMenuFromWindow(int x, int y) {}
    // The window answers the shell's question for the browser it lives in.
    virtual bool ServesShellBrowser() const { return false; }
    // The user began dragging the selection.
    virtual void BeginDragFromWindow(bool rightButton) {}
    // The item a drag would drop on; -1 for none.
    std::int32_t DropHighlight() const { return m_dropHighlight; }
    void SetDropHighlight(std::int32_t index);
    virtual void ColumnWidthFromWindow(std::size_t column, std::int32_t width);
    // A custom-draw stage of the window; `item` is -1 outside the item stages.
    virtual void CustomDraw(TNsCustomDraw& draw, std::int32_t item) {}

    TLVChangeEvent onChange;

    void Notification(forms::TComponent* component, forms::Operation operation) override;

private:
    // Sets one of the extended styles the window takes in place.
    void SetExtendedStyle(bool& field, bool value);
    std::vector<TListColumn> m_columns;
    std::vector<TListItem> m_items;
    std::vector<bool> m_selected;
    std::int32_t m_focused = -1;
    std::int32_t m_editing = -1;
    std::int32_t m_dropHighlight = -1;
    TViewStyle m_viewStyle = vsIcon;
    bool m_multiSelect = false;
    std::int32_t m_sortColumn = -1;
    bool m_sortAscending = false;
    TNsLvHeaderSortDisplayMode m_sortDisplay = ptlvRightOfText;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_showColumnHeaders = true;
    bool m_rowSelect = false;
    bool m_checkboxes = false;
    bool m_gridLines = false;
    bool m_hotTrack = false;
    bool m_flatScrollBars = false;
    bool m_fullDrag = false;
    std::unique_ptr<TIconOptions> m_iconOptions;
    TImageList* m_stateImages = nullptr;
};

}  // namespace setup::ui

UI_ENUM_TYPE(TIconArrangement, "iaTop", "iaLeft")
UI_ENUM_TYPE(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")
UI_ENUM_TYPE(TItemChange, "ctText", "ctImage", "ctState")
UI_EVENT_TYPE(TLVChangeEvent)
UI_ENUM_TYPE(TNsLvHeaderSortDisplayMode, "ptlvNone", "ptlvLeftAlign", "ptlvRightOfText",
             "ptlvRightAlign")
