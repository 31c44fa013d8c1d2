// Pages bound to variables with no display: the class table both ways, the Tag roles, the
// templates, the caption suffix, the pool's keys and loads, the modal loop driven by clicks and
// the end-of-text mark.
#include <gtest/gtest.h>

#include <fstream>

#include "setup/engine/script/setup_messages.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/file_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/flash/flash_frame.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/ui/htmlpane/html_pane.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/wizard/dialog_pool.h"
#include "setup/wizard/page_binding.h"
#include "setup/wizard/page_decisions.h"
#include "setup/wizard/pool_template.h"
#include "setup/wizard/tests/wizard_fixture.h"

namespace setup::wizard::testing {
namespace {

// Hints name the variable a control is bound to, and Tags pick roles. In the tests below, the
// Tag-1, Tag-2 and Tag-5 buttons give results 6, 7 and 8, Tag 3 cancels and Tag 4 browses. The
// Tag-2 edit shows the target folder, and the Tag-1 progress bar and static text show PROGRESS and
// PROGRESSTEXT.
constexpr const char* kBindingPage = R"(object BindingPage: TPoolTemplate
  Caption = 'Setup of $TITLE$'
  ClientHeight = 300
  ClientWidth = 420
  object Label1: TLabel
    Caption = 'Install $TITLE$'
  end
  object TargetEdit: TEdit
    Tag = 2
    Text = ''
  end
  object NameEdit: TEdit
    Hint = 'NAME'
    Text = 'typed before'
  end
  object TemplateEdit: TEdit
    Text = '$TITLE$ stays'
  end
  object Option: TSkCheckBox
    Hint = 'OPTION'
    Caption = 'Option of $TITLE$'
  end
  object ListBox1: TListBox
    Hint = 'CHOICE'
    Items.Strings = (
      'One'
      ''
      'Two')
  end
  object ComboBox1: TComboBox
    Hint = 'FLAVOUR'
    Style = csDropDownList
    Items.Strings = (
      'Red'
      'Green')
  end
  object Progress: TProgressBar
    Tag = 1
  end
  object Status: TStaticText
    Tag = 1
    Caption = 'idle'
  end
  object NextButton: TButton
    Tag = 1
    Caption = '&Next >'
  end
  object BackButton: TButton
    Tag = 2
    Caption = '< &Back'
  end
  object CancelButton: TButton
    Tag = 3
    Caption = 'Cancel'
  end
  object NamedButton: TButton
    Tag = 5
    Caption = 'Custom'
  end
  object BrowseButton: TButton
    Tag = 4
    Caption = 'Browse'
  end
end
)";

// The Tag-2 memo receives the licence text. Next starts disabled and is enabled only by the rule
// that PreparedLicencePage writes.
constexpr const char* kLicencePage = R"(object LicencePage: TPoolTemplate
  Caption = 'Licence'
  object Licence: TMemo
    Tag = 2
    ScrollBars = ssVertical
  end
  object Short: TMemo
    Lines.Strings = (
      'fits')
  end
  object NextButton: TButton
    Tag = 1
    Caption = '&Next >'
    Enabled = False
  end
  object Timer1: TVistaGlass
  end
end
)";

class PageBindingTest : public ::testing::Test
{
protected:
    // TARGETDIR is stored with doubled backslashes so the Tag-2 edit can be seen collapsing them.
    // The page is loaded under key "0", but each test prepares it itself.
    void SetUp() override
    {
        run.engine.Variables.Set("TITLE", "Wipestation", "test");
        run.engine.Variables.Set("TARGETDIR", "C:\\\\Program Files\\\\Vontar", "test");
        page = &LoadDialog(run.runtime, "0",
                           WritePageFile(run.folder, "Binding", kBindingPage, {}));
    }
    // Throws instead of returning null, so a missing or differently typed control fails the test
    // with its name.
    template <class T>
    T& Control(const std::string& name)
    {
        auto* control = dynamic_cast<T*>(page->FindComponent(name));
        if (!control)
            throw std::runtime_error("no control " + name);
        return *control;
    }
    std::string Var(const std::string& name) { return run.engine.Variables.Get(name); }

    WizardRun run;
    TPoolTemplate* page = nullptr;
};

