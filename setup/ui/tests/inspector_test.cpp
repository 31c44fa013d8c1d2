// The object inspector with no display: the rows of one or several components, events mode,
// expanded rows across rebuilds, the grid's splitter, drop-down and in-place editing, the property
// editors' decisions, and an inspector paired with a form designer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/forms/collection.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/inspector/editor_models.h"
#include "setup/ui/inspector/inspector_system.h"
#include "setup/ui/inspector/property_editors.h"
#include "setup/ui/tests/recording_fakes.h"

namespace setup::ui::testing {
namespace {

namespace layout = inspector_layout;

// Beeps are counted; modal forms get the answer a test gives, after the test's own steps.
class ScriptedSystem final : public IInspectorSystem
{
public:
    void Beep() override { ++beeps; }
    // The test's onModal steps run first and answer is then returned as the modal result; the form
    // itself is never shown. answer starts as mrCancel, so a test that never sets it sees every
    // editor cancelled.
    int RunModal(TCustomForm& form) override
    {
        if (onModal)
            onModal(form);
        return answer;
    }
    // chosenColor is written whatever the answer, and success is reported only for mrOk. The
    // cancelled case in TheColourEditorSetsTheChosenColour therefore depends on the inspector
    // ignoring the colour when false comes back.
    bool PickColor(TColor& color) override
    {
        color = chosenColor;
        return answer == mrOk;
    }
    int beeps = 0;
    int answer = mrCancel;
    TColor chosenColor = clNavy;
    std::function<void(TCustomForm&)> onModal;
};

// Collects each row's full name in model order, so nested rows appear dotted, such as
// "Font.Color".
std::vector<std::string> RowNames(const TCompInspList& model)
{
    std::vector<std::string> names;
    for (const forms::TProperty* row : model.Rows())
        names.push_back(row->FullName());
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Builds a 600 by 400 form with a button and an edit on its left and a 300-pixel-wide inspector on
// its right half, using the scripted system. The form owns every control it is given as owner. The
// members are initialised in the order they are declared, so form must stay above button, edit and
// inspector, whose initialisers take &form. The constructor body runs only after system exists, so
// taking &system there is fine.
struct InspectedForm
{
    InspectedForm()
    {
        form.SetName("Main");
        form.SetClientWidth(600);
        form.SetClientHeight(400);
        button->SetName("Button1");
        button->SetParent(&form);
        button->SetBounds(10, 10, 80, 25);
        button->SetCaption("Button1");
        edit->SetName("Edit1");
        edit->SetParent(&form);
        edit->SetBounds(10, 50, 100, 21);
        inspector->SetName("Inspector");
        inspector->SetParent(&form);
        inspector->SetBounds(300, 0, 300, 400);
        inspector->system = &system;
        inspector->SetRoot(&form);
    }
    // FindRow gives -1 for a row that is not shown, which is what
    // AnExpandedRowStaysExpandedAcrossRebuilds checks after collapsing.
    int Row(const std::string& fullName) const
    {
        return inspector->Model().FindRow(fullName);
    }
    TForm form;
    TButton* button = new TButton(&form);
    TEdit* edit = new TEdit(&form);
    TComponentInspector* inspector = new TComponentInspector(&form);
    ScriptedSystem system;
};

TEST(ComponentInspector, TwoClassesShowOnlyWhatBothHaveAndNeverTheName)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    const std::vector<std::string> alone = RowNames(f.inspector->Model());
    EXPECT_TRUE(Has(alone, "Name"));
    EXPECT_TRUE(Has(alone, "Caption"));
    EXPECT_FALSE(Has(alone, "OnClick"));
    f.inspector->AddInstance(f.edit);
    const std::vector<std::string> both = RowNames(f.inspector->Model());
    EXPECT_FALSE(Has(both, "Name"));
    EXPECT_FALSE(Has(both, "Caption"));
    EXPECT_FALSE(Has(both, "Text"));
    EXPECT_TRUE(Has(both, "Left"));
    EXPECT_TRUE(Has(both, "Font"));
    EXPECT_LT(both.size(), alone.size());

    // A value shows only where both agree; setting it reaches both.
    f.edit->SetLeft(10);
    const int left = f.Row("Left");
    const int top = f.Row("Top");
    f.inspector->SelectRow(left, true);
    // Top is 10 on the button and 50 on the edit, so the shared row shows an empty value.
    EXPECT_EQ(f.inspector->GetValue(top), "");
    f.inspector->SetValue(left, "42");
    EXPECT_EQ(f.button->Left(), 42);
    EXPECT_EQ(f.edit->Left(), 42);

    // With only the edit left, rows that belong to the edit alone, such as Text, come back.
    f.inspector->RemoveInstance(f.button);
    EXPECT_TRUE(Has(RowNames(f.inspector->Model()), "Text"));
}

TEST(ComponentInspector, EventsModeListsOnlyEvents)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    f.inspector->SetMode(imEvents);
    const std::vector<std::string> rows = RowNames(f.inspector->Model());
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(Has(rows, "OnClick"));
    // In events mode each listed row must be a method; an ordinary property here would fail the
    // test.
    for (const forms::TProperty* row : f.inspector->Model().Rows())
        EXPECT_EQ(row->Kind(), forms::TypeKind::Method) << row->FullName();
    const int click = f.Row("OnClick");
    EXPECT_EQ(f.inspector->GetButtonType(click), btDropDown);
    f.inspector->SetMode(imProperties);
    EXPECT_FALSE(Has(RowNames(f.inspector->Model()), "OnClick"));
}

TEST(ComponentInspector, AnExpandedRowStaysExpandedAcrossRebuilds)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    const int font = f.Row("Font");
    ASSERT_GE(font, 0);
    // esExpand marks a row that can open and is not open yet; esCollapse, after the toggle, marks
    // an open one. Font is read-only with a dialog button, so its value is edited only through the
    // dialog or its children.
    EXPECT_EQ(f.inspector->GetExpandState(font), esExpand);
    EXPECT_EQ(f.inspector->GetButtonType(font), btDialog);
    EXPECT_TRUE(f.inspector->GetReadOnly(font));
    f.inspector->ToggleExpand(font);
    EXPECT_EQ(f.inspector->GetExpandState(font), esCollapse);
    EXPECT_GT(f.Row("Font.Color"), font);
    EXPECT_EQ(f.inspector->GetLevel(f.Row("Font.Color")), 1);
    // The rebuild must bring back Font's expansion: Font.Color is still listed after Font, and the
    // grid's item count matches the model's rows.
    f.inspector->Rebuild();
    EXPECT_GT(f.Row("Font.Color"), f.Row("Font"));
    EXPECT_EQ(f.inspector->ItemCount(), static_cast<int>(f.inspector->Model().Rows().size()));
    f.inspector->ToggleExpand(f.Row("Font"));
    EXPECT_EQ(f.Row("Font.Color"), -1);
    // The selected row is found again by name after a rebuild.
    f.inspector->SelectRow(f.Row("Hint"), false);
    f.inspector->Rebuild();
    EXPECT_EQ(f.inspector->ItemIndex(), f.Row("Hint"));
}

