// "Run Program", "Run Program As" and "Register Library" with a program and server libraries of
// the tests' own, each test in its own temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/statements/launch_plan.h"
#include "setup/engine/statements/light_library_win32.h"
#include "setup/engine/statements/light_setup_win32.h"
#include "setup/engine/statements/statements_launch_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/engine/workers/worker_wait_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/thread_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::engine::testing {
namespace {

using testsupport::TestProgramFolder;

std::string CurrentFolder()
{
    char buffer[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(sizeof(buffer), buffer);
    return buffer;
}

// The file's bytes, or nothing when there is no such file.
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

// The probe's record: its command line, folder and environment entries.
struct ProbeRecord
{
    std::string commandLine;
    std::string folder;
    unsigned long processId = 0;
    std::string library;  // the first line of the archive library beside it (LAUNCH_PROBE_LIBRARY)
    std::vector<std::string> environment;

    bool HasEntry(const std::string& entry) const
    {
        for (const std::string& line : environment) {
            if (line == entry)
                return true;
        }
        return false;
    }
};

ProbeRecord ReadRecord(const std::string& path)
{
    ProbeRecord record;
    std::istringstream lines(ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("cmd=", 0) == 0)
            record.commandLine = line.substr(4);
        else if (line.rfind("cwd=", 0) == 0)
            record.folder = line.substr(4);
        else if (line.rfind("pid=", 0) == 0)
            record.processId = std::stoul(line.substr(4));
        else if (line.rfind("lib=", 0) == 0)
            record.library = line.substr(4);
        else if (line.rfind("env=", 0) == 0)
            record.environment.push_back(line.substr(4));
    }
    return record;
}

class LaunchStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH + 1] = {};
        ::GetTempPathA(sizeof(temp), temp);
        m_folder = std::string(temp) + "launch_test_" + std::to_string(::GetCurrentProcessId()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        StatementTest::SetUp();
        ASSERT_TRUE(rtl::InitGuiThread());
        RegisterLaunchStatements(handlers,
                                 {Win32SystemStatementServices().wow64, &ProcessSystemFacts()});
        m_record = m_folder + "record.txt";
        ::SetEnvironmentVariableA("LAUNCH_PROBE_RECORD", m_record.c_str());
        ::SetEnvironmentVariableA("REGISTER_PROBE_RECORD", m_record.c_str());
        SetVariable("PROGRESS", "0", "test");
        SetVariable("PROGRESSTEXT", "", "test");
        SetVariable("PROBE", ProbePath(), "test");
        m_startFolder = CurrentFolder();
    }
    void TearDown() override
    {
        ::SetCurrentDirectoryA(m_startFolder.c_str());
        ::SetEnvironmentVariableA("LAUNCH_PROBE_RECORD", nullptr);
        ::SetEnvironmentVariableA("REGISTER_PROBE_RECORD", nullptr);
        ::SetEnvironmentVariableA("LAUNCH_PROBE_MARKER", nullptr);
        ::SetEnvironmentVariableA("LAUNCH_PROBE_LIBRARY", nullptr);
        testsupport::RemoveScratchTree(m_folder);
        rtl::DoneGuiThread();
        StatementTest::TearDown();
    }

    static std::string ProbePath() { return TestProgramFolder() + "setup_launch_probe.exe"; }

    // A copy of a file of the test build in a folder of this test.
    std::string CopyIntoFolder(const std::string& name, const std::string& subFolder)
    {
        const std::string folder = m_folder + subFolder + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const std::string target = folder + name;
        EXPECT_TRUE(::CopyFileA((TestProgramFolder() + name).c_str(), target.c_str(), FALSE))
            << name;
        return target;
    }

    bool WaitForRecord(DWORD timeoutMs = 20000)
    {
        for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
            if (Exists(m_record))
                return true;
            ::Sleep(50);
        }
        return false;
    }

    std::string m_folder;
    std::string m_record;
    std::string m_startFolder;
};

