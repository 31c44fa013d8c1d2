// The shell namespace controls of wizard pages: a folder tree, a folder's content list and a
// folder combo box. Each works on ID lists through the application's shell namespace; linked
// together, a change in one moves the others.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/image_combo.h"
#include "setup/ui/controls/list_view.h"
#include "setup/ui/framework/change_delay.h"
#include "setup/ui/shell/shell_drop.h"
#include "setup/ui/shell/shell_locator.h"

namespace setup::ui {

class TNsShellList;
class TNsShellCombo;

struct TPopupHintEvent : forms::TEvent<const std::string&>
{
};

// Asked whether the handler opened the list's items itself.
struct TNsShDblClickOpenEvent : forms::TEvent<bool&>
{
};

class TPopupMenu;

// What the tree keeps of a node it added: the node's item relative to its parent's folder (the
// root's: the base folder's last item), and whether the node's folder has been listed.
struct TNsShTreeData
{
    IdList relative;
    bool listed = false;
};

// A folder's item is about to be shown: the folder, the item, its attributes; the handler may
// keep it out.
struct TNsShAddItemEvent : forms::TEvent<const IdList&, const IdList&, std::uint32_t, bool&>
{
};
// A node the tree added is deleted, with what the tree kept of it.
struct TNsShTreeDeleteItemEvent : forms::TEvent<TTreeNode*, const TNsShTreeData&>
{
};
struct TNsShTreeInsertItemEvent : forms::TEvent<TTreeNode*>
{
};
// A custom-draw stage of a node (none outside the item stages), with what the tree kept of it
// (none for a node the tree did not add).
struct TNsShTvCustomDrawEvent : forms::TEvent<TNsCustomDraw&, TTreeNode*, const TNsShTreeData*>
{
};
// An item of the list is deleted, with its item relative to the shown folder.
struct TNsShListDeleteItemEvent : forms::TEvent<std::int32_t, const IdList&>
{
};
// A custom-draw stage of an item of the list (-1 outside the item stages), with its item relative
// to the shown folder (none outside the item stages).
struct TNsShLvCustomDrawEvent : forms::TEvent<TNsCustomDraw&, std::int32_t, const IdList*>
{
};

// The list's menu is asked for: the focused item (-1 for none); the handler may move the point
// and give the menu to show.
struct TNsLvOnItemContextMenuEvent : forms::TEvent<std::int32_t, TPoint&, TPopupMenu*&>
{
};

// The same for the tree's node under the mouse (none for none).
struct TNsTvOnNodeContextMenuEvent : forms::TEvent<TTreeNode*, TPoint&, TPopupMenu*&>
{
};

// The tree's options, in the order of their bits in the published set.
enum TNsShellTreeOption
{
    nstoAutoFill,
    nstoVirtualFolders,
    nstoDesignInteractive,
    nstoDefaultKeyHandling,
    nstoContextMenus,
    nstoDynamicRefresh,
    nstoIncludeNonFolders,
    nstoOleDrag,
    nstoOleDrop,
    nstoShowHidden,
};
using TNsShellTreeOptions = TSet<TNsShellTreeOption>;
enum TNsShellListOption
{
    nsloAutoFill,
    nsloNonFilesystemAncestors,
    nsloDesignInteractive,
    nsloDefaultKeyHandling,
    nsloContextMenus,
    nsloDontChangeFolder,
    nsloDontGoBelowBase,
    nsloDynamicRefresh,
    nsloHideFoldersWhenLinkedToTree,
    nsloOleDrag,
    nsloOleDrop,
    nsloFolderContextMenu,
    nsloShowHidden,
};
using TNsShellListOptions = TSet<TNsShellListOption>;
enum TNsShellComboOption
{
    nscoAutofill,
    nscoNonFilesystemAncestors,
};
using TNsShellComboOptions = TSet<TNsShellComboOption>;

class TNsShellTree : public TTreeView, public IDropSite
{
public:
    FORMS_CLASS_INFO()
    explicit TNsShellTree(forms::TComponent* owner);
    ~TNsShellTree() override;

    TNsShellLocator* BaseFolder() const { return m_base.get(); }
    void SetBaseFolder(TNsShellLocator* locator);
    TNsShellLocator* SelectedFolder() const { return m_selectedFolder.get(); }
    std::string GetSelectedPath() const;
    void SetSelectedPath(const std::string& path);
    TNsShellList* ShellList() const { return m_list; }
    void SetShellList(TNsShellList* list);
    // The menu a right click offers where the shell has none; the node event may replace it.
    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    TNsShellTreeOptions Options() const { return m_options; }
    // With a window: the drop target and node dragging follow the set, and so do the drive
    // watches.
    void SetOptions(TNsShellTreeOptions options);

