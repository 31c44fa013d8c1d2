// The windows of the common controls: the page control's tabs, the track bar, the progress bar,
// the up-down control and the animation, each the system's control with its styles, state and
// notifications.
#pragma once

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

const ControlBinding& PageControlBinding();
const ControlBinding& TrackBarBinding();
const ControlBinding& ProgressBarBinding();
const ControlBinding& UpDownBinding();
const ControlBinding& AnimateBinding();

}  // namespace setup::ui
