/*
 * Tests ProgressRuntime against the in-memory page. It covers how FitBarRange scales large ranges,
 * how tag-1 bars and gauges follow given or stored numbers and fill when one is missing, and how
 * tag-100 controls read a percent from their hint's variable. It also covers the events a refresh
 * sends to the page, marquee mode with and without XP, how the cancel flag is recorded and
 * returned, and what PageInstallerDialogs sees of the active page.
 */
#include <gtest/gtest.h>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/wizard/progress/page_installer_dialogs.h"
#include "setup/wizard/progress/progress_values.h"
#include "setup/wizard/progress/tests/progress_fixture.h"

namespace setup::wizard::testing {
namespace {

class ProgressRuntimeTest : public ::testing::Test
{
protected:
    ProgressRuntimeTest() : page(run.runtime)
    {
        run.pages.pages["3"] = &page;
        run.pages.active = "3";
    }

    void Store(const std::string& name, const std::string& value)
    {
        run.variables.Store().SetValue(name, value);
    }

    ProgressRun run;
    FakeProgressPage page;
};

TEST(BarRange, LargeMaximaScaleDownBy1024)
{
    struct Case
    {
        std::int64_t position, max, min;
        BarRange expected;
    };
    // Only a max above 2147483647 triggers scaling, so the second case stays as it is. In the
    // fourth, 2147483648/1024 = 2097152, 2048/1024 = 2 and 1024/1024 = 1.
    const Case cases[] = {
        {50, 100, 0, {100, 0, 50}},
        {2147483647, 2147483647, 0, {2147483647, 0, 2147483647}},
        {1500000000, 3000000000, 0, {2929687, 0, 1464843}},
        {1024, 2147483648, 2048, {2097152, 2, 1}},
        // Below the limit the low 32 bits are taken as they are.
        {5, 10, -4294967296 + 3, {10, 3, 5}},
    };
    for (const Case& c : cases) {
        const BarRange range = FitBarRange(c.position, c.max, c.min);
        EXPECT_EQ(range.max, c.expected.max) << c.max;
        EXPECT_EQ(range.min, c.expected.min) << c.max;
        EXPECT_EQ(range.position, c.expected.position) << c.max;
    }
}

TEST_F(ProgressRuntimeTest, ThreadProgressBarFollowsTheStoredValuesAndClamps)
{
    struct Case
    {
        const char* position;
        const char* max;
        const char* min;
        std::int32_t barMax, barMin, barPosition;
    };
    // The bar itself clamps positions outside the range: 101 reads back as 100 and -1 as 0.
    const Case cases[] = {
        {"40", "100", "0", 100, 0, 40},
        {"101", "100", "0", 100, 0, 100},
        {"-1", "100", "0", 100, 0, 0},
        {"x", "100", "0", 100, 0, 100},     // not a number: full
        {"10", "lots", "0", 100, 0, 100},  // the range unreadable: full
        {"1500000000", "3000000000", "0", 2929687, 0, 1464843},
    };
    auto& bar = page.Add<ui::TProgressBar>("ProgressBar1", 1);
    for (const Case& c : cases) {
        // Reset before each case, so that a bar that is filled cannot pass for a value kept from
        // an earlier case.
        bar.SetPosition(0);
        Store("TARQ_thProgress", c.position);
        Store("TARQ_thMax", c.max);
        Store("TARQ_thMin", c.min);
        // This text with zeros makes the refresh take the stored thread values rather than the
        // arguments.
        run.runtime.UpdateProgressDialog("$TARQ$", false, 0, 0, 0);
        EXPECT_EQ(bar.Max(), c.barMax) << c.position;
        EXPECT_EQ(bar.Min(), c.barMin) << c.position;
        EXPECT_EQ(bar.Position(), c.barPosition) << c.position;
    }
}

TEST_F(ProgressRuntimeTest, GivenNumbersAreDrawnWithoutTheVariables)
{
    auto& bar = page.Add<ui::TProgressBar>("ProgressBar1", 1);
    auto& text = page.Add<ui::TStaticText>("StaticText1", 1);
    run.runtime.UpdateProgressDialog("Copying", false, 7, 20, 0);
    EXPECT_EQ(bar.Max(), 20);
    EXPECT_EQ(bar.Position(), 7);
    EXPECT_EQ(text.Caption(), "Copying");
    // Given numbers are not written back to the thread variables, which keep their predefined 0.
    EXPECT_EQ(run.variables.Store().GetValue("TARQ_thProgress"), "0");
}

TEST_F(ProgressRuntimeTest, PercentElementsReadTheVariableTheirHintNames)
{
    struct Case
    {
        const char* value;  // nullptr: the variable does not exist
        std::int32_t position;
    };
    // The control clamps 101 and -1; a value that is not a number and a missing variable both fill
    // it.
    const Case cases[] = {{"40", 40}, {"101", 100}, {"-1", 0}, {"x", 100}, {nullptr, 100}};
    auto& bar = page.Add<ui::TProgressBar>("ProgressBar2", 100);
    auto& gauge = page.Add<ui::TGauge>("Gauge2", 100);
    bar.SetHint("DONE");
    gauge.SetHint("DONE");
    // Off-range starting values that the percent refresh must reset to 0..100.
    bar.SetMax(500);
    gauge.SetMinValue(-10);
    for (const Case& c : cases) {
        bar.SetPosition(0);
        gauge.SetProgress(0);
        if (c.value)
            run.variables.Set("DONE", c.value, "test");
        else
            run.variables.Clear();
        run.runtime.UpdateProgressDialog("", false, 0, 100, 0);
        EXPECT_EQ(bar.Max(), 100);
        EXPECT_EQ(gauge.MinValue(), 0);
        EXPECT_EQ(bar.Position(), c.position) << (c.value ? c.value : "missing");
        EXPECT_EQ(gauge.Progress(), c.position) << (c.value ? c.value : "missing");
    }
}

TEST_F(ProgressRuntimeTest, GaugeTakesTheLow32BitsUnscaled)
{
    auto& gauge = page.Add<ui::TGauge>("Gauge1", 1);
    // Both numbers exceed 2^32. The gauge keeps their low bits, 30 and 60, with no division by
    // 1024.
    run.runtime.UpdateProgressDialog("", false, 4294967296 + 30, 4294967296 + 60, 0);
    EXPECT_EQ(gauge.MaxValue(), 60);
    EXPECT_EQ(gauge.Progress(), 30);
    // A stored position that is not a number fills the gauge.
    Store("TARQ_thProgress", "half");
    run.runtime.UpdateProgressDialog("$TARQ$", false, 0, 0, 0);
    EXPECT_EQ(gauge.Progress(), gauge.MaxValue());
}

TEST_F(ProgressRuntimeTest, CaptionsFollowTheVariablesAndHandlersComeBack)
{
    page.Add<ui::TLabel>("Label1");
    page.Add<ui::TStaticText>("StaticText2", 2);
    page.Add<ui::TButton>("Button1");
    page.Add<ui::TBitBtn>("BitBtn1");
    // Skipped by name, so it adds no events.
    page.Add<ui::TLabel>("cmpFormDesigner");
    run.runtime.UpdateProgressDialog("", false, 0, 100, 0);
    // StaticText2 has tag 2, so only its caption is refreshed. BitBtn1 gets the button handler
    // like Button1, and "rules" comes once at the end.
    const std::vector<std::string> expected = {
        "Label1 Label1Click",  "caption Label1",      "caption StaticText2",
        "Button1 Button1Click", "caption Button1",    "BitBtn1 Button1Click",
        "caption BitBtn1",      "rules"};
    EXPECT_EQ(page.events, expected);
}

TEST_F(ProgressRuntimeTest, MarqueeIsSetOnceAndRemovedWhenTheModeChangesBack)
{
    auto& bar = page.Add<ui::TProgressBar>("ProgressBar1", 1);
    run.variables.Set("PROGRESSMODE", "MARQUEE", "test");
    // Position 5 is ignored while the bar is a marquee.
    run.runtime.UpdateProgressDialog("", false, 5, 100, 0);
    EXPECT_EQ(bar.Style(), ui::pbstMarquee);
    EXPECT_EQ(bar.marqueeInterval, 100);
    EXPECT_EQ(bar.Position(), 0);  // the numbers wait for the normal mode
    run.variables.Set("PROGRESSMODE", "marquee", "test");  // compared with case
    run.runtime.UpdateProgressDialog("", false, 5, 100, 0);
    EXPECT_EQ(bar.Style(), ui::pbstNormal);
    EXPECT_EQ(bar.Position(), 5);
}

TEST(ProgressRuntimeBeforeXP, MarqueeMovesOneStepEveryTenthRefreshAndWraps)
{
    ProgressRun run;
    // The last argument is the environment's XP flag, set false here to force the imitated
    // marquee.
    ProgressRuntime runtime(ProgressEnvironment{run.variables, run.flags, run.pages,
                                                run.installer, false});
    FakeProgressPage page(runtime);
    run.pages.pages["1"] = &page;
    run.pages.active = "1";
    auto& bar = page.Add<ui::TProgressBar>("ProgressBar1", 1);
    // Max 1 makes the wrap visible: every tenth refresh steps 0 to 1, then past max back to min 0.
    bar.SetMax(1);
    run.variables.Set("PROGRESSMODE", "MARQUEE", "test");
    std::vector<std::int32_t> positions;
    for (int i = 0; i < 30; ++i) {
        runtime.UpdateProgressDialog("", false, 0, 0, 0);
        if (i % 10 == 9)
            positions.push_back(bar.Position());
    }
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 0, 1}));
    // Without XP the style is never switched to marquee.
    EXPECT_EQ(bar.Style(), ui::pbstNormal);
}

