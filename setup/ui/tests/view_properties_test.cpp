// The tree and list views' published look and behaviour (border, hot tracking, row selection,
// tool tips, headers, grid lines, check boxes, icon layout, state pictures, the change delay): a
// page file that sets each loads into the shell controls, shows in the inspector and is written
// back unchanged; a new control writes none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "setup/forms/component_reader.h"
#include "setup/forms/component_writer.h"
#include "setup/forms/text_form.h"
#include "setup/ui/framework/image_list.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/tests/fake_shell_namespace.h"
#include "setup/ui/tests/recording_fakes.h"
#include "setup/ui/tests/test_page.h"

namespace setup::ui::testing {
namespace {

// The tree object exactly as the writer must produce it. The written text is compared with it
// character for character, so its indentation, the order of its lines and its closing newline all
// have to match the writer's output. StateImages names the image list loaded beside it in the same
// page.
constexpr char kTreeObject[] = R"(  object NsShellTree1: TNsShellTree
    AutoExpand = True
    BorderStyle = bsNone
    ChangeDelay = 250
    HotTrack = True
    RightClickSelect = True
    RowSelect = True
    StateImages = States
    ToolTips = False
  end
)";

// The list object in the same exact form as the tree's. The IconOptions sub-object's fields are
// stored as dotted names, one line each, in with the list's own properties rather than as a nested
// block.
constexpr char kListObject[] = R"(  object NsShellList1: TNsShellList
    BorderStyle = bsNone
    Checkboxes = True
    FlatScrollBars = True
    FullDrag = True
    GridLines = True
    HotTrack = True
    IconOptions.Arrangement = iaLeft
    IconOptions.AutoArrange = False
    IconOptions.WrapText = False
    RowSelect = True
    ShowColumnHeaders = False
    StateImages = States
  end
)";

// Each test builds a fresh application, page form and class registry, so no state passes from one
// test to the next.
class ViewPropertiesTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so loop, timers and peers exist before app takes
    // them; moving app above them would hand it unbuilt objects.
    ViewPropertiesTest() : app(loop, &peers, &timers)
    {
        app.shellNamespace = &shell;
        app.AddForm(form);
        // Gives the fake shell namespace one folder, so the shell views have something to list.
        shell.Add("C:\\Work\\alpha");
        // The reader can only make classes the registry knows; TImageList is added so the "States"
        // object in the page text resolves.
        RegisterPageClasses(registry);
        registry.Register(TImageList::StaticClass());
    }
    // Members are destroyed in reverse order, so the form goes before app; it is taken out of the
    // application first.
    ~ViewPropertiesTest() override { app.RemoveForm(form); }

    // Points the event at the page's handler of that name.
    template <class Event>
    void Attach(Event& event, const char* handler)
    {
        // A TMethod is the code of the named handler paired with the form as its instance.
        // Assigning through the base reference sets both halves on the event.
        static_cast<forms::TMethod&>(event) = {TTestPage::StaticClass().FindMethod(handler), &form};
    }

    void Load(const std::string& text)
    {
        forms::ComponentReader reader(registry);
        // Every reader error is kept, so a test can check that none happened and print the first.
        reader.OnError = [this](const std::string& message) {
            errors.push_back(message);
            return true;
        };
        reader.ReadRootComponent(forms::ReadTextForm(text), form);
    }
    // The inspector's text of each named row of the component, expanding the parents of nested
    // ones.
    std::vector<std::string> InspectedValues(forms::TComponent& component,
                                             const std::vector<std::string>& rows)
    {
        // A new inspector is made for every call, so rows expanded in an earlier call stay closed
        // here.
        TComponentInspector inspector(&form);
        inspector.SetInstance(&component);
        std::vector<std::string> values;
        for (const std::string& name : rows) {
            // A nested row such as "IconOptions.Arrangement" exists only once its parent
            // "IconOptions" is expanded. When it is missing, the text before the dot names the row
            // to expand. Top-level names never take this path.
            const std::size_t dot = name.find('.');
            if (dot != std::string::npos && inspector.Model().FindRow(name) < 0)
                inspector.ToggleExpand(inspector.Model().FindRow(name.substr(0, dot)));
            const int row = inspector.Model().FindRow(name);
            // A missing row yields "(no row)" instead of an index of -1. The comparison then fails
            // with a readable value.
            values.push_back(row < 0 ? "(no row)" : inspector.GetValue(row));
        }
        return values;
    }

    // Fake and recording services stand in for the shell, the message loop, timers and window
    // peers; app and the tests read what they record.
    FakeShellNamespace shell;
    ScriptedLoop loop;
    ManualTimers timers;
    RecordingPeerFactory peers;
    TApplication app;
    TTestPage form;
    forms::ClassRegistry registry;
    std::vector<std::string> errors;
};