    void FillTree();
    // Lists the node's folder when it has not been listed, otherwise brings it up to date: the
    // system may not report changes below a watched folder's direct children.
    void ExpandNode(TTreeNode* node);
    // Brings every listed node up to date without collapsing the tree.
    void RefreshTree();
    void NavigateTo(const IdList& absolute);
    // The node's absolute list; missing for a node the tree did not add.
    IdList AbsoluteOf(const TTreeNode* node) const;
    // F5 refreshes, F2 renames, Ctrl+C, Ctrl+X, Ctrl+V and Del run the shell's verbs on the
    // selected node; other keys are left alone. True when the key was used.
    bool KeyCommand(std::uint16_t key, TShiftState shift = {});
    // Runs the verb of the node's shell menu, then refreshes; false for the root, a node the
    // tree did not add, or a verb the shell did not run.
    bool InvokeVerb(TTreeNode* node, const std::string& verb);
    // The shell renames the node's item; false when it refused.
    bool RenameNode(TTreeNode* node, const std::string& name);
    // Watches the drives for changes, which refresh the tree after a short delay.
    void WatchDrives();

    // Asks the handler first; the shell's menu of the node, when it has one, is shown instead of
    // the handler's.
    void ContextMenuFromWindow(TTreeNode* node, int x, int y) override;
    // Shows the shell's menu of the node at the screen point and does what was chosen; false
    // when the node has none.
    bool ShowShellContextMenu(TTreeNode* node, int x, int y);
    TPopupHintEvent onPopupHint;
    TNsTvOnNodeContextMenuEvent onNodeContextMenu;
    TNsShAddItemEvent onAddItem;
    TNsShTreeDeleteItemEvent onDeleteItem;
    TNsShTreeInsertItemEvent onInsertItem;
    // At every custom-draw stage (Ex), or at the item stage alone.
    TNsShTvCustomDrawEvent onCustomDrawShEx;
    TNsShTvCustomDrawEvent onCustomDrawSh;
    // Around each listing of a folder and each refresh.
    TNotifyEvent onFillStart;
    TNotifyEvent onFillComplete;
    bool CustomDraws() const override { return onCustomDrawSh || onCustomDrawShEx; }
    void CustomDraw(TNsCustomDraw& draw, TTreeNode* node) override;
    // Drags the node's item to wherever the user drops it.
    void BeginDragFromWindow(TTreeNode* node, bool rightButton) override;
    // Drops go to the folder of the node under the mouse; a node the mouse rests on opens.
    bool AcceptsDrops() const override
    {
        return m_options.Has(nstoOleDrop) && !HasState(forms::csDesigning);
    }
    bool DragsNodes() const override
    {
        return m_options.Has(nstoOleDrag) || TTreeView::DragsNodes();
    }
    bool ScrollsForWheel() const override { return true; }
    DropSpot DropSpotAt(std::intptr_t hit, std::uint32_t keyState, DropStep step) override;
    void Highlight(std::intptr_t spot) override;
    void Dropped() override { RefreshTree(); }
    void RestedOn(std::intptr_t hit) override;

    void SelectedFromWindow(TTreeNode* node, bool byKeyboard = false) override;
    void ExpandedFromWindow(TTreeNode* node) override;
    bool CanEditNode(const TTreeNode* node) const override;
    void EditedFromWindow(TTreeNode* node, const std::string* text) override;
    void KeyDownFromWindow(std::uint16_t& key, TShiftState shift) override;
    void Loaded() override;
    void Notification(forms::TComponent* component, forms::Operation operation) override;

protected:
    void CreateWnd() override;
    // Told only of selections the tree does not make for itself while it fills, refreshes or
    // navigates: those it tells below, once they are settled.
    void Change(TTreeNode* node) override;

private:
    friend class TNsShellCombo;
    friend class TNsShellList;
    IShellNamespace* Shell() const { return NamespaceOf(*this); }
    unsigned EnumFlags() const;
    TNsShTreeData* DataOf(const TTreeNode* node) const;
    // The folder that holds the node's item and the item in it; for the root, the base folder
    // as an item of its parent (the desktop's empty lists for the desktop). False for a node the
    // tree did not add.
    bool ShellItemOf(const TTreeNode* node, IdList& folder, IdList& item) const;
    // Selects the node without telling, then tells OnChange when the selection is not the one
    // before, and publishes it to the linked controls.
    void SelectAndPublish(TTreeNode* node, const TTreeNode* before);
    TTreeNode* NodeOfHit(std::intptr_t hit) const;
    TTreeNode* AddItem(const IdList& parentAbsolute, const IdList& item, TTreeNode* parent);
    void FillNode(TTreeNode* node);
    static void ShowIcons(IShellNamespace& shell, TTreeNode& node, const IdList& absolute);
    void RefreshNode(TTreeNode* node, TTreeNode*& selection);
    void SortChildren(TTreeNode* node);
    TTreeNode* FindChild(TTreeNode* parent, const IdList& item) const;
    void DeleteNode(TTreeNode* node);
    void Publish(TTreeNode* node);
    void ChangeNotified();
    // Forgets the nodes' data, telling OnDeleteItem of each.
    void ForgetNodes(const std::vector<TTreeNode*>& nodes);
    // While a drag, a caption edit or the shell's menu is under way the tree stays as it is: a
    // refresh asked for meanwhile waits, and runs once that ends.
    bool Busy() const { return m_dragging || m_menuOpen || EditingNode(); }
    void RunPendingRefresh();
    // Registers with the application's device-change hearer once it can be reached.
    void ListenForDevices();
    void DeviceChanged(std::uint32_t event);