TEST(ComponentInspector, RowKindsChooseButtonsAndEditors)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    struct Case
    {
        const char* row;
        TButtonType button;
        TInplaceEditorType editor;
        bool external;
    };
    for (const Case& c : std::vector<Case>{
             {"Left", btUpDown, ieEdit, false},
             {"Color", btDialog, ieEdit, true},
             {"Cursor", btDropDown, ieEdit, false},
             {"Enabled", btDropDown, ieEdit, false},
             {"Caption", btNone, ieEdit, false},
             {"Font", btDialog, ieEdit, true},
         }) {
        const int row = f.Row(c.row);
        ASSERT_GE(row, 0) << c.row;
        EXPECT_EQ(f.inspector->GetButtonType(row), c.button) << c.row;
        EXPECT_EQ(f.inspector->GetInplaceEditorType(row), c.editor) << c.row;
        EXPECT_EQ(f.inspector->GetEnableExternalEditor(row), c.external) << c.row;
    }
    // With check boxes on, a Boolean row swaps its drop-down button for an in-place check box.
    f.inspector->SetCheckBoxes(true);
    EXPECT_EQ(f.inspector->GetButtonType(f.Row("Enabled")), btNone);
    EXPECT_EQ(f.inspector->GetInplaceEditorType(f.Row("Enabled")), ieCheckBox);

    // A Boolean value cell shows the system's check box of the device's size, one pixel in,
    // ticked for True and empty for False.
    f.button->SetEnabled(false);
    f.inspector->Rebuild();
    const int enabled = f.Row("Enabled");
    const int visible = f.Row("Visible");
    ASSERT_GE(enabled, 0);
    ASSERT_GE(visible, 0);
    // Scrolling so the earlier of the two rows is the top row keeps both near the top of what is
    // painted.
    f.inspector->SetTopIndex(std::min(enabled, visible));
    RecordingDevice device;
    TCanvas canvas(&device);
    f.inspector->Paint(canvas);
    const auto drawn = [&](int row, bool ticked) {
        const TRect item = f.inspector->ItemRect(row);
        // The 13 by 13 box sits one pixel past the splitter plus the one-pixel inset and is
        // centred vertically. For a 16-pixel row its top is item.top + (16 - 13) / 2 = item.top +
        // 1.
        const TRect box = TRect::Bounds(f.inspector->Splitter() + 1 + 1,
                                        item.top + (item.Height() - 13) / 2, 13, 13);
        const std::string call = (ticked ? "check box ticked " : "check box ") + RectText(box);
        // The device must record each expected check-box call exactly once, so a box drawn twice
        // or with the wrong tick state fails.
        return std::count(device.calls.begin(), device.calls.end(), call) == 1;
    };
    EXPECT_TRUE(drawn(visible, true));
    EXPECT_TRUE(drawn(enabled, false));
}

