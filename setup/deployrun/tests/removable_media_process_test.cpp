// A setup started from a removable disc whose disc is taken out while the script runs: it records
// its state, closes the trace, removes its support folder and ends at once. The disc is a drive
// letter of the test's Wine prefix, removable, behind a folder of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/wine_drive_win32.h"

namespace {

using namespace setup::deployrun::testing;

// Waits (a minute at most) until the file exists.
bool AppearsInTime(const std::string& path)
{
    for (int i = 0; i < 600; ++i) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST_F(DeployrunProcessTest, ASetupWhoseDiscIsTakenOutRecordsItsStateAndEndsAtOnce)
{
    std::filesystem::create_directories(m_work + "disc");
    std::filesystem::create_directories(m_work + "no disc");
    const std::wstring disc(m_work.begin(), m_work.end());
    testsupport::WineDrive drive(REMOVABLE_DRIVE_LETTER, disc + L"disc", DRIVE_REMOVABLE);
    const std::wstring driveRoot = drive.Root();
    const std::string root(driveRoot.begin(), driveRoot.end());
    if (!drive.Mapped())
        GTEST_SKIP() << "drive " << root << " cannot be made a removable drive here";

    // The script tells it has started, then waits in a plug-in until the test lets it go on.
    const std::string started = m_work + "started.txt";
    const std::string goOn = m_work + "go on";
    const std::string written =
        Write(Image(SaveStatement("started.txt") + "Call DLL Function | wait-for:" + goOn +
                        " | setup_probe_plugin.dll\n",
                    PluginProject()),
              "disc\\Setup");
    const std::string program =
        root + "Setup\\" + std::filesystem::path(written).filename().string();
    for (const bool takenOut : {false, true}) {
        SCOPED_TRACE(takenOut ? "disc taken out" : "disc left in");
        std::filesystem::remove(started);
        std::filesystem::remove(goOn);
        ASSERT_TRUE(drive.Remap(disc + L"disc"));
        testsupport::RunningProcess setup(program, Options("/qn"));
        const bool running = AppearsInTime(started);
        EXPECT_TRUE(running);
        // Another disc in the drive: the drive stays, the setup's folder is gone.
        if (takenOut && running) {
            EXPECT_TRUE(drive.Remap(disc + L"no disc"));
        }
        std::ofstream(goOn) << "go";
        const testsupport::ProcessResult result = setup.Wait();
        EXPECT_EQ(Saved("started.txt")["EXEDIR"], root + "Setup\\");
        EXPECT_EQ(result.exitCode, 0u);
        ASSERT_GE(result.trace.size(), 3u);
        const std::vector<std::string> end(result.trace.end() - 3, result.trace.end());
        const std::vector<std::string> expected =
            takenOut ? std::vector<std::string>{"  <RemovableMediaPrematureEject>",
                                                "  </RemovableMediaPrematureEject>", "</Quillbay>"}
                     : std::vector<std::string>{"  <CachedSupportDir>", "  </CachedSupportDir>",
                                                "</Quillbay>"};
        EXPECT_EQ(end, expected);
        EXPECT_TRUE(SupportFoldersLeft().empty());
    }
}

}  // namespace
