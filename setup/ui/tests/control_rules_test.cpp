/*
 * Tests control rules of the form IF (control.property = value)  THEN  control.property := value;
 * at two levels. The first is ParseControlRule's splitting of one line into pieces. The second is
 * ApplyControlRules run on a test page, reading and setting its child controls by name. The cases
 * pin down how the parser cuts at fixed separators, that rules run in order with each seeing what
 * earlier ones set, how missing controls and properties read, and that a value a property rejects
 * throws. The last test loads a page through the designer from a text form file, so skinned radio
 * buttons take part too.
 */
#include "setup/ui/pages/control_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/forms/property_list.h"
#include "setup/rtl/string_list.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/tests/test_page.h"
#include "tests/support/scratch_removal.h"

namespace setup::ui::testing {
namespace {

TEST(ControlRules, SplitsALineAtTheSeparatorsTheDesignerWrites)
{
    struct Case
    {
        const char* line;
        ControlRule rule;
    };
    // The pieces are cut in order, each separator searched for in what remains. In the Edit1Text
    // case the first "." found lies in Button1.Enabled, so the control name swallows all the text
    // before it and the later pieces come out empty.
    const Case cases[] = {
        {"IF (ComboBox1.ItemIndex = 0)  THEN  Edit1.Enabled := False;",
         {false, "ComboBox1", "ItemIndex", "0", "Edit1", "Enabled", "False"}},
        {"IF (Edit1.Text <> )  THEN  Button1.Enabled := True;",
         {true, "Edit1", "Text", "", "Button1", "Enabled", "True"}},
        {"IF (Edit1.Text = Edit2.Text)  THEN  Label1.Caption := Edit2.Text;",
         {false, "Edit1", "Text", "Edit2.Text", "Label1", "Caption", "Edit2.Text"}},
        // " <> " anywhere makes the rule negated and its operator, even in the target value.
        {"IF (Edit1.Text = a)  THEN  Label1.Caption := x <> y;",
         {true, "Edit1", "Text = a)  THEN  Label1.Caption := x", "", "", "", ""}},
        // A missing separator gives an empty piece and still takes its length off the rest.
        {"IF (Edit1.Text = a) THEN Button1.Enabled := True;",
         {false, "Edit1", "Text", "", "utton1", "Enabled", "True"}},
        {"IF (Edit1Text = a)  THEN  Button1.Enabled := True;",
         {false, "Edit1Text = a)  THEN  Button1", "", "", "", "", ""}},
        {"IF (Edit1.Text = a)  THEN  Button1.Enabled := True",
         {false, "Edit1", "Text", "a", "Button1", "Enabled", ""}},
        {"IF", {false, "", "", "", "", "", ""}},
        {"", {false, "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const ControlRule rule = ParseControlRule(c.line);
        // Turning each rule into strings lets a failure print every piece side by side, with
        // negation shown as its operator.
        const auto pieces = [](const ControlRule& r) {
            return std::vector<std::string>{
                r.negated ? "<>" : "=", r.testControl,    r.testProperty, r.testValue,
                r.targetControl,        r.targetProperty, r.targetValue};
        };
        EXPECT_EQ(pieces(rule), pieces(c.rule)) << c.line;
    }
}

// A page with two edits, a button and a read-only memo.
struct RulePage
{
    RulePage()
    {
        // Rules find controls by these names. The page's own name lets the tests show that a rule
        // never reaches the form itself.
        page.SetName("Page");
        edit1->SetName("Edit1");
        edit2->SetName("Edit2");
        button->SetName("Button1");
        memo->SetName("Memo1");
    }
    void Apply(const std::vector<std::string>& lines)
    {
        // All rule lines travel as one comma text, the form ApplyControlRules takes.
        ApplyControlRules(page, rtl::ToCommaText(lines));
    }

    TTestPage page;
    TEdit* edit1 = new TEdit(&page);
    TEdit* edit2 = new TEdit(&page);
    TButton* button = new TButton(&page);
    TMemo* memo = new TMemo(&page);
};

TEST(ControlRules, SetTheTargetWhenTheComparisonHolds)
{
    // One rule for equal and one for unequal, so the button is set one way or the other on every
    // input.
    const std::vector<std::string> inStep = {
        "IF (Edit1.Text = yes)  THEN  Button1.Enabled := True;",
        "IF (Edit1.Text <> yes)  THEN  Button1.Enabled := False;"};
    struct Case
    {
        std::vector<std::string> rules;
        const char* edit1;
        const char* edit2;
        bool enabledBefore;
        bool enabledAfter;
    };
    const Case cases[] = {
        {inStep, "yes", "", false, true},
        {inStep, "no", "", true, false},
        {inStep, "Yes", "", true, false},  // compared with letter case
        {{"IF (Edit1.Text <> )  THEN  Button1.Enabled := True;"}, "x", "", false, true},
        {{"IF (Edit1.Text <> )  THEN  Button1.Enabled := True;"}, "", "", false, false},
        {{"IF (Edit1.Text = Edit2.Text)  THEN  Button1.Enabled := True;"}, "a", "a", false, true},
        {{"IF (Edit1.Text = Edit2.Text)  THEN  Button1.Enabled := True;"}, "a", "b", false, false},
        {{"IF (Edit1.Text = 1.5)  THEN  Button1.Enabled := True;"}, "1.5", "", false, true},
        {{"IF (Button1.Enabled = true)  THEN  Edit1.Text := hit;"}, "", "", true, true},
        // Names of controls and properties ignore letter case.
        {{"IF (EDIT1.text = a)  THEN  button1.ENABLED := True;"}, "a", "", false, true},
        // A missing control reads as the empty text, and setting one does nothing.
        {{"IF (Missing.Text = )  THEN  Button1.Enabled := True;"}, "", "", false, true},
        {{"IF (Edit1.Text = )  THEN  Missing.Enabled := True;"}, "", "", false, false},
        {{"IF (Edit1.Nothing = )  THEN  Button1.Enabled := True;"}, "", "", false, true},
        // The page form itself is not among its components.
        {{"IF (Page.Caption = )  THEN  Button1.Enabled := True;"}, "", "", false, true},
    };
    for (const Case& c : cases) {
        // A fresh page for each case keeps one case's results out of the next.
        RulePage page;
        page.edit1->SetText(c.edit1);
        page.edit2->SetText(c.edit2);
        page.button->SetEnabled(c.enabledBefore);
        page.Apply(c.rules);
        EXPECT_EQ(page.button->Enabled(), c.enabledAfter) << c.rules[0] << " / " << c.edit1;
        // Only the Button1.Enabled = true case targets Edit1. Values are compared with letter
        // case, so "true" never matches "True", the rule never fires, and the text stays empty.
        EXPECT_EQ(page.edit1->Text(), c.edit1) << c.rules[0];
    }
}

TEST(ControlRules, RunInFileOrderEachSeeingWhatTheEarlierOnesSet)
{
    RulePage page;
    // Memo1.MaxLength is read as a property, giving "0" for Edit2. Edit2 then equals 0, so the
    // second rule sets Edit1 to "done".
    page.Apply({"IF (Edit1.Text = )  THEN  Edit2.Text := Memo1.MaxLength;",
                "IF (Edit2.Text = 0)  THEN  Edit1.Text := done;",
                "IF (Edit1.Text = )  THEN  Button1.Enabled := False;",
                "IF (Button1.Enabled = True)  THEN  Page.Caption := changed;"});
    EXPECT_EQ(page.edit2->Text(), "0");
    EXPECT_EQ(page.edit1->Text(), "done");
    EXPECT_TRUE(page.button->Enabled());  // the third rule saw "done"
    EXPECT_EQ(page.page.Caption(), "");   // the page form is never a target
}

TEST(ControlRules, AValueThePropertyCannotTakeReachesTheCaller)
{
    RulePage page;
    // "yes" cannot become a boolean, so the exception leaves ApplyControlRules and the button
    // keeps its earlier state.
    EXPECT_THROW(page.Apply({"IF (Edit1.Text = )  THEN  Button1.Enabled := yes;"}),
                 forms::EPropertyException);
    EXPECT_TRUE(page.button->Enabled());
    // A reference with two dots is not resolved and comes back as written.
    EXPECT_EQ(ResolvePropertyReference(page.page, "Edit1.Text.Length"), "Edit1.Text.Length");
    EXPECT_EQ(GetControlProperty(page.page, "Memo1", "MaxLength"), "0");
    // A dotted property path is not read, so the answer is none.
    EXPECT_EQ(GetControlProperty(page.page, "Memo1", "Lines.Count"), std::nullopt);
}

TEST(ControlRules, ARuleFileChangesTheControlsOfALoadedPage)
{
    const std::filesystem::path& folder = testsupport::ProgramScratchFolder();
    const auto pagePath = folder / "control_rules_licence.txt";
    std::ofstream(pagePath) << R"(object Licence: TForm
  object RadioButton1: TSkRadioButton
    Caption = 'I accept'
  end
  object RadioButton2: TSkRadioButton
    Caption = 'I do not accept'
    Checked = True
  end
  object ComboBox1: TComboBox
    Items.Strings = (
      'Full'
      'Custom')
  end
  object Edit1: TEdit
    Text = 'C:\Program Files'
  end
  object Button1: TButton
    Caption = 'Next'
  end
end
)";
    // The rule file is read back line by line and joined into one comma text, as a page would
    // receive it.
    const auto rulePath = folder / "control_rules_licence.txt.qbrf";
    std::ofstream(rulePath)
        << "IF (RadioButton1.Checked = True)  THEN  Button1.Enabled := True;\n"
           "IF (RadioButton1.Checked = False)  THEN  Button1.Enabled := False;\n"
           "IF (ComboBox1.ItemIndex = 0)  THEN  Edit1.Enabled := False;\n"
           "IF (ComboBox1.ItemIndex <> 0)  THEN  Edit1.Enabled := True;\n";
    std::vector<std::string> lines;
    std::ifstream rules(rulePath);
    for (std::string line; std::getline(rules, line);)
        lines.push_back(line);
    const std::string controlRules = rtl::ToCommaText(lines);

    // The registry must know the page classes, TSkRadioButton among them, for the loader to create
    // the form's objects.
    forms::ClassRegistry registry;
    RegisterPageClasses(registry);
    TTestPage page;
    auto* designer = new TFormDesigner(&page);
    designer->registry = &registry;
    designer->clearBeforeLoad = false;
    designer->LoadFromFile(pagePath.string(), FormFileLayout::Text);
    const auto enabled = [&](const char* name) {
        return dynamic_cast<TControl*>(page.FindComponent(name))->Enabled();
    };

    // RadioButton2 starts checked, so RadioButton1.Checked reads False and Button1 is disabled.
    // ComboBox1 has no ItemIndex of 0, so Edit1 is enabled.
    ApplyControlRules(page, controlRules);
    EXPECT_FALSE(enabled("Button1"));
    EXPECT_TRUE(enabled("Edit1"));

    // Checking RadioButton1 by property clears RadioButton2, its sibling under the same parent,
    // which the last check confirms.
    SetControlProperty(page, "RadioButton1", "Checked", "True");
    SetControlProperty(page, "ComboBox1", "ItemIndex", "0");
    ApplyControlRules(page, controlRules);
    EXPECT_TRUE(enabled("Button1"));
    EXPECT_FALSE(enabled("Edit1"));
    EXPECT_EQ(GetControlProperty(page, "RadioButton2", "Checked"), "False");
}

}  // namespace
}  // namespace setup::ui::testing