TEST(InspectorGrid, SplitterLimitsAndDropDownSizes)
{
    // The stored value may lie below the minimum; the limits only decide whether it changes.
    EXPECT_TRUE(layout::SplitterChanges(100, 10, 300));
    EXPECT_FALSE(layout::SplitterChanges(32, 10, 300));
    // A drag is held between 32 and the width less 48: 290 in a 300-pixel grid becomes 300 - 48 =
    // 252, and 5 is raised to 32.
    EXPECT_EQ(layout::DragSplitter(290, 300), 252);
    EXPECT_EQ(layout::DragSplitter(5, 300), 32);
    struct Case
    {
        int items;
        int height;
        int width;
    };
    // The height is the row count capped at 8, times the row height, plus 2; an empty list still
    // gets one row, 16 + 2. The width is the text width plus 6, plus the 17-pixel scroll bar only
    // once there are more than 8 items, as with 20.
    for (const Case& c : std::vector<Case>{{20, 8 * 16 + 2, 100 + 6 + 17},
                                           {0, 16 + 2, 100 + 6},
                                           {3, 3 * 16 + 2, 100 + 6},
                                           {8, 8 * 16 + 2, 100 + 6}}) {
        EXPECT_EQ(layout::DropDownHeight(c.items, 16), c.height) << c.items;
        // Here 150 - 100 leaves 50, below the text's 106, so the text decides. At 397, 300 - 100 =
        // 200 exceeds 10 + 6, so the 200 wins.
        EXPECT_EQ(layout::DropDownWidth(100, c.items, 17, 150, 100), c.width) << c.items;
    }
    // Narrow texts still cover the value column; near the screen's bottom the list opens above.
    EXPECT_EQ(layout::DropDownWidth(10, 2, 17, 300, 100), 200);
    EXPECT_EQ(layout::DropDownTop(100, 16, 50, 768), 98);
    // Placed at 750 the list would run past 768, so its top becomes 750 - 16 - 50 = 684 and it
    // opens above.
    EXPECT_EQ(layout::DropDownTop(750, 16, 50, 768), 750 - 16 - 50);

    InspectedForm f;
    // The first setting of 10 is kept even though it is below the drag minimum. Once the splitter
    // stands at 32, a change to 10 is refused, matching SplitterChanges(32, 10, 300).
    f.inspector->SetSplitter(10);
    EXPECT_EQ(f.inspector->Splitter(), 10);
    f.inspector->SetSplitter(32);
    f.inspector->SetSplitter(10);
    EXPECT_EQ(f.inspector->Splitter(), 32);
    // A drag from the splitter line to x = 290 stops 48 pixels short of the right edge of the
    // 300-pixel grid, or of its client area left of the 16-pixel scroll bar when the rows need
    // one: 400 pixels do not hold all of a button's rows, 4000 do.
    f.inspector->SetInstance(f.button);
    for (int height : {400, 4000}) {
        f.inspector->SetBounds(300, 0, 300, height);
        f.inspector->SetSplitter(100);
        ASSERT_EQ(f.inspector->ScrollBarShown(), height == 400);
        // The press lands at x = 101, one pixel right of the splitter at 100, so it grabs the
        // splitter line.
        f.inspector->MouseFromWindow(true, mbLeft, TShiftState{1u << ssLeft}, 101, 5);
        f.inspector->MouseMoveFromWindow(TShiftState{1u << ssLeft}, 290, 5);
        f.inspector->MouseFromWindow(false, mbLeft, {}, 290, 5);
        // 400 pixels need a scroll bar, so the limit is 300 - 16 - 48 = 236. 4000 pixels need
        // none, so the limit is 300 - 48 = 252. Both are below 290, so the drag stops there.
        EXPECT_EQ(f.inspector->Splitter(), height == 400 ? 300 - 16 - 48 : 300 - 48) << height;
    }
}

TEST(InspectorGrid, TreeLinesRunOnWhileALaterRowSharesTheirLevel)
{
    // Levels of the rows: Font, its Color and Style, Style's member, then Height.
    const std::vector<int> levels{0, 1, 1, 2, 0};
    // The lambda reads levels by row index. TreeLineContinues must ask only for rows inside
    // 0..count-1, or the vector is read out of range.
    const auto levelOf = [&levels](int row) { return levels[static_cast<std::size_t>(row)]; };
    struct Case
    {
        int row;
        int level;
        bool continues;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0, true},   // Height follows at level 0
             {1, 1, true},   // Style follows at level 1
             {2, 1, false},  // the last child: its line stops at the row's middle
             {3, 2, false},
             {3, 0, true},
             {4, 0, false},  // the last row
         })
        EXPECT_EQ(layout::TreeLineContinues(c.row, c.level, static_cast<int>(levels.size()), levelOf),
                  c.continues)
            << c.row << " at level " << c.level;
}

TEST(ComponentInspector, TheUpDownButtonStepsTheValueAsItIsDragged)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    const int row = f.Row("Left");
    ASSERT_GE(row, 0);
    // Upwards (a negative distance) raises the value, a step per few pixels.
    f.inspector->ChangeByDelta(row, -8);
    EXPECT_EQ(f.button->Left(), 12);
    f.inspector->ChangeByDelta(row, 12);
    EXPECT_EQ(f.button->Left(), 9);
    f.inspector->ChangeByDelta(row, 2);
    EXPECT_EQ(f.button->Left(), 9);
}

