/*
 * Gives each windowed control of the forms library a Win32 window and carries messages and changes
 * between the two. The factory makes one peer per control. A peer uses either the library's own
 * window class, registered once and driven by OwnWindowProc, or a system class such as a common
 * control, subclassed with SubclassProc. Both procedures find the peer through a window property
 * and pass messages to Handle. Handle offers each message in turn to a form's hook, the binding,
 * key and focus handling and wheel handling, then to either the subclassed procedure or the
 * library's own painting, mouse and form handling. Update pushes control changes back into the
 * window.
 */
#include "setup/ui/framework/window_peer_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/common_controls_win32.h"
#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/ui/framework/control_binding_win32.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/gdi_canvas_win32.h"

namespace setup::ui {
namespace {

// Every peer window stores its peer pointer under kPeerProperty. kControlProperty lets
// SetControlOfWindow tie a control to a window that has no peer.
constexpr char kWindowClass[] = "SetupUiWindow";
constexpr char kPeerProperty[] = "SetupUiPeer";
constexpr char kControlProperty[] = "SetupUiControl";

// Declared ahead because RegisterOwnClass and the constructor take their addresses before the
// definitions.
LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The system's cursor of a form-file cursor number; the split cursors are the sizing ones.
HCURSOR SystemCursorOf(TCursor cursor)
{
    // The pairs are searched in order. A cursor number that is not listed yields nullptr, and
    // Handle then leaves WM_SETCURSOR to the default procedure.
    static constexpr std::pair<int, WORD> kCursors[] = {
        {-2, 32512},  {-3, 32515},  {-4, 32513},  {-6, 32643},  {-7, 32645},
        {-8, 32642},  {-9, 32644},  {-10, 32516}, {-11, 32514}, {-12, 32512},
        {-13, 32648}, {-14, 32644}, {-15, 32645}, {-16, 32512}, {-17, 32514},
        {-18, 32648}, {-19, 32650}, {-20, 32651}, {-21, 32649}, {-22, 32646},
    };
    for (const auto& [number, id] : kCursors)
        if (number == cursor)
            return ::LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    return nullptr;
}

void RegisterOwnClass()
{
    // The lambda runs once per process through the static's initialisation. A failed registration
    // is not retried; CreateWindowExA then fails for this class and the constructor throws.
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = OwnWindowProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.lpszClassName = kWindowClass;
        return ::RegisterClassExA(&windowClass) != 0;
    }();
    (void)registered;
}

// Owns one window for one TWinControl. It holds references to the control and its binding, and
// uses both up to its destructor, so both must outlive the peer.
class WindowPeer final : public IControlPeer
{
public:
    WindowPeer(TWinControl& control, HWND parent, const ControlBinding& binding);
    ~WindowPeer() override;

    void Update(Aspect aspect) override;
    bool Focused() const override { return ::GetFocus() == m_window; }
    void SetFocus() override { ::SetFocus(m_window); }
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(m_window); }

    HWND Window() const { return m_window; }
    TWinControl& Control() const { return m_control; }
    const ControlBinding& Binding() const { return m_binding; }
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Called from WM_NCCREATE so that m_window is set before CreateWindowExA returns, because
    // messages sent during creation already reach Handle.
    void Attach(HWND window) { m_window = window; }

private:
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    bool RouteToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Paint();
    // What the parent shows under the control, drawn on the control's off-screen picture.
    void PaintParentBehind(HDC memory, GdiCanvasDevice& device);
    // Hands the wheel on to a control under the mouse that takes it, or scrolls this window.
    void WheelScroll(WPARAM wParam, LPARAM lParam);
    TControl* GraphicChildAt(int x, int y) const;
    // Key and focus events of the control (and of a form that previews keys); true when a
    // handler swallowed the key.
    bool KeyOrFocus(UINT message, WPARAM wParam);
    void PlaceWindow();
    void ApplyFont();
    // The edge and reading order again after a change, the frame measured anew.
    void UpdateFrame();
    // The frame of BorderWidth inside the window's own: kept out of the client area and painted
    // in the control's colour.
    LRESULT BorderWidthFrame(UINT message, WPARAM wParam, LPARAM lParam);
    HBRUSH ColorBrush();