TEST_F(PageBindingTest, FillsControlsFromTemplatesAndVariables)
{
    run.engine.Variables.Set("NAME", "Ada", "test");
    // The value "-1" leaves the check box checked, as the expectation below shows.
    run.engine.Variables.Set("OPTION", "-1", "test");
    // "two" selects the item "Two", so the match ignores case.
    run.engine.Variables.Set("CHOICE", "two", "test");
    // "Blue" matches no item, so the combo box keeps index -1.
    run.engine.Variables.Set("FLAVOUR", "Blue", "test");
    run.engine.Variables.Set("PROGRESSTEXT", "copying", "test");
    PrepareDialog(run.runtime, "0");

    EXPECT_EQ(Control<ui::TLabel>("Label1").Caption(), "Install Wipestation");
    // An empty unbound Tag-2 edit shows the target folder, doubled backslashes collapsed.
    EXPECT_EQ(Control<ui::TEdit>("TargetEdit").Text(), "C:\\Program Files\\Vontar");
    EXPECT_EQ(Control<ui::TEdit>("NameEdit").Text(), "Ada");
    // A non-empty template on an unbound edit is shown unexpanded.
    EXPECT_EQ(Control<ui::TEdit>("TemplateEdit").Text(), "$TITLE$ stays");
    EXPECT_TRUE(Control<ui::skin::TSkCheckBox>("Option").Checked());
    EXPECT_EQ(Control<ui::skin::TSkCheckBox>("Option").Caption(), "Option of Wipestation");
    auto& list = Control<ui::TListBox>("ListBox1");
    // The empty middle item is dropped, which makes "Two" index 1.
    EXPECT_EQ(list.Items()->Count(), 2u);  // the empty item is gone
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(Control<ui::TComboBox>("ComboBox1").ItemIndex(), -1);  // no item matches
    EXPECT_EQ(Control<ui::TStaticText>("Status").Caption(), "copying");
    // Binding writes nothing back.
    EXPECT_EQ(Var("NAME"), "Ada");
    EXPECT_EQ(Var("OPTION"), "-1");
}

TEST_F(PageBindingTest, UserInputReachesTheHintVariables)
{
    PrepareDialog(run.runtime, "0");
    // An edit writes its variable on SetText alone; the check box and list write on Click, and the
    // combo box on ItemIndexFromWindow.
    Control<ui::TEdit>("NameEdit").SetText("Grace");
    EXPECT_EQ(Var("NAME"), "Grace");
    auto& option = Control<ui::skin::TSkCheckBox>("Option");
    option.SetChecked(true);
    option.Click();
    // A checked box is written as "TRUE", not in the "-1" form that binding accepted when reading.
    EXPECT_EQ(Var("OPTION"), "TRUE");
    auto& list = Control<ui::TListBox>("ListBox1");
    list.SetItemIndex(0);
    list.Click();
    // A list item is written with a trailing CRLF, the line form the next test reads back.
    EXPECT_EQ(Var("CHOICE"), "One\r\n");
    auto& combo = Control<ui::TComboBox>("ComboBox1");
    combo.ItemIndexFromWindow(1);
    EXPECT_EQ(Var("FLAVOUR"), "Green");

    // Released, the controls keep their values and write no more.
    ReleaseDialog(run.runtime, "0");
    // After ReleaseDialog the edit still takes text, but NAME keeps the value written before the
    // release.
    Control<ui::TEdit>("NameEdit").SetText("Linus");
    EXPECT_EQ(Var("NAME"), "Grace");
}

// "One\r\nTwo\r\n" names two items, so the list selects none. "GREEN" still selects "Green", since
// case is ignored.
TEST_F(PageBindingTest, ListValuesSelectOnlyAWholeItem)
{
    run.engine.Variables.Set("CHOICE", "One\r\nTwo\r\n", "test");
    run.engine.Variables.Set("FLAVOUR", "GREEN", "test");
    PrepareDialog(run.runtime, "0");
    EXPECT_EQ(Control<ui::TListBox>("ListBox1").ItemIndex(), -1);
    EXPECT_EQ(Control<ui::TComboBox>("ComboBox1").ItemIndex(), 1);
}

