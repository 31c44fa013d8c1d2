/*
 * Helpers and the fixture for the launch statement tests, which start the probe program and read
 * back the record it writes. SetUp makes a scratch folder per process and per test under the temp
 * folder. It then registers the launch statements with the process's WOW64 services and system
 * facts, and points the probe's record variables at record.txt in that folder. TearDown undoes
 * these steps: it restores the current folder, clears the probe variables, removes the tree, then
 * ends the GUI thread.
 */
#include "setup/engine/statements/tests/launch_test_fixture.h"

#include <sstream>

#include "core/text_convert.h"
#include "setup/engine/statements/statements_launch_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/rtl/thread_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::engine::testing {

using testsupport::TestProgramFolder;

std::string CurrentFolder()
{
    char buffer[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(sizeof(buffer), buffer);
    return buffer;
}

// A missing file gives empty text, so reading a record not yet written gives an empty ProbeRecord.
std::string ReadFile(const std::string& path)
{
    const std::wstring wide = core::AnsiToWide(path);
    if (!testsupport::FileExists(wide))
        return {};
    const std::vector<std::uint8_t> bytes = testsupport::ReadWholeFile(wide);
    return {bytes.begin(), bytes.end()};
}

bool Exists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ProbeRecord::HasEntry(const std::string& entry) const
{
    for (const std::string& line : environment) {
        if (line == entry)
            return true;
    }
    return false;
}

ProbeRecord ReadRecord(const std::string& path)
{
    ProbeRecord record;
    std::istringstream lines(ReadFile(path));
    // Lines are sorted by prefix, and unknown lines are skipped. Environment lines keep their
    // order. A pid line that is not a number makes stoul throw.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("cmd=", 0) == 0)
            record.commandLine = line.substr(4);
        else if (line.rfind("cwd=", 0) == 0)
            record.folder = line.substr(4);
        else if (line.rfind("pid=", 0) == 0)
            record.processId = std::stoul(line.substr(4));
        else if (line.rfind("tail=", 0) == 0)
            record.tail = line.substr(5);
        else if (line.rfind("lib=", 0) == 0)
            record.library = line.substr(4);
        else if (line.rfind("env=", 0) == 0)
            record.environment.push_back(line.substr(4));
    }
    return record;
}

void LaunchStatementTest::SetUp()
{
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof(temp), temp);
    // The process id and test name keep parallel test processes and successive tests apart. The
    // trailing backslash lets file names be appended directly. An already existing folder is
    // simply reused.
    m_folder = std::string(temp) + "launch_test_" + std::to_string(::GetCurrentProcessId()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
    ::CreateDirectoryA(m_folder.c_str(), nullptr);
    StatementTest::SetUp();
    ASSERT_TRUE(rtl::InitGuiThread());
    RegisterLaunchStatements(handlers,
                             {Win32SystemStatementServices().wow64, &ProcessSystemFacts()});
    // Started programs inherit the environment, so every probe, launched directly or by a
    // launcher, writes here.
    m_record = m_folder + "record.txt";
    ::SetEnvironmentVariableA("LAUNCH_PROBE_RECORD", m_record.c_str());
    ::SetEnvironmentVariableA("REGISTER_PROBE_RECORD", m_record.c_str());
    SetVariable("PROGRESS", "0", "test");
    SetVariable("PROGRESSTEXT", "", "test");
    SetVariable("PROBE", ProbePath(), "test");
    // Saved because statements may change the current folder; TearDown restores it first, since a
    // current folder inside the scratch tree would block removing it.
    m_startFolder = CurrentFolder();
}

void LaunchStatementTest::TearDown()
{
    ::SetCurrentDirectoryA(m_startFolder.c_str());
    for (const char* name : {"LAUNCH_PROBE_RECORD", "REGISTER_PROBE_RECORD", "LAUNCH_PROBE_MARKER",
                             "LAUNCH_PROBE_LIBRARY", "LAUNCH_PROBE_LOAD", "LIGHT_LIBRARY_RECORD"})
        ::SetEnvironmentVariableA(name, nullptr);
    testsupport::RemoveScratchTree(m_folder);
    rtl::DoneGuiThread();
    StatementTest::TearDown();
}

std::string LaunchStatementTest::ProbePath()
{
    return TestProgramFolder() + "setup_launch_probe.exe";
}

std::string LaunchStatementTest::CopyIntoFolder(const std::string& name,
                                                const std::string& subFolder)
{
    const std::string folder = m_folder + subFolder + "\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string target = folder + name;
    // Overwriting is allowed. A failed copy is reported, but the target path is still returned.
    EXPECT_TRUE(::CopyFileA((TestProgramFolder() + name).c_str(), target.c_str(), FALSE)) << name;
    return target;
}

bool LaunchStatementTest::WaitForRecord(DWORD timeoutMs)
{
    // Polls every 50 ms. The probe writes beside the record and renames it into place, so the
    // file's existence means it is complete.
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        if (Exists(m_record))
            return true;
        ::Sleep(50);
    }
    return false;
}

}  // namespace setup::engine::testing