    TNsShellTreeOptions m_options{955};
    TPopupMenu* m_popupMenu = nullptr;
    std::unique_ptr<TNsShellLocator> m_base;
    std::unique_ptr<TNsShellLocator> m_selectedFolder;
    std::map<const TTreeNode*, TNsShTreeData> m_data;
    TNsShellList* m_list = nullptr;
    TNsShellCombo* m_combo = nullptr;
    int m_updating = 0;
    std::unique_ptr<IFolderWatch> m_watch;
    ChangeDelay m_refresh;
    ChangeDelay m_publish;
    bool m_dragging = false;
    bool m_menuOpen = false;
    bool m_pendingRefresh = false;
    // Set by a rename: its own change notice is not a change to refresh for.
    bool m_renaming = false;
    TNsDeviceChangeHandler* m_devices = nullptr;
};

class TNsShellList : public TCustomListView, public IDropSite
{
public:
    FORMS_CLASS_INFO()
    explicit TNsShellList(forms::TComponent* owner);
    ~TNsShellList() override;

    TNsShellLocator* Folder() const { return m_folder.get(); }
    void SetFolder(TNsShellLocator* locator) { m_folder->Assign(*locator); }
    std::string FileFilter() const { return m_fileFilter; }
    void SetFileFilter(const std::string& filter);
    // The menu offered where the shell has none; the item event may replace it.
    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* menu);
    TNsShellListOptions Options() const { return m_options; }
    // With a window: the drop target and the folder watch follow the set; showing hidden items
    // or the folders a linked tree shows refreshes.
    void SetOptions(TNsShellListOptions options);

    void FillList();
    // Refills, keeping the selected items when they are still there.
    void RefreshList();
    // The item's file-system path; empty for an item outside the file system.
    std::string ItemPath(int index) const;
    const IdList& ItemIdList(int index) const { return m_items.at(index); }
    bool IsFolderItem(int index) const;
    // Opens the selection: a folder, or a shortcut's folder, is entered; anything else runs the
    // shell's default command.
    void OpenSelection();
    void GoUp(int levels);
    // The shell renames the item; false when it refused.
    bool RenameItem(int index, const std::string& name);
    // Enter opens, Backspace goes up, F5 refills, Ctrl+A selects all, F2 renames, Ctrl+C, Ctrl+X
    // and Del run the shell's verbs on the selection and Ctrl+V pastes into the folder. True when
    // the key was used.
    bool KeyCommand(std::uint16_t key, TShiftState shift = {});
    // Run the verb of the selected items' shell menu, or of the shown folder's own.
    bool InvokeVerbOnSelection(const std::string& verb);
    bool InvokeVerbOnFolder(const std::string& verb);
    // Watches the shown folder for changes, which refresh the list after a short delay.
    void WatchFolder();
    // The column sorted by, counted from 1; negative sorts descending, 0 keeps the shell's order.
    std::int32_t SortKey() const { return m_sortKey; }
    void SetSortKey(std::int32_t key);