TEST_F(ViewPropertiesTest, APageSettingEachLoadsShowsInTheInspectorAndIsWrittenBackUnchanged)
{
    // A root form holding the image list and both views, framed by its own object/end lines.
    const std::string text = std::string("object ShellPage: TForm\n") +
                             "  object States: TImageList\n  end\n" + kTreeObject + kListObject +
                             "end\n";
    Load(text);
    // When loading fails, the first reader error is shown as the reason.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    // A dynamic_cast to a reference throws if the named component is missing or of another class.
    // The image list is taken as a pointer because the test deletes it later.
    auto& tree = dynamic_cast<TNsShellTree&>(*form.FindComponent("NsShellTree1"));
    auto& list = dynamic_cast<TNsShellList&>(*form.FindComponent("NsShellList1"));
    auto* states = dynamic_cast<TImageList*>(form.FindComponent("States"));
    // The name "States" in each view's StateImages line was resolved to the loaded image list
    // object.
    EXPECT_EQ(tree.StateImages(), states);
    EXPECT_EQ(list.StateImages(), states);

    const std::vector<std::string> treeRows = {"AutoExpand",       "BorderStyle", "ChangeDelay",
                                               "HotTrack",         "RowSelect",   "ToolTips",
                                               "RightClickSelect", "StateImages"};
    // Values appear as the inspector prints them: enums by identifier, booleans as True/False, the
    // image list by its name.
    EXPECT_EQ(InspectedValues(tree, treeRows),
              (std::vector<std::string>{"True", "bsNone", "250", "True", "True", "False", "True",
                                        "States"}));
    const std::vector<std::string> listRows = {"BorderStyle",
                                               "Checkboxes",
                                               "FlatScrollBars",
                                               "FullDrag",
                                               "GridLines",
                                               "HotTrack",
                                               "IconOptions.Arrangement",
                                               "IconOptions.AutoArrange",
                                               "IconOptions.WrapText",
                                               "RowSelect",
                                               "ShowColumnHeaders",
                                               "StateImages"};
    EXPECT_EQ(InspectedValues(list, listRows),
              (std::vector<std::string>{"bsNone", "True", "True", "True", "True", "True", "iaLeft",
                                        "False", "False", "True", "False", "States"}));

    // Writes the whole loaded form back to text so each view's block can be cut out and compared.
    const std::string written = forms::WriteTextForm(forms::WriteRootComponent(form));
    EXPECT_EQ(ObjectText(written, "NsShellTree1"), kTreeObject) << written;
    EXPECT_EQ(ObjectText(written, "NsShellList1"), kListObject) << written;

    // The pictures go: neither view keeps pointing at them.
    delete states;
    // Deleting the image list leaves both views with a null StateImages.
    EXPECT_EQ(tree.StateImages(), nullptr);
    EXPECT_EQ(list.StateImages(), nullptr);
}

// The class library's defaults: a new control shows them and stores none of them. The shell list
// arranges its icons from the start.
TEST_F(ViewPropertiesTest, NewViewsHaveTheClassLibrarysDefaultsAndStoreNone)
{
    // Made in code with the form as owner, so the writer includes them under the root like loaded
    // components.
    auto* tree = new TNsShellTree(&form);
    tree->SetName("NsShellTree1");
    auto* list = new TNsShellList(&form);
    list->SetName("NsShellList1");
    // Every value here is the opposite of the one in kTreeObject, so each loaded value above
    // differs from its default.
    EXPECT_EQ(
        InspectedValues(*tree, {"AutoExpand", "BorderStyle", "ChangeDelay", "HotTrack", "RowSelect",
                                "ToolTips", "RightClickSelect"}),
        (std::vector<std::string>{"False", "bsSingle", "0", "False", "False", "True", "False"}));
    EXPECT_EQ(InspectedValues(
                  *list, {"BorderStyle", "Checkboxes", "FlatScrollBars", "FullDrag", "GridLines",
                          "HotTrack", "IconOptions.Arrangement", "IconOptions.AutoArrange",
                          "IconOptions.WrapText", "RowSelect", "ShowColumnHeaders"}),
              (std::vector<std::string>{"bsSingle", "False", "False", "False", "False", "False",
                                        "iaTop", "True", "True", "False", "True"}));
    // A name missing from the whole written text proves that no line stores it. "IconOptions"
    // alone covers the three dotted icon option names.
    const std::string written = forms::WriteTextForm(forms::WriteRootComponent(form));
    for (const char* name : {"AutoExpand", "BorderStyle", "ChangeDelay", "HotTrack", "ToolTips",
                             "RowSelect", "Checkboxes", "GridLines", "IconOptions",
                             "ShowColumnHeaders", "FlatScrollBars", "FullDrag", "StateImages"})
        EXPECT_EQ(written.find(name), std::string::npos) << name << "\n" << written;
}

