/*
 * Maps a form's properties to Win32 window styles and pushes later changes to an existing window.
 * Params is read when the window is made, so border and caption buttons come only from it. Push
 * handles the aspects that can change in place: show state, topmost, region and a user move.
 * PushAll applies a region right after creation. OwnWindowBinding hands out one shared binding
 * with default parameters for controls that paint themselves.
 */
#include "setup/ui/framework/form_window_win32.h"

#include <optional>
#include <vector>

#include "setup/ui/framework/form.h"

namespace setup::ui {
namespace {

class OwnWindow final : public ControlBinding
{
public:
    // Default parameters: a null class name means the library's own class, with no extra styles.
    WindowParams Params(TWinControl& control) const override { return {}; }
};

void ApplyRegion(HWND window, const std::optional<std::vector<TRect>>& rects)
{
    // A null or empty list leaves region null, and SetWindowRgn with null gives the window back
    // its full rectangle.
    HRGN region = nullptr;
    if (rects)
        for (const TRect& r : *rects) {
            HRGN part = ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
            // The first rectangle becomes the region, and each later one is merged in with RGN_OR
            // and then freed.
            if (!region) {
                region = part;
                continue;
            }
            ::CombineRgn(region, region, part, RGN_OR);
            ::DeleteObject(part);
        }
    // The window owns the region from here on.
    if (!::SetWindowRgn(window, region, TRUE) && region)
        ::DeleteObject(region);
}

}  // namespace

WindowParams FormWindow::Params(TWinControl& control) const
{
    auto& form = As<TCustomForm>(control);
    WindowParams params;
    const TBorderIcons icons = form.BorderIcons();
    DWORD system = icons.Has(biSystemMenu) ? WS_SYSMENU : 0;
    switch (form.BorderStyle()) {
        case TFormBorderStyle::bsNone:
            params.style = WS_POPUP;
            // A borderless window never gets a system menu, whatever BorderIcons holds.
            system = 0;
            break;
        case TFormBorderStyle::bsSingle:
            params.style = WS_CAPTION | (icons.Has(biMinimize) ? WS_MINIMIZEBOX : 0) |
                           (icons.Has(biMaximize) ? WS_MAXIMIZEBOX : 0);
            break;
        // Dialog and tool-window borders never take minimize or maximize boxes.
        case TFormBorderStyle::bsDialog:
            params.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
            params.exStyle = WS_EX_DLGMODALFRAME;
            break;
        case TFormBorderStyle::bsToolWindow:
            params.style = WS_CAPTION;
            params.exStyle = WS_EX_TOOLWINDOW;
            break;
        case TFormBorderStyle::bsSizeToolWin:
            params.style = WS_CAPTION | WS_THICKFRAME;
            params.exStyle = WS_EX_TOOLWINDOW;
            break;
        case TFormBorderStyle::bsSizeable:
            params.style = WS_CAPTION | WS_THICKFRAME |
                           (icons.Has(biMinimize) ? WS_MINIMIZEBOX : 0) |
                           (icons.Has(biMaximize) ? WS_MAXIMIZEBOX : 0);
            break;
    }
    params.style |= system;
    params.exStyle |= form.ExtraExStyle();
    if (form.FormStyle() == TFormStyle::fsStayOnTop)
        params.exStyle |= WS_EX_TOPMOST;
    return params;
}

void FormWindow::Push(HWND window, TWinControl& control, Aspect aspect) const
{
    auto& form = As<TCustomForm>(control);
    if (aspect == Aspect::State) {
        // Indexed by WindowState's order: wsNormal restores, wsMinimized minimizes, wsMaximized
        // maximizes. A hidden form keeps only the field until it is shown.
        static constexpr int kShow[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
        if (form.Visible())
            ::ShowWindow(window, kShow[static_cast<int>(form.WindowState())]);
    }
    // Changes only the topmost order, without moving, resizing or activating the window.
    if (aspect == Aspect::Style)
        ::SetWindowPos(window,
                       form.FormStyle() == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST,
                       0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (aspect == Aspect::Shape)
        ApplyRegion(window, form.WindowRegion());
    if (aspect == Aspect::UserMove) {
        ::ReleaseCapture();
        // SC_MOVE with the caption's hit code: the system's own move loop.
        ::SendMessageA(window, WM_SYSCOMMAND, SC_MOVE + 2, 0);
    }
}

void FormWindow::PushAll(HWND window, TWinControl& control) const
{
    // With no region the window already has its full rectangle, so nothing is pushed.
    if (As<TCustomForm>(control).WindowRegion())
        Push(window, control, Aspect::Shape);
}

const ControlBinding& OwnWindowBinding()
{
    // One stateless instance serves every self-painting control.
    static const OwnWindow binding;
    return binding;
}

}  // namespace setup::ui
