/*
 * Runs the program's own balloons on Windows. Win32BalloonWindows holds the two balloon fonts and
 * a cache of named bitmaps, and measures texts for the manager's layout. Its Open builds a
 * Win32BalloonWindow, which creates the popup window cut to the layout's outline, embeds the
 * client form's window and then shows it. The window procedure finds that object through
 * GWLP_USERDATA, stored at WM_NCCREATE, and passes each way the balloon can end to
 * BalloonManager::BalloonEnded; Close then reports BalloonHidden. While a balloon shows, a
 * process-wide call-window hook watches the frame window under the anchor and posts a dismiss
 * message when that frame moves, resizes, closes or is covered.
 */
#include "setup/ui/tray/balloon_window_win32.h"

#include "core/library_function_win32.h"
#include "setup/ui/framework/ico_directory.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/tray/balloon_forms.h"
#include "setup/ui/tray/taskbar_win32.h"
#include "setup/ui/tray/tray_platform_win32.h"

namespace setup::ui::tray {

namespace {

constexpr const char* kBalloonClass = "TrayBalloonWindow";
// The only timer the balloon sets; Show starts it, and both Close and its own WM_TIMER kill it, so
// Timeout cannot be reported after the balloon has closed.
constexpr UINT_PTR kHideTimer = 1;
// Posted by the owner watch: the balloon goes at once.
constexpr UINT kDismiss = WM_APP + 0x51;
// Posted for a click on a client's picture and for Escape in a client: handled once the client's
// own handler has returned, as the balloon's end frees the client.
constexpr UINT kClientClick = WM_APP + 0x52;
constexpr UINT kClientEscape = WM_APP + 0x53;

// The watch on the window the balloon belongs to. Process-wide: the hook procedure takes no
// argument of its own, and one balloon shows at a time.
struct OwnerWatch
{
    HHOOK hook = nullptr;
    HWND owner = nullptr;
    HWND balloon = nullptr;
    HWND client = nullptr;  // the client form's window inside the balloon, when it has one
};
// Filled by WatchOwnerOf and emptied by StopWatchingOwner. Close and the destructor stop it only
// when its balloon field names their own window.
OwnerWatch g_ownerWatch;

// False when other is null or either rectangle cannot be read; otherwise true when the two screen
// rectangles share any area.
bool Overlaps(HWND window, HWND other)
{
    RECT a;
    RECT b;
    RECT both;
    return other && ::GetWindowRect(window, &a) && ::GetWindowRect(other, &b) &&
           ::IntersectRect(&both, &a, &b);
}

// Called on the owner's thread before each sent message reaches a window there. Clicking the
// balloon itself activates it, so that case is excluded: a WA_INACTIVE from the owner with other
// == balloon keeps it. Another window that overlaps the balloon and takes activation dismisses it.
// The balloon is ended by a posted message, which its own procedure handles later, outside the
// hook call.
LRESULT CALLBACK WatchOwner(int code, WPARAM first, LPARAM second)
{
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(second);
        const OwnerWatch& watch = g_ownerWatch;
        bool dismiss = false;
        if (call->hwnd == watch.owner) {
            switch (call->message) {
            case WM_DESTROY:
            case WM_SIZE:
            case WM_CLOSE:
            case WM_MOVING:
                dismiss = true;
                break;
            case WM_ACTIVATE: {
                const auto other = reinterpret_cast<HWND>(call->lParam);
                // While the owner is minimized, any activation change dismisses the balloon,
                // whatever the other window is.
                dismiss = ::IsIconic(watch.owner) ||
                          (LOWORD(call->wParam) == WA_INACTIVE && other != watch.balloon &&
                           other != watch.client && Overlaps(watch.balloon, other));
                break;
            }
            default:
                break;
            }
        } else if (call->hwnd == watch.balloon && call->message == WM_ACTIVATE) {
            const auto other = reinterpret_cast<HWND>(call->lParam);
            // A balloon with a client form never goes on its own deactivation. Without one, it
            // goes when a window other than the owner that overlaps it becomes active.
            dismiss = !watch.client && LOWORD(call->wParam) == WA_INACTIVE &&
                      other != watch.owner && Overlaps(watch.balloon, other);
        }
        if (dismiss && watch.balloon)
            ::PostMessageA(watch.balloon, kDismiss, 0, 0);
    }
    return ::CallNextHookEx(nullptr, code, first, second);
}

// A frame is the standard dialog class "#32770", a top-level captioned window with a minimize box,
// maximize box, system menu or popup style, or an MDI child.
bool IsFrameWindow(HWND window)
{
    if (GetWindowClassText(window) == "#32770")
        return true;
    const LONG style = ::GetWindowLongA(window, GWL_STYLE);
    const LONG exStyle = ::GetWindowLongA(window, GWL_EXSTYLE);
    // WS_CAPTION is two style bits, so both must be set; a window with only a border bit does not
    // count as captioned.
    if (!(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION &&
        (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU | WS_POPUP)))
        return true;
    return (exStyle & WS_EX_MDICHILD) != 0;
}

// The frame among the ancestors of the window under the point, from its parent up.
HWND OwnerFrameAt(Point at)
{
    // The window under the point is skipped; the search starts at its parent. The result is null
    // when no ancestor qualifies, and then WatchOwnerOf sets no watch.
    const HWND under = ::WindowFromPoint({at.x, at.y});
    for (HWND window = under ? ::GetParent(under) : nullptr; window; window = ::GetParent(window))
        if (IsFrameWindow(window))
            return window;
    return nullptr;
}

// Only a window of this process can be watched.
void WatchOwnerOf(HWND balloon, HWND client, HWND owner)
{
    DWORD process = 0;
    // The hook is installed for the owner's thread only, so it sees that thread's messages and no
    // others.
    const DWORD thread = owner ? ::GetWindowThreadProcessId(owner, &process) : 0;
    if (!owner || process != ::GetCurrentProcessId())
        return;
    g_ownerWatch.owner = owner;
    g_ownerWatch.balloon = balloon;
    g_ownerWatch.client = client;
    g_ownerWatch.hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WatchOwner, nullptr, thread);
}

