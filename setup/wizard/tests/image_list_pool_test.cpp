// The shared pool form with no display: the component menu's commands over a component tree
// (locked sub-trees kept, ancestors of an installed node installed), the menu reached from a
// page's component tree, and the workers' watchdogs firing once and only while armed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/engine/components/statements_components.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/wizard/component_marks.h"
#include "setup/wizard/dialog_pool.h"
#include "setup/wizard/image_list_pool.h"
#include "setup/wizard/page_binding.h"
#include "setup/wizard/pool_template.h"
#include "setup/wizard/pool_watchdog.h"
#include "setup/wizard/tests/wizard_fixture.h"

namespace setup::wizard::testing {
namespace {

// Records each SetSelected call by component index, so a case can compare exactly which indices
// were touched. Indices in `locked` answer as choice-locked.
class FakeMarks final : public IComponentMarks
{
public:
    // A later call for the same index overwrites the earlier value. Indices never passed stay out
    // of the map, which is how the cases show that locked or component-less nodes were skipped.
    void SetSelected(int index, bool selected) override { states[index] = selected; }
    bool IsChoiceLocked(int index) const override { return locked.count(index) != 0; }
    std::map<int, bool> states;
    std::set<int> locked;
};

// Feature (0) with Locked (1) above Deep (2), and Parts (3) above Leaf (4); a folder node
// without a component above Loose (5).
struct ComponentTree
{
    // Each node's data holds its component index plus one, as the expected states in the cases
    // show: Leaf has data 5 and appears as index 4, and data 0 leaves the folder node without a
    // component.
    ComponentTree()
    {
        ui::TTreeNodes& nodes = *tree.Items();
        feature = Node(nodes, nullptr, "Feature", 1);
        locked = Node(nodes, feature, "Locked", 2);
        deep = Node(nodes, locked, "Deep", 3);
        parts = Node(nodes, feature, "Parts", 4);
        leaf = Node(nodes, parts, "Leaf", 5);
        folder = Node(nodes, feature, "Folder", 0);
        loose = Node(nodes, folder, "Loose", 6);
    }
    // Adds the node under `parent` (null makes a root) and starts every node with image -1. A node
    // still at -1 after a command was therefore not marked.
    static ui::TTreeNode* Node(ui::TTreeNodes& nodes, ui::TTreeNode* parent, const char* text,
                               std::intptr_t data)
    {
        ui::TTreeNode* node = nodes.AddChild(parent, text);
        node->data = data;
        node->SetImageIndex(-1);
        return node;
    }
    // The tree has no owner; its nodes live as long as the fixture object.
    ui::TTreeView tree{nullptr};
    ui::TTreeNode* feature;
    ui::TTreeNode* locked;
    ui::TTreeNode* deep;
    ui::TTreeNode* parts;
    ui::TTreeNode* leaf;
    ui::TTreeNode* folder;
    ui::TTreeNode* loose;
};

// Each case builds a fresh tree and fresh marks with component 1 locked, so no case sees the marks
// of another.
TEST(ComponentMarks, EachCommandMarksWhatItNames)
{
    struct Case
    {
        const char* command;
        bool withSubTree;
        bool install;
        const char* node;
        std::map<int, bool> states;  // component index: selected
    };
    const Case cases[] = {
        // The locked child and everything below it keep their state; the folder node's
        // component-less children follow.
        {"entire feature unavailable", true, false, "feature",
         {{0, false}, {3, false}, {4, false}, {5, false}}},
        {"install with sub-components", true, true, "feature",
         {{0, true}, {3, true}, {4, true}, {5, true}}},
        // The leaf alone, and every ancestor installed with it.
        {"install only", false, true, "leaf", {{4, true}, {3, true}, {0, true}}},
        {"do not install only", false, false, "parts", {{3, false}}},
    };
    // The trace names the command, so a failing expectation reports which case broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ComponentTree components;
        FakeMarks marks;
        marks.locked = {1};
        // Only these three nodes are named by the cases; `at` throws for any other name.
        std::map<std::string, ui::TTreeNode*> byName = {{"feature", components.feature},
                                                         {"leaf", components.leaf},
                                                         {"parts", components.parts}};
        ui::TTreeNode& node = *byName.at(c.node);
        // MarkComponentNode marks the node, and with `withSubTree` its descendants. Ancestors are
        // marked by a separate call made only when installing, which is why "do not install only"
        // touches index 3 alone.
        MarkComponentNode(node, c.withSubTree, c.install, marks);
        if (c.install)
            MarkAncestorsInstalled(node, marks);
        // Map equality needs exactly these indices. For "feature", indices 1 (locked) and 2 (below
        // it) are absent, while 5 under the folder node is present.
        EXPECT_EQ(marks.states, c.states);
        // In every case the locked node, the node below it and the folder node keep the untouched
        // image -1.
        EXPECT_EQ(components.locked->ImageIndex(), -1);
        EXPECT_EQ(components.deep->ImageIndex(), -1);
        EXPECT_EQ(components.folder->ImageIndex(), -1);  // no component, no image
        // The named node itself takes the installed or the not-installed image, following the
        // install flag.
        EXPECT_EQ(node.ImageIndex(), c.install ? kInstalledImage : kNotInstalledImage);
    }
}

// Chooses the named item of whatever menu shows.
class ChoosingPresenter final : public ui::IMenuPresenter
{
public:
    // Keeps each position the menu was asked to show at and returns the item whose Name equals
    // `choice`. It returns null when none matches; the tests use this as the user picking a
    // command.
    ui::TMenuItem* Present(ui::TPopupMenu& menu, int x, int y) override
    {
        shownAt.push_back({x, y});
        for (ui::TMenuItem* item : menu.Items()->Items())
            if (item->Name() == choice)
                return item;
        return nullptr;
    }
    std::string choice;
    std::vector<ui::TPoint> shownAt;
};

// Page text in the form-file syntax. The tree carries Tag 1, and the Tag-4 static text is expected
// below to show the required-space text after a menu choice.
constexpr const char* kComponentPage = R"(object ComponentPage: TPoolTemplate
  ClientHeight = 200
  ClientWidth = 300
  object TreeView1: TTreeView
    Tag = 1
  end
  object Required: TStaticText
    Tag = 4
  end
end
)";

