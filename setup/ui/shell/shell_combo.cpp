/*
 * Implements the shell combo box, which shows the chain of folders from the desktop down to the
 * current folder. A locator holds the folder; its change event pushes the folder to a linked tree
 * or list and refills the combo. FillCombo lists the desktop, its children and the children of My
 * Computer, then the rest of the target's path, each entry stored with its absolute ID list and
 * level. Picks in the window move the locator. The m_updating counter stops the changes this
 * causes from looping back, and m_fills lets a handler notice that a refill moved the selection.
 */
#include <algorithm>

#include "core/scope_guard.h"
#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/shell/shell_controls.h"

namespace setup::ui {

namespace {

// Attribute mask asked of each child; only the file system bits are tested here.
constexpr std::uint32_t kComboAttributes = 0xF00B0000;

}  // namespace

const forms::ClassInfo& TNsShellCombo::StaticClass()
{
    // Published properties; Options, ShellList and ShellTree are set through their setters, so
    // linking rules apply when a form is loaded too.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TNsShellCombo>("TNsShellCombo", &TNsCustomImageCombo::StaticClass())
            .Property("AutoDropDownCount", &TNsShellCombo::autoDropDownCount)
            .Property("OnCloseUp", &TNsShellCombo::onCloseUp)
            .Property("OnDeleteItem", &TNsShellCombo::onDeleteItem)
            .Property("OnSelEndCancel", &TNsShellCombo::onSelEndCancel)
            .Property("OnSelEndOk", &TNsShellCombo::onSelEndOk)
            .Property("Options", &TNsShellCombo::Options, &TNsShellCombo::SetOptions)
            .Property("ShellList", &TNsShellCombo::ShellList, &TNsShellCombo::SetShellList)
            .Property("ShellTree", &TNsShellCombo::ShellTree, &TNsShellCombo::SetShellTree)
            .Build();
    return info;
}

TNsShellCombo::TNsShellCombo(forms::TComponent* owner)
    : TNsCustomImageCombo(owner),
      m_folder(std::make_unique<TNsShellLocator>([this] { return Shell(); }))
{
    // Default size 145 by 21.
    SetBounds(0, 0, 145, 21);
    m_folder->onChange = [this] { FolderChanged(); };
}

TNsShellCombo::~TNsShellCombo()
{
    // Unlinking clears each linked control's back pointer to this combo.
    SetShellTree(nullptr);
    SetShellList(nullptr);
}

// Moves the combo box's link from the old control to the new one; both know of it.
template <class Control>
void TNsShellCombo::Relink(Control*& link, Control* control)
{
    // The old control forgets the combo. The new one learns of it and registers for a free
    // notification, so Notification can drop the link when that control goes.
    if (link)
        link->m_combo = nullptr;
    link = control;
    if (link) {
        link->m_combo = this;
        link->FreeNotification(this);
    }
}

void TNsShellCombo::SetShellTree(TNsShellTree* tree)
{
    // One link at a time: a linked list keeps its place.
    if (!(tree && m_list))
        Relink(m_tree, tree);
}

void TNsShellCombo::SetShellList(TNsShellList* list)
{
    if (!(list && m_tree))
        Relink(m_list, list);
}

void TNsShellCombo::AddEntry(IShellNamespace& shell, const IdList& parent, const IdList& item,
                             int level)
{
    // An empty item stands for the desktop: its name is asked in normal form, and its absolute
    // list is the desktop's own.
    const std::string name = item.empty()
                                 ? shell.DisplayName(DesktopIdList(), {}, ShellNameKind::Normal)
                                 : shell.DisplayName(parent, item, ShellNameKind::InFolder);
    const IdList absolute = item.empty() ? DesktopIdList() : ConcatIdLists(parent, item);
    m_entries.push_back({absolute, level});
    // Only share and link marks are turned into overlays; the desktop entry has none.
    const std::uint32_t marks =
        item.empty() ? 0 : shell.Attributes(parent, item, kAttrShare | kAttrLink);
    // Indented by the level: the entries read as the chain of folders.
    AddImageItem(name, shell.IconIndex(absolute, false), level, OverlayOfAttributes(marks));
}

void TNsShellCombo::FillLevel(IShellNamespace& shell, const IdList& parent, const IdList& target,
                              int level, bool& targetUsed)
{
    const auto computer = shell.SpecialFolder(kMyComputer);
    // Both failures throw, so FillCombo's guards end the update and clear the updating count.
    if (!computer)
        throw rtl::Exception("My Computer cannot be found");
    const IdList& myComputer = *computer;
    auto children = shell.Enumerate(parent, kEnumFolders);
    if (!children) {
        const std::string failure = shell.BindFailure(parent);
        throw rtl::Exception(failure.empty() ? "Unspecified error" : failure);
    }
    // Children are shown in the order the shell gives for this folder, with ties kept stable.
    std::stable_sort(children->begin(), children->end(), [&](const IdList& a, const IdList& b) {
        return shell.Compare(parent, a, b) < 0;
    });
    // The target is a list relative to the desktop: [My Computer, C:, Windows] has a count of 3,
    // and its item level - 1 is the step expected at this level.
    const std::size_t targetCount = IdListCount(target).value_or(0);
    for (const IdList& child : *children) {
        const std::uint32_t attributes = shell.Attributes(parent, child, kComboAttributes);
        // Without nscoNonFilesystemAncestors, children that are neither file system folders nor
        // their ancestors are skipped.
        if (!m_options.Has(nscoNonFilesystemAncestors) &&
            !(attributes & (kAttrFileSystem | kAttrFileSysAncestor)))
            continue;
        AddEntry(shell, parent, child, level);
        const IdList absolute = m_entries.back().absolute;
        // Short-circuiting skips the path item when the target is shorter than the level. Once the
        // target has been placed, later siblings are no longer compared.
        const bool onPath = !targetUsed && targetCount >= static_cast<std::size_t>(level) &&
                            shell.Compare(parent, child, IdListItem(target, level - 1)) == 0;
        if (onPath && targetCount == static_cast<std::size_t>(level)) {
            m_selected = static_cast<int>(m_entries.size()) - 1;
            targetUsed = true;
        }
        // Only My Computer on the first level is opened fully, so the drives are listed as
        // siblings.
        const bool isMyComputer =
            level == 1 && !myComputer.empty() && CompareIdLists(&shell, absolute, myComputer) == 0;
        if (isMyComputer) {
            // Tracing [My Computer, C:, Windows]: My Computer matches at level 1 and this call
            // lists the drives at level 2. C: then matches, and the path branch adds Windows at
            // level 3 and selects it.
            FillLevel(shell, absolute, targetUsed ? IdList{} : target, level + 1, targetUsed);
        } else if (onPath && !targetUsed) {
            // The rest of the path, without the siblings along it.
            IdList at = absolute;
            // Each remaining path item is added under the one before it, at level i + 1.
            for (std::size_t i = static_cast<std::size_t>(level); i < targetCount; ++i) {
                const IdList item = IdListItem(target, i);
                AddEntry(shell, at, item, static_cast<int>(i) + 1);
                at = m_entries.back().absolute;
            }
            m_selected = static_cast<int>(m_entries.size()) - 1;
            targetUsed = true;
        }
    }
}

void TNsShellCombo::FillCombo()
{
    ++m_fills;
    // Keeps FolderChanged from reacting to the selection changes this fill makes; the guard undoes
    // it even when FillLevel throws.
    ++m_updating;
    const auto done = core::MakeScopeGuard([this] { --m_updating; });
    m_entries.clear();
    ClearImageItems();
    m_selected = -1;
    if (IShellNamespace* shell = Shell()) {
        Items()->BeginUpdate();
        {
            const auto updated = core::MakeScopeGuard([this] { Items()->EndUpdate(); });
            // The desktop is always entry 0 at level 0.
            AddEntry(*shell, {}, {}, 0);
            bool targetUsed = false;
            FillLevel(*shell, DesktopIdList(), m_folder->GetIdList(), 1, targetUsed);
        }
        // When the target was not placed, the desktop is selected.
        SetItemIndex(m_selected >= 0 ? m_selected : 0);
        // The folder shown is drawn open.
        SetItemImage(ItemIndex(), shell->IconIndex(m_entries[ItemIndex()].absolute, true));
    }
}

void TNsShellCombo::GoUp(int levels)
{
    const int index = ItemIndex();
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    // The first entry above with a level below wanted is taken. From Windows at level 3 with
    // levels 1, wanted is 3, so the walk stops at C: on level 2. It never passes entry 0, and
    // levels of 0 or less leave the folder as it is.
    const int wanted = m_entries[index].level - levels + 1;
    int at = index;
    while (at > 0 && m_entries[at].level >= wanted)
        --at;
    if (at != index)
        m_folder->SetIdList(m_entries[at].absolute);
}

void TNsShellCombo::FolderChanged()
{
    // Changes made by this combo's own fill or push are ignored, so the push below cannot loop
    // back here.
    if (m_updating > 0)
        return;
    ++m_updating;
    // A linked tree is preferred to a list; SetShellTree and SetShellList allow only one of them.
    if (m_tree)
        m_tree->SelectedFolder()->Assign(*m_folder);
    else if (m_list)
        m_list->Folder()->Assign(*m_folder);
    --m_updating;
    if (!HasState(forms::csLoading))
        FillCombo();
}

void TNsShellCombo::ItemIndexFromWindow(std::int32_t index)
{
    // OnChange reads Folder: it moves first, and a refill puts the chosen folder at a new index.
    const int fills = m_fills;
    if (index >= 0 && index < static_cast<int>(m_entries.size()))
        m_folder->SetIdList(m_entries[index].absolute);
    TNsCustomImageCombo::ItemIndexFromWindow(fills == m_fills ? index : ItemIndex());
}

void TNsShellCombo::SelEndFromWindow(bool ok, std::int32_t index)
{
    // The base class is told first, then the folder moves only on a confirmed pick in range.
    TNsCustomImageCombo::SelEndFromWindow(ok, index);
    if (ok && index >= 0 && index < static_cast<int>(m_entries.size()))
        m_folder->SetIdList(m_entries[index].absolute);
}

std::int32_t TNsShellCombo::DropDownFromWindow(int screenHeight, int bottom, int itemHeight)
{
    if (!autoDropDownCount || itemHeight <= 0)
        return 0;
    // As many items as fit between the combo's bottom and the screen edge, and never fewer than
    // one. With a screen height of 768, a bottom of 100 and items 20 high: (768 - 100 - 1) / 20 =
    // 33.
    dropDownCount = std::max(1, (screenHeight - bottom - 1) / itemHeight);
    return dropDownCount;
}

void TNsShellCombo::Loaded()
{
    TNsCustomImageCombo::Loaded();
    // Without nscoAutofill nothing is filled or pushed once loading ends.
    if (!m_options.Has(nscoAutofill))
        return;
    FillCombo();
    ++m_updating;
    if (m_tree)
        m_tree->SelectedFolder()->Assign(*m_folder);
    else if (m_list)
        m_list->Folder()->Assign(*m_folder);
    --m_updating;
    // A tree linked to a combo box waits for it to be filled.
    if (m_tree)
        m_tree->RefreshTree();
}

void TNsShellCombo::CreateWnd()
{
    TNsCustomImageCombo::CreateWnd();
    // Fills when the window is made again outside loading; during loading, Loaded does the fill.
    if (!HasState(forms::csLoading) && m_options.Has(nscoAutofill))
        FillCombo();
}

void TNsShellCombo::Notification(forms::TComponent* component, forms::Operation operation)
{
    TNsCustomImageCombo::Notification(component, operation);
    if (operation != forms::Operation::Remove)
        return;
    // The removed control is going away, so only this side of the link is cleared.
    if (component == m_tree)
        m_tree = nullptr;
    if (component == m_list)
        m_list = nullptr;
}

}  // namespace setup::ui
