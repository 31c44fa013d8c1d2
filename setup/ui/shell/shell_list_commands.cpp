// What the user does with the list's items: opening, going up, key commands, the shell's verbs
// and context menu, renaming, and dragging items out or shell items in.
#include <algorithm>
#include <cctype>

#include "setup/ui/framework/menus.h"
#include "setup/ui/shell/shell_commands.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/shell/shell_transfer.h"

namespace setup::ui {

namespace {

// True when the path ends in ".lnk" in any letter case. Paths shorter than four characters never
// do.
bool IsShortcutPath(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".lnk";
}

}  // namespace

// Renaming needs both the base class's consent and the shell's rename attribute on the item.
bool TNsShellList::CanEditItem(std::int32_t index) const
{
    IShellNamespace* shell = Shell();
    if (!shell || !TCustomListView::CanEditItem(index) ||
        index >= static_cast<std::int32_t>(m_items.size()))
        return false;
    return shell->Attributes(m_folder->GetIdList(), m_items[index], kAttrCanRename) &
           kAttrCanRename;
}

std::string TNsShellList::EditTextOf(std::int32_t index) const
{
    IShellNamespace* shell = Shell();
    // Indexes outside m_items fall back to the base class's text.
    if (!shell || index < 0 || index >= static_cast<std::int32_t>(m_items.size()))
        return TCustomListView::EditTextOf(index);
    return shell->DisplayName(m_folder->GetIdList(), m_items[index], ShellNameKind::ForEditing);
}

void TNsShellList::EditedFromWindow(std::int32_t index, const std::string* text)
{
    // The caption changes only when the shell renamed the item.
    TCustomListView::EditedFromWindow(-1, nullptr);
    // With a null text no rename is attempted. Either way, any refresh left pending then runs.
    if (text)
        RenameItem(index, *text);
    RunPendingRefresh();
}

bool TNsShellList::IsFolderItem(int index) const
{
    IShellNamespace* shell = Shell();
    if (!shell || index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    return shell->Attributes(m_folder->GetIdList(), m_items[index], kAttrFolder) & kAttrFolder;
}

void TNsShellList::EnterFolder(const IdList& absolute)
{
    // With nsloDontChangeFolder the list never navigates. When a tree or combo is linked, the move
    // goes through it rather than straight to the locator.
    if (m_options.Has(nsloDontChangeFolder))
        return;
    if (m_tree)
        m_tree->NavigateTo(absolute);
    else if (m_combo)
        m_combo->GetFolder()->SetIdList(absolute);
    else
        m_folder->SetIdList(absolute);
}

void TNsShellList::OpenSelection()
{
    IShellNamespace* shell = Shell();
    if (!shell)
        return;
    // A selection the tree has yet to pass on, and a pending refresh, come first.
    if (m_tree)
        m_tree->m_publish.Flush();
    m_refresh.Flush();
    const IdList folder = m_folder->GetIdList();
    const std::vector<std::size_t> selection = SelectedIndexes();
    // With several items selected, the handler may take the open. Otherwise all of them go to the
    // shell together with an empty verb name.
    if (selection.size() > 1) {
        if (DblClickOpenHandled())
            return;
        std::vector<IdList> items;
        for (std::size_t i : selection)
            items.push_back(m_items[i]);
        shell->InvokeVerb(folder, items, "");
        return;
    }
    const int index = ItemIndex();
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    const IdList& item = m_items[index];
    // A folder is entered, not invoked.
    if (shell->Attributes(folder, item, kAttrFolder) & kAttrFolder) {
        EnterFolder(ConcatIdLists(folder, item));
        return;
    }
    // A shortcut to a folder is entered in place rather than opened elsewhere.
    const std::string path = ItemPath(index);
    if (IsShortcutPath(path)) {
        const auto link = shell->ResolveShellLink(path, 1, false);
        const auto target = link ? shell->ParsePath(link->path) : std::nullopt;
        // The link is resolved and its path parsed. It is entered only when it names a non-desktop
        // item that has the folder attribute, tested through its parent and last item.
        if (target && IdListCount(*target).value_or(0) > 0 &&
            (shell->Attributes(IdListParent(*target, 1), IdListLast(*target), kAttrFolder) &
             kAttrFolder)) {
            EnterFolder(*target);
            return;
        }
    }
    // Anything else is offered to the handler and, if the handler does not take it, invoked with
    // an empty verb name.
    if (!DblClickOpenHandled())
        shell->InvokeVerb(folder, {item}, "");
}

void TNsShellList::GoUp(int levels)
{
    if (m_options.Has(nsloDontChangeFolder))
        return;
    // With a tree, the walk goes up from the selected node and stops at the root: five levels from
    // a node two deep ends at the root.
    if (m_tree) {
        TTreeNode* node = m_tree->Selected();
        for (int i = 0; node && node->Parent() && i < levels; ++i)
            node = node->Parent();
        if (node)
            m_tree->NavigateTo(m_tree->AbsoluteOf(node));
    } else if (m_combo) {
        m_combo->GoUp(levels);
    } else {
        const IdList folder = m_folder->GetIdList();
        const std::size_t count = IdListCount(folder).value_or(0);
        // levels is clamped to the item count, so going up never passes the desktop: a two-item
        // folder with levels 5 becomes the desktop.
        if (count > 0)
            m_folder->SetIdList(IdListParent(folder, std::min<std::size_t>(levels, count)));
    }
}

bool TNsShellList::RenameItem(int index, const std::string& name)
{
    IShellNamespace* shell = Shell();
    if (!shell || index < 0 || index >= static_cast<int>(m_items.size()) || name.empty())
        return false;
    const IdList folder = m_folder->GetIdList();
    // The flag is set before the shell renames, so ChangeNotified swallows the notice the rename
    // causes. It is cleared if the rename fails.
    m_renaming = true;
    auto renamed = shell->Rename(folder, m_items[index], name);
    if (!renamed) {
        m_renaming = false;
        return false;
    }
    // The item's new ID list replaces the old one, and the caption is read from the renamed item.
    m_items[index] = *renamed;
    TListItem shown = Item(index);
    shown.caption = shell->DisplayName(folder, *renamed, ShellNameKind::InFolder);
    SetItem(index, std::move(shown));
    return true;
}

bool TNsShellList::KeyCommand(std::uint16_t key, TShiftState shift)
{
    if (!m_options.Has(nsloDefaultKeyHandling))
        return false;
    // Unmodified Enter and Backspace are handled here, ahead of the shared key mapping.
    if (shift.bits == 0 && key == kKeyEnter) {
        OpenSelection();
        return true;
    }
    if (shift.bits == 0 && key == kKeyBack) {
        GoUp(1);
        return true;
    }
    switch (ShellCommandOfKey(key, shift)) {
        case ShellCommand::Refresh:
            FillList();
            return true;
        case ShellCommand::SelectAll:
            SelectAll();
            return true;
        case ShellCommand::Rename:
            EditItem(ItemIndex());
            return true;
        case ShellCommand::Copy:
            InvokeVerbOnSelection("copy");
            return true;
        case ShellCommand::Cut:
            InvokeVerbOnSelection("cut");
            return true;
        // Paste and Delete refresh the list straight after their verb.
        case ShellCommand::Paste:
            InvokeVerbOnFolder("paste");
            RefreshList();
            return true;
        case ShellCommand::Delete:
            InvokeVerbOnSelection("delete");
            RefreshList();
            return true;
        default:
            return false;
    }
}

void TNsShellList::SetPopupMenu(TPopupMenu* menu)
{
    // The free notification lets Notification clear m_popupMenu when that menu is destroyed.
    if (m_popupMenu)
        m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = menu;
    if (m_popupMenu)
        m_popupMenu->FreeNotification(this);
}

void TNsShellList::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomListView::Notification(component, operation);
    if (operation == forms::Operation::Remove && component == m_popupMenu)
        m_popupMenu = nullptr;
}

void TNsShellList::ContextMenuFromWindow(int x, int y)
{
    TPoint at{x, y};
    TPopupMenu* popup = m_popupMenu;
    // The handler may change both the point and the menu that will pop up.
    onItemContextMenu(this, ItemIndex(), at, popup);
    IShellNamespace* shell = Shell();
    const std::vector<IdList> items = SelectedIdLists();
    // The shell's menu, when there is one for the selection, takes the place of the handler's.
    if (shell && m_options.Has(nsloContextMenus) && !items.empty()) {
        ShowShellContextMenu(at.x, at.y);
        return;
    }
    if (popup)
        popup->Popup(at.x, at.y);
}

void TNsShellList::ShowShellContextMenu(int x, int y)
{
    IShellNamespace* shell = Shell();
    const std::vector<IdList> items = SelectedIdLists();
    if (!shell || items.empty())
        return;
    const IdList folder = m_folder->GetIdList();
    // Rename is offered only when the list is not read-only and the focused item has a path.
    const bool canRename = !readOnly && !ItemPath(ItemIndex()).empty();
    auto menu = shell->ContextMenu(folder, items, canRename);
    if (!menu)
        return;
    const std::uintptr_t owner = Peer() ? Peer()->Handle() : 0;
    // m_menuOpen stays set for as long as the shell menu is being tracked.
    m_menuOpen = true;
    const ShellMenuChoice choice = TrackShellMenu(
        *menu, owner, x, y, [this](const std::string& hint) { onPopupHint(this, hint); });
    m_menuOpen = false;
    // Rename edits the focused item, an invoked verb may refresh network folders, and Send To
    // passes the chosen id on.
    if (choice.action == ShellMenuAction::Rename)
        EditItem(ItemIndex());
    else if (choice.action == ShellMenuAction::Invoke)
        RefreshAfterVerb();
    else if (choice.action == ShellMenuAction::SendTo)
        shell->SendTo(choice.id, folder, items);
    RunPendingRefresh();
}

bool TNsShellList::DblClickOpenHandled()
{
    bool handled = false;
    onDblClickOpen(this, handled);
    return handled;
}

void TNsShellList::BeginDragFromWindow(bool rightButton)
{
    IShellNamespace* shell = Shell();
    const std::vector<IdList> items = SelectedIdLists();
    if (!shell || !m_options.Has(nsloOleDrag) || items.empty())
        return;
    const IdList folder = m_folder->GetIdList();
    // allowed starts with every drop effect and is narrowed to those all dragged items support.
    std::uint32_t allowed = kDropAll;
    for (const IdList& item : items)
        allowed &= shell->Attributes(folder, item, kDropAll);
    // m_dragging marks a drag that began here, so DropSpotAt can recognise the list's own items
    // coming back.
    m_dragging = true;
    const bool dropped =
        shell->Drag(folder, items, allowed, rightButton ? kKeyRightButton : kKeyLeftButton);
    m_dragging = false;
    // A completed drop flags a refresh, which runs at once unless the list is busy.
    if (dropped)
        m_pendingRefresh = true;
    RunPendingRefresh();
}

DropSpot TNsShellList::DropSpotAt(std::intptr_t hit, std::uint32_t keyState, DropStep step)
{
    const IdList folder = m_folder->GetIdList();
    DropSpot spot;
    spot.kind = DropSpot::Forward;
    // The shown folder as an item of its parent: the desktop's is the desktop's own.
    const IdList folderParent = IdListParent(folder, 1);
    const IdList folderItem = IdListLast(folder);
    // Over an item, the item is the target, with the shown folder as the fallback.
    if (hit >= 0 && hit < static_cast<std::intptr_t>(m_items.size())) {
        spot.folder = folder;
        spot.item = m_items[hit];
        spot.highlight = hit;
        spot.hasFallback = true;
        spot.fallbackFolder = folderParent;
        spot.fallbackItem = folderItem;
        return spot;
    }
    if (m_dragging) {
        // Dropping the list's own items onto it with the left button would do nothing.
        if (!(keyState & kKeyRightButton))
            return {};
        // In a right-button drag of its own items, hovering offers copy only. On the drop, the
        // shown folder is the target with moving ruled out.
        if (step != DropStep::Drop) {
            spot.kind = DropSpot::CopyOnly;
            return spot;
        }
        spot.noMove = true;
    }
    // Anywhere else, the shown folder itself is the target, as an item of its parent.
    spot.folder = folderParent;
    spot.item = folderItem;
    return spot;
}

void TNsShellList::RefreshAfterVerb()
{
    // Network folders send no change notices.
    if (ShellPathIsNetwork(Shell()->PathOf(m_folder->GetIdList())))
        RefreshList();
}

void TNsShellList::KeyDownFromWindow(std::uint16_t& key, TShiftState shift)
{
    // A handled key is zeroed so the window does nothing more with it.
    if (KeyCommand(key, shift))
        key = 0;
}

bool TNsShellList::InvokeVerbOnSelection(const std::string& verb)
{
    IShellNamespace* shell = Shell();
    const std::vector<IdList> items = SelectedIdLists();
    if (!shell || items.empty())
        return false;
    return shell->InvokeVerb(m_folder->GetIdList(), items, verb);
}

bool TNsShellList::InvokeVerbOnFolder(const std::string& verb)
{
    IShellNamespace* shell = Shell();
    if (!shell)
        return false;
    const IdList folder = m_folder->GetIdList();
    const IdList last = IdListLast(folder);
    // The desktop has no parent to ask: its own menu is asked instead.
    if (last.empty())
        return shell->InvokeVerb(folder, {}, verb);
    // Otherwise the verb goes to the shown folder as an item of its parent.
    return shell->InvokeVerb(IdListParent(folder, 1), {last}, verb);
}

}  // namespace setup::ui
