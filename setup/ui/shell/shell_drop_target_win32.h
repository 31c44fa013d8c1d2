// The drop target a shell control's window registers: each step of a drag over the window is
// handed to the control's drop logic, with the control scrolled near its edges and a node the
// mouse rests on opened.
#pragma once

#include <windows.h>

#include <objidl.h>

#include "setup/ui/controls/list_view_window_win32.h"
#include "setup/ui/shell/shell_namespace.h"

namespace setup::ui {

class TWinControl;

// A dragged data object as the shell's folders take it.
class Win32DragData final : public IDragData
{
public:
    explicit Win32DragData(IDataObject& data) : object(data) {}
    IDataObject& object;
};

// Registers the window when its control is a drop site that takes drops; the window revokes it
// as it goes.
void RegisterShellDropTarget(HWND window, TWinControl& control, DropHitTest hitTest);
void RevokeShellDropTarget(HWND window);
// Registers or revokes as the control now takes drops or not.
void SyncShellDropTarget(HWND window, TWinControl& control, DropHitTest hitTest);

// The windows of the shell's tree and list: the tree and list views' windows with this target.
const ControlBinding& ShellTreeBinding();
const ControlBinding& ShellListBinding();

}  // namespace setup::ui