TEST(InspectorGrid, ScrollingKeepsTheTopRowWithinTheRows)
{
    using layout::ScrollCode;
    // Only whole rows count: 170 / 16 still gives 10, and a client shorter than one row still
    // reports 1.
    EXPECT_EQ(layout::VisibleRows(160, 16), 10);
    EXPECT_EQ(layout::VisibleRows(170, 16), 10);
    EXPECT_EQ(layout::VisibleRows(8, 16), 1);
    struct Case
    {
        int top;
        ScrollCode code;
        int thumb;
        int expected;
    };
    // 30 rows, 10 visible: the top row runs from 0 to 20; a page is 9 rows.
    for (const Case& c : std::vector<Case>{{5, ScrollCode::LineUp, 0, 4},
                                           {0, ScrollCode::LineUp, 0, 0},
                                           {5, ScrollCode::LineDown, 0, 6},
                                           {20, ScrollCode::LineDown, 0, 20},
                                           {5, ScrollCode::PageUp, 0, 0},
                                           {5, ScrollCode::PageDown, 0, 14},
                                           {15, ScrollCode::PageDown, 0, 20},
                                           {12, ScrollCode::Top, 0, 0},
                                           {3, ScrollCode::Bottom, 0, 20},
                                           {3, ScrollCode::Thumb, 17, 17},
                                           {3, ScrollCode::Thumb, 40, 20}}) {
        EXPECT_EQ(layout::ScrolledTop(c.top, c.code, c.thumb, 30, 10), c.expected)
            << c.top << " code " << static_cast<int>(c.code);
    }
    // Fewer rows than fit: nothing scrolls.
    EXPECT_EQ(layout::ScrolledTop(0, ScrollCode::Bottom, 0, 6, 10), 0);
    // With 6 rows and 10 visible the range is empty, so any top row becomes 0.
    EXPECT_EQ(layout::ClampTopIndex(12, 6, 10), 0);
    // The wheel: towards the user scrolls down; a page a notch at most.
    EXPECT_EQ(layout::WheelTop(5, -1, 3, 30, 10), 8);
    EXPECT_EQ(layout::WheelTop(5, 2, 3, 30, 10), 0);
    EXPECT_EQ(layout::WheelTop(0, -1, 1000, 30, 10), 9);
    EXPECT_EQ(layout::WheelTop(0, -5000, 1000, 30, 10), 20);
    // PageRow moves the row by 9: 3 + 9 = 12, 3 - 9 is clamped to 0, and 25 + 9 is clamped to the
    // last row, 29.
    EXPECT_EQ(layout::PageRow(3, true, 30, 10), 12);
    EXPECT_EQ(layout::PageRow(3, false, 30, 10), 0);
    EXPECT_EQ(layout::PageRow(25, true, 30, 10), 29);

    InspectedForm f;
    // The height is exactly ten rows, so VisibleRows gives 10 and a button's rows overflow it.
    f.inspector->SetBounds(300, 0, 300, 10 * f.inspector->RowHeight());
    f.inspector->SetInstance(f.button);
    const int rows = f.inspector->ItemCount();
    ASSERT_GT(rows, 10);
    EXPECT_TRUE(f.inspector->ScrollBarShown());
    // The scroll bar takes its width from the rows.
    EXPECT_EQ(f.inspector->ClientRect().Width(), 300 - 16);
    EXPECT_EQ(f.inspector->ItemRect(0).right, 300 - 16);

    // A -120 delta is one notch towards the user, and the grid moves 3 rows for it, from 0 to 3.
    EXPECT_TRUE(f.inspector->MouseWheelFromWindow(-120, {}));
    EXPECT_EQ(f.inspector->TopIndex(), 3);
    // Half notches add up.
    f.inspector->MouseWheelFromWindow(60, {});
    EXPECT_EQ(f.inspector->TopIndex(), 3);
    f.inspector->MouseWheelFromWindow(60, {});
    EXPECT_EQ(f.inspector->TopIndex(), 0);
    f.inspector->ScrollFromWindow(ScrollCode::Bottom, 0);
    EXPECT_EQ(f.inspector->TopIndex(), rows - 10);
    // The editors go with their row: above the grid when the row scrolled away.
    EXPECT_EQ(f.inspector->ItemIndex(), 0);
    // Row 0 is still selected but scrolled out of view, so its editor is placed above the client
    // area instead of being hidden.
    EXPECT_LT(f.inspector->Editor()->Top(), 0);
    f.inspector->SelectRow(1, false);
    // Selecting row 1 scrolls up just enough to show it, making it the top row.
    EXPECT_EQ(f.inspector->TopIndex(), 1);
    // One pixel into the first row shown.
    EXPECT_EQ(f.inspector->Editor()->Top(), 1);

    // Page Down in the edit moves a page less a row and brings that row into view.
    std::uint16_t key = 0x22;
    f.inspector->Editor()->KeyDownFromWindow(key, {});
    // The edit consumes the key by setting it to 0. The selection moves 9 rows, from 1 to 10, and
    // row 10 is the last of the rows 1..10 already shown, so the top stays 1.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(f.inspector->ItemIndex(), 10);
    EXPECT_EQ(f.inspector->TopIndex(), 1);
    key = 0x22;
    f.inspector->Editor()->KeyDownFromWindow(key, {});
    // The second page moves to 19, beyond the view, so the top becomes 19 - 9 = 10 and 19 is the
    // bottom row.
    EXPECT_EQ(f.inspector->ItemIndex(), 19);
    EXPECT_EQ(f.inspector->TopIndex(), 10);
    // End on the grid: the last row, at the bottom.
    key = 0x23;
    f.inspector->KeyDownFromWindow(key, {});
    EXPECT_EQ(f.inspector->ItemIndex(), rows - 1);
    EXPECT_EQ(f.inspector->TopIndex(), rows - 10);

    // Fewer rows after a rebuild: the top row comes back, no empty page below the rows.
    f.inspector->SetMode(imEvents);
    const int events = f.inspector->ItemCount();
    EXPECT_LE(f.inspector->TopIndex(), std::max(0, events - 10));
    EXPECT_EQ(f.inspector->ScrollBarShown(), events > 10);
}

