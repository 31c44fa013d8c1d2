/*
 * Tests the shell tree, list and combo controls against FakeShellNamespace, along with the helpers
 * they rest on: item-id chains, the sorted pidl list, shortcut keys, menu actions, drag scrolling
 * and hovering, and the Send To menu. The fixture builds an application on a scripted loop,
 * recorded window peers and manual timers, adds one form, and fills the namespace with a small
 * C:\Work tree of folders, files and hidden items. Controls are made on that form. Timers only run
 * where a test calls TickAll, so delayed refreshes and delayed list moves are stepped by hand.
 * Handlers are bound by pointing an event's TMethod at a MethodInfo and the form.
 */
#include "setup/ui/shell/shell_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "setup/forms/persistent.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/shell/pidl_list.h"
#include "setup/ui/shell/shell_commands.h"
#include "setup/ui/shell/shell_drop.h"
#include "setup/ui/shell/shell_send_to.h"
#include "setup/ui/shell/shell_transfer.h"
#include "setup/ui/tests/fake_shell_namespace.h"
#include "setup/ui/tests/recording_fakes.h"
#include "setup/ui/tests/shell_test_texts.h"
#include "setup/ui/tests/test_page.h"

namespace setup::ui::testing {
namespace {

class ShellControlsTest : public ::testing::Test
{
protected:
    // The application takes the loop, peer factory and timers declared above it, so those members
    // must stay before app in the class.
    ShellControlsTest() : app(loop, &peers, &timers)
    {
        // Set before any control is made, so every control asks this namespace.
        app.shellNamespace = &shell;
        app.AddForm(form);
        shell.Add("C:\\Work\\Beta\\Deep");
        shell.Add("C:\\Work\\alpha");
        // The tests treat the second flag as marking a file and the third as hidden: .cache is a
        // hidden folder, hidden.txt a hidden file.
        shell.Add("C:\\Work\\.cache", false, true);
        shell.Add("C:\\Work\\notes.txt", true);
        shell.Add("C:\\Work\\Setup.exe", true);
        shell.Add("C:\\Work\\hidden.txt", true, true);
    }
    // The form is taken out of the application here; the form member itself is destroyed only
    // after this body.
    ~ShellControlsTest() override { app.RemoveForm(form); }

    template <class T>
    T* Make()
    {
        // The form is both owner and parent of the control; nothing here deletes it.
        auto* control = new T(&form);
        control->SetParent(&form);
        return control;
    }

    // Precondition: the tree has at least one root, that is, it was filled or given a base folder;
    // front() on an empty list is undefined.
    TTreeNode* Root(TNsShellTree& tree) { return tree.Items()->Roots().front().get(); }

    FakeShellNamespace shell;
    ScriptedLoop loop;
    ManualTimers timers;
    // Windows are made only where a test asks for them.
    RecordingPeerFactory peers;
    // Outlives the form, whose controls hold watches of it.
    FakeFolderWatchService watches;
    TApplication app;
    // Declared last, so it is destroyed first, after the destructor has removed it from app.
    TForm form;
};

TEST(ShellIdList, CountsAndCutsOnlyWellFormedChains)
{
    // Two items, "a" and "bc", joined into one chain; the table expects 9 bytes for it, against 2
    // for the desktop alone.
    const IdList two = ConcatIdLists(MakeIdItem("a"), MakeIdItem("bc"));
    struct Case
    {
        const char* what;
        IdList list;
        std::optional<std::size_t> count;
        std::size_t size;
    };
    // count is the number of items, or nullopt for a malformed chain; size is the byte length
    // through the terminator (desktop 2, so bytes past it do not count), or 0 when malformed.
    const Case cases[] = {
        {"missing", {}, std::nullopt, 0},
        {"desktop", DesktopIdList(), 0, 2},
        {"two items", two, 2, 9},
        {"no terminator", two.substr(0, 7), std::nullopt, 0},
        {"count past the end",
         std::string("\x09\x00"
                     "ab\x00\x00",
                     6),
         std::nullopt, 0},
        {"count below its own size", std::string("\x01\x00\x00\x00", 4), std::nullopt, 0},
        {"bytes after the terminator", two + "junk", 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IdListCount(c.list), c.count);
        EXPECT_EQ(IdListSize(c.list), c.size);
    }
    // IdListParent drops the given number of trailing items: 0 keeps the chain, 2 leaves only the
    // desktop, more than there are gives an empty list.
    EXPECT_EQ(IdListParent(two, 0), two);
    EXPECT_EQ(IdListParent(two, 1), MakeIdItem("a"));
    EXPECT_EQ(IdListParent(two, 2), DesktopIdList());
    EXPECT_EQ(IdListParent(two, 3), IdList{});
    // IdListItem counts from 0 and returns one item as its own chain; past the end, or on the
    // desktop, it is empty.
    EXPECT_EQ(IdListItem(two, 1), MakeIdItem("bc"));
    EXPECT_EQ(IdListItem(two, 2), IdList{});
    EXPECT_EQ(IdListItem(DesktopIdList(), 0), IdList{});
    // Joining onto a missing list yields the other one, and two missing lists stay missing rather
    // than becoming the desktop.
    EXPECT_EQ(ConcatIdLists({}, MakeIdItem("a")), MakeIdItem("a"));
    EXPECT_EQ(ConcatIdLists({}, {}), IdList{});
}

TEST_F(ShellControlsTest, LocatorStoresAndRestoresItsFolder)
{
    const IdList work = *shell.ParsePath("C:\\Work");
    // A stored record as the locator reads it: one zero byte, the size as four little-endian
    // bytes, then the chain.
    const auto withSize = [](std::uint32_t size, const std::string& bytes) {
        std::string record(1, '\0');
        for (int shift = 0; shift < 32; shift += 8)
            record.push_back(static_cast<char>((size >> shift) & 0xFF));
        return record + bytes;
    };
    struct Case
    {
        const char* what;
        std::string stored;
        TNsShellLocator::Kind kind;
        std::uint8_t special;
        std::string path;
    };
    // For id-list records the special number is expected to be the same whether or not the restore
    // succeeded; only a good chain yields a path.
    const Case cases[] = {
        {"a folder", withSize(IdListSize(work), work), TNsShellLocator::IdListKind, 50, "C:\\Work"},
        {"a special folder", std::string("\x01\x11", 2), TNsShellLocator::SpecialKind, 17, ""},
        {"count 0 is the desktop special folder", withSize(0, ""), TNsShellLocator::SpecialKind, 0,
         ""},
        // Stored bytes are not trusted: a count past the record or a broken chain is ignored.
        {"count past the record", withSize(4000, work), TNsShellLocator::IdListKind, 50, ""},
        {"chain past its count", withSize(4, work), TNsShellLocator::IdListKind, 50, ""},
        {"truncated", std::string("\x00\x10", 2), TNsShellLocator::IdListKind, 50, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNsShellLocator locator([this] { return &shell; });
        locator.Restore(c.stored);
        EXPECT_EQ(locator.LocatorKind(), c.kind);
        EXPECT_EQ(locator.SpecialFolder(), c.special);
        EXPECT_EQ(locator.GetPath(), c.path);
        // Only a successful id-list restore is expected to write back exactly the bytes it read.
        if (c.kind == TNsShellLocator::IdListKind && !c.path.empty()) {
            EXPECT_EQ(locator.Stored(), c.stored);
        }
    }
    // The special-folder record from the table resolves, through the namespace, to the My Computer
    // item.
    TNsShellLocator computer([this] { return &shell; });
    computer.Restore(std::string("\x01\x11", 2));
    EXPECT_EQ(computer.GetIdList(), MakeIdItem("My Computer"));
}

TEST_F(ShellControlsTest, LocatorTellsOnlyOfRealChanges)
{
    TNsShellLocator locator([this] { return &shell; });
    int changes = 0;
    locator.onChange = [&] { ++changes; };
    // Setting the desktop tells nothing, so the locator is expected to start there.
    locator.SetIdList(DesktopIdList());
    EXPECT_EQ(changes, 0);
    locator.SetPath("C:\\Work");
    // Paths differing only in case parse to the same chain, so the second set is no change.
    locator.SetPath("c:\\work");
    EXPECT_EQ(changes, 1);
    locator.SetPath("C:\\Nowhere");  // unparsable: the desktop
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(locator.GetIdList(), DesktopIdList());
    // The special folder and the My Computer item count as different locations: each set tells,
    // taking the count from 2 to 4.
    locator.SetSpecialFolder(17);
    locator.SetIdList(MakeIdItem("My Computer"));
    EXPECT_EQ(changes, 4);
}

// How many times the control's window was told the aspect.
int UpdatesOf(const RecordingPeerFactory& peers, const TWinControl* control, Aspect aspect)
{
    int count = 0;
    // Counts across every peer record made for this control.
    for (const auto& record : peers.created)
        if (record->control == control)
            count += static_cast<int>(
                std::count(record->updates.begin(), record->updates.end(), aspect));
    return count;
}

TEST_F(ShellControlsTest, OptionsOfAPageFileDecideWhatTheControlsShow)
{
    const std::string text =
        "object ShellPage: TForm\n"
        "  object NsShellCombo1: TNsShellCombo\n"
        "    Options = [nscoAutofill]\n"
        "    ShellTree = NsShellTree1\n"
        "  end\n"
        "  object NsShellTree1: TNsShellTree\n"
        "    Options = [nstoAutoFill, nstoIncludeNonFolders]\n"
        "    ShellList = NsShellList1\n"
        "  end\n"
        "  object NsShellList1: TNsShellList\n"
        "    Options = [nsloAutoFill, nsloHideFoldersWhenLinkedToTree]\n"
        "  end\n"
        "end\n";
    std::vector<std::string> errors;
    // The text is streamed into the existing form, making the three controls and linking them by
    // the names given.
    LoadPage(text, form, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    auto& combo = dynamic_cast<TNsShellCombo&>(*form.FindComponent("NsShellCombo1"));
    auto& tree = dynamic_cast<TNsShellTree&>(*form.FindComponent("NsShellTree1"));
    auto& list = dynamic_cast<TNsShellList&>(*form.FindComponent("NsShellList1"));
    // Option sets are bit masks indexed by the enumerators; the combo's only bit, 0, is
    // nscoAutofill.
    EXPECT_EQ(combo.Options().bits, 1u);
    EXPECT_EQ(tree.Options().bits, (1u << nstoAutoFill) | (1u << nstoIncludeNonFolders));
    EXPECT_EQ(list.Options().bits, (1u << nsloAutoFill) | (1u << nsloHideFoldersWhenLinkedToTree));

    // Neither lists the virtual Control Panel: their options leave such items out.
    EXPECT_EQ(Texts(*combo.Items()), (std::vector<std::string>{"Desktop", "My Computer", "C:"}));
    EXPECT_EQ(ChildTexts(Root(tree)), (std::vector<std::string>{"My Computer"}));
    // The tree shows files but no hidden items; the list leaves the folders to the tree.
    tree.SetSelectedPath("C:\\Work");
    tree.ExpandNode(tree.Selected());
    EXPECT_EQ(ChildTexts(tree.Selected()),
              (std::vector<std::string>{"alpha", "Beta", "notes.txt", "Setup.exe"}));
    // The list, linked to the tree, leaves out the folders; hidden.txt stays out because the
    // page's options lack ShowHidden.
    EXPECT_EQ(list.Captions(), (std::vector<std::string>{"notes.txt", "Setup.exe"}));

    // Without a window a switch is only kept; with one it acts at once.
    SwitchOption(list, nsloShowHidden, true);
    EXPECT_EQ(list.Captions(), (std::vector<std::string>{"notes.txt", "Setup.exe"}));
    // The option is already recorded as on, so it is switched off and on again to make a real
    // change, which now acts at once.
    form.HandleNeeded();
    SwitchOption(list, nsloShowHidden, false);
    SwitchOption(list, nsloShowHidden, true);
    EXPECT_EQ(list.Captions(), (std::vector<std::string>{"hidden.txt", "notes.txt", "Setup.exe"}));
    // Folders come back first, then files, each group in case-insensitive order.
    SwitchOption(list, nsloHideFoldersWhenLinkedToTree, false);
    EXPECT_EQ(list.Captions(), (std::vector<std::string>{".cache", "alpha", "Beta", "hidden.txt",
                                                         "notes.txt", "Setup.exe"}));
}

TEST_F(ShellControlsTest, SwitchedOptionsTellTheWindowAndStartOrStopTheWatches)
{
    // Set before the controls are made, so they get this watch service.
    app.folderWatch = &watches;
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    // Both start with dynamic refresh off, so the fill and the folder set below start no watch.
    SwitchOption(*tree, nstoDynamicRefresh, false);
    SwitchOption(*list, nsloDynamicRefresh, false);
    list->Folder()->SetPath("C:\\Work");
    tree->FillTree();
    EXPECT_TRUE(watches.Watches().empty());
    // From here the controls have windows and the switches act at once.
    form.HandleNeeded();

    SwitchOption(*list, nsloDynamicRefresh, true);
    // The list watches only the folder it shows.
    ASSERT_EQ(watches.Watches().size(), 1u);
    EXPECT_EQ(watches.Watches().front().path, "C:\\Work");
    SwitchOption(*tree, nstoDynamicRefresh, true);
    // The tree adds a watch of its own beside the list's.
    EXPECT_EQ(watches.Watches().size(), 2u);
    SwitchOption(*list, nsloDynamicRefresh, false);
    SwitchOption(*tree, nstoDynamicRefresh, false);
    EXPECT_TRUE(watches.Watches().empty());

    // Dropping and dragging are the window's to switch.
    SwitchOption(*list, nsloOleDrop, false);
    // Switching context menus sends no DragDrop update: the list hears of that aspect once, for
    // the drop switch.
    SwitchOption(*list, nsloContextMenus, false);
    SwitchOption(*tree, nstoOleDrag, false);
    EXPECT_EQ(UpdatesOf(peers, list, Aspect::DragDrop), 1);
    EXPECT_EQ(UpdatesOf(peers, tree, Aspect::DragDrop), 1);
    EXPECT_FALSE(list->AcceptsDrops());
    EXPECT_FALSE(tree->DragsNodes());
}

TEST_F(ShellControlsTest, TreeListsFoldersInOrderAndHiddenOnlyWhenAsked)
{
    auto* tree = Make<TNsShellTree>();
    // With no base folder the tree fills from the desktop, its single root.
    tree->FillTree();
    ASSERT_EQ(tree->Items()->Roots().size(), 1u);
    EXPECT_EQ(Root(*tree)->Text(), "Desktop");
    // The virtual Control Panel needs nstoVirtualFolders, which the default has.
    EXPECT_EQ(ChildTexts(Root(*tree)), (std::vector<std::string>{"Control Panel", "My Computer"}));

    // Selecting a path expands each level down to it; C: lists only Work, the one folder it holds
    // here.
    tree->SetSelectedPath("C:\\Work");
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work");
    EXPECT_EQ(ChildTexts(tree->Selected()->Parent()), (std::vector<std::string>{"Work"}));
    // The default options list folders only, the hidden .cache included, in case-insensitive
    // order.
    tree->ExpandNode(tree->Selected());
    EXPECT_EQ(ChildTexts(tree->Selected()), (std::vector<std::string>{".cache", "alpha", "Beta"}));

    // Without a window the switch is only kept, so the tree is filled again; the selected path is
    // expected to survive the refill.
    SwitchOption(*tree, nstoShowHidden, false);
    tree->FillTree();
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work");
    tree->ExpandNode(tree->Selected());
    EXPECT_EQ(ChildTexts(tree->Selected()), (std::vector<std::string>{"alpha", "Beta"}));
}

TEST_F(ShellControlsTest, TreeSelectsTheDeepestLevelAndVirtualFoldersHaveNoPath)
{
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    tree->SetSelectedPath("C:\\Work\\Beta\\Deep");
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Beta\\Deep");
    // Path joins node texts from the root, so it gives display names, not a file-system path.
    EXPECT_EQ(tree->Selected()->Path('\\'), "Desktop\\My Computer\\C:\\Work\\Beta\\Deep");

    // NavigateTo takes an id list, so it reaches virtual folders that have no path to name.
    tree->NavigateTo(MakeIdItem("Control Panel"));
    EXPECT_EQ(tree->Selected()->Text(), "Control Panel");
    EXPECT_EQ(tree->GetSelectedPath(), "");

    // An empty path selects the root rather than clearing the selection.
    tree->SetSelectedPath("");
    EXPECT_EQ(tree->Selected(), Root(*tree));
}

TEST_F(ShellControlsTest, TreeRefreshFollowsTheDiskAndMovesALostSelectionUp)
{
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    tree->SetSelectedPath("C:\\Work\\Beta\\Deep");
    // Kept to check that the refresh reuses this node instead of making a new one.
    TTreeNode* beta = tree->Selected()->Parent();
    // One folder appears and the selected one vanishes before the refresh.
    shell.Add("C:\\Work\\Gamma");
    shell.Remove("C:\\Work\\Beta\\Deep");
    tree->RefreshTree();
    // The selection climbs to the nearest ancestor still present.
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Beta");
    EXPECT_EQ(tree->Selected(), beta);
    EXPECT_EQ(ChildTexts(beta->Parent()),
              (std::vector<std::string>{".cache", "alpha", "Beta", "Gamma"}));
    // Beta lost its only subfolder, so it has no children left.
    EXPECT_TRUE(beta->Children().empty());
}

TEST_F(ShellControlsTest, ExpandingAListedNodeCatchesChangesNeverReported)
{
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    tree->SetSelectedPath("C:\\Work\\Beta");
    TTreeNode* beta = tree->Selected();
    // The first expand lists Beta's children from the shell.
    tree->ExpandNode(beta);
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep"}));
    // A change below the watched drive's direct children may never be reported.
    shell.Add("C:\\Work\\Beta\\Late");
    // Expanding again relists them instead of trusting the nodes already there.
    tree->ExpandNode(beta);
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep", "Late"}));
}

TEST_F(ShellControlsTest, ListShowsFolderContentsFilteredAndSorted)
{
    auto* list = Make<TNsShellList>();
    // Setting the folder fills at once: folders first, then files, each in case-insensitive order,
    // hidden items included by default.
    list->Folder()->SetPath("C:\\Work");
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{".cache", "alpha", "Beta", "hidden.txt", "notes.txt",
                                        "Setup.exe"}));
    SwitchOption(*list, nsloShowHidden, false);
    // The switch was only kept, so the list is filled again to apply it.
    list->FillList();
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "notes.txt", "Setup.exe"}));
    // Folders stay whatever the filter says.
    list->SetFileFilter("*.TXT;;*.doc");
    // Matching ignores case, so *.TXT keeps notes.txt; Setup.exe matches no mask and goes.
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "Beta", "notes.txt"}));
    // ItemPath joins the shown folder and the item's name.
    EXPECT_EQ(list->ItemPath(2), "C:\\Work\\notes.txt");
    // Item 0 is alpha, a folder; item 2 is notes.txt, a file.
    EXPECT_TRUE(list->IsFolderItem(0));
    EXPECT_FALSE(list->IsFolderItem(2));
    // "*.*" names every file, even one without a dot.
    list->SetFileFilter("*.*");
    // README is added after the filter is set and needs the refill below to show.
    shell.Add("C:\\Work\\README", true);
    list->FillList();
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "notes.txt", "README", "Setup.exe"}));

    // A virtual folder's items have no file names: the filter leaves them all.
    shell.AddToControlPanel("Mouse");
    shell.AddToControlPanel("Sound.txt");
    list->SetFileFilter("*.txt");
    // The two items added to Control Panel are shown despite the *.txt filter.
    list->Folder()->SetIdList(MakeIdItem("Control Panel"));
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"Mouse", "Sound.txt"}));
}

