// The window of the tree view.
#pragma once

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

const ControlBinding& TreeViewBinding();

}  // namespace setup::ui
