/*
 * Tests form controls over a fake control host that records each native control it makes, so the
 * tests can read back its kind, position, text and state. FormTest drives a bare Form: it adds
 * inputs, selects and text areas, pokes the host as a user would, then checks the submission list,
 * the Submit callback, the events and the reset. DocumentWithControls builds whole pages, lays
 * them out and paints them. It checks that painting moves controls from their off-screen parking
 * place into the text, and that image buttons and panels are handled.
 */
#include <gtest/gtest.h>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/forms/fake_control_host.h"
#include "setup/htmlview/forms/form.h"
#include "setup/htmlview/forms/panel.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/tests/attribute_lists.h"
#include "setup/htmlview/util/fake_platform.h"

namespace {

using namespace htmlview;
using htmlview_tests::Attributes;

// Each test gets a fresh host and form, so control ids and the form's control list start empty.
class FormTest : public ::testing::Test
{
protected:
    FakeControlHost host;
    // Declared after host because members are built in declaration order and the form holds the
    // host from its construction.
    Form form{host, nullptr};
};

TEST_F(FormTest, ControlsAreMadeThroughTheHostAndParkedOffScreen)
{
    // A hidden field adds a form entry but no host control, which the control count below relies
    // on.
    form.AddInput(Attributes({{Sym::Type, "hidden"}, {Sym::Name, "h"}, {Sym::Value, "1"}}));
    // AddInput returns the base control; a reference dynamic_cast throws std::bad_cast if the kind
    // made is wrong, failing the test.
    auto& edit = dynamic_cast<EditControl&>(
        form.AddInput(Attributes({{Sym::Name, "t"}, {Sym::Size, "30"}, {Sym::Maxlength, "8"}})));
    // The type is matched regardless of case: "SUBMIT" still yields a submit button.
    auto& button = dynamic_cast<ButtonControl&>(form.AddInput(Attributes({{Sym::Type, "SUBMIT"}})));
    // "12,3" is not a plain number, yet the field is still made as a password control.
    form.AddInput(Attributes({{Sym::Type, "password"}, {Sym::Size, "12,3"}}));
    ASSERT_EQ(host.controls.size(), 3u);  // no control for the hidden field
    EXPECT_EQ(form.nonHiddenCount, 3);
    // The width is worked out only when ApplySize is called, not when the control is added.
    edit.ApplySize();
    // Thirty characters at seven pixels each plus 23 gives 233.
    EXPECT_EQ(edit.width, 30 * 7 + 23);
    // Controls wait off screen until a paint places them.
    EXPECT_EQ(host.controls.at(edit.control).x, -4000);
    EXPECT_EQ(host.controls.at(edit.control).maxLength, 8);
    button.ApplySize();
    // With no VALUE, the submit button is labelled "Submit".
    EXPECT_EQ(host.controls.at(button.control).text, u"Submit");
    // The six characters of "Submit" at seven pixels each plus 20 give 62; the height is 16 plus
    // 8.
    EXPECT_EQ(button.width, 6 * 7 + 20);
    EXPECT_EQ(button.height, 16 + 8);
    // Ids count from one in creation order and skip the hidden field: edit 1, button 2, password
    // 3.
    EXPECT_EQ(host.controls.at(3).kind, ControlKind::Password);
}

TEST(EditSize, FromNumbersAndColumnsRows)
{
    // The number the tokenizer read, and the text: "cols, rows" counts when it is no number.
    struct Case
    {
        const char* size;
        int number, chars;
    };
    // Outcomes: a positive number is used as is; "0" alone gives 15; "12, 4" uses the 12; a
    // non-number before the comma gives 20; a leading space gives 15; an overlong count comes out
    // as 10000.
    for (const Case& c : std::vector<Case>{{"30", 30, 30},
                                           {"0", 0, 15},
                                           {"12, 4", 0, 12},
                                           {"x, 4", 0, 20},
                                           {" 12,4", 0, 15},
                                           {"99999999999 ,1", 0, 10000}}) {
        // Built by hand so that the tokenizer's number and the raw text can be set independently.
        AttributeList list;
        Attribute a;
        a.symbol = Sym::Size;
        a.value = c.size;
        a.number = c.number;
        list.Add(a);
        EXPECT_EQ(EditSizeOf(list), c.chars) << c.size;
    }
}

TEST_F(FormTest, RadioGroupsSubmissionAndReset)
{
    // Two radios whose names differ only in case, both CHECKED: they form one group, and only the
    // later one stays checked.
    auto& first = dynamic_cast<CheckControl&>(form.AddInput(Attributes(
        {{Sym::Type, "radio"}, {Sym::Name, "a"}, {Sym::Value, "1"}, {Sym::Checked, ""}})));
    auto& second = dynamic_cast<CheckControl&>(form.AddInput(Attributes(
        {{Sym::Type, "radio"}, {Sym::Name, "A"}, {Sym::Value, "2"}, {Sym::Checked, ""}})));
    auto& box = dynamic_cast<CheckControl&>(
        form.AddInput(Attributes({{Sym::Type, "checkbox"}, {Sym::Name, "c"}})));
    auto& edit = form.AddInput(Attributes({{Sym::Name, "t"}, {Sym::Value, "v"}}));
    // A disabled field still appears in SubmissionList as "off=", but not in what Submit sends.
    form.AddInput(Attributes({{Sym::Name, "off"}, {Sym::Disabled, ""}}));
    EXPECT_FALSE(first.IsChecked());
    EXPECT_TRUE(second.IsChecked());
    // The unchecked radio of a group is not a tab stop.
    EXPECT_FALSE(host.controls.at(first.control).tabStop);

    // The host is changed directly, as a user would change it; the form reads the state back from
    // the host.
    host.SetChecked(box.control, true);
    host.SetText(edit.control, u"typed");
    // The unchecked radio "a=1" is left out, and a checkbox without VALUE submits "on".
    EXPECT_EQ(form.SubmissionList(), (std::vector<std::string>{"A=2", "c=on", "t=typed", "off="}));
    std::vector<Form::Submitted> sent;
    form.onSubmit = [&](const Form::Submitted& s) { sent.push_back(s); };
    // The extra item, such as a button's own name=value, is appended after the fields.
    form.Submit("go=1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].items, (std::vector<std::string>{"A=2", "c=on", "t=typed", "go=1"}));

    // Clicking a radio unchecks the rest of its group.
    first.Click();
    EXPECT_TRUE(first.IsChecked());
    EXPECT_FALSE(second.IsChecked());
    // Reset restores each control to what its attributes gave: the CHECKED radio, an unchecked box
    // and the text "v".
    form.ResetControls();
    EXPECT_TRUE(second.IsChecked());
    EXPECT_FALSE(first.IsChecked());
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(host.Text(edit.control), u"v");
}

TEST_F(FormTest, ListsShowTheirRowsAndSubmitTheirValues)
{
    struct Case
    {
        std::vector<std::pair<Sym, std::string>> attributes;
        int options;
        int rows;
        ControlKind kind;
    };
    // A list box needs MULTIPLE or two rows at least; one row (or none) is a drop-down list.
    for (const Case& c : std::vector<Case>{
             {{{Sym::Multiple, ""}}, 12, 8, ControlKind::MultiListBox},
             {{{Sym::Size, "2"}}, 5, 2, ControlKind::ListBox},
             {{{Sym::Size, "1"}, {Sym::Multiple, ""}}, 3, 1, ControlKind::MultiListBox},
             {{{Sym::Size, "1"}}, 3, 1, ControlKind::ComboBox},
             {{{Sym::Size, "0"}}, 2, 1, ControlKind::ComboBox},
             {{{Sym::Multiple, ""}}, 2, 2, ControlKind::MultiListBox},
             {{}, 3, 1, ControlKind::ComboBox}}) {
        AttributeList attributes;
        for (const auto& [symbol, value] : c.attributes) {
            Attribute a;
            a.symbol = symbol;
            a.value = value;
            // atoi gives 0 for the empty value of MULTIPLE and for any text that does not start
            // with a number.
            a.number = std::atoi(value.c_str());
            attributes.Add(a);
        }
        // Every case adds its list to the same form; the list is cleared only after the loop.
        ListControl& list = form.AddSelect(attributes);
        for (int i = 0; i < c.options; ++i)
            list.AddOption(u"item", false, "");
        // Loads the options and their initial selection into the host control; the checks below
        // read the host.
        list.ResetToInitial();
        list.ApplySize();
        EXPECT_EQ(host.controls.at(list.control).kind, c.kind);
        // A drop-down list's rows and height are not checked.
        if (c.kind != ControlKind::ComboBox) {
            EXPECT_EQ(list.rows, c.rows) << c.options;
            EXPECT_EQ(list.height, 16 * c.rows + 4);
        }
        // Four characters of "item" at seven pixels each, plus 17 and 10, give 55.
        EXPECT_EQ(list.width, 17 + 4 * 7 + 10);  // scroll bar, widest option, room
    }

    // Emptied so that only the two lists below appear in the submission list.
    form.controls.clear();
    ListControl& multi = form.AddSelect(Attributes({{Sym::Name, "m"}, {Sym::Multiple, ""}}));
    multi.AddOption(u"One", true, "1");
    multi.AddOption(u"", false, "");  // an empty text shows a space and submits it
    // With an empty VALUE the option submits its text, "Three"; the first option submits its VALUE
    // "1".
    multi.AddOption(u"Three", true, "");
    multi.ResetToInitial();
    EXPECT_EQ(host.controls.at(multi.control).items[1], u" ");
    ListControl& drop = form.AddSelect(Attributes({{Sym::Name, "d"}}));
    drop.AddOption(u"a", false, "");
    // A single-choice list submits its selected option's text when it has no VALUE.
    drop.AddOption(u"b", true, "");
    drop.AddOption(u"c", false, "");
    drop.ResetToInitial();
    EXPECT_EQ(form.SubmissionList(), (std::vector<std::string>{"m=1", "m=Three", "d=b"}));
    // The user adds the blank option, which then submits as "m= " in list order.
    host.SelectItem(multi.control, 1, true);
    host.SetItemIndex(drop.control, 2);
    EXPECT_EQ(form.SubmissionList(), (std::vector<std::string>{"m=1", "m= ", "m=Three", "d=c"}));
    // Reset drops the user's picks and restores the SELECTED options.
    form.ResetControls();
    EXPECT_EQ(form.SubmissionList(), (std::vector<std::string>{"m=1", "m=Three", "d=b"}));
}

TEST_F(FormTest, ChangesAreReportedOnlyWhenTheValueDiffersOnLeaving)
{
    std::vector<std::string> events;
    // The string table is indexed by the event's numeric value, so it depends on the enum order
    // click, focus, blur, change.
    form.onObjectEvent = [&](FormControl& control, ObjectEvent event, const std::string& text) {
        const char* kinds[] = {"click", "focus", "blur", "change"};
        events.push_back(control.name + ":" + kinds[static_cast<int>(event)] + ":" + text);
    };
    // Routes the host's raised events into the form, as a window's messages would reach it.
    host.onEvent = [&](int id, ControlEvent event) { form.Dispatch(id, event); };
    // No ONBLUR is given, and the expected list holds no blur entries.
    auto& edit = form.AddInput(
        Attributes({{Sym::Name, "t"}, {Sym::Onchange, "changed"}, {Sym::Onfocus, "in"}}));
    ListControl& list = form.AddSelect(
        Attributes({{Sym::Name, "l"}, {Sym::Multiple, ""}, {Sym::Onchange, "picked"}}));
    for (int i = 0; i < 60; ++i)
        list.AddOption(u"x", false, "");
    list.ResetToInitial();

    // The first focus and leave, with nothing changed, give only a focus event.
    host.Raise(edit.control, ControlEvent::Enter);
    host.Raise(edit.control, ControlEvent::Leave);
    host.Raise(edit.control, ControlEvent::Enter);
    host.SetText(edit.control, u"new");
    // The text differs from what it was on entering, so leaving reports a change.
    host.Raise(edit.control, ControlEvent::Leave);
    // Item 52 of a list is not watched; item 51 is.
    host.Raise(list.control, ControlEvent::Enter);
    // Index 51 counts from zero, so this is item 52: leaving afterwards reports nothing.
    host.SelectItem(list.control, 51, true);
    host.Raise(list.control, ControlEvent::Leave);
    host.Raise(list.control, ControlEvent::Enter);
    // Index 50 is item 51, which is watched, so this leave gives the only list change.
    host.SelectItem(list.control, 50, true);
    host.Raise(list.control, ControlEvent::Leave);
    EXPECT_EQ(events, (std::vector<std::string>{"t:focus:in", "t:focus:in", "t:change:changed",
                                                "l:change:picked"}));
}

TEST_F(FormTest, KeysButtonsAndTextAreas)
{
    std::vector<Form::Submitted> sent;
    form.onSubmit = [&](const Form::Submitted& s) { sent.push_back(s); };
    // Appends to the name the form passes in, so a field valued "C:\\" becomes "C:\\chosen.txt".
    form.onFileBrowse = [](EditControl&, std::string& name) { name += "chosen.txt"; };
    auto& first = dynamic_cast<CheckControl&>(
        form.AddInput(Attributes({{Sym::Type, "radio"}, {Sym::Name, "r"}, {Sym::Value, "1"}})));
    auto& second = dynamic_cast<CheckControl&>(
        form.AddInput(Attributes({{Sym::Type, "radio"}, {Sym::Name, "r"}, {Sym::Value, "2"}})));
    auto& edit = form.AddInput(Attributes({{Sym::Name, "t"}, {Sym::Value, "v"}}));
    auto& browse = dynamic_cast<ButtonControl&>(
        form.AddInput(Attributes({{Sym::Type, "file"}, {Sym::Name, "f"}, {Sym::Value, "C:\\"}})));
    // A HARD-wrapped area of four columns; its text is sent with a CRLF after the tenth character.
    TextAreaControl& hard = form.AddTextArea(
        Attributes({{Sym::Name, "h"}, {Sym::Wrap, "HARD"}, {Sym::Rows, "2"}, {Sym::Cols, "4"}}),
        "0123456789abc");
    TextAreaControl& soft = form.AddTextArea(Attributes({{Sym::Name, "s"}}), "0123456789abc");

    // Arrow keys move the focus within a radio group and stop at its ends.
    first.Handle(ControlEvent::ArrowForward);
    EXPECT_TRUE(host.controls.at(second.control).focused);
    // At the group's last radio, a forward arrow leaves the focus where it is.
    second.Handle(ControlEvent::ArrowForward);
    EXPECT_TRUE(host.controls.at(second.control).focused);
    second.Handle(ControlEvent::ArrowBack);
    EXPECT_TRUE(host.controls.at(first.control).focused);

    // The browse button keeps no name of its own and fills the file field's text box.
    EXPECT_EQ(host.controls.at(browse.control).text, u"Browse...");
    EXPECT_TRUE(browse.name.empty());
    // The click runs onFileBrowse and writes the result into the linked text box.
    browse.Handle(ControlEvent::Click);
    ASSERT_NE(browse.browseEdit, nullptr);
    EXPECT_EQ(host.Text(browse.browseEdit->control), u"C:\\chosen.txt");

    // Enter in a text box submits without a button; hard wrapping sends the lines as shown.
    edit.Handle(ControlEvent::Return);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].items, (std::vector<std::string>{"t=v", "f=C:\\chosen.txt",
                                                       "h=0123456789\r\nabc", "s=0123456789abc"}));
    hard.ApplySize();
    // Two rows of 16 pixels plus 5 give 37; four columns of 7 plus 5 give 33.
    EXPECT_EQ(hard.height, 16 * 2 + 5);
    EXPECT_EQ(hard.width, 7 * 4 + 5);
    // Without WRAP the area becomes a memo control, whose value is sent unbroken.
    EXPECT_EQ(host.controls.at(soft.control).kind, ControlKind::Memo);
}