    bool CanEditItem(std::int32_t index) const override;
    std::string EditTextOf(std::int32_t index) const override;
    void EditedFromWindow(std::int32_t index, const std::string* text) override;
    void ColumnClickFromWindow(std::int32_t column) override;
    void OpenFromWindow() override { OpenSelection(); }
    // Asks the handler first; the shell's menu of the selection, when there is one, is shown
    // instead of the handler's.
    void ContextMenuFromWindow(int x, int y) override;
    // Shows the shell's menu of the selection at the screen point and does what was chosen.
    void ShowShellContextMenu(int x, int y);
    // The shell's views ask the window they live in for its browser.
    bool ServesShellBrowser() const override { return true; }
    // Drags the selected items to wherever the user drops them.
    void BeginDragFromWindow(bool rightButton) override;
    // Drops go to the item under the mouse, or to the shown folder; the list's own items are
    // not dropped back onto it except with the right button.
    bool AcceptsDrops() const override
    {
        return m_options.Has(nsloOleDrop) && !HasState(forms::csDesigning);
    }
    DropSpot DropSpotAt(std::intptr_t hit, std::uint32_t keyState, DropStep step) override;
    void Highlight(std::intptr_t spot) override
    {
        SetDropHighlight(static_cast<std::int32_t>(spot));
    }
    bool ScrollsForWheel() const override { return true; }
    // A list of columns moves a column a notch.
    bool WheelScrollsSideways() const override { return ViewStyle() == vsList; }
    void Dropped() override { RefreshList(); }
    void CustomDraw(TNsCustomDraw& draw, std::int32_t item) override;
    void KeyDownFromWindow(std::uint16_t& key, TShiftState shift) override;
    void Loaded() override;
    void Notification(forms::TComponent* component, forms::Operation operation) override;
    TNotifyEvent onFolderChanged;
    // The help text of the shell menu's command pointed at; empty off a command.
    TPopupHintEvent onPopupHint;
    // Before several items, or a file, are opened by the shell's default command.
    TNsShDblClickOpenEvent onDblClickOpen;
    TNsLvOnItemContextMenuEvent onItemContextMenu;
    TNsShAddItemEvent onAddItem;
    TNsShListDeleteItemEvent onDeleteItem;
    TNsShLvCustomDrawEvent onCustomDrawShEx;
    TNsShLvCustomDrawEvent onCustomDrawSh;
    TNotifyEvent onFillStart;
    TNotifyEvent onFillComplete;

protected:
    void CreateWnd() override;

private:
    friend class TNsShellTree;
    friend class TNsShellCombo;
    bool DblClickOpenHandled();
    IShellNamespace* Shell() const { return NamespaceOf(*this); }
    bool Accept(const IdList& folder, const IdList& item, bool filtered) const;
    unsigned EnumFlags() const;
    bool Filtered(IShellNamespace& shell, const IdList& folder) const;
    TListItem MakeEntry(IShellNamespace& shell, const IdList& folder, const IdList& item);
    // Empties the list, telling OnDeleteItem of each item.
    void ClearShellItems();
    void FolderChanged();
    void EnterFolder(const IdList& absolute);
    void ChangeNotified();
    // While a drag, a caption edit or the shell's menu is under way the items stay as they are:
    // a fill or refresh asked for meanwhile waits, and runs once that ends.
    bool Busy() const { return m_dragging || m_menuOpen || EditingItem() >= 0; }
    void RunPendingRefresh();
    void ListenForDevices();
    void DeviceChanged(std::uint32_t event);
    bool ShowsMyComputer() const;
    void SetUpColumns(IShellNamespace& shell, const IdList& folder);
    // The sub-item texts of an item in the columns shown.
    std::vector<std::string> SubItemTexts(IShellNamespace& shell, const IdList& folder,
                                          const IdList& item);
    void RefreshAfterVerb();
    // Puts the items in the sort key's order, keeping the selection on the same items.
    void SortItems();
    std::vector<IdList> SelectedIdLists() const;
    void SelectIdLists(const std::vector<IdList>& selected);

    TNsShellListOptions m_options{7835};
    TPopupMenu* m_popupMenu = nullptr;
    std::unique_ptr<TNsShellLocator> m_folder;
    std::string m_fileFilter;
    std::vector<std::string> m_masks;
    std::vector<IdList> m_items;
    std::int32_t m_sortKey = 1;
    bool m_dragging = false;
    bool m_menuOpen = false;
    bool m_pendingRefresh = false;
    bool m_pendingFill = false;
    // Set by a rename: its own change notice is not a change to refresh for.
    bool m_renaming = false;
    TNsDeviceChangeHandler* m_devices = nullptr;
    // The widths the user gave the columns, kept over a change of folder while they persist:
    // for the list's own columns and a file-system folder's details columns.
    std::vector<std::int32_t> m_columnWidths;
    bool m_widthsPersist = false;
    // The stored layout the list's own columns were last made over.
    std::string m_storedWidthsSeen;
    // The shown folder's own columns; none when the list shows its own.
    std::size_t m_detailsColumns = 0;
    TNsShellTree* m_tree = nullptr;
    TNsShellCombo* m_combo = nullptr;
    int m_updating = 0;
    std::unique_ptr<IFolderWatch> m_watch;
    ChangeDelay m_refresh;
};

