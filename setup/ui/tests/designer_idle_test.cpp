// What design mode does between messages, with no display: the grid tile and its painting, the
// timed component hint, the handles an application hides, the designing state of the controls,
// and a form that is not the active one passing its messages on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/ui/controls/std_controls.h"
#include "setup/ui/designer/design_grid.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/designer/grab_handles.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/tests/recording_fakes.h"

namespace setup::ui::testing {
namespace {

namespace msg = design_msg;

// With clNone for the designer or grid colour, the form's colour and font colour stand in. With no
// form the fallbacks are clBtnFace and clBlack, though a designer colour that is set still wins.
TEST(DesignerGrid, ColoursFallBackToTheFormsOwn)
{
    TForm form;
    form.SetColor(clWhite);
    form.Font()->SetColor(TColor(0x0000FF));
    struct Case
    {
        TColor designer;
        TColor grid;
        const TCustomForm* form;
        TColor background;
        TColor dots;
    };
    for (const Case& c : std::vector<Case>{
             {clNone, clNone, &form, clWhite, TColor(0x0000FF)},
             {clNavy, TColor(0x00FFFF), &form, clNavy, TColor(0x00FFFF)},
             {clNone, clNone, nullptr, clBtnFace, clBlack},
             {clNavy, clNone, nullptr, clNavy, clBlack},
         }) {
        const GridColors colors = ResolveGridColors(c.designer, c.grid, c.form);
        EXPECT_EQ(colors.background, c.background);
        EXPECT_EQ(colors.dots, c.dots);
    }
}

// A tile holds as many whole steps as fit: width 1000 at step 48 gives 20 steps, or 960. The
// height is 64 at step 8, but a single step at 48 or 128.
TEST(DesignerGrid, TheTileIsWholeStepsWithADotAtEachStep)
{
    EXPECT_EQ(GridTileSize(1000, 8), (TPoint{1000, 64}));
    EXPECT_EQ(GridTileSize(1000, 48), (TPoint{960, 48}));
    EXPECT_EQ(GridTileSize(1000, 128), (TPoint{896, 128}));
    const htmlview::Rgb back{200, 200, 200};
    const htmlview::Rgb dot{0, 0, 0};
    // At step 16, width 100 keeps six steps, which is 96. Dots sit where both coordinates are
    // multiples of 16, such as (80, 48); pixels off that lattice, such as (16, 1) or (95, 63), are
    // background.
    const htmlview::PixelImage tile = MakeGridTile(100, 16, back, dot);
    ASSERT_EQ(tile.width, 96);
    ASSERT_EQ(tile.height, 64);
    EXPECT_EQ(tile.ColorAt(0, 0), dot);
    EXPECT_EQ(tile.ColorAt(80, 48), dot);
    EXPECT_EQ(tile.ColorAt(16, 1), back);
    EXPECT_EQ(tile.ColorAt(95, 63), back);
    // Copies cover the client area, the last row and column partly outside.
    const std::vector<TPoint> origins = GridTileOrigins({96, 64}, TRect{0, 0, 200, 100});
    // Columns start at 0, 96 and 192 and rows at 0 and 64, so covering 200 by 100 takes three by
    // two copies.
    EXPECT_EQ(origins.size(), 6u);
    EXPECT_EQ(origins.back(), (TPoint{192, 64}));
}

// Records each hint call as a string in call order so a test can compare the sequence; the hint
// kind is dropped.
class HintRecorder final : public IDesignSurface
{
public:
    void ShowHint(const std::string& text, HintKind) override { events.push_back("show " + text); }
    void HideHint() override { events.push_back("hide"); }
    std::vector<std::string> events;
};

// The loop and timers are fakes, so timers fire only when the test calls TickAll. The form, named
// Main, is 300 by 200 and holds Button1 at (20, 30) and Edit1 at (150, 30). The designer reports
// its hints to the recorder.
struct ApplicationForm
{
    ApplicationForm()
    {
        app.AddForm(form);
        form.SetName("Main");
        form.SetClientWidth(300);
        form.SetClientHeight(200);
        designer->SetName("Designer");
        designer->surface = &surface;
        button->SetName("Button1");
        button->SetParent(&form);
        button->SetBounds(20, 30, 80, 25);
        edit->SetName("Edit1");
        edit->SetParent(&form);
        edit->SetBounds(150, 30, 100, 21);
    }
    ~ApplicationForm() { app.RemoveForm(form); }
    // Returns the message after the designer has handled it, so a test can read from its code
    // whether the designer took it; a taken press comes back as kNull.
    DesignMessage Send(std::uint32_t code, TWinControl* window, TPoint pos, TShiftState shift = {})
    {
        DesignMessage message;
        message.code = code;
        message.window = window;
        message.pos = pos;
        message.shift = shift;
        designer->HandleMessage(message);
        return message;
    }
    // The hint texts and hides since the last look.
    std::vector<std::string> Events()
    {
        // Drops a hide that directly follows another, so show, hide, hide reads as show, hide. The
        // recorder is then emptied, so the next call sees only newer events.
        std::vector<std::string> events;
        for (const std::string& e : surface.events)
            if (events.empty() || e != "hide" || events.back() != "hide")
                events.push_back(e);
        surface.events.clear();
        return events;
    }

