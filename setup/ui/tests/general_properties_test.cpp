// The class library's general properties (reading order, 3-D look, border width, size limits,
// dragging, the values taken from the parent): a page file that sets one on a control that
// publishes it loads without an error, shows in the inspector and is written back unchanged; the
// values follow the parent, the limits hold in sizing, and the tree lets nodes be dragged as its
// options and drag mode say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/forms/component_reader.h"
#include "setup/forms/component_writer.h"
#include "setup/forms/text_form.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/tests/fake_shell_namespace.h"
#include "setup/ui/tests/recording_fakes.h"
#include "setup/ui/tests/test_page.h"

namespace setup::ui::testing {
namespace {

// Fixture for the general-property tests: builds an application on recording fakes, a fake shell
// namespace and a class registry, and keeps every page it makes so each can be detached at the
// end.
class GeneralPropertiesTest : public ::testing::Test
{
protected:
    // The loop, peer factory and timers are declared before app, so they are already constructed
    // when app receives them; the registry gets the page classes so the reader can resolve class
    // names such as TNsShellTree.
    GeneralPropertiesTest() : app(loop, &peers, &timers)
    {
        app.shellNamespace = &shell;
        shell.Add("C:\\Work\\alpha");
        RegisterPageClasses(registry);
    }
    ~GeneralPropertiesTest() override
    {
        // Detaching each page runs in the destructor body, before any member is destroyed, so app
        // never holds a page that pages has already freed.
        for (const auto& page : pages)
            app.RemoveForm(*page);
    }

    // A new page of the application.
    TTestPage& NewPage()
    {
        // Pages live behind unique_ptr, so the references handed out stay valid when the vector
        // grows.
        pages.push_back(std::make_unique<TTestPage>());
        app.AddForm(*pages.back());
        return *pages.back();
    }
    // Reads the text into a new page; each read error is kept.
    TTestPage& Load(const std::string& text)
    {
        TTestPage& page = NewPage();
        forms::ComponentReader reader(registry);
        // Read errors are collected rather than stopping the test, so a case can report its first
        // error message.
        reader.OnError = [this](const std::string& message) {
            errors.push_back(message);
            return true;
        };
        reader.ReadRootComponent(forms::ReadTextForm(text), page);
        return page;
    }
    // The inspector's text of a row, expanding its parent row for a nested one.
    static std::string Inspected(TTestPage& page, forms::TComponent& component,
                                 const std::string& row)
    {
        TComponentInspector inspector(&page);
        inspector.SetInstance(&component);
        const std::size_t dot = row.find('.');
        // A nested row such as "Constraints.MinWidth" is not found while its parent is collapsed;
        // then the "Constraints" row is expanded and the search is repeated.
        if (dot != std::string::npos && inspector.Model().FindRow(row) < 0)
            inspector.ToggleExpand(inspector.Model().FindRow(row.substr(0, dot)));
        const int index = inspector.Model().FindRow(row);
        // A missing row yields "(no row)", which fails the comparison with readable text instead
        // of an index error.
        return index < 0 ? "(no row)" : inspector.GetValue(index);
    }