TEST(InspectorGrid, TheInPlaceEditRefusesCharactersRevertsOnEscAndStoresOnEnter)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    // Only '#' is refused; every other character is left to the property.
    f.inspector->onValidateChar = [](int, char& key) { return key != '#'; };
    f.inspector->SelectRow(f.Row("Caption"), false);
    TInspectorEdit* edit = f.inspector->Editor();
    EXPECT_TRUE(edit->Visible());
    EXPECT_EQ(edit->Text(), "Button1");

    char key = '#';
    // A refused character is cleared to 0 and beeps once through the scripted system.
    edit->KeyPressFromWindow(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(f.system.beeps, 1);
    key = 'x';
    edit->KeyPressFromWindow(key);
    EXPECT_EQ(key, 'x');
    // Text arriving from the window marks the edit modified; Esc and Enter both act on that mark.
    edit->TextFromWindow("Changed");
    EXPECT_TRUE(edit->modified);

    std::uint16_t escape = kKeyEscape;
    // Esc is consumed, the edit shows the stored caption again, and nothing is written to the
    // button.
    edit->KeyDownFromWindow(escape, {});
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(edit->Text(), "Button1");
    EXPECT_EQ(f.button->Caption(), "Button1");

    key = 'O';
    edit->KeyPressFromWindow(key);
    edit->TextFromWindow("OK");
    std::uint16_t enter = kKeyEnter;
    // Enter writes the text to the button and clears modified.
    edit->KeyDownFromWindow(enter, {});
    EXPECT_EQ(f.button->Caption(), "OK");
    EXPECT_FALSE(edit->modified);

    // A value the property refuses keeps the old one and shows it again.
    f.inspector->SelectRow(f.Row("Left"), false);
    // 'z' passes the character check; the refusal comes from the property when "zz" is stored,
    // which beeps a second time, keeps Left at 10 and shows "10" again.
    key = 'z';
    edit->KeyPressFromWindow(key);
    edit->TextFromWindow("zz");
    enter = kKeyEnter;
    edit->KeyDownFromWindow(enter, {});
    EXPECT_EQ(f.button->Left(), 10);
    EXPECT_EQ(edit->Text(), "10");
    EXPECT_EQ(f.system.beeps, 2);
}

TEST(InspectorGrid, ADoubleClickCyclesValuesButLeavesReadOnlyRowsAlone)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    const int enabled = f.Row("Enabled");
    f.inspector->SelectRow(enabled, false);
    // For a Boolean row, ActivateValue(0) steps to the next value and returns true: True becomes
    // False, then True again.
    EXPECT_TRUE(f.inspector->ActivateValue(0));
    EXPECT_FALSE(f.button->Enabled());
    EXPECT_TRUE(f.inspector->ActivateValue(0));
    EXPECT_TRUE(f.button->Enabled());

    f.inspector->onGetReadOnly = [enabled](int row, bool& readOnly) { readOnly = row == enabled; };
    // A read-only row reports false and its value stays. The drop-down at 612 opens all the same.
    EXPECT_FALSE(f.inspector->ActivateValue(0));
    EXPECT_TRUE(f.button->Enabled());

    // The drop-down list holds the admissible values with the current one selected.
    EXPECT_TRUE(f.inspector->ActivateValue(1));
    TInspectorPopup* list = f.inspector->DropDownList();
    ASSERT_EQ(list->Items()->Count(), 2u);
    // The list holds two values, and index 1 is the current one. Its height follows the same
    // DropDownHeight formula as the grid.
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->Height(), layout::DropDownHeight(2, f.inspector->RowHeight()));
}

TEST(InspectorGrid, TheColourEditorSetsTheChosenColour)
{
    InspectedForm f;
    f.inspector->SetInstance(f.button);
    const int color = f.Row("Color");
    f.inspector->SelectRow(color, false);
    f.system.answer = mrCancel;
    // On cancel, PickColor returns false and the colour stays clBtnFace even though chosenColor
    // was written.
    EXPECT_FALSE(f.inspector->ActivateValue(0));
    EXPECT_EQ(f.button->Color(), clBtnFace);
    f.system.answer = mrOk;
    EXPECT_TRUE(f.inspector->ActivateValue(0));
    EXPECT_EQ(f.button->Color(), clNavy);
}

TEST(PropertyEditors, LineCountsAndPictureFit)
{
    // Only 1 takes the singular "line"; 0 and 2 are both plural.
    EXPECT_EQ(LineCountText(0), "0 lines");
    EXPECT_EQ(LineCountText(1), "1 line");
    EXPECT_EQ(LineCountText(2), "2 lines");
    struct Case
    {
        int width;
        int height;
        TRect drawn;
    };
    // A picture larger than the 223 square is scaled to fit and centred. 400 by 200 becomes 223 by
    // 111 at top (223 - 111) / 2 = 56. A smaller picture is not enlarged but centred: 100 by 50
    // lands at 61, 86. An empty picture gives a 0 by 0 rectangle at 111, 111.
    for (const Case& c : std::vector<Case>{
             {400, 200, TRect::Bounds(0, 56, 223, 111)},
             {200, 400, TRect::Bounds(56, 0, 111, 223)},
             {100, 50, TRect::Bounds(61, 86, 100, 50)},
             {223, 223, TRect::Bounds(0, 0, 223, 223)},
             {0, 0, TRect::Bounds(111, 111, 0, 0)},
         }) {
        EXPECT_EQ(FitPictureRect(c.width, c.height, 223, 223), c.drawn)
            << c.width << " x " << c.height;
    }
    // Within a text spanning 9 to 27, a point in the upper part means before, the middle part
    // means child, and the lower part means after.
    EXPECT_EQ(DropPositionAt(10, 9, 27), DropPosition::Before);
    EXPECT_EQ(DropPositionAt(18, 9, 27), DropPosition::Child);
    EXPECT_EQ(DropPositionAt(25, 9, 27), DropPosition::After);
    // The drop marks beside a text of 40 to 100 by 9 to 27.
    const TRect text{40, 9, 100, 27};
    // Each mark is 16 by 16, placed 6 pixels right of the text's right edge at 100; only its top
    // changes with the position.
    EXPECT_EQ(DropMarkRect(text, DropPosition::Before), TRect::Bounds(106, 9, 16, 16));
    EXPECT_EQ(DropMarkRect(text, DropPosition::Child), TRect::Bounds(106, 10, 16, 16));
    EXPECT_EQ(DropMarkRect(text, DropPosition::After), TRect::Bounds(106, 20, 16, 16));
    // A drag scrolls the tree within 5 pixels of an edge.
    struct Edge
    {
        int at;
        int direction;
    };
    // In a 200-pixel view, 0..4 scroll up, 195..199 scroll down, and 5..194 do not scroll.
    for (const Edge& e : std::vector<Edge>{{0, -1}, {4, -1}, {5, 0}, {194, 0}, {195, 1}, {199, 1}})
        EXPECT_EQ(DragScrollDirection(e.at, 200), e.direction) << e.at;
}

