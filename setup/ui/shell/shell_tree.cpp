/*
 * A tree view of the shell namespace under a base folder, with the root node standing for the base
 * itself. Each node stores only its item's relative ID list in m_data, and an absolute list is
 * rebuilt by walking up to the root. Nodes are listed on demand: FillTree builds the root,
 * FillNode lists a node when it is first selected or expanded, and RefreshNode compares shown
 * children against a fresh enumeration. The m_updating counter marks changes the tree makes
 * itself, so that selection and locator callbacks do not feed back into navigation. Publish pushes
 * the selected folder to the locator and to a linked list and combo box, and refreshes from drive
 * watches and device events are deferred while Busy().
 */
#include "core/scope_guard.h"
#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/shell/pidl_list.h"
#include "setup/ui/shell/shell_controls.h"

namespace setup::ui {

namespace {

// Attributes a tree node needs to decide whether and how it is shown.
constexpr std::uint32_t kTreeAttributes = 0xF20B0000;
// Pause after a keyboard selection before the linked list is sent the folder.
constexpr unsigned kKeyboardPublishMilliseconds = 500;

}  // namespace

const forms::ClassInfo& TNsShellTree::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TNsShellTree>("TNsShellTree", &TTreeView::StaticClass())
            .Property("BaseFolder", &TNsShellTree::BaseFolder, &TNsShellTree::SetBaseFolder)
            .Property("Options", &TNsShellTree::Options, &TNsShellTree::SetOptions)
            .Property("PopupMenu", &TNsShellTree::PopupMenu, &TNsShellTree::SetPopupMenu)
            .Property("Path", &TNsShellTree::GetSelectedPath, &TNsShellTree::SetSelectedPath)
            .Property("ShellList", &TNsShellTree::ShellList, &TNsShellTree::SetShellList)
            .Property("OnAddItem", &TNsShellTree::onAddItem)
            .Property("OnCustomDrawSh", &TNsShellTree::onCustomDrawSh)
            .Property("OnCustomDrawShEx", &TNsShellTree::onCustomDrawShEx)
            .Property("OnDeleteItem", &TNsShellTree::onDeleteItem)
            .Property("OnFillComplete", &TNsShellTree::onFillComplete)
            .Property("OnFillStart", &TNsShellTree::onFillStart)
            .Property("OnInsertItem", &TNsShellTree::onInsertItem)
            .Property("OnNodeContextMenu", &TNsShellTree::onNodeContextMenu)
            .Property("OnPopupHint", &TNsShellTree::onPopupHint)
            .Build();
    return info;
}

// Both locators reach the namespace through Shell(); m_refresh runs RefreshTree and m_publish
// publishes the current selection when they fire.
TNsShellTree::TNsShellTree(forms::TComponent* owner)
    : TTreeView(owner),
      m_base(std::make_unique<TNsShellLocator>([this] { return Shell(); })),
      m_selectedFolder(std::make_unique<TNsShellLocator>([this] { return Shell(); })),
      m_refresh(*this, [this] { RefreshTree(); }),
      m_publish(*this, [this] { Publish(Selected()); })
{
    showRoot = false;
    systemImages = true;
    SetBounds(0, 0, 121, 97);
    // The selected folder is cleared under m_updating so its own onChange does not navigate the
    // old tree; the refill is skipped while loading because Loaded and CreateWnd fill then.
    m_base->onChange = [this] {
        if (HasState(forms::csLoading))
            return;
        ++m_updating;
        m_selectedFolder->Clear();
        --m_updating;
        if (m_options.Has(nstoAutoFill))
            FillTree();
    };
    // Outside the tree's own updates, a newly set selected folder is navigated to, once a root
    // exists.
    m_selectedFolder->onChange = [this] {
        if (m_updating == 0 && !Items()->Roots().empty())
            NavigateTo(m_selectedFolder->GetIdList());
    };
    ListenForDevices();
}

TNsShellTree::~TNsShellTree()
{
    // Unhooks the device listener, the list and the combo's back-pointer, so none of them keeps a
    // pointer to this tree.
    if (m_devices)
        m_devices->Remove(static_cast<const TControl*>(this));
    SetShellList(nullptr);
    if (m_combo)
        m_combo->m_tree = nullptr;
}