    TWinControl& m_control;
    const ControlBinding& m_binding;
    // Taken from the binding at construction. A null className selects the library's own window
    // class, and extraHeight is added to the height of system-class windows.
    WindowParams m_params;
    HWND m_window = nullptr;
    // The system class's own procedure, saved when subclassing. It is null for the library's own
    // class, and that choice switches both Handle and Default between their two paths.
    WNDPROC m_oldProc = nullptr;
    // The font is created anew on each ApplyFont and held here while the window uses it, because
    // WM_SETFONT does not take the font over.
    core::UniqueGdiObject m_font;
    core::UniqueGdiObject m_brush;
    // The colour m_brush was made for, so ColorBrush makes a new brush only after the control's
    // colour changes.
    TColor m_brushColor = clNone;
    // The windowless child that a button went down on, or null. A release reaches a child only
    // when it lands on that same child.
    TControl* m_pressed = nullptr;
    // True while a TrackMouseEvent request is armed, so mouse moves do not re-arm it.
    // WM_MOUSELEAVE clears it.
    bool m_trackingLeave = false;
    // Set while the library places the window itself, and while a form takes the size the
    // user gave its window, so that neither answers the other.
    bool m_placing = true;
    // True while WM_SIZE pushes the user's window size into the form, so the Bounds update that
    // follows does not move the window again.
    bool m_followingWindow = false;
};

// Each flag of the control's BiDi layout adds its own extended style, independently of the others.
DWORD ReadingOrderExStyle(const TControl& control)
{
    const TBiDiLayout layout = BiDiLayoutOf(control.BiDiMode());
    return (layout.rightToLeftReading ? WS_EX_RTLREADING : 0u) |
           (layout.leftScrollBar ? WS_EX_LEFTSCROLLBAR : 0u) |
           (layout.rightAlignment ? WS_EX_RIGHT : 0u);
}

// The property is read only for windows of this process. A window without the property gives null.
WindowPeer* PeerOf(HWND window)
{
    // A window under the mouse or named in a message may be another program's.
    return IsWindowOfThisProcess(window)
               ? static_cast<WindowPeer*>(::GetPropA(window, kPeerProperty))
               : nullptr;
}

// WM_NCCREATE is the first message that carries the peer, as CreateWindowExA's creation parameter.
// The peer is attached and recorded there, and any message before it goes to DefWindowProcA.
LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* peer =
            static_cast<WindowPeer*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        peer->Attach(window);
        ::SetPropA(window, kPeerProperty, peer);
    }
    WindowPeer* peer = PeerOf(window);
    if (!peer)
        return ::DefWindowProcA(window, message, wParam, lParam);
    try {
        return peer->Handle(message, wParam, lParam);
    } catch (...) {
        // An event handler's failure must not cross the system's call into the window.
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

// Installed only after creation, so messages a system control received while being created never
// reach the peer. A thrown exception yields 0.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    WindowPeer* peer = PeerOf(window);
    if (!peer)
        return ::DefWindowProcA(window, message, wParam, lParam);
    try {
        return peer->Handle(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

WindowPeer::WindowPeer(TWinControl& control, HWND parent, const ControlBinding& binding)
    : m_control(control), m_binding(binding), m_params(m_binding.Params(control))
{
    // Builds the styles from the control's state and creates the window. Font, frame, placement
    // and the binding's properties are then applied in that order.
    m_params.exStyle |= ReadingOrderExStyle(control);
    DWORD style = m_params.style;
    // Only child windows clip their siblings and start visible. A top-level window is left hidden
    // here.
    if (parent)
        style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (control.Visible() && parent)
        style |= WS_VISIBLE;
    if (!control.Enabled())
        style |= WS_DISABLED;
    if (control.TabStop())
        style |= WS_TABSTOP;
    const TRect bounds = control.BoundsRect();
    // Child windows get their control's id so their notifications name them.
    const auto id = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(parent ? 1 : 0));
    const auto* form = dynamic_cast<const TCustomForm*>(&control);
    // Only a top-level form gets an owner window, which the system keeps it above.
    const HWND owner = !parent && form ? reinterpret_cast<HWND>(form->OwnerWindow()) : nullptr;
    // The library's own class is created with this as the creation parameter, so OwnWindowProc
    // attaches the peer during creation. WS_CLIPCHILDREN makes its painting skip child windows.
    if (!m_params.className) {
        RegisterOwnClass();
        m_window = ::CreateWindowExA(m_params.exStyle, kWindowClass, control.Caption().c_str(),
                                     style | WS_CLIPCHILDREN, bounds.left, bounds.top,
                                     bounds.Width(), bounds.Height(), parent ? parent : owner,
                                     parent ? id : nullptr, ::GetModuleHandleA(nullptr), this);
    } else {
        // A system class gets the extra height and its own instance when one is given. The
        // property is set before the procedure is swapped, so SubclassProc finds the peer from its
        // very first message.
        m_window = ::CreateWindowExA(
            m_params.exStyle, m_params.className, control.Caption().c_str(), style, bounds.left,
            bounds.top, bounds.Width(), bounds.Height() + m_params.extraHeight, parent, id,
            m_params.instance ? m_params.instance : ::GetModuleHandleA(nullptr), nullptr);
        if (m_window) {
            ::SetPropA(m_window, kPeerProperty, this);
            m_oldProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
                m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
        }
    }
    // A failed creation throws with the control's name and the system error code. The destructor
    // does not run, because the constructor never completed.
    if (!m_window)
        throw rtl::Exception("Error creating window of control '" + control.Name() + "' (" +
                             std::to_string(::GetLastError()) + ")");
    ApplyFont();
    // A system control was subclassed after it measured its frame.
    if (control.BorderWidth() > 0)
        ::SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Top-level windows are placed once more so that a form takes its size from its client size
    // and can be centred.
    if (!parent)
        PlaceWindow();
    // From here on, a WM_SIZE from the user is passed on to the form.
    m_placing = false;
    // The binding's PushAll comes last, after font, frame and placement, and is given the finished
    // window together with the control.
    m_binding.PushAll(m_window, control);
}

// Does nothing if the system has already destroyed the window, for example together with its
// parent. Otherwise the binding is told first, the original procedure is restored so SubclassProc
// gets no more messages for this peer, the property is removed and the window is destroyed.
WindowPeer::~WindowPeer()
{
    if (!m_window || !::IsWindow(m_window))
        return;
    m_binding.Destroying(m_window);
    if (m_oldProc)
        ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldProc));
    ::RemovePropA(m_window, kPeerProperty);
    ::DestroyWindow(m_window);
}

