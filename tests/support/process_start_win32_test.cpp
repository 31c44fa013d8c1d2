// A program that cannot start says why: the command and the system's error of each attempt reach
// the test's failure message; a program that starts runs once.
#include "tests/support/process_start_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/support/process_runner_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace testsupport {
namespace {

TEST(StartProcess, AMissingProgramReportsTheCommandAndEachAttemptsError)
{
    const std::wstring command = L"\"C:\\no such folder\\missing.exe\" /x";
    const StartedProcess started = StartProcess({}, command);
    EXPECT_FALSE(started);
    EXPECT_NE(started.failure.find("could not start \"C:\\no such folder\\missing.exe\" /x"),
              std::string::npos)
        << started.failure;
    // The path not found (Windows) or the file not found (Wine).
    EXPECT_TRUE(started.failure.find("error 2 (") != std::string::npos ||
                started.failure.find("error 3 (") != std::string::npos)
        << started.failure;

    ExitStatus status;
    status.startFailure = started.failure;
    EXPECT_FALSE(status == 0xFFFFFFFFu);
    std::ostringstream shown;
    shown << status;
    EXPECT_EQ(shown.str(), started.failure);
}

// The program adds a line to a file each time it runs: one line, one run.
TEST(StartProcess, AStartedProgramRunsOnceWithItsExitCode)
{
    const ScratchFolder scratch;
    const std::wstring runs = scratch / L"runs.txt";
    const StartedProcess started =
        StartProcess({}, L"cmd.exe /c echo ran>>" + runs + L"& exit 7");
    ASSERT_TRUE(started) << started.failure;
    ASSERT_EQ(::WaitForSingleObject(started.process.Get(), 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(started.process.Get(), &code);
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(started.failure.empty());
    const std::vector<std::uint8_t> lines = ReadWholeFile(runs);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
}

}  // namespace
}  // namespace testsupport
