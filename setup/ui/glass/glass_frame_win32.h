// A form's glass frame on its window, through the desktop window manager when the system has one
// and composition is on; elsewhere nothing happens.
#pragma once

#include <windows.h>

#include "setup/ui/framework/form.h"
#include "setup/ui/framework/form_window_win32.h"

namespace setup::ui {

// True when the frame took the setting (false without composition).
bool ApplyGlassFrame(HWND window, const TGlassFrame& glass);

// A form's window that also carries the form's glass frame.
const ControlBinding& GlassFormBinding();

}  // namespace setup::ui