// A whole document built over the fake host, its controls sized by the fake's fonts.
class DocumentWithControls : public ::testing::Test
{
protected:
    // Without a host set, building would have no place to make the controls.
    DocumentWithControls() { document.controlHost = &host; }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    FakeControlHost host;
    // Built after the measurer and fonts it refers to, since members are built in declaration
    // order.
    Document document{measurer, fonts};
};

TEST_F(DocumentWithControls, ControlsStandInTheTextAndSubmitTheirForm)
{
    DocumentBuilder builder(document, codePages);
    // The unknown method "POSTED" comes out as "POST"; the input after </form> is not part of the
    // first form.
    builder.Build(
        "<form action=/go method=POSTED><table><tr><td>Name<td><input name=n value=x size=4>"
        "<tr><td colspan=2><select name=s><option>a<option selected> b </select>"
        "<textarea name=t>hi</textarea></table><input type=submit name=go value=Go>"
        "<input type=hidden name=h value=1><input type=image name=map src=m.gif width=20 height=10>"
        "</form><input name=outside>");
    // The first form plus one made for the stray input.
    ASSERT_EQ(document.forms.size(), 2u);  // the last control gets a form of its own
    const Form& form = *document.forms[0];
    EXPECT_EQ(form.action, "/go");
    EXPECT_EQ(form.method, "POST");
    // The submit and image buttons add nothing until pressed; the option " b " submits trimmed as
    // "b".
    EXPECT_EQ(form.SubmissionList(), (std::vector<std::string>{"n=x", "s=b", "t=hi", "h=1"}));
    EXPECT_EQ(document.forms[1]->controls.size(), 1u);

    // Layout alone does not move the controls; the following Paint places them.
    document.Layout(400, 300);
    document.Paint({0, 0, 400, 300});
    // Painting moved every shown control from its parking place into the text: the text box
    // beside "Name", the list under it, the button below the table.
    auto placed = [&](const FormControl& control) { return host.controls.at(control.control); };
    // Controls are indexed in source order: text box 0, list 1, text area 2, submit button 3.
    const auto& edit = placed(*form.controls[0]);
    const auto& list = placed(*form.controls[1]);
    const auto& button = placed(*form.controls[3]);
    // The text box stands right of "Name": four characters at the measurer's eight pixels.
    EXPECT_GE(edit.x, 4 * 8);
    // The same size rule as in the bare form: four characters of 7 plus 23.
    EXPECT_EQ(edit.width, 4 * 7 + 23);
    EXPECT_GE(list.x, 0);
    EXPECT_GT(list.y, edit.y);
    EXPECT_GT(button.y, list.y);
    EXPECT_GE(placed(*document.forms[1]->controls[0]).x, 0);
    EXPECT_NE(document.DumpLayout().find("Name"), std::string::npos);

    // The image button's picture answers a hit test; a click on it submits the point.
    std::vector<Form::Submitted> sent;
    document.forms[0]->onSubmit = [&](const Form::Submitted& s) { sent.push_back(s); };
    LinkHit hit;
    // Scans every point until a hit reports the image button; the first one found is its top-left
    // pixel, so the offsets are 0.
    for (int y = 0; y < 300 && !hit.imageButton; ++y)
        for (int x = 0; x < 400 && !hit.imageButton; ++x)
            document.HitLink(x, y, hit);
    ASSERT_NE(hit.imageButton, nullptr);
    EXPECT_EQ(hit.imageX, 0);
    EXPECT_EQ(hit.imageY, 0);
    // The click point inside the picture becomes name.x and name.y items after the form's fields.
    hit.imageButton->ClickAt(hit.imageX + 3, hit.imageY + 4);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].items,
              (std::vector<std::string>{"n=x", "s=b", "t=hi", "h=1", "map.x=3", "map.y=4"}));
    // The click coordinates are not kept after the submission.
    EXPECT_EQ(document.forms[0]->SubmissionList().size(), 4u);  // the click is forgotten
}