// Modal forms run as a program's would: in its application's loop, here a scripted one.
class ModalSystem final : public IInspectorSystem
{
public:
    // The form's own ShowModal is used, so the editor form runs inside the application's loop, not
    // inside a scripted answer.
    int RunModal(TCustomForm& form) override { return form.ShowModal(); }
};

TEST(PropertyEditors, AnEditorsFormRunsInTheApplicationOfTheInspectorsForm)
{
    InspectedForm f;
    // The loop runs the queued steps while the form is modal. The single step queued at 696 is
    // what answers the strings editor.
    ScriptedLoop loop;
    RecordingPeerFactory windows;
    TApplication app(loop, &windows);
    app.AddForm(f.form);
    ModalSystem modal;
    f.inspector->system = &modal;
    auto* memo = new TMemo(&f.form);
    memo->SetName("Memo1");
    memo->SetParent(&f.form);
    memo->Lines()->Add("one");
    f.inspector->SetInstance(memo);
    f.inspector->SelectRow(f.Row("Lines"), false);
    TfrmStrings* shown = nullptr;
    loop.steps.push_back([&] {
        // The editor form is found among the application's forms, which shows it was added to the
        // inspector's form's application.
        for (TCustomForm* form : app.Screen().Forms())
            if ((shown = dynamic_cast<TfrmStrings*>(form)))
                break;
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->Visible());
        shown->redStrings->Lines()->Add("two");
        // Setting mrOk ends the modal run, and the inspector then copies the two lines into the
        // memo.
        shown->SetModalResult(mrOk);
    });
    // The form of no application used to fail before it showed.
    EXPECT_TRUE(f.inspector->ActivateValue(0));
    EXPECT_EQ(memo->Lines()->Count(), 2u);
    // It left the application with its run.
    EXPECT_EQ(app.Screen().Forms().size(), 1u);
    EXPECT_EQ(app.MainForm(), &f.form);
    // The form is detached from the application before the test's objects are destroyed.
    app.RemoveForm(f.form);
}

TEST(PropertyEditors, TheStringsEditorTakesTheLinesOnlyOnOk)
{
    InspectedForm f;
    auto* memo = new TMemo(&f.form);
    memo->SetName("Memo1");
    memo->Lines()->Add("one");
    f.inspector->SetInstance(memo);
    const int lines = f.Row("Lines");
    ASSERT_GE(lines, 0);
    // LinesChanged must be called after editing the lines for the count label to follow; the test
    // checks it before and after.
    f.system.onModal = [](TCustomForm& form) {
        auto& strings = dynamic_cast<TfrmStrings&>(form);
        EXPECT_EQ(strings.lblCount->Caption(), "1 line");
        strings.redStrings->Lines()->Add("two");
        strings.LinesChanged(nullptr);
        EXPECT_EQ(strings.lblCount->Caption(), "2 lines");
    };
    f.inspector->SelectRow(lines, false);
    // Both answers reuse the same steps, but only mrOk copies the added line into the memo.
    f.system.answer = mrCancel;
    EXPECT_FALSE(f.inspector->ActivateValue(0));
    EXPECT_EQ(memo->Lines()->Count(), 1u);
    f.system.answer = mrOk;
    EXPECT_TRUE(f.inspector->ActivateValue(0));
    EXPECT_EQ(memo->Lines()->Count(), 2u);
}

// Builds a two-level menu: File under the root and Open under File. Both are owned by owner, which
// must be declared before them. editorForm is a separate component passed to the editor tree.
struct EditedMenu
{
    EditedMenu()
    {
        file->SetName("File1");
        file->caption = "&File";
        open->SetName("Open1");
        open->caption = "&Open";
        root.Add(file);
        file->Add(open);
    }
    forms::TComponent owner{nullptr};
    TMenuItem root{nullptr};
    TMenuItem* file = new TMenuItem(&owner);
    TMenuItem* open = new TMenuItem(&owner);
    forms::TComponent editorForm{nullptr};
};