void TNsShellTree::SetBaseFolder(TNsShellLocator* locator)
{
    // locator must not be null; copying into m_base fires its onChange, which refills the tree.
    m_base->Assign(*locator);
}

void TNsShellTree::SetOptions(TNsShellTreeOptions options)
{
    // The XOR yields the options that flipped, so drag-and-drop and watches are touched only when
    // their own bit changed; before a window exists the options are only stored.
    const std::uint32_t switched = m_options.bits ^ options.bits;
    m_options = options;
    if (!HandleAllocated())
        return;
    const auto bit = [](TNsShellTreeOption option) { return 1u << option; };
    if (switched & (bit(nstoOleDrop) | bit(nstoOleDrag)))
        Changed(Aspect::DragDrop);
    // Watches are never set in design mode; switching the option on rebuilds the drive watches,
    // switching it off removes them.
    if ((switched & bit(nstoDynamicRefresh)) && !HasState(forms::csDesigning)) {
        if (m_options.Has(nstoDynamicRefresh))
            WatchDrives();
        else if (m_watch)
            m_watch->RemoveAllWatches();
    }
}

// Folders are always listed; hidden items and non-folders are added by option.
unsigned TNsShellTree::EnumFlags() const
{
    unsigned flags = kEnumFolders;
    if (m_options.Has(nstoShowHidden))
        flags |= kEnumHidden;
    if (m_options.Has(nstoIncludeNonFolders))
        flags |= kEnumNonFolders;
    return flags;
}

// Nodes with no entry give null; the callers use this as the test that a node was made by this
// tree and is still known.
TNsShTreeData* TNsShellTree::DataOf(const TTreeNode* node) const
{
    auto it = m_data.find(node);
    return it == m_data.end() ? nullptr : const_cast<TNsShTreeData*>(&it->second);
}

// Recursive: the root maps to the base's full list and each level below appends its relative list,
// so a node two levels down is base + its parent's item + its own item. A null or unknown node
// gives an empty list.
IdList TNsShellTree::AbsoluteOf(const TTreeNode* node) const
{
    if (!node || !DataOf(node))
        return {};
    if (!node->Parent())
        return m_base->GetIdList();
    return ConcatIdLists(AbsoluteOf(node->Parent()), DataOf(node)->relative);
}

void TNsShellTree::FillTree()
{
    ListenForDevices();
    // The request is kept in m_pendingRefresh and left for RunPendingRefresh, which runs
    // RefreshTree.
    if (Busy()) {
        m_pendingRefresh = true;
        return;
    }
    IShellNamespace* shell = Shell();
    // Clearing under m_updating keeps the selection change quiet; nodes are forgotten before Clear
    // so onDeleteItem still gets each node's data.
    ++m_updating;
    SetSelected(nullptr);
    ForgetNodes(Items()->All());
    Items()->Clear();
    --m_updating;
    if (!shell)
        return;
    const IdList base = m_base->GetIdList();
    // A base that cannot be bound throws the shell's message after the old nodes are gone, so the
    // tree is left empty.
    if (const std::string failure = shell->BindFailure(base); !failure.empty())
        throw rtl::Exception(failure);
    const IdList last = IdListLast(base);
    // An empty last item means the base is the desktop itself, named on its own; otherwise the
    // base is named within its parent folder.
    TTreeNode* root = Items()->AddChild(
        nullptr, last.empty()
                     ? shell->DisplayName(DesktopIdList(), {}, ShellNameKind::Normal)
                     : shell->DisplayName(IdListParent(base, 1), last, ShellNameKind::InFolder));
    ShowIcons(*shell, *root, base);
    // Marked expandable before filling; FillNode then sets hasChildren from what was actually
    // added.
    root->hasChildren = true;
    // AbsoluteOf uses m_base for the root, but ShellItemOf reads this relative list with the
    // base's parent as folder.
    m_data[root] = TNsShTreeData{last, false};
    onInsertItem(this, root);
    FillNode(root);
    root->expanded = true;
    const IdList selected = m_selectedFolder->GetIdList();
    // A stored selection is navigated to; with none, the root is selected and published.
    if (IdListCount(selected).value_or(0) > 0)
        NavigateTo(selected);
    else
        SelectAndPublish(root, nullptr);
    if (m_options.Has(nstoDynamicRefresh) && !HasState(forms::csDesigning))
        WatchDrives();
    else if (m_watch)
        m_watch->RemoveAllWatches();
}