void StopWatchingOwner()
{
    if (g_ownerWatch.hook)
        ::UnhookWindowsHookEx(g_ownerWatch.hook);
    // The reset also clears owner and balloon, so a later call of the hook matches no window and
    // posts nothing.
    g_ownerWatch = {};
}

LRESULT CALLBACK BalloonProcedure(HWND window, UINT message, WPARAM first, LPARAM second);

void RegisterBalloonClass()
{
    // Registration happens once per process and its result is not used. If it failed,
    // CreateWindowExA fails too, Created() is false and Open returns null.
    static const bool registered = [] {
        WNDCLASSEXA type{};
        type.cbSize = sizeof(type);
        type.style = CS_DROPSHADOW;
        type.lpfnWndProc = BalloonProcedure;
        type.hInstance = ::GetModuleHandleA(nullptr);
        type.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        type.lpszClassName = kBalloonClass;
        return ::RegisterClassExA(&type) != 0;
    }();
    (void)registered;
}

HRGN OutlineRegion(const BalloonLayout& layout)
{
    const Rect& body = layout.body;
    // Region right and bottom edges are exclusive in GDI, so the +1 puts the body's right and
    // bottom coordinates inside the outline.
    HRGN region = ::CreateRoundRectRgn(body.left, body.top, body.right + 1, body.bottom + 1,
                                       kBalloonCorner, kBalloonCorner);
    // The optional stem triangle is merged into the body. Its own region is deleted after
    // CombineRgn has copied it into region.
    if (layout.stem) {
        POINT points[3];
        for (int i = 0; i < 3; ++i)
            points[i] = {(*layout.stem)[i].x, (*layout.stem)[i].y};
        HRGN stem = ::CreatePolygonRgn(points, 3, WINDING);
        ::CombineRgn(region, region, stem, RGN_OR);
        ::DeleteObject(stem);
    }
    return region;
}

