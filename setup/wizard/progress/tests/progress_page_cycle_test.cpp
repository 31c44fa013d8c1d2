/*
 * Tests the poll cycle against the fake page, pool and install thread. A plain tick redraws only
 * while the worker is busy. StartInstallThread(true) arms install mode, so the next tick starts
 * the thread and later ticks redraw and end the page. A cancel set between ticks reaches
 * TARQ_thCancelled. A minimized page skips the redraw but still ends. Silent runs and runs without
 * a page on screen never touch the cycle.
 */
#include <gtest/gtest.h>

#include "setup/ui/controls/std_controls.h"
#include "setup/wizard/progress/tests/progress_fixture.h"

namespace setup::wizard::testing {
namespace {

class ProgressPageCycleTest : public ::testing::Test
{
protected:
    // The static text tagged 1 receives the progress text, and the stored text is what the tick's
    // redraws show.
    ProgressPageCycleTest() : page(run.runtime), text(page.Add<ui::TStaticText>("StaticText1", 1))
    {
        run.pages.pages["5"] = &page;
        run.pages.active = "5";
        run.variables.Store().SetValue("TARQ_thProgressText", "Installing");
    }

    std::string Value(const char* name) { return run.variables.Store().GetValue(name); }
    void Tick() { page.cycle.OnTimer(); }

    ProgressRun run;
    FakeProgressPage page;
    ui::TStaticText& text;
};

TEST_F(ProgressPageCycleTest, AFreshPageRefreshesOnlyWhileAWorkerRuns)
{
    EXPECT_TRUE(page.timer->Enabled());
    // Neither busy nor installing, so the tick draws nothing, yet the timer is re-enabled.
    Tick();
    EXPECT_EQ(text.Caption(), "");
    EXPECT_TRUE(page.timer->Enabled());
    // With busy set, the tick redraws from the stored values and records the cancel flag.
    run.flags.busy = true;
    run.flags.cancelled = true;
    Tick();
    EXPECT_EQ(text.Caption(), "Installing");
    EXPECT_EQ(Value("TARQ_thCancelled"), "TRUE");
    EXPECT_TRUE(page.timer->Enabled());
    EXPECT_TRUE(run.installer.events.empty());
}

TEST_F(ProgressPageCycleTest, TheInstallThreadStartsOnTheNextTickAndEndsThePage)
{
    page.timer->SetEnabled(false);
    // Stale values that the first install tick must reset to FALSE before it starts the thread.
    run.variables.Store().SetValue("TARQ_thFinished", "TRUE");  // left from an earlier install
    run.variables.Store().SetValue("TARQ_thCancelled", "TRUE");
    run.runtime.StartInstallThread(true);
    EXPECT_EQ(run.installer.progressWindow, 0x1234u);
    EXPECT_TRUE(page.timer->Enabled());
    EXPECT_TRUE(page.cycle.InstallMode());
    // Arming alone starts nothing; the thread starts on the first tick.
    EXPECT_TRUE(run.installer.events.empty());

    Tick();
    EXPECT_EQ(run.installer.events, std::vector<std::string>{"start"});
    EXPECT_EQ(Value("TARQ_thFinished"), "FALSE");
    EXPECT_EQ(Value("TARQ_thCancelled"), "FALSE");
    // The tick that starts the thread does not redraw.
    EXPECT_EQ(text.Caption(), "");
    EXPECT_TRUE(page.timer->Enabled());

    Tick();
    EXPECT_EQ(text.Caption(), "Installing");
    EXPECT_EQ(page.resultCode, -1);

    run.variables.Store().SetValue("TARQ_thFinished", "TRUE");
    Tick();
    // The finished variable now reads TRUE, so the page gets kInstallerFinished; the thread is not
    // started a second time.
    EXPECT_EQ(page.resultCode, 1);
    EXPECT_EQ(run.installer.events.size(), 1u);

    // A stop makes the next tick leave the timer off and clear the stop flag.
    run.runtime.StartInstallThread(false);
    Tick();
    EXPECT_FALSE(page.timer->Enabled());
    EXPECT_FALSE(page.cycle.PollingStopped());
}

TEST_F(ProgressPageCycleTest, ACancelReachesTheInstallThroughTheVariables)
{
    for (const bool cancelled : {false, true}) {
        // Each pass re-arms the cycle. Its first tick starts the thread, and its second redraws
        // and records the flag set in between.
        run.runtime.StartInstallThread(true);
        Tick();
        run.flags.cancelled = cancelled;
        Tick();
        EXPECT_EQ(Value("TARQ_thCancelled"), cancelled ? "TRUE" : "FALSE");
        run.flags.cancelled = false;
    }
}

TEST_F(ProgressPageCycleTest, AMinimizedPageIsNotRedrawnButStillEnds)
{
    run.runtime.StartInstallThread(true);
    Tick();
    page.form.SetWindowState(ui::TWindowState::wsMinimized);
    run.flags.cancelled = true;
    run.variables.Store().SetValue("TARQ_thFinished", "TRUE");
    // Minimized, the tick skips the redraw. The flag therefore keeps the FALSE the start tick
    // wrote, but the finish is still seen.
    Tick();
    EXPECT_EQ(text.Caption(), "");
    EXPECT_EQ(Value("TARQ_thCancelled"), "FALSE");
    EXPECT_EQ(page.resultCode, 1);
}

TEST_F(ProgressPageCycleTest, SilentRunsStartAndWaitWithoutThePage)
{
    run.variables.SilentMode = true;
    run.runtime.StartInstallThread(true);
    // The stop does nothing in silent mode: only RunToEnd is recorded and no window is handed
    // over.
    run.runtime.StartInstallThread(false);
    EXPECT_EQ(run.installer.events, std::vector<std::string>{"run to end"});
    EXPECT_FALSE(page.cycle.InstallMode());
    EXPECT_EQ(run.installer.progressWindow, 0u);
}

TEST_F(ProgressPageCycleTest, WithoutAPageOnScreenNothingStarts)
{
    // An active name with no page in the pool.
    run.pages.active = "9";
    run.runtime.StartInstallThread(true);
    EXPECT_FALSE(page.cycle.InstallMode());
    EXPECT_EQ(run.installer.progressWindow, 0u);
}

}  // namespace
}  // namespace setup::wizard::testing