TEST_F(PageBindingTest, ProgressValuesClamp)
{
    // Each case is traced by value: 101 becomes 100, -1 becomes 0, a non-number becomes 100 and 42
    // is kept. Each case prepares the same page again.
    const std::pair<const char*, int> cases[] = {{"101", 100}, {"-1", 0}, {"x", 100}, {"42", 42}};
    for (const auto& [value, position] : cases) {
        run.engine.Variables.Set("PROGRESS", value, "test");
        PrepareDialog(run.runtime, "0");
        EXPECT_EQ(Control<ui::TProgressBar>("Progress").Position(), position) << value;
    }
}

// A second preparation goes back to the template texts. The user's edit is replaced, and the label
// is expanded with the new TITLE.
TEST_F(PageBindingTest, SecondPreparationStartsFromTheTemplate)
{
    PrepareDialog(run.runtime, "0");
    Control<ui::TEdit>("TemplateEdit").SetText("changed by the user");
    run.engine.Variables.Set("TITLE", "Other", "test");
    PrepareDialog(run.runtime, "0");
    EXPECT_EQ(Control<ui::TEdit>("TemplateEdit").Text(), "$TITLE$ stays");
    EXPECT_EQ(Control<ui::TLabel>("Label1").Caption(), "Install Other");
    // The stored dialog text, looked up by the lower-case names "binding.DFM" and "label1", keeps
    // the unexpanded template.
    EXPECT_EQ(GetDialogText(run.runtime, "binding.DFM", "label1"), "Install $TITLE$");
}

// Three preparations still add the suffix only once. With TARQLOGO set to "true", the caption has
// no suffix.
TEST_F(PageBindingTest, CaptionGetsTheSuffixOnceOrLosesItWithTheLogoSwitch)
{
    const std::string suffix = engine::GetWizardCaptionSuffix();
    for (int i = 0; i < 3; ++i)
        PrepareDialog(run.runtime, "0");
    EXPECT_EQ(page->Caption(), "Setup of Wipestation" + suffix);
    run.engine.Variables.Set("TARQLOGO", "true", "test");
    PrepareDialog(run.runtime, "0");
    EXPECT_EQ(page->Caption(), "Setup of Wipestation");
}

TEST_F(PageBindingTest, ButtonsSetResultsByTag)
{
    PrepareDialog(run.runtime, "0");
    struct Case
    {
        const char* button;
        bool answerYes;
        int result;
        bool cancelled;
    };
    // The NamedButton case sets 8 before the Cancel case answered No, yet that case reads -1 with
    // the flag clear. Cancel answered Yes gives 2 and sets the cancel flag.
    const Case cases[] = {
        {"NextButton", true, 6, false},  {"BackButton", true, 7, false},
        {"NamedButton", true, 8, false}, {"CancelButton", false, -1, false},
        {"CancelButton", true, 2, true},
    };
    for (const Case& c : cases) {
        // The flag is cleared for each case, so a case sees only its own click.
        run.runtime.CancelFlag() = false;
        run.system.answerYes = c.answerYes;
        Control<ui::TButton>(c.button).Click();
        EXPECT_EQ(page->resultCode, c.result) << c.button;
        EXPECT_EQ(run.runtime.CancelFlag(), c.cancelled) << c.button;
    }
    // The Tag-5 button also leaves its own name in resultText.
    EXPECT_EQ(page->resultText, "NamedButton");
    EXPECT_EQ(run.system.questions.back(), "Are you sure you want to cancel?");
    // After the confirmed cancel, the Cancel button is disabled.
    EXPECT_FALSE(Control<ui::TButton>("CancelButton").Enabled());
}

TEST_F(PageBindingTest, BrowseKeepsTheTargetTailUnderTheChosenFolder)
{
    run.engine.Variables.Set("TARGETDIR", "C:\\Program Files\\App\\Main", "test");
    // The fake system treats only these paths as existing folders.
    run.system.folders = {"C:", "C:\\Program Files"};
    PrepareDialog(run.runtime, "0");
    page->FormShow(page);
    // The existing part of TARGETDIR is "C:\Program Files", and the tail "App\Main" is kept under
    // the chosen folder: "D:\Apps" gives "D:\Apps\App\Main" and "C:\Pro" gives "C:\Pro\App\Main".
    // Choosing "C:\" leaves the whole target as it was.
    for (const auto& [chosen, text] : {std::pair{"D:\\Apps", "D:\\Apps\\App\\Main"},
                                       std::pair{"C:\\", "C:\\Program Files\\App\\Main"},
                                       std::pair{"C:\\Pro", "C:\\Pro\\App\\Main"}}) {
        run.system.browsed = chosen;
        Control<ui::TButton>("BrowseButton").Click();
        EXPECT_EQ(Control<ui::TEdit>("TargetEdit").Text(), text) << chosen;
    }
}

