/*
 * Puts an HTML pane on screen in the Windows build. HtmlPanePeer creates a child window whose
 * procedure, PaneWindowProc, routes every message to Handle. Handle converts mouse points into the
 * paint area inside the optional one-pixel frame, relays the pane's pointer events and drives the
 * viewer. As the viewer's IViewerWindow, the peer turns its requests into repaints, window
 * scrolling, scroll bars, timers, cursors, clipboard text and posted messages, and it hosts the
 * document's form controls and the drop registration. Painting goes through an off-screen bitmap,
 * with the shared palette on 256-colour screens. PlatformWin32 supplies the viewer's system
 * measuring, fonts, code pages, files, screen colours and clock.
 */
#include "setup/ui/htmlpane/html_pane_win32.h"

#include <windows.h>

#include <array>
#include <map>
#include <vector>

#include "core/unique_handle.h"
#include "setup/htmlview/forms/control_host_win32.h"
#include "setup/htmlview/images/image_screen_win32.h"
#include "setup/htmlview/layout/canvas_win32.h"
#include "setup/htmlview/util/platform_win32.h"
#include "setup/htmlview/viewer/cursor_shapes.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/htmlpane/html_pane_drop_win32.h"

namespace setup::ui {

namespace {

// The window class is registered under this name once per process, by the first peer.
constexpr char kPaneClass[] = "SetupHtmlPane";
// Private messages the window posts to itself. Handle answers them with DeliverFormSubmit and
// ActivateLink, so this work runs from the message loop after the current message returns.
constexpr UINT kFormSubmitMessage = WM_USER + 100;
constexpr UINT kActivateLinkMessage = WM_USER + 103;
// Each identifier is matched in the WM_TIMER case of Handle.
constexpr UINT_PTR kHoverTimer = 1, kDragTimer = 2, kAnimationTimer = 3;

class FilesWin32 : public htmlview::IViewerFiles
{
public:
    bool FileExists(const std::string& path) const override
    {
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        // A directory counts as a missing file, so only regular files are found.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    std::optional<std::string> ReadFile(const std::string& path) const override
    {
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::string text;
        char buffer[65536];
        DWORD read = 0;
        // Reads in 64 KiB pieces until end of file. If a read fails, the loop stops and the text
        // read so far is returned.
        while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            text.append(buffer, read);
        ::CloseHandle(file);
        return text;
    }
    std::string FullPath(const std::string& path) const override
    {
        char full[MAX_PATH * 2] = {};
        // When the buffer is too small, GetFullPathNameA returns the size it needs, which is at
        // least sizeof(full). On failure it returns 0. In both cases the path comes back as given.
        const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
        return length > 0 && length < sizeof(full) ? std::string(full, length) : path;
    }
};

class PlatformWin32 : public HtmlPanePlatform
{
public:
    htmlview::ViewerServices Services() override
    {
        // The clock is passed by address; the other services are passed as objects.
        return {m_measurer, m_fonts, m_codePages, m_files, m_screen, &m_clock};
    }

private:
    // Declared first, so the screen colours are read before the other services are built.
    htmlview::ScreenColors m_screen = htmlview::ReadScreenColors();
    htmlview::TextMeasurerWin32 m_measurer;
    htmlview::FontCatalogWin32 m_fonts;
    htmlview::CodePagesWin32 m_codePages;
    FilesWin32 m_files;
    htmlview::ClockWin32 m_clock;
};

// The viewer's own cursors, made once from their pictures.
HCURSOR CursorFor(htmlview::ViewerCursor cursor)
{
    // Never emptied, so each cursor is built at most once per process. A missing shape, or a
    // failed CreateCursor, falls back to the system arrow, which is cached too.
    static std::map<htmlview::ViewerCursor, HCURSOR> made;
    if (const auto found = made.find(cursor); found != made.end())
        return found->second;
    HCURSOR handle = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    if (const htmlview::CursorShape* shape = htmlview::ShapeOf(cursor)) {
        // A 32x32 monochrome mask has one bit per pixel: 4 bytes a row, 128 in all. Example: x =
        // 10 on row y lands in byte y*4+1, bit 0x80>>2 = 0x20.
        std::array<BYTE, 128> andMask{}, xorMask{};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const char c = shape->rows[y][x];
                const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
                // By CreateCursor's rules, AND 1 with XOR 0 leaves the screen showing through, AND
                // 0 with XOR 0 draws black, and AND 0 with XOR 1 draws white. So '#' is black, '.'
                // is white and every other character is transparent.
                if (c != '#' && c != '.')
                    andMask[y * 4 + x / 8] |= bit;
                if (c == '.')
                    xorMask[y * 4 + x / 8] |= bit;
            }
        if (HCURSOR own = ::CreateCursor(::GetModuleHandleA(nullptr), shape->hotX, shape->hotY, 32,
                                         32, andMask.data(), xorMask.data()))
            handle = own;
    }
    made[cursor] = handle;
    return handle;
}

LRESULT CALLBACK PaneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The shared palette of a 256-colour screen as a palette object; none on deeper screens.
core::UniqueGdiObject MakeScreenPalette(const htmlview::ScreenColors& screen)
{
    // Only 8-bit screens with a non-empty global palette get a palette object.
    if (screen.depth != 8 || screen.globalPalette.empty())
        return core::UniqueGdiObject();
    // Laid out like LOGPALETTE, with room for all 256 entries.
    struct
    {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } log{0x300, 0, {}};
    for (const htmlview::Rgb& color : screen.globalPalette) {
        // A palette longer than 256 colours is cut at 256.
        if (log.count == 256)
            break;
        log.entries[log.count++] = {color.red, color.green, color.blue, 0};
    }
    return core::UniqueGdiObject(::CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)));
}

