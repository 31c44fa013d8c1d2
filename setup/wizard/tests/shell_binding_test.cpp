// Shell trees, lists and combo boxes on pages over an in-memory namespace: bound by their folder,
// writing the folder the user chooses, followed by the edits bound to the same variable, and
// silent runs that bind nothing.
#include <gtest/gtest.h>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/tests/fake_shell_namespace.h"
#include "setup/wizard/dialog_pool.h"
#include "setup/wizard/page_binding.h"
#include "setup/wizard/pool_template.h"
#include "setup/wizard/tests/wizard_fixture.h"

namespace setup::wizard::testing {
namespace {

constexpr const char* kShellPage = R"(object ShellPage: TPoolTemplate
  Caption = 'Folder for $TITLE$'
  object NsShellTree1: TNsShellTree
    Hint = 'FOLDER'
  end
  object NsShellList1: TNsShellList
    Hint = 'FOLDER'
  end
  object TargetList: TNsShellList
    Tag = 1
  end
  object NsShellCombo1: TNsShellCombo
    Hint = 'FOLDER'
  end
  object FolderEdit: TEdit
    Tag = 100
    Hint = 'FOLDER'
  end
  object Animate1: TAnimate
  end
  object Picks: TCheckListBox
    Hint = 'PICKED'
    Items.Strings = (
      'One')
  end
end
)";

class ShellBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"C:\\Apps\\Tools", "C:\\Data\\Old", "C:\\Data\\New"})
            shell.Add(folder);
        run.system.folders = {"C:",       "C:\\Apps",      "C:\\Apps\\Tools",
                              "C:\\Data", "C:\\Data\\Old", "C:\\Data\\New"};
        run.application.shellNamespace = &shell;
        run.engine.Variables.Set("TITLE", "Wipestation", "test");
        run.engine.Variables.Set("TARGETDIR", "C:\\Apps\\Tools\\Product", "test");
        run.engine.Variables.Set("FOLDER", "C:\\Data", "test");
        page = &LoadDialog(run.runtime, "0", WritePageFile(run.folder, "Shell", kShellPage, {}));
    }
    template <class T>
    T& Control(const std::string& name)
    {
        return dynamic_cast<T&>(*page->FindComponent(name));
    }
    ui::TTreeNode* NodeNamed(ui::TTreeView& tree, const std::string& text)
    {
        for (ui::TTreeNode* node : tree.Items()->All())
            if (node->Text() == text)
                return node;
        return nullptr;
    }
    std::string Var(const std::string& name) { return run.engine.Variables.Get(name); }

    ui::testing::FakeShellNamespace shell;
    WizardRun run;
    TPoolTemplate* page = nullptr;
};

TEST_F(ShellBindingTest, ShellControlsShowTheirFolderAndWriteTheOneChosen)
{
    PrepareDialog(run.runtime, "0");
    auto& tree = Control<ui::TNsShellTree>("NsShellTree1");
    auto& list = Control<ui::TNsShellList>("NsShellList1");
    auto& combo = Control<ui::TNsShellCombo>("NsShellCombo1");
    // Binding writes nothing back: no display name where the target folder was.
    EXPECT_EQ(Var("FOLDER"), "C:\\Data");
    EXPECT_EQ(Var("TARGETDIR"), "C:\\Apps\\Tools\\Product");
    EXPECT_EQ(tree.GetSelectedPath(), "C:\\Data");
    // The list shows the folder that holds the variable's one.
    EXPECT_EQ(list.Folder()->GetPath(), "C:\\");
    EXPECT_EQ(Control<ui::TNsShellList>("TargetList").Folder()->GetPath(), "C:\\Apps\\Tools");
    EXPECT_EQ(combo.GetFolder()->GetPath(), "C:\\Data");
    EXPECT_FALSE(tree.hideSelection);
    EXPECT_FALSE(tree.readOnly);
    EXPECT_TRUE(Control<ui::TAnimate>("Animate1").Active());
    EXPECT_TRUE(run.engine.Variables.Exists("PICKED"));  // a check list's initial state

    // The user clicks a folder in the tree: its full path, and the edit bound to it follows.
    ui::TTreeNode* apps = NodeNamed(tree, "Apps");
    ASSERT_NE(apps, nullptr);
    tree.SelectedFromWindow(apps);
    EXPECT_EQ(Var("FOLDER"), "C:\\Apps");
    EXPECT_EQ(Control<ui::TEdit>("FolderEdit").Text(), "C:\\Apps");

    // An item of the list, then an entry of the combo box.
    ASSERT_GE(list.Count(), 2u);
    std::vector<bool> selected(list.Count(), false);
    selected[1] = true;
    list.SelectionFromWindow(selected, 1, 1);
    EXPECT_EQ(Var("FOLDER"), list.ItemPath(1));
    int drive = -1;
    for (int i = 0; i < static_cast<int>(combo.Items()->Count()); ++i)
        if (shell.PathOf(combo.EntryIdList(i)) == "C:\\")
            drive = i;
    ASSERT_GE(drive, 0);
    combo.ItemIndexFromWindow(drive);
    EXPECT_EQ(Var("FOLDER"), "C:\\");
    EXPECT_EQ(Control<ui::TEdit>("FolderEdit").Text(), "C:\\");

    // Left: the handlers are off and the tree may still rename.
    ReleaseDialog(run.runtime, "0");
    tree.SelectedFromWindow(NodeNamed(tree, "Data"));
    EXPECT_EQ(Var("FOLDER"), "C:\\");
    EXPECT_FALSE(tree.readOnly);
}

