// What the user does with the tree's nodes: key commands, the shell's verbs and context menu,
// renaming, and dragging nodes out or shell items in.
#include "setup/ui/framework/menus.h"
#include "setup/ui/shell/shell_commands.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/shell/shell_transfer.h"

namespace setup::ui {

bool TNsShellTree::KeyCommand(std::uint16_t key, TShiftState shift)
{
    // Returns false, leaving the key to default handling, when the option is off or a node's edit
    // box is open.
    if (!m_options.Has(nstoDefaultKeyHandling) || EditingNode())
        return false;
    TTreeNode* node = Selected();
    // Each command acts on the selected node and reports the key as handled whatever the verb's
    // outcome.
    switch (ShellCommandOfKey(key, shift)) {
        case ShellCommand::Refresh:
            RefreshTree();
            return true;
        case ShellCommand::Rename:
            EditNode(node);
            return true;
        case ShellCommand::Copy:
            InvokeVerb(node, "copy");
            return true;
        case ShellCommand::Cut:
            InvokeVerb(node, "cut");
            return true;
        case ShellCommand::Paste:
            InvokeVerb(node, "paste");
            return true;
        case ShellCommand::Delete:
            InvokeVerb(node, "delete");
            return true;
        default:
            return false;
    }
}

void TNsShellTree::KeyDownFromWindow(std::uint16_t& key, TShiftState shift)
{
    // Zeroing the key marks it handled, so the window does not act on it as well.
    if (KeyCommand(key, shift))
        key = 0;
}

bool TNsShellTree::InvokeVerb(TTreeNode* node, const std::string& verb)
{
    IShellNamespace* shell = Shell();
    const TNsShTreeData* data = DataOf(node);
    // The root has no parent folder to run a verb in, so it is refused like an unknown node.
    if (!shell || !data || !node->Parent())
        return false;
    const bool done = shell->InvokeVerb(AbsoluteOf(node->Parent()), {data->relative}, verb);
    // The tree is refreshed whether or not the verb succeeded, since it may have changed items
    // either way.
    RefreshTree();
    return done;
}

void TNsShellTree::SetPopupMenu(TPopupMenu* menu)
{
    // The free notification moves to the new menu, so Notification clears m_popupMenu when that
    // menu is freed.
    if (m_popupMenu)
        m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = menu;
    if (m_popupMenu)
        m_popupMenu->FreeNotification(this);
}

void TNsShellTree::ContextMenuFromWindow(TTreeNode* node, int x, int y)
{
    TPoint at{x, y};
    TPopupMenu* popup = m_popupMenu;
    // The handler may move the point or swap or clear the popup; the shell's menu comes first when
    // enabled, and the popup shows only when that menu was not shown.
    onNodeContextMenu(this, node, at, popup);
    if (m_options.Has(nstoContextMenus) && ShowShellContextMenu(node, at.x, at.y))
        return;
    if (popup)
        popup->Popup(at.x, at.y);
}

bool TNsShellTree::ShellItemOf(const TTreeNode* node, IdList& folder, IdList& item) const
{
    const TNsShTreeData* data = DataOf(node);
    if (!data)
        return false;
    // For the root, the folder is the base's parent and the item is the root's relative list, the
    // base's last item.
    folder = node->Parent() ? AbsoluteOf(node->Parent()) : IdListParent(m_base->GetIdList(), 1);
    item = data->relative;
    return true;
}

bool TNsShellTree::ShowShellContextMenu(TTreeNode* node, int x, int y)
{
    IShellNamespace* shell = Shell();
    IdList folder, item;
    // The desktop as the root has no folder above it to ask for its menu.
    if (!shell || !ShellItemOf(node, folder, item) ||
        IdListCount(AbsoluteOf(node)).value_or(0) == 0)
        return false;
    auto menu = shell->ContextMenu(folder, {item}, !readOnly);
    if (!menu)
        return false;
    const std::uintptr_t owner = Peer() ? Peer()->Handle() : 0;
    // m_menuOpen is set only while the menu is tracked; hints from its items go to onPopupHint.
    m_menuOpen = true;
    const ShellMenuChoice choice = TrackShellMenu(
        *menu, owner, x, y, [this](const std::string& hint) { onPopupHint(this, hint); });
    m_menuOpen = false;
    if (choice.action == ShellMenuAction::Rename)
        EditNode(node);
    else if (choice.action == ShellMenuAction::Invoke)
        RefreshTree();
    else if (choice.action == ShellMenuAction::SendTo)
        shell->SendTo(choice.id, folder, {item});
    // A refresh held back while the menu was open runs now.
    RunPendingRefresh();
    return true;
}

void TNsShellTree::BeginDragFromWindow(TTreeNode* node, bool rightButton)
{
    IShellNamespace* shell = Shell();
    const TNsShTreeData* data = DataOf(node);
    if (!shell || !m_options.Has(nstoOleDrag) || !data || !node->Parent())
        return;
    const IdList parent = AbsoluteOf(node->Parent());
    // The drop-effect bits are also the attribute bits, so this asks which of copy, move and link
    // the item allows; none falls back to all three.
    const std::uint32_t allowed = shell->Attributes(parent, data->relative, kDropAll);
    SetDropHighlight(node);
    m_dragging = true;
    const bool dropped = shell->Drag(parent, {data->relative}, allowed ? allowed : kDropAll,
                                     rightButton ? kKeyRightButton : kKeyLeftButton);
    m_dragging = false;
    SetDropHighlight(nullptr);
    // A finished drop marks a refresh, run at once unless the tree is busy.
    if (dropped)
        m_pendingRefresh = true;
    RunPendingRefresh();
}

TTreeNode* TNsShellTree::NodeOfHit(std::intptr_t hit) const
{
    // The window's hit is checked against the nodes this tree holds.
    auto* node = reinterpret_cast<TTreeNode*>(hit);
    // The hit is cast but used only after DataOf confirms it is a node of this tree; a nonpositive
    // hit gives null.
    return hit > 0 && DataOf(node) ? node : nullptr;
}

DropSpot TNsShellTree::DropSpotAt(std::intptr_t hit, std::uint32_t, DropStep step)
{
    TTreeNode* node = NodeOfHit(hit);
    DropSpot spot;
    // A drag that comes in over the root is answered once the mouse moves on it.
    if (!node || (step == DropStep::Enter && !node->Parent()) ||
        !ShellItemOf(node, spot.folder, spot.item))
        return {};
    // Forward hands the drop to the item under the mouse, within its folder.
    spot.kind = DropSpot::Forward;
    spot.highlight = hit;
    return spot;
}

void TNsShellTree::Highlight(std::intptr_t spot)
{
    SetDropHighlight(NodeOfHit(spot));
}

void TNsShellTree::RestedOn(std::intptr_t hit)
{
    TTreeNode* node = NodeOfHit(hit);
    // Nodes already open are left alone.
    if (!node || node->expanded)
        return;
    ExpandNode(node);
    // The window shows the node open.
    Items()->OnChange();
}

bool TNsShellTree::CanEditNode(const TTreeNode* node) const
{
    IShellNamespace* shell = Shell();
    const TNsShTreeData* data = DataOf(node);
    // The root is never renamed here: it is the base folder the page asked for.
    if (!TTreeView::CanEditNode(node) || !shell || !data || !node->Parent())
        return false;
    return shell->Attributes(AbsoluteOf(node->Parent()), data->relative, kAttrCanRename) &
           kAttrCanRename;
}

void TNsShellTree::EditedFromWindow(TTreeNode* node, const std::string* text)
{
    // Nodes not made by this tree are edited by the base class; for shell nodes the base gets no
    // text and the shown name comes from RenameNode, while empty text renames nothing.
    if (!DataOf(node)) {
        TTreeView::EditedFromWindow(node, text);
    } else {
        TTreeView::EditedFromWindow(node, nullptr);
        if (text && !text->empty())
            RenameNode(node, *text);
    }
    RunPendingRefresh();
}

bool TNsShellTree::RenameNode(TTreeNode* node, const std::string& name)
{
    IShellNamespace* shell = Shell();
    TNsShTreeData* data = DataOf(node);
    if (!shell || !data || !node->Parent() || name.empty())
        return false;
    const IdList parent = AbsoluteOf(node->Parent());
    // Set before renaming so the change notice the rename raises is swallowed; cleared again when
    // the rename fails.
    m_renaming = true;
    auto renamed = shell->Rename(parent, data->relative, name);
    if (!renamed) {
        m_renaming = false;
        return false;
    }
    // Descendants hold relative lists only, so they follow the new name by themselves.
    data->relative = *renamed;
    node->SetText(shell->DisplayName(parent, *renamed, ShellNameKind::InFolder));
    // The new name may change the node's place among its siblings.
    SortChildren(node->Parent());
    // The selected node's absolute list changed, so its new folder is sent to the locator and
    // linked controls.
    if (node == Selected())
        Publish(node);
    return true;
}

}  // namespace setup::ui