class HtmlPanePeer final : public IControlPeer, public htmlview::IViewerWindow
{
public:
    HtmlPanePeer(THtmlPane& pane, HWND parent) : m_pane(pane)
    {
        // The static local runs the registration once. A failed registration only shows up as a
        // null window from CreateWindowExA.
        static const bool registered = [] {
            WNDCLASSEXA windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.style = CS_DBLCLKS;
            windowClass.lpfnWndProc = PaneWindowProc;
            windowClass.hInstance = ::GetModuleHandleA(nullptr);
            // No class cursor, so Windows does not reset the pointer on each move; WM_SETCURSOR in
            // Handle sets it.
            windowClass.hCursor = nullptr;
            windowClass.lpszClassName = kPaneClass;
            return ::RegisterClassExA(&windowClass) != 0;
        }();
        (void)registered;
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        if (pane.Visible())
            style |= WS_VISIBLE;
        if (!pane.Enabled())
            style |= WS_DISABLED;
        if (pane.TabStop())
            style |= WS_TABSTOP;
        const TRect bounds = pane.BoundsRect();
        // `this` travels as the creation parameter. PaneWindowProc stores it at WM_NCCREATE, so
        // m_window is set and messages sent during creation already reach Handle.
        m_window =
            ::CreateWindowExA(0, kPaneClass, "", style, bounds.left, bounds.top, bounds.Width(),
                              bounds.Height(), parent, nullptr, ::GetModuleHandleA(nullptr), this);
        // The bar width is given before AttachWindow, so any layout the attach causes uses the
        // system's scroll bar width.
        pane.Viewer().pane.barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
        pane.AttachWindow(this);
        if (m_window) {
            m_controls = std::make_unique<htmlview::ControlHostWin32>(m_window);
            // The pointer over a form control moves over the document too, in the control.
            m_controls->onMouseMove = [this](int, int x, int y, unsigned keys) {
                m_pane.onMouseMove(&m_pane, ShiftOfMouseKeys(keys), x, y);
            };
            pane.AttachControlHost(m_controls.get());
            m_drops = std::make_unique<PaneDropRegistration>(m_window, pane);
            // Assigning OnDragOver or OnDragDrop later registers or revokes the drop target
            // through this callback. The Update call below covers handlers assigned before the
            // window existed.
            pane.dragsChanged = [this] { m_drops->Update(m_pane.TakesDrags()); };
            m_drops->Update(pane.TakesDrags());
        }
    }
    // Teardown runs in reverse. dragsChanged is cleared first so nothing calls into a dead
    // m_drops. The drop target is revoked while the window still exists. The control host is
    // detached before it is destroyed, and the viewer loses its window before the window goes.
    ~HtmlPanePeer() override
    {
        m_pane.dragsChanged = nullptr;
        m_drops.reset();
        m_pane.AttachControlHost(nullptr);
        m_controls.reset();
        m_pane.AttachWindow(nullptr);
        // USERDATA is cleared before DestroyWindow, so the messages destruction sends go to
        // DefWindowProcA and not to this dying peer.
        if (m_window && ::IsWindow(m_window)) {
            ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
            SetControlOfWindow(m_window, nullptr);
            ::DestroyWindow(m_window);
        }
    }