// The list's selected item counts, not the one with the focus (a Ctrl+click moves the focus off
// the selection), and only a change of an item's state.
TEST_F(ShellBindingTest, TheListWritesItsSelectedItemAfterAStateChange)
{
    PrepareDialog(run.runtime, "0");
    auto& list = Control<ui::TNsShellList>("NsShellList1");
    ASSERT_GE(list.Count(), 2u);
    std::vector<bool> selected(list.Count(), false);
    selected[1] = true;
    list.SelectionFromWindow(selected, 0, 0);
    EXPECT_EQ(Var("FOLDER"), list.ItemPath(1));
    run.engine.Variables.Set("FOLDER", "C:\\Data", "test");
    page->NsShellList1Change(&list, 0, ui::ctText);
    EXPECT_EQ(Var("FOLDER"), "C:\\Data");
    // Nothing selected: nothing written.
    list.SelectionFromWindow(std::vector<bool>(list.Count(), false), 1, 1);
    EXPECT_EQ(Var("FOLDER"), "C:\\Data");
}

// A change on disk refreshes the tree without telling the page, unless the selected folder went
// and the selection moved to its parent.
TEST_F(ShellBindingTest, TheTreesRefreshWritesOnlyASelectionThatMoved)
{
    PrepareDialog(run.runtime, "0");
    auto& tree = Control<ui::TNsShellTree>("NsShellTree1");
    tree.SelectedFromWindow(NodeNamed(tree, "Data"));
    tree.ExpandNode(tree.Selected());
    tree.SelectedFromWindow(NodeNamed(tree, "Old"));
    ASSERT_EQ(Var("FOLDER"), "C:\\Data\\Old");
    // Another control wrote the variable meanwhile: a refresh leaves it alone.
    run.engine.Variables.Set("FOLDER", "C:\\Apps", "test");
    shell.Add("C:\\Data\\Newer");
    tree.RefreshTree();
    EXPECT_EQ(Var("FOLDER"), "C:\\Apps");
    EXPECT_NE(NodeNamed(tree, "Newer"), nullptr);
    // The selected folder is deleted: the variable follows the selection to its parent.
    shell.Remove("C:\\Data\\Old");
    tree.RefreshTree();
    EXPECT_EQ(tree.GetSelectedPath(), "C:\\Data");
    EXPECT_EQ(Var("FOLDER"), "C:\\Data");
}

TEST_F(ShellBindingTest, RefreshingBoundControlsMovesTheShellControlsToo)
{
    PrepareDialog(run.runtime, "0");
    Control<ui::TNsShellTree>("NsShellTree1").SetTag(100);
    Control<ui::TNsShellList>("NsShellList1").SetTag(100);
    Control<ui::TNsShellCombo>("NsShellCombo1").SetTag(100);
    run.engine.Variables.Set("FOLDER", "C:\\Data\\Old", "test");
    page->RefreshBoundControls();
    EXPECT_EQ(Control<ui::TNsShellTree>("NsShellTree1").GetSelectedPath(), "C:\\Data\\Old");
    EXPECT_EQ(Control<ui::TNsShellList>("NsShellList1").Folder()->GetPath(), "C:\\Data\\Old");
    EXPECT_EQ(Control<ui::TNsShellCombo>("NsShellCombo1").GetFolder()->GetPath(), "C:\\Data\\Old");
    // A folder that is not there leaves them where they are.
    run.engine.Variables.Set("FOLDER", "C:\\Nowhere", "test");
    page->RefreshBoundControls();
    EXPECT_EQ(Control<ui::TNsShellTree>("NsShellTree1").GetSelectedPath(), "C:\\Data\\Old");
}

TEST_F(ShellBindingTest, ASilentRunBindsNothingAndWritesNothing)
{
    run.engine.Variables.SilentMode = true;
    PrepareDialog(run.runtime, "0");
    ReleaseDialog(run.runtime, "0");
    EXPECT_EQ(Var("FOLDER"), "C:\\Data");
    EXPECT_EQ(Var("TARGETDIR"), "C:\\Apps\\Tools\\Product");
    EXPECT_FALSE(run.engine.Variables.Exists("PICKED"));
    EXPECT_EQ(page->Caption(), "Folder for $TITLE$");
    EXPECT_FALSE(Control<ui::TAnimate>("Animate1").Active());
    EXPECT_FALSE(static_cast<bool>(Control<ui::TNsShellTree>("NsShellTree1").onChange));
    EXPECT_EQ(ShowDialog(run.runtime, "0", true, false).result, 6);
}

}  // namespace
}  // namespace setup::wizard::testing
