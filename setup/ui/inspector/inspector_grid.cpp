// The grid of names and values: its rows, scrolling, splitter and current row, what it asks of its
// owner about each row, and its updates; the drawing and the editing are files of their own.
#include "setup/ui/inspector/inspector_grid.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/forms/strings.h"
#include "setup/ui/inspector/inspector_system.h"

namespace setup::ui {
namespace layout = inspector_layout;
namespace {

// Wheel delta units in one notch; MouseWheelFromWindow scrolls one step per full notch.
constexpr int kWheelNotch = 120;

}  // namespace

// Built once, on the first call, with TCustomControl as base class.
const forms::ClassInfo& TCustomInspector::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TCustomInspector>("TCustomInspector", &TCustomControl::StaticClass())
            .Build();
    return info;
}

namespace {

// A question's default answer, which the hook and then the published event may change.
template <class T, class Hook, class Event>
T Asked(TCustomInspector& grid, const Hook& hook, const Event& event, int row, T value)
{
    // The hook answers first, then the published event sees and may change its answer. Example:
    // GetReadOnly starts from false, the hook may set true and the event may set false again.
    if (hook)
        hook(row, value);
    event(&grid, row, value);
    return value;
}

}  // namespace

// Edit and drop-down list both keep a reference to the grid; only the edit is parented to it here.
TCustomInspector::TCustomInspector(forms::TComponent* owner)
    : TCustomControl(owner), m_edit(new TInspectorEdit(*this)), m_list(new TInspectorPopup(*this))
{
    SetColor(clBtnFace);
    SetTabStop(true);
    m_edit->SetParent(this);
    m_edit->SetColor(clWindow);
}

TCustomInspector::~TCustomInspector() = default;

// Without a system set, NoInspectorSystem answers instead.
IInspectorSystem& TCustomInspector::System() const
{
    return system ? *system : NoInspectorSystem();
}

int TCustomInspector::RowHeight() const
{
    // At least 1, so RowAt and the visible row count never divide by zero.
    return std::max(1, layout::RowHeight(Font()->Height()));
}

int TCustomInspector::VisibleRowCount() const
{
    // Measured on the base client rect, since the overridden ClientRect asks ScrollBarShown, which
    // asks this count.
    return layout::VisibleRows(TCustomControl::ClientRect().Height(), RowHeight());
}

TRect TCustomInspector::ClientRect() const
{
    TRect client = TCustomControl::ClientRect();
    if (ScrollBarShown())
        client.right = std::max(client.left, client.right - System().ScrollBarWidth());
    return client;
}

// Only clamps and tells the scroll bar; SetTopIndex also moves the editors and repaints.
void TCustomInspector::SetTop(int top)
{
    top = layout::ClampTopIndex(top, m_itemCount, VisibleRowCount());
    if (top == m_top)
        return;
    m_top = top;
    Changed(Aspect::Position);
}

void TCustomInspector::SetTopIndex(int top)
{
    const int before = m_top;
    SetTop(top);
    if (m_top == before)
        return;
    // The rows moved under the list and the editors.
    if (m_list->Visible())
        m_list->SetVisible(false);
    PlaceEditors();
    Changed(Aspect::Paint);
}

void TCustomInspector::ScrollFromWindow(layout::ScrollCode code, int thumb)
{
    SetTopIndex(layout::ScrolledTop(m_top, code, thumb, m_itemCount, VisibleRowCount()));
}

// Returns false in design mode or with no rows, leaving the wheel unhandled. Example: two deltas
// of 60 give no notch, then one notch and a rest of 0; a delta of -180 gives -1 notch with -60
// kept, as the division truncates toward zero.
bool TCustomInspector::MouseWheelFromWindow(int delta, TShiftState shift)
{
    if (HasState(forms::csDesigning) || m_itemCount == 0)
        return false;
    m_wheelRest += delta;
    const int notches = m_wheelRest / kWheelNotch;
    m_wheelRest %= kWheelNotch;
    if (notches != 0)
        SetTopIndex(layout::WheelTop(m_top, notches, System().WheelScrollLines(), m_itemCount,
                                     VisibleRowCount()));
    return true;
}

// Rows above the top get negative y; the width leaves out the scroll bar.
TRect TCustomInspector::ItemRect(int row) const
{
    const int top = (row - m_top) * RowHeight();
    return {0, top, ClientRect().Width(), top + RowHeight()};
}

// Example: row height 18, top 5 and y 40 give row 5 + 2 = 7. A y above the grid gives the row
// before the top; with no rows the result is -1.
int TCustomInspector::RowAt(int y) const
{
    const int row = m_top + (y < 0 ? -1 : y / RowHeight());
    return std::min(std::max(row, 0), m_itemCount - 1);
}

