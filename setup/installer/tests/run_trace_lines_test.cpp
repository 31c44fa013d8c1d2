#include "setup/installer/run_trace_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace setup::engine {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kEnd = "(end)";

// What the log holds after the run wrote `written` (kEnd: the script's run is over).
Lines Logged(const Lines& written)
{
    Lines logged;
    RunTraceLines lines([&logged](const std::string& line) { logged.push_back(line); });
    for (const std::string& line : written) {
        if (line == kEnd)
            lines.End();
        else
            lines.Write(line);
    }
    return logged;
}

// Only inside "<tarq>" may the log hold lines that are no stage marks: what detection did not
// read follows the element's opening, and what the end of the run moved aside or left comes
// before its closing; a failed statement's run still closes it.
TEST(RunTraceLines, EveryLineLiesWhereTheLogsFormatAllowsIt)
{
    const std::string notRead = "    <NotRead>The earlier selections: why</NotRead>";
    const std::string moved = "    <Moved>C:\\Cache\\{x} to C:\\Cache\\~0</Moved>";
    struct Case
    {
        const char* name;
        Lines written;
        Lines logged;
    };
    const std::vector<Case> cases = {
        {"a run's marks as they come",
         {"    <BootStrap>", "    </BootStrap>", "    <tarq>", "    <Refused>x</Refused>",
          "    </tarq>", "    <ExitScript>", "    </ExitScript>", kEnd},
         {"    <BootStrap>", "    </BootStrap>", "    <tarq>", "    <Refused>x</Refused>",
          "    </tarq>", "    <ExitScript>", "    </ExitScript>"}},
        {"detection's line held until the element opens",
         {"    <BootStrap>", notRead, "    </BootStrap>", "    <tarq>", "    </tarq>", kEnd},
         {"    <BootStrap>", "    </BootStrap>", "    <tarq>", notRead, "    </tarq>"}},
        {"the end's line before the closing marks",
         {"    <tarq>", "    </tarq>", "    <ExitScript>", "    </ExitScript>", moved, kEnd},
         {"    <tarq>", moved, "    </tarq>", "    <ExitScript>", "    </ExitScript>"}},
        {"a failed statement leaves the element to close",
         {"    <tarq>", "    <Refused>x</Refused>", moved, kEnd},
         {"    <tarq>", "    <Refused>x</Refused>", moved, "    </tarq>"}},
        {"no element opened: no place for a line",
         {"    <BootStrap>", notRead, "    </BootStrap>", moved, kEnd},
         {"    <BootStrap>", "    </BootStrap>"}},
        {"nothing after the end",
         {"    <tarq>", "    </tarq>", kEnd, moved, kEnd},
         {"    <tarq>", "    </tarq>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Logged(c.written), c.logged) << c.name;
}

TEST(RunTraceLines, AStageMarkIsAnElementNameAlone)
{
    for (const char* mark : {"    <tarq>", "    </tarq>", "  </RunScript>", "<Quillbay>"})
        EXPECT_TRUE(RunTraceLines::IsStageMark(mark)) << mark;
    for (const char* line :
         {"    <Moved>a</Moved>", "    <>", "    </>", "", "    tarq", "    <a b>", "<NotRead>x"})
        EXPECT_FALSE(RunTraceLines::IsStageMark(line)) << line;
}

}  // namespace
}  // namespace setup::engine