// A control that is not a form is simply moved to its bounds, with the system class's extra height
// added.
void WindowPeer::PlaceWindow()
{
    auto* form = dynamic_cast<TCustomForm*>(&m_control);
    if (!form) {
        const TRect r = m_control.BoundsRect();
        ::MoveWindow(m_window, r.left, r.top, r.Width(), r.Height() + m_params.extraHeight, TRUE);
        return;
    }
    // The window's size follows from the client size the form keeps.
    RECT rect{0, 0, form->ClientWidth(), form->ClientHeight()};
    ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongPtrA(m_window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrA(m_window, GWL_EXSTYLE)));
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int left = form->Left();
    int top = form->Top();
    // A centred form centres on its owner's window when asked to and it is on screen, else on
    // the work area.
    const HWND owner = reinterpret_cast<HWND>(form->OwnerWindow());
    RECT centre{};
    bool centred = false;
    switch (form->Position()) {
        case TPosition::poOwnerFormCenter:
            if (owner && ::IsWindowVisible(owner) && ::GetWindowRect(owner, &centre)) {
                centred = true;
                break;
            }
            [[fallthrough]];
        case TPosition::poScreenCenter:
        case TPosition::poDesktopCenter:
        case TPosition::poMainFormCenter:
            centred = ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &centre, 0) != FALSE;
            break;
        default:
            break;
    }
    if (centred) {
        // Example: a work area 1920 wide and a window 400 wide give left = 0 + (1920 - 400) / 2 =
        // 760. A window wider than the area gets a negative offset from the area's left edge.
        left = centre.left + (centre.right - centre.left - width) / 2;
        top = centre.top + (centre.bottom - centre.top - height) / 2;
    }
    // m_placing is saved and restored rather than cleared, because the constructor calls this
    // while it is already true.
    const bool placing = m_placing;
    m_placing = true;
    ::SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    m_placing = placing;
}

// Only WS_BORDER and the edge and reading-order extended styles are replaced; every other style
// bit is kept. SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so BorderWidthFrame
// measures the client area anew.
void WindowPeer::UpdateFrame()
{
    const WindowParams params = m_binding.Params(m_control);
    constexpr DWORD kFrameStyles = WS_BORDER;
    constexpr DWORD kFrameExStyles =
        WS_EX_CLIENTEDGE | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;
    const auto style = static_cast<DWORD>(::GetWindowLongPtrA(m_window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrA(m_window, GWL_EXSTYLE));
    const DWORD wantedExStyle = (params.exStyle | ReadingOrderExStyle(m_control)) & kFrameExStyles;
    ::SetWindowLongPtrA(m_window, GWL_STYLE,
                        (style & ~kFrameStyles) | (params.style & kFrameStyles));
    ::SetWindowLongPtrA(m_window, GWL_EXSTYLE, (exStyle & ~kFrameExStyles) | wantedExStyle);
    ::SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_window, nullptr, TRUE);
}