TEST_F(ShellControlsTest, ListShowsAFoldersOwnColumnsAndItsOwnFourWhereItHasNone)
{
    const IdList work = *shell.ParsePath("C:\\Work");
    // Each column is given as caption, alignment and a width in the namespace's units.
    shell.detailsColumns[work] = {{"Name", 0, 20}, {"Size", 1, 10}, {"Kind", 2, 12}};
    shell.detailsColumns[MakeIdItem("Control Panel")] = {{"Name", 0, 20}, {"Comment", 0, 30}};
    shell.AddToControlPanel("Mouse");
    auto* list = Make<TNsShellList>();
    SwitchOption(*list, nsloShowHidden, false);
    // Renders each column as caption, width and alignment for one comparison.
    const auto columns = [&] {
        std::vector<std::string> shown;
        for (const TListColumn& column : list->Columns())
            shown.push_back(column.caption + " " + std::to_string(column.width) + " " +
                            std::to_string(column.alignment));
        return shown;
    };
    list->Folder()->SetPath("C:\\Work");
    // Widths come out seven times the namespace's: 20 gives 140, 10 gives 70, 12 gives 84;
    // alignment passes through.
    EXPECT_EQ(columns(), (std::vector<std::string>{"Name 140 0", "Size 70 1", "Kind 84 2"}));
    const auto names = list->Captions();
    const auto notes = std::find(names.begin(), names.end(), "notes.txt") - names.begin();
    // The sub-items hold the detail texts for the columns after Name.
    EXPECT_EQ(list->Item(notes).subItems,
              (std::vector<std::string>{"Size of notes.txt", "Kind of notes.txt"}));
    // A file-system folder keeps the widths the user gave its columns.
    list->ColumnWidthFromWindow(1, 90);
    // The 90 the window gave Size survives the refill of C:\Work.
    list->FillList();
    EXPECT_EQ(columns()[1], "Size 90 1");

    // A folder without columns of its own shows the list's four.
    list->Folder()->SetPath("C:\\Work\\Beta");
    // Beta has no columns of its own, so the list falls back to its four, the last Modified, and
    // each item has three sub-items.
    ASSERT_EQ(list->Columns().size(), 4u);
    EXPECT_EQ(list->Columns()[3].caption, "Modified");
    EXPECT_EQ(list->Item(0).subItems.size(), 3u);
    list->Folder()->SetIdList(MakeIdItem("Control Panel"));
    // Comment's 30 becomes 210, seven times again.
    EXPECT_EQ(columns(), (std::vector<std::string>{"Name 140 0", "Comment 210 0"}));
    EXPECT_EQ(list->Item(0).subItems, (std::vector<std::string>{"Comment of Mouse"}));
    // A virtual folder's widths are its own each time.
    list->ColumnWidthFromWindow(1, 20);
    // After the window set Comment to 20, the refill restores 210 from the folder.
    list->FillList();
    EXPECT_EQ(columns()[1], "Comment 210 0");
}

TEST_F(ShellControlsTest, ListRenamesThroughTheShell)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    // Index 4 in the default order: .cache, alpha, Beta, hidden.txt, notes.txt, Setup.exe.
    const int notes = 4;
    ASSERT_EQ(list->Item(notes).caption, "notes.txt");
    // The rename goes through the shell; the item keeps its place until the list is refreshed.
    EXPECT_TRUE(list->RenameItem(notes, "todo.txt"));
    EXPECT_EQ(list->Item(notes).caption, "todo.txt");
    EXPECT_EQ(list->ItemPath(notes), "C:\\Work\\todo.txt");
    EXPECT_TRUE(shell.ParsePath("C:\\Work\\todo.txt").has_value());
    EXPECT_FALSE(list->RenameItem(notes, "Setup.exe"));  // the name is taken
    // An index past the end is answered with false.
    EXPECT_FALSE(list->RenameItem(99, "x"));
    list->RefreshList();
    EXPECT_EQ(list->Item(5).caption, "todo.txt");
}

TEST_F(ShellControlsTest, ListKeysOpenFoldersAndGoUp)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(2);  // Beta
    // Enter on a folder item opens it in the list itself.
    EXPECT_TRUE(list->KeyCommand(kKeyEnter));
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work\\Beta");
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"Deep"}));
    // Backspace goes to the parent folder.
    EXPECT_TRUE(list->KeyCommand(kKeyBack));
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");

    // With nsloDontChangeFolder neither Enter on Beta nor Backspace moves the folder.
    SwitchOption(*list, nsloDontChangeFolder, true);
    list->SetItemIndex(2);
    list->KeyCommand(kKeyEnter);
    list->KeyCommand(kKeyBack);
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");
}

