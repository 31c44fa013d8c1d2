// The whole setup run under a temporary folder spelled oddly, open to others, or left for a
// program started without waiting: it starts, extracts its resources, runs its script and the
// program it starts in the folder TEMP names, or, where that does not serve, in a folder of its
// own in the place of its kind of run (moved into the test's folder for the test).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/deployrun/setup_main.h"
#include "setup/deployrun/tests/deployrun_fixture.h"
#include "setup/engine/system/unwaited_programs.h"
#include "tests/support/account_folders_win32.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/system_temp_win32.h"

namespace setup::deployrun::testing {

// The runs of a setup with the places a run whose TEMP does not serve works in moved into the
// test's folder for the test's length: the account's local application data ("local") and the
// system's temporary folder ("systemp").
class OwnTempFolderProcessTest : public DeployrunProcessTest
{
protected:
    static void SetUpTestSuite()
    {
        if (testsupport::TokenElevated())
            std::printf("not checked: %s\n", testsupport::kRunWithoutElevationNotChecked);
    }
    void SetUp() override
    {
        DeployrunProcessTest::SetUp();
        for (const char* folder : {"local", "ProgramData", "systemp"})
            std::filesystem::create_directories(m_work + folder);
        m_moved.emplace(core::AnsiToWide(m_work + "local"),
                        core::AnsiToWide(m_work + "ProgramData"));
        if (!m_moved->Moved())
            GTEST_SKIP() << testsupport::kAppDataNotMoved;
        m_systemTemp.emplace(core::AnsiToWide(m_work + "systemp"));
        ASSERT_TRUE(m_systemTemp->Moved());
    }
    void TearDown() override
    {
        m_systemTemp.reset();
        m_moved.reset();
        DeployrunProcessTest::TearDown();
    }

    // Where a run of the setup makes its own folder: an elevated one's in its container in the
    // system's temporary folder, any other's below the account's local application data.
    std::string OwnPlace() const
    {
        return m_work + (testsupport::TokenElevated() ? "systemp\\qbc" : "local");
    }