TEST_F(DocumentWithControls, PanelsAreMadeForTheHostAndSizedInTheText)
{
    std::vector<std::string> made;
    // Called while the page is built. For "own" the host gives the control 60 by 30, and layout
    // keeps that size as there are no WIDTH or HEIGHT attributes.
    document.onPanelCreate = [&](Panel& panel) {
        made.push_back(panel.name + "/" + panel.type + "/" + panel.source);
        if (panel.name == "own")
            host.Move(panel.control, -4000, -4000, 60, 30);  // the host decides its size
    };
    DocumentBuilder builder(document, codePages);
    // Of a 400-pixel layout, 50% gives a width of 200, while HEIGHT=40 is used as is.
    builder.Build(
        "<p>a <panel name=half type=t src=s.dat width=50% height=40> b "
        "<panel name=own> c <panel name=side align=left width=20 height=200%></p>");
    ASSERT_EQ(document.panels.size(), 3u);
    EXPECT_EQ(made, (std::vector<std::string>{"half/t/s.dat", "own//", "side//"}));
    document.Layout(400, 300);
    document.Paint({0, 0, 400, 300});
    const Panel& half = *document.panels[0];
    const Panel& own = *document.panels[1];
    const Panel& side = *document.panels[2];
    EXPECT_EQ(half.width, 200);
    EXPECT_EQ(half.height, 40);
    EXPECT_EQ(own.width, 60);
    EXPECT_EQ(own.height, 30);
    EXPECT_EQ(side.height, 20);                      // a percentage above a hundred is ignored
    // Floated left, the panel starts at x = 3, not at 0.
    EXPECT_EQ(host.controls.at(side.control).x, 3);  // floated left, with a float's spacing
    EXPECT_GE(host.controls.at(own.control).x, 0);
    EXPECT_EQ(host.controls.at(own.control).kind, ControlKind::Panel);
}

}  // namespace