TEST_F(ShellControlsTest, TreeAndListFollowEachOther)
{
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    tree->FillTree();
    // Linked, the tree's selection sets the list's folder.
    tree->SetShellList(list);
    tree->SetSelectedPath("C:\\Work");
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");
    // All six items of C:\Work, the hidden ones included.
    EXPECT_EQ(list->Count(), 6u);

    // Entering a folder from the list moves the tree.
    list->SetItemIndex(2);
    // Opening a folder from the list also selects it in the tree.
    list->OpenSelection();
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Beta");
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work\\Beta");
    // GoUp(1) climbs one level, and the tree follows.
    list->GoUp(1);
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work");

    // A node chosen in the window shows its folder.
    tree->SelectedFromWindow(tree->Selected()->Parent());
    // The parent of Work is C:, whose path ends in a backslash.
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\");

    // Now hiding folders when linked: after the refill only the three files remain.
    SwitchOption(*list, nsloHideFoldersWhenLinkedToTree, true);
    tree->SetSelectedPath("C:\\Work");
    list->FillList();
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"hidden.txt", "notes.txt", "Setup.exe"}));
}

TEST_F(ShellControlsTest, KeyboardMovesReachTheListOnlyOnceTheyPause)
{
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    // With a base folder the one root is Work, with .cache, alpha and Beta below it.
    tree->BaseFolder()->SetPath("C:\\Work");
    tree->SetShellList(list);
    TTreeNode* root = Root(*tree);
    TTreeNode* alpha = root->Children()[1].get();
    TTreeNode* beta = root->Children()[2].get();
    ASSERT_EQ(beta->Text(), "Beta");
    // Drops the timers the setup started, so the count below covers only the delayed move.
    timers.running.clear();

    // Two keyboard moves in a row: neither reaches the list yet, and a single 500 ms timer is left
    // running.
    tree->SelectedFromWindow(alpha, true);
    tree->SelectedFromWindow(beta, true);
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->second.first, 500u);
    // When it fires, the list shows the last node moved to.
    timers.TickAll();
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work\\Beta");
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Beta");

    // A click goes through at once and drops a pending move.
    tree->SelectedFromWindow(alpha, true);
    // The second argument false marks a click, which goes through at once and stops the waiting
    // timer.
    tree->SelectedFromWindow(root, false);
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");
    EXPECT_TRUE(timers.running.empty());

    // Opening from the list first takes the move the tree was holding, which clears the list's
    // old selection.
    tree->SelectedFromWindow(beta, true);
    list->SetItemIndex(1);  // alpha, in the folder the list still shows
    // Both end at Beta, not at alpha.
    list->OpenSelection();
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Beta");
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work\\Beta");
}

TEST_F(ShellControlsTest, ComboListsThePathChainWithoutItsSiblings)
{
    auto* combo = Make<TNsShellCombo>();
    // Setting the folder fills the combo with the chain from the desktop down to Deep; Level gives
    // each entry's indent.
    combo->GetFolder()->SetPath("C:\\Work\\Beta\\Deep");
    std::vector<std::pair<std::string, int>> entries;
    for (std::size_t i = 0; i < combo->Items()->Count(); ++i)
        entries.emplace_back((*combo->Items())[i], combo->Level(static_cast<int>(i)));
    const std::vector<std::pair<std::string, int>> expected = {
        // The virtual Control Panel is listed: the default options take such folders.
        {"Desktop", 0}, {"Control Panel", 1}, {"My Computer", 1}, {"C:", 2},
        {"Work", 3},    {"Beta", 4},          {"Deep", 5},
    };
    EXPECT_EQ(entries, expected);
    // The selected entry is the folder itself, the last of the seven.
    EXPECT_EQ(combo->ItemIndex(), 6);

    // Clear goes back to the desktop, leaving the four top entries: Desktop, Control Panel, My
    // Computer and C:.
    combo->GetFolder()->Clear();
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Items()->Count(), 4u);
}

TEST_F(ShellControlsTest, ComboDrivesItsListAndTakesOneLinkOnly)
{
    auto* combo = Make<TNsShellCombo>();
    auto* list = Make<TNsShellList>();
    auto* tree = Make<TNsShellTree>();
    combo->SetShellList(list);
    combo->SetShellTree(tree);  // ignored: the list is linked
    EXPECT_EQ(combo->ShellTree(), nullptr);
    // The fill lists Desktop, Control Panel, My Computer and C:, so index 3 is C:.
    combo->FillCombo();
    combo->ItemIndexFromWindow(3);  // C:
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\");
    // Work is the only folder on C:.
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"Work"}));

    list->SetItemIndex(0);
    // Opening from the list moves the combo's folder to Work, entry 4 of the refilled chain.
    list->OpenSelection();
    EXPECT_EQ(combo->GetFolder()->GetPath(), "C:\\Work");
    EXPECT_EQ(combo->ItemIndex(), 4);
    // Backspace selects the parent entry of the combo box.
    list->KeyCommand(kKeyBack);
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\");
}

// A handler of the given signature on the form, recording what it runs by appending to `log`.
template <class... Args, class Body>
forms::MethodInfo Handler(Body body)
{
    // The event's own arguments are forwarded to body; the bound object and the sender are
    // dropped, and body is copied into the closure.
    return {"Handler", forms::HandlerOf<Args...>([body](forms::TObject&, forms::TObject*,
                                                        Args... args) { body(args...); })};
}

TEST_F(ShellControlsTest, ComboTellsItsChoiceWithFolderAlreadyMovedAndItsEntriesAsTheyGo)
{
    auto* combo = Make<TNsShellCombo>();
    combo->GetFolder()->SetPath("C:\\Work\\Beta\\Deep");
    std::vector<std::string> log;
    const auto changed =
        Handler<>([&] { log.push_back("change " + combo->GetFolder()->GetPath()); });
    const auto ended = Handler<>([&] { log.push_back("ok " + combo->GetFolder()->GetPath()); });
    const auto cancelled = Handler<>([&] { log.push_back("cancel"); });
    const auto closed = Handler<>([&] { log.push_back("closed"); });
    int deleted = 0;
    const auto deleting = Handler<std::int32_t, const TNsImageComboItem&>(
        [&](std::int32_t, const TNsImageComboItem&) { ++deleted; });
    // Each event is bound to one Handler with the form as its object; the cast reaches the TMethod
    // base of the event field.
    static_cast<forms::TMethod&>(combo->onChange) = {&changed, &form};
    static_cast<forms::TMethod&>(combo->onSelEndOk) = {&ended, &form};
    static_cast<forms::TMethod&>(combo->onSelEndCancel) = {&cancelled, &form};
    static_cast<forms::TMethod&>(combo->onCloseUp) = {&closed, &form};
    static_cast<forms::TMethod&>(combo->onDeleteItem) = {&deleting, &form};

    // The user picks C: (entry 3): OK first, then the list closes, then the change; each sees
    // the chosen folder. The refill dropped the seven old entries.
    combo->SelEndFromWindow(true, 3);
    combo->CloseUpFromWindow();
    combo->ItemIndexFromWindow(3);
    EXPECT_EQ(log, (std::vector<std::string>{"ok C:\\Work\\Beta\\Deep", "closed", "change C:\\"}));
    // Deep's chain held seven entries, Desktop to Deep; the refill for C: deleted each, telling
    // onDeleteItem every time.
    EXPECT_EQ(deleted, 7);
    // C: keeps index 3 in its own chain of Desktop, Control Panel, My Computer, C:.
    EXPECT_EQ(combo->ItemIndex(), 3);
    // Without the OK the change alone moves the folder, which refills: the index is the new one.
    log.clear();
    // Setting the folder back refills the chain, so index 4 is Work again.
    combo->GetFolder()->SetPath("C:\\Work\\Beta\\Deep");
    combo->ItemIndexFromWindow(4);  // Work
    EXPECT_EQ(log, (std::vector<std::string>{"change C:\\Work"}));
    EXPECT_EQ((*combo->Items())[combo->ItemIndex()], "Work");
    // A cancelled end tells cancel and leaves the folder where the change put it.
    combo->SelEndFromWindow(false, 1);
    EXPECT_EQ(log.back(), "cancel");
    EXPECT_EQ(combo->GetFolder()->GetPath(), "C:\\Work");

    // The list drops as far as the screen allows, at least one entry.
    EXPECT_EQ(combo->DropDownFromWindow(768, 100, 16), (768 - 100 - 1) / 16);
    // (768 - 100 - 1) / 16 is 667 / 16, so 41 entries, and that value is kept in dropDownCount.
    EXPECT_EQ(combo->dropDownCount, (768 - 100 - 1) / 16);
    // From 760 there is room for (768 - 760 - 1) / 16, which is 0, so the floor of one entry
    // applies.
    EXPECT_EQ(combo->DropDownFromWindow(768, 760, 16), 1);
    combo->autoDropDownCount = false;
    // With the automatic count off, the call answers 0.
    EXPECT_EQ(combo->DropDownFromWindow(768, 100, 16), 0);
}

TEST_F(ShellControlsTest, TreeAndListTellOfWhatTheyAddInsertDeleteAndFill)
{
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    std::vector<std::string> log;
    // Records each item offered to either control; setting allowed to false keeps it out.
    const auto adding = Handler<const IdList&, const IdList&, std::uint32_t, bool&>(
        [&](const IdList&, const IdList& item, std::uint32_t attributes, bool& allowed) {
            const std::string name(IdItemPayload(item));
            // Keeps Setup.exe and the Beta folder out.
            allowed = name != "Setup.exe" && name != "Beta";
            log.push_back("add " + name + ((attributes & kAttrFolder) ? "/" : ""));
        });
    const auto inserting =
        Handler<TTreeNode*>([&](TTreeNode* node) { log.push_back("insert " + node->Text()); });
    const auto treeDeleting =
        Handler<TTreeNode*, const TNsShTreeData&>([&](TTreeNode*, const TNsShTreeData& data) {
            log.push_back("forget " + std::string(IdItemPayload(data.relative)));
        });
    const auto listDeleting = Handler<std::int32_t, const IdList&>([&](std::int32_t index,
                                                                       const IdList& item) {
        log.push_back("delete " + std::to_string(index) + " " + std::string(IdItemPayload(item)));
    });
    const auto starting = Handler<>([&] { log.push_back("start"); });
    const auto completing = Handler<>([&] { log.push_back("complete"); });
    // Both controls share the add, start and complete handlers, so the log shows each step in
    // order.
    for (auto* event : {&tree->onAddItem, &list->onAddItem})
        static_cast<forms::TMethod&>(*event) = {&adding, &form};
    static_cast<forms::TMethod&>(tree->onInsertItem) = {&inserting, &form};
    static_cast<forms::TMethod&>(tree->onDeleteItem) = {&treeDeleting, &form};
    static_cast<forms::TMethod&>(list->onDeleteItem) = {&listDeleting, &form};
    for (TNotifyEvent* event : {&tree->onFillStart, &list->onFillStart})
        static_cast<forms::TMethod&>(*event) = {&starting, &form};
    for (TNotifyEvent* event : {&tree->onFillComplete, &list->onFillComplete})
        static_cast<forms::TMethod&>(*event) = {&completing, &form};

    SwitchOption(*tree, nstoShowHidden, false);
    // Work becomes the root; its folders are offered, Beta is refused and so gets no insert; the
    // hidden .cache is never offered.
    tree->BaseFolder()->SetPath("C:\\Work");
    EXPECT_EQ(log, (std::vector<std::string>{"insert Work", "start", "add alpha/", "insert alpha",
                                             "add Beta/", "complete"}));
    log.clear();
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath("C:\\Work");
    // Hidden items are not offered at all; the rest are offered in the namespace's enumeration
    // order, and only kept ones are shown, sorted.
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "notes.txt"}));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "add Setup.exe", "add notes.txt",
                                             "add alpha/", "add Beta/", "complete"}));

    // A refresh tells of what vanished and of what is not shown (arrived, or kept out before).
    log.clear();
    shell.Remove("C:\\Work\\notes.txt");
    shell.Add("C:\\Work\\todo.txt", true);
    list->RefreshList();
    // A refresh offers only what is not shown, so Setup.exe and Beta are asked again, and tells of
    // notes.txt deleted at its old index 1.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "add todo.txt", "add Setup.exe", "add Beta/",
                                             "delete 1 notes.txt", "complete"}));
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "todo.txt"}));
    log.clear();
    shell.Remove("C:\\Work\\alpha");
    // The tree refresh forgets alpha's node and offers Beta again, which stays refused.
    tree->RefreshTree();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "forget alpha", "add Beta/", "complete"}));
}