TEST_F(LaunchStatementTest, RunProgramExitCodesWaitedAndNotWaited)
{
    const std::string programFolder = FolderOf(ProbePath());
    struct Case
    {
        const char* arguments;
        const char* wait;
        const char* code;
    };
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
        EXPECT_EQ(CurrentFolder(), m_startFolder);
        EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);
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
    for (const std::string& line : lines) {
        ::DeleteFileA(m_record.c_str());
        Run({line});
        const ProbeRecord record = ReadRecord(m_record);
        ASSERT_NE(record.processId, 0u) << line;
        bool gone = false;
        // A process the system has not yet let go of after its end, on a slow machine.
        for (int attempt = 0; attempt < 400 && !gone; ++attempt) {
            const core::UniqueProcess process(
                ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(record.processId)));
            gone = !process;
            if (!gone)
                ::Sleep(50);
        }
        EXPECT_TRUE(gone) << line;
    }
}

TEST_F(LaunchStatementTest, RunProgramOfAMissingFile)
{
    Run({"Run Program|" + m_folder + "absent.exe|FALSE||TRUE|CODE",
         "Run Program|" + m_folder + "absent.exe|FALSE||TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "-1");
    EXPECT_EQ(CurrentFolder(), m_startFolder);
}

TEST_F(LaunchStatementTest, AProgressThatIsNoNumberFailsTheStatement)
{
    SetVariable("PROGRESS", "half", "test");
    EXPECT_THROW(Run({"Run Program|$PROBE$|TRUE|exit=1 sleep=300|TRUE|CODE"}), rtl::EConvertError);
    EXPECT_EQ(CurrentFolder(), m_startFolder);
    EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);
    SetVariable("PROGRESS", "40", "test");
    SetVariable("PROGRESSTEXT", "Installing", "test");
    Run({"Run Program|$PROBE$|TRUE|exit=1|TRUE|CODE"});
    EXPECT_EQ(GetVariable("TARQ_thProgress"), "40");
    EXPECT_EQ(GetVariable("TARQ_thProgressText"), "Installing");
}

TEST_F(LaunchStatementTest, ALightModeSetupRunsThisProgramCarryingTheFileAndPutsItBack)
{
    // The probe stands in for the setup program: the light setup is its image with the file after
    // it, started in the file's folder with the archive library beside it.
    engine.process.exeFile = ProbePath();
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    std::ofstream(file, std::ios::binary) << carried;
    SetVariable("LIGHT", file, "test");
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7 C:\\\\data\\\\x|TRUE"});
    EXPECT_EQ(GetVariable("CODE"), "7");
    ASSERT_TRUE(WaitForRecord());
    const ProbeRecord record = ReadRecord(m_record);
    EXPECT_NE(record.commandLine.find("light.exe\" exit=7 C:\\data\\x"), std::string::npos)
        << record.commandLine;
    EXPECT_EQ(FolderOf(record.folder + "\\"), m_folder);
    // Put back as it was, the library gone again.
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_FALSE(Exists(file + ".nox"));
    EXPECT_FALSE(Exists(file + ".to"));
    EXPECT_FALSE(Exists(m_folder + "qbr.lib"));
    EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);

    // A file that cannot be read gives -1 and is left alone; so does a program that is no image.
    ::DeleteFileA(m_record.c_str());
    Run({"Run Light Mode Setup|" + m_folder + "absent.exe|CODE|exit=7|TRUE"});
    EXPECT_EQ(GetVariable("CODE"), "-1");
    EXPECT_FALSE(Exists(m_folder + "absent.exe"));
    engine.process.exeFile = file;
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7|TRUE"});
    EXPECT_EQ(GetVariable("CODE"), "-1");
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_FALSE(Exists(m_record));
}