// Runs the default handling first so the system frame is measured and drawn. On WM_NCCALCSIZE it
// then shrinks the client area by BorderWidth; on WM_NCPAINT it fills the ring between the client
// area and that area grown by BorderWidth.
LRESULT WindowPeer::BorderWidthFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default(message, wParam, lParam);
    const int width = m_control.BorderWidth();
    if (message == WM_NCCALCSIZE) {
        // The first rectangle, with or without the others, is the client area to be.
        auto* client = reinterpret_cast<RECT*>(lParam);
        // Each inset is capped at half the size so the client area never turns negative. Example:
        // width 10 on a client 12 high insets 6 at top and bottom, which leaves a height of 0.
        const int across = std::min<int>(width, (client->right - client->left) / 2);
        const int down = std::min<int>(width, (client->bottom - client->top) / 2);
        ::InflateRect(client, -std::max(across, 0), -std::max(down, 0));
        return result;
    }
    // The client rectangle is turned into window coordinates because the window DC used below has
    // its origin at the window's top-left corner.
    RECT window{};
    RECT client{};
    ::GetWindowRect(m_window, &window);
    ::GetClientRect(m_window, &client);
    ::MapWindowPoints(m_window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::OffsetRect(&client, -window.left, -window.top);
    RECT frame = client;
    ::InflateRect(&frame, width, width);
    // The client area is clipped out so that only the ring around it is filled.
    if (HDC dc = ::GetWindowDC(m_window)) {
        ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        ::FillRect(dc, &frame, ColorBrush());
        ::ReleaseDC(m_window, dc);
    }
    return result;
}

void WindowPeer::ApplyFont()
{
    m_font = CreateFontFor(*m_control.Font());
    ::SendMessageA(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), TRUE);
}

// The one cached brush serves the WM_CTLCOLOR answers for child controls as well as the border
// frame.
HBRUSH WindowPeer::ColorBrush()
{
    if (!m_brush || m_brushColor != m_control.Color()) {
        m_brush.Reset(::CreateSolidBrush(ToColorRef(m_control.Color())));
        m_brushColor = m_control.Color();
    }
    return static_cast<HBRUSH>(m_brush.Get());
}

// Applies one changed aspect to the window. The aspect is then always passed to the binding as
// well, whatever the case did.
void WindowPeer::Update(Aspect aspect)
{
    switch (aspect) {
        case Aspect::Bounds:
            // Skipped while WM_SIZE feeds the user's size into the form, so the window is not
            // resized under the user's drag.
            if (!m_followingWindow)
                PlaceWindow();
            break;
        case Aspect::Text: {
            // The window's text is compared first so unchanged text is not set again. A caption of
            // 1023 characters or more cannot be compared in this buffer, so it is always set.
            char current[1024] = {};
            ::GetWindowTextA(m_window, current, sizeof(current));
            if (m_control.Caption() != current || m_control.Caption().size() >= sizeof(current) - 1)
                ::SetWindowTextA(m_window, m_control.Caption().c_str());
            break;
        }
        case Aspect::Visible:
            // A form being shown is brought to the front and painted at once. Any other control is
            // shown without taking activation.
            if (dynamic_cast<TCustomForm*>(&m_control) && m_control.Visible()) {
                ::ShowWindow(m_window, SW_SHOW);
                ::SetForegroundWindow(m_window);
                ::UpdateWindow(m_window);
            } else {
                ::ShowWindow(m_window, m_control.Visible() ? SW_SHOWNA : SW_HIDE);
            }
            break;
        case Aspect::Enabled:
            ::EnableWindow(m_window, m_control.Enabled());
            break;
        case Aspect::Font:
            ApplyFont();
            ::InvalidateRect(m_window, nullptr, TRUE);
            break;
        case Aspect::Color:
        // Only a repaint is needed here; ColorBrush picks up a new colour on its next use.
        case Aspect::Paint:
            ::InvalidateRect(m_window, nullptr, TRUE);
            break;
        case Aspect::Frame:
            UpdateFrame();
            break;
        default:
            break;
    }
    m_binding.Push(m_window, m_control, aspect);
}

// Sends the message to the subclassed system procedure when there is one, and otherwise to
// DefWindowProcA.
LRESULT WindowPeer::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_oldProc)
        return ::CallWindowProcA(m_oldProc, m_window, message, wParam, lParam);
    return ::DefWindowProcA(m_window, message, wParam, lParam);
}

