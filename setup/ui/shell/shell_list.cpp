/*
 * TNsShellList shows a shell folder's items in a list view. m_items holds each shown item's ID
 * list relative to the folder, index for index with the view's items, so FillList, RefreshList and
 * SortItems each rebuild both together. FillList clears and enumerates afresh. RefreshList instead
 * compares a new enumeration with m_items: unchanged rows stay, new ones are appended, and
 * vanished ones are reported through onDeleteItem. While Busy() is true, fills and refreshes are
 * only flagged, and RunPendingRefresh carries them out later. Folder changes arrive through the
 * locator's onChange, folder-watch notices restart the deferred m_refresh, and device events
 * refill the list when it shows My Computer.
 */
#include <algorithm>
#include <cstdlib>

#include "core/scope_guard.h"
#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/controls/file_controls.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/shell/pidl_list.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/shell/shell_list_columns.h"

namespace setup::ui {

namespace {

// Attributes that decide whether a folder's item is listed.
constexpr std::uint32_t kListAttributes = 0x720B0000;

// Keeps the text after the last backslash or slash, so masks match only the file name:
// "C:\dir\a.txt" gives "a.txt". A name with neither separator is returned whole.
std::string FilePart(const std::string& name)
{
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Built once on first use, this publishes the properties with their setters, and the events, on
// top of the list view's class info.
const forms::ClassInfo& TNsShellList::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TNsShellList>("TNsShellList", &TCustomListView::StaticClass())
            .Property("FileFilter", &TNsShellList::FileFilter, &TNsShellList::SetFileFilter)
            .Property("Folder", &TNsShellList::Folder, &TNsShellList::SetFolder)
            .Property("Options", &TNsShellList::Options, &TNsShellList::SetOptions)
            .Property("PopupMenu", &TNsShellList::PopupMenu, &TNsShellList::SetPopupMenu)
            .Property("OnAddItem", &TNsShellList::onAddItem)
            .Property("OnCustomDrawSh", &TNsShellList::onCustomDrawSh)
            .Property("OnCustomDrawShEx", &TNsShellList::onCustomDrawShEx)
            .Property("OnDblClickOpen", &TNsShellList::onDblClickOpen)
            .Property("OnDeleteItem", &TNsShellList::onDeleteItem)
            .Property("OnFillComplete", &TNsShellList::onFillComplete)
            .Property("OnFillStart", &TNsShellList::onFillStart)
            .Property("OnFolderChanged", &TNsShellList::onFolderChanged)
            .Property("OnItemContextMenu", &TNsShellList::onItemContextMenu)
            .Property("OnPopupHint", &TNsShellList::onPopupHint)
            .Build();
    return info;
}

// The locator obtains the shell through this list on demand, and m_refresh's callback is
// RefreshList.
TNsShellList::TNsShellList(forms::TComponent* owner)
    : TCustomListView(owner),
      m_folder(std::make_unique<TNsShellLocator>([this] { return Shell(); })),
      m_refresh(*this, [this] { RefreshList(); })
{
    systemImages = true;
    IconOptions()->SetAutoArrange(true);
    m_folder->onChange = [this] { FolderChanged(); };
    ListenForDevices();
}

// Detaches from the device listener and from a linked tree or combo, so none of them keeps
// pointing at this list.
TNsShellList::~TNsShellList()
{
    if (m_devices)
        m_devices->Remove(static_cast<const TControl*>(this));
    if (m_tree)
        m_tree->SetShellList(nullptr);
    if (m_combo)
        m_combo->SetShellList(nullptr);
}

void TNsShellList::SetFileFilter(const std::string& filter)
{
    if (filter == m_fileFilter)
        return;
    m_fileFilter = filter;
    // The filter is split on ';' and empty pieces are skipped: "*.txt;;*.doc;" gives two masks. An
    // empty m_masks means nothing is filtered (see Filtered).
    m_masks.clear();
    // Every file matches these: nothing is filtered.
    if (filter != "*" && filter != "*.*")
        for (std::size_t start = 0; start <= filter.size();) {
            std::size_t end = filter.find(';', start);
            if (end == std::string::npos)
                end = filter.size();
            if (end > start)
                m_masks.push_back(filter.substr(start, end - start));
            start = end + 1;
        }
    // The new filter is applied at once only outside loading and with auto fill on.
    if (!HasState(forms::csLoading) && m_options.Has(nsloAutoFill))
        FillList();
}

void TNsShellList::SetOptions(TNsShellListOptions options)
{
    // switched holds the bits that differ from the old options, so only options that actually
    // changed take effect below.
    const std::uint32_t switched = m_options.bits ^ options.bits;
    m_options = options;
    // While loading, or before the window exists, the options are only stored.
    if (HasState(forms::csLoading) || !HandleAllocated())
        return;
    const auto bit = [](TNsShellListOption option) { return 1u << option; };
    if (switched & bit(nsloOleDrop))
        Changed(Aspect::DragDrop);
    if ((switched & bit(nsloDynamicRefresh)) && !HasState(forms::csDesigning)) {
        if (m_options.Has(nsloDynamicRefresh))
            WatchFolder();
        else if (m_watch)
            m_watch->RemoveAllWatches();
    }
    if (switched & (bit(nsloHideFoldersWhenLinkedToTree) | bit(nsloShowHidden)))
        RefreshList();
}

bool TNsShellList::Accept(const IdList& folder, const IdList& item, bool filtered) const
{
    IShellNamespace* shell = Shell();
    // One query with kListAttributes returns every bit the tests below need.
    const std::uint32_t attributes = shell->Attributes(folder, item, kListAttributes);
    // Unless the option allows it, an item that is neither in the file system nor an ancestor of
    // it is left out.
    if (!m_options.Has(nsloNonFilesystemAncestors) &&
        !(attributes & (kAttrFileSystem | kAttrFileSysAncestor)))
        return false;
    const std::uint32_t fileFolder = kAttrFolder | kAttrFileSystem;
    // With a tree linked and the option set, file-system folders are hidden here.
    if (m_options.Has(nsloHideFoldersWhenLinkedToTree) && m_tree &&
        (attributes & fileFolder) == fileFolder)
        return false;
    // Folders are never matched against masks. A file passes when any mask matches the last part
    // of its parsing name.
    if (filtered && !(attributes & kAttrFolder)) {
        const std::string name =
            FilePart(shell->DisplayName(folder, item, ShellNameKind::ForParsing));
        if (std::none_of(m_masks.begin(), m_masks.end(),
                         [&](const std::string& mask) { return MatchesWildcard(name, mask); }))
            return false;
    }
    // The onAddItem handler may veto the item by clearing allowed. The const_cast is there because
    // the handler takes a non-const list.
    bool allowed = true;
    onAddItem(const_cast<TNsShellList*>(this), folder, item, attributes, allowed);
    return allowed;
}

unsigned TNsShellList::EnumFlags() const
{
    return kEnumFolders | kEnumNonFolders | (m_options.Has(nsloShowHidden) ? kEnumHidden : 0u);
}

bool TNsShellList::Filtered(IShellNamespace& shell, const IdList& folder) const
{
    // The filter names files on disk: a virtual folder's items are never filtered.
    return !m_masks.empty() && !shell.PathOf(folder).empty();
}

TListItem TNsShellList::MakeEntry(IShellNamespace& shell, const IdList& folder, const IdList& item)
{
    TListItem entry;
    entry.caption = shell.DisplayName(folder, item, ShellNameKind::InFolder);
    entry.subItems = SubItemTexts(shell, folder, item);
    // The icon is looked up for the item's absolute list, the folder joined with the item.
    entry.imageIndex = shell.IconIndex(ConcatIdLists(folder, item), false);
    const std::uint32_t marks =
        shell.Attributes(folder, item, kAttrHidden | kAttrShare | kAttrLink);
    // Hidden items are marked cut, and CustomDraw then draws them in gray text.
    entry.cut = marks & kAttrHidden;
    entry.overlayIndex = OverlayOfAttributes(marks);
    return entry;
}

void TNsShellList::ClearShellItems()
{
    // The items are moved out first, so both m_items and the view are empty before any
    // onDeleteItem handler runs. Each handler receives the index its item had.
    std::vector<IdList> gone = std::move(m_items);
    m_items.clear();
    ClearItems();
    for (std::size_t i = 0; i < gone.size(); ++i)
        onDeleteItem(this, static_cast<std::int32_t>(i), gone[i]);
}

void TNsShellList::FillList()
{
    ListenForDevices();
    // While busy, only m_pendingFill is set, and RunPendingRefresh performs the fill later.
    if (Busy()) {
        m_pendingFill = true;
        return;
    }
    // A full fill also covers any refresh that was waiting, so both flags clear.
    m_pendingFill = false;
    m_pendingRefresh = false;
    ClearShellItems();
    IShellNamespace* shell = Shell();
    if (!shell)
        return;
    const IdList folder = m_folder->GetIdList();
    // A folder that cannot be bound throws with the shell's message after the old items are
    // already gone.
    if (const std::string failure = shell->BindFailure(folder); !failure.empty())
        throw rtl::Exception(failure);
    SetUpColumns(*shell, folder);
    onFillStart(this);
    auto items = shell->Enumerate(folder, EnumFlags());
    // If enumeration fails, the list stays empty and onFillComplete is not raised, though the
    // watch below is still updated.
    if (items) {
        const bool filtered = Filtered(*shell, folder);
        std::vector<TListItem> shown;
        for (IdList& item : *items) {
            if (!Accept(folder, item, filtered))
                continue;
            shown.push_back(MakeEntry(*shell, folder, item));
            // Only accepted items enter m_items, in the same order as shown, which keeps the
            // indexes aligned.
            m_items.push_back(std::move(item));
        }
        SetItems(std::move(shown));
        SortItems();
        onFillComplete(this);
    }
    // The folder is watched only with dynamic refresh outside design time. Otherwise any existing
    // watches are dropped.
    if (m_options.Has(nsloDynamicRefresh) && !HasState(forms::csDesigning))
        WatchFolder();
    else if (m_watch)
        m_watch->RemoveAllWatches();
}

std::vector<std::string> TNsShellList::SubItemTexts(IShellNamespace& shell, const IdList& folder,
                                                    const IdList& item)
{
    // Without details columns, the sub-items are the fixed size, type and modified texts.
    // Otherwise there is one text per details column after the first, which is the caption: five
    // columns give texts for columns 1 to 4.
    if (m_detailsColumns == 0)
        return DetailTexts(shell.Details(folder, item));
    std::vector<std::string> texts;
    for (std::size_t column = 1; column < m_detailsColumns; ++column)
        texts.push_back(shell.DetailsText(folder, item, static_cast<int>(column)));
    return texts;
}

void TNsShellList::SetUpColumns(IShellNamespace& shell, const IdList& folder)
{
    // The current widths are saved before the columns are replaced, but only when the previous
    // columns' widths were meant to persist.
    if (m_widthsPersist && !Columns().empty()) {
        m_columnWidths.clear();
        for (const TListColumn& column : Columns())
            m_columnWidths.push_back(column.width);
    }
    std::vector<TListColumn> columns;
    const auto described = shell.DetailsColumns(folder);
    m_detailsColumns = described.size();
    if (!described.empty()) {
        columns = DetailsShellColumns(described);
        // Only a file-system folder's columns keep the widths the user gave them.
        m_widthsPersist = !shell.PathOf(folder).empty();
        if (m_widthsPersist)
            ApplyColumnWidths(columns, m_columnWidths);
    } else {
        const std::string stored = shell.StoredColumnWidths();
        columns = DefaultShellColumns(DirectoryColumnWidths(stored));
        // The widths the user set stand until the stored layout itself changes.
        if (stored == m_storedWidthsSeen)
            ApplyColumnWidths(columns, m_columnWidths);
        m_storedWidthsSeen = stored;
        m_widthsPersist = true;
    }
    SetColumns(std::move(columns));
    // m_sortKey is a 1-based column number, negative for descending. A key beyond the new columns
    // falls back to the first column ascending: -6 with four columns becomes 1.
    if (std::abs(m_sortKey) > static_cast<std::int32_t>(Columns().size()))
        m_sortKey = 1;
    SetSortColumn(std::abs(m_sortKey) - 1);
    SetSortAscending(m_sortKey >= 0);
}

void TNsShellList::SetSortKey(std::int32_t key)
{
    // The view's sort column and direction are set even when the key is unchanged. The items are
    // resorted only when the key changes.
    SetSortColumn(std::abs(key) - 1);
    SetSortAscending(key >= 0);
    if (key == m_sortKey)
        return;
    m_sortKey = key;
    SortItems();
}

void TNsShellList::ColumnClickFromWindow(std::int32_t column)
{
    // The sorted column turns round; another column sorts ascending.
    SetSortKey(column == std::abs(m_sortKey) - 1 ? -m_sortKey : column + 1);
}

void TNsShellList::SortItems()
{
    IShellNamespace* shell = Shell();
    // A key of 0 means unsorted, and fewer than two items need no sorting.
    if (!shell || m_sortKey == 0 || m_items.size() < 2)
        return;
    const IdList folder = m_folder->GetIdList();
    const int column = std::abs(m_sortKey) - 1;
    const bool descending = m_sortKey < 0;
    // An index permutation is sorted so that m_items and the view's items can be reordered
    // together. The stable sort keeps items the shell ranks equal in their current order.
    std::vector<std::size_t> order(m_items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int result = shell->Compare(folder, m_items[a], m_items[b], column);
        // For a descending sort, the test on the shell's comparison result is reversed.
        return descending ? result > 0 : result < 0;
    });
    // The selection is captured as ID lists, because indexes change with the reorder. It is
    // restored afterwards.
    const std::vector<IdList> selected = SelectedIdLists();
    std::vector<IdList> items;
    std::vector<TListItem> shown;
    for (std::size_t i : order) {
        items.push_back(std::move(m_items[i]));
        shown.push_back(Item(i));
    }
    m_items = std::move(items);
    SetItems(std::move(shown));
    SelectIdLists(selected);
}

std::vector<IdList> TNsShellList::SelectedIdLists() const
{
    std::vector<IdList> selected;
    // Selected indexes beyond m_items are skipped.
    for (std::size_t i : SelectedIndexes())
        if (i < m_items.size())
            selected.push_back(m_items[i]);
    // The focused item first, so it keeps the focus.
    const std::int32_t focused = ItemIndex();
    if (focused >= 0 && focused < static_cast<std::int32_t>(m_items.size()) && Selected(focused)) {
        auto it = std::find(selected.begin(), selected.end(), m_items[focused]);
        // The rotation moves the focused entry to the front and keeps the rest in order: with [a,
        // b, c] and c focused, the result is [c, a, b].
        std::rotate(selected.begin(), it, it + 1);
    }
    return selected;
}

void TNsShellList::SelectIdLists(const std::vector<IdList>& selected)
{
    IShellNamespace* shell = Shell();
    if (!shell)
        return;
    const IdList folder = m_folder->GetIdList();
    // The first gets the focus; the rest are added to the selection.
    bool first = true;
    // Every item the shell compares equal to a wanted list is selected, and the very first match
    // takes the focus through SetItemIndex.
    for (const IdList& wanted : selected)
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (shell->Compare(folder, m_items[i], wanted) == 0) {
                if (first)
                    SetItemIndex(static_cast<std::int32_t>(i));
                else
                    SetSelected(i, true);
                first = false;
            }
}

void TNsShellList::WatchFolder()
{
    // Any pending deferred refresh is stopped before the watch is set again.
    m_refresh.Stop();
    IFolderWatchService* service = FolderWatchOf(*this);
    IShellNamespace* shell = Shell();
    if (!service || !shell)
        return;
    // The watch is created once and reused, and its callback ignores its int argument.
    if (!m_watch)
        m_watch = service->Watch([this](int) { ChangeNotified(); });
    m_watch->RemoveAllWatches();
    // Only the folder's own items are shown, so its direct children are all that matter.
    m_watch->AddWatch(shell->PathOf(m_folder->GetIdList()), kWatchFileNames | kWatchFolderNames,
                      false);
}

bool TNsShellList::ShowsMyComputer() const
{
    IShellNamespace* shell = Shell();
    const auto computer = shell ? shell->SpecialFolder(kMyComputer) : std::nullopt;
    // The shell compares the lists, so My Computer is recognised even when the bytes differ.
    return computer && CompareIdLists(shell, *computer, m_folder->GetIdList()) == 0;
}

void TNsShellList::ListenForDevices()
{
    if (!m_devices)
        m_devices =
            ListenForDeviceChanges(*this, [this](std::uint32_t event) { DeviceChanged(event); });
}

void TNsShellList::DeviceChanged(std::uint32_t event)
{
    IShellNamespace* shell = Shell();
    // Only device arrival and removal-complete events are handled.
    if (!shell || (event != kDeviceArrival && event != kDeviceRemoveComplete))
        return;
    // The computer folder is validated on every such event, even when another folder is shown.
    m_devices->ValidateComputerFolder(*shell);
    // Only My Computer shows the drives.
    if (!ShowsMyComputer())
        return;
    // Validation is held during the refill, and the guard releases it even if FillList throws.
    m_devices->HoldValidation();
    const auto release = core::MakeScopeGuard([this] { m_devices->ReleaseValidation(); });
    FillList();
}

void TNsShellList::ChangeNotified()
{
    // m_renaming, set by RenameItem, swallows exactly one change notice, the one the rename itself
    // causes.
    if (m_renaming) {
        m_renaming = false;
        return;
    }
    // Each notice restarts the deferred refresh, passing whether the list has the focus.
    m_refresh.Restart(Focused());
}

void TNsShellList::RunPendingRefresh()
{
    // While still busy nothing runs, and the flags stay set for a later call.
    if (Busy())
        return;
    // A pending fill wins because it rebuilds everything. The refresh flag is cleared in either
    // case.
    if (m_pendingFill)
        FillList();
    else if (m_pendingRefresh)
        RefreshList();
    m_pendingRefresh = false;
}

void TNsShellList::RefreshList()
{
    if (Busy()) {
        m_pendingRefresh = true;
        return;
    }
    IShellNamespace* shell = Shell();
    // With no shell, or nothing shown yet, there is nothing to compare against, so a full fill is
    // done instead.
    if (!shell || m_items.empty()) {
        FillList();
        return;
    }
    const IdList folder = m_folder->GetIdList();
    onFillStart(this);
    auto items = shell->Enumerate(folder, EnumFlags());
    // Unlike FillList, a failed enumeration here keeps the shown items and still raises
    // onFillComplete.
    if (!items) {
        onFillComplete(this);
        return;
    }
    // The items shown and the items there now; what both hold is dropped from both, leaving the
    // items that vanished and those that arrived. A file-system folder's items compare by their
    // bytes, so a changed file is shown afresh.
    TNsPidlList shown;
    if (shell->PathOf(folder).empty())
        shown.SetCompareFolder(
            [&](const IdList& a, const IdList& b) { return shell->Compare(folder, a, b); });
    // there is copied while shown is still empty, so it takes the same comparer but none of the
    // items.
    TNsPidlList there = shown;
    shown.SetCapacity(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i)
        shown.AddObject(m_items[i], reinterpret_cast<void*>(i));
    // The list is sorted only once it is complete, and IndexOf then searches it.
    shown.SetSorted(true);
    for (const IdList& item : *items)
        there.Add(item);
    // there is walked backwards so Delete(i) never shifts an entry not yet visited. For example,
    // shown {a, b, c} and there {b, c, d} end as shown {a} (vanished) and there {d} (arrived).
    for (std::size_t i = there.Count(); i-- > 0;)
        if (const int at = shown.IndexOf(there.Pidls(i)); at >= 0) {
            shown.Delete(static_cast<std::size_t>(at));
            there.Delete(i);
        }
    std::vector<bool> vanished(m_items.size(), false);
    for (std::size_t i = 0; i < shown.Count(); ++i)
        vanished[reinterpret_cast<std::size_t>(shown.Objects(i))] = true;
    const std::vector<IdList> selected = SelectedIdLists();
    std::vector<IdList> kept;
    // By the index each had.
    std::vector<std::pair<std::size_t, IdList>> gone;
    std::vector<TListItem> entries;
    // Kept items keep their view entries and relative order, and accepted new items are appended
    // after them.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (vanished[i]) {
            gone.emplace_back(i, std::move(m_items[i]));
            continue;
        }
        kept.push_back(std::move(m_items[i]));
        entries.push_back(Item(i));
    }
    const bool filtered = Filtered(*shell, folder);
    for (std::size_t i = 0; i < there.Count(); ++i)
        if (Accept(folder, there.Pidls(i), filtered)) {
            entries.push_back(MakeEntry(*shell, folder, there.Pidls(i)));
            kept.push_back(there.Pidls(i));
        }
    m_items = std::move(kept);
    SetItems(std::move(entries));
    // Deletion events come after the view is updated, each with the index its item had before.
    for (const auto& [index, item] : gone)
        onDeleteItem(this, static_cast<std::int32_t>(index), item);
    // The selection is restored by ID list before sorting, and SortItems keeps it across the
    // reorder.
    SelectIdLists(selected);
    SortItems();
    onFillComplete(this);
}