class ComponentMenuTest : public ::testing::Test
{
protected:
    // Three components are defined, a parent and two children, and Core's choice is locked.
    // Defining them in this order gives indices 0, 1 and 2, which a later test clears by number.
    // The page is loaded under key "C" and prepared before the presenter is set and the tree is
    // looked up.
    void SetUp() override
    {
        engine::ComponentModel& model = engine::RunComponentModel(run.engine);
        model.DefineComponent("Engine", "", true);
        model.DefineComponent("Engine\\Core", "", true);
        model.DefineComponent("Engine\\Extras", "", true);
        model.ChoiceLockedComponents.Add("Engine\\Core");
        page = &LoadDialog(run.runtime, "C", WritePageFile(run.folder, "Components",
                                                          kComponentPage, {}));
        PrepareDialog(run.runtime, "C");
        run.application.menuPresenter = &presenter;
        tree = dynamic_cast<ui::TTreeView*>(page->FindComponent("TreeView1"));
        // An ASSERT in SetUp stops the test before any body dereferences a null tree.
        ASSERT_NE(tree, nullptr);
    }
    // Searches every node and returns the first whose text matches, or null. The tests look up
    // nodes by the last part of the component path, such as "Core".
    ui::TTreeNode* NodeNamed(const std::string& text)
    {
        for (ui::TTreeNode* node : tree->Items()->All())
            if (node->Text() == text)
                return node;
        return nullptr;
    }
    // Reads the component model rather than the tree, so a test checks what the menu command wrote
    // back.
    bool Selected(const char* name)
    {
        return engine::RunComponentModel(run.engine).GetComponentState(name);
    }

    WizardRun run;
    ChoosingPresenter presenter;
    TPoolTemplate* page = nullptr;
    ui::TTreeView* tree = nullptr;
};