void TNsShellTree::WatchDrives()
{
    IFolderWatchService* service = FolderWatchOf(*this);
    if (!service)
        return;
    // One watch object per tree, made on first use and reused; its callback goes to
    // ChangeNotified.
    if (!m_watch)
        m_watch = service->Watch([this](int) { ChangeNotified(); });
    m_watch->RemoveAllWatches();
    // Folder name changes are always watched and file names only when non-folders are shown; each
    // drive root is watched with its subtree.
    const std::uint32_t filter =
        kWatchFolderNames | (m_options.Has(nstoIncludeNonFolders) ? kWatchFileNames : 0);
    for (const DriveRoot& drive : service->Drives())
        if (DriveIsWatched(drive))
            m_watch->AddWatch(std::string(1, drive.letter) + ":\\", filter, true);
}

void TNsShellTree::ListenForDevices()
{
    if (!m_devices)
        m_devices =
            ListenForDeviceChanges(*this, [this](std::uint32_t event) { DeviceChanged(event); });
}

void TNsShellTree::DeviceChanged(std::uint32_t event)
{
    IShellNamespace* shell = Shell();
    // Only device arrival and complete removal change what the tree shows.
    if (!shell || (event != kDeviceArrival && event != kDeviceRemoveComplete))
        return;
    m_devices->ValidateComputerFolder(*shell);
    // The refresh reads the drives afresh already.
    m_devices->HoldValidation();
    // The guard releases validation even when RefreshTree throws.
    const auto release = core::MakeScopeGuard([this] { m_devices->ReleaseValidation(); });
    RefreshTree();
}

void TNsShellTree::ChangeNotified()
{
    // The first notice after a rename comes from the rename that RenameNode already applied, so it
    // is swallowed.
    if (m_renaming) {
        m_renaming = false;
        return;
    }
    m_refresh.Restart(Focused());
}

void TNsShellTree::RunPendingRefresh()
{
    if (!m_pendingRefresh || Busy())
        return;
    m_pendingRefresh = false;
    RefreshTree();
}

TTreeNode* TNsShellTree::AddItem(const IdList& parentAbsolute, const IdList& item,
                                 TTreeNode* parent)
{
    IShellNamespace* shell = Shell();
    const std::uint32_t attributes = shell->Attributes(parentAbsolute, item, kTreeAttributes);
    // Without the virtual-folders option only file-system items and their ancestors are shown.
    if (!m_options.Has(nstoVirtualFolders) &&
        !(attributes & (kAttrFileSystem | kAttrFileSysAncestor)))
        return nullptr;
    bool allowed = true;
    // The handler can veto the node by clearing allowed.
    onAddItem(this, parentAbsolute, item, attributes, allowed);
    if (!allowed)
        return nullptr;
    const bool folder = attributes & kAttrFolder;
    const bool subfolders = attributes & kAttrHasSubfolder;
    TTreeNode* node = Items()->AddChild(
        parent, shell->DisplayName(parentAbsolute, item, ShellNameKind::InFolder));
    // With non-folders shown, a folder without subfolders still gets an expand button because it
    // may hold files; otherwise both attributes are needed.
    node->hasChildren =
        m_options.Has(nstoIncludeNonFolders) ? (folder || subfolders) : (folder && subfolders);
    node->overlayIndex = OverlayOfAttributes(attributes);
    // Hidden items are drawn dimmed as cut.
    node->cut = attributes & kAttrHidden;
    m_data[node] = TNsShTreeData{item, false};
    ShowIcons(*shell, *node, ConcatIdLists(parentAbsolute, item));
    onInsertItem(this, node);
    return node;
}

void TNsShellTree::ShowIcons(IShellNamespace& shell, TTreeNode& node, const IdList& absolute)
{
    node.SetImageIndex(shell.IconIndex(absolute, false));
    node.selectedIndex = shell.IconIndex(absolute, true);
}

