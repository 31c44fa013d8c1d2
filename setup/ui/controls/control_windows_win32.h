// The windows of the standard controls: edit, memo and rich edit, button, static text, list box,
// check list box and combo box, each the system's control with its styles, state and
// notifications.
#pragma once

#include <string>

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

const ControlBinding& EditBinding();
const ControlBinding& MemoBinding();
const ControlBinding& RichEditBinding();
const ControlBinding& ButtonBinding();
const ControlBinding& StaticTextBinding();
const ControlBinding& ListBoxBinding();
const ControlBinding& CheckListBoxBinding();
const ControlBinding& ComboBoxBinding();

// The text an ended caption edit reports, on the heap to be posted to the control once the edit
// box is gone; none when the edit was cancelled.
std::string* NewEditedText(const char* text, bool wide);

}  // namespace setup::ui