// The named bitmap of the flags' icon; none for no icon and the application's icon.
const char* FlagBitmap(TSxTrayIconInfoFlags flags)
{
    // For niifNone and niifApplication this returns null; Bitmap(nullptr) then gives null and
    // DrawTransparent draws nothing.
    switch (flags) {
    case niifError:
        return "IDB_BALLOON_ERROR";
    case niifInfo:
        return "IDB_BALLOON_INFO";
    case niifWarning:
        return "IDB_BALLOON_WARNING";
    default:
        return nullptr;
    }
}

// Draws the bitmap with the colour of its lower left pixel showing through, as a transparent
// picture does.
void DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y)
{
    BITMAP info{};
    if (!bitmap || !::GetObjectA(bitmap, sizeof(info), &info))
        return;
    const HDC source = ::CreateCompatibleDC(dc);
    const HGDIOBJ before = ::SelectObject(source, bitmap);
    const COLORREF key = ::GetPixel(source, 0, info.bmHeight - 1);
    // Bound on first use: the image library then loads only where a balloon shows a picture.
    static const auto transparentBlt =
        core::LibraryFunction<decltype(&::TransparentBlt)>(L"msimg32.dll", "TransparentBlt");
    // When msimg32.dll or the function cannot be loaded, no picture is drawn at all.
    if (transparentBlt)
        transparentBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth,
                       info.bmHeight, key);
    ::SelectObject(source, before);
    ::DeleteDC(source);
}

// Takes the 16-pixel image picked from the ICO bytes and builds the icon from that image's bytes
// at its offset. Returns null when no image fits. The caller owns the resulting icon.
HICON IconOfFile(const std::string& file)
{
    const auto image = PickIcoImage(file, 16);
    if (!image)
        return nullptr;
    auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(file.data() + image->offset));
    return ::CreateIconFromResourceEx(bytes, static_cast<DWORD>(image->size), TRUE, 0x00030000,
                                      16, 16, LR_DEFAULTCOLOR);
}