TEST_F(ProgressRuntimeTest, CancelIsRecordedAndReturnedAsItWasOnEntry)
{
    struct Case
    {
        bool cancelled, writeCancelled, silent;
        const char* recorded;
    };
    // The third case writes nothing, so the stored x survives. The fourth is silent: it still
    // records the flag but draws nothing.
    const Case cases[] = {
        {true, true, false, "TRUE"},  {false, true, false, "FALSE"}, {true, false, false, "x"},
        {true, true, true, "TRUE"},
    };
    auto& text = page.Add<ui::TStaticText>("StaticText1", 1);
    for (const Case& c : cases) {
        Store("TARQ_thCancelled", "x");
        text.SetCaption("");
        run.flags.cancelled = c.cancelled;
        run.variables.SilentMode = c.silent;
        EXPECT_EQ(run.runtime.UpdateProgressDialog("shown", c.writeCancelled, 0, 1, 0),
                  c.cancelled);
        EXPECT_EQ(run.variables.Store().GetValue("TARQ_thCancelled"), c.recorded);
        // Silent runs draw nothing.
        EXPECT_EQ(text.Caption(), c.silent ? "" : "shown");
    }
    run.flags.cancelled = true;
    // -1 signals a cancel; with no cancel the result is 1, as the bridge test below shows.
    EXPECT_EQ(run.runtime.CheckCancel(), -1);
}

