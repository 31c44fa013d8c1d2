#include "setup/engine/workers/plugin_call_win32.h"

#include <gtest/gtest.h>

#include "core/system_library_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/testing/variable_names.h"
#include "setup/engine/workers/worker_protocol.h"
#include "setup/rtl/thread_win32.h"

namespace {

using namespace setup::engine;

class PluginCallTest : public ::testing::Test, protected setup::engine::testing::VariableNames
{
protected:
    void SetUp() override { ASSERT_TRUE(setup::rtl::InitGuiThread()); }
    void TearDown() override { setup::rtl::DoneGuiThread(); }
    ScriptVariables& RunVariables() override { return m_variables; }

    std::string Run(const std::string& parameters, bool silent, std::function<int()> cancel = {})
    {
        PluginRequest request;
        // A plug-in is always named by its full path: the setup never searches for one.
        request.libraryPath = core::WideToAnsi(core::ProgramFolder()) + "setup_probe_plugin.dll";
        request.variables = "A,1,B,two";
        request.parameters = parameters;
        request.report = &m_report;
        return RunPluginCommand(request, flags, PluginWait{silent, std::move(cancel)});
    }

    WorkerFlags flags;
    ScriptVariables m_variables;
    VariableWorkerReport m_report{m_variables.Store()};
};

TEST_F(PluginCallTest, ResultsComeBackAsCommaText)
{
    struct Case
    {
        std::string parameters;
        std::string result;
    };
    const Case cases[] = {
        {"echo", "A,1,B,two,PROBE,seen"},
        {"remove:A", "B,two"},
        {"fail", "A,1,B,two"},  // the variables stay as they were
        {"empty", ""},          // nothing: the statement reports a general failure
        {"overrun", "0123456789012345678901234567890123456789"},
        // A plug-in that faults or throws fails its call: the variables stay as they were.
        {"fault", "A,1,B,two"},
        {"throw", "A,1,B,two"},
        {"throw-foreign", "A,1,B,two"},
        // Whatever the plug-in does to the process's exception filter.
        {"own-filter-fault", "A,1,B,two"},
        // The length was answered, the text never came: an empty result.
        {"fault-later", ""},
    };
    for (bool silent : {false, true})
        for (const auto& c : cases)
            EXPECT_EQ(Run(c.parameters, silent), c.result) << c.parameters << " silent " << silent;
}

// A plug-in that makes itself the process's last-chance filter is unloaded after its call: its
// filter goes with it, so a later fault of the setup is never sent into the unloaded library,
// and the next plug-in's fault still only fails its call.
TEST_F(PluginCallTest, APlugInsOwnFilterDoesNotOutliveItsCall)
{
    const auto currentFilter = [] {
        const LPTOP_LEVEL_EXCEPTION_FILTER filter = ::SetUnhandledExceptionFilter(nullptr);
        ::SetUnhandledExceptionFilter(filter);
        return filter;
    };
    const LPTOP_LEVEL_EXCEPTION_FILTER before = currentFilter();
    for (bool silent : {false, true}) {
        EXPECT_EQ(Run("own-filter", silent), "A,1,B,two,PROBE,seen");
        EXPECT_EQ(currentFilter(), before);
        EXPECT_EQ(Run("fault", silent), "A,1,B,two");
        EXPECT_EQ(Run("own-filter-fault", silent), "A,1,B,two");
        EXPECT_EQ(currentFilter(), before);
        EXPECT_EQ(Run("echo", silent), "A,1,B,two,PROBE,seen");
    }
}

TEST_F(PluginCallTest, MissingLibraryOrExportGivesMinusOne)
{
    std::string result = "untouched";
    EXPECT_EQ(CallPluginLibrary(nullptr, "no-such-plugin.dll", "A,1", result, nullptr, nullptr, ""),
              -1);
    EXPECT_EQ(CallPluginLibrary(nullptr, "kernel32.dll", "A,1", result, nullptr, nullptr, ""), -1);
    EXPECT_EQ(result, "untouched");
}

TEST_F(PluginCallTest, ProgressLandsInTheThreadVariables)
{
    EXPECT_EQ(Run("progress", false), "A,1,B,two,PROBE,seen");
    EXPECT_EQ(GetVariable("TARQ_thProgress"), "50");
    EXPECT_EQ(GetVariable("TARQ_thProgressText"), "half way");
    EXPECT_EQ(GetVariable("TARQ_thMax"), "100");
    EXPECT_EQ(GetVariable("TARQ_thMin"), "1");
}

TEST_F(PluginCallTest, CancelMakesTheProgressCallbackSayStop)
{
    // A page's poll timer keeps messages coming while the plug-in runs, so cancel is noticed.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, nullptr);
    int polls = 0;
    // Cancelled from the third poll on: the plug-in sees false, returns, and its answer counts.
    EXPECT_EQ(Run("until-cancel", false, [&] { return ++polls >= 3 ? -1 : 0; }),
              "A,1,B,two,PROBE,seen");
    ::KillTimer(nullptr, timer);
    EXPECT_GE(polls, 3);
    EXPECT_EQ(GetVariable("TARQ_thProgressText"), "waiting");
}

}  // namespace