class Win32BalloonWindow final : public IBalloonWindow
{
public:
    // The icon is chosen in this order: the request's own icon file, then the application icon for
    // niifApplication, then the flags' bitmap. For example, niifError with no icon bytes draws
    // IDB_BALLOON_ERROR. Passing this as the create parameter lets BalloonProcedure find the
    // object from WM_NCCREATE on.
    Win32BalloonWindow(Win32BalloonWindows& owner, const BalloonRequest& request,
                       const BalloonLayout& layout, bool inTray, BalloonManager& manager,
                       std::unique_ptr<TSxBalloonForm> form)
        : m_owner(owner),
          m_request(request),
          m_layout(layout),
          m_inTray(inTray),
          m_manager(manager),
          m_plan(PlanBlend(request.alpha, request.fade, Win32WindowsVersion().major)),
          m_form(std::move(form))
    {
        RegisterBalloonClass();
        if (!request.icon.empty()) {
            m_icon = IconOfFile(request.icon);
            // Only an icon built from file bytes is destroyed later; the application icon is not.
            m_ownsIcon = m_icon != nullptr;
        }
        if (!m_icon && request.flags == niifApplication)
            m_icon = LoadApplicationIcon();
        if (!m_icon)
            m_iconBitmap = m_owner.Bitmap(FlagBitmap(request.flags));
        DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        if (m_plan.layered)
            exStyle |= WS_EX_LAYERED;
        // Tray balloons are owned by the taskbar window; other balloons have no owner.
        const HWND parent = inTray ? ::FindWindowA("Shell_TrayWnd", nullptr) : nullptr;
        const Rect& at = layout.window;
        m_window = ::CreateWindowExA(exStyle, kBalloonClass, "", WS_POPUP, at.left, at.top,
                                     at.Width(), at.Height(), parent, nullptr,
                                     ::GetModuleHandleA(nullptr), this);
        // On failure the object stays half-built: Open sees Created() false, returns null, and the
        // form is freed with this object.
        if (!m_window)
            return;
        // The window owns the region from here on.
        ::SetWindowRgn(m_window, OutlineRegion(layout), FALSE);
        ::SetWindowPos(m_window, nullptr, at.left, at.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // EmbedClient needs the balloon window as the client's new parent, so it runs only after
        // creation has succeeded.
        m_owner.SetCurrentWindow(m_window);
        EmbedClient();
    }

    // Clearing GWLP_USERDATA before DestroyWindow sends the destruction messages to DefWindowProcA
    // instead of this half-destroyed object. The current window is cleared only when it is still
    // this one.
    ~Win32BalloonWindow() override
    {
        if (g_ownerWatch.balloon == m_window)
            StopWatchingOwner();
        // The client's window goes with its form, before the balloon's.
        m_form.reset();
        if (m_window) {
            ::SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
            ::DestroyWindow(m_window);
        }
        if (m_owner.CurrentWindow() == m_window)
            m_owner.SetCurrentWindow(nullptr);
        if (m_ownsIcon)
            ::DestroyIcon(m_icon);
    }

    bool Created() const { return m_window != nullptr; }

    // The initial alpha is set before the window appears, so the first frame already uses it.
    // SW_SHOWNA shows the window without taking activation away from the user.
    void Show()
    {
        if (m_plan.layered)
            ::SetLayeredWindowAttributes(m_window, 0, static_cast<BYTE>(m_plan.initialAlpha),
                                         LWA_ALPHA);
        ::ShowWindow(m_window, SW_SHOWNA);
        ::SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        const Rect& anchor = m_layout.anchor;
        // The watch looks at the anchor's centre: an anchor of {100, 200, 140, 220} probes the
        // point (120, 210).
        if (!anchor.Empty())
            WatchOwnerOf(
                m_window, Client() ? WindowOf(*Client()) : nullptr,
                OwnerFrameAt({(anchor.left + anchor.right) / 2, (anchor.top + anchor.bottom) / 2}));
        // The manager hears Shown before the fade-in steps, which block this thread while they
        // run.
        m_manager.BalloonShown();
        if (m_plan.fadeIn)
            StepAlpha(FadeInSteps(m_request.alpha, m_inTray));
        // Only a focusable client takes the focus. The previously active and focused windows are
        // saved so that Close can give them back.
        if (TSxBalloonClientForm* client = Client(); client && client->Focusable()) {
            m_savedActive = ::GetActiveWindow();
            m_savedFocus = ::GetFocus();
            ::SetForegroundWindow(m_window);
            ::SetActiveWindow(m_window);
            if (HWND window = WindowOf(*client))
                ::SetFocus(window);
        }
        // The timeout is in milliseconds, so 5 seconds becomes 5000. Zero or a negative value sets
        // no timer, and the balloon stays until it is closed.
        if (m_request.timeoutSeconds > 0)
            ::SetTimer(m_window, kHideTimer, static_cast<UINT>(m_request.timeoutSeconds) * 1000,
                       nullptr);
    }

    // The window is only hidden here; it is destroyed when the manager frees this object. m_closed
    // makes a second call do nothing.
    void Close(bool fade) override
    {
        if (!m_window || m_closed)
            return;
        m_closed = true;
        ::KillTimer(m_window, kHideTimer);
        if (g_ownerWatch.balloon == m_window)
            StopWatchingOwner();
        // A fade-out needs a layered window. Without one, the window simply disappears.
        if (fade && m_plan.layered)
            StepAlpha(FadeOutSteps(m_request.alpha, m_inTray));
        // Hidden is reported before focus is restored and the window is hidden.
        m_manager.BalloonHidden();
        // The saved windows are restored only if they still exist.
        if (m_savedActive && ::IsWindow(m_savedActive))
            ::SetActiveWindow(m_savedActive);
        if (m_savedFocus && ::IsWindow(m_savedFocus))
            ::SetFocus(m_savedFocus);
        ::ShowWindow(m_window, SW_HIDE);
    }

    void Flush() override
    {
        MSG message;
        // Filtering on m_window dispatches only this balloon's waiting messages, such as a posted
        // dismiss or client click.
        while (m_window && ::PeekMessageA(&message, m_window, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&message);
    }

    LRESULT Handle(UINT message, WPARAM first, LPARAM second)
    {
        switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        // A click on the balloon activates it only when its client can take focus; otherwise the
        // previously active window stays active.
        case WM_MOUSEACTIVATE: {
            const TSxBalloonClientForm* client = Client();
            return client && client->Focusable() ? MA_ACTIVATE : MA_NOACTIVATE;
        }
        case WM_MOUSEMOVE:
            Track(Point{GET_X(second), GET_Y(second)});
            return 0;
        case WM_MOUSELEAVE:
            m_hover = false;
            m_tracking = false;
            InvalidateClose();
            return 0;
        case WM_LBUTTONDOWN:
            if (InClose(Point{GET_X(second), GET_Y(second)})) {
                m_pressed = true;
                ::SetCapture(m_window);
                InvalidateClose();
            }
            return 0;
        // A press and release both on the close button report CloseButton. A press and release
        // both elsewhere report UserClick. A press on the button with a release outside it, or the
        // reverse, reports nothing.
        case WM_LBUTTONUP: {
            const bool wasPressed = m_pressed;
            m_pressed = false;
            ::ReleaseCapture();
            const bool inClose = InClose(Point{GET_X(second), GET_Y(second)});
            InvalidateClose();
            // The manager may free this window: nothing of it is touched after.
            if (wasPressed && inClose)
                m_manager.BalloonEnded(BalloonEnd::CloseButton);
            else if (!wasPressed && !inClose)
                m_manager.BalloonEnded(BalloonEnd::UserClick);
            return 0;
        }
        case WM_TIMER:
            if (first == kHideTimer) {
                ::KillTimer(m_window, kHideTimer);
                m_manager.BalloonEnded(BalloonEnd::Timeout);
            }
            return 0;
        // A wParam of 0 means the application lost activation; tray balloons ignore this.
        case WM_ACTIVATEAPP:
            if (first == 0 && !m_inTray)
                m_manager.BalloonEnded(BalloonEnd::Dismissed);
            return 0;
        case kDismiss:
            m_manager.BalloonEnded(BalloonEnd::Dismissed);
            return 0;
        case kClientClick:
            m_manager.BalloonEnded(BalloonEnd::UserClick);
            return 0;
        case kClientEscape:
            m_manager.BalloonEnded(BalloonEnd::CloseButton);
            return 0;
        default:
            return ::DefWindowProcA(m_window, message, first, second);
        }
    }

    HWND Window() const { return m_window; }

private:
    // The value goes through a signed short, so coordinates left of or above the window under
    // capture stay negative.
    static int GET_X(LPARAM value) { return static_cast<short>(LOWORD(value)); }
    static int GET_Y(LPARAM value) { return static_cast<short>(HIWORD(value)); }

    // With closeButton at (200, 8) and a 16 by 16 button, this gives {200, 8, 216, 24}.
    RECT CloseRect() const
    {
        const Size size = m_owner.CloseButtonSize();
        const Point& at = m_layout.closeButton;
        return {at.x, at.y, at.x + size.width, at.y + size.height};
    }

    bool InClose(Point at) const
    {
        const RECT rect = CloseRect();
        return ::PtInRect(&rect, POINT{at.x, at.y}) != FALSE;
    }

    void InvalidateClose()
    {
        const RECT rect = CloseRect();
        ::InvalidateRect(m_window, &rect, FALSE);
    }

    // TrackMouseEvent is requested once per entry into the window. WM_MOUSELEAVE clears
    // m_tracking, so the next move arms it again. The button is repainted only when the hover
    // state changes.
    void Track(Point at)
    {
        if (!m_tracking) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_window, 0};
            m_tracking = ::TrackMouseEvent(&track) != FALSE;
        }
        const bool hover = InClose(at);
        if (hover != m_hover) {
            m_hover = hover;
            InvalidateClose();
        }
    }

    // The close button's bitmap: pressed, under the mouse, or at rest.
    void PaintCloseButton(HDC dc)
    {
        // A pressed button wins over hover, so it shows pushed even while the mouse is over it.
        const char* name = m_pressed ? "IDB_BALLOON_BUTTON_CLOSE_PUSHED"
                           : m_hover ? "IDB_BALLOON_BUTTON_CLOSE_ACTIVE"
                                     : "IDB_BALLOON_BUTTON_CLOSE_INACTIVE";
        DrawTransparent(dc, m_owner.Bitmap(name), m_layout.closeButton.x, m_layout.closeButton.y);
    }

    TSxBalloonClientForm* Client() const { return m_form ? m_form->Client() : nullptr; }

    // The client form's window goes inside the balloon below the text.
    void EmbedClient()
    {
        // The callbacks capture the balloon's handle rather than this, and only post to it.
        TSxBalloonClientForm* client = Client();
        if (!client)
            return;
        const HWND balloon = m_window;
        m_form->onUserClick = [balloon] { ::PostMessageA(balloon, kClientClick, 0, 0); };
        m_form->onEscape = [balloon] { ::PostMessageA(balloon, kClientEscape, 0, 0); };
        const Rect& place = m_layout.client;
        // The width is set first, so the Width() and Height() passed to SetBounds reflect the new
        // width.
        client->SetClientWidth(place.Width());
        client->SetBounds(place.left, place.top, client->Width(), client->Height());
        // The form stays held even when its window cannot be made; only the embedding is skipped.
        try {
            client->HandleNeeded();
        } catch (const std::exception&) {
            return;  // a client whose window cannot be made is left out
        }
        const HWND window = WindowOf(*client);
        LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
        // Turns the form's window into a plain child without caption or sizing frame. Dropping
        // WS_EX_APPWINDOW keeps it off the taskbar, and SWP_FRAMECHANGED makes the new frame
        // styles take effect.
        style = (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD;
        ::SetWindowLongPtrA(window, GWL_STYLE, style);
        LONG_PTR exStyle = ::GetWindowLongPtrA(window, GWL_EXSTYLE);
        exStyle &= ~static_cast<LONG_PTR>(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
        ::SetWindowLongPtrA(window, GWL_EXSTYLE, exStyle);
        ::SetParent(window, balloon);
        ::SetWindowPos(window, nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        client->Show();
    }

    // Each value is applied, painted at once and held for kFadeStepMilliseconds. Eight steps
    // therefore block this thread for eight times that delay.
    void StepAlpha(const std::vector<int>& steps)
    {
        for (const int value : steps) {
            ::SetLayeredWindowAttributes(m_window, 0, static_cast<BYTE>(value), LWA_ALPHA);
            ::UpdateWindow(m_window);
            ::Sleep(kFadeStepMilliseconds);
        }
    }

    // Painting goes in order: tool-tip background, 16-pixel icon or bitmap, bold single-line title
    // clipped at the client's right edge, wrapped text in the layout's text rectangle, close
    // button, and last a one-pixel border traced from the window region so that it follows the
    // rounded body and the stem.
    void Paint()
    {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(m_window, &paint);
        RECT client;
        ::GetClientRect(m_window, &client);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
        if (m_icon)
            ::DrawIconEx(dc, m_layout.icon.x, m_layout.icon.y, m_icon, 16, 16, 0, nullptr,
                         DI_NORMAL);
        else
            DrawTransparent(dc, m_iconBitmap, m_layout.icon.x, m_layout.icon.y);
        const HGDIOBJ before = ::SelectObject(dc, m_owner.TitleFont());
        RECT title{m_layout.title.x, m_layout.title.y, client.right, client.bottom};
        ::DrawTextA(dc, m_request.title.c_str(), -1, &title, DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, m_owner.TextFont());
        RECT text{m_layout.text.left, m_layout.text.top, m_layout.text.right,
                  m_layout.text.bottom};
        ::DrawTextA(dc, m_request.text.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, before);
        PaintCloseButton(dc);
        // GetWindowRgn copies the window's region into this temporary one, which is deleted here;
        // the window keeps its own region.
        HRGN outline = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetWindowRgn(m_window, outline) != ERROR)
            ::FrameRgn(dc, outline, ::GetSysColorBrush(COLOR_INFOTEXT), 1, 1);
        ::DeleteObject(outline);
        ::EndPaint(m_window, &paint);
    }

    Win32BalloonWindows& m_owner;
    BalloonRequest m_request;
    BalloonLayout m_layout;
    bool m_inTray;
    BalloonManager& m_manager;
    BlendPlan m_plan;
    HWND m_window = nullptr;
    std::unique_ptr<TSxBalloonForm> m_form;
    HICON m_icon = nullptr;
    HBITMAP m_iconBitmap = nullptr;
    bool m_ownsIcon = false;
    HWND m_savedActive = nullptr;
    HWND m_savedFocus = nullptr;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_tracking = false;
    bool m_closed = false;
};

// Messages before WM_NCCREATE, and those sent while CreateWindowExA is still running and m_window
// is therefore null, go to DefWindowProcA. So do messages after the destructor has cleared the
// user data.
LRESULT CALLBACK BalloonProcedure(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTA*>(second);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* balloon = reinterpret_cast<Win32BalloonWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!balloon || !balloon->Window())
        return ::DefWindowProcA(window, message, first, second);
    return balloon->Handle(message, first, second);
}