    // Members are built in declaration order, so these exist before the application that is
    // constructed from them.
    ScriptedLoop loop;
    ManualTimers timers;
    TApplication app{loop, nullptr, &timers};
    HintRecorder surface;
    TForm form;
    TFormDesigner* designer = new TFormDesigner(&form);
    TButton* button = new TButton(&form);
    TEdit* edit = new TEdit(&form);
};

TEST(DesignerIdle, TheComponentHintWaitsForThePauseThenHides)
{
    ApplicationForm f;
    f.designer->showComponentHint = true;
    f.designer->SetActive(true);
    f.Events();

    // Moving over Button1 starts a single 500 timer and shows nothing yet.
    f.Send(msg::kMouseMove, f.button, {30, 40});
    ASSERT_EQ(f.timers.running.size(), 1u);
    EXPECT_EQ(f.timers.running.begin()->second.first, 500u);
    EXPECT_TRUE(f.Events().empty());
    f.timers.TickAll();
    EXPECT_EQ(f.Events(), std::vector<std::string>{"show Button1: TButton"});
    ASSERT_EQ(f.timers.running.size(), 1u);
    // Once the hint shows, the timer is set again to 2500 to hide it. The hint text is the name, a
    // colon and the class name.
    EXPECT_EQ(f.timers.running.begin()->second.first, 2500u);

    // While hints show, the next control's comes at once.
    f.Send(msg::kMouseMove, f.edit, {160, 40});
    EXPECT_EQ(f.Events(), std::vector<std::string>{"show Edit1: TEdit"});
    f.timers.TickAll();
    // The 2500 timer hides the hint and leaves no timer running.
    EXPECT_EQ(f.Events(), std::vector<std::string>{"hide"});
    EXPECT_TRUE(f.timers.running.empty());

    // Over the form itself no hint, and the timer stops.
    f.Send(msg::kMouseMove, f.button, {30, 40});
    // Moving onto the form after a control stops the pending timer without showing a hint.
    f.Send(msg::kMouseMove, &f.form, {5, 5});
    EXPECT_TRUE(f.timers.running.empty());
    f.designer->SetActive(false);
}

TEST(DesignerIdle, ApplicationsChooseTheHandlesThatShowAndTakeTheMouse)
{
    ApplicationForm f;
    // The callback gets both sets and removes positions from them. Left-top is hidden, while
    // right-bottom still shows but does not take the mouse.
    f.designer->onCustomizeGrabs = [](TGrabPositions& visible, TGrabPositions& enabled) {
        visible.Exclude(gpLeftTop);
        enabled.Exclude(gpRightBottom);
    };
    f.designer->SetActive(true);
    f.designer->Select(f.button);
    TGrabHandles* handles = f.designer->GrabHandles();
    EXPECT_FALSE(handles->Handle(gpLeftTop)->Visible());
    EXPECT_TRUE(handles->Handle(gpRightBottom)->Visible());
    EXPECT_FALSE(handles->Handle(gpRightBottom)->Enabled());
    EXPECT_TRUE(handles->Handle(gpMiddleTop)->Enabled());
}

TEST(DesignerIdle, ControlsTakeTheDesigningStateButProtectedOnesStayLive)
{
    ApplicationForm f;
    // Protection goes by name, so Edit1 never gets csDesigning while Button1 does.
    f.designer->ProtectedControls()->Add("Edit1");
    bool idleBefore = false;
    // Set before activation. The checks below show that the designer's idle step calls this
    // handler along with its own, and that it runs again after deactivation.
    f.app.OnIdle = [&](bool&) { idleBefore = true; };
    f.designer->SetActive(true);
    EXPECT_TRUE(f.button->HasState(forms::csDesigning));
    EXPECT_FALSE(f.edit->HasState(forms::csDesigning));

    // A control that lost the state gets it back when the queue runs empty; the application's
    // own idle handler still runs.
    f.button->SetDesigning(false);
    bool done = true;
    f.app.OnIdle(done);
    EXPECT_TRUE(f.button->HasState(forms::csDesigning));
    EXPECT_TRUE(idleBefore);

    f.designer->SetActive(false);
    EXPECT_FALSE(f.button->HasState(forms::csDesigning));
    // Its windows are not hidden: the page works again.
    EXPECT_TRUE(f.button->Visible());
    idleBefore = false;
    f.app.OnIdle(done);
    EXPECT_TRUE(idleBefore);
}

TEST(DesignerIdle, TheGridIsPaintedOnlyInDesignModeWithTheGridShown)
{
    ApplicationForm f;
    RecordingDevice device;
    TCanvas canvas(&device);
    f.designer->displayGrid = true;
    f.form.Paint(canvas);
    EXPECT_TRUE(device.calls.empty());
    f.designer->SetActive(true);
    f.form.Paint(canvas);
    // The screen is 1024 wide: one tile of 1024 by 64 per band of the 200-pixel client area.
    ASSERT_EQ(device.calls.size(), 4u);
    // Bands start at 0, 64, 128 and 192; the last reaches 256, past the 200-pixel client height.
    EXPECT_EQ(device.calls[3], "image " + RectText(TRect::Bounds(0, 192, 1024, 64)) + " 1024x64");
    device.calls.clear();
    f.designer->displayGrid = false;
    f.form.Paint(canvas);
    EXPECT_TRUE(device.calls.empty());
    f.designer->displayGrid = true;
    f.designer->SetActive(false);
    f.form.Paint(canvas);
    EXPECT_TRUE(device.calls.empty());
}

TEST(DesignerIdle, AFormThatIsNotActiveLetsItsMessagesThrough)
{
    ApplicationForm f;
    TForm other;
    f.app.AddForm(other);
    f.designer->SetActive(true);
    // With another form active, the press passes through with its code kept, and nothing is
    // selected.
    f.app.Screen().SetActiveForm(&other);
    DesignMessage press = f.Send(msg::kLButtonDown, f.button, {25, 35}, TShiftState{1u << ssLeft});
    EXPECT_NE(press.code, msg::kNull);
    EXPECT_EQ(f.designer->ControlCount(), 0u);
    f.app.Screen().SetActiveForm(&f.form);
    // With its own form active, the press is taken, its code becomes kNull, and the button is
    // selected.
    press = f.Send(msg::kLButtonDown, f.button, {25, 35}, TShiftState{1u << ssLeft});
    EXPECT_EQ(press.code, msg::kNull);
    EXPECT_EQ(f.designer->Control(), f.button);
    f.Send(msg::kLButtonUp, f.button, {25, 35});
    f.designer->SetActive(false);
    f.app.RemoveForm(other);
}

}  // namespace
}  // namespace setup::ui::testing
