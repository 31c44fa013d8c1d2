/*
 * Implements IInspectorSystem on Win32 with common dialogs for fonts, colours and picture files,
 * modal forms, resource bitmaps and cursors, system metrics, and two hand-run mouse drags.
 * DragTreeNode and DragListRows each capture the mouse and run their own PeekMessage loop until
 * release, cancel or lost capture. Messages they do not use go through PassOnDuringDrag, and both
 * release the capture if it is still held. The tree drag keeps at most one drop mark on screen,
 * erasing it before each redraw and at the end.
 */
#include "setup/ui/inspector/inspector_system_win32.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/gdi_canvas_win32.h"
#include "setup/ui/framework/resource_pictures_win32.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/inspector/editor_models.h"

namespace setup::ui {
namespace {

// "Text|*.ext|..." as the dialogs want it: pairs separated by zero characters.
std::string DialogFilter(const std::string& filter)
{
    std::string result = filter;
    // "Bitmaps|*.bmp" becomes Bitmaps, zero, *.bmp, zero, zero, so the list ends in the double
    // zero the dialog expects.
    std::replace(result.begin(), result.end(), '|', '\0');
    result.push_back('\0');
    result.push_back('\0');
    return result;
}

bool FileDialog(const std::string& filter, std::string& path, bool save)
{
    // Zeroed so the dialog opens with no file name; path is never read here and is written only
    // when the user confirms.
    char buffer[MAX_PATH] = {};
    const std::string filters = DialogFilter(filter);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ::GetActiveWindow();
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = MAX_PATH;
    // Saving asks before overwriting, and opening accepts only an existing file in an existing
    // folder.
    dialog.Flags = OFN_HIDEREADONLY | OFN_EXPLORER |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    if (!(save ? ::GetSaveFileNameA(&dialog) : ::GetOpenFileNameA(&dialog)))
        return false;
    path = buffer;
    return true;
}

TTreeNode* NodeOfItem(HWND tree, HTREEITEM item)
{
    if (!item)
        return nullptr;
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return nullptr;
    // The item's data is read back as its TTreeNode; a failed query gives no node.
    return reinterpret_cast<TTreeNode*>(data.lParam);
}

// A message a drag's own loop does not use: Esc, the right button and a cancel end the drag
// (false), as does the end of the program (its quit message is put back for the main loop);
// others are dispatched, and the drag goes on while the window keeps the capture.
bool PassOnDuringDrag(HWND window, const MSG& message)
{
    if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    if ((message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) ||
        message.message == WM_RBUTTONDOWN || message.message == WM_CANCELMODE)
        return false;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
    // Losing the capture to another window also ends the drag.
    return ::GetCapture() == window;
}

// The program's mark of where the dragged node would land: above the target, into it, below it.
void DrawDropMark(HDC dc, const RECT& mark, DropPosition position)
{
    const char* name = position == DropPosition::Before  ? "TARGETTOP"
                       : position == DropPosition::After ? "TARGETBOTTOM"
                                                         : "TARGETITEM";
    // A missing icon leaves no mark.
    if (HICON icon = IconResource(name, 16))
        ::DrawIconEx(dc, mark.left, mark.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
}

}  // namespace

void Win32InspectorSystem::Beep()
{
    ::MessageBeep(MB_OK);
}

bool Win32InspectorSystem::PickFont(TFont& font)
{
    LOGFONTA log{};
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from these fields.
    log.lfHeight = font.Height();
    log.lfCharSet = static_cast<BYTE>(font.Charset());
    log.lfWeight = font.Style().Has(fsBold) ? FW_BOLD : FW_NORMAL;
    log.lfItalic = font.Style().Has(fsItalic);
    log.lfUnderline = font.Style().Has(fsUnderline);
    log.lfStrikeOut = font.Style().Has(fsStrikeOut);
    // At most LF_FACESIZE - 1 characters are copied, and the zero-initialised last byte keeps the
    // name terminated.
    std::strncpy(log.lfFaceName, font.Name().c_str(), LF_FACESIZE - 1);
    CHOOSEFONTA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ::GetActiveWindow();
    dialog.lpLogFont = &log;
    dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    dialog.rgbColors = ToColorRef(font.Color());
    if (!::ChooseFontA(&dialog))
        return false;
    font.SetName(log.lfFaceName);
    font.SetHeight(log.lfHeight);
    font.SetCharset(TFontCharset(log.lfCharSet));
    TFontStyles style;
    // Weights from FW_BOLD up count as bold, and anything lighter clears it.
    if (log.lfWeight >= FW_BOLD)
        style.Include(fsBold);
    if (log.lfItalic)
        style.Include(fsItalic);
    if (log.lfUnderline)
        style.Include(fsUnderline);
    if (log.lfStrikeOut)
        style.Include(fsStrikeOut);
    font.SetStyle(style);
    font.SetColor(TColor(static_cast<std::int32_t>(dialog.rgbColors)));
    return true;
}

bool Win32InspectorSystem::PickColor(TColor& color)
{
    // Static, so the custom colours the user defines last for the rest of the process.
    static COLORREF custom[16] = {};
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = ::GetActiveWindow();
    dialog.rgbResult = ToColorRef(color);
    dialog.lpCustColors = custom;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorA(&dialog))
        return false;
    color = TColor(static_cast<std::int32_t>(dialog.rgbResult));
    return true;
}

bool Win32InspectorSystem::OpenPictureFile(const std::string& filter, std::string& path)
{
    return FileDialog(filter, path, false);
}

bool Win32InspectorSystem::SavePictureFile(const std::string& filter, std::string& path)
{
    return FileDialog(filter, path, true);
}

int Win32InspectorSystem::RunModal(TCustomForm& form)
{
    // A form outside an application has no loop to run in: nothing is shown.
    if (!form.Application())
        return mrCancel;
    return form.ShowModal();
}

bool Win32InspectorSystem::DragTreeNode(TTreeView& tree, TTreeNode* dragged,
                                        TTreeNode*& target, DropPosition& position)
{
    HWND window = WindowOf(tree);
    if (!window || !dragged)
        return false;
    // Cleared first so a drag that ends on no node reports no target.
    target = nullptr;
    RECT mark{};
    bool marked = false;
    const auto eraseMark = [&] {
        // The mark's rectangle is invalidated and repainted at once, so the tree paints over the
        // old mark before a new one is drawn.
        if (marked) {
            ::InvalidateRect(window, &mark, TRUE);
            ::UpdateWindow(window);
            marked = false;
        }
    };
    // The node under the cursor, its drop position and mark; near an edge the tree scrolls.
    const auto track = [&](POINT at) {
        TVHITTESTINFO hit{};
        hit.pt = at;
        auto item = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // The item goes in where the rectangle comes back.
        RECT text{};
        // TVM_GETITEMRECT takes the item handle in the RECT's first bytes; wParam TRUE asks for
        // the text's rectangle only.
        std::memcpy(&text, &item, sizeof item);
        if (!item || !::SendMessageA(window, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)))
            item = nullptr;
        TTreeNode* node = NodeOfItem(window, item);
        // Hovering more than 2 pixels left of a collapsed parent's text expands it.
        if (node && at.x < text.left - 2 && !node->Children().empty() &&
            !(::SendMessageA(window, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                             TVIS_EXPANDED) &
              TVIS_EXPANDED))
            ::SendMessageA(window, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        eraseMark();
        ::SendMessageA(window, TVM_SELECTITEM, TVGN_DROPHILITE,
                       reinterpret_cast<LPARAM>(node && node != dragged ? item : nullptr));
        target = node && node != dragged ? node : nullptr;
        if (!target)
            return;
        position = DropPositionAt(at.y, text.top, text.bottom);
        const TRect r = DropMarkRect({text.left, text.top, text.right, text.bottom}, position);
        mark = {r.left, r.top, r.right, r.bottom};
        ::UpdateWindow(window);
        HDC dc = ::GetDC(window);
        DrawDropMark(dc, mark, position);
        ::ReleaseDC(window, dc);
        marked = true;
    };
    const auto scrollNearEdge = [&](POINT at) {
        RECT client{};
        ::GetClientRect(window, &client);
        bool scrolled = false;
        const auto scroll = [&](int bar, UINT message, int direction) {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_ALL;
            if (direction == 0 || !::GetScrollInfo(window, bar, &info))
                return;
            // This is the largest position the bar reaches: nMax 99 with a page of 10 gives 90.
            const int last = info.nMax - std::max<int>(static_cast<int>(info.nPage) - 1, 0);
            if ((direction < 0 && info.nPos > info.nMin) || (direction > 0 && info.nPos < last)) {
                ::SendMessageA(window, message, direction < 0 ? SB_LINEUP : SB_LINEDOWN, 0);
                scrolled = true;
            }
        };
        // DragScrollDirection gives the sign to scroll in, and 0 keeps that bar still.
        scroll(SB_VERT, WM_VSCROLL, DragScrollDirection(at.y, client.bottom));
        scroll(SB_HORZ, WM_HSCROLL, DragScrollDirection(at.x, client.right));
        if (scrolled) {
            eraseMark();
            ::UpdateWindow(window);
            ::Sleep(50);
        }
        return scrolled;
    };

    ::SetCapture(window);
    bool dropped = false;
    POINT last{-1, -1};
    for (;;) {
        MSG message;
        // With no message waiting, the loop polls the cursor so that resting near an edge keeps
        // scrolling; otherwise it waits for a message.
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (::GetCapture() != window)
                break;
            POINT at{};
            ::GetCursorPos(&at);
            ::ScreenToClient(window, &at);
            if (scrollNearEdge(at))
                track(at);
            else
                ::WaitMessage();
            continue;
        }
        if (message.message == WM_MOUSEMOVE && message.hwnd == window) {
            const POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
            // Repeated moves to the same point are ignored.
            if (at.x != last.x || at.y != last.y)
                track(at);
            last = at;
            continue;
        }
        if (message.message == WM_LBUTTONUP && message.hwnd == window) {
            // The release point is tracked once more so the target matches where the button came
            // up.
            track({GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)});
            dropped = target != nullptr;
            break;
        }
        if (!PassOnDuringDrag(window, message))
            break;
    }
    if (::GetCapture() == window)
        ::ReleaseCapture();
    eraseMark();
    ::SendMessageA(window, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    return dropped;
}

