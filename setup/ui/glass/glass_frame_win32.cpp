/*
 * Puts a form's glass frame onto its window through the desktop window manager's entry points,
 * which are found once at run time so the program still runs where they are absent.
 * ApplyGlassFrame turns a TGlassFrame into margins: the whole window when the sheet flag is on,
 * the form's own margins when glass is merely enabled, and zero margins otherwise. The form
 * binding defined below routes the Glass aspect to it and leaves every other aspect to the
 * ordinary form window.
 */
#include "setup/ui/glass/glass_frame_win32.h"

#include "core/system_library_win32.h"

namespace setup::ui {

namespace {

// Field order left, right, top, bottom is the layout DwmExtendFrameIntoClientArea reads its
// margins in.
struct Margins
{
    int left;
    int right;
    int top;
    int bottom;
};

using CompositionEnabledProc = HRESULT(WINAPI*)(BOOL*);
using ExtendFrameProc = HRESULT(WINAPI*)(HWND, const Margins*);

// dwmapi.dll exists from Vista on only: found at run time, kept for the process.
struct Dwm
{
    CompositionEnabledProc compositionEnabled = nullptr;
    ExtendFrameProc extendFrame = nullptr;
};

const Dwm& DwmApi()
{
    // A function-local static, so the DLL is looked up on the first call only; a missing DLL or a
    // missing export leaves that pointer null.
    static const Dwm dwm = [] {
        Dwm found;
        if (HMODULE library = core::LoadSystemLibrary(L"dwmapi.dll")) {
            found.compositionEnabled = reinterpret_cast<CompositionEnabledProc>(
                ::GetProcAddress(library, "DwmIsCompositionEnabled"));
            found.extendFrame = reinterpret_cast<ExtendFrameProc>(
                ::GetProcAddress(library, "DwmExtendFrameIntoClientArea"));
        }
        return found;
    }();
    return dwm;
}

}  // namespace

bool ApplyGlassFrame(HWND window, const TGlassFrame& glass)
{
    const Dwm& dwm = DwmApi();
    BOOL composition = FALSE;
    // Without both entry points, or with composition off, the window is left untouched and false
    // is returned.
    if (!dwm.compositionEnabled || !dwm.extendFrame ||
        FAILED(dwm.compositionEnabled(&composition)) || !composition)
        return false;
    // Glass disabled keeps zero margins, which takes any earlier extension off the frame.
    Margins margins{0, 0, 0, 0};
    // All -1 margins are the window manager's way of asking for glass over the whole client area.
    if (glass.enabled && glass.sheetOfGlass)
        margins = {-1, -1, -1, -1};
    else if (glass.enabled)
        margins = {glass.left, glass.right, glass.top, glass.bottom};
    const bool applied = SUCCEEDED(dwm.extendFrame(window, &margins));
    ::InvalidateRect(window, nullptr, TRUE);
    return applied;
}

namespace {

class GlassFormWindow final : public FormWindow
{
public:
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        if (aspect == Aspect::Glass)
            ApplyGlassFrame(window, As<TCustomForm>(control).GlassFrame());
        else
            FormWindow::Push(window, control, aspect);
    }
    void PushAll(HWND window, TWinControl& control) const override
    {
        // The base pushes every ordinary aspect first; glass follows only when enabled, so a form
        // without glass makes no window-manager call when its window is created.
        FormWindow::PushAll(window, control);
        if (As<TCustomForm>(control).GlassFrame().enabled)
            Push(window, control, Aspect::Glass);
    }
};

}  // namespace

const ControlBinding& GlassFormBinding()
{
    static const GlassFormWindow binding;
    return binding;
}

}  // namespace setup::ui