    // IControlPeer
    void Update(Aspect aspect) override
    {
        switch (aspect) {
            case Aspect::Bounds: {
                const TRect r = m_pane.BoundsRect();
                ::MoveWindow(m_window, r.left, r.top, r.Width(), r.Height(), TRUE);
                break;
            }
            // SW_SHOWNA shows the window without activating it.
            case Aspect::Visible:
                ::ShowWindow(m_window, m_pane.Visible() ? SW_SHOWNA : SW_HIDE);
                break;
            case Aspect::Enabled:
                ::EnableWindow(m_window, m_pane.Enabled());
                break;
            // Any other aspect simply repaints the whole window.
            default:
                ::InvalidateRect(m_window, nullptr, FALSE);
                break;
        }
    }
    bool Focused() const override { return ::GetFocus() == m_window; }
    void SetFocus() override { ::SetFocus(m_window); }
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(m_window); }

    // IViewerWindow
    void Invalidate() override { ::InvalidateRect(m_window, nullptr, FALSE); }
    // The area arrives in paint-area coordinates. It is shifted by the frame and clipped to the
    // paint area, so the frame is never invalidated. Example: with a frame, {0,0,50,20} becomes
    // {1,1,51,21}.
    void InvalidateArea(const htmlview::Rect& area) override
    {
        const RECT paintArea = PaintRect();
        RECT shown{paintArea.left + area.left, paintArea.top + area.top,
                   paintArea.left + area.right, paintArea.top + area.bottom};
        if (::IntersectRect(&shown, &shown, &paintArea))
            ::InvalidateRect(m_window, &shown, FALSE);
    }
    // Only the paint area moves, so the frame stays put. SW_INVALIDATE marks the band that comes
    // into view, and UpdateWindow paints it at once, before the next scroll step.
    void ScrollContents(int dy) override
    {
        const RECT area = PaintRect();
        ::ScrollWindowEx(m_window, 0, dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
        ::UpdateWindow(m_window);
    }
    void ArrangeBars(const htmlview::BarArrangement& bars, int vertical, int horizontal) override
    {
        m_bars = bars;
        // With htShowVScroll, SIF_DISABLENOSCROLL keeps a vertical bar that is not needed on
        // screen but disabled, instead of removing it.
        const bool keep = m_pane.HtOptions().Has(htShowVScroll);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (keep ? SIF_DISABLENOSCROLL : 0);
        // A bar the arrangement does not show gets a range of 0.
        info.nMax = bars.vertical ? bars.verticalMax : 0;
        info.nPage = static_cast<UINT>(bars.verticalPage);
        info.nPos = vertical;
        ::ShowScrollBar(m_window, SB_VERT, bars.vertical);
        ::SetScrollInfo(m_window, SB_VERT, &info, TRUE);
        if (bars.vertical)
            ::EnableScrollBar(m_window, SB_VERT,
                              bars.verticalEnabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = bars.horizontal ? bars.horizontalMax : 0;
        info.nPage = static_cast<UINT>(bars.horizontalPage);
        info.nPos = horizontal;
        ::ShowScrollBar(m_window, SB_HORZ, bars.horizontal);
        ::SetScrollInfo(m_window, SB_HORZ, &info, TRUE);
        // Showing or hiding a bar changes the client area, so everything is repainted.
        Invalidate();
    }
    void SetScrollPositions(int vertical, int horizontal) override
    {
        ::SetScrollPos(m_window, SB_VERT, vertical, TRUE);
        ::SetScrollPos(m_window, SB_HORZ, horizontal, TRUE);
    }
    // The shape is kept for WM_SETCURSOR. It is applied now only when the pointer is over this
    // window itself, not over a child control or another window.
    void SetCursor(htmlview::ViewerCursor cursor) override
    {
        m_cursor = cursor;
        POINT point{};
        ::GetCursorPos(&point);
        if (::WindowFromPoint(point) == m_window)
            ::SetCursor(CursorFor(cursor));
    }
    // The hover, drag-scroll and animation timers fire every 200, 100 and 50 ms, and each is
    // handled in WM_TIMER.
    void SetHoverTimer(bool on) override
    {
        if (on)
            ::SetTimer(m_window, kHoverTimer, 200, nullptr);
        else
            ::KillTimer(m_window, kHoverTimer);
    }
    void SetDragScrollTimer(bool on) override
    {
        if (on)
            ::SetTimer(m_window, kDragTimer, 100, nullptr);
        else
            ::KillTimer(m_window, kDragTimer);
    }
    void SetAnimationTimer(bool on) override
    {
        if (on)
            ::SetTimer(m_window, kAnimationTimer, 50, nullptr);
        else
            ::KillTimer(m_window, kAnimationTimer);
    }
    void PostLinkActivation() override { ::PostMessageA(m_window, kActivateLinkMessage, 0, 0); }
    void PostFormSubmit() override { ::PostMessageA(m_window, kFormSubmitMessage, 0, 0); }
    void CopyText(const std::u16string& text) override
    {
        if (!::OpenClipboard(m_window))
            return;
        ::EmptyClipboard();
        // Room for the text plus a terminating zero, as CF_UNICODETEXT needs.
        const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
        if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            auto* target = static_cast<char16_t*>(::GlobalLock(memory));
            std::copy(text.begin(), text.end(), target);
            target[text.size()] = 0;
            ::GlobalUnlock(memory);
            // On success the clipboard owns the memory; on failure the memory is freed here.
            if (!::SetClipboardData(CF_UNICODETEXT, memory))
                ::GlobalFree(memory);
        }
        ::CloseClipboard();
    }
    void TakeFocus() override
    {
        if (::GetFocus() != m_window)
            ::SetFocus(m_window);
    }
    int WheelLines() const override
    {
        // Stays 3 if the system query fails.
        UINT lines = 3;
        ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        return static_cast<int>(lines);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND window) { m_window = window; }
    THtmlPane& Pane() const { return m_pane; }

private:
    // One pixel is kept for the frame unless the style is htNone, even while htFocused shows no
    // frame. That pixel is then painted in the background colour.
    int Edge() const { return m_pane.BorderStyle() == htNone ? 0 : 1; }
    RECT PaintRect() const
    {
        RECT client{};
        ::GetClientRect(m_window, &client);
        ::InflateRect(&client, -Edge(), -Edge());
        return client;
    }
    void Paint();
    // Draws the document under `dirty` (client coordinates) with its top left corner at the
    // device point `corner` of the context.
    void DrawDocument(HDC dc, const RECT& dirty, POINT corner);
    void Scroll(int bar, int code);
    // Called only for button messages; anything that is not right or middle counts as left.
    htmlview::MouseButton ButtonOf(UINT message) const
    {
        switch (message) {
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                return htmlview::MouseButton::Right;
            case WM_MBUTTONDOWN:
            case WM_MBUTTONUP:
                return htmlview::MouseButton::Middle;
            default:
                return htmlview::MouseButton::Left;
        }
    }

    THtmlPane& m_pane;
    HWND m_window = nullptr;
    // m_pane is declared before this member, so it is already bound when the palette is made from
    // the viewer's screen colours.
    core::UniqueGdiObject m_palette = MakeScreenPalette(m_pane.Viewer().Screen());
    std::unique_ptr<htmlview::ControlHostWin32> m_controls;  // the document's form controls
    std::unique_ptr<PaneDropRegistration> m_drops;
    htmlview::BarArrangement m_bars;
    htmlview::ViewerCursor m_cursor = htmlview::ViewerCursor::Arrow;
};