    std::optional<testsupport::MovedAppDataFolders> m_moved;
    std::optional<testsupport::MovedSystemTemp> m_systemTemp;
};

namespace {

namespace fs = std::filesystem;

// What the launch probe was started with as its TEMP; empty when it did not record one.
std::string StartedWithTemp(const std::string& record)
{
    const std::string started = ReadFile(record);
    const std::size_t at = started.find("\nenv=TEMP=");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + 10;
    return started.substr(from, started.find('\n', from) - from);
}

// TEMP relative to the folder the setup is started in, spelled with the long or the device
// prefix, with fullwidth dots and a fullwidth separator in a folder's name (whose best-fit ANSI
// spelling "..\other" names another folder), with a trailing dot, or naming a file: the setup
// runs whole in the folder TEMP opens or, where that is no folder (a file), in a folder of its own,
// every name it gives (TEMPDIR, the support folder, the TEMP of the program it starts) reading
// back as that folder and nothing left there at its end; never a crash, never a refusal, and
// nothing lands in the other folder.
TEST_F(OwnTempFolderProcessTest, AnOddlySpelledTemporaryFolderIsRunInAsItselfOrInOneOfTheRunsOwn)
{
    enum class Spelled
    {
        InTestFolder,
        AsItStands,
        LongPrefix,
        DevicePrefix,
    };
    struct Case
    {
        const char* name;
        Spelled spelled;
        const wchar_t* temp;
        const wchar_t* worksIn;  // below the test's folder; none: a folder of the run's own
    };
    const Case cases[] = {
        {"a relative name", Spelled::AsItStands, L"tmp", L"current\\tmp"},
        {"the long prefix", Spelled::LongPrefix, L"Temp", L"Temp"},
        {"the device prefix", Spelled::DevicePrefix, L"Temp", L"Temp"},
        {"fullwidth dots and separator in a name", Spelled::InTestFolder,
         L"wide\\\uFF0E\uFF0E\uFF3Cother", L"wide\\\uFF0E\uFF0E\uFF3Cother"},
        {"a trailing dot", Spelled::InTestFolder, L"Temp.", L"Temp"},
        {"a file", Spelled::InTestFolder, L"file.txt", nullptr},
    };
    const std::string program = LaunchProbeSetup(true);
    const std::wstring work = core::AnsiToWide(m_work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"current", "Temp", "other", "wide"})
            fs::create_directories(m_work + folder);
        ASSERT_TRUE(::CreateDirectoryW((work + L"wide\\\uFF0E\uFF0E\uFF3Cother").c_str(), nullptr));
        std::ofstream(m_work + "file.txt") << "a file";
        const std::wstring temp = c.spelled == Spelled::AsItStands     ? std::wstring(c.temp)
                                  : c.spelled == Spelled::LongPrefix   ? L"\\\\?\\" + work + c.temp
                                  : c.spelled == Spelled::DevicePrefix ? L"\\\\.\\" + work + c.temp
                                                                       : work + c.temp;
        const std::string record = m_work + "probe.txt";
        fs::remove(record);
        fs::remove(m_work + "saved.txt");
        testsupport::ProcessOptions options = LaunchProbeOptions(std::string(), record);
        options.wideEnvironment = {{L"TMP", temp}, {L"TEMP", temp}};
        // Started in its folder, which it inherits.
        testsupport::ProcessResult result;
        {
            const testsupport::CurrentFolderScope current(work + L"current");
            ASSERT_TRUE(current.Entered());
            result = testsupport::RunProcess(program, options);
        }
        EXPECT_EQ(result.exitCode, 0u);
        ASSERT_FALSE(result.trace.empty());
        EXPECT_EQ(result.trace.back(), "</Quillbay>");
        const auto saved = Saved();
        const std::string support = saved.at("SUPPORTDIR");
        if (c.worksIn == nullptr) {
            // The run's own folder is gone again by now: its names are compared.
            const std::string own = OwnPlace() + "\\qbt";
            EXPECT_EQ(saved.at("TEMPDIR"), own + "\\");
            EXPECT_EQ(support.rfind(own + "\\qbr", 0), 0u) << support;
            EXPECT_EQ(StartedWithTemp(record), own);
            EXPECT_FALSE(fs::exists(own));
        } else {
            const std::wstring worksIn = work + c.worksIn;
            const core::FileIdentity folder = core::IdentityAt(worksIn);
            const auto names = [&](const std::string& path) {
                return core::SameIdentity(core::IdentityAt(core::AnsiToWide(path)), folder);
            };
            EXPECT_TRUE(names(saved.at("TEMPDIR"))) << saved.at("TEMPDIR");
            EXPECT_TRUE(names(support.substr(0, support.rfind('\\', support.size() - 2))))
                << support;
            EXPECT_TRUE(names(StartedWithTemp(record))) << ReadFile(record);
            EXPECT_EQ(testsupport::FolderNames(worksIn), std::vector<std::wstring>{});
        }
        EXPECT_EQ(testsupport::FolderNames(work + L"other"), std::vector<std::wstring>{});
        EXPECT_EQ(ReadFile(m_work + "file.txt"), "a file");
        for (const char* folder : {"current", "Temp", "other", "wide"})
            fs::remove_all(m_work + folder);
    }
    EXPECT_EQ(testsupport::FolderNames(core::AnsiToWide(OwnPlace())), std::vector<std::wstring>{});
}

// What the launch probe recorded of its later write in its temporary folder, once it has; empty
// when it has not within half a minute.
std::string LaterRecord(const std::string& record)
{
    std::string later;
    for (int waited = 0; waited < 600 && later.empty(); ++waited) {
        ::Sleep(50);
        later = ReadFile(record + ".later");
    }
    return later;
}

// A temporary folder open for everybody to replace what it holds (a TEMP set by policy to a
// C:\Temp its users may change; mode 777 under Wine) is not worked in: the run works in a folder of
// its own in the place of its kind of run, and TEMPDIR, the support folder and the
// programs the run starts all get that folder; it is gone again at the end, and nothing was made
// in the TEMP.
TEST_F(OwnTempFolderProcessTest, ATemporaryFolderOthersMayReplaceInIsLeftForOneOfTheRunsOwn)
{
    const std::string record = m_work + "probe.txt";
    const std::string program = LaunchProbeSetup(true);
    fs::create_directories(m_work + "open");
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(m_work + "open")));
    const testsupport::ProcessResult result =
        testsupport::RunProcess(program, LaunchProbeOptions(m_work + "open", record));
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    const std::string own = OwnPlace() + "\\qbt";
    const auto saved = Saved();
    EXPECT_EQ(saved.at("TEMPDIR"), own + "\\");
    EXPECT_EQ(saved.at("SUPPORTDIR").rfind(own + "\\qbr", 0), 0u) << saved.at("SUPPORTDIR");
    const std::string started = ReadFile(record);
    EXPECT_NE(started.find("\nenv=TEMP=" + own + "\n"), std::string::npos) << started;
    EXPECT_NE(started.find("\nenv=TMP=" + own + "\n"), std::string::npos) << started;
    EXPECT_TRUE(fs::is_empty(m_work + "open"));
    EXPECT_FALSE(fs::exists(own));
}

