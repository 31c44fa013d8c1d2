/*
 * Shows start-up's splash bitmap and a "preparing" window with an icon, a line of text and a
 * progress bar. Show loads the bitmap from file; when it loads and its window is made, SplashProc
 * paints it from the handle kept in the window's user data, and the preparing window moves right
 * of the splash's middle and below it, kept on the screen. Progress calls act only once the bar
 * exists and repaint both windows directly. Close hides the windows, then lets go of them and the
 * bitmap.
 */
#include "setup/deployrun/startup_windows_win32.h"
#include "core/common_controls_win32.h"

#include <commctrl.h>

#include <algorithm>

namespace setup::deployrun {

namespace {

constexpr const char* kSplashClass = "TSetupSplash";
constexpr int kPreparingWidth = 420;
constexpr int kPreparingHeight = 150;

void RegisterSplashClass(WNDPROC procedure)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kSplashClass;
    ::RegisterClassA(&windowClass);  // a second registration fails harmlessly
}

// Windows XP (5.1) on gets the newer icon.
HICON PreparingIcon()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&version);
#pragma GCC diagnostic pop
    // For example, version 5.0 gives IDI_APPLICATION, while 5.1 and 6.0 give IDI_INFORMATION.
    const bool newer =
        version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
    return ::LoadIcon(nullptr, newer ? IDI_INFORMATION : IDI_APPLICATION);
}

}  // namespace

LRESULT CALLBACK Win32StartupWindows::SplashProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) noexcept
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(window, &paint);
        // Show stores the handle only after the window is made, so a paint before then reads zero
        // and leaves the window blank.
        const auto bitmap = reinterpret_cast<HBITMAP>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        BITMAP info{};
        if (bitmap && ::GetObjectA(bitmap, sizeof info, &info)) {
            const HDC memory = ::CreateCompatibleDC(dc);
            const HGDIOBJ old = ::SelectObject(memory, bitmap);
            ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void Win32StartupWindows::Show(const std::string& splashBitmap, const std::string& caption,
                               const std::string& text)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    core::InitCommonControlsEx(&controls);
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);

    // Centred unless a splash shows: on a 1024x768 screen, left (1024-420)/2 = 302 and top
    // (768-150)/2 = 309.
    int left = (screenWidth - kPreparingWidth) / 2;
    int top = (screenHeight - kPreparingHeight) / 2;
    m_bitmap.Reset(
        ::LoadImageA(nullptr, splashBitmap.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    BITMAP info{};
    // A missing or unreadable file leaves no bitmap, so no splash is made and the preparing window
    // stays centred.
    if (m_bitmap && ::GetObjectA(m_bitmap.Get(), sizeof info, &info)) {
        RegisterSplashClass(&SplashProc);
        const int splashLeft = (screenWidth - info.bmWidth) / 2;
        const int splashTop = (screenHeight - info.bmHeight) / 2;
        m_splash.Reset(::CreateWindowExA(WS_EX_TOOLWINDOW, kSplashClass, "", WS_POPUP, splashLeft,
                                         splashTop, info.bmWidth, info.bmHeight, nullptr, nullptr,
                                         instance, nullptr));
        if (m_splash) {
            ::SetWindowLongPtrA(m_splash.Get(), GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(m_bitmap.Get()));
            ::ShowWindow(m_splash.Get(), SW_SHOWNOACTIVATE);
            ::UpdateWindow(m_splash.Get());
            // For a 400x300 bitmap on 1024x768: splashLeft 312 and splashTop 234, so left =
            // 312+200+50 = 562 and top = 234+300+25 = 559. The caps 768-150-45 = 573 and
            // 1024-420-25 = 579 leave both values as they are.
            left = splashLeft + info.bmWidth / 2 + 50;
            top = splashTop + info.bmHeight + 25;
            top = std::min(top, screenHeight - kPreparingHeight - 45);
            left = std::min(left, screenWidth - kPreparingWidth - 25);
        }
    }

    // "#32770" is the system dialog class, giving the window a dialog's look without a dialog
    // template.
    m_preparing.Reset(::CreateWindowExA(
        WS_EX_DLGMODALFRAME, "#32770", caption.c_str(), WS_POPUP | WS_CAPTION | WS_BORDER, left,
        top, kPreparingWidth, kPreparingHeight, nullptr, nullptr, instance, nullptr));
    if (!m_preparing)
        return;  // no display: start-up goes on without its windows
    const HWND icon = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, 12, 12,
                                        32, 32, m_preparing.Get(), nullptr, instance, nullptr);
    ::SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(PreparingIcon()), 0);
    ::CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 56, 12,
                      kPreparingWidth - 72, 48, m_preparing.Get(), nullptr, instance, nullptr);
    // The bar is a child of the preparing window, so its handle is held raw and lives only as long
    // as that window.
    m_progress =
        ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 12, 72,
                          kPreparingWidth - 32, 18, m_preparing.Get(), nullptr, instance, nullptr);
    ::ShowWindow(m_preparing.Get(), SW_SHOWNORMAL);
    Repaint();
}

void Win32StartupWindows::SetProgressRange(int maximum)
{
    // With no preparing window there is no bar, and both progress calls do nothing.
    if (!m_progress)
        return;
    ::SendMessageA(m_progress, PBM_SETRANGE32, 0, maximum);
    ::SendMessageA(m_progress, PBM_SETPOS, 1, 0);
}

void Win32StartupWindows::StepProgress()
{
    if (!m_progress)
        return;
    ::SendMessageA(m_progress, PBM_DELTAPOS, 1, 0);
    Repaint();
}

void Win32StartupWindows::Repaint()
{
    if (m_preparing)
        ::UpdateWindow(m_preparing.Get());
    // A hidden splash is not repainted.
    if (m_splash && ::IsWindowVisible(m_splash.Get()))
        ::UpdateWindow(m_splash.Get());
}

void Win32StartupWindows::Close()
{
    if (m_preparing)
        ::ShowWindow(m_preparing.Get(), SW_HIDE);
    m_preparing.Reset();
    // The bar went with its parent; clearing the handle makes later progress calls do nothing.
    m_progress = nullptr;
    if (m_splash)
        ::ShowWindow(m_splash.Get(), SW_HIDE);
    m_splash.Reset();
    // The bitmap is let go only after the splash that paints from it has been released.
    m_bitmap.Reset();
}

}  // namespace setup::deployrun
