#include "setup/ui/skin/skin_windows_win32.h"

#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/glyph_buttons.h"

namespace setup::ui::skin {
namespace {

// The skinned check box and radio button: the library's own window, drawn by the control, with
// the button's check query answered and Enter turned into Tab when the control asks for it.
class SkinnedCheckWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override { return {}; }
    void Push(HWND window, TWinControl& control, Aspect aspect) const override
    {
        // A radio button is a tab stop only while checked.
        if (aspect != Aspect::State)
            return;
        const LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
        ::SetWindowLongPtrA(window, GWL_STYLE,
                            control.TabStop() ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP});
    }
    bool OwnMessage(HWND window, TWinControl& control, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) const override
    {
        auto& button = As<TSkCustomGlyphButton>(control);
        if (message == BM_GETCHECK) {
            auto* box = dynamic_cast<TSkCustomCheckBox*>(&button);
            result = box ? box->State() : button.Checked() ? BST_CHECKED : BST_UNCHECKED;
            return true;
        }
        if (message == BM_CLICK) {
            button.Accelerator();
            return true;
        }
        if (message == WM_KEYDOWN && wParam == VK_RETURN && button.tabOnEnter) {
            ::PostMessageA(window, WM_KEYDOWN, VK_TAB, 0);
            return true;
        }
        return message == WM_KEYUP && wParam == VK_RETURN && button.tabOnEnter;
    }
};

// The skinned bitmap button: drawn by the control; dialog navigation's click is its accelerator.
class SkinnedButtonWindow final : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override { return {}; }
    bool OwnMessage(HWND window, TWinControl& control, UINT message, WPARAM wParam, LPARAM lParam,
                    LRESULT& result) const override
    {
        if (message != BM_CLICK)
            return false;
        As<TSkBmpButton>(control).Accelerator();
        return true;
    }
};

}  // namespace

const ControlBinding& GlyphButtonBinding()
{
    static const SkinnedCheckWindow binding;
    return binding;
}

const ControlBinding& BmpButtonBinding()
{
    static const SkinnedButtonWindow binding;
    return binding;
}

}  // namespace setup::ui::skin