TEST(PropertyEditors, NewMenuItemsAreNumberedAndCancelLeavesTheMenu)
{
    EditedMenu m;
    MenuEditorTree tree(m.root, m.editorForm);
    ASSERT_EQ(tree.Roots().size(), 1u);
    EXPECT_EQ(tree.Roots()[0]->item->caption, "&File");
    // The tree works on copies of the items, so nodes can be added and moved without touching the
    // menu until Apply.
    EXPECT_NE(tree.Roots()[0]->item, m.file);
    MenuEditorTree::Node* first = tree.NewItem(false);
    EXPECT_EQ(first->item->Name(), "NewItem1");
    EXPECT_EQ(first->item->caption, "NewItem1");
    // NewItem(true) makes the new item a child of the node created before it. The counter goes on
    // from NewItem1 to NewItem2.
    MenuEditorTree::Node* second = tree.NewItem(true);
    EXPECT_EQ(second->item->Name(), "NewItem2");
    EXPECT_EQ(second->parent, first);
    // Moving NewItem2 out of NewItem1 to before File leaves three roots: NewItem2, File and
    // NewItem1.
    tree.Move(second, tree.Roots()[0].get(), DropPosition::Before);
    ASSERT_EQ(tree.Roots().size(), 3u);
    EXPECT_EQ(tree.Roots()[0]->item->Name(), "NewItem2");

    // Nothing applied: the menu is as it was.
    ASSERT_EQ(m.root.Items().size(), 1u);
    EXPECT_EQ(m.root.Items()[0], m.file);
    EXPECT_EQ(m.file->Items().size(), 1u);

    // Apply rebuilds the root's items from the tree, keeps File's child Open, and gives the items
    // the owner passed in.
    tree.Apply(m.root, &m.owner);
    ASSERT_EQ(m.root.Items().size(), 3u);
    EXPECT_EQ(m.root.Items()[0]->caption, "NewItem2");
    EXPECT_EQ(m.root.Items()[1]->caption, "&File");
    ASSERT_EQ(m.root.Items()[1]->Items().size(), 1u);
    EXPECT_EQ(m.root.Items()[1]->Items()[0]->caption, "&Open");
    EXPECT_EQ(m.root.Items()[1]->Owner(), &m.owner);
}

TEST(PropertyEditors, TheMenuEditorFormBuildsTheMenuOnlyOnOk)
{
    EditedMenu m;
    InspectedForm f;
    ScriptedSystem system;
    system.onModal = [](TCustomForm& form) {
        auto& editor = dynamic_cast<TfrmMenuEditor&>(form);
        TComponentInspector& items = *editor.cinItemProperties;
        // The tree starts with File and Open, and the item inspector shows the selected node's
        // item.
        EXPECT_EQ(editor.trvItems->Items()->Count(), 2u);
        EXPECT_EQ(items.Instance(), editor.Tree().Selected()->item);
        editor.NewItemClick(nullptr);
        EXPECT_EQ(editor.trvItems->Items()->Count(), 3u);
        // A caption set in the inspector names the node too.
        items.SetValue(items.Model().FindRow("Caption"), "&Print");
        const std::vector<TTreeNode*> nodes = editor.trvItems->Items()->All();
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[2]->Text(), "&Print");
        EXPECT_EQ(editor.trvItems->Selected(), nodes[2]);
        // Dropped before the first node, the new item leads the tree.
        editor.DropNode(nodes[2], nodes[0], DropPosition::Before);
        ASSERT_EQ(editor.trvItems->Items()->Roots().size(), 2u);
        EXPECT_EQ(editor.trvItems->Items()->Roots()[0]->Text(), "&Print");
        // The Events tab lists the item's events.
        editor.tabItem->SetActivePageIndex(1);
        editor.TabChange(nullptr);
        EXPECT_EQ(items.Mode(), imEvents);
        EXPECT_GE(items.Model().FindRow("OnClick"), 0);
        EXPECT_EQ(items.Parent(), editor.tabItem->ActivePage());
    };
    {
        // The scripted system's answer stays mrCancel, so closing the editor leaves the root
        // holding only File. The block ends the form's life before the checks.
        TfrmMenuEditor form(m.root, *f.inspector);
        system.RunModal(form);
    }
    EXPECT_EQ(m.root.Items().size(), 1u);
    EXPECT_EQ(m.root.Items()[0], m.file);
}

TEST(PropertyEditors, TheCollectionListDeletesAtOnceAndSelectsTheNextRow)
{
    forms::TCollection collection(forms::TCollectionItem::StaticClass());
    for (int i = 0; i < 3; ++i)
        collection.Add();
    CollectionEditorList list(collection);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"0 - TCollectionItem", "1 - TCollectionItem",
                                                      "2 - TCollectionItem"}));
    // The first row starts selected and shown.
    EXPECT_TRUE(list.DeleteEnabled());
    EXPECT_EQ(list.Instance(), collection.Item(0));
    // The last row deleted: the row above it takes the selection, the rest renumbered.
    list.SetSelected({false, false, true});
    forms::TCollectionItem* middle = collection.Item(1);
    list.DeleteSelected();
    EXPECT_EQ(collection.Count(), 2u);
    EXPECT_EQ(list.Instance(), middle);
    list.SetSelected({true, true});
    // With more than one row selected, no single instance is shown.
    EXPECT_EQ(list.Instance(), nullptr);
    list.DeleteSelected();
    // Nothing left: an empty list, nothing to delete, nothing shown.
    EXPECT_TRUE(list.Texts().empty());
    EXPECT_EQ(collection.Count(), 0u);
    EXPECT_FALSE(list.DeleteEnabled());
    EXPECT_EQ(list.Instance(), nullptr);
    // Adding selects the new item alone.
    forms::TCollectionItem* added = list.Add();
    EXPECT_EQ(list.Instance(), added);
    EXPECT_EQ(list.Texts(), std::vector<std::string>{"0 - TCollectionItem"});
}