// The current row is reset before the range and top are fixed, then the default row is selected
// with force so editors and handlers follow even when the index is unchanged.
void TCustomInspector::SetItemCount(int count)
{
    count = std::max(count, 0);
    // The rows may now be other properties: a pending text must not reach the wrong one.
    m_edit->modified = false;
    m_itemCount = count;
    if (m_current >= count)
        m_current = -1;
    Changed(Aspect::Range);
    SetTop(m_top);
    if (count > 0)
        SelectRow(std::min(std::max(GetDefaultIndex(), 0), count - 1), true);
    else
        m_current = -1;
    Update();
}

void TCustomInspector::SetSplitter(int value)
{
    if (!layout::SplitterChanges(m_splitter, value, ClientRect().Width()))
        return;
    m_splitter = value;
    PlaceEditors();
    Changed(Aspect::Paint);
}

void TCustomInspector::SetCheckBoxes(bool checkBoxes)
{
    m_checkBoxes = checkBoxes;
    Update();
}

void TCustomInspector::SetPaintStyle(TPaintStyle style)
{
    m_paintStyle = style;
    Changed(Aspect::Paint);
}

// The range is told before SetTop so the top is clamped against the new row count.
void TCustomInspector::SetBounds(int left, int top, int width, int height)
{
    TCustomControl::SetBounds(left, top, width, height);
    // A taller grid shows more rows: the scroll bar's page and the top row follow.
    Changed(Aspect::Range);
    SetTop(m_top);
    Update();
}

// Example: top 10, 5 rows visible and row 17 give top 13, making row 17 the last one shown.
void TCustomInspector::ScrollIntoView(int row)
{
    const int visible = VisibleRowCount();
    if (row < m_top)
        SetTop(row);
    else if (row >= m_top + visible)
        SetTop(row - visible + 1);
}

// The pending edit is applied while m_current is still the old row, so the text goes to the row it
// was typed for, and only when that row is not read-only and auto-applies. Index -1 with force
// clears the current row without applying anything. SelectItem runs only when the row really
// changed, after the select handlers.
void TCustomInspector::SelectRow(int index, bool force)
{
    if (HasState(forms::csDesigning))
        return;
    if ((index == m_current || index == -1) && !force)
        return;
    if (index != -1 && m_current >= 0 && !GetReadOnly(m_current) && GetAutoApply(m_current))
        ApplyEditorValue();
    if (index != m_current) {
        if (m_current >= 0)
            DeselectItem(m_current);
    }
    const int previous = m_current;
    m_current = index;
    if (m_current >= 0)
        ScrollIntoView(m_current);
    PlaceEditors();
    if (onSelect)
        onSelect(index);
    onSelectEvent(this, index);
    if (index != previous && index >= 0)
        SelectItem(index);
    Changed(Aspect::Paint);
}

// Example: top 0, 10 rows visible, row 8 expanded by 5 rows gives max(0, 8 + 5 - 10 + 1) = 4 and
// min(4, 8) = 4, so the last new row, 13, is the bottom one shown.
void TCustomInspector::ToggleExpand(int row)
{
    const TExpandState state = GetExpandState(row);
    if (state == esExpand) {
        const int before = m_itemCount;
        Expand(row);
        const int added = m_itemCount - before;
        // The new rows come into view, the expanded one staying at the top at most.
        SetTop(std::min(std::max(m_top, row + added - VisibleRowCount() + 1), row));
        Update();
    } else if (state == esCollapse) {
        // Selecting the collapsed row again, forced, places the editors and repaints over the rows
        // that changed below it.
        Collapse(row);
        SelectRow(row, true);
    }
}

// Skipped while a BeginUpdate is outstanding; EndUpdate only counts down, so its caller calls
// Update afterwards.
void TCustomInspector::Update()
{
    if (m_updateCount > 0)
        return;
    if (m_list->Visible())
        m_list->SetVisible(false);
    Changed(Aspect::Paint);
    PlaceEditors();
    Updated();
    if (onUpdate)
        onUpdate();
    onUpdateEvent(this);
}

// Returns whether an update was outstanding; an unmatched call leaves the count at 0.
bool TCustomInspector::EndUpdate()
{
    const bool was = m_updateCount > 0;
    if (was)
        --m_updateCount;
    return was;
}

bool TCustomInspector::ValidateChar(int row, char& key)
{
    // Without a hook every key is valid; the event may still reject or allow it.
    bool valid = onValidateChar ? onValidateChar(row, key) : true;
    onValidateCharEvent(this, row, key, valid);
    return valid;
}

