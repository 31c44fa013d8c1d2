/*
 * Saves a window's screen image as a 24-bit bitmap file, and runs the message loop long enough for
 * a shown window to paint. CaptureAndClose shows the window, pumps for 700 ms, saves, then
 * destroys it, in that order. The copy is therefore taken after painting, and the window is
 * destroyed whatever the save returns.
 */
#include "tests/support/window_capture_win32.h"

#include <filesystem>
#include <fstream>

#include "core/screen_copy_win32.h"

namespace testsupport {

bool SaveWindow(HWND window, const std::wstring& path)
{
    RECT r;
    ::GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height makes a bottom-up image, the row order that the bitmap file format stores.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    core::CopyWindowFromScreen(window, memory);
    // Rows are padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, rounded up to 32.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD size = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + size;
    info.bmiHeader.biSizeImage = size;
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), size);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return out.good();
}

void Pump(DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    MSG message;
    // The signed difference keeps the wait correct when the tick counter wraps around zero.
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(20);
    }
}

bool CaptureAndClose(HWND window, const std::wstring& path)
{
    if (!window)
        return false;
    ::ShowWindow(window, SW_SHOW);
    Pump(700);
    const bool saved = SaveWindow(window, path);
    ::DestroyWindow(window);
    return saved;
}

}  // namespace testsupport