TEST_F(PageBindingTest, HotSpotsStartProgramsByAQuotedPath)
{
    // The prefix shows which part is expanded: only the program or sound path, never the arguments
    // " /quiet" or the http address.
    const auto expand = [](const std::string& path) { return "C:\\Documents and Settings\\" + path; };
    // HotSpotClick returns true when the page acts on the link itself: it starts the program with
    // a quoted path, plays the .wav file and opens the http address. For the .htm page and the
    // https address it returns false and records no action.
    EXPECT_TRUE(page->HotSpotClick("setup.exe /quiet", expand));
    EXPECT_TRUE(page->HotSpotClick("chime.wav", expand));
    EXPECT_TRUE(page->HotSpotClick("http://example.com/", expand));
    EXPECT_FALSE(page->HotSpotClick("next.htm", expand));
    EXPECT_FALSE(page->HotSpotClick("https://example.com/", expand));
    EXPECT_EQ(run.system.actions,
              (std::vector<std::string>{"start \"C:\\Documents and Settings\\setup.exe\" /quiet",
                                        "sound C:\\Documents and Settings\\chime.wav",
                                        "open http://example.com/"}));
}

TEST(FolderControls, ShowTheirFolderAndMoveTheTargetEdits)
{
    WizardRun run;
    // The fake system treats only these paths as existing folders; "App" under "C:\Program Files"
    // is not one of them.
    run.system.folders = {"C:", "C:\\Program Files", "D:", "D:\\Data"};
    run.engine.Variables.Set("TARGETDIR", "C:\\Program Files\\App", "test");
    run.engine.Variables.Set("FOLDER", "D:\\Data", "test");
    TPoolTemplate& page = LoadDialog(run.runtime, "0", WritePageFile(run.folder, "Folders", R"(object Folders: TPoolTemplate
  object Folders1: TDirectoryListBox
    Tag = 1
  end
  object Bound: TDirectoryListBox
    Hint = 'FOLDER'
  end
  object Drives: TDriveComboBox
    Hint = 'FOLDER'
  end
  object TargetEdit: TEdit
    Tag = 2
  end
end
)", {}));
    PrepareDialog(run.runtime, "0");
    page.FormShow(&page);
    auto& tagged = dynamic_cast<ui::TDirectoryListBox&>(*page.FindComponent("Folders1"));
    // TARGETDIR is "C:\Program Files\App", and only its parent exists.
    EXPECT_EQ(tagged.Directory(), "C:\\Program Files");  // the nearest existing target folder
    EXPECT_EQ(dynamic_cast<ui::TDirectoryListBox&>(*page.FindComponent("Bound")).Directory(),
              "D:\\Data");
    // A drive combo bound to FOLDER shows the drive letter of "D:\Data".
    EXPECT_EQ(dynamic_cast<ui::TDriveComboBox&>(*page.FindComponent("Drives")).Drive(), 'D');
    // The user opens another folder: the target edits keep the missing tail under it.
    tagged.SetDirectory("D:\\Data");
    EXPECT_EQ(dynamic_cast<ui::TEdit&>(*page.FindComponent("TargetEdit")).Text(), "D:\\Data\\App");
}

TEST(DialogPool, KeysIgnoreCaseAndASecondLoadReplacesThePage)
{
    WizardRun run;
    const std::string first = WritePageFile(run.folder, "First", kLicencePage, {});
    const std::string second = WritePageFile(run.folder, "Second", kBindingPage, {});
    LoadDialog(run.runtime, "temp", first);
    // Keys ignore case, so "TEMP" replaces the page loaded as "temp" and the pool keeps one entry.
    // The page's Hint then holds the second page file's name.
    LoadDialog(run.runtime, "TEMP", second);
    ASSERT_EQ(run.runtime.pool.size(), 1u);
    TPoolTemplate* page = FindDialog(run.runtime, "Temp");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Hint(), "Second.dfm");
    EXPECT_EQ(FindDialog(run.runtime, "other"), nullptr);
}

