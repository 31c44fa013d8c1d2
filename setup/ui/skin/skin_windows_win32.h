// The windows of the skinned controls: the library's own windows, drawn by the controls, with the
// system's button messages answered.
#pragma once

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui::skin {

// The check box's and radio button's window.
const ControlBinding& GlyphButtonBinding();
// The bitmap button's window.
const ControlBinding& BmpButtonBinding();

}  // namespace setup::ui::skin
