// A cache root the command line names (OVERRIDECACHE), as the setup program runs it: its way is
// judged before detection makes, opens or removes anything there. Under Wine a host link stands
// for a junction another user put on the way; the folder it leads to is watched for the whole run,
// since a folder made and removed again leaves nothing to find at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/folder_watch_win32.h"
#include "tests/support/host_link_win32.h"

namespace {

using namespace setup::deployrun::testing;
namespace fs = std::filesystem;

using CacheOverrideProcessTest = DeployrunProcessTest;

TEST_F(CacheOverrideProcessTest, NothingIsMadeOrRemovedThroughALinkOnTheOverridesWay)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        const char* root;  // below the test's folder
        bool taken;
    };
    const Case cases[] = {
        {"a link on the way", "x\\cache\\", false},
        {"folders to make", "plain\\cache\\", true},
    };
    fs::create_directories(m_work + "a");
    const testsupport::HostLink link(core::AnsiToWide(m_work + "x"),
                                     core::AnsiToWide(m_work + "a"));
    ASSERT_TRUE(link.Made());
    const std::string program =
        Write(Image("Set Variable | A | 1\n" + SaveStatement(), PluginProject()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_work + "saved.txt");
        testsupport::FolderWatch watch(core::AnsiToWide(m_work + "a"));
        ASSERT_TRUE(watch.Watching());
        const std::string root = m_work + c.root;
        const testsupport::ProcessResult result = Run(program, "/qn OVERRIDECACHE=" + root);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(watch.Changes(), std::vector<std::wstring>{});
        EXPECT_TRUE(fs::is_empty(m_work + "a"));
        // Taken, its folders were made for detection and removed again as themselves; refused,
        // the default root serves (the command line's value too, in a silent run) and the trace
        // log names the folder and why.
        EXPECT_EQ(Saved()["OVERRIDECACHE"], c.taken ? root : "");
        EXPECT_FALSE(fs::exists(m_work + "plain"));
        // Once: the refused root is not judged again before every statement.
        const std::string refusal = "\"" + m_work + "x\", is a link";
        const auto refusals = std::count_if(
            result.trace.begin(), result.trace.end(),
            [&](const std::string& line) { return line.find(refusal) != std::string::npos; });
        EXPECT_EQ(refusals, c.taken ? 0 : 1) << ::testing::PrintToString(result.trace);
    }
}

}  // namespace