TEST(DialogPool, AMissingRulesFileFailsTheLoad)
{
    WizardRun run;
    const std::string path = WritePageFile(run.folder, "NoRules", kLicencePage, {});
    // WritePageFile also writes a ".qbrf" rules file beside the page file. Once it is removed,
    // LoadDialog throws.
    std::filesystem::remove(path + ".qbrf");
    EXPECT_ANY_THROW(LoadDialog(run.runtime, "1", path));
}

TEST(DialogPool, ModalPagesReturnWhatTheirButtonsSay)
{
    WizardRun run;
    // "C:\start" is an existing folder; the end of the test expects it to be current again.
    run.system.folders.insert("C:\\start");
    const std::string path = WritePageFile(run.folder, "Binding", kBindingPage, {});
    TPoolTemplate& page = LoadDialog(run.runtime, "0", path);
    TPoolTemplate& other = LoadDialog(run.runtime, "1", path);
    // Returns a step that the scripted loop runs while the page is modal, clicking the named
    // button on that page.
    const auto click = [](TPoolTemplate& on, const char* name) {
        return [&on, name] { dynamic_cast<ui::TButton*>(on.FindComponent(name))->Click(); };
    };
    struct Case
    {
        TPoolTemplate* page;
        const char* key;
        const char* button;
        bool answerYes;
        int result;
    };
    // Two pages are loaded from one file under keys 0 and 1 and shown in turn, each case answering
    // with a different button.
    const Case cases[] = {
        {&page, "0", "NextButton", true, 6},
        {&other, "1", "BackButton", true, 7},
        {&page, "0", "NamedButton", true, 8},
    };
    for (const Case& c : cases) {
        PrepareDialog(run.runtime, c.key);
        run.system.answerYes = c.answerYes;
        // Each show is given exactly one scripted step; the click sets the result that ends the
        // modal show.
        run.loop.steps.push_back(click(*c.page, c.button));
        const ShownDialog shown = ShowDialog(run.runtime, c.key, true, false);
        EXPECT_EQ(shown.result, c.result) << c.button;
        // A page stays visible after its modal show returns. It is hidden only when another page
        // comes up, as checked after the loop.
        EXPECT_TRUE(c.page->Visible());
        ReleaseDialog(run.runtime, c.key);
    }
    // The hand-over: the page shown last is up, the one before it is hidden.
    EXPECT_FALSE(other.Visible());
    // Cancel answered No keeps the page waiting; then Yes ends it.
    PrepareDialog(run.runtime, "1");
    run.system.answerYes = false;
    run.loop.steps.push_back(click(other, "CancelButton"));
    // A step between the two Cancel clicks changes the answer to Yes, so two questions are asked
    // and the show returns 2.
    run.loop.steps.push_back([&run] { run.system.answerYes = true; });
    run.loop.steps.push_back(click(other, "CancelButton"));
    EXPECT_EQ(ShowDialog(run.runtime, "1", true, false).result, 2);
    EXPECT_EQ(run.system.questions.size(), 2u);
    EXPECT_EQ(run.runtime.CancelFlag(), true);
    EXPECT_EQ(run.system.current, "C:\\start");  // the folder is current again
}

TEST(DialogPool, PagesOfOneSizeGoWhereTheUserLeftThePreviousOne)
{
    WizardRun run;
    const std::string same = WritePageFile(run.folder, "Binding", kBindingPage, {});
    TPoolTemplate* pages[] = {&LoadDialog(run.runtime, "0", same), &LoadDialog(run.runtime, "1", same),
                              &LoadDialog(run.runtime, "2", WritePageFile(run.folder, "Licence",
                                                                          kLicencePage, {}))};
    // Queues a step that sets result 6 on the page, which ends its modal show. For page 0 the step
    // also reports that the user moved the window to (10, 20).
    const auto next = [&](int index) {
        run.loop.steps.push_back([&run, page = pages[index], index] {
            page->resultCode = 6;
            if (index == 0)
                run.system.moved = PagePosition{10, 20};  // the user dragged it meanwhile
        });
        PrepareDialog(run.runtime, std::to_string(index));
        return ShowDialog(run.runtime, std::to_string(index), true, false).result;
    };
    EXPECT_EQ(next(0), 6);
    EXPECT_EQ(pages[0]->Left(), 10);
    // Clearing the move means page 1 has no drag of its own, so its position can come only from
    // the page shown before it.
    run.system.moved.reset();
    EXPECT_EQ(next(1), 6);
    const int secondLeft = pages[1]->Left();
    EXPECT_EQ(next(2), 6);
    // The second page came up where the first was left; the third, of another size, centred.
    EXPECT_EQ(secondLeft, 10);
    // The third page differs in size and is centred by integer division on a 1024 by 768 area.
    EXPECT_EQ(pages[2]->Left(), (1024 - pages[2]->Width()) / 2);
    EXPECT_EQ(pages[2]->Top(), (768 - pages[2]->Height()) / 2);
}

