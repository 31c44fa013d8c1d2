// The windows of the list view and the image combo box: the system's list view with its header
// sort marks and custom draw, and an owner-drawn combo box with images and indents.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

// What a view's window shows under a client point: a list item's index, a tree node; -1 for none.
using DropHitTest = std::function<std::intptr_t(POINT client)>;

// The drop target a list or tree view's window keeps for drags from other programs. The views
// themselves take none; the shell's views bring theirs.
class IViewDropTarget
{
public:
    // Registers the target or revokes it as the control now takes drops or not.
    virtual void Sync(HWND window, TWinControl& control, DropHitTest hitTest) const = 0;
    virtual void Revoke(HWND window) const = 0;

protected:
    ~IViewDropTarget() = default;
};

const ControlBinding& ListViewBinding();
// The list view's window with a drop target.
std::unique_ptr<const ControlBinding> MakeListViewBinding(const IViewDropTarget& drops);
const ControlBinding& ImageComboBinding();

class TNsCustomDraw;

// Carries out what a custom-draw handler asked of an item of a tree or list view: its font
// selected into the record's context (kept until the next notification, when the system is done
// with it) and its colours written into the record. The notification's answer.
LRESULT FinishCustomDraw(TNsCustomDraw& draw, HDC dc, COLORREF& textColor,
                         COLORREF& textBackground);

}  // namespace setup::ui
