/*
 * Answers the skinned controls' questions about the screen on Windows: colour depth read once and
 * cached, system colours from GetSysColor, and check box and radio glyphs drawn into an off-screen
 * 32-bit cell. The visual-styles functions are looked up once through a function-local static, and
 * the themed paths test that all five were found. The classic path uses DrawFrameControl and needs
 * no such library. A glyph comes back as a PixelImage, or as none whenever a step fails, so the
 * caller can draw its own look.
 */
#include "setup/ui/skin/skin_display_win32.h"

#include <windows.h>

#include <type_traits>

#include <uxtheme.h>
#include <vssym32.h>

#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/ui/skin/flat_glyphs.h"

namespace setup::ui::skin {

namespace {

// The visual-styles library, loaded on first use: systems before it have none, and the program
// must still start there.
struct ThemeLibrary
{
    using IsThemeActiveCall = BOOL(WINAPI*)();
    using OpenThemeDataCall = HTHEME(WINAPI*)(HWND, LPCWSTR);
    using DrawThemeBackgroundCall = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*,
                                                     const RECT*);
    using CloseThemeDataCall = HRESULT(WINAPI*)(HTHEME);

    ThemeLibrary()
    {
        HMODULE module = core::LoadSystemLibrary(L"uxtheme.dll");
        if (!module)
            return;
        const auto find = [module](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
                reinterpret_cast<void*>(::GetProcAddress(module, name)));
            return call != nullptr;
        };
        // The && chain stops at the first name not found, leaving loaded false and the later
        // pointers null; every caller tests loaded before calling through them.
        loaded = find(isThemeActive, "IsThemeActive") && find(isAppThemed, "IsAppThemed") &&
                 find(openThemeData, "OpenThemeData") &&
                 find(drawThemeBackground, "DrawThemeBackground") &&
                 find(closeThemeData, "CloseThemeData");
    }

    bool loaded = false;
    IsThemeActiveCall isThemeActive = nullptr;
    IsThemeActiveCall isAppThemed = nullptr;
    OpenThemeDataCall openThemeData = nullptr;
    DrawThemeBackgroundCall drawThemeBackground = nullptr;
    CloseThemeDataCall closeThemeData = nullptr;
};

const ThemeLibrary& Themes()
{
    // Built on the first call; a function-local static is initialised once per process, even with
    // several threads.
    static const ThemeLibrary library;
    return library;
}

// The theme's state of a button part: normal, hot, pressed, disabled, in groups of four for
// unchecked, checked and (check boxes) mixed.
int ThemeState(const SystemGlyphRequest& request)
{
    // Disabled wins over pressed, and pressed over hot.
    int state = CBS_UNCHECKEDNORMAL;
    if (request.disabled)
        state = CBS_UNCHECKEDDISABLED;
    else if (request.pressed)
        state = CBS_UNCHECKEDPRESSED;
    else if (request.hot)
        state = CBS_UNCHECKEDHOT;
    // A radio button maps only state 1 to the checked group and any other state to unchecked. For
    // example, a hot checked check box gives CBS_UNCHECKEDHOT + 4, which is CBS_CHECKEDHOT.
    const int group = request.radio ? (request.state == 1 ? 1 : 0) : request.state;
    return state + 4 * group;
}

UINT FrameControlState(const SystemGlyphRequest& request)
{
    UINT state = request.radio ? DFCS_BUTTONRADIO | DFCS_MONO : DFCS_BUTTONCHECK;
    if (request.state == 1)
        state |= DFCS_CHECKED;
    // A grayed check box sets both the checked flag and the three-state flag.
    if (request.state == 2)
        state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (request.pressed)
        state |= DFCS_PUSHED;
    if (request.disabled)
        state |= DFCS_INACTIVE;
    return state;
}

}  // namespace

bool Win32SkinDisplay::FullColor() const
{
    if (!m_fullColor) {
        HDC screen = ::GetDC(nullptr);
        // NUMCOLORS is -1 on screens of more than 8 bits per pixel.
        m_fullColor = ::GetDeviceCaps(screen, NUMCOLORS) == -1;
        ::ReleaseDC(nullptr, screen);
    }
    return *m_fullColor;
}

Rgb32 Win32SkinDisplay::SystemColor(int index) const
{
    return static_cast<Rgb32>(::GetSysColor(index));
}

bool Win32SkinDisplay::VisualStylesActive() const
{
    const ThemeLibrary& themes = Themes();
    // All three must hold: the library loaded, a theme active in the system, and theming on for
    // this application.
    return themes.loaded && themes.isThemeActive() && themes.isAppThemed();
}

std::optional<htmlview::PixelImage> Win32SkinDisplay::SystemGlyph(
    const SystemGlyphRequest& request) const
{
    // A zero or negative size gives none before any GDI object is made.
    if (request.width <= 0 || request.height <= 0)
        return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = request.width;
    // A negative height makes the section top-down, so pixel row y is glyph row y, which the copy
    // loop below relies on.
    info.bmiHeader.biHeight = -request.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    core::UniqueGdiObject cell(
        ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    core::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!cell.Get() || !dc.Get() || !bits)
        return std::nullopt;
    HGDIOBJ old = ::SelectObject(dc.Get(), cell.Get());
    RECT rect{0, 0, request.width, request.height};
    // The cell is filled before drawing, so any part the theme leaves undrawn shows the requested
    // background.
    core::UniqueGdiObject background(::CreateSolidBrush(request.background));
    ::FillRect(dc.Get(), &rect, static_cast<HBRUSH>(background.Get()));
    bool drawn = false;
    const ThemeLibrary& themes = Themes();
    if (request.themed) {
        // A null window opens the button theme data without tying it to a window; if the open
        // fails, drawn stays false.
        if (HTHEME theme = themes.loaded ? themes.openThemeData(nullptr, L"BUTTON") : nullptr) {
            drawn = SUCCEEDED(themes.drawThemeBackground(
                theme, dc.Get(), request.radio ? BP_RADIOBUTTON : BP_CHECKBOX, ThemeState(request),
                &rect, nullptr));
            themes.closeThemeData(theme);
        }
    } else {
        drawn = ::DrawFrameControl(dc.Get(), &rect, DFC_BUTTON, FrameControlState(request));
    }
    ::GdiFlush();
    ::SelectObject(dc.Get(), old);
    if (!drawn)
        return std::nullopt;
    // The GdiFlush above makes GDI finish writing the section before its bits are read here.
    htmlview::PixelImage glyph = NewPixels(request.width, request.height, 0);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int y = 0; y < request.height; ++y)
        for (int x = 0; x < request.width; ++x) {
            const std::uint32_t bgr = pixels[y * request.width + x];
            // Each 32-bit pixel holds blue in the low byte and red in bits 16 to 23, so 0x00FF8000
            // becomes MakeRgb(255, 128, 0).
            SetPixel(glyph, x, y, MakeRgb((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
        }
    return glyph;
}

}  // namespace setup::ui::skin