TEST(DialogPool, SilentRunsAnswerNextWithoutAWindowAndRestoreTheFolder)
{
    WizardRun run;
    run.system.folders.insert("C:\\start");
    LoadDialog(run.runtime, "0", WritePageFile(run.folder, "Binding", kBindingPage, {}));
    // In silent mode the show returns 6 without creating any peer window, and the current folder
    // is restored.
    run.engine.Variables.SilentMode = true;
    PrepareDialog(run.runtime, "0");
    EXPECT_EQ(ShowDialog(run.runtime, "0", true, false).result, 6);
    EXPECT_TRUE(run.peers.created.empty());
    EXPECT_EQ(run.system.current, "C:\\start");
}

TEST(DialogPool, NonModalPagesReturnTheirWindowAndGiveWayToTheNextPage)
{
    WizardRun run;
    const std::string path = WritePageFile(run.folder, "Binding", kBindingPage, {});
    TPoolTemplate& progress = LoadDialog(run.runtime, "0", path);
    TPoolTemplate& finish = LoadDialog(run.runtime, "1", path);
    PrepareDialog(run.runtime, "0");
    // A non-modal show returns at once with a window handle that is not zero, and the page stays
    // visible.
    const ShownDialog shown = ShowDialog(run.runtime, "0", false, false);
    EXPECT_NE(shown.window, 0u);
    EXPECT_TRUE(progress.Visible());
    PrepareDialog(run.runtime, "1");
    run.loop.steps.push_back(
        [&finish] { dynamic_cast<ui::TButton*>(finish.FindComponent("NextButton"))->Click(); });
    // Showing the modal page hides the non-modal page shown before it.
    EXPECT_EQ(ShowDialog(run.runtime, "1", true, false).result, 6);
    EXPECT_FALSE(progress.Visible());
    EXPECT_TRUE(finish.Visible());
    // A shown page refuses to close.
    EXPECT_FALSE(finish.CloseQuery());
    // HideDialog with the key "temp" hides the page shown last.
    HideDialog(run.runtime, "temp");
    EXPECT_FALSE(finish.Visible());
}

// The licence in a rich edit whose page file gives it no scroll bars, and a plain tree.
constexpr const char* kRichLicencePage = R"(object LicencePage: TPoolTemplate
  Caption = 'Licence'
  object Licence: TRichEdit
    Tag = 2
  end
  object Parts: TTreeView
  end
  object NextButton: TButton
    Tag = 1
    Caption = '&Next >'
    Enabled = False
  end
end
)";

// The licence page bound, its Next enabled by the rule once the licence is marked read.
TPoolTemplate& PreparedLicencePage(WizardRun& run, const char* pageFile = kLicencePage)
{
    // The rule enables Next once the licence's MaxLength is 2147483647. Preparation sets it to
    // 1048576, and it is raised once the end is reached, as the EndOfText tests show.
    const std::vector<std::string> rules = {
        "IF (Licence.MaxLength = 2147483647)  THEN  NextButton.Enabled := True;"};
    TPoolTemplate& page =
        LoadDialog(run.runtime, "0", WritePageFile(run.folder, "Licence", pageFile, rules));
    PrepareDialog(run.runtime, "0");
    return page;
}