// A program's image, and a library it loaded, are still held for a moment after its end: their
// deletion is refused (a handle that does not share deletion) or waits for the last handle (one
// that does). What waited aside goes back once they are let go.
TEST_F(LaunchStatementTest, ALightSetupAndItsLibraryStillHeldArePutBackOnceLetGo)
{
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    const std::string library = m_folder + "qbr.lib";
    const std::string ours = m_folder + "ours.lib";
    std::ofstream(ours, std::ios::binary) << "this setup's library";
    // A light setup left in the file's place shows as its first bytes, not the whole image.
    const auto start = [](const std::string& text) { return text.substr(0, 64); };
    for (const DWORD share : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(share);
        const auto whileHeld = [share](const std::string& path, const std::function<void()>& act) {
            core::UniqueFile held(::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held);
            std::thread letGo([&held] {
                ::Sleep(500);
                held.Reset();
            });
            act();
            letGo.join();
        };
        std::ofstream(file, std::ios::binary) << carried;
        LightSetup light;
        ASSERT_TRUE(light.Build(ProbePath(), file));
        const std::string saved = light.SavedPath();
        whileHeld(file, [&] { EXPECT_EQ(light.PutBack().failure, ""); });
        EXPECT_EQ(start(ReadFile(file)), carried);
        EXPECT_FALSE(Exists(saved));

        std::ofstream(library, std::ios::binary) << "an older library";
        LightLibrary placed;
        ASSERT_EQ(placed.Place(ours, library), "");
        ASSERT_EQ(ReadFile(library), "this setup's library");
        whileHeld(library, [&] { EXPECT_EQ(placed.Restore().failure, ""); });
        EXPECT_EQ(ReadFile(library), "an older library");
        EXPECT_FALSE(Exists(library + ".nox"));
    }
}

// A file another puts where the light setup was, once the light setup is gone from its name, is
// met by the put-back every time: it stays, kept aside under a name of its own, and the script
// file is back at its name.
TEST_F(LaunchStatementTest, AFilePutWhereTheLightSetupWasStays)
{
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    std::ofstream(file, std::ios::binary) << carried;
    LightSetup light;
    ASSERT_TRUE(light.Build(ProbePath(), file));
    const std::string saved = light.SavedPath();
    ASSERT_TRUE(::DeleteFileA(file.c_str()));
    {
        const core::UniqueFile theirs(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(theirs);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(theirs.Get(), "theirs", 6, &written, nullptr));
    }
    light.PutBack();
    EXPECT_EQ(ReadFile(file + ".aside"), "theirs");
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_FALSE(Exists(saved));
}

