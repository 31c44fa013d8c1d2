#include "setup/ui/framework/capture_win32.h"

#include <windows.h>

#include <fstream>

#include "core/screen_copy_win32.h"
#include "core/unique_handle.h"
#include "setup/htmlview/images/png_writer.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/framework/window_peer_win32.h"

namespace setup::ui {
namespace {

// The screen keeps what windows drew only once they painted: paint everything now.
void Repaint(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    ::GdiFlush();
}

// Copies the window as the screen shows it now.
htmlview::PixelImage CopyFromScreen(HWND window)
{
    RECT r;
    ::GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;

    HDC screen = ::GetDC(nullptr);
    core::UniqueMemoryDc memory(::CreateCompatibleDC(screen));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    core::UniqueGdiObject bitmap(
        ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) {
        ::ReleaseDC(nullptr, screen);
        throw rtl::Exception("No bitmap for a picture of the window");
    }
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    core::CopyWindowFromScreen(window, memory.Get());
    ::SelectObject(memory.Get(), old);
    ::ReleaseDC(nullptr, screen);

    htmlview::PixelImage image;
    image.Allocate(width, height, 24, static_cast<std::uint64_t>(width) * height * 4 + 1024);
    const auto* source = static_cast<const std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = source + static_cast<std::size_t>(y) * width * 4;
        std::uint8_t* to = image.Row(y);
        for (int x = 0; x < width; ++x) {
            to[3 * x] = from[4 * x];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x + 2];
        }
    }
    return image;
}

// Whether a visible window of another program lies over part of the window. The screen is
// shared: a window of a program started beside this one may come up over it for a moment. The
// program's own windows above it (a list dropped down, a menu) are part of what it shows.
bool CoveredByAnotherProgram(HWND window)
{
    RECT ours;
    ::GetWindowRect(window, &ours);
    const DWORD self = ::GetCurrentProcessId();
    for (HWND above = ::GetWindow(::GetAncestor(window, GA_ROOT), GW_HWNDPREV); above;
         above = ::GetWindow(above, GW_HWNDPREV)) {
        DWORD program = 0;
        ::GetWindowThreadProcessId(above, &program);
        RECT theirs, common;
        if (program != self && ::IsWindowVisible(above) && ::GetWindowRect(above, &theirs) &&
            ::IntersectRect(&common, &ours, &theirs))
            return true;
    }
    return false;
}

// Repaints and copies the window once no other program's window lies over it, raising it first
// when asked. A window that stays covered for three seconds is copied as the screen shows it.
htmlview::PixelImage CopyUncovered(HWND window, bool raise)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (raise)
            ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (!CoveredByAnotherProgram(window)) {
            Repaint(window);
            htmlview::PixelImage picture = CopyFromScreen(window);
            if (!CoveredByAnotherProgram(window))
                return picture;
        }
        ::Sleep(100);
    }
    Repaint(window);
    return CopyFromScreen(window);
}

}  // namespace

htmlview::PixelImage CaptureForm(TCustomForm& form, bool repaint)
{
    HWND window = WindowOf(form);
    if (!window || !::IsWindowVisible(window))
        throw rtl::Exception("Form '" + form.Name() + "' is not on the screen");
    if (!repaint)
        return CaptureWindow(reinterpret_cast<std::uintptr_t>(window), false);
    return CopyUncovered(window, true);
}

htmlview::PixelImage CaptureWindow(std::uintptr_t handle, bool repaint)
{
    const HWND window = reinterpret_cast<HWND>(handle);
    if (repaint)
        return CopyUncovered(window, false);
    ::GdiFlush();
    return CopyFromScreen(window);
}

TPoint ClientOffsetInCapture(TCustomForm& form)
{
    HWND window = WindowOf(form);
    RECT r;
    ::GetWindowRect(window, &r);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    return {origin.x - r.left, origin.y - r.top};
}

void SavePngFile(const htmlview::PixelImage& image, const std::string& path)
{
    const std::vector<std::uint8_t> png = htmlview::SavePng(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out)
        throw rtl::Exception("Cannot write " + path);
}

}  // namespace setup::ui
