// The controls' logic with fakes for the windows: lazy window creation, changes reaching an
// existing window, events from the window, modal show, timers and painting.
#include <gtest/gtest.h>

#include "setup/rtl/exceptions.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/ui/tests/graphic_files.h"
#include "setup/ui/tests/recording_fakes.h"
#include "setup/ui/tests/test_page.h"

namespace setup::ui::testing {
namespace {

// Fixture that joins one application to recording fakes: window creation goes to factory, the
// message loop runs scripted steps, and timers fire only when a test ticks them. The fakes are
// declared before app, so they are built first and app's constructor receives live objects.
class ControlsTest : public ::testing::Test
{
protected:
    // Registering form lets its controls obtain windows through app. The destructor unregisters it
    // in its body, before any member is destroyed.
    ControlsTest() : app(loop, &factory, &timers) { app.AddForm(form); }
    ~ControlsTest() override { app.RemoveForm(form); }

    // Builds a control owned by form, names it and parents it to the given container, or to form
    // when none is given. No window is made here.
    template <class T>
    T* Make(const std::string& name, TWinControl* parent = nullptr)
    {
        auto* control = new T(&form);
        control->SetName(name);
        control->SetParent(parent ? parent : &form);
        return control;
    }

    RecordingPeerFactory factory;
    ScriptedLoop loop;
    ManualTimers timers;
    TApplication app;
    TTestPage form;
};

TEST_F(ControlsTest, MakesWindowsOnlyWhenNeededParentsFirst)
{
    auto* panel = Make<TPanel>("Panel1");
    auto* edit = Make<TEdit>("Edit1", panel);
    edit->SetText("typed before");
    Make<TLabel>("Label1", panel);
    // Setting text before any window exists creates nothing, so creation is lazy.
    EXPECT_TRUE(factory.created.empty());

    // The first entry is an empty string because the fixture never names the form.
    edit->HandleNeeded();
    // The edit's parents come first; the label has no window of its own.
    EXPECT_EQ(factory.CreatedNames(), (std::vector<std::string>{"", "Panel1", "Edit1"}));
    // Showing the form makes no new windows: all three already exist and the label never gets one,
    // so the count stays at 3.
    form.Show();
    EXPECT_EQ(factory.created.size(), 3u);

    // Changes reach the existing window.
    edit->SetText("after");
    edit->SetEnabled(false);
    edit->SetBounds(1, 2, 3, 4);
    // created[2] is Edit1's peer. Each setter sends exactly one update to it, in call order.
    EXPECT_EQ(factory.created[2]->updates,
              (std::vector<Aspect>{Aspect::Text, Aspect::Enabled, Aspect::Bounds}));
}

TEST_F(ControlsTest, ALoadedPageWithoutApplicationHasNoWindowToMake)
{
    // This page is never added to app, so its controls have no factory to ask for a window.
    TTestPage page;
    LoadPage(EveryControlText(UI_TEST_DATA), page);
    auto* edit = dynamic_cast<TEdit*>(page.FindComponent("Edit1"));
    // The failed request must leave no half-made handle behind.
    EXPECT_THROW(edit->HandleNeeded(), rtl::Exception);
    EXPECT_FALSE(edit->HandleAllocated());
}

TEST_F(ControlsTest, RecreatingAWindowKeepsTheStateAndRemakesTheChildren)
{
    auto* panel = Make<TPanel>("Panel1");
    Make<TButton>("Button1", panel);
    form.Show();
    // Recreation destroys Panel1's window and its child's, then builds both again. The factory
    // keeps the dead records, so the list grows from three to five.
    panel->RecreateWnd();
    EXPECT_EQ(factory.CreatedNames(),
              (std::vector<std::string>{"", "Panel1", "Button1", "Panel1", "Button1"}));
    // Entries 1 and 2 are the first Panel1 and Button1 peers, now destroyed; entry 3 is the new
    // Panel1.
    EXPECT_FALSE(factory.created[1]->alive);
    EXPECT_FALSE(factory.created[2]->alive);
    EXPECT_TRUE(factory.created[3]->alive);
}

TEST_F(ControlsTest, EventsFromTheWindowReachTheHandlers)
{
    TTestPage page;
    // The page is unregistered at the end of the test, before it goes out of scope.
    app.AddForm(page);
    LoadPage(EveryControlText(UI_TEST_DATA), page);
    page.Show();
    auto find = [&](const char* name) { return page.FindComponent(name); };

    // Each FromWindow call stands in for the window reporting a change. The control stores the new
    // state, then fires the handler wired by the loaded page, and that handler records
    // "HandlerName SenderName" in page.events.
    dynamic_cast<TEdit*>(find("Edit1"))->TextFromWindow("D:\\Other");
    dynamic_cast<TListBox*>(find("ListBox1"))->ItemIndexFromWindow(2);
    dynamic_cast<TCheckListBox*>(find("CheckListBox1"))->ToggleFromWindow(1);
    dynamic_cast<TComboBox*>(find("ComboBox1"))->ItemIndexFromWindow(2);
    auto* skinned = dynamic_cast<skin::TSkCheckBox*>(find("SkCheckBox1"));
    // A press followed by a release at the same point counts as a click. Its handler is named
    // CheckBox1Click, while the sender is SkCheckBox1.
    skinned->MouseFromWindow(true, mbLeft, {}, 2, 2);
    skinned->MouseFromWindow(false, mbLeft, {}, 2, 2);
    dynamic_cast<TTrackBar*>(find("TrackBar1"))->PositionFromWindow(9);
    auto* tree = dynamic_cast<TTreeView*>(find("TreeView1"));
    // The node is added after loading so that the selection change has a node to report.
    TTreeNode* node = tree->Items()->AddChild(nullptr, "Program");
    tree->SelectedFromWindow(node);
    dynamic_cast<TLabel*>(find("Label1"))->Click();
    // The shape's handler is called directly, with the shape itself as the sender.
    dynamic_cast<TShape*>(find("Shape1"))->onMouseUp(find("Shape1"), mbLeft, {}, 1, 1);

    EXPECT_EQ(
        page.events,
        (std::vector<std::string>{
            "Edit1Change Edit1", "ListBox1Click ListBox1", "CheckListBox1ClickCheck CheckListBox1",
            "ComboBox1Change ComboBox1", "CheckBox1Click SkCheckBox1", "TrackBar1Change TrackBar1",
            "TreeView1Change TreeView1", "Label1Click Label1", "Shape1MouseUp Shape1"}));
    EXPECT_EQ(dynamic_cast<TEdit*>(find("Edit1"))->Text(), "D:\\Other");
    EXPECT_EQ(dynamic_cast<TListBox*>(find("ListBox1"))->ItemIndex(), 2);
    EXPECT_TRUE(dynamic_cast<TCheckListBox*>(find("CheckListBox1"))->Checked(1));
    EXPECT_EQ(dynamic_cast<TComboBox*>(find("ComboBox1"))->Text(), "Custom");
    EXPECT_FALSE(dynamic_cast<skin::TSkCheckBox*>(find("SkCheckBox1"))->Checked());
    app.RemoveForm(page);
}

TEST_F(ControlsTest, ShowModalRunsTheLoopUntilAButtonSetsTheResult)
{
    auto* next = Make<TButton>("Next");
    // A click on a button with a modal result passes that result to the form, which ends ShowModal
    // unless the close query refuses.
    next->modalResult = mrYes;
    bool allowClose = false;
    form.onCloseQuery.method = nullptr;
    // The loop runs one step per iteration. Step 0 idles, step 1 clicks while allowClose is false
    // (refused), step 2 allows closing, and step 3 clicks again (accepted). That leaves loop.next
    // at 4.
    loop.steps = {[] {}, [&] { next->Click(); }, [&] { allowClose = true; },
                  [&] { next->Click(); }};
    // A handler that refuses the first close: CloseQuery's answer keeps the form open.
    static const forms::MethodInfo refuse{
        "Refuse",
        forms::HandlerOf<bool&>([&allowClose](forms::TObject&, forms::TObject*, bool& canClose) {
            canClose = allowClose;
        })};
    form.onCloseQuery = {};
    // The method is bound with form as its instance. The handler copies allowClose into canClose.
    static_cast<forms::TMethod&>(form.onCloseQuery) = {&refuse, &form};

    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_EQ(loop.next, 4u);
    EXPECT_FALSE(form.Visible());
    // The other windows are disabled on entering the modal loop and enabled again on leaving it.
    EXPECT_EQ(loop.disabled, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, ATimerTicksOnlyWhileEnabledWithAHandler)
{
    auto* timer = new TTimer(&form);
    int ticks = 0;
    static const forms::MethodInfo tick{
        "Tick", forms::HandlerOf<>([&ticks](forms::TObject&, forms::TObject*) { ++ticks; })};
    // No system timer exists before an interval and a handler are set.
    EXPECT_TRUE(timers.running.empty());
    timer->SetInterval(250);
    forms::TNotifyEvent event;
    static_cast<forms::TMethod&>(event) = {&tick, &form};
    // Once the handler is set, one timer runs. Its entry in running pairs an id with a value whose
    // first member is the interval, 250.
    timer->SetOnTimer(event);
    ASSERT_EQ(timers.running.size(), 1u);
    EXPECT_EQ(timers.running.begin()->second.first, 250u);
    timers.TickAll();
    timers.TickAll();
    // Disabling stops the system timer, so the third TickAll reaches no handler and ticks stays at
    // 2.
    timer->SetEnabled(false);
    timers.TickAll();
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(timers.running.empty());
    // Whatever timer re-enabling starts, deleting the TTimer leaves none running.
    timer->SetEnabled(true);
    delete timer;
    EXPECT_TRUE(timers.running.empty());
}

TEST_F(ControlsTest, RangesListsAndGroupsStayConsistent)
{
    auto* bar = Make<TProgressBar>("Bar");
    // Position is clamped to Max, which is 100 here, so 150 becomes 100.
    bar->SetPosition(150);
    EXPECT_EQ(bar->Position(), 100);
    // Lowering Max to 50 pulls the position down with it.
    bar->SetMax(50);
    EXPECT_EQ(bar->Position(), 50);
    bar->step = 10;
    // Stepping 10 from 50 would pass Max, so the position wraps to 0.
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 0);

    auto* list = Make<TListBox>("List");
    list->Items()->SetItems({"b", "C", "a"});
    // Sorting ignores case, which puts "C" after "b".
    list->SetSorted(true);
    EXPECT_EQ(list->Items()->Items(), (std::vector<std::string>{"a", "b", "C"}));
    // An index past the end selects nothing and yields -1.
    list->SetItemIndex(5);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(2);
    // Deleting the selected item clears the selection.
    list->Items()->Delete(2);
    EXPECT_EQ(list->ItemIndex(), -1);

    auto* one = Make<skin::TSkRadioButton>("One");
    auto* two = Make<skin::TSkRadioButton>("Two");
    // Both radio buttons share the form as parent, so checking one unchecks the other.
    one->SetChecked(true);
    two->SetChecked(true);
    EXPECT_FALSE(one->Checked());
    EXPECT_TRUE(two->Checked());

    auto* left = Make<TSpeedButton>("Left");
    auto* right = Make<TSpeedButton>("Right");
    left->SetGroupIndex(1);
    // A shared group index makes the buttons exclusive: pressing Right releases Left.
    right->SetGroupIndex(1);
    left->Click();
    right->Click();
    EXPECT_FALSE(left->Down());
    EXPECT_TRUE(right->Down());

    auto* combo = Make<TComboBox>("Combo");
    combo->Items()->SetItems({"Typical", "Custom"});
    // In drop-down-list style the text must match an item. A case-insensitive match selects that
    // item and takes its spelling; no match clears both the index and the text.
    combo->SetStyle(csDropDownList);
    combo->SetText("custom");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Custom");
    combo->SetText("missing");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");

    auto* edit = Make<TEdit>("Count");
    auto* updown = Make<TUpDown>("Spin");
    updown->SetAssociate(edit);
    updown->SetMax(3);
    updown->wrap = true;
    updown->SetPosition(3);
    // Position 3 is at Max, and with wrap on one step up goes to 0. The associated edit shows "0".
    updown->StepFromWindow(+1);
    EXPECT_EQ(edit->Text(), "0");
    // Deleting the associate clears the up-down's link to it.
    delete edit;
    EXPECT_EQ(updown->Associate(), nullptr);
}

TEST_F(ControlsTest, PageControlShowsOnlyTheActiveSheet)
{
    auto* pages = Make<TPageControl>("Pages");
    auto* first = Make<TTabSheet>("First", pages);
    auto* second = Make<TTabSheet>("Second", pages);
    auto* third = Make<TTabSheet>("Third", pages);
    // A hidden sheet gets no tab. The visible tabs are First (0) and Third (1), so tab index 1
    // activates Third and hides First.
    second->SetTabVisible(false);
    pages->SetActivePage(first);
    // Tab indexes skip hidden tabs.
    pages->TabIndexFromWindow(1);
    EXPECT_EQ(pages->ActivePage(), third);
    EXPECT_FALSE(first->Visible());
    EXPECT_TRUE(third->Visible());
    // Page index 0 moves Third to the front of Pages. Each sheet is placed at the control's
    // display rectangle.
    third->SetPageIndex(0);
    EXPECT_EQ(pages->Pages().front(), third);
    EXPECT_EQ(third->Left(), pages->DisplayRect().left);
    // Deleting the active sheet leaves no sheet active.
    delete third;
    EXPECT_EQ(pages->ActivePage(), nullptr);
}

TEST_F(ControlsTest, WindowlessControlsPaintWhatTheyHold)
{
    RecordingDevice device;
    TCanvas canvas(&device);
    auto* shape = Make<TShape>("Shape");
    shape->SetBounds(0, 0, 40, 20);
    // The expectation shows a 20-pixel circle centred in the 40 by 20 box, starting at x 10. With
    // the 2-pixel pen its top-left moves by 1, to 11,1, while its far corner stays at 30,20.
    shape->SetShape(stCircle);
    shape->Pen()->SetWidth(2);
    shape->Paint(canvas);
    auto* gauge = Make<TGauge>("Gauge");
    gauge->SetBounds(0, 0, 102, 10);
    // The outline covers 0..102, leaving 100 inner pixels from 1 to 101. At 25% the fill covers 25
    // of them (1..26), and the percentage is written across the inner rectangle.
    gauge->SetProgress(25);
    gauge->Paint(canvas);
    auto* label = Make<TLabel>("Label");
    label->SetBounds(0, 0, 80, 33);
    label->SetCaption("Hi");
    // A transparent label records no background fill, only its text. Centred layout puts that text
    // at top 10 inside the 33-pixel height.
    label->layout = tlCenter;
    label->transparent = true;
    label->Paint(canvas);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"ellipse 11,1,30,20", "rectangle 0,0,102,10",
                                                      "fill 1,1,26,9", "text 1,1,101,9 '25%'",
                                                      "text 0,10,80,33 'Hi'"}));
}