void HtmlPanePeer::Paint()
{
    PAINTSTRUCT paint;
    HDC target = ::BeginPaint(m_window, &paint);
    // On a 256-colour screen both the off-screen bitmap and the window draw through the shared
    // palette, so pictures reduced to it and palette-relative colours come out exact.
    const auto palette = static_cast<HPALETTE>(m_palette.Get());
    HPALETTE targetPalette = nullptr;
    if (palette) {
        targetPalette = ::SelectPalette(target, palette, FALSE);
        ::RealizePalette(target);
    }
    const RECT area = PaintRect();
    RECT dirty{};
    // Only the part of the invalid region that lies inside the paint area goes through the
    // document; the frame is drawn separately below.
    if (::IntersectRect(&dirty, &paint.rcPaint, &area)) {
        const int width = dirty.right - dirty.left, height = dirty.bottom - dirty.top;
        HDC memory = ::CreateCompatibleDC(target);
        // The bitmap covers only the dirty rectangle. The document is drawn into it at 0,0 and
        // copied back at the rectangle's corner. Example: dirty {10,20,110,70} gives a 100x50
        // bitmap blitted to 10,20.
        HBITMAP bitmap = memory ? ::CreateCompatibleBitmap(target, width, height) : nullptr;
        if (bitmap) {
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            HPALETTE memoryPalette = nullptr;
            if (palette) {
                memoryPalette = ::SelectPalette(memory, palette, FALSE);
                ::RealizePalette(memory);
            }
            DrawDocument(memory, dirty, {0, 0});
            ::BitBlt(target, dirty.left, dirty.top, width, height, memory, 0, 0, SRCCOPY);
            // The original palette and bitmap are selected back before the bitmap is deleted.
            if (memoryPalette)
                ::SelectPalette(memory, memoryPalette, FALSE);
            ::SelectObject(memory, old);
            ::DeleteObject(bitmap);
        } else {
            // No memory for the off-screen picture: the page is drawn straight onto the window
            // (it may flicker) rather than left unpainted or failing the paint.
            const int saved = ::SaveDC(target);
            DrawDocument(target, dirty, {dirty.left, dirty.top});
            ::RestoreDC(target, saved);
        }
        if (memory)
            ::DeleteDC(memory);
    }
    // The one-pixel frame: while focused, or always, as the border style says.
    if (Edge() > 0) {
        RECT client{};
        ::GetClientRect(m_window, &client);
        // A frame that is not shown is painted anyway, in the document's background colour, so the
        // reserved pixel blends in.
        const bool shown = m_pane.BorderStyle() == htSingle ||
                           (m_pane.BorderStyle() == htFocused && ::GetFocus() == m_window);
        const std::uint32_t background = m_pane.Viewer().BackgroundColor();
        // 0x02000000 makes the colour palette-relative, matched within the selected palette. The
        // mask drops whatever high byte the background colour carried.
        HBRUSH brush = ::CreateSolidBrush(shown ? ::GetSysColor(COLOR_WINDOWFRAME)
                                                : (background & 0xFFFFFF) | 0x02000000);
        ::FrameRect(target, &client, brush);
        ::DeleteObject(brush);
    }
    if (targetPalette)
        ::SelectPalette(target, targetPalette, FALSE);
    ::EndPaint(m_window, &paint);
}