// A parent receives the notifications of its children. Each case finds the child's peer from the
// window named in the message and lets that child's binding handle it. A child without a peer
// returns false, so the parent's own handling goes on.
bool WindowPeer::RouteToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
        case WM_COMMAND:
            if (WindowPeer* child = PeerOf(reinterpret_cast<HWND>(lParam)))
                return child->m_binding.Command(child->m_window, child->m_control, HIWORD(wParam));
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (WindowPeer* child = PeerOf(header->hwndFrom))
                return child->m_binding.Notify(child->m_window, child->m_control, *header, result);
            return false;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (WindowPeer* child = PeerOf(reinterpret_cast<HWND>(lParam)))
                return child->m_binding.Scroll(child->m_window, child->m_control);
            return false;
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (WindowPeer* child = PeerOf(item->hwndItem)) {
                // result is used only when the binding returns true.
                result = TRUE;
                return child->m_binding.DrawItem(child->m_window, child->m_control, *item);
            }
            return false;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            if (WindowPeer* child = PeerOf(reinterpret_cast<HWND>(lParam))) {
                // The child is drawn with its control's colour and font colour, and the cached
                // brush is its background.
                auto dc = reinterpret_cast<HDC>(wParam);
                ::SetBkColor(dc, ToColorRef(child->m_control.Color()));
                ::SetTextColor(dc, ToColorRef(child->m_control.Font()->Color()));
                result = reinterpret_cast<LRESULT>(child->ColorBrush());
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool WindowPeer::KeyOrFocus(UINT message, WPARAM wParam)
{
    switch (message) {
        // Focus changes run the events and inform the control, but never stop the default
        // handling.
        case WM_SETFOCUS:
            m_control.onEnter(&m_control);
            m_control.FocusFromWindow(true);
            return false;
        case WM_KILLFOCUS:
            m_control.onExit(&m_control);
            m_control.FocusFromWindow(false);
            return false;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            // Handlers can clear the key to 0, which stops it from reaching any later handler or
            // the control.
            auto key = static_cast<std::uint16_t>(wParam);
            const TShiftState shift = KeyShift();
            TKeyEvent TWinControl::*event =
                message == WM_KEYDOWN ? &TWinControl::onKeyDown : &TWinControl::onKeyUp;
            // A form with key preview sees its controls' keys first.
            for (TWinControl* parent = m_control.Parent(); parent && key; parent = parent->Parent())
                if (auto* form = dynamic_cast<TCustomForm*>(parent); form && form->KeyPreview())
                    (form->*event)(form, key, shift);
            if (key)
                (m_control.*event)(&m_control, key, shift);
            if (key && message == WM_KEYDOWN)
                m_control.KeyDownFromWindow(key, shift);
            // A handler that cleared the key keeps it from the control.
            return key == 0 || m_control.KeyFromWindow(message == WM_KEYDOWN, key, shift);
        }
        // Only the low byte of the character is kept. The order is the same as for keys:
        // previewing forms first, then onKeyPress, then the control's own handling. A cleared
        // character counts as swallowed.
        case WM_CHAR: {
            char c = static_cast<char>(wParam);
            for (TWinControl* parent = m_control.Parent(); parent && c; parent = parent->Parent())
                if (auto* form = dynamic_cast<TCustomForm*>(parent); form && form->KeyPreview())
                    form->onKeyPress(form, c);
            if (c)
                m_control.onKeyPress(&m_control, c);
            if (c)
                m_control.KeyPressFromWindow(c);
            return c == 0;
        }
        default:
            return false;
    }
}

// Searches from the last child backwards so the topmost of overlapping children wins. Windowed,
// hidden and disabled children are skipped. The right and bottom edges are exclusive.
TControl* WindowPeer::GraphicChildAt(int x, int y) const
{
    const auto& children = m_control.Controls();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TControl* child = *it;
        if (dynamic_cast<TWinControl*>(child) || !child->Visible() || !child->Enabled())
            continue;
        const TRect r = child->BoundsRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return child;
    }
    return nullptr;
}