TEST_F(ProgressRuntimeTest, NoActivePageNoRefresh)
{
    auto& text = page.Add<ui::TStaticText>("StaticText1", 1);
    // An empty name and a name missing from the pool both mean no page is refreshed.
    for (const char* active : {"", "7"}) {
        run.pages.active = active;
        run.runtime.UpdateProgressDialog("shown", false, 0, 1, 0);
        EXPECT_EQ(text.Caption(), "");
        EXPECT_TRUE(page.events.empty());
    }
}

TEST_F(ProgressRuntimeTest, InstallerBridgeSeesThePageOnScreen)
{
    // The bridge reports the active page name, finds the fake page's window only under that name,
    // and reads and sets the worker flags.
    PageInstallerDialogs dialogs(run.runtime);
    EXPECT_TRUE(dialogs.HasActivePage());
    EXPECT_EQ(dialogs.GetActiveDialogName(), "3");
    EXPECT_EQ(dialogs.FindDialogWindow("3"), 0x1234u);
    EXPECT_EQ(dialogs.FindDialogWindow("4"), 0u);
    EXPECT_EQ(dialogs.FindDialogWindow(""), 0u);
    dialogs.SetWorkerBusy(true);
    EXPECT_TRUE(run.flags.busy);
    EXPECT_EQ(dialogs.CheckCancel(), 1);
    run.flags.cancelled = true;
    EXPECT_EQ(dialogs.CheckCancel(), -1);
    run.pages.active.clear();
    EXPECT_FALSE(dialogs.HasActivePage());
}

}  // namespace
}  // namespace setup::wizard::testing