// Uses the system status-bar font's metrics with the face replaced by Tahoma. If the metrics
// cannot be read, it falls back to a fixed height with Tahoma.
HFONT BalloonFont(bool bold)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTA font{};
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        font = metrics.lfStatusFont;
    else
        font.lfHeight = -11;
    lstrcpynA(font.lfFaceName, "Tahoma", LF_FACESIZE);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return ::CreateFontIndirectA(&font);
}

// With DT_CALCRECT nothing is drawn. DrawTextA grows the rectangle: a word-wrapped text keeps the
// given width and gains height, while a single line takes its own width.
SIZE MeasureText(HFONT font, const std::string& text, UINT format, int width)
{
    const HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ before = ::SelectObject(dc, font);
    RECT rect{0, 0, width, 0};
    ::DrawTextA(dc, text.c_str(), -1, &rect, format | DT_CALCRECT | DT_NOPREFIX);
    ::SelectObject(dc, before);
    ::DeleteDC(dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Win32BalloonWindows::Win32BalloonWindows()
    : m_textFont(BalloonFont(false)), m_titleFont(BalloonFont(true))
{}

Win32BalloonWindows::~Win32BalloonWindows()
{
    ::DeleteObject(m_textFont);
    ::DeleteObject(m_titleFont);
    // The cache can hold null entries for missing resources; only real bitmaps are deleted.
    for (const auto& [name, bitmap] : m_bitmaps)
        if (bitmap)
            ::DeleteObject(bitmap);
}

// A null name returns null without being cached. Any other name is loaded once, and a failed load
// is also remembered, so the lookup is not repeated.
HBITMAP Win32BalloonWindows::Bitmap(const char* name)
{
    if (!name)
        return nullptr;
    const auto found = m_bitmaps.find(name);
    if (found != m_bitmaps.end())
        return found->second;
    auto* bitmap = static_cast<HBITMAP>(
        ::LoadImageA(::GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    m_bitmaps[name] = bitmap;
    return bitmap;
}

Size Win32BalloonWindows::MeasureTitle(const std::string& title)
{
    // An empty title is measured as a space, so the layout still gets one line's height, but its
    // width is reported as 0.
    const SIZE size = MeasureText(m_titleFont, title.empty() ? " " : title, DT_SINGLELINE, 0);
    return {title.empty() ? 0 : size.cx, size.cy};
}

int Win32BalloonWindows::TextHeightAt(const std::string& text, int width)
{
    return MeasureText(m_textFont, text, DT_WORDBREAK, width).cy;
}

// Returns null when the window could not be created. Show runs before returning, so the manager's
// BalloonShown fires inside Open, before Open hands the window back.
std::unique_ptr<IBalloonWindow> Win32BalloonWindows::Open(const BalloonRequest& request,
                                                          const BalloonLayout& layout, bool inTray,
                                                          BalloonManager& manager,
                                                          std::unique_ptr<TSxBalloonForm> form)
{
    auto window = std::make_unique<Win32BalloonWindow>(*this, request, layout, inTray, manager,
                                                       std::move(form));
    if (!window->Created())
        return nullptr;
    window->Show();
    return window;
}

}  // namespace setup::ui::tray