class TNsShellCombo : public TNsCustomImageCombo
{
public:
    FORMS_CLASS_INFO()
    explicit TNsShellCombo(forms::TComponent* owner);
    ~TNsShellCombo() override;

    TNsShellLocator* GetFolder() const { return m_folder.get(); }
    void SetFolder(TNsShellLocator* locator) { m_folder->Assign(*locator); }
    TNsShellTree* ShellTree() const { return m_tree; }
    void SetShellTree(TNsShellTree* tree);
    TNsShellList* ShellList() const { return m_list; }
    void SetShellList(TNsShellList* list);
    TNsShellComboOptions Options() const { return m_options; }
    void SetOptions(TNsShellComboOptions options) { m_options = options; }

    void FillCombo();
    // The entry's indent level: 0 for the desktop.
    int Level(int index) const { return m_entries.at(index).level; }
    const IdList& EntryIdList(int index) const { return m_entries.at(index).absolute; }
    void GoUp(int levels);

    // The list drops down as far as the screen below the box allows.
    bool autoDropDownCount = true;

    // The chosen entry's folder becomes Folder before OnChange is told.
    void ItemIndexFromWindow(std::int32_t index) override;
    void SelEndFromWindow(bool ok, std::int32_t index) override;
    std::int32_t DropDownFromWindow(int screenHeight, int bottom, int itemHeight) override;
    void Loaded() override;
    void Notification(forms::TComponent* component, forms::Operation operation) override;

protected:
    void CreateWnd() override;

private:
    friend class TNsShellTree;
    struct Entry
    {
        IdList absolute;
        int level = 0;
    };
    IShellNamespace* Shell() const { return NamespaceOf(*this); }
    template <class Control>
    void Relink(Control*& link, Control* control);
    void AddEntry(IShellNamespace& shell, const IdList& parent, const IdList& item, int level);
    void FillLevel(IShellNamespace& shell, const IdList& parent, const IdList& target, int level,
                   bool& targetUsed);
    void FolderChanged();

    TNsShellComboOptions m_options{3};
    std::unique_ptr<TNsShellLocator> m_folder;
    std::vector<Entry> m_entries;
    TNsShellTree* m_tree = nullptr;
    TNsShellList* m_list = nullptr;
    int m_updating = 0;
    int m_selected = -1;
    // Counts the fills, so a choice that refilled the entries is told with the new index.
    int m_fills = 0;
};

}  // namespace setup::ui

UI_ENUM_TYPE(TNsShellTreeOption, "nstoAutoFill", "nstoVirtualFolders", "nstoDesignInteractive",
             "nstoDefaultKeyHandling", "nstoContextMenus", "nstoDynamicRefresh",
             "nstoIncludeNonFolders", "nstoOleDrag", "nstoOleDrop", "nstoShowHidden")
UI_ENUM_TYPE(TNsShellListOption, "nsloAutoFill", "nsloNonFilesystemAncestors",
             "nsloDesignInteractive", "nsloDefaultKeyHandling", "nsloContextMenus",
             "nsloDontChangeFolder", "nsloDontGoBelowBase", "nsloDynamicRefresh",
             "nsloHideFoldersWhenLinkedToTree", "nsloOleDrag", "nsloOleDrop",
             "nsloFolderContextMenu", "nsloShowHidden")
UI_ENUM_TYPE(TNsShellComboOption, "nscoAutofill", "nscoNonFilesystemAncestors")
UI_EVENT_TYPE(TPopupHintEvent)
UI_EVENT_TYPE(TNsShAddItemEvent)
UI_EVENT_TYPE(TNsShTreeDeleteItemEvent)
UI_EVENT_TYPE(TNsShTreeInsertItemEvent)
UI_EVENT_TYPE(TNsShTvCustomDrawEvent)
UI_EVENT_TYPE(TNsShListDeleteItemEvent)
UI_EVENT_TYPE(TNsShLvCustomDrawEvent)
UI_EVENT_TYPE(TNsShDblClickOpenEvent)
UI_EVENT_TYPE(TNsLvOnItemContextMenuEvent)
UI_EVENT_TYPE(TNsTvOnNodeContextMenuEvent)