TEST(ShellPidlList, SortsFindsAndRefusesDuplicatesAsAsked)
{
    const IdList a = MakeIdItem("a");
    const IdList b = MakeIdItem("b");
    const IdList c = MakeIdItem("c");
    TNsPidlList list;
    // While unsorted, the second c is taken with no error.
    list.Add(c);
    list.Add(a);
    list.Add(c);
    EXPECT_EQ(list.IndexOf(c), 0);  // unsorted: the first equal one
    // Sorting orders by the bytes: a, c, c.
    list.SetSorted(true);
    EXPECT_EQ(list.Pidls(0), a);
    std::size_t at = 0;
    // Find answers false for the absent b and sets at to where it would go, 1.
    EXPECT_FALSE(list.Find(b, at));
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(list.IndexOf(b), -1);

    // A duplicate: refused with the list's message, ignored (its index answered), or accepted
    // at the first equal one's place.
    try {
        // The list is now sorted with its default duplicate rule, which throws.
        list.Add(a);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& error) {
        EXPECT_STREQ(error.what(), "TNsPidlList: Duplicate PIDL");
    }
    list.duplicates = TNsPidlList::dupIgnore;
    // dupIgnore answers the index of the equal item, 1, and adds nothing, so the count stays 3.
    EXPECT_EQ(list.Add(c), 1);
    EXPECT_EQ(list.Count(), 3u);
    list.duplicates = TNsPidlList::dupAccept;
    int object = 7;
    // dupAccept inserts at the first equal one's place, index 1, and the object goes with it.
    EXPECT_EQ(list.AddObject(c, &object), 1);
    EXPECT_TRUE(list.Find(c, at));
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(list.Objects(1), &object);

    // A folder's order instead of the bytes': here, longer names first.
    TNsPidlList byFolder;
    // The comparer returns y's size minus x's, so the larger chain sorts first: "long" before "a".
    byFolder.SetCompareFolder([](const IdList& x, const IdList& y) {
        return static_cast<int>(IdListSize(y)) - static_cast<int>(IdListSize(x));
    });
    byFolder.SetSorted(true);
    byFolder.Add(a);
    byFolder.Add(MakeIdItem("long"));
    EXPECT_EQ(byFolder.Pidls(0), MakeIdItem("long"));
    // Delete removes by index.
    byFolder.Delete(0);
    EXPECT_EQ(byFolder.Count(), 1u);
}

// Builds a shift state with each listed key included; an empty list gives none.
TShiftState Shift(std::initializer_list<TShiftStateItem> items)
{
    TShiftState shift;
    for (TShiftStateItem item : items)
        shift.Include(item);
    return shift;
}

TEST(ShellCommandKeys, FollowTheShortcutTexts)
{
    struct Case
    {
        std::uint16_t key;
        TShiftState shift;
        ShellCommand command;
    };
    // Delete answers with or without Shift but not with Ctrl, and the letters need Ctrl alone:
    // plain C and Ctrl+Shift+C give None.
    const Case cases[] = {
        {'C', Shift({ssCtrl}), ShellCommand::Copy},
        {'X', Shift({ssCtrl}), ShellCommand::Cut},
        {'V', Shift({ssCtrl}), ShellCommand::Paste},
        {'A', Shift({ssCtrl}), ShellCommand::SelectAll},
        {0x2E, {}, ShellCommand::Delete},
        {0x2E, Shift({ssShift}), ShellCommand::Delete},
        {0x2E, Shift({ssCtrl}), ShellCommand::None},
        {0x71, {}, ShellCommand::Rename},
        {kKeyF5, {}, ShellCommand::Refresh},
        {'C', {}, ShellCommand::None},
        {'C', Shift({ssCtrl, ssShift}), ShellCommand::None},
        {0, {}, ShellCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellCommandOfKey(c.key, c.shift), c.command) << c.key << " " << c.shift.bits;
}

TEST_F(ShellControlsTest, TreeKeysRunTheShellsVerbsAndRefresh)
{
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    // The root has no parent to ask for its menu.
    EXPECT_TRUE(tree->KeyCommand(0x2E));
    EXPECT_TRUE(shell.verbs.empty());

    tree->SetSelectedPath("C:\\Work\\alpha");
    // Ctrl+C on alpha runs the shell's copy verb on it.
    EXPECT_TRUE(tree->KeyCommand('C', Shift({ssCtrl})));
    tree->SetSelectedPath("C:\\Work\\Beta");
    tree->ExpandNode(tree->Selected());
    // Ctrl+V into the expanded Beta pastes, and the pasted alpha appears under Beta at once.
    EXPECT_TRUE(tree->KeyCommand('V', Shift({ssCtrl})));
    EXPECT_EQ(ChildTexts(tree->Selected()), (std::vector<std::string>{"alpha", "Deep"}));

    tree->SetSelectedPath("C:\\Work\\Beta\\Deep");
    // Shift+Delete on Deep deletes it and moves the selection up to Beta.
    EXPECT_TRUE(tree->KeyCommand(0x2E, Shift({ssShift})));
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Beta");
    EXPECT_EQ(ChildTexts(tree->Selected()), (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"copy C:\\Work\\alpha", "paste C:\\Work\\Beta",
                                                     "delete C:\\Work\\Beta\\Deep"}));
    // A key with no command answers false.
    EXPECT_FALSE(tree->KeyCommand('Q'));
    SwitchOption(*tree, nstoDefaultKeyHandling, false);
    // With default key handling off, even Delete is not handled.
    EXPECT_FALSE(tree->KeyCommand(0x2E));
}

TEST_F(ShellControlsTest, TreeRenamesAllowedNodesAndTheLinkedListFollows)
{
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    tree->FillTree();
    tree->SetShellList(list);
    // The root cannot be edited, so F2 there starts no edit.
    EXPECT_FALSE(tree->CanEditNode(Root(*tree)));
    tree->KeyCommand(0x71);  // F2 on the root
    EXPECT_EQ(tree->EditingNode(), nullptr);

    tree->SetSelectedPath("C:\\Work\\Beta");
    TTreeNode* beta = tree->Selected();
    tree->ExpandNode(beta);
    // F2 on an ordinary folder starts editing it.
    ASSERT_TRUE(tree->KeyCommand(0x71));
    EXPECT_EQ(tree->EditingNode(), beta);
    const std::string name = "Zeta";
    // A non-null text ends the edit and renames through the shell.
    tree->EditedFromWindow(beta, &name);
    EXPECT_EQ(tree->EditingNode(), nullptr);
    EXPECT_EQ(beta->Text(), "Zeta");
    // Zeta is re-sorted among its siblings, and the linked list follows the new path.
    EXPECT_EQ(ChildTexts(beta->Parent()), (std::vector<std::string>{".cache", "alpha", "Zeta"}));
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Zeta");
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work\\Zeta");
    // A child below the renamed node follows the new name.
    tree->SetSelectedPath("C:\\Work\\Zeta\\Deep");
    EXPECT_EQ(tree->GetSelectedPath(), "C:\\Work\\Zeta\\Deep");

    // A cancelled edit or a refused name changes nothing.
    tree->EditedFromWindow(tree->Selected(), nullptr);
    // The cancel leaves Deep as it was; renaming Zeta to alpha is refused because alpha exists in
    // Work.
    EXPECT_FALSE(tree->RenameNode(tree->Selected()->Parent(), "alpha"));
    EXPECT_EQ(tree->Selected()->Parent()->Text(), "Zeta");
}

TEST_F(ShellControlsTest, ListKeysMoveAndDeleteThroughTheShell)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(4);  // notes.txt
    // Ctrl+X on notes.txt cuts it.
    EXPECT_TRUE(list->KeyCommand('X', Shift({ssCtrl})));
    list->SetItemIndex(2);  // Beta
    list->KeyCommand(kKeyEnter);
    // Ctrl+V inside Beta moves the cut file there.
    EXPECT_TRUE(list->KeyCommand('V', Shift({ssCtrl})));
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"Deep", "notes.txt"}));
    list->SetItemIndex(0);
    // Delete on Deep removes it through the shell.
    EXPECT_TRUE(list->KeyCommand(0x2E));
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"notes.txt"}));
    // Back in Work, notes.txt is gone from it.
    list->KeyCommand(kKeyBack);
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{".cache", "alpha", "Beta", "hidden.txt", "Setup.exe"}));
    EXPECT_EQ(shell.verbs,
              (std::vector<std::string>{"cut C:\\Work\\notes.txt", "paste C:\\Work\\Beta",
                                        "delete C:\\Work\\Beta\\Deep"}));
}

TEST_F(ShellControlsTest, ListSortsByTheClickedColumnAndTurnsRoundOnASecondClick)
{
    // Sizes for the three files; folders are given none.
    shell.SetSize("C:\\Work\\notes.txt", 5000);
    shell.SetSize("C:\\Work\\Setup.exe", 10);
    shell.SetSize("C:\\Work\\hidden.txt", 2048);
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(4);  // notes.txt
    // By default the list sorts on column 0, ascending.
    EXPECT_EQ(list->SortColumn(), 0);
    EXPECT_TRUE(list->SortAscending());

    // A click on the sorted column turns the whole order round, so files now come before folders,
    // and SortKey reads -1.
    list->ColumnClickFromWindow(0);
    EXPECT_EQ(list->SortKey(), -1);
    EXPECT_FALSE(list->SortAscending());
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"Setup.exe", "notes.txt", "hidden.txt",
                                                          "Beta", "alpha", ".cache"}));
    // The selection moves with its item.
    EXPECT_EQ(list->Item(list->ItemIndex()).caption, "notes.txt");

    // A new column sorts ascending by it: folders, having no size, first, then the files at 10,
    // 2048 and 5000 bytes.
    list->ColumnClickFromWindow(1);
    EXPECT_EQ(list->SortKey(), 2);
    EXPECT_EQ(list->SortColumn(), 1);
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{".cache", "alpha", "Beta", "Setup.exe",
                                                          "hidden.txt", "notes.txt"}));
    // 10 bytes shows as 1KB and 5000 as 5KB; the kind follows the extension.
    EXPECT_EQ(list->Item(3).subItems, (std::vector<std::string>{"1KB", "exe File", ""}));
    EXPECT_EQ(list->Item(5).subItems.front(), "5KB");
    EXPECT_EQ(list->Item(0).subItems.front(), "");  // folders have no size

    // A refill keeps the order asked for.
    list->FillList();
    // A refill keeps the size order, notes.txt the largest and last.
    EXPECT_EQ(list->Captions().back(), "notes.txt");
}

TEST_F(ShellControlsTest, ListRenamesThroughItsCaptionEditor)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(4);  // notes.txt
    // F2 starts editing the selected item, with its caption as the edit text.
    EXPECT_TRUE(list->KeyCommand(0x71));  // F2
    EXPECT_EQ(list->EditingItem(), 4);
    EXPECT_EQ(list->EditTextOf(4), "notes.txt");
    const std::string typed = "todo.txt";
    // The typed name is renamed through the shell and ends the edit.
    list->EditedFromWindow(4, &typed);
    EXPECT_EQ(list->EditingItem(), -1);
    EXPECT_EQ(list->Item(4).caption, "todo.txt");
    EXPECT_TRUE(shell.ParsePath("C:\\Work\\todo.txt").has_value());

    // A name the shell refuses, or a cancelled edit, leaves the caption as it was.
    list->EditItem(4);
    const std::string taken = "Setup.exe";
    // Setup.exe is taken, so the shell refuses it and the caption stays.
    list->EditedFromWindow(4, &taken);
    EXPECT_EQ(list->Item(4).caption, "todo.txt");
    list->EditItem(4);
    list->EditedFromWindow(4, nullptr);
    EXPECT_EQ(list->Item(4).caption, "todo.txt");

    // A read-only list starts no edit.
    list->readOnly = true;
    list->EditItem(4);
    EXPECT_EQ(list->EditingItem(), -1);
}