void TNsShellTree::FillNode(TTreeNode* node)
{
    TNsShTreeData* data = DataOf(node);
    IShellNamespace* shell = Shell();
    if (!data || !shell)
        return;
    const IdList folder = AbsoluteOf(node);
    onFillStart(this);
    auto items = shell->Enumerate(folder, EnumFlags());
    // listed stays false, so the next expand tries the listing again.
    if (!items)
        return;  // the node keeps its expand button
    data->listed = true;
    bool added = false;
    // AddItem comes before ||, so it runs for every item even after one was added.
    for (const IdList& item : *items)
        added = AddItem(folder, item, node) != nullptr || added;
    node->hasChildren = added;
    SortChildren(node);
    onFillComplete(this);
}

void TNsShellTree::SortChildren(TTreeNode* node)
{
    IShellNamespace* shell = Shell();
    const IdList folder = AbsoluteOf(node);
    Items()->SortChildren(node, [&](const TTreeNode& a, const TTreeNode& b) {
        const TNsShTreeData* da = DataOf(&a);
        const TNsShTreeData* db = DataOf(&b);
        // A node without data is never less than another, so it sorts as equal.
        if (!da || !db)
            return false;
        return shell->Compare(folder, da->relative, db->relative) < 0;
    });
}

void TNsShellTree::ExpandNode(TTreeNode* node)
{
    TNsShTreeData* data = DataOf(node);
    if (!data)
        return;
    // The first expand lists the node; later ones refresh it against the shell, which moves the
    // saved selection up to node if the selected node vanished, and the window is then set to it.
    if (!data->listed) {
        FillNode(node);
    } else {
        TTreeNode* selection = Selected();
        RefreshNode(node, selection);
        if (selection != Selected())
            SetSelected(selection);
    }
    node->expanded = true;
}

TTreeNode* TNsShellTree::FindChild(TTreeNode* parent, const IdList& item) const
{
    IShellNamespace* shell = Shell();
    const IdList folder = AbsoluteOf(parent);
    for (const auto& child : parent->Children())
        if (const TNsShTreeData* data = DataOf(child.get()))
            if (shell->Compare(folder, data->relative, item) == 0)
                return child.get();
    return nullptr;
}

void TNsShellTree::NavigateTo(const IdList& absolute)
{
    // Ignored during the tree's own updates and before a root exists.
    if (m_updating > 0 || Items()->Roots().empty())
        return;
    const TTreeNode* before = Selected();
    TTreeNode* node = Items()->Roots().front().get();
    // Lists whose count cannot be read count as zero levels.
    const std::size_t baseCount = IdListCount(m_base->GetIdList()).value_or(0);
    const std::size_t targetCount = IdListCount(absolute).value_or(0);
    // Only the levels below the base are matched; a target outside it stops at the root.
    for (std::size_t i = baseCount; i < targetCount; ++i) {
        // Each level is listed before searching it; with a base of 2 items and a target of 4, item
        // 2 is matched under the root and item 3 under that child.
        if (!DataOf(node)->listed)
            FillNode(node);
        node->expanded = true;
        const IdList item = IdListItem(absolute, i);
        TTreeNode* child = FindChild(node, item);
        if (!child) {
            // An item not shown yet, such as one hidden by the last listing, is added directly if
            // AddItem accepts it, then put in sort order.
            child = AddItem(AbsoluteOf(node), item, node);
            if (!child) {
                // The path goes on where the tree cannot follow: it stops at the last node.
                Shell()->Beep();
                break;
            }
            SortChildren(node);
        }
        node = child;
    }
    SelectAndPublish(node, before);
}

void TNsShellTree::SelectAndPublish(TTreeNode* node, const TTreeNode* before)
{
    // SetSelected runs under m_updating so the Change override stays silent; TTreeView::Change is
    // called once, and only when the selection really differs.
    ++m_updating;
    SetSelected(node);
    --m_updating;
    if (node != before)
        TTreeView::Change(node);
    // Published even when unchanged, so the locator and linked controls match the node.
    Publish(node);
}

void TNsShellTree::Change(TTreeNode* node)
{
    // Selection changes the tree makes itself are reported by SelectAndPublish instead.
    if (m_updating == 0)
        TTreeView::Change(node);
}