TEST(PropertyEditors, TheCollectionListMovesTheSelectedRowsAsOneBlock)
{
    forms::TCollection collection(forms::TCollectionItem::StaticClass());
    for (int i = 0; i < 5; ++i)
        collection.Add();
    const auto ids = [&] {
        std::string order;
        for (std::size_t i = 0; i < collection.Count(); ++i)
            order += static_cast<char>('A' + collection.Item(i)->ID());
        return order;
    };
    enum class Step
    {
        Up,
        Down,
        Drop,
    };
    struct Case
    {
        std::vector<bool> selected;  // of the rows ABCDE
        Step step;
        std::size_t target, dragStart;
        std::string order;
        std::vector<bool> selectedAfter;
    };
    const std::vector<Case> cases{
        {{false, true, false, true, false}, Step::Up, 0, 0, "BDACE", {true, true, false, false, false}},
        {{true, false, false, false, false}, Step::Up, 0, 0, "ABCDE", {true, false, false, false, false}},
        {{false, true, true, false, false}, Step::Down, 0, 0, "ADBCE", {false, false, true, true, false}},
        {{false, false, false, false, true}, Step::Down, 0, 0, "ABCDE", {false, false, false, false, true}},
        {{true, true, false, false, false}, Step::Drop, 3, 0, "CDABE", {false, false, true, true, false}},
        {{false, false, false, true, false}, Step::Drop, 1, 3, "ADBCE", {false, true, false, false, false}},
        // A selected row is no target.
        {{false, true, true, false, false}, Step::Drop, 2, 1, "ABCDE", {false, true, true, false, false}},
    };
    for (const Case& c : cases) {
        // Back to ABCDE.
        for (int id = 0; id < 5; ++id)
            for (std::size_t i = 0; i < collection.Count(); ++i)
                if (collection.Item(i)->ID() == id)
                    collection.Item(i)->SetIndex(id);
        CollectionEditorList list(collection);
        list.SetSelected(c.selected);
        if (c.step == Step::Up)
            list.MoveUp();
        else if (c.step == Step::Down)
            list.MoveDown();
        else
            list.Drop(c.target, c.dragStart);
        EXPECT_EQ(ids(), c.order);
        EXPECT_EQ(list.Selected(), c.selectedAfter) << c.order;
        // After each move the texts are renumbered from 0.
        EXPECT_EQ(list.Texts().front().substr(0, 4), "0 - ");
    }
}

TEST(InspectorPairing, TheInspectorFollowsTheDesignersSelectionAndEditsTheForm)
{
    TForm form;
    form.SetName("Main");
    form.SetClientWidth(400);
    form.SetClientHeight(300);
    auto* designer = new TRFDesigner(&form);
    designer->SetName("Designer");
    auto* button = new TButton(&form);
    button->SetName("Button1");
    button->SetParent(&form);
    button->SetBounds(20, 20, 80, 25);
    auto* edit = new TEdit(&form);
    edit->SetName("Edit1");
    edit->SetParent(&form);
    edit->SetBounds(20, 60, 100, 21);
    TForm side;
    auto* inspector = new TRFInspector(&side);
    inspector->SetParent(&side);
    inspector->SetBounds(0, 0, 250, 300);
    inspector->SetRoot(&form);
    inspector->SetDefaultInstance(&form);
    // SetInspector links both ways, since the inspector reports the designer back.
    designer->SetInspector(inspector);
    EXPECT_EQ(inspector->Designer(), designer);
    int changes = 0;
    designer->onChange = [&] { ++changes; };
    // Until a control is selected, the inspector shows its default instance, the form.
    designer->SetActive(true);

    EXPECT_EQ(inspector->Instance(), &form);
    designer->Select(button);
    EXPECT_EQ(inspector->Instance(), button);
    // Adding the edit to the selection makes the inspector list two components and stop inspecting
    // the form.
    designer->AddControl(edit);
    EXPECT_EQ(inspector->Model().ListCount(), 2u);
    EXPECT_FALSE(inspector->Model().Inspects(&form));

    designer->Select(button);
    const int left = inspector->Model().FindRow("Left");
    inspector->SetValue(left, "64");
    EXPECT_EQ(button->Left(), 64);
    // An edit made through the inspector fires the designer's onChange once.
    EXPECT_EQ(changes, 1);

    // An empty selection brings back the default instance.
    designer->Select(nullptr);
    EXPECT_EQ(inspector->Instance(), &form);

    // The other way: what the inspector is set to show is selected in the form.
    inspector->SetInstance(edit);
    EXPECT_EQ(designer->ControlCount(), 1u);
    EXPECT_EQ(designer->Control(), edit);
    inspector->AddInstance(button);
    EXPECT_EQ(designer->ControlCount(), 2u);
    EXPECT_TRUE(designer->IsSelected(button));
    EXPECT_EQ(inspector->Model().ListCount(), 2u);
    // Inspecting the default form clears the designer's selection rather than selecting the form.
    inspector->SetInstance(&form);
    EXPECT_EQ(designer->ControlCount(), 0u);
    EXPECT_EQ(inspector->Instance(), &form);
    designer->SetActive(false);
    // Unlinking from the inspector's side also clears the designer's link.
    inspector->SetDesigner(nullptr);
    EXPECT_EQ(designer->Inspector(), nullptr);
}

}  // namespace
}  // namespace setup::ui::testing