TEST_F(ComponentMenuTest, TheMenuCarriesTheLanguageCaptionsAndHidesTheOldCommands)
{
    // The pool is freed and initialised again so that the captions are read after message 115 is
    // set. The other caption keeps the text shown here.
    run.engine.Messages->Set(115, "Gar nicht installieren");
    FreeDialogPool(run.runtime);
    InitDialogPool(run.runtime, run.folder.string() + "/");
    const TImageListPool& pool = *run.runtime.imageListPool;
    EXPECT_EQ(pool.entireFeatureUnavailable->caption, "Gar nicht installieren");
    EXPECT_EQ(pool.installComponentOnly->caption, "Will be &installed on local hard drive");
    std::vector<std::string> visible;
    // Only the visible items are collected, in menu order; the test name says the older commands
    // are present but hidden.
    for (const ui::TMenuItem* item : pool.popup->Items()->Items())
        if (item->visible)
            visible.push_back(item->Name());
    EXPECT_EQ(visible, (std::vector<std::string>{"InstallComponentOnly1",
                                                 "InstallComponentwithSubComponents1", "N1",
                                                 "Entirefeaturewillbeunavailable1"}));
    EXPECT_EQ(pool.imageList->Width(), 32);
    // The image list holds 6 images of width 32.
    EXPECT_EQ(pool.imageList->Count(), 6);  // every image the tree and the menu name
}

TEST_F(ComponentMenuTest, AReleaseOnTheIconMarksTheFeatureButLeavesTheLockedPart)
{
    tree->SetSelected(NodeNamed("Engine"));
    presenter.choice = "Entirefeaturewillbeunavailable1";
    // A right-button release at x 40 lies beside the icon and opens nothing; the release at x 5
    // below lies on the icon.
    page->TreeView1MouseUp(tree, ui::mbRight, {}, 40, 5);  // beside the icon: no menu
    EXPECT_TRUE(presenter.shownAt.empty());

    page->TreeView1MouseUp(tree, ui::mbRight, {}, 5, 5);
    ASSERT_EQ(presenter.shownAt.size(), 1u);
    // A menu opened by the mouse appears at the fake system's cursor position.
    EXPECT_EQ(presenter.shownAt[0], run.system.cursor);
    EXPECT_FALSE(Selected("Engine"));
    EXPECT_FALSE(Selected("Engine\\Extras"));
    // Core stays selected because its choice is locked, although the whole feature was marked
    // unavailable.
    EXPECT_TRUE(Selected("Engine\\Core"));
    EXPECT_EQ(NodeNamed("Extras")->ImageIndex(), kNotInstalledImage);
    EXPECT_EQ(NodeNamed("Core")->ImageIndex(), kInstalledImage);
    // The page's information labels follow the new selection.
    auto* required = dynamic_cast<ui::TStaticText*>(page->FindComponent("Required"));
    // The Required label is refreshed from the model after the command.
    EXPECT_EQ(required->Caption(),
              engine::RunComponentModel(run.engine).GetRequiredSpaceText(*run.engine.Messages));
}

TEST_F(ComponentMenuTest, TheContextKeyOpensTheMenuAtTheNodesText)
{
    // Components 0 and 2, Engine and Extras, are cleared first, so the install below can be seen
    // to select both the node and its feature.
    engine::RunComponentModel(run.engine).SetComponentSelected(0, false);
    engine::RunComponentModel(run.engine).SetComponentSelected(2, false);
    tree->SetSelected(NodeNamed("Extras"));
    presenter.choice = "InstallComponentOnly1";
    // The key is passed by reference as a 16-bit code. 'A' opens no menu.
    std::uint16_t key = 'A';
    page->TreeView1KeyUp(tree, key, {});
    EXPECT_TRUE(presenter.shownAt.empty());

    // With this code the menu opens at the corner of the node's text, which the fake system
    // reports in `textCorner`.
    key = 93;
    page->TreeView1KeyUp(tree, key, {});
    ASSERT_EQ(presenter.shownAt.size(), 1u);
    EXPECT_EQ(presenter.shownAt[0], *run.system.textCorner);
    EXPECT_TRUE(Selected("Engine\\Extras"));
    EXPECT_TRUE(Selected("Engine"));  // its feature comes with it
}

// Both releases are at the icon position. One is on the locked Core node and one is made with no
// node selected; neither opens a menu.
TEST_F(ComponentMenuTest, NoMenuForALockedComponentOrAFolderNode)
{
    tree->SetSelected(NodeNamed("Core"));
    page->TreeView1MouseUp(tree, ui::mbRight, {}, 5, 5);
    tree->SetSelected(nullptr);
    page->TreeView1MouseUp(tree, ui::mbRight, {}, 5, 5);
    EXPECT_TRUE(presenter.shownAt.empty());
}

