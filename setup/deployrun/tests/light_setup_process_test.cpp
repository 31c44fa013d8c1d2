// "Run Light Mode Setup" end to end: the setup writes a light setup (itself, carrying a script
// file) in the file's place and starts it without waiting; the light setup runs on after the
// script has ended, and the file comes back once it has.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/process_runner_win32.h"

namespace {

using namespace setup::deployrun::testing;
namespace fs = std::filesystem;

// A light setup started without waiting outlives the script that started it (its own script runs
// the launch probe for a while): the script's end waits for it, so that the line saying how it
// ended and that the file is back stands in the trace log inside the script's element, before it
// closes. The file is back as it was, and nothing of the light setup stays beside it.
TEST_F(DeployrunProcessTest, ALightSetupThatOutlivesTheScriptIsToldOfInsideTheScriptsElement)
{
    const std::string folder = m_work + "light\\";
    fs::create_directories(folder);
    const std::string file = folder + "light.exe";
    const std::string carried = testsupport::BuildCompiledScript(
        testsupport::ParseStatements("Run Program | " + BinDir() +
                                     "setup_launch_probe.exe | TRUE | exit=0 sleep=2000 | TRUE | "
                                     "CODE\n"));
    std::ofstream(file, std::ios::binary) << carried;
    // What a light setup finds beside it, under its own name, as a setup does.
    for (const char* extension : {".res", ".msi"})
        fs::copy_file(BinDir() + "deployrun_fixture.res", folder + "light" + extension);
    const std::string program =
        Write(Image("Run Light Mode Setup | " + file + " | CODE | /qn OVERRIDECACHE=" + m_work +
                    "lightcache\\ | FALSE\n"));
    const std::string record = m_work + "probe.txt";
    const testsupport::ProcessResult result =
        testsupport::RunProcess(program, LaunchProbeOptions(m_work + "tmp", record));
    ASSERT_TRUE(result.started) << result.startFailure;
    EXPECT_EQ(result.exitCode, 0u);

    const std::vector<std::string>& trace = result.trace;
    const auto closing = std::find(trace.begin(), trace.end(), "    </tarq>");
    ASSERT_NE(closing, trace.end());
    const auto putBack =
        std::find(trace.begin(), trace.end(),
                  "    <PutBack>Run Light Mode Setup: \"" + file +
                      "\" is back at its name: the light setup ended with exit code 0</PutBack>");
    ASSERT_NE(putBack, trace.end()) << "no line of the light setup's end";
    EXPECT_LT(putBack, closing);
    // The light setup ran its own script, which started the probe.
    EXPECT_NE(ReadFile(record).find("cmd="), std::string::npos);
    EXPECT_EQ(ReadFile(file), carried);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(folder))
        beside.push_back(entry.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"light.exe", "light.msi", "light.res"}));
}

}  // namespace
