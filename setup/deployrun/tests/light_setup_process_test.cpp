// "Run Light Mode Setup" end to end: the setup writes a light setup (itself, carrying a script
// file) in the file's place and starts it without waiting; the light setup runs on after the
// script has ended, and the file comes back once it has. Light setups chained in one folder.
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

// The lines of the trace log from the first that contains `text`; the end when none does.
std::vector<std::string>::const_iterator LineWith(const std::vector<std::string>& trace,
                                                  const std::string& text)
{
    return std::find_if(trace.begin(), trace.end(), [&text](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first line of a file as the launch probe records it.
std::string FirstLine(const std::string& path)
{
    const std::string text = ReadFile(path).substr(0, 255);
    return text.substr(0, text.find_first_of("\r\n"));
}

// A light setup started without waiting outlives the script that started it (its own script runs
// the launch probe longer than the script's end waits before saying so): the run says that it
// waits for it, and the line saying how it ended and that the file is back stands in the trace log
// inside the script's element, before it closes. The file is back as it was, and nothing of the
// light setup stays beside it.
TEST_F(DeployrunProcessTest, ALightSetupThatOutlivesTheScriptIsToldOfInsideTheScriptsElement)
{
    const std::string folder = m_work + "light\\";
    fs::create_directories(folder);
    const std::string file = folder + "light.exe";
    const std::string carried = testsupport::BuildCompiledScript(
        testsupport::ParseStatements("Run Program | " + BinDir() +
                                     "setup_launch_probe.exe | TRUE | exit=0 sleep=8000 | TRUE | "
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
    const auto stillRuns = LineWith(trace, "<StillRuns>Run Light Mode Setup: \"" + file + "\"");
    ASSERT_NE(stillRuns, trace.end()) << "the run did not say that it waits";
    const auto putBack =
        std::find(trace.begin(), trace.end(),
                  "    <PutBack>Run Light Mode Setup: \"" + file +
                      "\" is back at its name: the light setup ended with exit code 0</PutBack>");
    ASSERT_NE(putBack, trace.end()) << "no line of the light setup's end";
    EXPECT_LT(stillRuns, putBack);
    EXPECT_LT(putBack, closing);
    EXPECT_EQ(LineWith(trace, "NotPutBack"), trace.end());
    // The light setup ran its own script, which started the probe.
    EXPECT_NE(ReadFile(record).find("cmd="), std::string::npos);
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"light.exe", "light.msi", "light.res"}));
}

// Light setups chained as a setup author would: two from one folder, the second started while the
// first still runs, and the first starting a light setup of a file beside itself. Each starts with
// this setup's library (the probe each runs in that folder records the library it finds there),
// the later ones leaving it at its name where the earlier holds it; each is told of inside the
// script's element, and once none runs, the folder is as it was.
TEST_F(DeployrunProcessTest, LightSetupsBesideOneStillRunningStartWithTheSetupsLibrary)
{
    const std::string folder = m_work + "light\\";
    fs::create_directories(folder);
    fs::copy_file(BinDir() + "setup_launch_probe.exe", folder + "setup_launch_probe.exe");
    const auto lightSetup = [&](const std::string& name, const std::string& statements) {
        std::ofstream(folder + name + ".exe", std::ios::binary)
            << testsupport::BuildCompiledScript(testsupport::ParseStatements(statements));
        for (const char* extension : {".res", ".msi"})
            fs::copy_file(BinDir() + "deployrun_fixture.res", folder + name + extension);
        return folder + name + ".exe";
    };
    const auto probe = [&](const std::string& tag, int sleep) {
        return "Run Program | " + folder +
               "setup_launch_probe.exe | TRUE | exit=0 sleep=" + std::to_string(sleep) +
               " tag=" + tag + " | TRUE | CODE\n";
    };
    const auto start = [&](const std::string& file, const std::string& cache, bool wait) {
        return "Run Light Mode Setup | " + file + " | CODE | /qn /l=" + m_work + cache +
               ".log OVERRIDECACHE=" + m_work + cache + "\\ | " + (wait ? "TRUE" : "FALSE") + "\n";
    };
    const std::string inner = lightSetup("inner", probe("inner", 500));
    const std::string first =
        lightSetup("first", probe("first", 3000) + start(inner, "innercache", true));
    const std::string second = lightSetup("second", probe("second", 3000));
    const std::string program =
        Write(Image(start(first, "firstcache", false) + start(second, "secondcache", false)));
    const std::string record = m_work + "probe.txt";
    testsupport::ProcessOptions options = LaunchProbeOptions(m_work + "tmp", record);
    options.environment.push_back({"LAUNCH_PROBE_LIBRARY", "1"});
    const testsupport::ProcessResult result = testsupport::RunProcess(program, options);
    ASSERT_TRUE(result.started) << result.startFailure;
    EXPECT_EQ(result.exitCode, 0u);

    const std::string library = FirstLine(BinDir() + "qbr.lib");
    for (const char* tag : {"first", "second", "inner"}) {
        SCOPED_TRACE(tag);
        const std::string text = ReadFile(record + "." + tag);
        EXPECT_NE(text.find("\nlib=" + library + "\n"), std::string::npos) << text;
    }
    const std::vector<std::string>& trace = result.trace;
    const auto closing = std::find(trace.begin(), trace.end(), "    </tarq>");
    for (const std::string& file : {first, second}) {
        SCOPED_TRACE(file);
        const auto putBack = LineWith(trace, "<PutBack>Run Light Mode Setup: \"" + file + "\"");
        EXPECT_LT(putBack, closing);
    }
    EXPECT_EQ(LineWith(trace, "<Refused>"), trace.end());
    EXPECT_EQ(LineWith(trace, "NotPutBack"), trace.end());
    const std::vector<std::string> firstTrace =
        testsupport::ReadUtf16Lines(m_work + "firstcache.log");
    EXPECT_FALSE(firstTrace.empty());
    EXPECT_EQ(LineWith(firstTrace, "<Refused>"), firstTrace.end());
    EXPECT_EQ(NamesIn(folder),
              (std::vector<std::string>{"first.exe", "first.msi", "first.res", "inner.exe",
                                        "inner.msi", "inner.res", "second.exe", "second.msi",
                                        "second.res", "setup_launch_probe.exe"}));
}

}  // namespace