TEST_F(ShellControlsTest, ListSelectsAllAndDeletesTheWholeSelection)
{
    auto* list = Make<TNsShellList>();
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath("C:\\Work");
    // A single-selection list keeps its one item.
    list->SetItemIndex(2);
    // Ctrl+A is handled, but a single-selection list keeps only index 2.
    EXPECT_TRUE(list->KeyCommand('A', Shift({ssCtrl})));
    EXPECT_EQ(list->SelectedIndexes(), (std::vector<std::size_t>{2}));


    // Index 1 is Beta and 2 notes.txt with hidden items left out.
    list->SetMultiSelect(true);
    list->SetItemIndex(1);  // Beta
    list->SetSelected(2, true);  // notes.txt
    // Both selected items leave the list; the verb log names Beta.
    EXPECT_TRUE(list->KeyCommand(0x2E, Shift({ssShift})));
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "Setup.exe"}));
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"delete C:\\Work\\Beta"}));
    list->KeyCommand('A', Shift({ssCtrl}));
    // Ctrl+A now selects both remaining items.
    EXPECT_EQ(list->SelectedIndexes(), (std::vector<std::size_t>{0, 1}));
}

TEST_F(ShellControlsTest, ListOpensFilesWithTheirDefaultCommand)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(4);  // notes.txt
    // Opening a file runs its default verb and leaves the folder alone.
    list->OpenFromWindow();
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"open C:\\Work\\notes.txt"}));
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");
}

TEST_F(ShellControlsTest, ListColumnsTakeTheStoredWidthsAndKeepTheUsersOwn)
{
    // The test expects this layout to give the first two columns 150 and 40, the other two keeping
    // the list's own widths.
    shell.storedColumnWidths = std::string("\x96\x00\x28\x00", 4);
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    auto widths = [&] {
        std::vector<std::int32_t> all;
        for (const TListColumn& column : list->Columns())
            all.push_back(column.width);
        return all;
    };
    EXPECT_EQ(widths(), (std::vector<std::int32_t>{150, 40, 100, 120}));
    // The user's width for column 2 is kept when the folder changes.
    list->ColumnWidthFromWindow(2, 77);
    list->Folder()->SetPath("C:\\Work\\Beta");
    EXPECT_EQ(widths(), (std::vector<std::int32_t>{150, 40, 77, 120}));
    // A new stored layout replaces them.
    shell.storedColumnWidths.clear();
    // The changed layout resets every width, the user's 77 included, to the list's defaults.
    list->FillList();
    EXPECT_EQ(widths(), (std::vector<std::int32_t>{200, 60, 100, 120}));
}

TEST_F(ShellControlsTest, ListDrawsHiddenItemsDimmed)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    ASSERT_EQ(list->Item(0).caption, ".cache");
    // cut marks the hidden .cache, not alpha.
    EXPECT_TRUE(list->Item(0).cut);
    EXPECT_FALSE(list->Item(1).cut);
    const TColor text = TColor(0);
    for (int item : {0, 1}) {
        // A fresh pre-paint draw for one item on each pass.
        TNsCustomDraw draw(kDrawStageItem | kDrawStagePrePaint, *list->Font(), text,
                           TColor(0xFFFFFF), true);
        list->CustomDraw(draw, item);
        // The colour is read after Apply: gray text for the cut item, unchanged for the other.
        draw.Apply(true);
        EXPECT_EQ(draw.TextColor(), item == 0 ? clGrayText : text);
    }
}

TEST_F(ShellControlsTest, ListContextMenuRunsTheChosenCommandOrRenamesInPlace)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    std::vector<std::string> hints;
    // Collects the hint texts the shell's menu sends while it is open.
    const forms::MethodInfo hinted{
        "Hinted", forms::HandlerOf<const std::string&>(
                      [&hints](forms::TObject&, forms::TObject*, const std::string& hint) {
                          hints.push_back(hint);
                      })};
    static_cast<forms::TMethod&>(list->onPopupHint) = {&hinted, &form};
    const std::vector<std::string> withRename{"Open", "Cut", "Copy", "Delete", "Rename"};

    // Nothing selected: no menu.
    list->ContextMenuFromWindow(5, 5);
    EXPECT_TRUE(shell.menusShown.empty());

    list->SetItemIndex(4);  // notes.txt
    // Choice 0 runs no command: the menu is shown and closed with nothing done.
    shell.menuChoice = 0;
    list->ContextMenuFromWindow(5, 5);
    ASSERT_EQ(shell.menusShown.size(), 1u);
    EXPECT_EQ(shell.menusShown.back(), withRename);
    // The first hint is for the first entry, Open.
    EXPECT_EQ(hints.front(), "Open help");
    EXPECT_TRUE(shell.verbs.empty());

    // Choosing the rename command starts the list's own caption edit instead of a shell verb.
    shell.menuChoice = kRenameShellCommand;
    list->ContextMenuFromWindow(5, 5);
    EXPECT_EQ(list->EditingItem(), 4);
    EXPECT_TRUE(shell.verbs.empty());
    // Cancelled, to end the edit before the next menu.
    list->EditedFromWindow(4, nullptr);

    // Command 1003 runs the shell's delete verb on notes.txt.
    shell.menuChoice = 1003;
    list->ContextMenuFromWindow(5, 5);
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"delete C:\\Work\\notes.txt"}));

    // A read-only list offers no renaming; a list without shell menus shows none.
    list->RefreshList();
    list->SetItemIndex(4);
    list->readOnly = true;
    shell.menuChoice = 0;
    list->ContextMenuFromWindow(5, 5);
    // Without Rename the menu has four entries.
    EXPECT_EQ(shell.menusShown.back().size(), 4u);
    SwitchOption(*list, nsloContextMenus, false);
    list->ContextMenuFromWindow(5, 5);
    // Four menus so far, and none for this call.
    EXPECT_EQ(shell.menusShown.size(), 4u);
}

TEST_F(ShellControlsTest, TreeContextMenuServesEveryNodeButTheDesktop)
{
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    // The desktop root gets no menu.
    tree->ContextMenuFromWindow(Root(*tree), 0, 0);
    EXPECT_TRUE(shell.menusShown.empty());
    // A root below the desktop has the menu of its folder; it is still never renamed.
    tree->BaseFolder()->SetPath("C:\\Work");
    TTreeNode* root = Root(*tree);
    shell.menuChoice = kRenameShellCommand;
    // Rename chosen on the root starts no edit.
    tree->ContextMenuFromWindow(root, 0, 0);
    EXPECT_EQ(tree->EditingNode(), nullptr);
    // Command 1002 runs the shell's copy verb on Work.
    shell.menuChoice = 1002;
    tree->ContextMenuFromWindow(root, 0, 0);
    EXPECT_EQ(shell.menusShown.size(), 2u);
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"copy C:\\Work"}));
    shell.verbs.clear();

    // Index 1 among .cache, alpha, Beta.
    TTreeNode* alpha = root->Children()[1].get();
    ASSERT_EQ(alpha->Text(), "alpha");
    shell.menuChoice = kRenameShellCommand;
    // On a child, the rename choice starts the tree's own edit.
    tree->ContextMenuFromWindow(alpha, 0, 0);
    EXPECT_EQ(tree->EditingNode(), alpha);
    tree->EditedFromWindow(alpha, nullptr);

    shell.menuChoice = 1003;
    tree->ContextMenuFromWindow(alpha, 0, 0);
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"delete C:\\Work\\alpha"}));
    // alpha's node goes once its delete runs.
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{".cache", "Beta"}));
}

TEST_F(ShellControlsTest, DropsOntoTheListGoToTheItemOrTheShownFolder)
{
    shell.Add("C:\\Other\\a.txt", true);
    auto* list = Make<TNsShellList>();
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath("C:\\Work");
    ASSERT_EQ(list->Item(1).caption, "Beta");
    FakeDragData data;
    data.items = {*shell.ParsePath("C:\\Other\\a.txt")};
    // Routes drag events over the list to the shell; the third argument is the item under the
    // mouse, -1 for empty space.
    ShellDrop drop(shell, *list);

    // Over a folder item the item's folder answers and the item lights up.
    EXPECT_EQ(drop.Enter(data, kKeyLeftButton, 1, {}, kDropCopy | kDropMove), 3u);
    // Over Beta the answer is what Beta's folder accepts, and Beta lights up.
    EXPECT_EQ(list->DropHighlight(), 1);
    // Over a file, which takes no drops, the shown folder answers and nothing lights up.
    EXPECT_EQ(drop.Over(kKeyLeftButton, 2, {}, kDropCopy), 1u);
    EXPECT_EQ(list->DropHighlight(), -1);
    // Back over Beta with only copy offered, copy is the answer.
    EXPECT_EQ(drop.Over(kKeyLeftButton, 1, {}, kDropCopy), 1u);
    // The drop itself reports no buttons; the items allow copying only.
    shell.allowedEffects = kDropCopy;
    // The drop copies into Beta, clears the highlight, and the copied file now exists there.
    EXPECT_EQ(drop.Drop(data, 0, 1, {}, kDropMove | kDropCopy), 1u);
    EXPECT_EQ(shell.drops, (std::vector<std::string>{"copy C:\\Other\\a.txt -> C:\\Work\\Beta"}));
    EXPECT_EQ(list->DropHighlight(), -1);
    EXPECT_TRUE(shell.ParsePath("C:\\Work\\Beta\\a.txt").has_value());

    // Nothing the items allow: nothing is dropped.
    shell.allowedEffects = kDropLink;
    drop.Enter(data, kKeyLeftButton, -1, {}, kDropCopy);
    // With only linking allowed and copy offered, the drop answers 0 and nothing happens.
    EXPECT_EQ(drop.Drop(data, 0, -1, {}, kDropCopy), 0u);
    // Onto empty space: into the shown folder, which the list then shows.
    shell.allowedEffects = kDropAll;
    drop.Enter(data, kKeyLeftButton, -1, {}, kDropMove);
    // Moved into Work itself, which the list then shows among the files.
    EXPECT_EQ(drop.Drop(data, 0, -1, {}, kDropMove), 2u);
    EXPECT_EQ(shell.drops.back(), "move C:\\Other\\a.txt -> C:\\Work");
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "a.txt", "notes.txt", "Setup.exe"}));
}

TEST_F(ShellControlsTest, TheListsOwnItemsDropBackOnlyWithTheRightButton)
{
    auto* list = Make<TNsShellList>();
    list->SetMultiSelect(true);
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(2);  // notes.txt
    list->SetSelected(3, true);  // Setup.exe
    FakeDragData data;
    data.items = {*shell.ParsePath("C:\\Work\\notes.txt")};
    ShellDrop drop(shell, *list);
    std::vector<std::uint32_t> answers;
    // Runs inside the drag the list starts, so the list is both source and target.
    shell.duringDrag = [&] {
        answers.push_back(drop.Enter(data, kKeyLeftButton, -1, {}, kDropAll));
        answers.push_back(drop.Over(kKeyRightButton, -1, {}, kDropAll));
        answers.push_back(drop.Over(kKeyLeftButton, 1, {}, kDropMove));
        drop.Enter(data, kKeyRightButton, -1, {}, kDropAll);
        answers.push_back(drop.Drop(data, 0, -1, {}, kDropCopy | kDropMove));
    };
    shell.dragsDrop = true;
    // Both selected items go into one drag.
    list->BeginDragFromWindow(false);
    EXPECT_EQ(shell.drags,
              (std::vector<std::string>{"1 7 C:\\Work\\notes.txt C:\\Work\\Setup.exe"}));
    // Left over empty space: nothing; right: a copy, without asking the folder; over another
    // folder: what it takes; a right drop onto empty space: into the folder, never as a move.
    EXPECT_EQ(answers, (std::vector<std::uint32_t>{0, kDropCopy, kDropMove, kDropCopy}));
    EXPECT_EQ(shell.drops, (std::vector<std::string>{"copy C:\\Work\\notes.txt -> C:\\Work"}));

    // With OLE drag off no drag starts, and the log keeps one entry.
    SwitchOption(*list, nsloOleDrag, false);
    list->BeginDragFromWindow(true);
    EXPECT_EQ(shell.drags.size(), 1u);
}