    FakeShellNamespace shell;
    ScriptedLoop loop;
    ManualTimers timers;
    RecordingPeerFactory peers;
    // Declared after the objects its constructor uses, because members are initialised in
    // declaration order.
    TApplication app;
    forms::ClassRegistry registry;
    std::vector<std::string> errors;
    // Declared last, so the pages are destroyed before app and the fakes.
    std::vector<std::unique_ptr<TTestPage>> pages;
};

TEST_F(GeneralPropertiesTest, APageSettingEachLoadsShowsInTheInspectorAndIsWrittenBackUnchanged)
{
    struct Case
    {
        const char* className;
        const char* lines;  // the object's property lines, as the writer orders them
        const char* row;    // an inspector row of one of them
        // The text the inspector must show for row.
        const char* shown;
    };
    const Case cases[] = {
        {"TNsShellTree", "BiDiMode = bdRightToLeft\nParentBiDiMode = False", "BiDiMode",
         "bdRightToLeft"},
        {"TNsShellTree", "BorderWidth = 6", "BorderWidth", "6"},
        {"TNsShellTree", "Constraints.MaxHeight = 300\nConstraints.MinWidth = 40",
         "Constraints.MinWidth", "40"},
        {"TNsShellTree", "Ctl3D = False\nParentCtl3D = False", "Ctl3D", "False"},
        {"TNsShellTree", "DragCursor = crHandPoint", "DragCursor", "crHandPoint"},
        {"TNsShellTree", "DragKind = dkDock", "DragKind", "dkDock"},
        {"TNsShellTree", "DragMode = dmAutomatic", "DragMode", "dmAutomatic"},
        {"TNsShellTree", "ParentShowHint = False", "ParentShowHint", "False"},
        {"TNsShellList", "BiDiMode = bdRightToLeftReadingOnly\nParentBiDiMode = False", "BiDiMode",
         "bdRightToLeftReadingOnly"},
        {"TNsShellList", "BorderWidth = 3", "BorderWidth", "3"},
        {"TNsShellList", "Constraints.MaxWidth = 500\nConstraints.MinHeight = 20",
         "Constraints.MaxWidth", "500"},
        {"TNsShellList", "Ctl3D = False\nParentCtl3D = False", "ParentCtl3D", "False"},
        {"TNsShellList", "DragCursor = crNo", "DragCursor", "crNo"},
        {"TNsShellList", "DragKind = dkDock", "DragKind", "dkDock"},
        {"TNsShellList", "DragMode = dmAutomatic", "DragMode", "dmAutomatic"},
        {"TNsShellList", "ParentShowHint = False", "ParentShowHint", "False"},
        // Combo boxes that do not fill themselves, which would write their entries too.
        {"TNsShellCombo", "BiDiMode = bdRightToLeftNoAlign\nParentBiDiMode = False\nOptions = []",
         "BiDiMode", "bdRightToLeftNoAlign"},
        {"TNsShellCombo", "Constraints.MinWidth = 90\nOptions = []", "Constraints.MinWidth", "90"},
        {"TNsShellCombo", "Ctl3D = False\nParentCtl3D = False\nOptions = []", "Ctl3D", "False"},
        {"TNsShellCombo", "DragMode = dmAutomatic\nOptions = []", "DragMode", "dmAutomatic"},
        {"TNsShellCombo", "ParentShowHint = False\nOptions = []", "ParentShowHint", "False"},
        {"TEdit", "BiDiMode = bdRightToLeft\nParentBiDiMode = False", "ParentBiDiMode", "False"},
        {"TEdit", "Ctl3D = False\nParentCtl3D = False", "Ctl3D", "False"},
        {"TPanel", "BorderWidth = 4", "BorderWidth", "4"},
        {"TLabel", "DragMode = dmAutomatic", "DragMode", "dmAutomatic"},
    };
    // Each case builds the object block exactly as the writer would emit it; "BorderWidth = 6" on
    // TNsShellTree gives "  object Control1: TNsShellTree\n    BorderWidth = 6\n  end\n".
    for (const Case& c : cases) {
        std::string object = std::string("  object Control1: ") + c.className + "\n";
        // Splits lines at each '\n' and indents every piece by four spaces; after the last piece
        // start passes the size and the loop ends.
        for (std::size_t start = 0; start < std::string(c.lines).size();) {
            const std::string lines = c.lines;
            std::size_t end = lines.find('\n', start);
            if (end == std::string::npos)
                end = lines.size();
            object += "    " + lines.substr(start, end - start) + "\n";
            start = end + 1;
        }
        object += "  end\n";
        // Cleared so each case is judged only by its own read errors.
        errors.clear();
        TTestPage& page = Load("object Page: TTestPage\n" + object + "end\n");
        EXPECT_TRUE(errors.empty())
            << c.className << " " << c.lines << ": " << (errors.empty() ? "" : errors.front());
        forms::TComponent* control = page.FindComponent("Control1");
        ASSERT_NE(control, nullptr) << c.className;
        EXPECT_EQ(Inspected(page, *control, c.row), c.shown) << c.className << " " << c.row;
        // The written block must match the built one exactly, so the case lines must follow the
        // writer's order and the control must write nothing else; that is why combo cases add
        // "Options = []".
        const std::string written = forms::WriteTextForm(forms::WriteRootComponent(page));
        EXPECT_EQ(ObjectText(written, "Control1"), object) << written;
    }
}

// A new control stores none of them.
TEST_F(GeneralPropertiesTest, NewControlsHaveTheClassLibrarysDefaultsAndStoreNone)
{
    TTestPage& page = NewPage();
    for (const char* name : {"TNsShellTree", "TNsShellList", "TNsShellCombo", "TEdit", "TPanel"}) {
        // Each class is created through the registry as the reader would; a class that is not a
        // TWinControl gives null and stops the test.
        auto* control = dynamic_cast<TWinControl*>(registry.Find(name)->Create(&page));
        ASSERT_NE(control, nullptr) << name;
        // Names differ per class, e.g. "ATEdit", so the controls do not clash on the page.
        control->SetName(std::string("A") + name);
        control->SetParent(&page);
        EXPECT_EQ(Inspected(page, *control, "BiDiMode"), "bdLeftToRight") << name;
        EXPECT_EQ(Inspected(page, *control, "Ctl3D"), "True") << name;
        EXPECT_EQ(Inspected(page, *control, "DragMode"), "dmManual") << name;
        EXPECT_EQ(Inspected(page, *control, "DragCursor"), "crDrag") << name;
        EXPECT_EQ(Inspected(page, *control, "ParentShowHint"), "True") << name;
    }
    // Written once after all controls exist; the substring "Drag" covers DragCursor, DragKind and
    // DragMode together.
    const std::string written = forms::WriteTextForm(forms::WriteRootComponent(page));
    for (const char* property :
         {"BiDiMode", "BorderWidth", "Constraints", "Ctl3D", "Drag", "ParentShowHint"})
        EXPECT_EQ(written.find(property), std::string::npos) << property << "\n" << written;
}

// Reading order, 3-D look and hints come from the parent until the control sets its own.
TEST_F(GeneralPropertiesTest, ValuesTakenFromTheParentFollowItUntilTheControlSetsItsOwn)
{
    TTestPage& page = NewPage();
    auto* panel = new TPanel(&page);
    panel->SetParent(&page);
    auto* edit = new TEdit(&page);
    // The edit sits in the panel and the panel in the page, so the page's values must reach it
    // through two levels.
    edit->SetParent(panel);
    page.SetBiDiMode(bdRightToLeft);
    page.SetCtl3D(false);
    page.SetShowHint(true);
    EXPECT_EQ(edit->BiDiMode(), bdRightToLeft);
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_TRUE(edit->ShowHint());

    // Setting its own values must clear the matching Parent flags, which the next checks confirm.
    edit->SetBiDiMode(bdLeftToRight);
    edit->SetCtl3D(true);
    edit->SetShowHint(false);
    EXPECT_FALSE(edit->ParentBiDiMode());
    EXPECT_FALSE(edit->ParentCtl3D());
    EXPECT_FALSE(edit->ParentShowHint());
    // The panel still follows the page while the edit keeps its own reading order.
    page.SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_EQ(panel->BiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_EQ(edit->BiDiMode(), bdLeftToRight);

    // Switched back on, the parent's values return.
    edit->SetParentBiDiMode(true);
    edit->SetParentCtl3D(true);
    edit->SetParentShowHint(true);
    // After the flags are turned back on, the edit again shows the page's current values rather
    // than the ones it had set.
    EXPECT_EQ(edit->BiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_TRUE(edit->ShowHint());

    // A control read from a page file takes them when loading ends.
    TTestPage& loaded = Load(
        "object Page: TTestPage\n  BiDiMode = bdRightToLeft\n  ParentBiDiMode = False\n"
        "  ShowHint = True\n  object Edit1: TEdit\n  end\nend\n");
    // A reference dynamic_cast throws if Edit1 was not read as a TEdit.
    auto& loadedEdit = dynamic_cast<TEdit&>(*loaded.FindComponent("Edit1"));
    // Edit1 has no lines of its own, so it shows the page's values once loading has finished.
    EXPECT_EQ(loadedEdit.BiDiMode(), bdRightToLeft);
    EXPECT_TRUE(loadedEdit.ShowHint());
}

TEST_F(GeneralPropertiesTest, SizeLimitsHoldInSizing)
{
    struct Case
    {
        const char* what;
        int minWidth, maxWidth, minHeight, maxHeight;
        int width, height;          // asked for
        int keptWidth, keptHeight;  // taken
    };
    // Zero means no limit; in "minimum over maximum" (80 over 60) a request for 70 is kept at 80,
    // so the minimum wins.
    const Case cases[] = {
        {"no limits", 0, 0, 0, 0, 300, 10, 300, 10},
        {"too small", 50, 0, 40, 0, 10, 10, 50, 40},
        {"too large", 0, 200, 0, 100, 300, 400, 200, 100},
        {"within", 50, 200, 40, 100, 120, 60, 120, 60},
        {"minimum over maximum", 80, 60, 0, 0, 70, 10, 80, 10},
    };
    for (const Case& c : cases) {
        // Each case runs once on a shell list placed on a page and once on the page itself as a
        // form.
        for (bool form : {false, true}) {
            TTestPage& page = NewPage();
            TControl* control = &page;
            if (!form) {
                control = new TNsShellList(&page);
                control->SetParent(&page);
            }
            control->Constraints()->SetMinWidth(c.minWidth);
            control->Constraints()->SetMaxWidth(c.maxWidth);
            control->Constraints()->SetMinHeight(c.minHeight);
            control->Constraints()->SetMaxHeight(c.maxHeight);
            control->SetBounds(5, 6, c.width, c.height);
            EXPECT_EQ(control->Width(), c.keptWidth) << c.what << (form ? " (form)" : "");
            EXPECT_EQ(control->Height(), c.keptHeight) << c.what << (form ? " (form)" : "");
            // Limits change only the size; the position asked for is kept.
            EXPECT_EQ(control->Left(), 5) << c.what;
        }
    }
    // Limits set later size the control at once; a form's client area follows.
    TTestPage& page = NewPage();
    page.SetBounds(0, 0, 400, 300);
    // The frame is whatever separates outer and client width, so the check holds for any frame
    // size: with a frame of 16, the client width becomes 234.
    const int frame = page.Width() - page.ClientWidth();
    // The limit applies at once, without another SetBounds call.
    page.Constraints()->SetMaxWidth(250);
    EXPECT_EQ(page.Width(), 250);
    EXPECT_EQ(page.ClientWidth(), 250 - frame);
}

// The frame of BorderWidth leaves the children the area inside it.
TEST_F(GeneralPropertiesTest, ABorderWidthNarrowsTheAreaAlignedChildrenFill)
{
    TTestPage& page = NewPage();
    auto* panel = new TPanel(&page);
    panel->SetParent(&page);
    panel->SetBounds(0, 0, 200, 100);
    auto* list = new TNsShellList(&page);
    list->SetParent(panel);
    list->SetAlign(alClient);
    EXPECT_EQ(list->BoundsRect(), (TRect{0, 0, 200, 100}));
    panel->SetBorderWidth(8);
    // Eight pixels come off each side: 200 − 16 = 184 and 100 − 16 = 84.
    EXPECT_EQ(panel->ClientRect(), (TRect{0, 0, 184, 84}));
    // The client-aligned list shrinks with the client area and keeps its origin at 0,0.
    EXPECT_EQ(list->BoundsRect(), (TRect{0, 0, 184, 84}));
}

// Nodes can be dragged from the shell tree only with nstoOleDrag or an automatic drag mode; a
// plain tree view only with the latter.
TEST_F(GeneralPropertiesTest, TheTreeDragsNodesWithOleDragOrAnAutomaticDragMode)
{
    TTestPage& page = NewPage();
    struct Case
    {
        bool oleDrag;
        TDragMode mode;
        bool drags;
    };
    // Covers all four combinations of the option and the drag mode; only nstoOleDrag with dmManual
    // depends on the option.
    for (const Case& c : {Case{true, dmManual, true}, Case{false, dmManual, false},
                          Case{false, dmAutomatic, true}, Case{true, dmAutomatic, true}}) {
        // A fresh tree for each case, destroyed at the end of the iteration, so no setting carries
        // over.
        TNsShellTree tree(&page);
        // The options are copied and only nstoOleDrag is changed, leaving the other defaults as
        // they were.
        TNsShellTreeOptions options = tree.Options();
        if (c.oleDrag)
            options.Include(nstoOleDrag);
        else
            options.Exclude(nstoOleDrag);
        tree.SetOptions(options);
        tree.SetDragMode(c.mode);
        EXPECT_EQ(tree.DragsNodes(), c.drags) << c.oleDrag << " " << c.mode;
    }
    // A plain tree view has no such option, so only its drag mode decides.
    TTreeView plain(&page);
    EXPECT_FALSE(plain.DragsNodes());
    plain.SetDragMode(dmAutomatic);
    EXPECT_TRUE(plain.DragsNodes());
}

}  // namespace
}  // namespace setup::ui::testing
