/*
 * Binds the list view and the image combo to native Win32 windows. Each binding builds the
 * window's creation styles from the control's properties, pushes the control's state into the
 * window one aspect at a time, and turns the window's notifications and messages back into calls
 * on the control. The list view collects the burst of LVN_ITEMCHANGED notices in a window property
 * and one posted message, so the view reads the selection once per user action. Label edits reach
 * the view through a posted message that carries a heap-allocated string. Two thread-local flags
 * mark changes the code makes itself, so the notices these cause are not taken as the user's.
 */
#include "setup/ui/controls/list_view_window_win32.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

#include "core/common_controls_win32.h"
#include "setup/ui/controls/control_windows_win32.h"
#include "setup/ui/controls/header_sort.h"
#include "setup/ui/controls/image_combo.h"
#include "setup/ui/controls/image_list_copy_win32.h"
#include "setup/ui/controls/list_view.h"
#include "setup/ui/controls/system_images_win32.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/gdi_canvas_win32.h"

namespace setup::ui {
namespace {

// One binding object can serve many list views. It keeps only the drop-target pointer; state for
// each window lives in window properties or in the thread-local flags below.
class ListViewWindow final : public ControlBinding
{
public:
    // drops may be null, and then drag-and-drop syncing and revoking are skipped.
    explicit ListViewWindow(const IViewDropTarget* drops) : m_drops(drops) {}
    void Destroying(HWND window) const override
    {
        if (m_drops)
            m_drops->Revoke(window);
    }
    WindowParams Params(TWinControl& control) const override
    {
        // The cast relies on this binding being attached only to TCustomListView controls.
        auto& view = static_cast<TCustomListView&>(control);
        // Indexed by the view style's value, in the order vsIcon, vsSmallIcon, vsList, vsReport:
        // vsReport (3) gives LVS_REPORT.
        static constexpr DWORD kViews[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
        // With LVS_SHAREIMAGELISTS the window does not destroy the image lists it is given, so the
        // state-image copy must be freed here (see ReplaceStateImages).
        WindowParams params{WC_LISTVIEWA, kViews[view.ViewStyle()] | LVS_SHAREIMAGELISTS, 0};
        if (view.BorderStyle() == bsSingle)
            AddBorder(params, view);
        // Each property sets one style bit, and several bits are the property's negation:
        // hideSelection false adds LVS_SHOWSELALWAYS, and columnClick false adds LVS_NOSORTHEADER.
        if (!view.MultiSelect())
            params.style |= LVS_SINGLESEL;
        if (!view.readOnly)
            params.style |= LVS_EDITLABELS;
        if (!view.hideSelection)
            params.style |= LVS_SHOWSELALWAYS;
        if (!view.columnClick)
            params.style |= LVS_NOSORTHEADER;
        if (!view.ShowColumnHeaders())
            params.style |= LVS_NOCOLUMNHEADER;
        // These bits are read only here, at creation, which is why a change to the icon options
        // makes the window again.
        const TIconOptions& icons = *view.IconOptions();
        if (icons.Arrangement() == iaLeft)
            params.style |= LVS_ALIGNLEFT;
        if (icons.AutoArrange())
            params.style |= LVS_AUTOARRANGE;
        if (!icons.WrapText())
            params.style |= LVS_NOLABELWRAP;
        return params;
    }
    // The order matters. Extended styles and state images come first, then the columns, then the
    // items, which carry their sub-item texts and the selection.
    void PushAll(HWND window, TWinControl& control) const override
    {
        auto& view = static_cast<TCustomListView&>(control);
        // Both system lists are shared: because of LVS_SHAREIMAGELISTS the window leaves them
        // alone when it is destroyed.
        if (view.systemImages) {
            ::SendMessageA(window, LVM_SETIMAGELIST, LVSIL_SMALL,
                           reinterpret_cast<LPARAM>(SystemImages(true)));
            ::SendMessageA(window, LVM_SETIMAGELIST, LVSIL_NORMAL,
                           reinterpret_cast<LPARAM>(SystemImages(false)));
        }
        Push(window, control, Aspect::Style);
        Push(window, control, Aspect::Columns);
        Push(window, control, Aspect::Items);
        Push(window, control, Aspect::DragDrop);
    }
    // Aspects this binding does not handle fall to default and are ignored.
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& view = static_cast<TCustomListView&>(control);
        switch (aspect) {
            // The mask kExtendedStyles limits the change to the view's six bits, so other extended
            // styles stay. The state images get a fresh copy on every push; ReplaceStateImages
            // destroys the previous copy.
            case Aspect::Style:
                ::SendMessageA(window, LVM_SETEXTENDEDLISTVIEWSTYLE, kExtendedStyles,
                               ExtendedStyleOf(view));
                ReplaceStateImages(
                    window, view.StateImages() ? CopyImageList(*view.StateImages()) : nullptr);
                break;
            case Aspect::Columns:
                PushColumns(window, view);
                break;
            // Rebuilding deletes every item and with it the selection, so the selection is pushed
            // again straight after.
            case Aspect::Items:
                PushItems(window, view);
                PushSelection(window, view);
                break;
            case Aspect::ItemIndex:
                PushSelection(window, view);
                break;
            // Every item's drop-highlight bit is rewritten, so the previous target loses it; a
            // DropHighlight of -1 clears all of them.
            case Aspect::DropHighlight:
                for (std::size_t i = 0; i < view.Count(); ++i) {
                    LVITEMA state{};
                    state.stateMask = LVIS_DROPHILITED;
                    state.state =
                        static_cast<std::int32_t>(i) == view.DropHighlight() ? LVIS_DROPHILITED : 0;
                    ::SendMessageA(window, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
                }
                break;
            // The drop target gets a hit test that maps a client point to the item under it.
            // LVM_HITTEST returns -1 when no item is there.
            case Aspect::DragDrop:
                if (m_drops)
                    m_drops->Sync(window, control, [window](POINT client) -> std::intptr_t {
                        LVHITTESTINFO hit{};
                        hit.pt = client;
                        return ::SendMessageA(window, LVM_HITTEST, 0,
                                              reinterpret_cast<LPARAM>(&hit));
                    });
                break;
            // LVM_EDITLABEL needs the control to have focus, hence SetFocus first. The edit still
            // passes through LVN_BEGINLABELEDIT and CanEditItem below.
            case Aspect::EditLabel:
                if (view.EditingItem() >= 0) {
                    ::SetFocus(window);
                    ::SendMessageA(window, LVM_EDITLABELA, static_cast<WPARAM>(view.EditingItem()),
                                   0);
                }
                break;
            default:
                break;
        }
    }
    // Returns true when it handled the notice; result then holds the answer to the window.
    bool Notify(HWND window, TWinControl& control, NMHDR& header, LRESULT& result) const override
    {
        auto& view = static_cast<TCustomListView&>(control);
        switch (header.code) {
            case LVN_ITEMCHANGED: {
                const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
                // Notices raised by PushItems or PushSelection (m_filling set) and notices about
                // text or image changes are not the user's selection.
                if (m_filling || !(change.uChanged & LVIF_STATE))
                    return false;
                // A range selection tells of every item in turn: the states are read once, when
                // the notices of the user's action are all in.
                const bool pending = ::GetPropA(window, kChangedItem) != nullptr;
                ::SetPropA(window, kChangedItem,
                           reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(change.iItem) + 2));
                // Only the first notice of a burst posts kSelectionChanged; later ones only
                // overwrite the property. The stored value is iItem + 2, so an iItem of -1 (all
                // items) stores 1 rather than null: iItem 5 stores 7, and ReadSelection reads back
                // 5.
                if (!pending)
                    ::PostMessageA(window, kSelectionChanged, 0, 0);
                return true;
            }
            // iItem sits at the same place in the A and W records, so the A record serves both
            // notices.
            case LVN_BEGINLABELEDITA:
            case LVN_BEGINLABELEDITW: {
                const int index = reinterpret_cast<NMLVDISPINFOA&>(header).item.iItem;
                const bool allowed = view.CanEditItem(index);
                if (allowed) {
                    view.EditingFromWindow(index);
                    // The edit box is given EditTextOf's text, so editing can start from a text
                    // other than the caption shown.
                    if (HWND edit = reinterpret_cast<HWND>(
                            ::SendMessageA(window, LVM_GETEDITCONTROL, 0, 0)))
                        ::SetWindowTextA(edit, view.EditTextOf(index).c_str());
                }
                // Non-zero refuses the edit.
                result = allowed ? FALSE : TRUE;
                return true;
            }
            case LVN_ENDLABELEDITA:
            case LVN_ENDLABELEDITW: {
                const auto& info = reinterpret_cast<NMLVDISPINFOA&>(header).item;
                // The text is taken into a string now, while the notice's buffer exists. The
                // posted message passes ownership of that string to the kEdited handler, which
                // frees it.
                std::string* text = NewEditedText(info.pszText, header.code == LVN_ENDLABELEDITW);
                // Told once the edit box is gone: the answer may rebuild every item.
                ::PostMessageA(window, kEdited, static_cast<WPARAM>(info.iItem),
                               reinterpret_cast<LPARAM>(text));
                // FALSE tells the window not to take the new text as the caption itself; the
                // view's answer sets the items.
                result = FALSE;
                return true;
            }
            // The flag passed on is true for a drag with the right mouse button.
            case LVN_BEGINDRAG:
            case LVN_BEGINRDRAG:
                view.BeginDragFromWindow(header.code == LVN_BEGINRDRAG);
                return true;
            // iSubItem is the index of the clicked column.
            case LVN_COLUMNCLICK:
                view.ColumnClickFromWindow(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
                return true;
            case NM_DBLCLK:
                view.OpenFromWindow();
                return true;
            // The value FinishCustomDraw returns becomes the custom-draw answer to the window.
            case NM_CUSTOMDRAW:
                result = CustomDraw(window, view, reinterpret_cast<NMLVCUSTOMDRAW&>(header));
                return true;
            default:
                return false;
        }
    }
    // Returns true when it answered the message in result; false lets the window handle it as
    // usual.
    bool OwnMessage(HWND window, TWinControl& control, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) const override
    {
        auto& view = static_cast<TCustomListView&>(control);
        // Also when the window goes with its parent's.
        if (message == WM_DESTROY) {
            if (m_drops)
                m_drops->Revoke(window);
            // The window shares its lists: it would not destroy the copy.
            ReplaceStateImages(window, nullptr);
            ::RemovePropA(window, kChangedItem);
            // An edit box that goes with the window never reports its end.
            view.EditingFromWindow(-1);
            // false so the window's own WM_DESTROY handling still runs.
            return false;
        }
        // Answered only when the view serves a shell browser; otherwise the message goes on to the
        // window.
        if (message == kGetShellBrowser && view.ServesShellBrowser()) {
            result = ShellBrowserOfProcess();
            return true;
        }
        if (message == WM_CONTEXTMENU) {
            // Screen coordinates can be negative on multi-monitor setups. The casts to short keep
            // the sign, so a low word of 0xFFF6 gives x = -10.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // From the keyboard: at the focused item's icon.
            if (lParam == -1) {
                RECT icon{};
                // Setting left to LVIR_ICON before the call picks which rectangle LVM_GETITEMRECT
                // returns.
                icon.left = LVIR_ICON;
                // With no focused item, or no rectangle for it, no menu is shown and the message
                // counts as answered.
                if (view.ItemIndex() < 0 ||
                    !::SendMessageA(window, LVM_GETITEMRECT, static_cast<WPARAM>(view.ItemIndex()),
                                    reinterpret_cast<LPARAM>(&icon))) {
                    result = 0;
                    return true;
                }
                // Centre of the icon: left 10 and right 42 give x 26. The point is then turned
                // from client into screen coordinates, as ContextMenuFromWindow expects.
                at = {(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
                ::ClientToScreen(window, &at);
            }
            view.ContextMenuFromWindow(at.x, at.y);
            result = 0;
            return true;
        }
        // Posted once per burst of state notices by the LVN_ITEMCHANGED branch.
        if (message == kSelectionChanged) {
            ReadSelection(window, view);
            result = 0;
            return true;
        }
        if (message == kEdited) {
            // Takes back the string allocated in the LVN_ENDLABELEDIT branch; it is freed after
            // the view's call.
            std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lParam));
            view.EditedFromWindow(static_cast<std::int32_t>(wParam), text.get());
            result = 0;
            return true;
        }
        // Asked only for the header's own messages: asking for every message would ask again
        // for the question itself, without end.
        if (message != WM_NOTIFY && message != WM_DRAWITEM)
            return false;
        // The header's handle is asked for on each message; without a header, nothing below
        // applies.
        HWND header = reinterpret_cast<HWND>(::SendMessageA(window, LVM_GETHEADER, 0, 0));
        // Width changes from the header reach the view, except those made while
        // UpdateHeaderSortImages rewrites the formats. Returning false leaves the notice to the
        // list view's own handling.
        if (message == WM_NOTIFY && header &&
            reinterpret_cast<NMHDR*>(lParam)->hwndFrom == header) {
            const auto& change = *reinterpret_cast<NMHEADERA*>(lParam);
            const bool changed =
                change.hdr.code == HDN_ITEMCHANGEDA || change.hdr.code == HDN_ITEMCHANGEDW;
            if (changed && change.pitem && (change.pitem->mask & HDI_WIDTH) && !m_formatting)
                view.ColumnWidthFromWindow(static_cast<std::size_t>(change.iItem),
                                           change.pitem->cxy);
            return false;
        }
        // Header items that arrive here as owner-drawn are drawn by DrawHeaderItem, and TRUE
        // reports them drawn.
        if (message == WM_DRAWITEM && header) {
            auto& item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (item.hwndItem != header)
                return false;
            DrawHeaderItem(view, item);
            result = TRUE;
            return true;
        }
        return false;
    }

private:
    // Private messages the window posts to itself from the WM_APP range.
    static constexpr UINT kEdited = WM_APP + 41;
    static constexpr UINT kSelectionChanged = WM_APP + 42;
    static constexpr UINT kGetShellBrowser = WM_USER + 7;
    // The last item whose state changed since the states were read, plus 2; none when read.
    static constexpr char kChangedItem[] = "ViewChangedItem";

    // Null for the shared binding from ListViewBinding.
    const IViewDropTarget* m_drops;

    // The extended styles the view's properties set; the window takes them in place.
    static constexpr DWORD kExtendedStyles = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES |
                                             LVS_EX_GRIDLINES | LVS_EX_TRACKSELECT | LVS_EX_FLATSB |
                                             LVS_EX_HEADERDRAGDROP;
    // Every bit set here lies within kExtendedStyles. Because the mask covers all six, turning a
    // property off clears its bit.
    static DWORD ExtendedStyleOf(const TCustomListView& view)
    {
        return (view.RowSelect() ? LVS_EX_FULLROWSELECT : 0) |
               (view.Checkboxes() ? LVS_EX_CHECKBOXES : 0) |
               (view.GridLines() ? LVS_EX_GRIDLINES : 0) |
               (view.HotTrack() ? LVS_EX_TRACKSELECT : 0) |
               (view.FlatScrollBars() ? LVS_EX_FLATSB : 0) |
               (view.FullDrag() ? LVS_EX_HEADERDRAGDROP : 0);
    }
    // The window keeps the system's copy of the state pictures; the copy it had goes. The check
    // boxes' own pictures are the window's: nothing of the view's replaces them with none.
    static void ReplaceStateImages(HWND window, HIMAGELIST images)
    {
        // Window property that holds the state-image copy the window currently has.
        static constexpr char kOwnCopy[] = "ViewStateImages";
        auto* own = static_cast<HIMAGELIST>(::GetPropA(window, kOwnCopy));
        if (!images && !own)
            return;
        ::SendMessageA(window, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(images));
        // The old copy goes only after the window holds the new list, and never when the same
        // handle is given again.
        if (own && own != images)
            core::ImageList_Destroy(own);
        if (images)
            ::SetPropA(window, kOwnCopy, images);
        else
            ::RemovePropA(window, kOwnCopy);
    }

    // The process's Explorer instance as a browser; the asker takes no reference, the instance
    // keeps its own.
    static LRESULT ShellBrowserOfProcess()
    {
        IUnknown* explorer = nullptr;
        if (FAILED(::SHGetInstanceExplorer(&explorer)) || !explorer)
            return 0;
        IShellBrowser* browser = nullptr;
        explorer->QueryInterface(IID_IShellBrowser, reinterpret_cast<void**>(&browser));
        explorer->Release();
        // A failed QueryInterface leaves browser null, and 0 is answered.
        if (!browser)
            return 0;
        browser->Release();
        return reinterpret_cast<LRESULT>(browser);
    }

    // Deletes column 0 until LVM_DELETECOLUMN fails, which empties the header, then inserts every
    // column anew.
    static void PushColumns(HWND window, TCustomListView& view)
    {
        while (::SendMessageA(window, LVM_DELETECOLUMN, 0, 0)) {
        }
        const auto& columns = view.Columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Indexed by the column's alignment value.
            static constexpr int kFormats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
            LVCOLUMNA column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            column.fmt = kFormats[columns[i].alignment];
            column.cx = columns[i].width;
            column.pszText = const_cast<char*>(columns[i].caption.c_str());
            // Column i shows sub-item i: the caption fills column 0 and subItems[k] fills column k
            // + 1.
            column.iSubItem = static_cast<int>(i);
            ::SendMessageA(window, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
        }
        // Freshly inserted columns carry only the format from kFormats, so the sort marks are
        // applied again.
        UpdateHeaderSortImages(window, view);
    }
    // Applies only in report view with a header. m_formatting also blocks re-entry and makes the
    // width notices raised meanwhile be ignored.
    static void UpdateHeaderSortImages(HWND window, TCustomListView& view)
    {
        HWND header = reinterpret_cast<HWND>(::SendMessageA(window, LVM_GETHEADER, 0, 0));
        if (!header || m_formatting || view.ViewStyle() != vsReport)
            return;
        m_formatting = true;
        const int version = CommonControlsVersion();
        const TNsLvHeaderSortDisplayMode mode =
            AcceptedDisplayMode(view.HeaderSortDisplayMode(), version);
        const int count = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
        // Each header item's format is read and written back through HeaderItemFormat, which gets
        // the column's old format, whether it is the sort column (SortColumn -1 matches none), the
        // direction, the accepted display mode and the common controls version.
        for (int i = 0; i < count; ++i) {
            HDITEMA item{};
            item.mask = HDI_FORMAT;
            ::SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
            item.fmt = static_cast<int>(HeaderItemFormat(static_cast<std::uint32_t>(item.fmt),
                                                         i == view.SortColumn(),
                                                         view.SortAscending(), mode, version));
            ::SendMessageA(header, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        ::InvalidateRect(header, nullptr, TRUE);
        m_formatting = false;
    }
    // itemID is the column; a header item beyond the view's columns is not drawn.
    static void DrawHeaderItem(TCustomListView& view, DRAWITEMSTRUCT& item)
    {
        const auto column = static_cast<std::size_t>(item.itemID);
        if (column >= view.Columns().size())
            return;
        const TListColumn& info = view.Columns()[column];
        HDC dc = item.hDC;
        // SaveDC and RestoreDC undo the clip, font, background mode and text colour. RestoreDC
        // also deselects the font before UniqueGdiObject deletes it at scope exit.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right,
                            item.rcItem.bottom);
        ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
        core::UniqueGdiObject font = CreateFontFor(*view.Font());
        ::SelectObject(dc, font.Get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, info.caption.c_str(), static_cast<int>(info.caption.size()),
                                &extent);
        const TRect rect{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
        // The layout splits the item's rectangle into a text box and, for the sort column, an
        // arrow box, from the caption's measured size and alignment.
        const HeaderItemLayout layout = LayOutHeaderItem(
            rect, extent.cx, extent.cy, info.alignment,
            AcceptedDisplayMode(view.HeaderSortDisplayMode(), CommonControlsVersion()),
            static_cast<std::int32_t>(column) == view.SortColumn());
        RECT text{layout.text.left, layout.text.top, layout.text.right, layout.text.bottom};
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        if (info.alignment == taRightJustify)
            format |= DT_RIGHT;
        else if (info.alignment == taCenter)
            format |= DT_CENTER;
        ::DrawTextA(dc, info.caption.c_str(), static_cast<int>(info.caption.size()), &text, format);
        if (layout.arrow)
            DrawArrow(dc, layout.arrowBox, view.SortAscending());
        ::RestoreDC(dc, saved);
    }
    // A triangle with a lit and a shaded edge, pointing up for ascending order.
    static void DrawArrow(HDC dc, const TRect& box, bool up)
    {
        // With box left 0, right 9, top 0 and bottom 6, pointing up: tip (4,0), left (0,5), right
        // (8,5). Pointing up, the left edge is shaded and the right edge and base are lit;
        // pointing down, all three edges are shaded.
        const int middle = (box.left + box.right) / 2;
        const POINT tip{middle, up ? box.top : box.bottom - 1};
        const POINT left{box.left, up ? box.bottom - 1 : box.top};
        const POINT right{box.right - 1, up ? box.bottom - 1 : box.top};
        core::UniqueGdiObject light(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)));
        core::UniqueGdiObject shade(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)));
        // The DC's previous pen is selected back at the end, before both pens are deleted at scope
        // exit.
        HGDIOBJ old = ::SelectObject(dc, shade.Get());
        ::MoveToEx(dc, left.x, left.y, nullptr);
        ::LineTo(dc, tip.x, tip.y);
        if (up)
            ::SelectObject(dc, light.Get());
        ::LineTo(dc, right.x, right.y);
        ::SelectObject(dc, up ? light.Get() : shade.Get());
        ::LineTo(dc, left.x, left.y);
        ::SelectObject(dc, old);
    }
    // The view learns the states the user's notices left, once for all of them.
    static void ReadSelection(HWND window, TCustomListView& view)
    {
        // RemovePropA returns the stored value and clears it, so the next notice posts again. With
        // no property the value is 0 - 2 = -2, and nothing is read.
        const auto item = reinterpret_cast<std::intptr_t>(::RemovePropA(window, kChangedItem)) - 2;
        if (item < -1)
            return;
        // Every item's selected state is read from the window; LVM_GETNEXTITEM gives -1 when no
        // item has focus.
        std::vector<bool> selected(view.Count());
        for (std::size_t i = 0; i < selected.size(); ++i)
            selected[i] = ::SendMessageA(window, LVM_GETITEMSTATE, i, LVIS_SELECTED) != 0;
        const auto focused = static_cast<std::int32_t>(
            ::SendMessageA(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        view.SelectionFromWindow(std::move(selected), focused, static_cast<std::int32_t>(item));
    }
    // m_filling makes the LVN_ITEMCHANGED notices from inserting be ignored. Redraw is off until
    // every item is in, then the whole window is repainted.
    static void PushItems(HWND window, TCustomListView& view)
    {
        m_filling = true;
        ::SendMessageA(window, WM_SETREDRAW, FALSE, 0);
        ::SendMessageA(window, LVM_DELETEALLITEMS, 0, 0);
        for (std::size_t i = 0; i < view.Count(); ++i) {
            const TListItem& source = view.Item(i);
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_STATE;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<char*>(source.caption.c_str());
            if (source.imageIndex >= 0) {
                item.mask |= LVIF_IMAGE;
                item.iImage = source.imageIndex;
            }
            // The overlay mask stores the overlay plus 1, since 0 there means none: an
            // overlayIndex of 0 becomes INDEXTOOVERLAYMASK(1).
            item.stateMask = LVIS_CUT | LVIS_OVERLAYMASK;
            item.state =
                (source.cut ? LVIS_CUT : 0) |
                (source.overlayIndex >= 0 ? INDEXTOOVERLAYMASK(source.overlayIndex + 1) : 0);
            ::SendMessageA(window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // Sub-item texts are set once the item exists; subItems[k] goes to sub-item k + 1, the
            // column of the same number.
            for (std::size_t sub = 0; sub < source.subItems.size(); ++sub) {
                LVITEMA text{};
                text.iSubItem = static_cast<int>(sub + 1);
                text.pszText = const_cast<char*>(source.subItems[sub].c_str());
                ::SendMessageA(window, LVM_SETITEMTEXTA, i, reinterpret_cast<LPARAM>(&text));
            }
        }
        ::SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window, nullptr, TRUE);
        m_filling = false;
    }
    // Rewrites both the selected and focused bits of every item, so items the view no longer
    // selects are cleared too.
    static void PushSelection(HWND window, TCustomListView& view)
    {
        m_filling = true;
        for (std::size_t i = 0; i < view.Count(); ++i) {
            LVITEMA state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = (view.Selected(i) ? LVIS_SELECTED : 0) |
                          (static_cast<std::int32_t>(i) == view.ItemIndex() ? LVIS_FOCUSED : 0);
            ::SendMessageA(window, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
        }
        // Scrolls the focused item into view; FALSE asks for the whole item to be visible.
        if (view.ItemIndex() >= 0)
            ::SendMessageA(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(view.ItemIndex()), FALSE);
        m_filling = false;
    }
    static LRESULT CustomDraw(HWND window, TCustomListView& view, NMLVCUSTOMDRAW& record)
    {
        // Only the item stages carry an item index in dwItemSpec.
        const bool itemStage = record.nmcd.dwDrawStage & CDDS_ITEM;
        TNsCustomDraw draw(record.nmcd.dwDrawStage, *view.Font(),
                           TColor(static_cast<std::int32_t>(record.clrText)),
                           TColor(static_cast<std::int32_t>(record.clrTextBk)), true);
        view.CustomDraw(draw, itemStage ? static_cast<std::int32_t>(record.nmcd.dwItemSpec) : -1);
        // The handler's changes are applied, then written back into the record's colours and the
        // DC.
        draw.Apply(true);
        return FinishCustomDraw(draw, record.nmcd.hdc, record.clrText, record.clrTextBk);
    }

    // Selection changes while the items are rebuilt are the window's, not the user's.
    inline static thread_local bool m_filling = false;
    // Set while UpdateHeaderSortImages rewrites header formats. The flags are thread-local, so
    // they are shared by every list view on a thread.
    inline static thread_local bool m_formatting = false;
};

// An owner-drawn drop-down list with no strings of its own: each entry's data is its index, and
// DrawItem looks up the text and image by that index.
class ImageComboWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override
    {
        auto& combo = static_cast<TNsCustomImageCombo&>(control);
        WindowParams params{"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, 0};
        // Extra height for the list: a dropDownCount of 8 gives 144 pixels.
        params.extraHeight = combo.dropDownCount * 18;
        return params;
    }
    // Extended UI makes the down arrow open the list. The font's height is measured in the
    // window's DC with the control's font selected, then the DC is restored and released.
    void PushAll(HWND window, TWinControl& control) const override
    {
        ::SendMessageA(window, CB_SETEXTENDEDUI, TRUE, 0);
        auto& combo = static_cast<TNsCustomImageCombo&>(control);
        HDC dc = ::GetDC(window);
        core::UniqueGdiObject font = CreateFontFor(*combo.Font());
        HGDIOBJ old = ::SelectObject(dc, font.Get());
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(window, dc);
        int imageWidth = 0;
        int imageHeight = 0;
        if (combo.systemImages)
            core::ImageList_GetIconSize(SystemSmallImages(), &imageWidth, &imageHeight);
        // One height, from the text and the small system icon, serves both the selection field
        // (-1) and the fixed-height list items (0).
        const int height = ImageComboItemHeight(metrics.tmHeight, imageHeight);
        ::SendMessageA(window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
        ::SendMessageA(window, CB_SETITEMHEIGHT, 0, height);
        Push(window, control, Aspect::Items);
    }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        auto& combo = static_cast<TNsCustomImageCombo&>(control);
        // CB_ADDSTRING stores the index i as the entry's data; the selection is set again
        // afterwards, and -1 clears it.
        if (aspect == Aspect::Items) {
            ::SendMessageA(window, CB_RESETCONTENT, 0, 0);
            for (std::size_t i = 0; i < combo.Items()->Count(); ++i)
                ::SendMessageA(window, CB_ADDSTRING, 0, static_cast<LPARAM>(i));
        }
        if (aspect == Aspect::Items || aspect == Aspect::ItemIndex)
            ::SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
    }
    bool Command(HWND window, TWinControl& control, int code) const override
    {
        auto& combo = static_cast<TNsCustomImageCombo&>(control);
        // The current selection is read once for every notice.
        const auto chosen = static_cast<std::int32_t>(::SendMessageA(window, CB_GETCURSEL, 0, 0));
        switch (code) {
            case CBN_SELCHANGE:
                combo.ItemIndexFromWindow(chosen);
                return true;
            case CBN_SELENDOK:
            case CBN_SELENDCANCEL:
                combo.SelEndFromWindow(code == CBN_SELENDOK, chosen);
                return true;
            case CBN_CLOSEUP:
                combo.CloseUpFromWindow();
                return true;
            case CBN_DROPDOWN:
                DropDown(window, combo);
                return true;
            default:
                return false;
        }
    }
    bool OwnMessage(HWND window, TWinControl& control, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) const override
    {
        // Only background erasing is handled; result 1 tells the window the background is erased.
        if (message != WM_ERASEBKGND)
            return false;
        // The owner form's colour, the window's own when the owner is no form.
        const auto* form = dynamic_cast<const TCustomForm*>(control.Owner());
        core::UniqueGdiObject brush(
            ::CreateSolidBrush(ToColorRef(form ? form->Color() : clWindow)));
        RECT client{};
        ::GetClientRect(window, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(brush.Get()));
        result = 1;
        return true;
    }
    // The list is made as tall as the entries the control asks for, below the closed box.
    static void DropDown(HWND window, TNsCustomImageCombo& combo)
    {
        RECT closed{};
        ::GetWindowRect(window, &closed);
        const int itemHeight = static_cast<int>(::SendMessageA(window, CB_GETITEMHEIGHT, 0, 0));
        const int count =
            combo.DropDownFromWindow(::GetSystemMetrics(SM_CYSCREEN), closed.bottom, itemHeight);
        if (count <= 0 || itemHeight <= 0)
            return;
        const int field =
            static_cast<int>(::SendMessageA(window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        ::SetWindowPos(window, nullptr, 0, 0, closed.right - closed.left,
                       field + 8 + count * itemHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The background is filled first. An itemID of -1 (no selection in the closed box) or an index
    // past the items draws only that background.
    bool DrawItem(HWND window, TWinControl& control, DRAWITEMSTRUCT& item) const override
    {
        auto& combo = static_cast<TNsCustomImageCombo&>(control);
        const bool selected = item.itemState & ODS_SELECTED;
        ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_WINDOW));
        if (item.itemID == static_cast<UINT>(-1) || item.itemID >= combo.Items()->Count())
            return true;
        const std::string& text = (*combo.Items())[item.itemID];
        const TNsImageComboItem entry = combo.ImageItem(item.itemID);
        HIMAGELIST images = combo.systemImages ? SystemSmallImages() : nullptr;
        int imageWidth = 0;
        int imageHeight = 0;
        // An image is drawn only when system images are on and the entry has an image; imageWidth
        // stays 0 otherwise.
        if (images && entry.imageIndex >= 0)
            core::ImageList_GetIconSize(images, &imageWidth, &imageHeight);
        SIZE extent{};
        ::GetTextExtentPoint32A(item.hDC, text.c_str(), static_cast<int>(text.size()), &extent);
        const TRect rect{item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
        // ODS_COMBOBOXEDIT marks the closed box, which the layout treats apart from list entries.
        const ImageComboLayout layout = LayOutImageComboItem(rect, combo.indentPixels, entry.indent,
                                                             item.itemState & ODS_COMBOBOXEDIT,
                                                             imageWidth, imageHeight, extent.cx);
        if (imageWidth > 0)
            core::ImageList_Draw(
                images, entry.imageIndex, item.hDC, layout.imageLeft, layout.imageTop,
                (selected ? ILD_SELECTED : ILD_NORMAL) |
                    (entry.overlayIndex >= 0 ? INDEXTOOVERLAYMASK(entry.overlayIndex + 1) : 0));
        RECT box{layout.textBox.left, layout.textBox.top, layout.textBox.right,
                 layout.textBox.bottom};
        if (selected)
            ::FillRect(item.hDC, &box, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // Text starts one pixel inside the highlighted box.
        RECT text_box{box.left + 1, box.top, box.right, box.bottom};
        ::DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &text_box,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return true;
    }
};

}  // namespace

// Acts only at the item pre-paint stage and when the default drawing is not skipped; it returns
// the handler's result as the custom-draw answer.
LRESULT FinishCustomDraw(TNsCustomDraw& draw, HDC dc, COLORREF& textColor, COLORREF& textBackground)
{
    // The item font must outlive this call, because the window draws the item with it after this
    // returns; it is kept until the next item's font replaces it.
    static thread_local core::UniqueGdiObject itemFont;
    if (draw.Stage() == cdsItemPrePaint && !draw.skipDefault) {
        // The record's colours may be the system's "default" marks: only what changed is set.
        if (draw.FontChanged()) {
            itemFont = CreateFontFor(draw.ItemFont());
            ::SelectObject(dc, itemFont.Get());
            // The text colour is taken along with a font change.
            textColor = ToColorRef(draw.TextColor());
        }
        if (draw.BrushChanged())
            textBackground = ToColorRef(draw.TextBackground());
    }
    return static_cast<LRESULT>(draw.result);
}

// Shared binding without a drop target, made on first use.
const ControlBinding& ListViewBinding()
{
    static const ListViewWindow binding(nullptr);
    return binding;
}

// The binding keeps only the address of drops, which must outlive it.
std::unique_ptr<const ControlBinding> MakeListViewBinding(const IViewDropTarget& drops)
{
    return std::make_unique<ListViewWindow>(&drops);
}

// Shared binding, made on first use.
const ControlBinding& ImageComboBinding()
{
    static const ImageComboWindow binding;
    return binding;
}

}  // namespace setup::ui