// Another user made every numbered name ("qbt" .. "qbt999") first in the place where the run makes
// its own folder, and the TEMP is one others may replace in: the run's own folder takes the name of
// a new GUID there, which nobody could have made first, and everything the run hands on names it;
// it is gone at the end, and the other's folders stay as they are.
TEST_F(OwnTempFolderProcessTest, WhereEveryNumberedNameIsTakenTheRunsOwnFolderTakesAGuidsName)
{
    const std::string record = m_work + "probe.txt";
    const std::string program = LaunchProbeSetup(true);
    fs::create_directories(m_work + "open");
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(m_work + "open")));
    // The place is the run's to make (an elevated run's container): a first run makes it, and the
    // names are taken in it then.
    ASSERT_EQ(
        testsupport::RunProcess(program, LaunchProbeOptions(m_work + "open", m_work + "first.txt"))
            .exitCode,
        0u);
    std::vector<std::wstring> taken;
    for (int n = 0; n < 1000; ++n) {
        const std::string name = "qbt" + (n == 0 ? std::string() : std::to_string(n));
        ASSERT_TRUE(fs::create_directory(OwnPlace() + "\\" + name));
        taken.push_back(core::AnsiToWide(name));
    }
    std::sort(taken.begin(), taken.end());
    const testsupport::ProcessResult result =
        testsupport::RunProcess(program, LaunchProbeOptions(m_work + "open", record));
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    const auto saved = Saved();
    const std::string tempDir = saved.at("TEMPDIR");
    const std::string stem = OwnPlace() + "\\qbt{";
    // "qbt" and a GUID in braces: eight, four, four, four and twelve digits.
    ASSERT_EQ(tempDir.rfind(stem, 0), 0u) << tempDir;
    EXPECT_EQ(tempDir.size(), stem.size() + 37 + 1) << tempDir;
    EXPECT_EQ(tempDir.substr(tempDir.size() - 2), "}\\");
    EXPECT_EQ(saved.at("SUPPORTDIR").rfind(tempDir + "qbr", 0), 0u) << saved.at("SUPPORTDIR");
    EXPECT_EQ(StartedWithTemp(record), tempDir.substr(0, tempDir.size() - 1));
    EXPECT_FALSE(fs::exists(tempDir));
    std::vector<std::wstring> left = testsupport::FolderNames(core::AnsiToWide(OwnPlace()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, taken);
    EXPECT_TRUE(fs::is_empty(m_work + "open"));
}

// A program the run starts without waiting keeps its TEMP: the run's own folder stays after the run
// has ended, noting the program, and the program still works in it then. Once it has ended, the
// next run (which works in a folder of its own beside it) removes it; a run that started none
// removes its own at its end.
TEST_F(OwnTempFolderProcessTest, AProgramStartedWithoutWaitingFindsItsTemporaryFolderAfterTheRun)
{
    const std::string record = m_work + "probe.txt";
    const std::string go = m_work + "go.txt";
    const std::string program = LaunchProbeSetup(false);
    fs::create_directories(m_work + "open");
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(m_work + "open")));
    testsupport::ProcessOptions options = LaunchProbeOptions(m_work + "open", record);
    options.environment.emplace_back("LAUNCH_PROBE_LATER", go);
    const testsupport::ProcessResult result = testsupport::RunProcess(program, options);
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    const std::string own = OwnPlace() + "\\qbt";
    EXPECT_EQ(Saved().at("TEMPDIR"), own + "\\");
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_EQ(testsupport::FolderNames(core::AnsiToWide(own)),
              std::vector<std::wstring>{L"qbt.started"});
    std::ofstream(go) << "go";
    EXPECT_EQ(LaterRecord(record), "written in " + own + "\\");
    // Its process ends a moment after it recorded that.
    const std::string started = ReadFile(record);
    const std::size_t pid = started.find("\npid=");
    ASSERT_NE(pid, std::string::npos) << started;
    const core::UniqueProcess probe(
        ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(started.substr(pid + 5)))));
    if (probe) {
        EXPECT_EQ(::WaitForSingleObject(probe.Get(), 30000), WAIT_OBJECT_0);
    }

    fs::remove(record);
    fs::remove(record + ".later");
    const testsupport::ProcessResult next = testsupport::RunProcess(
        LaunchProbeSetup(true), LaunchProbeOptions(m_work + "open", record));
    EXPECT_EQ(next.exitCode, 0u);
    EXPECT_EQ(Saved().at("TEMPDIR"), own + "1\\");
    EXPECT_EQ(testsupport::FolderNames(core::AnsiToWide(OwnPlace())), std::vector<std::wstring>{});
}

