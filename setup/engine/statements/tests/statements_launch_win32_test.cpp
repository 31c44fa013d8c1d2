// "Run Program", "Run Program As" and "Register Library" with a program and server libraries of
// the tests' own, each test in its own temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/statements/launch_plan.h"
#include "setup/engine/statements/tests/launch_test_fixture.h"
#include "setup/engine/workers/worker_wait_win32.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {
namespace {

TEST_F(LaunchStatementTest, RunProgramExitCodesWaitedAndNotWaited)
{
    // The probe writes the folder it started in to its record, and each run is checked against the
    // folder that holds the probe itself.
    const std::string programFolder = FolderOf(ProbePath());
    struct Case
    {
        const char* arguments;
        const char* wait;
        const char* code;
    };
    // Each case gives the probe's arguments, the wait flag and the expected result. The last case
    // is not waited for, so the statement reports 259, the code Windows gives (STILL_ACTIVE) for a
    // process still running, while the probe exits with 4 later.
    const Case cases[] = {
        {"exit=3", "TRUE", "3"},
        {"exit=0", "true", "0"},
        {"exit=300", "TRUE", "300"},  // beyond a byte: Windows parents see all of it
        {"exit=4 sleep=4000", "FALSE", "259"},
    };
    for (const Case& c : cases) {
        ::DeleteFileA(m_record.c_str());
        Run({std::string("Run Program|$PROBE$|TRUE|") + c.arguments + "|" + c.wait + "|CODE"});
        EXPECT_EQ(GetVariable("CODE"), c.code) << c.arguments;
        // The current folder and the worker's busy flag are restored after each statement, whether
        // it was waited for or not.
        EXPECT_EQ(CurrentFolder(), m_startFolder);
        EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);
        // The probe that is not waited for may not have written its record when Run returns, hence
        // the wait before reading it.
        ASSERT_TRUE(WaitForRecord()) << c.arguments;
        const ProbeRecord record = ReadRecord(m_record);
        EXPECT_NE(record.commandLine.find(c.arguments), std::string::npos) << record.commandLine;
        // The program starts in its own folder.
        EXPECT_EQ(FolderOf(record.folder + "\\"), programFolder);
    }
}

TEST_F(LaunchStatementTest, SilentRunsWaitForTheWorkerWithoutAMessageLoop)
{
    SilentMode = true;
    // Both launch kinds must deliver their exit codes in silent mode, and the worker flag must be
    // clear afterwards.
    Run({"Run Program|$PROBE$|TRUE|exit=12|TRUE|CODE",
         "Run Program As|$PROBE$||exit=13|1||||ASCODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "12");
    EXPECT_EQ(GetVariable("ASCODE"), "13");
    EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);
}

TEST_F(LaunchStatementTest, LaunchedProgramsLeaveNoHandlesBehind)
{
    // An ended process stays openable while anyone still holds a handle to it.
    const std::string lines[] = {"Run Program|$PROBE$|TRUE|exit=0|TRUE|CODE",
                                 "Run Program As|$PROBE$||exit=0|1||||CODE|TRUE|",
                                 "Run Program As|$PROBE$||exit=0|1|$TARQ_UAC$|||CODE|TRUE|"};
    // Each of the three launch paths is checked, including a start as the $TARQ_UAC$ user.
    for (const std::string& line : lines) {
        ::DeleteFileA(m_record.c_str());
        Run({line});
        const ProbeRecord record = ReadRecord(m_record);
        ASSERT_NE(record.processId, 0u) << line;
        // Up to 400 tries 50 ms apart, about 20 seconds, are allowed for the process id to stop
        // being openable.
        bool gone = false;
        // A process the system has not yet let go of after its end, on a slow machine.
        for (int attempt = 0; attempt < 400 && !gone; ++attempt) {
            const core::UniqueProcess process(
                ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(record.processId)));
            // An empty handle means OpenProcess failed, so the id no longer names a process. The
            // handle from each try is closed at the end of its iteration, so the test itself never
            // keeps the probe alive.
            gone = !process;
            if (!gone)
                ::Sleep(50);
        }
        EXPECT_TRUE(gone) << line;
    }
}

