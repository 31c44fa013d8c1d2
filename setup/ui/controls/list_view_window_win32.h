// The windows of the list view and the image combo box: the system's list view with its header
// sort marks and custom draw, and an owner-drawn combo box with images and indents.
#pragma once

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

const ControlBinding& ListViewBinding();
const ControlBinding& ImageComboBinding();

class TNsCustomDraw;

// Carries out what a custom-draw handler asked of an item of a tree or list view: its font
// selected into the record's context (kept until the next notification, when the system is done
// with it) and its colours written into the record. The notification's answer.
LRESULT FinishCustomDraw(TNsCustomDraw& draw, HDC dc, COLORREF& textColor,
                         COLORREF& textBackground);

}  // namespace setup::ui