// The process id a launch probe recorded, once it has; 0 when it has not within half a minute.
DWORD RecordedProcessId(const std::string& record)
{
    std::string started;
    for (int waited = 0; waited < 600 && started.empty(); ++waited) {
        started = ReadFile(record);
        if (started.empty())
            ::Sleep(50);
    }
    const std::size_t pid = started.find("\npid=");
    return pid == std::string::npos ? 0 : static_cast<DWORD>(std::stoul(started.substr(pid + 5)));
}

// A launcher the run starts (a bootstrapper, "cmd /c start"), waited for or not, ends at once while
// the program it started lives on with the run's folder as its TEMP: the run's end keeps the
// folder, its note naming that program, and a later run leaves it while the program runs, although
// the launcher it started has ended. The program then still works in it; once it has ended, the
// next run removes the folder. The run goes on after the start, as a setup does, until that
// program runs.
TEST_F(OwnTempFolderProcessTest, AProgramALauncherStartedKeepsTheRunsFolderWhileItRuns)
{
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "a waited launcher" : "a launcher not waited for");
        const std::string record = m_work + "probe.txt";
        const std::string go = m_work + "go.txt";
        fs::create_directories(m_work + "open");
        ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(m_work + "open")));
        testsupport::ProcessOptions options = LaunchProbeOptions(m_work + "open", record);
        options.environment.emplace_back("LAUNCH_PROBE_LATER", go);
        const std::string probe = BinDir() + "setup_launch_probe.exe";
        const std::string setup = Write(
            Image(SaveStatement() + "Run Program | " + probe + " | TRUE | launcher exit=0 | " +
                      (wait ? "TRUE" : "FALSE") + " | CODE\nRun Program | " + probe +
                      " | TRUE | await=" + record + " | TRUE | CODE\n",
                  PluginProject()));
        const testsupport::ProcessResult result = testsupport::RunProcess(setup, options);
        EXPECT_EQ(result.exitCode, 0u);
        const std::string own = OwnPlace() + "\\qbt";
        EXPECT_EQ(Saved().at("TEMPDIR"), own + "\\");
        const DWORD child = RecordedProcessId(record);
        ASSERT_NE(child, 0u);
        const core::UniqueProcess running(::OpenProcess(SYNCHRONIZE, FALSE, child));
        ASSERT_TRUE(fs::is_directory(own));
        const std::optional<std::vector<engine::StartedProgram>> noted =
            engine::ParseKeptNote(ReadFile(own + "\\qbt.started"));
        ASSERT_TRUE(noted);
        EXPECT_TRUE(std::any_of(noted->begin(), noted->end(),
                                [child](const engine::StartedProgram& p) { return p.id == child; }))
            << ReadFile(own + "\\qbt.started");

        // A run while it still runs passes the folder over.
        const std::string other = m_work + "other.txt";
        EXPECT_EQ(testsupport::RunProcess(LaunchProbeSetup(true),
                                          LaunchProbeOptions(m_work + "open", other))
                      .exitCode,
                  0u);
        EXPECT_EQ(Saved().at("TEMPDIR"), own + "1\\");
        EXPECT_TRUE(fs::is_directory(own));

        std::ofstream(go) << "go";
        EXPECT_EQ(LaterRecord(record), "written in " + own + "\\");
        if (running) {
            EXPECT_EQ(::WaitForSingleObject(running.Get(), 30000), WAIT_OBJECT_0);
        }
        EXPECT_EQ(testsupport::RunProcess(LaunchProbeSetup(true),
                                          LaunchProbeOptions(m_work + "open", other))
                      .exitCode,
                  0u);
        EXPECT_EQ(testsupport::FolderNames(core::AnsiToWide(OwnPlace())),
                  std::vector<std::wstring>{});
        for (const std::string& file : {record, record + ".later", go, other})
            fs::remove(file);
    }
}

}  // namespace
}  // namespace setup::deployrun::testing