TEST_F(ShellControlsTest, TreeDropsGoToTheNodeUnderTheMouse)
{
    shell.Add("C:\\Other\\a.txt", true);
    auto* tree = Make<TNsShellTree>();
    tree->BaseFolder()->SetPath("C:\\Work");
    TTreeNode* root = Root(*tree);
    TTreeNode* beta = root->Children()[2].get();
    FakeDragData data;
    data.items = {*shell.ParsePath("C:\\Other\\a.txt")};
    ShellDrop drop(shell, *tree);
    // The tree's hit value is the node pointer itself; 0 means no node.
    const auto hit = [](TTreeNode* node) { return reinterpret_cast<std::intptr_t>(node); };

    // A drag that comes in over the root is answered once the mouse moves; then the root's
    // folder, the base, takes the drop.
    EXPECT_EQ(drop.Enter(data, kKeyLeftButton, hit(root), {}, kDropCopy), 0u);
    EXPECT_EQ(drop.Over(kKeyLeftButton, hit(root), {}, kDropCopy), 1u);
    EXPECT_EQ(tree->DropHighlight(), root);
    // Over no node the answer is 0.
    EXPECT_EQ(drop.Over(kKeyLeftButton, 0, {}, kDropCopy), 0u);
    EXPECT_EQ(drop.Over(kKeyLeftButton, hit(beta), {}, kDropCopy), 1u);
    EXPECT_EQ(tree->DropHighlight(), beta);
    EXPECT_EQ(drop.Drop(data, 0, hit(beta), {}, kDropCopy), 1u);
    EXPECT_EQ(tree->DropHighlight(), nullptr);
    drop.Enter(data, kKeyLeftButton, hit(beta), {}, kDropCopy);
    // A drop over the root goes into the base folder, Work.
    EXPECT_EQ(drop.Drop(data, 0, hit(root), {}, kDropCopy), 1u);
    EXPECT_EQ(shell.drops, (std::vector<std::string>{"copy C:\\Other\\a.txt -> C:\\Work\\Beta",
                                                     "copy C:\\Other\\a.txt -> C:\\Work"}));

    // Resting on a closed node opens it.
    ASSERT_FALSE(beta->expanded);
    // The node opens and is listed.
    tree->RestedOn(hit(beta));
    EXPECT_TRUE(beta->expanded);
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep"}));

    // Dragging a node offers what its item allows and refreshes after a drop.
    shell.dragsDrop = true;
    // The drag log records Beta and what its item allows.
    tree->BeginDragFromWindow(beta, true);
    EXPECT_EQ(shell.drags, (std::vector<std::string>{"2 7 C:\\Work\\Beta"}));
    // The root is not dragged, so the log keeps one entry.
    tree->BeginDragFromWindow(root, false);
    EXPECT_EQ(shell.drags.size(), 1u);
}

TEST(ShellDrag, ScrollsNearTheEdgesAtMostEveryHundredMilliseconds)
{
    const TRect client{0, 0, 200, 100};
    AutoScroller scroller;
    struct Step
    {
        TPoint at;
        std::uint32_t now;
        int columns;
        int lines;
    } steps[] = {
        {{100, 50}, 1000, 0, 0},  {{10, 50}, 1010, -1, 0}, {{10, 50}, 1100, 0, 0},
        {{10, 50}, 1111, -1, 0},  {{190, 90}, 1300, 1, 1}, {{100, 5}, 1350, 0, 0},
        {{100, 5}, 1401, 0, -1},
    };
    // Traced: at x 10, near the left edge, one column left at 1010; at 1100, 90 ms later, nothing;
    // at 1111, 101 ms after, left again. (190, 90) scrolls right and down at 1300; (100, 5) waits
    // at 1350 and scrolls up at 1401.
    for (const Step& step : steps) {
        const ScrollStep got = scroller.Step(step.at, client, step.now);
        EXPECT_EQ(got.columns, step.columns) << step.now;
        EXPECT_EQ(got.lines, step.lines) << step.now;
    }
}

TEST(ShellDrag, AHoverCountsOnlyWhileTheMouseStaysInItsBox)
{
    // Moves of up to 4 pixels each way keep the wait going; 400 ms inside counts as resting.
    HoverWatch hover(4, 4, 400);
    EXPECT_FALSE(hover.Rested({50, 50}, 0));
    EXPECT_FALSE(hover.Rested({52, 48}, 300));
    // (54, 54) is still within 4 of (50, 50), and 401 ms have passed since 0.
    EXPECT_TRUE(hover.Rested({54, 54}, 401));
    // Once told, the wait starts again.
    EXPECT_FALSE(hover.Rested({54, 54}, 600));
    // Leaving the box starts the wait where the mouse went.
    EXPECT_FALSE(hover.Rested({47, 50}, 900));
    EXPECT_FALSE(hover.Rested({47, 50}, 1200));
    // 401 ms after the wait restarted at 900.
    EXPECT_TRUE(hover.Rested({47, 50}, 1301));
}

TEST(ShellMenuActions, RenameIsKnownByItsIdOrItsVerb)
{
    // Within the Send To range, 1 and 999, even the verb rename gives SendTo; outside it, the
    // rename id or verb gives Rename and other verbs Invoke; 0 and -1 give None.
    const std::tuple<int, const char*, ShellMenuAction> cases[] = {
        {0, "", ShellMenuAction::None},
        {-1, "", ShellMenuAction::None},
        {1, "", ShellMenuAction::SendTo},
        {999, "rename", ShellMenuAction::SendTo},
        {kRenameShellCommand, "", ShellMenuAction::Rename},
        {1030, "rename", ShellMenuAction::Rename},
        {1003, "delete", ShellMenuAction::Invoke},
    };
    for (const auto& [id, verb, action] : cases)
        EXPECT_EQ(ActionOfMenuCommand(id, verb), action) << id;
    // A UNC path counts as network; a drive path does not.
    EXPECT_TRUE(ShellPathIsNetwork("\\\\server\\share"));
    EXPECT_FALSE(ShellPathIsNetwork("C:\\Work"));
}

TEST_F(ShellControlsTest, DeviceChangesReachEveryControlInTurnAndValidateTheDrivesOnce)
{
    app.folderWatch = &watches;
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    auto* other = Make<TNsShellList>();
    // Registered when made, whatever their options.
    SwitchOption(*tree, nstoDynamicRefresh, false);
    tree->BaseFolder()->SetPath("C:\\Work");
    list->Folder()->SetSpecialFolder(kMyComputer);
    other->Folder()->SetPath("C:\\Work");
    shell.Add("C:\\Work\\Plugged");
    // A control whose handling fails leaves the others to hear.
    watches.devices.Add([](std::uint32_t) { throw std::runtime_error("failed"); }, nullptr);
    int listFills = 0;
    const auto counting = Handler<>([&] { ++listFills; });
    static_cast<forms::TMethod&>(list->onFillStart) = {&counting, &form};
    static_cast<forms::TMethod&>(other->onFillStart) = {&counting, &form};

    // 0x0007 is neither arrival nor removal, so no drive check runs.
    watches.devices.Broadcast(0x0007);  // another kind of device change
    EXPECT_EQ(shell.validations, 0);
    // On arrival the tree relists Work and finds Plugged.
    watches.devices.Broadcast(kDeviceArrival);
    EXPECT_EQ(ChildTexts(Root(*tree)),
              (std::vector<std::string>{".cache", "alpha", "Beta", "Plugged"}));
    // Each control asked the shell to check the drives; only My Computer's list filled again.
    EXPECT_EQ(shell.validations, 3);
    // Only the list on My Computer refills; other shows C:\Work and keeps its items.
    EXPECT_EQ(listFills, 1);

    // Switched off, and for a control that is gone, nothing is told.
    watches.devices.enabled = false;
    watches.devices.Broadcast(kDeviceRemoveComplete);
    EXPECT_EQ(shell.validations, 3);
    watches.devices.enabled = true;
    // The deleted list's registration is gone, so the next broadcast checks twice, 3 to 5.
    delete list;
    watches.devices.Broadcast(kDeviceRemoveComplete);
    EXPECT_EQ(shell.validations, 5);
    EXPECT_EQ(listFills, 1);
}

TEST_F(ShellControlsTest, AFolderThatCannotBeOpenedRaisesAndAPathTheTreeCannotFollowBeeps)
{
    // The namespace refuses to open Beta with this message.
    shell.bindFailures["C:\\Work\\Beta"] = "Access is denied.";
    auto* list = Make<TNsShellList>();
    auto* tree = Make<TNsShellTree>();
    const auto raised = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const rtl::Exception& error) {
            return std::string(error.what());
        }
        return std::string("nothing");
    };
    // The message surfaces as an rtl::Exception from SetPath, and the list is left empty.
    EXPECT_EQ(raised([&] { list->Folder()->SetPath("C:\\Work\\Beta"); }), "Access is denied.");
    EXPECT_EQ(list->Count(), 0u);
    EXPECT_EQ(raised([&] { tree->BaseFolder()->SetPath("C:\\Work\\Beta"); }), "Access is denied.");

    // The tree goes as far as it can along a path and beeps where it must stop.
    SwitchOption(*tree, nstoVirtualFolders, false);
    // Clear goes back to the desktop.
    tree->BaseFolder()->Clear();
    EXPECT_EQ(shell.beeps, 0);
    // Control Panel cannot be reached with virtual folders off: one beep, and the selection stays
    // on the root.
    tree->NavigateTo(MakeIdItem("Control Panel"));
    EXPECT_EQ(shell.beeps, 1);
    EXPECT_EQ(tree->Selected(), Root(*tree));
}

TEST(ShellIdLists, CompareTellsMissingFromEmptyAndUnknownWithoutANamespace)
{
    const IdList one = MakeIdItem("a");
    struct Case
    {
        IdList a;
        IdList b;
        int order;
    };
    // Missing sorts before the desktop, the desktop before a real item; two non-empty items need a
    // namespace, so without one the answer is kCompareUnknown.
    const Case cases[] = {
        {{}, {}, 0},
        {DesktopIdList(), DesktopIdList(), 0},
        {{}, DesktopIdList(), -1},
        {DesktopIdList(), one, -1},
        {{}, one, -1},
        {one, one, kCompareUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareIdLists(nullptr, c.a, c.b), c.order);
}

TEST_F(ShellControlsTest, TreeWatchesFixedAndConnectedDrivesAndRefreshesAfterAChange)
{
    // Only fixed, connected remote and RAM drives are expected to be watched: A, D and the
    // unconnected O are left out.
    watches.drives = {{'A', DriveKind::Removable},     {'C', DriveKind::Fixed},
                      {'D', DriveKind::CdRom},         {'N', DriveKind::Remote, true},
                      {'O', DriveKind::Remote, false}, {'R', DriveKind::RamDisk}};
    app.folderWatch = &watches;
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    std::vector<std::string> watched;
    for (const auto& watch : watches.Watches()) {
        watched.push_back(watch.path);
        // The tree watches folder names across the whole subtree of each drive.
        EXPECT_EQ(watch.filter, kWatchFolderNames);
        EXPECT_TRUE(watch.subtree);
    }
    EXPECT_EQ(watched, (std::vector<std::string>{"C:\\", "N:\\", "R:\\"}));

    tree->SetSelectedPath("C:\\Work");
    tree->ExpandNode(tree->Selected());
    shell.Add("C:\\Work\\Gamma");
    watches.Fire("C:\\");
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->second.first, 2000u);  // the tree has no focus
    // Before the timer fires, Work still shows three children.
    EXPECT_EQ(ChildTexts(tree->Selected()).size(), 3u);
    // A second notice before the refresh starts the wait again.
    watches.Fire("C:\\");
    // Still one timer: the second notice restarted it.
    ASSERT_EQ(timers.running.size(), 1u);
    timers.TickAll();
    EXPECT_TRUE(timers.running.empty());
    EXPECT_EQ(ChildTexts(tree->Selected()),
              (std::vector<std::string>{".cache", "alpha", "Beta", "Gamma"}));

    // With files included, WatchDrives rewatches with file names added to the filter.
    SwitchOption(*tree, nstoIncludeNonFolders, true);
    tree->WatchDrives();
    EXPECT_EQ(watches.Watches().front().filter, kWatchFolderNames | kWatchFileNames);
}