void TCustomInspector::ChangeValue(int row, bool editing, const std::string& text)
{
    if (onChangeValue)
        onChangeValue(row, editing, text);
    onChangeValueEvent(this, row, editing, text);
}

std::string TCustomInspector::GetName(int row)
{
    return Asked(*this, onGetName, onGetNameEvent, row, std::string());
}

std::string TCustomInspector::GetValue(int row)
{
    return Asked(*this, onGetValue, onGetValueEvent, row, std::string());
}

std::string TCustomInspector::GetNextValue(int row)
{
    return Asked(*this, onGetNextValue, onGetNextValueEvent, row, std::string());
}

// Only the hook is asked; no published event sets values.
void TCustomInspector::SetValue(int row, const std::string& text)
{
    if (onSetValue)
        onSetValue(row, text);
}

TButtonType TCustomInspector::GetButtonType(int row)
{
    return Asked(*this, onGetButtonType, onGetButtonTypeEvent, row, btNone);
}

TInplaceEditorType TCustomInspector::GetInplaceEditorType(int row)
{
    return Asked(*this, onGetInplaceEditorType, onGetInplaceEditorTypeEvent, row, ieEdit);
}

bool TCustomInspector::GetEnableExternalEditor(int row)
{
    return Asked(*this, onGetEnableExternalEditor, onGetEnableExternalEditorEvent, row, false);
}

bool TCustomInspector::GetReadOnly(int row)
{
    return Asked(*this, onGetReadOnly, onGetReadOnlyEvent, row, false);
}

TExpandState TCustomInspector::GetExpandState(int row)
{
    return Asked(*this, onGetExpandState, onGetExpandStateEvent, row, esNone);
}

int TCustomInspector::GetLevel(int row)
{
    return Asked(*this, onGetLevel, onGetLevelEvent, row, 0);
}

std::vector<std::string> TCustomInspector::GetValuesList(int row)
{
    return Asked(*this, onGetValuesList, onGetValuesListEvent, row, std::vector<std::string>());
}

TColor TCustomInspector::GetNameColor(int row)
{
    // Outside the classic style the current row's name is highlighted.
    TColor color = m_paintStyle != psClassic && row == m_current ? clHighlight : Color();
    onGetNameColorEvent(this, row, color);
    return color;
}

TColor TCustomInspector::GetValueColor(int row)
{
    TColor color = Color();
    onGetValueColorEvent(this, row, color);
    return color;
}

void TCustomInspector::GetNameFont(int row, TFont& font)
{
    if (m_paintStyle != psClassic && row == m_current)
        font.SetColor(clHighlightText);
    onGetNameFontEvent(this, row, &font);
}

void TCustomInspector::GetValueFont(int row, TFont& font)
{
    onGetValueFontEvent(this, row, &font);
}

int TCustomInspector::GetMaxLength(int row)
{
    int length = 0;
    onGetMaxLengthEvent(this, row, length);
    return length;
}

bool TCustomInspector::GetSortValuesList(int row)
{
    bool sort = false;
    onGetSortValuesListEvent(this, row, sort);
    return sort;
}

// Starts from the row's value; the event may choose another entry for the drop-down list to
// select.
std::string TCustomInspector::GetSelectedValue(int row)
{
    std::string text = GetValue(row);
    onGetSelectedValueEvent(this, row, text);
    return text;
}

bool TCustomInspector::GetAutoApply(int row)
{
    // Off by default, so SelectRow applies a pending edit only when a handler asks for it.
    bool apply = false;
    onGetAutoApplyEvent(this, row, apply);
    return apply;
}

bool TCustomInspector::CallEditor(int row)
{
    return onCallEditor ? onCallEditor(row) : false;
}

void TCustomInspector::Expand(int row)
{
    if (onExpand)
        onExpand(row);
}

void TCustomInspector::Collapse(int row)
{
    if (onCollapse)
        onCollapse(row);
}

forms::TObject* TCustomInspector::GetData(int row)
{
    forms::TObject* data = nullptr;
    if (onGetData)
        onGetData(row, data);
    return data;
}

int TCustomInspector::GetDropDownWidth(const TInspectorPopup& list, int row)
{
    // Half a row height per character: wide enough for the usual fonts without a device.
    int widest = 0;
    // Example: with a row height of 18, a 10 character entry needs 90 pixels.
    for (const std::string& text : list.Items()->Items())
        widest = std::max(widest, static_cast<int>(text.size()) * RowHeight() / 2);
    return widest;
}

void TCustomInspector::SetEditorText(const std::string& text)
{
    // Modified is set after SetText, so the shown text stays a pending edit that ApplyEditorValue
    // stores.
    m_edit->typed = true;
    m_edit->SetText(text);
    m_edit->modified = true;
}

}  // namespace setup::ui