ListDrag Win32InspectorSystem::DragListRows(TListBox& list, TPoint pressed, int& fromRow,
                                            int& toRow)
{
    HWND window = WindowOf(list);
    if (!window)
        return ListDrag::NotDragged;
    // The row under a point: -1 below the last row or outside the list.
    const auto rowAt = [window](int x, int y) {
        const auto hit =
            static_cast<DWORD>(::SendMessageA(window, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y)));
        // A nonzero high word means the point is outside the client area.
        return HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
    };
    const auto selected = [window](int row) {
        return row >= 0 && ::SendMessageA(window, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
    };
    fromRow = rowAt(pressed.x, pressed.y);
    // Nothing is captured for a press on no row or on an unselected one; fromRow still holds the
    // row hit, or -1.
    if (!selected(fromRow))
        return ListDrag::NotDragged;
    const int slackX = ::GetSystemMetrics(SM_CXDRAG);
    const int slackY = ::GetSystemMetrics(SM_CYDRAG);
    HCURSOR arrow = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    HCURSOR no = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32648));     // IDC_NO
    ::SetCapture(window);
    bool dragging = false;
    ListDrag result = ListDrag::Cancelled;
    for (;;) {
        MSG message;
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (::GetCapture() != window)
                break;
            ::WaitMessage();
            continue;
        }
        if ((message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP) &&
            message.hwnd == window) {
            const int x = GET_X_LPARAM(message.lParam);
            const int y = GET_Y_LPARAM(message.lParam);
            // Once past the system's drag slack on either axis, the press stays a drag even if the
            // mouse comes back.
            dragging =
                dragging || std::abs(x - pressed.x) > slackX || std::abs(y - pressed.y) > slackY;
            const int row = rowAt(x, y);
            if (message.message == WM_MOUSEMOVE) {
                if (dragging)
                    ::SetCursor(row >= 0 && !selected(row) ? arrow : no);
                continue;
            }
            if (!dragging) {
                // A click: the list takes the press once this returns, then the release.
                ::PostMessageA(window, WM_LBUTTONUP, message.wParam, message.lParam);
                result = ListDrag::NotDragged;
            } else if (row >= 0 && !selected(row)) {
                toRow = row;
                result = ListDrag::Dropped;
            }
            break;
        }
        if (!PassOnDuringDrag(window, message))
            break;
    }
    if (::GetCapture() == window)
        ::ReleaseCapture();
    ::SetCursor(arrow);
    return result;
}