// Shifting the window origin maps the clip's top-left point, offset by the horizontal scroll, onto
// `corner`. Example: dirty.left 11 with area.left 1 gives clip.left 10. With HorizontalPosition 40
// and corner.x 0, the origin x is 50, so document x 50 is drawn at device x 0.
void HtmlPanePeer::DrawDocument(HDC dc, const RECT& dirty, POINT corner)
{
    const RECT area = PaintRect();
    htmlview::HtmlViewer& viewer = m_pane.Viewer();
    // Paint-area coordinates; the plan's X are the document's.
    const htmlview::Rect clip{dirty.left - area.left, dirty.top - area.top, dirty.right - area.left,
                              dirty.bottom - area.top};
    ::SetWindowOrgEx(dc, clip.left + viewer.HorizontalPosition() - corner.x, clip.top - corner.y,
                     nullptr);
    // Painting places the document's controls, in its coordinates.
    if (m_controls)
        m_controls->SetOrigin(area.left - viewer.HorizontalPosition(), area.top);
    // Pictures are resolved through the viewer while the plan is drawn.
    htmlview::DrawPlan(dc, viewer.Paint(clip), [&viewer](const htmlview::ImageCommand& image) {
        return viewer.PictureFor(image);
    });
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
}

void HtmlPanePeer::Scroll(int bar, int code)
{
    htmlview::HtmlViewer& viewer = m_pane.Viewer();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_window, bar, &info);
    if (bar == SB_HORZ) {
        // Horizontal moves start from the viewer's position, not the bar's. Only a thumb drag
        // reads the bar, through nTrackPos.
        int x = viewer.HorizontalPosition();
        switch (code) {
            case SB_LINELEFT:
                x -= htmlview::kHorizontalSmallChange;
                break;
            case SB_LINERIGHT:
                x += htmlview::kHorizontalSmallChange;
                break;
            case SB_PAGELEFT:
                x -= m_bars.horizontalLargeChange;
                break;
            case SB_PAGERIGHT:
                x += m_bars.horizontalLargeChange;
                break;
            case SB_THUMBTRACK:
                x = info.nTrackPos;
                break;
            // Any other code, such as SB_THUMBPOSITION or SB_ENDSCROLL, moves nothing.
            default:
                return;
        }
        viewer.SetHorizontalPosition(x);
        return;
    }
    int y = viewer.VerticalPosition();
    switch (code) {
        case SB_THUMBTRACK:
            y = info.nTrackPos;
            break;
        case SB_LINEUP:
            y -= htmlview::kVerticalSmallChange;
            break;
        case SB_LINEDOWN:
            y += htmlview::kVerticalSmallChange;
            break;
        case SB_PAGEUP:
            y -= m_bars.verticalLargeChange;
            break;
        case SB_PAGEDOWN:
            y += m_bars.verticalLargeChange;
            break;
        case SB_TOP:
            y = 0;
            break;
        case SB_BOTTOM:
            // SB_BOTTOM asks for the full document height as the new top.
            y = viewer.DocumentHeight();
            break;
        default:
            return;
    }
    viewer.ScrollToY(y);
}