// A memo with a vertical scroll bar, and a rich edit the binding gives both bars.
TEST(EndOfText, LicenceNextEnablesOnlyOnceTheTextIsReadToTheEnd)
{
    // The same steps run for the memo page and for the rich-edit page, each with a fresh WizardRun
    // and folder.
    for (const bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich edit" : "memo");
        WizardRun run;
        // The licence file is written to the support folder before loading, so preparation reads
        // it into the Tag-2 control.
        std::ofstream(run.folder / "license.txt") << "line\r\nline\r\nline\r\n";
        TPoolTemplate& page = PreparedLicencePage(run, rich ? kRichLicencePage : kLicencePage);
        auto& licence = dynamic_cast<ui::TCustomMemo&>(*page.FindComponent("Licence"));
        auto& next = dynamic_cast<ui::TButton&>(*page.FindComponent("NextButton"));
        EXPECT_EQ(licence.Lines()->Text().substr(0, 4), "line");
        EXPECT_EQ(licence.MaxLength(), 1048576);
        // The first read-only memo (or rich edit) is tracked.
        EXPECT_EQ((rich ? page.trackedRichEdit : page.trackedMemo).control, &licence);
        // The memo keeps ssVertical from its page file; the rich edit, which the page gives no
        // bars, gets ssBoth.
        EXPECT_EQ(licence.ScrollBars(), rich ? ui::ssBoth : ui::ssVertical);
        EXPECT_FALSE(next.Enabled());

        // Between the two keystrokes only the last of the four scroll values changes, from 0 to
        // 80. Only the second keystroke enables Next.
        run.system.scroll[&licence] = {0, 99, 20, 0};
        run.loop.steps.push_back([&] {
            run.system.watched.at(&licence)(0x0100);  // a key went down: still at the top
            EXPECT_FALSE(next.Enabled());
            run.system.scroll[&licence] = {0, 99, 20, 80};
            run.system.watched.at(&licence)(0x0100);  // Ctrl+End
            EXPECT_TRUE(next.Enabled());
            next.Click();
        });
        EXPECT_EQ(ShowDialog(run.runtime, "0", true, false).result, 6);
        // After the end was reached, MaxLength holds the value the rule tests.
        EXPECT_EQ(licence.MaxLength(), 2147483647);
    }
}

// A plain tree shows its selection also while another control has the focus.
TEST(TreeViewBinding, APlainTreeKeepsItsSelectionVisible)
{
    WizardRun run;
    TPoolTemplate& page = PreparedLicencePage(run, kRichLicencePage);
    // The tree has no Tag and no Hint, yet binding clears hideSelection on it.
    EXPECT_FALSE(dynamic_cast<ui::TTreeView&>(*page.FindComponent("Parts")).hideSelection);
}

TEST(EndOfText, ALicenceThatFitsCountsAsReadWhenShown)
{
    WizardRun run;
    TPoolTemplate& page = PreparedLicencePage(run);
    auto& licence = dynamic_cast<ui::TMemo&>(*page.FindComponent("Licence"));
    // No licence file: the explanation stands in for it.
    EXPECT_EQ(licence.Lines()->Text().rfind("Add a license..txt or license.txt file", 0), 0u);
    // With every scroll value zero the text fits, so Next is already enabled when the modal loop
    // runs its first step.
    run.system.scroll[&licence] = {0, 0, 0, 0};
    run.loop.steps.push_back([&] {
        EXPECT_TRUE(dynamic_cast<ui::TButton&>(*page.FindComponent("NextButton")).Enabled());
        dynamic_cast<ui::TButton&>(*page.FindComponent("NextButton")).Click();
    });
    EXPECT_EQ(ShowDialog(run.runtime, "0", true, false).result, 6);
}

}  // namespace
}  // namespace setup::wizard::testing