TEST_F(ShellControlsTest, AChangeDuringACaptionEditWaitsForTheEditToEnd)
{
    app.folderWatch = &watches;
    auto* list = Make<TNsShellList>();
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath("C:\\Work");
    // Index 2 is notes.txt with hidden items left out.
    list->EditItem(2);  // notes.txt
    ASSERT_EQ(list->EditingItem(), 2);
    shell.Add("C:\\Work\\arrived.txt", true);
    // The notice and timer would refresh the list, but the edit holds the refresh back.
    watches.Fire("C:\\Work");
    timers.TickAll();
    // The items stay as they are while the caption is edited.
    EXPECT_EQ(list->EditingItem(), 2);
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "notes.txt", "Setup.exe"}));
    const std::string typed = "todo.txt";
    list->EditedFromWindow(2, &typed);
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "arrived.txt", "Setup.exe", "todo.txt"}));
    // A cancelled edit lets the waiting refresh run too.
    list->EditItem(2);
    shell.Add("C:\\Work\\late.txt", true);
    // A refresh asked for during the edit waits, so the count stays 5.
    list->RefreshList();
    EXPECT_EQ(list->Count(), 5u);
    // The cancel lets it run, bringing in late.txt.
    list->EditedFromWindow(2, nullptr);
    EXPECT_EQ(list->Count(), 6u);

    // The tree waits the same way, for a fill too.
    auto* tree = Make<TNsShellTree>();
    tree->FillTree();
    tree->SetSelectedPath("C:\\Work");
    TTreeNode* work = tree->Selected();
    tree->ExpandNode(work);
    TTreeNode* alpha = work->Children()[1].get();
    // While alpha is edited, both the refresh and the fill below are held.
    tree->EditNode(alpha);
    shell.Add("C:\\Work\\Gamma");
    tree->RefreshTree();
    tree->FillTree();
    EXPECT_EQ(tree->EditingNode(), alpha);
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{".cache", "alpha", "Beta"}));
    const std::string name = "Omega";
    // Ending the edit renames alpha to Omega, then the held refresh shows Gamma.
    tree->EditedFromWindow(alpha, &name);
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{".cache", "Beta", "Gamma", "Omega"}));
}

TEST_F(ShellControlsTest, RefreshesDuringADragOrTheShellsMenuWaitForItToEnd)
{
    auto* list = Make<TNsShellList>();
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath("C:\\Work");
    list->SetItemIndex(2);  // notes.txt
    std::vector<std::size_t> seen;
    // Runs inside the drag: the refresh asked for here waits, so the list still has its four
    // items.
    shell.duringDrag = [&] {
        shell.Add("C:\\Work\\dragged.txt", true);
        list->RefreshList();
        seen.push_back(list->Count());
    };
    list->BeginDragFromWindow(false);
    EXPECT_EQ(seen, (std::vector<std::size_t>{4}));
    // Once the drag ends, the held refresh adds dragged.txt.
    EXPECT_EQ(list->Count(), 5u);

    // A fill asked for while the menu is open (a linked tree moved, a drive came) waits too.
    const forms::MethodInfo hinted{"Hinted",
                                   forms::HandlerOf<const std::string&>(
                                       [&](forms::TObject&, forms::TObject*, const std::string&) {
                                           shell.Add("C:\\Work\\menu.txt", true);
                                           list->FillList();
                                           seen.push_back(list->Count());
                                       })};
    // This hint handler runs while the shell's menu is open; its fill is held until the menu
    // closes.
    static_cast<forms::TMethod&>(list->onPopupHint) = {&hinted, &form};
    shell.menuChoice = 0;
    list->SetItemIndex(2);
    list->ShowShellContextMenu(5, 5);
    // Inside the menu the list still had five items; after it, six.
    EXPECT_EQ(seen.back(), 5u);
    EXPECT_EQ(list->Count(), 6u);
}

TEST_F(ShellControlsTest, ListWatchesItsFolderAloneAndRefreshesAfterAChange)
{
    app.folderWatch = &watches;
    auto* list = Make<TNsShellList>();
    // Setting a folder watches that folder alone, for files and folders, not its subtree.
    list->Folder()->SetPath("C:\\Work\\Beta");
    ASSERT_EQ(watches.Watches().size(), 1u);
    EXPECT_EQ(watches.Watches().front().path, "C:\\Work\\Beta");
    EXPECT_EQ(watches.Watches().front().filter, kWatchFolderNames | kWatchFileNames);
    EXPECT_FALSE(watches.Watches().front().subtree);

    shell.Add("C:\\Work\\Beta\\readme.txt", true);
    // The notice starts the delayed refresh, which runs on TickAll.
    watches.Fire("C:\\Work\\Beta");
    timers.TickAll();
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"Deep", "readme.txt"}));
    // Without dynamic refresh nothing is watched.
    SwitchOption(*list, nsloDynamicRefresh, false);
    // After the switch, moving to a new folder drops the old watch and starts none.
    list->Folder()->SetPath("C:\\Work");
    EXPECT_TRUE(watches.Watches().empty());
}

TEST_F(ShellControlsTest, ListEntersTheFolderOfAShortcutAndLeavesOtherShortcuts)
{
    shell.Add("C:\\Work\\Deep.LNK", true);
    shell.Add("C:\\Work\\notes.lnk", true);
    shell.links["C:\\Work\\Deep.LNK"] = "C:\\Work\\Beta\\Deep";
    shell.links["C:\\Work\\notes.lnk"] = "C:\\Work\\notes.txt";
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    // Selects the named item by its place in the captions, then opens it.
    auto open = [&](const std::string& name) {
        const auto names = list->Captions();
        list->SetItemIndex(
            static_cast<std::int32_t>(std::find(names.begin(), names.end(), name) - names.begin()));
        list->OpenSelection();
    };
    // A shortcut to a file leaves the folder unchanged.
    open("notes.lnk");
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work");
    // A shortcut to a folder is followed into its target.
    open("Deep.LNK");
    EXPECT_EQ(list->Folder()->GetPath(), "C:\\Work\\Beta\\Deep");
}


TEST_F(ShellControlsTest, TreeNodesShowTheShellsIconsMarksAndExpandButtons)
{
    // Beta is marked shared and alpha made a shortcut, to check their overlay marks.
    shell.shared.push_back("C:\\Work\\Beta");
    shell.links["C:\\Work\\alpha"] = "C:\\Elsewhere";
    auto* tree = Make<TNsShellTree>();
    tree->BaseFolder()->SetPath("C:\\Work");
    // The tree uses the system image list.
    EXPECT_TRUE(tree->systemImages);
    TTreeNode* root = Root(*tree);
    // The fake's icons: 1 closed, 2 open.
    EXPECT_EQ(root->ImageIndex(), 1);
    EXPECT_EQ(root->selectedIndex, 2);
    struct Shown
    {
        std::string text;
        int overlay;
        bool cut;
        bool hasChildren;
    };
    std::vector<Shown> shown;
    for (const auto& child : root->Children()) {
        EXPECT_EQ(child->ImageIndex(), 1) << child->Text();
        EXPECT_EQ(child->selectedIndex, 2) << child->Text();
        shown.push_back({child->Text(), child->overlayIndex, child->cut, child->hasChildren});
    }
    // Overlay -1 is no mark; shared gives 0 and a shortcut 1; the hidden .cache is drawn cut.
    const std::vector<Shown> expected = {
        {".cache", -1, true, false},
        {"alpha", 1, false, false},  // a shortcut
        {"Beta", 0, false, true},    // shared, with a subfolder not listed yet
    };
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_EQ(shown[i].overlay, expected[i].overlay) << shown[i].text;
        EXPECT_EQ(shown[i].cut, expected[i].cut) << shown[i].text;
        EXPECT_EQ(shown[i].hasChildren, expected[i].hasChildren) << shown[i].text;
    }

    // Opened in the window, the node is listed; opened again, it catches what was never told.
    TTreeNode* beta = root->Children()[2].get();
    EXPECT_TRUE(beta->Children().empty());
    // Expanding from the window lists the node's children.
    tree->ExpandedFromWindow(beta);
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep"}));
    shell.Add("C:\\Work\\Beta\\Late");
    // A second expand relists and catches Late.
    tree->ExpandedFromWindow(beta);
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep", "Late"}));
    EXPECT_TRUE(beta->expanded);
}

TEST_F(ShellControlsTest, ListAndComboShowTheShellsMarksAndTheComboItsFolderOpen)
{
    shell.shared.push_back("C:\\Work");
    shell.links["C:\\Work\\notes.txt"] = "C:\\Elsewhere";
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    const auto names = list->Captions();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Only notes.txt, the shortcut, has overlay 1; Work itself is shared, but it is the
        // folder, not an item.
        EXPECT_EQ(list->Item(i).overlayIndex, names[i] == "notes.txt" ? 1 : -1) << names[i];
        EXPECT_EQ(list->Item(i).imageIndex, 1) << names[i];
    }

    auto* combo = Make<TNsShellCombo>();
    combo->GetFolder()->SetPath("C:\\Work\\Beta");
    ASSERT_EQ((*combo->Items())[combo->ItemIndex()], "Beta");
    for (std::size_t i = 0; i < combo->Items()->Count(); ++i) {
        const TNsImageComboItem item = combo->ImageItem(i);
        const std::string& text = (*combo->Items())[i];
        // The selected Beta uses the open icon, 2; Work, marked shared, carries overlay 0.
        EXPECT_EQ(item.imageIndex, text == "Beta" ? 2 : 1) << text;
        EXPECT_EQ(item.overlayIndex, text == "Work" ? 0 : -1) << text;
    }
}

TEST_F(ShellControlsTest, ListAsksItsHandlerBeforeTheShellOpensItems)
{
    auto* list = Make<TNsShellList>();
    list->SetMultiSelect(true);
    list->Folder()->SetPath("C:\\Work");
    bool answer = false;
    int asked = 0;
    const forms::MethodInfo opening{
        "Opening", forms::HandlerOf<bool&>([&](forms::TObject&, forms::TObject*, bool& handled) {
            // The handler always starts with handled false.
            EXPECT_FALSE(handled);
            ++asked;
            handled = answer;
        })};
    static_cast<forms::TMethod&>(list->onDblClickOpen) = {&opening, &form};
    struct Case
    {
        std::vector<std::size_t> selected;
        bool handled;
        int asked;
        std::vector<std::string> verbs;
        std::string folderAfter;
    };
    // .cache 0, alpha 1, Beta 2, hidden.txt 3, notes.txt 4, Setup.exe 5
    const Case cases[] = {
        {{4}, false, 1, {"open C:\\Work\\notes.txt"}, "C:\\Work"},
        {{4}, true, 1, {}, "C:\\Work"},
        {{4, 5}, false, 1, {"open C:\\Work\\notes.txt"}, "C:\\Work"},
        {{4, 5}, true, 1, {}, "C:\\Work"},
        // A folder is entered without asking.
        {{1}, true, 0, {}, "C:\\Work\\alpha"},
    };
    // Each case resets the folder, the verb log and the answer, then selects and opens; with two
    // files selected the log names notes.txt alone.
    for (const Case& c : cases) {
        list->Folder()->SetPath("C:\\Work");
        shell.verbs.clear();
        asked = 0;
        answer = c.handled;
        // The first listed item becomes the focused one.
        list->SetItemIndex(static_cast<std::int32_t>(c.selected.front()));
        for (std::size_t i : c.selected)
            list->SetSelected(i, true);
        list->OpenSelection();
        EXPECT_EQ(asked, c.asked) << c.selected.size() << c.handled;
        EXPECT_EQ(shell.verbs, c.verbs) << c.selected.size() << c.handled;
        EXPECT_EQ(list->Folder()->GetPath(), c.folderAfter);
    }
}