// Descendants are forgotten first, so onDeleteItem sees them before their parent; the node itself
// stays in Items() for the caller to delete.
void TNsShellTree::DeleteNode(TTreeNode* node)
{
    for (const auto& child : node->Children())
        DeleteNode(child.get());
    ForgetNodes({node});
}

void TNsShellTree::ForgetNodes(const std::vector<TTreeNode*>& nodes)
{
    for (TTreeNode* node : nodes) {
        auto it = m_data.find(node);
        if (it == m_data.end())
            continue;
        // The data is moved out and erased before the handler runs, so the handler gets the data
        // while DataOf(node) already returns null.
        const TNsShTreeData data = std::move(it->second);
        m_data.erase(it);
        onDeleteItem(this, node, data);
    }
}

void TNsShellTree::CustomDraw(TNsCustomDraw& draw, TTreeNode* node)
{
    const TNsShTreeData* data = DataOf(node);
    // The extended handler runs at every draw stage, the plain one only before an item is painted.
    onCustomDrawShEx(this, draw, node, data);
    if (draw.Stage() == cdsItemPrePaint)
        onCustomDrawSh(this, draw, node, data);
}

void TNsShellTree::RefreshNode(TTreeNode* node, TTreeNode*& selection)
{
    TNsShTreeData* data = DataOf(node);
    IShellNamespace* shell = Shell();
    // Nodes never listed are skipped; they are listed afresh when first expanded.
    if (!data || !data->listed || !shell)
        return;
    const IdList folder = AbsoluteOf(node);
    auto items = shell->Enumerate(folder, EnumFlags());
    if (!items)
        return;
    // The children shown and the items there now; what both hold is dropped from both, leaving
    // the children that vanished and the items that arrived.
    const auto compare = [&](const IdList& a, const IdList& b) {
        return shell->Compare(folder, a, b);
    };
    TNsPidlList shown;
    shown.SetCompareFolder(compare);
    shown.SetCapacity(node->Children().size());
    for (const auto& child : node->Children())
        if (const TNsShTreeData* childData = DataOf(child.get()))
            shown.AddObject(childData->relative, child.get());
    shown.SetSorted(true);
    TNsPidlList there;
    there.SetCompareFolder(compare);
    for (const IdList& item : *items)
        there.Add(item);
    // Walking there backward keeps indices still to visit valid after a delete; with shown {A, B,
    // C} and there {B, C, D}, shown is left with A that vanished and there with D that arrived.
    for (std::size_t i = there.Count(); i-- > 0;)
        if (const int at = shown.IndexOf(there.Pidls(i)); at >= 0) {
            shown.Delete(static_cast<std::size_t>(at));
            there.Delete(i);
        }
    std::vector<TTreeNode*> vanished;
    for (std::size_t i = shown.Count(); i-- > 0;)
        vanished.push_back(static_cast<TTreeNode*>(shown.Objects(i)));
    // The enumeration vector is reused to hold only the arrivals.
    items->clear();
    for (std::size_t i = 0; i < there.Count(); ++i)
        items->push_back(there.Pidls(i));
    for (TTreeNode* gone : vanished) {
        // If the selection is the vanished node or lies below it, it moves up to the node being
        // refreshed.
        for (TTreeNode* at = selection; at; at = at->Parent())
            if (at == gone)
                selection = node;
        // DeleteNode forgets the data of the whole subtree; Items()->Delete then removes the
        // nodes.
        DeleteNode(gone);
        Items()->Delete(gone);
    }
    bool added = false;
    for (const IdList& item : *items)
        added = AddItem(folder, item, node) != nullptr || added;
    if (added)
        SortChildren(node);
    node->hasChildren = !node->Children().empty();
    // Every remaining child is refreshed too; newly added ones are unlisted and return at once.
    for (const auto& child : node->Children())
        RefreshNode(child.get(), selection);
}

