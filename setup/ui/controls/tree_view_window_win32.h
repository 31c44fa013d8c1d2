// The window of the tree view.
#pragma once

#include <memory>

#include "setup/ui/controls/list_view_window_win32.h"
#include "setup/ui/framework/control_binding_win32.h"

namespace setup::ui {

const ControlBinding& TreeViewBinding();
// The tree view's window with a drop target.
std::unique_ptr<const ControlBinding> MakeTreeViewBinding(const IViewDropTarget& drops);

class TTreeNode;
// The item of a tree view's window that carries the node; null when none does.
HTREEITEM TreeItemOf(HWND window, const TTreeNode* node);

}  // namespace setup::ui