TEST_F(LaunchStatementTest, RunProgramOfAMissingFile)
{
    // The line without a result variable must run without failing; the line with one stores -1 for
    // a program that cannot be started.
    Run({"Run Program|" + m_folder + "absent.exe|FALSE||TRUE|CODE",
         "Run Program|" + m_folder + "absent.exe|FALSE||TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "-1");
    EXPECT_EQ(CurrentFolder(), m_startFolder);
}

TEST_F(LaunchStatementTest, AProgressThatIsNoNumberFailsTheStatement)
{
    SetVariable("PROGRESS", "half", "test");
    // A progress value that is not a number throws EConvertError even though the probe was
    // started, and the folder and the worker flag must still be restored.
    EXPECT_THROW(Run({"Run Program|$PROBE$|TRUE|exit=1 sleep=300|TRUE|CODE"}), rtl::EConvertError);
    EXPECT_EQ(CurrentFolder(), m_startFolder);
    EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);
    SetVariable("PROGRESS", "40", "test");
    SetVariable("PROGRESSTEXT", "Installing", "test");
    // With valid values, the progress number and text are copied into TARQ_thProgress and
    // TARQ_thProgressText.
    Run({"Run Program|$PROBE$|TRUE|exit=1|TRUE|CODE"});
    EXPECT_EQ(GetVariable("TARQ_thProgress"), "40");
    EXPECT_EQ(GetVariable("TARQ_thProgressText"), "Installing");
}

TEST_F(LaunchStatementTest, RunProgramAsEnvironmentPassedOrInherited)
{
    ::SetEnvironmentVariableA("LAUNCH_PROBE_MARKER", "inherited");
    // Parameters: program, folder, arguments, show, user, password, domain, result, wait, env.
    Run({"Run Program As|$PROBE$||exit=6|1||||CODE|TRUE|"});
    // An empty environment field lets the probe inherit the test process's variables. The command
    // line is the quoted program path followed by the arguments.
    EXPECT_EQ(GetVariable("CODE"), "6");
    ProbeRecord record = ReadRecord(m_record);
    EXPECT_TRUE(record.HasEntry("LAUNCH_PROBE_MARKER=inherited"));
    EXPECT_EQ(record.commandLine, "\"" + ProbePath() + "\" exit=6");

    ::DeleteFileA(m_record.c_str());
    // An empty line between the entries does not end the block early.
    SetVariable("ENV", "LAUNCH_PROBE_RECORD=" + m_record + "\r\n\r\nONLY_HERE=1", "test");
    // A given block replaces the inherited environment, so the marker is gone. The record path has
    // to travel inside the block for the probe to write its record at all.
    Run({"Run Program As|$PROBE$||exit=2|9||||CODE|TRUE|$ENV$"});
    EXPECT_EQ(GetVariable("CODE"), "2");
    record = ReadRecord(m_record);
    EXPECT_TRUE(record.HasEntry("ONLY_HERE=1"));
    EXPECT_FALSE(record.HasEntry("LAUNCH_PROBE_MARKER=inherited"));
}

TEST_F(LaunchStatementTest, RunProgramAsWorkingFolderIsSetAndRestored)
{
    const std::string work = m_folder + "work";
    ::CreateDirectoryA(work.c_str(), nullptr);
    // With a working folder given, the probe must start there, and the setup's own current folder
    // comes back afterwards.
    Run({"Run Program As|$PROBE$|" + work + "|exit=0|0||||CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "0");
    EXPECT_EQ(ReadRecord(m_record).folder, work);
    EXPECT_EQ(CurrentFolder(), m_startFolder);
}

TEST_F(LaunchStatementTest, RunProgramAsShellTokenUserFromASetupThatIsNotElevatedStartsDirectly)
{
    // A setup that is not elevated starts the probe itself for the $TARQ_UAC$ user; the record
    // proves the probe ran.
    Run({"Run Program As|$PROBE$||exit=5|0|$TARQ_UAC$|||CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "5");
    EXPECT_TRUE(Exists(m_record));
}

TEST_F(LaunchStatementTest, RunProgramAsAnUnknownUserIsRefusedByTheLogonStart)
{
    // An unknown user, password and domain make the start fail with kCreateProcessFailed, and the
    // probe never runs.
    Run({"Run Program As|$PROBE$||exit=4|0|nobody-here|secret|HOME|CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), std::to_string(kCreateProcessFailed));
    EXPECT_FALSE(Exists(m_record));
}

TEST_F(LaunchStatementTest, RunProgramAsFailures)
{
    // A show value that is not a number throws, while a missing program is reported as
    // kCreateProcessFailed, unlike the -1 that Run Program stores.
    EXPECT_THROW(Run({"Run Program As|$PROBE$||exit=0|normal||||CODE|TRUE|"}), rtl::EConvertError);
    Run({"Run Program As|" + m_folder + "absent.exe|||1||||CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), std::to_string(kCreateProcessFailed));
    // Not waited for: the code of a running program.
    Run({"Run Program As|$PROBE$||exit=1 sleep=4000|1||||CODE|FALSE|"});
    EXPECT_EQ(GetVariable("CODE"), "259");
}

TEST_F(LaunchStatementTest, RegisterLibraryByKind)
{
    const std::string ok = CopyIntoFolder("setup_register_ok.dll", "libs");
    const std::string fails = CopyIntoFolder("setup_register_fails.dll", "libs");
    const std::string faults = CopyIntoFolder("setup_register_faults.dll", "libs");
    const std::string noEntry = CopyIntoFolder("setup_probe_plugin.dll", "libs");
    struct Case
    {
        std::string file;
        const char* registering;
        const char* result;
        const char* recorded;
    };
    // The working library returns TRUE both ways. A failing or faulting entry, a library without
    // the entry, and missing .dll or .tlb files all return FALSE. The recorded text shows which
    // entry ran and stays empty when none did.
    const Case cases[] = {
        {ok, "TRUE", "TRUE", "register\n"},
        {ok, "FALSE", "TRUE", "unregister\n"},
        {fails, "TRUE", "FALSE", "register\n"},
        {faults, "TRUE", "FALSE", "register\n"},  // the fault ends the call, not the setup
        {faults, "FALSE", "FALSE", "unregister\n"},
        {noEntry, "TRUE", "FALSE", ""},
        {m_folder + "absent.dll", "TRUE", "FALSE", ""},
        {m_folder + "absent.tlb", "TRUE", "FALSE", ""},
        {m_folder + "absent.TLB", "FALSE", "FALSE", ""},
    };
    for (const Case& c : cases) {
        ::DeleteFileA(m_record.c_str());
        Run({"Register Library|" + c.file + "|" + c.registering + "|RESULT"});
        EXPECT_EQ(GetVariable("RESULT"), c.result) << c.file << " " << c.registering;
        EXPECT_EQ(ReadFile(m_record), c.recorded) << c.file;
        // The current folder is checked after every case, including the faulting library.
        EXPECT_EQ(CurrentFolder(), m_startFolder);
    }
}

TEST_F(LaunchStatementTest, RegisterLibraryTypeLibraryBothWays)
{
    const std::string library = CopyIntoFolder("setup_register_probe.tlb", "type library");
    const char* key = "TypeLib\\{6B1F0C2E-4D3A-4E55-9A1B-2C3D4E5F6071}\\1.2";
    const auto registered = [key] {
        // Opens the type library's registry key read-only; the key handle is released when the
        // lambda returns.
        core::UniqueKey opened;
        return ::RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, opened.Put()) == ERROR_SUCCESS;
    };
    Run({"Register Library|" + library + "|TRUE|RESULT"});
    EXPECT_EQ(GetVariable("RESULT"), "TRUE");
    EXPECT_TRUE(registered());
    Run({"Register Library|" + library + "|FALSE|RESULT"});
    EXPECT_EQ(GetVariable("RESULT"), "TRUE");
    EXPECT_FALSE(registered());
}

TEST_F(LaunchStatementTest, RegisterServerProgramWithABlankInItsPath)
{
    const std::string program = CopyIntoFolder("setup_launch_probe.exe", "with blank");
    // A program named after the path's first word would be started without the quotes.
    CopyIntoFolder("setup_launch_probe.exe", "with");
    ::MoveFileA((m_folder + "with\\setup_launch_probe.exe").c_str(),
                (m_folder + "with.exe").c_str());
    Run({"Register Library|" + program + "|TRUE|RESULT"});
    EXPECT_EQ(GetVariable("RESULT"), "TRUE");
    ASSERT_TRUE(WaitForRecord());
    const ProbeRecord record = ReadRecord(m_record);
    // A server program is registered by starting it with /regserver, with its path quoted so the
    // blank does not split it.
    EXPECT_EQ(record.commandLine, "\"" + program + "\" /regserver");
    EXPECT_EQ(CurrentFolder(), m_startFolder);
}

}  // namespace
}  // namespace setup::engine::testing