void TNsShellTree::RefreshTree()
{
    if (Busy()) {
        m_pendingRefresh = true;
        return;
    }
    if (Items()->Roots().empty()) {
        FillTree();
        return;
    }
    onFillStart(this);
    TTreeNode* const before = Selected();
    TTreeNode* selection = before;
    // selection may be moved up to a surviving ancestor of a vanished node.
    RefreshNode(Items()->Roots().front().get(), selection);
    // The window selects the node afresh; the page hears only of a selection that had to move.
    ++m_updating;
    SetSelected(nullptr);
    --m_updating;
    SelectAndPublish(selection, before);
    onFillComplete(this);
}

std::string TNsShellTree::GetSelectedPath() const
{
    IShellNamespace* shell = Shell();
    // Empty when there is no shell or the selection is not one of this tree's nodes.
    if (!shell || !DataOf(Selected()))
        return {};
    return shell->PathOf(AbsoluteOf(Selected()));
}

void TNsShellTree::SetSelectedPath(const std::string& path)
{
    // Ignored during the tree's own updates; the locator's onChange then navigates to the path.
    if (m_updating == 0)
        m_selectedFolder->SetPath(path);
}

void TNsShellTree::Publish(TTreeNode* node)
{
    if (!DataOf(node))
        return;
    // m_updating keeps the selected folder's onChange from navigating back and makes
    // SetSelectedPath ignore calls made meanwhile.
    ++m_updating;
    m_selectedFolder->SetIdList(AbsoluteOf(node));
    if (m_list)
        m_list->Folder()->SetIdList(AbsoluteOf(node));
    if (m_combo)
        m_combo->GetFolder()->SetIdList(AbsoluteOf(node));
    --m_updating;
}

void TNsShellTree::SelectedFromWindow(TTreeNode* node, bool byKeyboard)
{
    // The base class sees every selection; the tree's own selections stop after it.
    TTreeView::SelectedFromWindow(node, byKeyboard);
    if (m_updating > 0)
        return;
    // A node first shown by the window is listed now, so its children can be seen.
    if (TNsShTreeData* data = DataOf(node); data && !data->listed)
        FillNode(node);
    // Arrowing through the tree would list every folder passed; the list waits for a pause.
    if (byKeyboard && m_list) {
        m_publish.Start(kKeyboardPublishMilliseconds);
        return;
    }
    // A mouse selection, or one with no linked list, stops any pending keyboard publish and
    // publishes this node at once.
    m_publish.Stop();
    Publish(node);
}

void TNsShellTree::ExpandedFromWindow(TTreeNode* node)
{
    // Opening a node also brings it up to date: a change below a watched folder's direct
    // children may never have been told.
    if (m_updating == 0)
        ExpandNode(node);
}

void TNsShellTree::SetShellList(TNsShellList* list)
{
    if (list == m_list)
        return;
    // The old list is unlinked both ways and no longer notifies this tree when freed.
    if (m_list) {
        m_list->m_tree = nullptr;
        m_list->RemoveFreeNotification(this);
    }
    m_list = list;
    if (m_list) {
        m_list->m_tree = this;
        m_list->FreeNotification(this);
        // While loading, Loaded assigns the folder after the tree is filled.
        if (!HasState(forms::csLoading))
            m_list->Folder()->Assign(*m_selectedFolder);
    }
}

void TNsShellTree::Loaded()
{
    TTreeView::Loaded();
    // A linked combo box fills first and hands the tree its folder.
    if (!m_options.Has(nstoAutoFill) || m_combo)
        return;
    if (Items()->Roots().empty())
        FillTree();
    if (m_list)
        m_list->Folder()->Assign(*m_selectedFolder);
}

void TNsShellTree::CreateWnd()
{
    TTreeView::CreateWnd();
    // While loading, Loaded does this work instead.
    if (HasState(forms::csLoading))
        return;
    if (m_options.Has(nstoAutoFill) && Items()->Roots().empty())
        FillTree();
    if (m_list)
        m_list->Folder()->Assign(*m_selectedFolder);
}

void TNsShellTree::Notification(forms::TComponent* component, forms::Operation operation)
{
    TTreeView::Notification(component, operation);
    // Drops pointers to components being freed, so none of them is used after removal.
    if (operation != forms::Operation::Remove)
        return;
    if (component == m_list)
        m_list = nullptr;
    if (component == m_combo)
        m_combo = nullptr;
    if (component == m_popupMenu)
        m_popupMenu = nullptr;
}

}  // namespace setup::ui