std::string TNsShellList::ItemPath(int index) const
{
    IShellNamespace* shell = Shell();
    if (!shell || index < 0 || index >= static_cast<int>(m_items.size()))
        return {};
    // The path is asked of the item's absolute list, the folder joined with the item.
    return shell->PathOf(ConcatIdLists(m_folder->GetIdList(), m_items[index]));
}

void TNsShellList::CustomDraw(TNsCustomDraw& draw, std::int32_t item)
{
    const bool listed = item >= 0 && item < static_cast<std::int32_t>(m_items.size());
    // Hidden items are drawn dimmed, as the shell shows them.
    if (draw.Stage() == cdsItemPrePaint && listed && Item(item).cut)
        draw.ItemFont().SetColor(clGrayText);
    // Handlers get null data for an item outside m_items.
    const IdList* data = listed ? &m_items[item] : nullptr;
    onCustomDrawShEx(this, draw, item, data);
    // onCustomDrawShEx sees every draw stage, while onCustomDrawSh sees only item pre-paint.
    if (draw.Stage() == cdsItemPrePaint)
        onCustomDrawSh(this, draw, item, data);
}

void TNsShellList::FolderChanged()
{
    // m_updating blocks re-entry: a nested FolderChanged, such as one set off by moving the linked
    // tree or combo, only raises onFolderChanged, so the list is filled just once.
    if (m_updating == 0) {
        ++m_updating;
        if (m_tree)
            m_tree->NavigateTo(m_folder->GetIdList());
        else if (m_combo)
            m_combo->GetFolder()->SetIdList(m_folder->GetIdList());
        --m_updating;
        if (!HasState(forms::csLoading))
            FillList();
    }
    onFolderChanged(this);
}

void TNsShellList::Loaded()
{
    TCustomListView::Loaded();
    // A linked control may have set the folder while this list was still loading.
    if (m_options.Has(nsloAutoFill) && Count() == 0)
        FillList();
}

void TNsShellList::CreateWnd()
{
    TCustomListView::CreateWnd();
    // Once the window exists, outside loading, an empty list with auto fill on is filled.
    if (!HasState(forms::csLoading) && m_options.Has(nsloAutoFill) && Count() == 0)
        FillList();
}

}  // namespace setup::ui
