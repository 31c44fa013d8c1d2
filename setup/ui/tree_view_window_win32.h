// The window of the tree view.
#pragma once

#include "setup/ui/control_windows_win32.h"

namespace setup::ui {

const ControlBinding& TreeViewBinding();

}  // namespace setup::ui