// Records where each popup menu is shown and chooses no item.
class WherePresenter final : public IMenuPresenter
{
public:
    TMenuItem* Present(TPopupMenu&, int x, int y) override
    {
        shownAt.push_back({x, y});
        return nullptr;
    }
    std::vector<TPoint> shownAt;
};

TEST_F(ShellControlsTest, ListItemMenuHandlerMovesTheMenuAndGivesWayToTheShells)
{
    auto* list = Make<TNsShellList>();
    list->Folder()->SetPath("C:\\Work");
    auto* own = new TPopupMenu(&form);
    WherePresenter presenter;
    own->presenter = &presenter;
    std::vector<std::int32_t> items;
    // Records the item asked about, moves the point by (10, 20) and offers its own menu.
    const forms::MethodInfo asking{
        "Asking", forms::HandlerOf<std::int32_t, TPoint&, TPopupMenu*&>(
                      [&](forms::TObject&, forms::TObject*, std::int32_t item, TPoint& at,
                          TPopupMenu*& menu) {
                          items.push_back(item);
                          at = {at.x + 10, at.y + 20};
                          menu = own;
                      })};
    static_cast<forms::TMethod&>(list->onItemContextMenu) = {&asking, &form};

    // Nothing selected: the handler's menu shows where it said.
    list->ContextMenuFromWindow(5, 5);
    // Item -1 means nothing selected; the menu appears at (15, 25).
    EXPECT_EQ(items, (std::vector<std::int32_t>{-1}));
    EXPECT_EQ(presenter.shownAt, (std::vector<TPoint>{{15, 25}}));
    EXPECT_TRUE(shell.menusShown.empty());

    // A selection: the shell's menu takes the handler's place.
    list->SetItemIndex(4);
    // With notes.txt selected, the handler is still asked but the shell's menu shows instead.
    list->ContextMenuFromWindow(5, 5);
    EXPECT_EQ(items, (std::vector<std::int32_t>{-1, 4}));
    EXPECT_EQ(presenter.shownAt.size(), 1u);
    EXPECT_EQ(shell.menusShown.size(), 1u);

    // Without the shell's menus, the handler's shows for the selection too.
    SwitchOption(*list, nsloContextMenus, false);
    // With shell menus off, the handler's menu shows for the selection.
    list->ContextMenuFromWindow(5, 5);
    EXPECT_EQ(presenter.shownAt.size(), 2u);
    EXPECT_EQ(shell.menusShown.size(), 1u);
}

TEST_F(ShellControlsTest, TreeNodeMenuHandlerServesWhereTheShellHasNoMenu)
{
    auto* tree = Make<TNsShellTree>();
    tree->BaseFolder()->SetPath("C:\\Work");
    auto* own = new TPopupMenu(&form);
    WherePresenter presenter;
    own->presenter = &presenter;
    std::vector<std::string> asked;
    const forms::MethodInfo asking{
        "Asking", forms::HandlerOf<TTreeNode*, TPoint&, TPopupMenu*&>(
                      [&](forms::TObject&, forms::TObject*, TTreeNode* node, TPoint& at,
                          TPopupMenu*& menu) {
                          asked.push_back(node ? node->Text() : "none");
                          at = {at.x + 1, at.y + 2};
                          menu = own;
                      })};
    static_cast<forms::TMethod&>(tree->onNodeContextMenu) = {&asking, &form};
    TTreeNode* root = Root(*tree);
    TTreeNode* alpha = root->Children()[1].get();

    // The shell menus of the root (the base folder's) and of alpha take the handler's place;
    // where there is no node, the handler's shows.
    tree->ContextMenuFromWindow(root, 10, 10);
    tree->ContextMenuFromWindow(alpha, 10, 10);
    tree->ContextMenuFromWindow(nullptr, 10, 10);
    // The handler is asked for each node and for none; only the no-node case shows its menu, at
    // (11, 12).
    EXPECT_EQ(asked, (std::vector<std::string>{"Work", "alpha", "none"}));
    EXPECT_EQ(presenter.shownAt, (std::vector<TPoint>{{11, 12}}));
    EXPECT_EQ(shell.menusShown.size(), 2u);

    SwitchOption(*tree, nstoContextMenus, false);
    // Shell menus off: the handler's menu shows for alpha and the shell shows none.
    tree->ContextMenuFromWindow(alpha, 10, 10);
    EXPECT_EQ(presenter.shownAt.size(), 2u);
    EXPECT_EQ(shell.menusShown.size(), 2u);

    // The handler is offered the tree's own menu; without a handler that one shows.
    auto* treeMenu = new TPopupMenu(&form);
    treeMenu->presenter = &presenter;
    // Gives the tree its own popup menu, offered to the handler below.
    tree->SetPopupMenu(treeMenu);
    TPopupMenu* offered = nullptr;
    const forms::MethodInfo looking{"Looking",
                                    forms::HandlerOf<TTreeNode*, TPoint&, TPopupMenu*&>(
                                        [&](forms::TObject&, forms::TObject*, TTreeNode*, TPoint&,
                                            TPopupMenu*& menu) { offered = menu; })};
    // This handler leaves the point and menu as offered, so the tree's menu shows at (30, 40).
    static_cast<forms::TMethod&>(tree->onNodeContextMenu) = {&looking, &form};
    tree->ContextMenuFromWindow(root, 30, 40);
    EXPECT_EQ(offered, treeMenu);
    EXPECT_EQ(presenter.shownAt.back(), (TPoint{30, 40}));
    // Deleting the menu clears the tree's reference to it.
    delete treeMenu;
    EXPECT_EQ(tree->PopupMenu(), nullptr);
}

TEST_F(ShellControlsTest, SendToEntriesChosenFromEitherMenuGetTheItems)
{
    auto* tree = Make<TNsShellTree>();
    auto* list = Make<TNsShellList>();
    tree->BaseFolder()->SetPath("C:\\Work");
    list->Folder()->SetPath("C:\\Work");
    // Command 3 is a Send To entry for both controls.
    shell.menuChoice = 3;
    tree->ContextMenuFromWindow(Root(*tree)->Children()[1].get(), 0, 0);  // alpha
    list->SetItemIndex(4);                                                // notes.txt
    list->ContextMenuFromWindow(0, 0);
    // Both menus send their own item with the entry's command number.
    EXPECT_EQ(shell.verbs, (std::vector<std::string>{"sendto 3 C:\\Work\\alpha",
                                                     "sendto 3 C:\\Work\\notes.txt"}));
}

// Records what drawing an entry asks for; text is 6 pixels a character.
class RecordingSendToPainter final : public ISendToPainter
{
public:
    // Six pixels a character, so "Backup" measures 36.
    int TextWidth(const std::string& text) override { return 6 * static_cast<int>(text.size()); }
    void Fill(const TRect& rect, TColor colour) override
    {
        // Names only the menu's two background colours; any other is logged as ?.
        calls.push_back("fill " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                        (colour == clHighlight ? " highlight" : colour == clMenu ? " menu" : " ?"));
    }
    void Text(int x, int y, const std::string& text, TColor colour) override
    {
        // Names only the menu's two text colours; any other is logged as ?.
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text +
                        (colour == clHighlightText ? " highlight"
                                                   : colour == clMenuText ? " menu" : " ?"));
    }
    void Icon(int iconIndex, int x, int y) override
    {
        calls.push_back("icon " + std::to_string(iconIndex) + " " + std::to_string(x) + "," +
                        std::to_string(y));
    }
    std::vector<std::string> calls;
};

TEST(ShellSendTo, EntriesAreTheFolderFilesSortedAndNamedWithoutExtension)
{
    // The folder Old and the hidden desktop.ini are left out; the rest sort by name, ignoring
    // case.
    const std::vector<SendToEntry> entries = SendToEntries({
        {"Mail Recipient.MAPIMail", false, false, 4},
        {"desktop (create shortcut).DeskLink", false, false, 5},
        {"Old", true, false, 6},
        {"desktop.ini", false, true, 7},
        {"Backup.lnk", false, false, -1},
        {"notes", false, false, 8},
    });
    std::vector<std::string> names;
    for (const SendToEntry& entry : entries)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Backup.lnk", "desktop (create shortcut).DeskLink",
                                               "Mail Recipient.MAPIMail", "notes"}));
    // Backup.lnk keeps the icon index -1 it was given.
    EXPECT_EQ(entries[0].iconIndex, -1);

    const std::pair<std::string, std::string> captions[] = {
        {"Backup.lnk", "Backup"},
        {"archive.tar.gz", "archive.tar"},
        {"notes", "notes"},
        {".hidden", ""},
    };
    // The caption drops the last extension only; a name that is all extension leaves nothing.
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(SendToCaption(name), caption) << name;

    const std::tuple<int, int> ids[] = {{0, -1}, {1, 0}, {4, 3}, {5, -1}, {1000, -1}};
    // With 4 entries, commands 1 to 4 map to indexes 0 to 3; 0, 5 and beyond are no entry.
    for (const auto& [id, index] : ids)
        EXPECT_EQ(SendToIndexOfCommand(id, 4), index) << id;
    // The reverse mapping: entry 0 is command 1.
    EXPECT_EQ(SendToCommandId(0), 1);
    // Command 1 counts as the placeholder only when the flag is set.
    EXPECT_TRUE(IsSendToPlaceholder(1, true));
    EXPECT_FALSE(IsSendToPlaceholder(1, false));
    EXPECT_FALSE(IsSendToPlaceholder(2, true));
}

TEST(ShellSendTo, EntriesAreMeasuredAndDrawnWithTheirIconBesideTheName)
{
    RecordingSendToPainter painter;
    // 36 plus 32 for the icon gives 68 wide; the menu line of 19 plus 2 gives 21 high.
    const SendToEntry entry{"Backup.lnk", 9};
    // "Backup" is 36 pixels: the icon's room added; one menu line and two pixels high.
    EXPECT_EQ(MeasureSendToItem(painter, entry, 19), (TPoint{68, 21}));

    // In a rect from (10, 40), the icon sits at x 10 + 8 = 18 and the text at 10 + 32 = 42, both
    // at y 42; the selected draw uses the highlight colours.
    DrawSendToItem(painter, entry, {10, 40, 110, 61}, false);
    DrawSendToItem(painter, entry, {10, 40, 110, 61}, true);
    EXPECT_EQ(painter.calls, (std::vector<std::string>{
                                 "fill 10,40 menu", "text 42,42 Backup menu", "icon 9 18,42",
                                 "fill 10,40 highlight", "text 42,42 Backup highlight",
                                 "icon 9 18,42"}));
}

TEST(ShellSendTo, ATypedLetterSelectsTheNextEntryOrRunsTheOnlyOne)
{
    const std::vector<SendToEntry> entries = {
        {"Backup.lnk"}, {"bin.lnk"}, {"Mail.MAPIMail"}, {"Zip.lnk"}};
    struct Case
    {
        char typed;
        int highlighted;
        int index;
        SendToMenuChar::Action action;
    };
    const Case cases[] = {
        {'m', -1, 2, SendToMenuChar::Execute},
        {'b', -1, 0, SendToMenuChar::Select},
        {'B', 0, 1, SendToMenuChar::Select},
        // From the last match the search goes round to the top.
        {'b', 1, 0, SendToMenuChar::Select},
        {'z', 3, 3, SendToMenuChar::Execute},
        {'q', -1, 0, SendToMenuChar::None},
    };
    // Traced: m matches only Mail and runs it; b matches Backup and bin, ignoring case, and
    // selects the next after the highlight, 0 from none and 1 from 0, wrapping from 1 to 0; z
    // matches only Zip and runs; q matches nothing.
    for (const Case& c : cases) {
        const SendToMenuChar answer = AnswerSendToMenuChar(entries, c.typed, c.highlighted);
        EXPECT_EQ(answer.action, c.action) << c.typed << c.highlighted;
        if (c.action != SendToMenuChar::None) {
            EXPECT_EQ(answer.index, c.index) << c.typed << c.highlighted;
        }
    }
    // With no entries nothing matches.
    EXPECT_EQ(AnswerSendToMenuChar({}, 'a', -1).action, SendToMenuChar::None);
}

}  // namespace
}  // namespace setup::ui::testing