// A dialog runtime whose timers tick when the test says.
class Watchdogs : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so engine, system, loop and timers exist
    // before the application and runtime that take references to them.
    engine::EngineState engine;
    FakePageSystem system;
    ui::testing::ScriptedLoop loop;
    ui::testing::ManualTimers timers;
    ui::TApplication application{loop, nullptr, &timers};
    DialogRuntime runtime{engine, application, system};
};

TEST_F(Watchdogs, FireOnceForTheArmedWorkerOnly)
{
    InitDialogPool(runtime, "C:\\support\\");
    TImageListPool& pool = *runtime.imageListPool;
    for (WatchedWorker worker :
         {WatchedWorker::Extraction, WatchedWorker::Download, WatchedWorker::Copy}) {
        // Each of the three worker timers starts disabled with interval kWatchdogInterval.
        EXPECT_FALSE(pool.WatchdogTimer(worker).Enabled());
        EXPECT_EQ(pool.WatchdogTimer(worker).Interval(), kWatchdogInterval);
    }

    std::vector<std::string> fired;
    // Download and Copy are armed and Copy is disarmed, which leaves exactly one running timer.
    pool.ArmWatchdog(WatchedWorker::Download, [&] { fired.push_back("download"); });
    pool.ArmWatchdog(WatchedWorker::Copy, [&] { fired.push_back("copy"); });
    pool.DisarmWatchdog(WatchedWorker::Copy);  // the copy ended in time
    EXPECT_EQ(timers.running.size(), 1u);
    // Two ticks yield a single "download" entry: after firing, the timer is disabled and leaves
    // the running set, so the second tick runs nothing.
    timers.TickAll();
    timers.TickAll();
    EXPECT_EQ(fired, std::vector<std::string>{"download"});
    EXPECT_FALSE(pool.WatchdogTimer(WatchedWorker::Download).Enabled());
    EXPECT_TRUE(timers.running.empty());
}

class RecordingWatchdog final : public engine::IWorkerWatchdog
{
public:
    void Enable(engine::MediaWorkerKind, std::function<void()> end) override
    {
        enabled++;
        this->end = std::move(end);
    }
    void Disable(engine::MediaWorkerKind) override { disabled++; }
    int enabled = 0;
    int disabled = 0;
    std::function<void()> end;
};

// The media side's watchdog reaches the pool's timer for its kind, and the stand-in only while
// there is no pool.
TEST_F(Watchdogs, TheMediaWorkersUseThePoolTimersWhileThePoolExists)
{
    RecordingWatchdog withoutPool;
    PoolWorkerWatchdog watchdog(runtime, withoutPool);

    int ended = 0;
    watchdog.Enable(engine::MediaWorkerKind::Copy, [&] { ended++; });
    EXPECT_EQ(withoutPool.enabled, 1);

    InitDialogPool(runtime, "C:\\support\\");
    TImageListPool& pool = *runtime.imageListPool;
    const std::pair<engine::MediaWorkerKind, WatchedWorker> kinds[] = {
        {engine::MediaWorkerKind::Extraction, WatchedWorker::Extraction},
        {engine::MediaWorkerKind::Download, WatchedWorker::Download},
        {engine::MediaWorkerKind::Copy, WatchedWorker::Copy}};
    // Each media kind maps to the pool timer of the same name; Enable turns that timer on and
    // Disable turns it off.
    for (const auto& [kind, timer] : kinds) {
        watchdog.Enable(kind, [&] { ended++; });
        EXPECT_TRUE(pool.WatchdogTimer(timer).Enabled());
        watchdog.Disable(kind);
        EXPECT_FALSE(pool.WatchdogTimer(timer).Enabled());
    }
    EXPECT_EQ(withoutPool.enabled, 1);
    EXPECT_EQ(withoutPool.disabled, 3);

    watchdog.Enable(engine::MediaWorkerKind::Download, [&] { ended++; });
    timers.TickAll();
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace setup::wizard::testing