// The file goes back to its name through the handle it waits under: another program can hold its
// saved place open only while sharing its deletion, which does not keep it from its name; what
// another puts at the name as soon as the light setup lets go of it is moved aside, kept and
// named, never left in the file's place. Whichever of the put-back and the other comes first.
TEST_F(LaunchStatementTest, TheFileGoesBackThroughItsHandleWhatWasPutAtItsNameGoesAside)
{
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    for (const bool savedHeld : {false, true}) {
        for (const DWORD theirsAfterMs : {DWORD{0}, DWORD{150}}) {
            SCOPED_TRACE(std::to_string(savedHeld) + " " + std::to_string(theirsAfterMs));
            std::ofstream(file, std::ios::binary) << carried;
            LightSetup light;
            ASSERT_TRUE(light.Build(ProbePath(), file));
            const std::string saved = light.SavedPath();
            ASSERT_EQ(ReadFile(saved), carried);
            EXPECT_FALSE(core::UniqueFile(::CreateFileA(saved.c_str(), GENERIC_READ,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                        OPEN_EXISTING, 0, nullptr)));
            core::UniqueFile savedHolder;
            if (savedHeld) {
                savedHolder.Reset(::CreateFileA(saved.c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                    FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(savedHolder);
            }
            // The light setup still held a moment after its end, as its image is.
            core::UniqueFile image(::CreateFileA(file.c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(image);
            bool theirsPut = false;
            std::thread other([&] {
                ::Sleep(300);
                image.Reset();
                ::Sleep(theirsAfterMs);
                const core::UniqueFile theirs(::CreateFileA(
                    file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
                DWORD written = 0;
                theirsPut = theirs && ::WriteFile(theirs.Get(), "theirs", 6, &written, nullptr);
            });
            const PutBackOutcome outcome = light.PutBack();
            other.join();
            savedHolder.Reset();
            EXPECT_EQ(outcome.failure, "");
            EXPECT_EQ(ReadFile(file), carried);
            EXPECT_FALSE(Exists(saved));
            // Theirs came after the file was back, or was moved aside before it went back.
            if (theirsPut) {
                EXPECT_EQ(ReadFile(file + ".aside"), "theirs");
                ASSERT_EQ(outcome.movedAside.size(), 1u);
                EXPECT_NE(outcome.movedAside[0].find(file + ".aside"), std::string::npos)
                    << outcome.movedAside[0];
            } else {
                EXPECT_TRUE(outcome.movedAside.empty());
                EXPECT_FALSE(Exists(file + ".aside"));
            }
            ::DeleteFileA((file + ".aside").c_str());
        }
    }
}

// A file that cannot go back is reported, and waits where it is: its name held by another's file
// that cannot be moved (open without shared deletion past the wait), or by a link the system does
// not mark (a host link under Wine, which would move what it names). What holds the name stays.
TEST_F(LaunchStatementTest, AFileThatCannotGoBackIsReportedAndWaitsUnderItsSavedName)
{
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    const std::string victim = m_folder + "victim.txt";
    std::ofstream(victim, std::ios::binary) << "kept";
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link);
        if (link && !testsupport::HostLinksPossible())
            GTEST_SKIP() << testsupport::kNoHostLinks;
        std::ofstream(file, std::ios::binary) << carried;
        std::string saved;
        {
            LightSetup light;
            ASSERT_TRUE(light.Build(ProbePath(), file));
            saved = light.SavedPath();
            ASSERT_TRUE(::DeleteFileA(file.c_str()));
            core::UniqueFile theirs;
            std::unique_ptr<testsupport::HostLink> hostLink;
            if (link) {
                hostLink = std::make_unique<testsupport::HostLink>(core::AnsiToWide(file),
                                                                   core::AnsiToWide(victim));
                ASSERT_TRUE(hostLink->Made());
            } else {
                theirs.Reset(::CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           CREATE_NEW, 0, nullptr));
                ASSERT_TRUE(theirs);
            }
            const PutBackOutcome outcome = light.PutBack(3);
            EXPECT_NE(outcome.failure.find("\"" + saved + "\""), std::string::npos)
                << outcome.failure;
            EXPECT_TRUE(outcome.movedAside.empty());
            EXPECT_EQ(ReadFile(saved), carried);
            EXPECT_EQ(ReadFile(victim), "kept");
            EXPECT_FALSE(Exists(file + ".aside"));
        }
        ::DeleteFileA(file.c_str());
        ::DeleteFileA(saved.c_str());
    }
}

// The light setup is removed, and the file put back, only in the folder they were made in, held:
// that folder moved away and a link put at its name (by the host, as another account would)
// leads nothing there, and a same-named file where the link leads stays. The file is back in the
// folder held, or, where the system no longer reaches into that folder through its handle (Wine,
// whose handle keeps the folder's old path), waits under its saved name there, said so.
TEST_F(LaunchStatementTest, APutBackStaysInTheFolderWhereALinkAtItsNameWouldLead)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string work = m_folder + "work";
    const std::string elsewhere = m_folder + "elsewhere";
    const std::string moved = m_folder + "moved";
    ::CreateDirectoryA(work.c_str(), nullptr);
    ::CreateDirectoryA(elsewhere.c_str(), nullptr);
    const std::string carried = "the script a light setup carries";
    std::ofstream(work + "\\light.exe", std::ios::binary) << carried;
    std::ofstream(elsewhere + "\\light.exe", std::ios::binary) << "theirs";
    LightSetup light;
    ASSERT_TRUE(light.Build(ProbePath(), work + "\\light.exe"));
    ASSERT_TRUE(testsupport::HostMove(core::AnsiToWide(work), core::AnsiToWide(moved)));
    const testsupport::HostLink link(core::AnsiToWide(work), core::AnsiToWide(elsewhere));
    ASSERT_TRUE(link.Made());
    const PutBackOutcome outcome = light.PutBack(5);
    EXPECT_EQ(ReadFile(elsewhere + "\\light.exe"), "theirs");
    EXPECT_EQ(testsupport::FolderNames(core::AnsiToWide(elsewhere)),
              std::vector<std::wstring>{L"light.exe"});
    EXPECT_TRUE(outcome.movedAside.empty());
    if (outcome.failure.empty())
        EXPECT_EQ(ReadFile(moved + "\\light.exe"), carried);
    else
        EXPECT_EQ(ReadFile(moved + "\\light.exe.nox"), carried) << outcome.failure;
}

// Names another user made first beside the file: the light setup and the file's saved place go
// under names of their own, theirs stay.
TEST_F(LaunchStatementTest, ALightModeSetupLeavesNamesOthersHold)
{
    engine.process.exeFile = ProbePath();
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    std::ofstream(file, std::ios::binary) << carried;
    for (const char* theirs : {".to", ".nox"})
        std::ofstream(file + theirs, std::ios::binary) << "theirs";
    SetVariable("LIGHT", file, "test");
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7|TRUE"});
    EXPECT_EQ(GetVariable("CODE"), "7");
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_EQ(ReadFile(file + ".to"), "theirs");
    EXPECT_EQ(ReadFile(file + ".nox"), "theirs");
    EXPECT_FALSE(Exists(file + ".to1"));
    EXPECT_FALSE(Exists(file + ".nox1"));
}

// The light setup runs with this setup's archive library whatever held the library's name: an
// older library is put aside as itself and is back once the light setup has ended. Without a wait
// that is when the started program ends, not when the statement does: until then the file waits
// aside and the library stays. A host link under Wine, which opens as what it names and so cannot
// be moved aside as itself, is left as it is with what it names, and the statement ends -1.
TEST_F(LaunchStatementTest, ALightModeSetupRunsWithThisSetupsLibraryAndPutsBackWhatWasThere)
{
    const std::string program = CopyIntoFolder("setup_launch_probe.exe", "program");
    std::ofstream(m_folder + "program\\qbr.lib", std::ios::binary) << "this setup's library";
    engine.process.exeFile = program;
    ::SetEnvironmentVariableA("LAUNCH_PROBE_LIBRARY", "1");
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    std::ofstream(file, std::ios::binary) << carried;
    SetVariable("LIGHT", file, "test");
    const std::string library = m_folder + "qbr.lib";
    const auto runWaiting = [&] {
        ::DeleteFileA(m_record.c_str());
        Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7|TRUE"});
        EXPECT_EQ(GetVariable("CODE"), "7");
        EXPECT_TRUE(WaitForRecord());
        EXPECT_EQ(ReadRecord(m_record).library, "this setup's library");
        EXPECT_EQ(ReadFile(file), carried);
        EXPECT_FALSE(Exists(library + ".nox"));
        EXPECT_FALSE(Exists(library + ".to"));
    };

    runWaiting();
    EXPECT_FALSE(Exists(library));
    std::ofstream(library, std::ios::binary) << "an older library";
    runWaiting();
    EXPECT_EQ(ReadFile(library), "an older library");

    ::DeleteFileA(m_record.c_str());
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=5 sleep=4000|FALSE"});
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(ReadRecord(m_record).library, "this setup's library");
    // The light setup sleeps on: nothing is put back yet.
    EXPECT_EQ(ReadFile(file + ".nox"), carried);
    EXPECT_EQ(ReadFile(library), "this setup's library");
    EXPECT_EQ(ReadFile(library + ".nox"), "an older library");
    for (int waited = 0; waited < 400 && ReadFile(file) != carried; ++waited)
        ::Sleep(50);
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_EQ(ReadFile(library), "an older library");
    EXPECT_FALSE(Exists(file + ".nox"));
    EXPECT_FALSE(Exists(library + ".nox"));

    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    ::DeleteFileA(library.c_str());
    std::ofstream(m_folder + "victim.txt", std::ios::binary) << "kept";
    const testsupport::HostLink link(core::AnsiToWide(library),
                                     core::AnsiToWide(m_folder + "victim.txt"));
    ASSERT_TRUE(link.Made());
    ::DeleteFileA(m_record.c_str());
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7|TRUE"});
    EXPECT_EQ(GetVariable("CODE"), "-1");
    EXPECT_FALSE(Exists(m_record));
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_EQ(ReadFile(m_folder + "victim.txt"), "kept");
    EXPECT_TRUE(link.Present());
    EXPECT_FALSE(Exists(library + ".nox"));
    EXPECT_FALSE(Exists(library + ".to"));
}

TEST_F(LaunchStatementTest, RunProgramAsEnvironmentPassedOrInherited)
{
    ::SetEnvironmentVariableA("LAUNCH_PROBE_MARKER", "inherited");
    // Parameters: program, folder, arguments, show, user, password, domain, result, wait, env.
    Run({"Run Program As|$PROBE$||exit=6|1||||CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "6");
    ProbeRecord record = ReadRecord(m_record);
    EXPECT_TRUE(record.HasEntry("LAUNCH_PROBE_MARKER=inherited"));
    EXPECT_EQ(record.commandLine, "\"" + ProbePath() + "\" exit=6");

    ::DeleteFileA(m_record.c_str());
    // An empty line between the entries does not end the block early.
    SetVariable("ENV", "LAUNCH_PROBE_RECORD=" + m_record + "\r\n\r\nONLY_HERE=1", "test");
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
    Run({"Run Program As|$PROBE$|" + work + "|exit=0|0||||CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "0");
    EXPECT_EQ(ReadRecord(m_record).folder, work);
    EXPECT_EQ(CurrentFolder(), m_startFolder);
}

TEST_F(LaunchStatementTest, RunProgramAsShellTokenUserFromASetupThatIsNotElevatedStartsDirectly)
{
    Run({"Run Program As|$PROBE$||exit=5|0|$TARQ_UAC$|||CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), "5");
    EXPECT_TRUE(Exists(m_record));
}

TEST_F(LaunchStatementTest, RunProgramAsAnUnknownUserIsRefusedByTheLogonStart)
{
    Run({"Run Program As|$PROBE$||exit=4|0|nobody-here|secret|HOME|CODE|TRUE|"});
    EXPECT_EQ(GetVariable("CODE"), std::to_string(kCreateProcessFailed));
    EXPECT_FALSE(Exists(m_record));
}

TEST_F(LaunchStatementTest, RunProgramAsFailures)
{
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
        EXPECT_EQ(CurrentFolder(), m_startFolder);
    }
}

TEST_F(LaunchStatementTest, RegisterLibraryTypeLibraryBothWays)
{
    const std::string library = CopyIntoFolder("setup_register_probe.tlb", "type library");
    const char* key = "TypeLib\\{6B1F0C2E-4D3A-4E55-9A1B-2C3D4E5F6071}\\1.2";
    const auto registered = [key] {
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
    EXPECT_EQ(record.commandLine, "\"" + program + "\" /regserver");
    EXPECT_EQ(CurrentFolder(), m_startFolder);
}

}  // namespace
}  // namespace setup::engine::testing
