/*
 * Makes a picture of a window in a device context. It draws a frame and caption of its own with
 * system colors and metrics, then copies the client area's pixels from the screen.
 * CopyWindowFromScreen turns the window and client rectangles into coordinates relative to the
 * window's top-left corner, which is where DrawFrameAndCaption and the copy both draw. It clips to
 * the window's region when the window has one.
 */
#include "core/screen_copy_win32.h"

namespace core {
namespace {

void DrawFrameAndCaption(HWND window, HDC target, const RECT& whole, const RECT& client)
{
    ::FillRect(target, &whole, ::GetSysColorBrush(COLOR_BTNFACE));
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    RECT inside = whole;
    // BF_ADJUST shrinks inside by the edge's width, so the caption starts within the border.
    if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        ::DrawEdge(target, &inside, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so both bits must be set. A client area
    // that starts at or above inside.top leaves no room for a caption.
    if ((style & WS_CAPTION) != WS_CAPTION || client.top <= inside.top)
        return;
    RECT caption{inside.left, inside.top, inside.right, client.top - 1};
    const bool small = (exStyle & WS_EX_TOOLWINDOW) != 0;
    UINT flags = DC_TEXT | DC_GRADIENT | (small ? DC_SMALLCAP : DC_ICON);
    if (::GetForegroundWindow() == window || ::GetActiveWindow() == window)
        flags |= DC_ACTIVE;
    ::DrawCaption(window, target, &caption, flags);
    if (style & WS_SYSMENU) {
        // The close button is square, inset 2 pixels from the caption's top and right edges. For a
        // caption 22 pixels high, side is 18 and the button runs from right-20 to right-2.
        const int side = caption.bottom - caption.top - 4;
        RECT close{caption.right - side - 2, caption.top + 2, caption.right - 2,
                   caption.top + 2 + side};
        // The system's glyph needs the Marlett font, which a bare system may lack: lines instead.
        ::DrawFrameControl(target, &close, DFC_BUTTON, DFCS_BUTTONPUSH);
        HPEN pen = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ old = ::SelectObject(target, pen);
        // The cross keeps clear of the button's edge: a side of 18 gives an inset of 5.
        const int inset = side / 4 + 1;
        ::MoveToEx(target, close.left + inset, close.top + inset, nullptr);
        ::LineTo(target, close.right - inset, close.bottom - inset);
        ::MoveToEx(target, close.right - inset, close.top + inset, nullptr);
        ::LineTo(target, close.left + inset, close.bottom - inset);
        ::SelectObject(target, old);
        ::DeleteObject(pen);
    }
}

}  // namespace

void CopyWindowFromScreen(HWND window, HDC target)
{
    RECT bounds{};
    ::GetWindowRect(window, &bounds);
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    const RECT whole{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    // Example: with the window at 100,50 and the client origin at 108,80 on screen, the client is
    // drawn at 8,30 inside the target.
    const RECT clientInWindow{origin.x - bounds.left, origin.y - bounds.top,
                              origin.x - bounds.left + client.right,
                              origin.y - bounds.top + client.bottom};
    DrawFrameAndCaption(window, target, whole, clientInWindow);
    // A shaped window is copied through its region: where it is cut away the screen shows
    // whatever lies behind (the bare screen is black), which is no part of the window.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn returns ERROR when the window has no region, and then no clipping is set.
    const bool shaped = ::GetWindowRgn(window, shape) != ERROR;
    if (shaped) {
        ::FillRect(target, &whole, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SelectClipRgn(target, shape);
    }
    // The screen's pixels at the client's position are copied, so anything covering the window
    // there is copied too.
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(target, clientInWindow.left, clientInWindow.top, client.right, client.bottom, screen,
             origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    if (shaped)
        ::SelectClipRgn(target, nullptr);
    ::DeleteObject(shape);
    ::GdiFlush();
}

}  // namespace core