TEST_F(ControlsTest, BitButtonsPlaceGlyphAndCaptionByLayout)
{
    auto* button = Make<TBitBtn>("Ok");
    TBitmap strip;
    // A 32 by 16 strip with numGlyphs 2 gives two 16 by 16 glyphs.
    strip.LoadFromBytes(BmpFile(32, 16));
    button->SetGlyph(&strip);
    button->numGlyphs = 2;
    struct Case
    {
        TButtonLayout layout;
        int margin;
        TPoint text;
        TRect glyph;
        TRect caption;
    };
    // The face is 100 by 40 and the caption 30 by 13, with a gap of 4. Glyph left: 16 + 4 + 30 =
    // 50 wide, centred at (100 − 50) / 2 = 25, with the glyph top at (40 − 16) / 2 = 12. Margin 2
    // on the right puts the glyph at 98 − 16 = 82 and ends the text at 78. Glyph top: 16 + 4 + 13
    // = 33 high, starting at 3. Margin 0 at the bottom ends the glyph at 40.
    const Case cases[] = {
        {blGlyphLeft, -1, {30, 13}, {25, 12, 41, 28}, {45, 13, 75, 26}},
        {blGlyphRight, 2, {30, 13}, {82, 12, 98, 28}, {48, 13, 78, 26}},
        {blGlyphTop, -1, {30, 13}, {42, 3, 58, 19}, {35, 23, 65, 36}},
        {blGlyphBottom, 0, {30, 13}, {42, 24, 58, 40}, {35, 7, 65, 20}},
        // No caption: no gap, the glyph alone in the middle.
        {blGlyphLeft, -1, {0, 0}, {42, 12, 58, 28}, {58, 20, 58, 20}},
    };
    for (const Case& c : cases) {
        button->layout = c.layout;
        button->margin = c.margin;
        const TBitBtn::FaceLayout placed = button->LayoutFace({0, 0, 100, 40}, c.text);
        EXPECT_EQ(RectText(placed.glyph), RectText(c.glyph)) << c.layout;
        EXPECT_EQ(RectText(placed.text), RectText(c.caption)) << c.layout;
    }
}

}  // namespace
}  // namespace setup::ui::testing