// Styles the window takes in place reach it as a style change; the others make a new window.
TEST_F(ViewPropertiesTest, ChangesAfterTheWindowExistsReachIt)
{
    // Parenting the list to the form, then asking for the form's handle, makes the windows of
    // both. Each window made is recorded in peers.created.
    auto* list = new TNsShellList(&form);
    list->SetParent(&form);
    form.HandleNeeded();
    // Counts the window records of one control: each new window for the list adds one.
    const auto windowsOf = [this](const TWinControl* control) {
        int count = 0;
        for (const auto& record : peers.created)
            count += record->control == control ? 1 : 0;
        return count;
    };
    // The list's most recent record is its current window. A case that rebuilds the window moves
    // this to the new record, whose own update list is then counted.
    const auto lastWindow = [this, list] {
        std::shared_ptr<PeerRecord> last;
        for (const auto& record : peers.created)
            if (record->control == list)
                last = record;
        return last;
    };
    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool newWindow;
    };
    // Each case moves one property away from its default, and newWindow says whether the change
    // rebuilds the window rather than restyling it. The cases run in this order against the one
    // list, each starting from the window the previous case left.
    const Case cases[] = {
        {"grid lines", [list] { list->SetGridLines(true); }, false},
        {"check boxes", [list] { list->SetCheckboxes(true); }, false},
        {"row select", [list] { list->SetRowSelect(true); }, false},
        {"hot track", [list] { list->SetHotTrack(true); }, false},
        {"flat scroll bars", [list] { list->SetFlatScrollBars(true); }, false},
        {"header drag", [list] { list->SetFullDrag(true); }, false},
        {"headers", [list] { list->SetShowColumnHeaders(false); }, true},
        {"border", [list] { list->SetBorderStyle(bsNone); }, true},
        {"icon arrangement", [list] { list->IconOptions()->SetArrangement(iaLeft); }, true},
        {"label wrap", [list] { list->IconOptions()->SetWrapText(false); }, true},
    };
    for (const Case& c : cases) {
        const int before = windowsOf(list);
        // The Style updates the current window has received, counted before the change so that
        // exactly one more can be checked.
        const std::size_t styleUpdates =
            std::count(lastWindow()->updates.begin(), lastWindow()->updates.end(), Aspect::Style);
        c.change();
        // A case that keeps the window must not add a record; a case that replaces it adds exactly
        // one.
        EXPECT_EQ(windowsOf(list), before + (c.newWindow ? 1 : 0)) << c.what;
        if (!c.newWindow) {
            EXPECT_EQ(std::count(lastWindow()->updates.begin(), lastWindow()->updates.end(),
                                 Aspect::Style),
                      styleUpdates + 1)
                << c.what;
        }
    }
}

TEST_F(ViewPropertiesTest, AChangeDelayTellsTheTreesSelectionOnceItRests)
{
    // A plain tree view whose change delay starts at zero: the first selection below fires its
    // handler at once.
    auto* tree = new TTreeView(&form);
    tree->SetName("TreeView1");
    TTreeNode* first = tree->Items()->AddChild(nullptr, "first");
    TTreeNode* second = tree->Items()->AddChild(nullptr, "second");
    Attach(tree->onChange, "TreeView1Change");
    tree->SelectedFromWindow(first);
    EXPECT_EQ(form.events.size(), 1u);

    // The delay is set on the field directly. From here a selection starts a timer instead of
    // telling the change event.
    tree->changeDelay = 300;
    tree->SelectedFromWindow(second);
    // Two selections inside the delay tell nothing, and they leave one running timer with the 300
    // delay rather than one timer each.
    tree->SelectedFromWindow(first);
    EXPECT_EQ(form.events.size(), 1u);
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->second.first, 300u);
    // When the timer fires, the change is told once, for the selection the tree has then, which is
    // the last one made.
    timers.TickAll();
    EXPECT_EQ(form.events.size(), 2u);
    EXPECT_EQ(tree->Selected(), first);
}

// Ctrl+A selects every item with one change, which a list already all selected does not tell.
TEST_F(ViewPropertiesTest, SelectAllTellsOneChange)
{
    auto* list = new TCustomListView(&form);
    list->SetName("ListView1");
    list->SetMultiSelect(true);
    // Five empty items, none selected, so the first SelectAll changes all five of them.
    list->SetItems(std::vector<TListItem>(5));
    Attach(list->onChange, "ListView1Change");
    list->SelectAll();
    EXPECT_EQ(form.events, (std::vector<std::string>{"ListView1Change ListView1"}));
    EXPECT_EQ(list->SelectedIndexes().size(), 5u);
    list->SelectAll();
    EXPECT_EQ(form.events.size(), 1u);
}

}  // namespace
}  // namespace setup::ui::testing