namespace setup::wizard::testing {
namespace {

// The Tag-1 pane, 300 by 200, is the one that receives the support folder's index page.
constexpr const char* kHtmlPage = R"(object IndexPage: TPoolTemplate
  Caption = 'Index'
  object Viewer: THtmlPane
    Tag = 1
    Width = 300
    Height = 200
  end
end
)";

// The HTML pane with Tag 1 shows the support folder's index page, whose local links the page
// plays, starts or leaves to the viewer; without an index it explains what is missing.
TEST(HtmlPaneBinding, TheIndexPageIsShownAndItsLinksHandled)
{
    WizardRun run;
    std::ofstream(run.folder / "index.htm")
        << "<title>Sample index</title><p>Hello <a href=\"tune.wav\">tune</a></p>";
    LoadDialog(run.runtime, "0", WritePageFile(run.folder, "Index", kHtmlPage, {}));
    PrepareDialog(run.runtime, "0");
    auto& pane =
        dynamic_cast<ui::THtmlPane&>(*FindDialog(run.runtime, "0")->FindComponent("Viewer"));
    // The title comes from the index's title element, and the current file names index.htm.
    EXPECT_EQ(pane.GetDocumentTitle(), "Sample index");
    EXPECT_NE(pane.GetCurrentFile().find("index.htm"), std::string::npos);
    // Setting the link to tune.wav and activating it makes the page play the file: one "sound "
    // action naming it.
    pane.Viewer().SetLink("tune.wav", "");
    pane.ActivateLink();
    ASSERT_EQ(run.system.actions.size(), 1u);
    EXPECT_EQ(run.system.actions[0].substr(0, 6), "sound ");
    EXPECT_NE(run.system.actions[0].find("tune.wav"), std::string::npos);

    // A second run has no index.htm. The pane then has no current file and shows
    // kMissingIndexText, compared by the length of the selected text.
    WizardRun empty;
    LoadDialog(empty.runtime, "0", WritePageFile(empty.folder, "Index", kHtmlPage, {}));
    PrepareDialog(empty.runtime, "0");
    auto& shown =
        dynamic_cast<ui::THtmlPane&>(*FindDialog(empty.runtime, "0")->FindComponent("Viewer"));
    EXPECT_EQ(shown.GetCurrentFile(), "");
    shown.Viewer().SelectAll();
    EXPECT_EQ(shown.Viewer().SelectedText().size(), kMissingIndexText.size());
}

// A document's refresh loads its target beside the pages once the page's meta timer fires,
// unless the pane shows another document by then; a refresh to a missing file arms nothing.
TEST(HtmlPaneBinding, AMetaRefreshLoadsItsTargetAfterTheDelay)
{
    struct Case
    {
        const char* content;
        std::uint32_t interval;  // 0: not armed
        bool leftBeforeTick;
        const char* titleAfter;
    };
    // A delay of 3 arms 3000 ms, while a delay of 0 arms 1000. "URL=" is accepted in upper case,
    // and "%20" is read as a space to find "next page.htm". A target that does not exist arms
    // nothing, and the index stays shown.
    const Case cases[] = {
        {"3;url=next%20page.htm", 3000, false, "Next page"},
        {"0; URL=next%20page.htm", 1000, false, "Next page"},
        {"3;url=next%20page.htm", 3000, true, "Elsewhere"},
        {"3;url=missing.htm", 0, false, "Sample index"},
    };
    for (const Case& c : cases) {
        WizardRun run;
        // The refresh target is looked for in this base folder, written with a trailing separator.
        run.runtime.htmlBaseFolder = (run.folder / "").string();
        std::ofstream(run.folder / "index.htm")
            << "<title>Sample index</title><meta http-equiv=\"Refresh\" content=\"" << c.content
            << "\"><p>Hello</p>";
        std::ofstream(run.folder / "next page.htm") << "<title>Next page</title><p>Next</p>";
        std::ofstream(run.folder / "other.htm") << "<title>Elsewhere</title><p>Other</p>";
        LoadDialog(run.runtime, "0", WritePageFile(run.folder, "Index", kHtmlPage, {}));
        PrepareDialog(run.runtime, "0");
        TPoolTemplate& page = *FindDialog(run.runtime, "0");
        auto& pane = dynamic_cast<ui::THtmlPane&>(*page.FindComponent("Viewer"));
        ASSERT_EQ(page.metaTimer->Enabled(), c.interval > 0) << c.content;
        if (c.interval == 0) {
            EXPECT_EQ(pane.GetDocumentTitle(), c.titleAfter);
            continue;
        }
        EXPECT_EQ(page.metaTimer->Interval(), c.interval) << c.content;
        // Loading another document before the tick makes the tick leave the pane on that document.
        if (c.leftBeforeTick)
            pane.LoadFromFile((run.folder / "other.htm").string());
        // The timer's handler is called directly rather than ticked; in every armed case it
        // disables the timer.
        page.metaTimer->GetOnTimer()(&page);
        EXPECT_FALSE(page.metaTimer->Enabled());
        EXPECT_EQ(pane.GetDocumentTitle(), c.titleAfter) << c.content;
        if (!c.leftBeforeTick) {
            // When the refresh target loads, the page caption takes that document's title.
            EXPECT_EQ(page.Caption(), "Next page");
        }
    }
}

}  // namespace
}  // namespace setup::wizard::testing
