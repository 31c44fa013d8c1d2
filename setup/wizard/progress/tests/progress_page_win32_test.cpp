// Under Xvfb: a progress page of real windows redrawn by its poll cycle while a worker thread
// publishes, the progress control's own range and position, and the marquee style.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "setup/forms/component_reader.h"
#include "setup/forms/text_form.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/pages/page_classes.h"
#include "setup/ui/pages/page_windows_win32.h"
#include "setup/wizard/progress/tests/progress_fixture.h"

namespace setup::wizard::testing {
namespace {

// Loads the page's controls from a text form file and shows them as real windows pumped by a Win32
// message loop.
class ProgressPageWindowsTest : public ::testing::Test
{
protected:
    ProgressPageWindowsTest() : app(loop, &factory, &timers), page(run.runtime)
    {
        loop.SetApplication(&app);
        app.AddForm(page.form);
        std::ifstream in(std::string(PROGRESS_TEST_DATA) + "/progress_page.txt");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        forms::ClassRegistry registry;
        ui::RegisterPageClasses(registry);
        forms::ComponentReader reader(registry);
        reader.OnError = [](const std::string&) { return true; };
        reader.ReadRootComponent(forms::ReadTextForm(text), page.form);
        run.pages.pages["4"] = &page;
        run.pages.active = "4";
        page.form.Show();
        // Lets the windows be created before any test sends messages to them.
        app.ProcessMessages();
    }
    // Takes the form out of the application before the members are destroyed.
    ~ProgressPageWindowsTest() override { app.RemoveForm(page.form); }

    template <class T>
    T& Find(const char* name)
    {
        return dynamic_cast<T&>(*page.form.FindComponent(name));
    }
    // The progress bar's native window, queried directly with PBM_ messages.
    HWND BarWindow() { return ui::WindowOf(Find<ui::TProgressBar>("ProgressBar1")); }

    ui::Win32PeerFactory factory;
    ui::Win32MessageLoop loop;
    ui::Win32TimerService timers;
    ui::TApplication app;
    ProgressRun run;
    FakeProgressPage page;
};

TEST_F(ProgressPageWindowsTest, TheBarWindowShowsScaledProgress)
{
    // Max 3000000000 is above the int32 limit, so the window gets max 2929687 and position 1464843
    // after division by 1024. PBM_GETRANGE with FALSE returns the upper limit.
    run.runtime.UpdateProgressDialog("Copying files", false, 1500000000, 3000000000, 0);
    app.ProcessMessages();
    EXPECT_EQ(::SendMessageA(BarWindow(), PBM_GETRANGE, FALSE, 0), 2929687);
    EXPECT_EQ(::SendMessageA(BarWindow(), PBM_GETPOS, 0, 0), 1464843);
    char text[64] = {};
    ::GetWindowTextA(ui::WindowOf(Find<ui::TStaticText>("StaticText1")), text, sizeof text);
    EXPECT_STREQ(text, "Copying files");
}

TEST_F(ProgressPageWindowsTest, MarqueeStyleFollowsTheMode)
{
    run.variables.Set("PROGRESSMODE", "MARQUEE", "test");
    // Marquee mode sets PBS_MARQUEE on the window; going back to normal mode clears it and applies
    // position 30.
    run.runtime.UpdateProgressDialog("", false, 0, 100, 0);
    app.ProcessMessages();
    EXPECT_NE(::GetWindowLongPtrA(BarWindow(), GWL_STYLE) & PBS_MARQUEE, 0);
    run.variables.Set("PROGRESSMODE", "", "test");
    run.runtime.UpdateProgressDialog("", false, 30, 100, 0);
    app.ProcessMessages();
    EXPECT_EQ(::GetWindowLongPtrA(BarWindow(), GWL_STYLE) & PBS_MARQUEE, 0);
    EXPECT_EQ(::SendMessageA(BarWindow(), PBM_GETPOS, 0, 0), 30);
}

// The page's own timer drives the cycle while a worker thread publishes.
TEST_F(ProgressPageWindowsTest, ThePollTimerRedrawsWhileAWorkerPublishes)
{
    auto& gauge = Find<ui::TGauge>("Gauge1");
    // A 20 ms interval lets the timer fire many times during the worker's 101 steps of at least 2
    // ms each.
    page.timer->SetInterval(20);
    run.flags.busy = true;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int step = 0; step <= 100; ++step) {
            run.runtime.SetThreadProgress("Step " + std::to_string(step), step, 100, 0);
            ::Sleep(2);
        }
        done = true;
    });
    const DWORD start = ::GetTickCount();
    // Pumps messages, so the timer's ticks run the cycle on this thread, until the worker finishes
    // or ten seconds pass.
    while (!done && ::GetTickCount() - start < 10000)
        app.HandleMessage();
    worker.join();
    // Set after the worker has finished; Gauge1 reads this variable on the following ticks.
    run.variables.Set("DOWNLOADED", "75", "test");
    const int ticks = page.ticks;
    // Two more ticks ensure at least one full redraw after both the last publication and the
    // variable change.
    while (page.ticks < ticks + 2 && ::GetTickCount() - start < 10000)
        app.HandleMessage();
    EXPECT_EQ(::SendMessageA(BarWindow(), PBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(gauge.Progress(), 75);
    // Each busy tick records the cancel flag, which stays FALSE because nothing cancelled.
    EXPECT_EQ(run.variables.Store().GetValue("TARQ_thCancelled"), "FALSE");
}

}  // namespace
}  // namespace setup::wizard::testing
