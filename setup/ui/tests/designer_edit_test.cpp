// Design mode driven by synthetic messages, with no display: selection by click, Shift-click and
// band, moves and sizes by mouse and keys, double clicks, the pop-up menu, placeholders, and a
// form edited, saved and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/designer/alignment_palette.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/designer/grab_handles.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/tests/graphic_files.h"
#include "setup/ui/tests/recording_fakes.h"
#include "tests/support/scratch_removal.h"

namespace setup::ui::testing {
namespace {

namespace msg = design_msg;

// Builds a shift state holding each listed modifier; an empty list yields no modifiers.
TShiftState Held(std::initializer_list<TShiftStateItem> items)
{
    TShiftState shift;
    for (TShiftStateItem item : items)
        shift.Include(item);
    return shift;
}

// Form: Panel1 (10, 10, 200 x 100) holding Button2 (10, 10, 60 x 20); Button1 (20, 150, 80 x 25)
// and Edit1 (150, 150, 100 x 21) on the form.
struct DesignedForm
{
    DesignedForm()
    {
        // Activation comes last, so the designer starts with every control already placed.
        form.SetName("Main");
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        designer->SetName("Designer");
        Place(panel1, "Panel1", &form, 10, 10, 200, 100);
        Place(button2, "Button2", panel1, 10, 10, 60, 20);
        Place(button1, "Button1", &form, 20, 150, 80, 25);
        Place(edit1, "Edit1", &form, 150, 150, 100, 21);
        // Every move or size the designer reports is appended, once per notification, for tests to
        // count.
        designer->onMoveSizeControl = [this](TControl* control) { moved.push_back(control); };
        designer->SetActive(true);
    }
    static void Place(TControl* control, const char* name, TWinControl* parent, int left, int top,
                      int width, int height)
    {
        control->SetName(name);
        control->SetParent(parent);
        control->SetBounds(left, top, width, height);
    }
    // A mouse message at a point of the form's client area, addressed to the window.
    DesignMessage Mouse(std::uint32_t code, TWinControl* window, TPoint pos, TShiftState shift = {})
    {
        DesignMessage message;
        message.code = code;
        message.window = window;
        message.pos = pos;
        // Packs x into the low 16 bits and y into the high 16, the layout of a Windows mouse
        // message.
        message.lParam = pos.x | (pos.y << 16);
        message.shift = shift;
        designer->HandleMessage(message);
        // The message is returned after handling so tests can see whether the designer swallowed
        // it (code set to kNull) or let it through.
        return message;
    }
    DesignMessage Key(std::uint16_t key, TShiftState shift = {}, std::uint32_t code = msg::kKeyDown)
    {
        // Keys always go to the form, with the virtual-key code in wParam.
        DesignMessage message;
        message.code = code;
        message.window = &form;
        message.wParam = key;
        message.shift = shift;
        designer->HandleMessage(message);
        return message;
    }
    // Press, move and release with the left button.
    void Drag(TWinControl* window, TPoint from, TPoint to, TShiftState extra = {})
    {
        Mouse(msg::kLButtonDown, window, from, extra);
        TShiftState held = extra;
        // Only the move carries the held left button; the press and the release carry just the
        // extra modifiers.
        held.Include(ssLeft);
        Mouse(msg::kMouseMove, window, to, held);
        Mouse(msg::kLButtonUp, window, to, extra);
    }
    std::vector<std::string> Selection() const
    {
        // Names come back in the designer's own order, which the tests show is not the order of
        // selection.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < designer->ControlCount(); ++i)
            names.push_back(designer->Controls(static_cast<int>(i))->Name());
        return names;
    }