LRESULT HtmlPanePeer::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the pane is being torn down it has no viewer, so every message gets default handling.
    if (!m_pane.HasViewer())  // the pane is going
        return ::DefWindowProcA(m_window, message, wParam, lParam);
    htmlview::HtmlViewer& viewer = m_pane.Viewer();
    const RECT area = PaintRect();
    // Signed 16-bit halves keep points left of or above the window negative while the mouse is
    // captured. Mouse messages are then shifted into the paint area. WM_MOUSEWHEEL carries screen
    // points, so it reads lParam itself.
    const int x = static_cast<short>(LOWORD(lParam)) - area.left;
    const int y = static_cast<short>(HIWORD(lParam)) - area.top;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        // Keys are recorded and event handlers relayed before each mouse message, so handlers
        // assigned since the last input take part.
        m_pane.inputShift = ShiftOfMouseKeys(wParam);
        m_pane.RelayPointerEvents();
    }
    switch (message) {
        case WM_ERASEBKGND:
            // Background erasing is skipped; Paint covers the whole area itself, which avoids
            // flicker.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_GETDLGCODE:
            // Asks a dialog to pass the arrow keys to the pane instead of moving focus with them.
            return DLGC_WANTARROWS;
        case WM_SETCURSOR:
            // Only the client area gets the viewer's cursor; scroll bars and the border keep the
            // default one.
            if (LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(CursorFor(m_cursor));
                return TRUE;
            }
            break;
        case WM_VSCROLL:
            Scroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_HSCROLL:
            Scroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            m_pane.WheelFromWindow(
                ShiftOfMouseKeys(GET_KEYSTATE_WPARAM(wParam)), GET_WHEEL_DELTA_WPARAM(wParam),
                {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const htmlview::MouseButton button = ButtonOf(message);
            // Only the left button captures, so a selection drag keeps getting moves outside the
            // window until the left button goes up.
            if (button == htmlview::MouseButton::Left)
                ::SetCapture(m_window);
            // onMouseDown fires before the viewer acts, while onMouseUp below fires after it.
            m_pane.onMouseDown(&m_pane,
                               button == htmlview::MouseButton::Left    ? mbLeft
                               : button == htmlview::MouseButton::Right ? mbRight
                                                                        : mbMiddle,
                               ShiftOfMouseKeys(wParam), x, y);
            viewer.MouseDown(button, (wParam & MK_SHIFT) != 0, x, y);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            viewer.DoubleClick(x, y);
            return 0;
        case WM_MOUSEMOVE:
            m_pane.MouseMoveFromWindow(ShiftOfMouseKeys(wParam), x, y);
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            if (message == WM_LBUTTONUP && ::GetCapture() == m_window)
                ::ReleaseCapture();
            const htmlview::MouseButton button = ButtonOf(message);
            viewer.MouseUp(button, (wParam & MK_SHIFT) != 0, x, y);
            m_pane.onMouseUp(&m_pane,
                             button == htmlview::MouseButton::Left    ? mbLeft
                             : button == htmlview::MouseButton::Right ? mbRight
                                                                      : mbMiddle,
                             ShiftOfMouseKeys(wParam), x, y);
            return 0;
        }
        case WM_KEYDOWN: {
            // The key is passed to onKeyDown first. A key that ends up zero, or one the viewer
            // does not use, falls through to DefWindowProcA.
            auto key = static_cast<std::uint16_t>(wParam);
            const TShiftState shift = KeyShift();
            m_pane.onKeyDown(&m_pane, key, shift);
            if (key && viewer.KeyDown(key, shift.Has(ssShift), shift.Has(ssCtrl)))
                return 0;
            break;
        }
        case WM_TIMER:
            if (wParam == kHoverTimer) {
                POINT point{};
                ::GetCursorPos(&point);
                // The tick tells the viewer whether the pointer is still directly over this
                // window.
                viewer.HoverTimerTick(::WindowFromPoint(point) == m_window);
            } else if (wParam == kDragTimer) {
                POINT point{};
                ::GetCursorPos(&point);
                ::ScreenToClient(m_window, &point);
                // The pointer's y is taken in paint-area coordinates even outside the window,
                // where it is negative or beyond the area's height.
                viewer.DragScrollStep(point.y - area.top);
            } else if (wParam == kAnimationTimer) {
                viewer.AnimationTick();
            }
            return 0;
        case kActivateLinkMessage:
            viewer.ActivateLink();
            return 0;
        case kFormSubmitMessage:
            viewer.DeliverFormSubmit();
            return 0;
        case WM_COMMAND:
            // Notifications from the document's form controls go to the control host; the rest get
            // default handling.
            if (m_controls && m_controls->HandleCommand(wParam, lParam))
                return 0;
            break;
        case WM_DRAWITEM:
            return TRUE;  // a link's tab stop shows nothing of its own
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The pane learns the focus change and raises onEnter or onExit. The repaint redraws
            // the htFocused frame.
            m_pane.FocusFromWindow(message == WM_SETFOCUS);
            (message == WM_SETFOCUS ? m_pane.onEnter : m_pane.onExit)(&m_pane);
            ::InvalidateRect(m_window, nullptr, FALSE);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcA(m_window, message, wParam, lParam);
}

LRESULT CALLBACK PaneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // WM_NCCREATE is the first message that carries the creation parameters. Messages before it
    // find no peer and get default handling.
    if (message == WM_NCCREATE) {
        auto* peer =
            static_cast<HtmlPanePeer*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
        SetControlOfWindow(window, &peer->Pane());
        peer->Attach(window);
    }
    auto* peer = reinterpret_cast<HtmlPanePeer*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!peer)
        return ::DefWindowProcA(window, message, wParam, lParam);
    // The procedure is noexcept and called by the system, so a std::exception from handling ends
    // here with 0 and does not propagate.
    try {
        return peer->Handle(message, wParam, lParam);
    } catch (const std::exception&) {
        // A link to a missing file leaves the page shown.
        return 0;
    }
}

}  // namespace

std::unique_ptr<HtmlPanePlatform> MakeHtmlPanePlatform()
{
    return std::make_unique<PlatformWin32>();
}

// The parent is the native handle of the pane's parent window, passed as void*.
std::unique_ptr<IControlPeer> CreateHtmlPanePeer(THtmlPane& pane, void* parentWindow)
{
    return std::make_unique<HtmlPanePeer>(pane, static_cast<HWND>(parentWindow));
}

}  // namespace setup::ui