std::string Win32InspectorSystem::BitmapResource(const std::string& name) const
{
    return BitmapResourceFile(name);
}

void Win32InspectorSystem::ShowUpDownCursor(bool show)
{
    // With show false, or no UPDOWN cursor, the arrow is shown.
    HCURSOR cursor = show ? CursorResource("UPDOWN") : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
}

int Win32InspectorSystem::ScrollBarWidth() const
{
    return ::GetSystemMetrics(SM_CXVSCROLL);
}

int Win32InspectorSystem::WheelScrollLines() const
{
    UINT lines = 3;
    // If the query fails, three lines are used.
    if (!::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    // "One page a notch" comes as the largest number; the grid keeps it to a page.
    return lines > 1000 ? 1000 : static_cast<int>(lines);
}

namespace {

int CALLBACK AddFontName(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data)
{
    // Vertical variants ("@Name") are not names a control takes.
    if (font->lfFaceName[0] != '@')
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(font->lfFaceName);
    // Returning nonzero continues the enumeration.
    return 1;
}

}  // namespace

std::vector<std::string> Win32InspectorSystem::ScreenFonts() const
{
    std::vector<std::string> names;
    HDC screen = ::GetDC(nullptr);
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExA(screen, &wanted, AddFontName, reinterpret_cast<LPARAM>(&names), 0);
    ::ReleaseDC(nullptr, screen);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void Win32InspectorSystem::RaiseWindow(TWinControl& control)
{
    if (HWND window = WindowOf(control))
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32InspectorSystem::SendToControl(TWinControl& control, unsigned message)
{
    // A control without a window gets nothing, and both message parameters are zero.
    if (HWND window = WindowOf(control))
        ::SendMessageA(window, message, 0, 0);
}

}  // namespace setup::ui