    // Every component below is owned by form, and form is declared first so it exists when the
    // others are built.
    TForm form;
    TFormDesigner* designer = new TFormDesigner(&form);
    TPanel* panel1 = new TPanel(&form);
    TButton* button2 = new TButton(&form);
    TButton* button1 = new TButton(&form);
    TEdit* edit1 = new TEdit(&form);
    std::vector<TControl*> moved;
};

TEST(DesignerEditing, DesignModeNeedsAFormOwnerAndKeepsItsMessageProcessor)
{
    // With no owner the designer has no window to work on, so activation throws.
    TFormDesigner orphan(nullptr);
    try {
        orphan.SetActive(true);
        ADD_FAILURE();
    } catch (const EFormDesigner& error) {
        EXPECT_STREQ(error.what(), "TFormDesigner has no parent window.");
    }
    // A timer is an owner but not a form. Activation fails and leaves the designer inactive.
    TTimer notAForm(nullptr);
    auto* owned = new TFormDesigner(&notAForm);
    try {
        owned->SetActive(true);
        ADD_FAILURE();
    } catch (const EFormDesigner& error) {
        EXPECT_STREQ(error.what(), "Owner of TFormDesigner must be TCustomForm descendant.");
    }
    EXPECT_FALSE(owned->Active());

    DesignedForm f;
    // While the designer is active the processor cannot be switched; it stays at mpEvent.
    EXPECT_THROW(f.designer->SetMessageProcessor(mpHook), EFormDesigner);
    EXPECT_EQ(f.designer->MessageProcessor(), mpEvent);
    // Nothing is selected, so both -1 and 0 are out of range.
    for (int index : {-1, 0}) {
        try {
            f.designer->Controls(index);
            ADD_FAILURE() << index;
        } catch (const EFormDesigner& error) {
            EXPECT_STREQ(error.what(), "Index of Controls array is out or range.");
        }
    }
    f.designer->SetActive(false);
    // Once the designer is inactive, switching is allowed.
    f.designer->SetMessageProcessor(mpHook);
    EXPECT_EQ(f.designer->MessageProcessor(), mpHook);
}

TEST(DesignerEditing, AClickSelectsAndADragMovesBySnappedSteps)
{
    struct Case
    {
        int dx;
        TShiftState extra;
        int left;
    };
    // Button1 starts at left 20 and is pressed at (30, 160). A 12-pixel snapped drag lands it at
    // 36, and a 4-pixel drag leaves it at 20 with no move reported. Alt turns snapping off, so the
    // left becomes 20 + 12 = 32.
    for (const Case& c : std::vector<Case>{{12, {}, 36}, {4, {}, 20}, {12, Held({ssAlt}), 32}}) {
        DesignedForm f;
        f.designer->snapToGrid = true;
        const DesignMessage press = f.Mouse(msg::kLButtonDown, &f.form, {30, 160}, c.extra);
        // The designer swallows the press, so Button1 never receives it.
        EXPECT_EQ(press.code, msg::kNull);
        EXPECT_EQ(f.designer->Dragging(), DragState::MoveOrSize);
        TShiftState held = c.extra;
        held.Include(ssLeft);
        f.Mouse(msg::kMouseMove, &f.form, {30 + c.dx, 160}, held);
        f.Mouse(msg::kLButtonUp, &f.form, {30 + c.dx, 160}, c.extra);
        EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button1"});
        EXPECT_EQ(f.button1->Left(), c.left) << c.dx;
        EXPECT_EQ(f.button1->Top(), 150);
        // A move is reported only when the position actually changed.
        EXPECT_EQ(f.moved.size(), c.left == 20 ? 0u : 1u);
        EXPECT_EQ(f.designer->Dragging(), DragState::None);
        EXPECT_TRUE(f.designer->GrabHandles()->Shown());
    }
}

TEST(DesignerEditing, SizingFromAHandleSnapsTheMovedEdges)
{
    DesignedForm f;
    f.designer->snapToGrid = true;
    f.designer->Select(f.button1);  // 20, 150 .. 100, 175
    TGrabHandle* corner = f.designer->GrabHandles()->Handle(gpRightBottom);
    // The 5 by 5 handle is centred on the corner (100, 175), so it spans 97..102 and 172..177.
    EXPECT_EQ(corner->BoundsRect(), TRect::Bounds(97, 172, 5, 5));
    // The drag moves the corner by +40 horizontally and +6 vertically.
    f.Drag(corner, {99, 174}, {139, 180});
    // Right 100 + 40 = 140 snaps to 137 (136 + 1); bottom 175 + 6 = 181 to 177.
    EXPECT_EQ(f.button1->BoundsRect(), (TRect{20, 150, 137, 177}));
    EXPECT_EQ(f.moved.size(), 1u);
}

TEST(DesignerEditing, ShiftClickAddsAndRemovesAndABandSelectsWhatItMeets)
{
    DesignedForm f;
    f.Mouse(msg::kLButtonDown, &f.form, {30, 160});
    f.Mouse(msg::kLButtonUp, &f.form, {30, 160});
    f.Mouse(msg::kLButtonDown, f.edit1, {160, 160}, Held({ssShift}));
    f.Mouse(msg::kLButtonUp, f.edit1, {160, 160}, Held({ssShift}));
    EXPECT_EQ(f.Selection(), (std::vector<std::string>{"Edit1", "Button1"}));
    // Handles are shown only for a single selection.
    EXPECT_FALSE(f.designer->GrabHandles()->Shown());
    // A second Shift-click on Edit1 removes it again.
    f.Mouse(msg::kLButtonDown, f.edit1, {160, 160}, Held({ssShift}));
    f.Mouse(msg::kLButtonUp, f.edit1, {160, 160}, Held({ssShift}));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button1"});

    // A press on the empty form starts a band; the first move fixes its corner.
    f.Mouse(msg::kLButtonDown, &f.form, {0, 140});
    EXPECT_EQ(f.designer->Dragging(), DragState::Band);
    // The press clears the old selection before the band starts.
    EXPECT_EQ(f.designer->ControlCount(), 0u);
    f.Mouse(msg::kMouseMove, &f.form, {5, 145}, Held({ssLeft}));
    // The band from (5, 145) to (300, 300) meets Button1 and Edit1. Panel1 ends at 110 and is
    // missed, and Button2 belongs to the panel, not the form.
    f.Mouse(msg::kMouseMove, &f.form, {300, 300}, Held({ssLeft}));
    f.Mouse(msg::kLButtonUp, &f.form, {300, 300});
    EXPECT_EQ(f.Selection(), (std::vector<std::string>{"Edit1", "Button1"}));

    // Ctrl starts a band inside a panel: only the panel's children count.
    f.Mouse(msg::kLButtonDown, f.panel1, {15, 15}, Held({ssCtrl}));
    f.Mouse(msg::kMouseMove, f.panel1, {15, 15}, Held({ssLeft, ssCtrl}));
    f.Mouse(msg::kMouseMove, f.panel1, {300, 300}, Held({ssLeft, ssCtrl}));
    f.Mouse(msg::kLButtonUp, f.panel1, {300, 300}, Held({ssCtrl}));
    // Button2 covers 10..70 by 10..30 in the panel, so a band from (15, 15) meets it.
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button2"});
}

TEST(DesignerEditing, MovingSeveralMovesThemTogether)
{
    DesignedForm f;
    f.designer->Select(f.button1);
    f.designer->AddControl(f.edit1);
    // Dragging Edit1 by (+10, +5) moves both selected controls by that offset. Snapping is off in
    // this test.
    f.Drag(f.edit1, {160, 160}, {170, 165});
    EXPECT_EQ(f.button1->BoundsRect(), TRect::Bounds(30, 155, 80, 25));
    // Two controls each report the whole two-control selection, giving 2 × 2 notifications.
    EXPECT_EQ(f.edit1->BoundsRect(), TRect::Bounds(160, 155, 100, 21));
    // Each control moved tells of the whole selection.
    EXPECT_EQ(f.moved.size(), 4u);
}

TEST(DesignerEditing, LockedControlsAreSelectedButStayPut)
{
    DesignedForm f;
    f.designer->LockedControls()->Add("Button1");
    // The drag still selects the locked control, but its position stays at 20.
    f.Drag(&f.form, {30, 160}, {60, 190});
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button1"});
    EXPECT_EQ(f.button1->Left(), 20);
    EXPECT_TRUE(f.designer->GrabHandles()->Handle(gpLeftTop)->locked);
    // Neither the Ctrl-arrow move nor the Shift-arrow size changes a locked control.
    f.Key(0x27, Held({ssCtrl}));
    f.Key(0x27, Held({ssShift}));
    EXPECT_EQ(f.button1->BoundsRect(), TRect::Bounds(20, 150, 80, 25));
}

TEST(DesignerEditing, ArrowKeysMoveSizeAndSelect)
{
    DesignedForm f;
    f.designer->Select(f.button1);
    f.designer->AddControl(f.button2);  // another parent: a pixel move drops Button1
    // The key is swallowed. A one-pixel move drops the control with the other parent, and Button2
    // goes from 10 to 11.
    EXPECT_EQ(f.Key(0x27, Held({ssCtrl})).code, msg::kNull);
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button2"});
    EXPECT_EQ(f.button2->Left(), 11);
    EXPECT_EQ(f.button1->Left(), 20);
    // Shift with Ctrl moves by a larger step: Button2's top goes from 10 to 18.
    f.Key(0x28, Held({ssShift, ssCtrl}));
    EXPECT_EQ(f.button2->Top(), 18);
    // Shift alone sizes instead of moving: width 60 becomes 61.
    f.Key(0x27, Held({ssShift}));
    EXPECT_EQ(f.button2->Width(), 61);

    // The move limit keeps the bottom edge half a grab above the limit's.
    f.designer->Select(f.button1);
    // The limit's bottom is 100, and half of a 5-pixel grab, rounded down, is 2. Thirty one-pixel
    // moves from bottom 85 therefore stop at 98.
    f.designer->onMoveLimit = [](TControl*, TRect& limit) { limit = TRect{0, 0, 200, 100}; };
    f.button1->SetBounds(20, 60, 80, 25);
    for (int i = 0; i < 30; ++i)
        f.Key(0x28, Held({ssCtrl}));
    EXPECT_EQ(f.button1->BoundsRect().bottom, 98);

    // Arrows without modifiers walk the owner's components.
    f.Key(0x27);
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Edit1"});
}

TEST(DesignerEditing, TabWalksTheOwnersComponentsAndWraps)
{
    DesignedForm f;
    // Panel1 comes first; Shift-Tab from it wraps back to Edit1, and Tab from Edit1 wraps to
    // Panel1 again.
    EXPECT_EQ(f.Key(0x09).code, msg::kNull);  // nothing selected: the form's first child
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Panel1"});
    f.Key(0x09, Held({ssShift}));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Edit1"});
    f.Key(0x09);
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Panel1"});
    f.Key(0x09);
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button2"});
    // Esc climbs to the parent.
    f.Key(0x1B);
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Panel1"});
    // Hidden and protected controls are passed over.
    f.edit1->SetVisible(false);
    f.designer->ProtectedControls()->Add("Button1");
    f.designer->Select(f.panel1);
    // Going back from Panel1 would reach hidden Edit1 and then protected Button1, so the walk
    // lands on Button2.
    f.Key(0x09, Held({ssShift}));
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button2"});
    // Key-up messages are swallowed as well.
    EXPECT_EQ(f.Key(0x09, {}, msg::kKeyUp).code, msg::kNull);
}

TEST(DesignerEditing, ADoubleClickCountsOnlyWhereThePressWas)
{
    DesignedForm f;
    std::vector<TControl*> clicked;
    f.designer->onControlDblClick = [&](TControl* control) { clicked.push_back(control); };
    f.Mouse(msg::kLButtonDown, &f.form, {30, 160});
    f.Mouse(msg::kLButtonUp, &f.form, {30, 160});
    // A double click one pixel away from the press is swallowed but reports nothing; only the
    // press point itself reports Button1.
    EXPECT_EQ(f.Mouse(msg::kLButtonDblClk, &f.form, {31, 160}).code, msg::kNull);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(f.Mouse(msg::kLButtonDblClk, &f.form, {30, 160}).code, msg::kNull);
    EXPECT_EQ(clicked, std::vector<TControl*>{f.button1});
}

class CountingPresenter : public IMenuPresenter
{
public:
    // Counts each showing and returns no chosen item, so no menu command runs.
    TMenuItem* Present(TPopupMenu&, int, int) override
    {
        ++shown;
        return nullptr;
    }
    int shown = 0;
};

TEST(DesignerEditing, ARightClickSelectsAndShowsTheMenuExceptOnProtectedControls)
{
    DesignedForm f;
    CountingPresenter presenter;
    TPopupMenu menu(nullptr);
    menu.presenter = &presenter;
    f.designer->popupMenu = &menu;
    f.designer->ProtectedControls()->Add("Edit1");
    f.Mouse(msg::kRButtonDown, f.edit1, {160, 160});
    // On a protected control the right-button release passes through unchanged, with no menu shown
    // and nothing selected.
    EXPECT_EQ(f.Mouse(msg::kRButtonUp, f.edit1, {160, 160}).code, msg::kRButtonUp);
    EXPECT_EQ(presenter.shown, 0);
    EXPECT_EQ(f.designer->ControlCount(), 0u);
    // A click on a protected control reaches it.
    EXPECT_EQ(f.Mouse(msg::kLButtonDown, f.edit1, {160, 160}).code, msg::kLButtonDown);

    f.Mouse(msg::kRButtonDown, &f.form, {30, 160});
    // On Button1's area the release is swallowed, the menu is shown once and Button1 becomes
    // selected.
    EXPECT_EQ(f.Mouse(msg::kRButtonUp, &f.form, {30, 160}).code, msg::kNull);
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button1"});
}

TEST(DesignerEditing, AlignmentMovesTheSelection)
{
    DesignedForm f;
    f.designer->Select(f.button1);
    f.designer->Align(5, 0);
    EXPECT_EQ(f.button1->Left(), 160);  // (400 - 80) / 2
    f.designer->AddControl(f.edit1);
    f.designer->AddControl(f.button2);  // another parent: left out
    // A selection spanning two parents is reduced to Button2 alone.
    f.designer->Align(1, 3);
    EXPECT_EQ(f.Selection(), (std::vector<std::string>{"Button2"}));
    f.designer->Select(f.button1);
    f.designer->AddControl(f.edit1);
    // The result shows the left edges meeting at the leftmost, 150, and the bottoms at the lowest,
    // 175. Edit1's top therefore becomes 175 − 21 = 154.
    f.designer->Align(1, 3);
    EXPECT_EQ(f.button1->BoundsRect(), TRect::Bounds(150, 150, 80, 25));
    EXPECT_EQ(f.edit1->BoundsRect(), TRect::Bounds(150, 154, 100, 21));
}

TEST(DesignerEditing, ThePalettesButtonsAlignAndItsMenuSetsTheOptions)
{
    DesignedForm f;
    TfrmAlignmentPalette* palette = f.designer->Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Caption(), "Align");
    EXPECT_EQ(palette->ClientRect(), (TRect{0, 0, 150, 60}));
    EXPECT_EQ(palette->Button(2)->Hint(), "Center horizontally in window");
    EXPECT_EQ(palette->Button(9)->Tag(), 3);
    EXPECT_EQ(palette->FormStyle(), TFormStyle::fsStayOnTop);
    f.designer->Select(f.button1);
    palette->Button(2)->Click();  // centre horizontally
    EXPECT_EQ(f.button1->Left(), 160);
    palette->Button(7)->Click();  // centre vertically
    // Vertical centring in the 300-pixel client gives (300 − 25) / 2 = 137.
    EXPECT_EQ(f.button1->Top(), 137);
    // The menu item turns the stay-on-top option off, makes the palette a normal window and clears
    // the item's check.
    palette->StayOnTopItem()->Click();
    EXPECT_FALSE(f.designer->alignmentPalette.Has(apStayOnTop));
    EXPECT_EQ(palette->FormStyle(), TFormStyle::fsNormal);
    EXPECT_FALSE(palette->StayOnTopItem()->Checked());
    // Turning hints off reaches the palette's buttons.
    palette->ShowHintsItem()->Click();
    EXPECT_FALSE(palette->Button(0)->ShowHint());
}

TEST(DesignerEditing, AFreedControlLeavesTheSelection)
{
    DesignedForm f;
    f.designer->Select(f.button1);
    f.designer->AddControl(f.edit1);
    // The deleted control leaves the selection, and the handles move to the single remaining
    // control, Button1.
    delete f.edit1;
    EXPECT_EQ(f.Selection(), std::vector<std::string>{"Button1"});
    EXPECT_EQ(f.designer->GrabHandles()->Control(), f.button1);
}

std::string Fixture(const std::string& name, const std::string& text)
{
    // The name joins the run's random seed with the given name inside the scratch folder.
    const auto path =
        testsupport::ProgramScratchFolder() /
        ("designer_edit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anyone reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

// Glass1 has a position but no size, so the designer stands it in as a placeholder.
const char* const kPage = R"(object Page: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Glass1: TVistaGlass
    Left = 40
    Top = 8
  end
  object Button1: TButton
    Left = 20
    Top = 150
    Width = 80
    Height = 25
    Caption = 'Next'
  end
end
)";

struct PageForm
{
    PageForm()
    {
        // Registration lets loading construct each class by the name stored in the file.
        RegisterPageClasses(registry);
        // The designer is named so that the form read back can find it as Designer.
        designer->SetName("Designer");
        designer->registry = &registry;
    }
    forms::ClassRegistry registry;
    TForm form;
    TFormDesigner* designer = new TFormDesigner(&form);
};

TEST(DesignerPlaceholders, NonVisualComponentsStandWhereTheirPositionsSay)
{
    PageForm page;
    page.designer->LoadFromFile(Fixture("page.txt", kPage), FormFileLayout::Text);
    auto* glass = page.form.FindComponent("Glass1");
    ASSERT_NE(glass, nullptr);
    TComponentContainer* container = page.designer->FindContainer(glass);
    ASSERT_NE(container, nullptr);
    // The placeholder sits at the stored position (40, 8) with a fixed 28 by 28 size.
    EXPECT_EQ(container->BoundsRect(), TRect::Bounds(40, 8, 28, 28));
    // Button1 is a visual control, so it gets no placeholder.
    EXPECT_EQ(page.designer->FindContainer(page.form.FindComponent("Button1")), nullptr);
    EXPECT_EQ(page.designer->GetComponentHint(container), "Glass1: TVistaGlass");
    EXPECT_EQ(container->CaptionLabel()->Caption(), "Glass1");
    EXPECT_EQ(container->PictureName(), "TVISTAGLASS");

    // The new position is stored as top << 16 plus left, giving 50 × 65536 + 100. The requested
    // size is ignored.
    container->SetBounds(100, 50, 60, 60);
    EXPECT_EQ(glass->DesignInfo(), (50u << 16) + 100u);
    EXPECT_EQ(container->Width(), 28);

    // Hiding non-visual components removes their placeholders. Showing them again rebuilds each
    // placeholder at the stored position.
    page.designer->SetShowNonVisual(false);
    EXPECT_EQ(page.designer->FindContainer(glass), nullptr);
    page.designer->SetShowNonVisual(true);
    ASSERT_NE(page.designer->FindContainer(glass), nullptr);
    EXPECT_EQ(page.designer->FindContainer(glass)->BoundsRect(), TRect::Bounds(100, 50, 28, 28));
}

TEST(DesignerPlaceholders, AFormEditedAndSavedReadsBackWithItsNewPositions)
{
    const std::string saved = Fixture("saved.dfm", "");
    {
        PageForm page;
        page.designer->LoadFromFile(Fixture("edit.txt", kPage), FormFileLayout::Text);
        page.designer->SetActive(true);
        auto* button = dynamic_cast<TControl*>(page.form.FindComponent("Button1"));
        DesignMessage press;
        press.code = msg::kLButtonDown;
        press.window = &page.form;
        press.pos = {30, 160};
        page.designer->HandleMessage(press);
        DesignMessage move = press;
        move.code = msg::kMouseMove;
        move.pos = {55, 130};
        move.shift = Held({ssLeft});
        page.designer->HandleMessage(move);
        DesignMessage release = move;
        release.code = msg::kLButtonUp;
        release.shift = {};
        page.designer->HandleMessage(release);
        // The drag of (+25, −30) moves Button1 from (20, 150) to (45, 120). Snapping is not turned
        // on here.
        EXPECT_EQ(button->BoundsRect(), TRect::Bounds(45, 120, 80, 25));
        TComponentContainer* container =
            page.designer->FindContainer(page.form.FindComponent("Glass1"));
        ASSERT_NE(container, nullptr);
        container->SetBounds(200, 16, 28, 28);
        // The save happens inside the block, so this form and its designer are destroyed before
        // the file is read back.
        page.designer->SaveToFile(saved, FormFileLayout::Binary);
    }
    PageForm again;
    again.designer->LoadFromFile(saved, FormFileLayout::Binary);
    auto* button = dynamic_cast<TControl*>(again.form.FindComponent("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->BoundsRect(), TRect::Bounds(45, 120, 80, 25));
    // The placeholder's move was saved: 16 << 16 plus 200.
    EXPECT_EQ(again.form.FindComponent("Glass1")->DesignInfo(), (16u << 16) + 200u);
    // The name resolves to the fixture's own designer, and the loop below finds exactly one
    // placeholder.
    EXPECT_EQ(again.form.FindComponent("Designer"), again.designer);
    std::size_t containers = 0;
    for (std::size_t i = 0; i < again.form.ComponentCount(); ++i)
        containers += dynamic_cast<TComponentContainer*>(again.form.Component(i)) ? 1 : 0;
    EXPECT_EQ(containers, 1u);
}

// The program's bitmaps as its window side gives them: a timer's (red on its right half, the
// left half the transparent magenta of its bottom-left corner) and the fallback (blue).
class PictureSurface final : public IDesignSurface
{
public:
    std::string BitmapResource(const std::string& name) override
    {
        asked.push_back(name);
        // The timer bitmap is magenta on the left and red on the right, so its bottom-left corner
        // is magenta.
        if (name == "TTIMER")
            return BmpFile(24, 24, [](int x, int) {
                return x >= 12 ? htmlview::Rgb{255, 0, 0} : htmlview::Rgb{255, 0, 255};
            });
        if (name == "CONTAINER")
            return BmpFile(24, 24, [](int, int) { return htmlview::Rgb{0, 0, 255}; });
        // An empty result means the class has no bitmap.
        return {};
    }
    std::vector<std::string> asked;
};

htmlview::Rgb TopRightOf(const TComponentContainer* container)
{
    const htmlview::PixelImage* pixels = container ? container->Bitmap()->Pixels() : nullptr;
    // Reads the top-right pixel. {1, 2, 3} marks a missing container or a missing picture and
    // matches no expected colour.
    return pixels ? pixels->ColorAt(pixels->width - 1, 0) : htmlview::Rgb{1, 2, 3};
}

TEST(DesignerPlaceholders, ShowTheProgramsBitmapOfTheClassOrTheOneTheHandlerDraws)
{
    struct Case
    {
        const char* name;
        bool handler;
        bool handlerDraws;
        std::vector<std::string> asked;
        htmlview::Rgb shown;
    };
    const htmlview::Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};
    // The timer finds its own bitmap. The glass has none, so the fallback is asked for next. A
    // handler that draws means the surface is never asked. A handler that draws nothing skips the
    // class lookup and asks only for the fallback.
    for (const Case& c : std::vector<Case>{
             {"a timer: its own", false, false, {"TTIMER"}, red},
             {"no bitmap of the class: the fallback",
              false,
              false,
              {"TVISTAGLASS", "CONTAINER"},
              blue},
             {"the handler draws instead", true, true, {}, green},
             {"the handler draws nothing: the fallback", true, false, {"CONTAINER"}, blue},
         }) {
        PictureSurface surface;
        TForm form;
        auto* designer = new TFormDesigner(&form);
        designer->surface = &surface;
        std::vector<std::string> handled;
        if (c.handler)
            designer->onComponentBitmap = [&](forms::TComponent& component, TBitmap& bitmap) {
                handled.push_back(component.Name());
                if (c.handlerDraws)
                    bitmap.LoadFromBytes(BmpFile(24, 24, [&](int, int) { return green; }));
            };
        forms::TComponent* component = std::string(c.name).starts_with("a timer")
                                           ? static_cast<forms::TComponent*>(new TTimer(&form))
                                           : new TVistaGlass(&form);
        component->SetName("Thing");
        // The insertion made a placeholder before the name was given: made again.
        designer->DestroyContainers();
        // Clearing the records here means only the rebuilt placeholder's requests and handler
        // calls are checked.
        surface.asked.clear();
        handled.clear();
        designer->CreateContainers();
        TComponentContainer* container = designer->FindContainer(component);
        ASSERT_NE(container, nullptr) << c.name;
        EXPECT_EQ(surface.asked, c.asked) << c.name;
        EXPECT_EQ(handled,
                  c.handler ? std::vector<std::string>{"Thing"} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(TopRightOf(container), c.shown) << c.name;
    }
}

TEST(DesignerPlaceholders, TheBitmapsCornerColourIsLeftOutWhereItIsDrawn)
{
    PictureSurface surface;
    TForm form;
    auto* designer = new TFormDesigner(&form);
    designer->surface = &surface;
    auto* timer = new TTimer(&form);
    designer->CreateContainers();
    TComponentContainer* container = designer->FindContainer(timer);
    ASSERT_NE(container, nullptr);
    RecordingDevice device;
    TCanvas canvas(&device);
    container->Paint(canvas);
    // Only the red half, a row at a time, from (2, 2) on.
    std::vector<std::string> images;
    for (const std::string& call : device.calls)
        if (call.starts_with("image"))
            images.push_back(call);
    // The 24 rows each draw a 12 by 1 image of the red half. At the (2, 2) offset that half spans
    // x 14..26, and the rows run from y 2 to 25.
    ASSERT_EQ(images.size(), 24u);
    EXPECT_EQ(images.front(), "image 14,2,26,3 12x1");
    EXPECT_EQ(images.back(), "image 14,25,26,26 12x1");
}

}  // namespace
}  // namespace setup::ui::testing
