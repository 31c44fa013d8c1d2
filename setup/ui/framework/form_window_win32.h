// The windows the library makes for its own controls: a form's top-level window (border and
// caption buttons, staying on top, its region, the user's move) and the plain window of a control
// that paints itself.
#pragma once

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

class FormWindow : public ControlBinding
{
public:
    WindowParams Params(TWinControl& control) const override;
    void Push(HWND window, TWinControl& control, Aspect aspect) const override;
    void PushAll(HWND window, TWinControl& control) const override;
};

// The library's own window: the control paints itself and its windowless children.
const ControlBinding& OwnWindowBinding();

}  // namespace setup::ui