// Draws the background, optionally the parent behind the control, the control itself and then each
// visible windowless child into a bitmap, and copies the bitmap to the screen in one step.
void WindowPeer::Paint()
{
    PAINTSTRUCT paint;
    HDC target = ::BeginPaint(m_window, &paint);
    RECT client;
    ::GetClientRect(m_window, &client);
    // Painted off screen first, so a page does not flicker while its parts draw.
    core::UniqueMemoryDc memory(::CreateCompatibleDC(target));
    core::UniqueGdiObject bitmap(::CreateCompatibleBitmap(target, client.right, client.bottom));
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    GdiCanvasDevice device(memory.Get());
    {
        TCanvas canvas(&device);
        canvas.Brush().SetColor(m_control.Color());
        canvas.FillRect({0, 0, client.right, client.bottom});
        if (m_control.PaintsParentBehind())
            PaintParentBehind(memory.Get(), device);
        m_control.Paint(canvas);
    }
    // Children are drawn in list order, so later ones lie on top; this matches GraphicChildAt's
    // reverse search.
    for (TControl* child : m_control.Controls()) {
        if (dynamic_cast<TWinControl*>(child) || !child->Visible())
            continue;
        const TRect r = child->BoundsRect();
        // Each child draws at its own origin, clipped to its bounds. RestoreDC undoes both the
        // origin and the clip before the next child.
        const int saved = ::SaveDC(memory.Get());
        ::SetViewportOrgEx(memory.Get(), r.left, r.top, nullptr);
        ::IntersectClipRect(memory.Get(), 0, 0, r.Width(), r.Height());
        TCanvas canvas(&device);
        child->Paint(canvas);
        ::RestoreDC(memory.Get(), saved);
    }
    ::BitBlt(target, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
    ::SelectObject(memory.Get(), old);
    ::EndPaint(m_window, &paint);
}

// Walks up from the window under the mouse to the first window that has a control.
void WindowPeer::WheelScroll(WPARAM wParam, LPARAM lParam)
{
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // The window of a control, not of a part of it (a list's header, an edit box).
    HWND under = ::WindowFromPoint(at);
    while (under && !ControlOfWindow(under))
        under = ::GetParent(under);
    TWinControl* other = under ? ControlOfWindow(under) : nullptr;
    // The wheel goes to another control under the mouse only if that control scrolls for the
    // wheel; otherwise this window scrolls.
    if (other && other != &m_control && other->ScrollsForWheel()) {
        ::SendMessageW(under, WM_MOUSEWHEEL, wParam, lParam);
        return;
    }
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Only whole notches count: a delta of 240 gives 2, and a delta below 120 gives none.
    const int notches = delta / WHEEL_DELTA;
    if (m_control.WheelScrollsSideways()) {
        for (int i = 0; i < std::abs(notches); ++i)
            Default(WM_HSCROLL, notches > 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
        return;
    }
    // 3 stays in place if the system query fails.
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
        for (int i = 0; i < std::abs(notches); ++i)
            Default(WM_VSCROLL, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
    }
    // Example: a delta of 120 with 3 lines gives 3 line-up steps, and a delta of -240 gives 6
    // line-down steps.
    const int steps = delta * static_cast<int>(lines) / WHEEL_DELTA;
    for (int i = 0; i < std::abs(steps); ++i)
        Default(WM_VSCROLL, steps > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

// Moves the origin by the control's position so the parent and its windowless siblings, drawn in
// parent coordinates, land under this control. This control is windowed, so the sibling loop skips
// it.
void WindowPeer::PaintParentBehind(HDC memory, GdiCanvasDevice& device)
{
    TWinControl* parent = m_control.Parent();
    if (!parent)
        return;
    const int saved = ::SaveDC(memory);
    ::SetViewportOrgEx(memory, -m_control.Left(), -m_control.Top(), nullptr);
    {
        TCanvas canvas(&device);
        canvas.Brush().SetColor(parent->Color());
        canvas.FillRect(parent->ClientRect());
        parent->Paint(canvas);
    }
    for (TControl* sibling : parent->Controls()) {
        if (dynamic_cast<TWinControl*>(sibling) || !sibling->Visible())
            continue;
        const TRect r = sibling->BoundsRect();
        const int inner = ::SaveDC(memory);
        ::SetViewportOrgEx(memory, r.left - m_control.Left(), r.top - m_control.Top(), nullptr);
        ::IntersectClipRect(memory, 0, 0, r.Width(), r.Height());
        TCanvas canvas(&device);
        sibling->Paint(canvas);
        ::RestoreDC(memory, inner);
    }
    ::RestoreDC(memory, saved);
}

LRESULT WindowPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = dynamic_cast<TCustomForm*>(&m_control);
    // A form's hook sees every message first and can answer it outright with its own result.
    if (form && form->MessageHook) {
        WindowMessage hooked{message, wParam, lParam, 0};
        if (form->MessageHook(*form, hooked))
            return hooked.result;
    }
    LRESULT result = 0;
    if (RouteToChild(message, wParam, lParam, result))
        return result;
    if (m_binding.OwnMessage(m_window, m_control, message, wParam, lParam, result))
        return result;
    // A swallowed key returns 0, so neither the system control nor DefWindowProcA sees it.
    if (KeyOrFocus(message, wParam))
        return 0;
    if (message == WM_MOUSEWHEEL && m_control.ScrollsForWheel()) {
        WheelScroll(wParam, lParam);
        return 0;
    }
    // The wheel turns at the focused window; a control may scroll for it (an editor inside a
    // grid passes it to the grid) before the window's own handling.
    if (message == WM_MOUSEWHEEL &&
        m_control.MouseWheelFromWindow(GET_WHEEL_DELTA_WPARAM(wParam),
                                       ShiftOfMouseKeys(GET_KEYSTATE_WPARAM(wParam))))
        return 0;
    // Only when BorderWidth is positive; the frame handling calls Default itself.
    if ((message == WM_NCCALCSIZE || message == WM_NCPAINT) && m_control.BorderWidth() > 0)
        return BorderWidthFrame(message, wParam, lParam);
    if (m_oldProc) {
        // A left press can be taken by the control before the system class ever sees it.
        if (message == WM_LBUTTONDOWN &&
            m_control.MousePressFromWindow(ShiftOfMouseKeys(wParam),
                                           static_cast<short>(LOWORD(lParam)),
                                           static_cast<short>(HIWORD(lParam))))
            return 0;
        result = Default(message, wParam, lParam);
        // A system control that takes more keys than its class does (an edit that acts on
        // Enter) says so to dialog navigation.
        if (message == WM_GETDLGCODE) {
            // The system control's own codes are kept, and the control's wanted keys are added on
            // top.
            const unsigned wanted = m_control.WantedKeys();
            result |= (wanted & kwArrows ? DLGC_WANTARROWS : 0) |
                      (wanted & kwChars ? DLGC_WANTCHARS : 0) |
                      (wanted & kwAllKeys ? DLGC_WANTALLKEYS : 0);
        }
        // Clicks of system controls arrive as their notifications; the release is still told.
        if (message == WM_LBUTTONUP || message == WM_RBUTTONUP)
            m_control.onMouseUp(&m_control, message == WM_LBUTTONUP ? mbLeft : mbRight,
                                ShiftOfMouseKeys(wParam), static_cast<short>(LOWORD(lParam)),
                                static_cast<short>(HIWORD(lParam)));
        return result;
    }

    switch (message) {
        case WM_SETCURSOR:
            // Applies only to this window's client area. For other hit areas, or when no cursor
            // maps, the default handling sets the class cursor.
            if (reinterpret_cast<HWND>(wParam) == m_window && LOWORD(lParam) == HTCLIENT) {
                POINT at{};
                ::GetCursorPos(&at);
                ::ScreenToClient(m_window, &at);
                if (HCURSOR cursor = SystemCursorOf(m_control.CursorAt(at.x, at.y))) {
                    ::SetCursor(cursor);
                    return TRUE;
                }
            }
            break;
        case WM_GETMINMAXINFO:
            if (form) {
                // The user sizes the window within the form's limits.
                const TSizeConstraints& limits = *form->Constraints();
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                // Example: a system minimum of 136, a minTrackWidth of 200 and a constraint of 300
                // give 300.
                info->ptMinTrackSize.x = std::max<LONG>(
                    info->ptMinTrackSize.x, std::max(form->minTrackWidth, limits.MinWidth()));
                info->ptMinTrackSize.y = std::max<LONG>(
                    info->ptMinTrackSize.y, std::max(form->minTrackHeight, limits.MinHeight()));
                // A maximum of 0 means no limit. A maximum below the minimum is raised to the
                // minimum.
                if (limits.MaxWidth() > 0)
                    info->ptMaxTrackSize.x =
                        std::max<LONG>(info->ptMinTrackSize.x, limits.MaxWidth());
                if (limits.MaxHeight() > 0)
                    info->ptMaxTrackSize.y =
                        std::max<LONG>(info->ptMinTrackSize.y, limits.MaxHeight());
                return 0;
            }
            break;
        case WM_SIZE:
            // The user sized the form's window: its controls follow.
            if (form && !m_placing && wParam != SIZE_MINIMIZED && !form->Parent()) {
                m_followingWindow = true;
                // The frame's size is kept. Example: a 500x400 form with a 484x361 client, sized
                // to a 600x450 client, becomes 616x489.
                form->SetBounds(form->Left(), form->Top(),
                                LOWORD(lParam) + form->Width() - form->ClientWidth(),
                                HIWORD(lParam) + form->Height() - form->ClientHeight());
                m_followingWindow = false;
            }
            break;
        case WM_ERASEBKGND:
            // Nothing is erased here, because Paint covers the whole client area from its
            // off-screen bitmap.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_GETDLGCODE: {
            const unsigned wanted = m_control.WantedKeys();
            return (wanted & kwArrows ? DLGC_WANTARROWS : 0) |
                   (wanted & kwChars ? DLGC_WANTCHARS : 0) |
                   (wanted & kwAllKeys ? DLGC_WANTALLKEYS : 0) |
                   (wanted & kwButton ? DLGC_BUTTON : 0);
        }
        case WM_MOUSEMOVE:
            if (!m_trackingLeave) {
                // One TME_LEAVE request yields one WM_MOUSELEAVE, so the request is armed again on
                // the first move after each leave.
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_window, 0};
                m_trackingLeave = ::TrackMouseEvent(&track) != 0;
            }
            m_control.MouseMoveFromWindow(ShiftOfMouseKeys(wParam),
                                          static_cast<short>(LOWORD(lParam)),
                                          static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_MOUSELEAVE:
            m_trackingLeave = false;
            m_control.MouseLeaveFromWindow();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            const int x = static_cast<short>(LOWORD(lParam));
            const int y = static_cast<short>(HIWORD(lParam));
            // The second press of a double click is a press too.
            const bool down = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
                              message == WM_RBUTTONDOWN;
            const TMouseButton button =
                message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ? mbRight : mbLeft;
            TShiftState shift = ShiftOfMouseKeys(wParam);
            if (message == WM_LBUTTONDBLCLK)
                shift.Include(ssDouble);
            // A windowless child under the point takes the event in its own coordinates; otherwise
            // the control itself takes it.
            TControl* target = GraphicChildAt(x, y);
            if (down) {
                m_pressed = target;
                // A control tracking its own press hears of the release outside it too.
                if (target || !form)
                    ::SetCapture(m_window);
            } else {
                ::ReleaseCapture();
                // A click is a release over the control the button went down on.
                if (target != m_pressed)
                    target = nullptr;
                m_pressed = nullptr;
            }
            // A form's own area gets releases but not presses; presses on a form go only to its
            // windowless children.
            if (target)
                target->MouseFromWindow(down, button, shift, x - target->Left(), y - target->Top());
            else if (!form || !down)
                m_control.MouseFromWindow(down, button, shift, x, y);
            return 0;
        }
        // Closing goes through the form's Close, because the default handling would destroy the
        // window at once.
        case WM_CLOSE:
            if (form) {
                form->Close();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            if (form) {
                if (LOWORD(wParam) != WA_INACTIVE)
                    form->Activated();
                else
                    form->Deactivated();
            }
            break;
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

}  // namespace

// A peer from CreateOtherPeer takes precedence. Otherwise the binding looked up for the control
// builds a WindowPeer under the parent's window.
std::unique_ptr<IControlPeer> WindowPeerFactory::CreatePeer(TWinControl& control)
{
    // The common controls' and the rich edit's window classes, once for the process, when the
    // first window is made: a run without windows never needs them.
    static const bool classesReady = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS |
                                                            ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                                            ICC_TREEVIEW_CLASSES |
                                                            ICC_UPDOWN_CLASS | ICC_ANIMATE_CLASS};
        core::InitCommonControlsEx(&controls);
        // The rich edit's window class comes with its library; it stays loaded for the process.
        core::LoadSystemLibrary(L"riched20.dll");
        return true;
    }();
    (void)classesReady;
    // A parent that has no peer yet gives a null parent, so the control is created as a top-level
    // window.
    HWND parent = control.Parent() ? WindowOf(*control.Parent()) : nullptr;
    if (std::unique_ptr<IControlPeer> other = CreateOtherPeer(control, parent))
        return other;
    return std::make_unique<WindowPeer>(control, parent, m_lookup(control));
}

// Null when the control has no peer yet.
HWND WindowOf(const TWinControl& control)
{
    return control.Peer() ? reinterpret_cast<HWND>(control.Peer()->Handle()) : nullptr;
}

// Turns the key flags of a mouse message into a shift state. Alt has no such flag, so it is never
// set here.
TShiftState ShiftOfMouseKeys(WPARAM keys)
{
    TShiftState shift;
    if (keys & MK_SHIFT)
        shift.Include(ssShift);
    if (keys & MK_CONTROL)
        shift.Include(ssCtrl);
    if (keys & MK_LBUTTON)
        shift.Include(ssLeft);
    if (keys & MK_RBUTTON)
        shift.Include(ssRight);
    return shift;
}

// GetKeyState is negative while a key is down. It reflects the state as of the message being
// handled.
TShiftState KeyShift()
{
    TShiftState shift;
    if (::GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (::GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    if (::GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    return shift;
}

// A null window, a window that no longer exists and another process's window all give false.
bool IsWindowOfThisProcess(HWND window)
{
    DWORD process = 0;
    return window && ::GetWindowThreadProcessId(window, &process) != 0 &&
           process == ::GetCurrentProcessId();
}

// A peer window gives its own control. Any other window of this process falls back to the property
// set by SetControlOfWindow.
TWinControl* ControlOfWindow(HWND window)
{
    WindowPeer* peer = PeerOf(window);
    if (!peer)
        return IsWindowOfThisProcess(window)
                   ? static_cast<TWinControl*>(::GetPropA(window, kControlProperty))
                   : nullptr;
    return &peer->Control();
}

// A null control removes the association.
void SetControlOfWindow(HWND window, TWinControl* control)
{
    if (control)
        ::SetPropA(window, kControlProperty, control);
    else
        ::RemovePropA(window, kControlProperty);
}

}  // namespace setup::ui
