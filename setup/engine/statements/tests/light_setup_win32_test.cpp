// "Run Light Mode Setup": the light setup written in the file's place and run, the library beside
// it, both held while it runs, and the file put back; with the tests' own program standing in for
// the setup program, and other programs of the tests' own racing the run for the names it lends.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/statements/light_library_win32.h"
#include "setup/engine/statements/light_setup_win32.h"
#include "setup/engine/statements/program_end_tasks_win32.h"
#include "setup/engine/statements/tests/launch_test_fixture.h"
#include "setup/engine/workers/worker_wait_win32.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/process_start_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine::testing {
namespace {

using testsupport::TestProgramFolder;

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

// A program's image, and a library it loaded, are still held for a moment after its end (by a
// handle that shares deletion or one that does not): nothing replaces them meanwhile. What waited
// aside goes back over them once they are let go.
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
        std::string refusal;
        ASSERT_TRUE(light.Build(ProbePath(), file, refusal));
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

// What another account put at the light setup's name despite its hold (as the host's own mv does
// under Wine, or in the moment between the hold's end and the put-back) is met by the put-back: a
// file of theirs is kept aside under a name of its own, named, and the file is back at its name;
// one that cannot be moved (open without its deletion shared, past the wait) or a link the system
// does not mark (a host link under Wine, which would move what it names) stays as it is, and the
// file waits under its saved name, said so.
TEST_F(LaunchStatementTest, WhatAnotherPutAtTheLightSetupsNameIsMetByThePutBack)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    const std::string victim = m_folder + "victim.txt";
    std::ofstream(victim, std::ios::binary) << "kept";
    enum class Theirs
    {
        File,
        HeldFile,
        Link,
    };
    for (const Theirs theirs : {Theirs::File, Theirs::HeldFile, Theirs::Link}) {
        SCOPED_TRACE(static_cast<int>(theirs));
        std::ofstream(file, std::ios::binary) << carried;
        std::string saved;
        {
            LightSetup light;
            std::string refusal;
            ASSERT_TRUE(light.Build(ProbePath(), file, refusal));
            saved = light.SavedPath();
            ASSERT_TRUE(testsupport::HostMove(core::AnsiToWide(file),
                                              core::AnsiToWide(m_folder + "taken.exe")));
            core::UniqueFile held;
            std::unique_ptr<testsupport::HostLink> link;
            if (theirs == Theirs::Link) {
                link = std::make_unique<testsupport::HostLink>(core::AnsiToWide(file),
                                                               core::AnsiToWide(victim));
                ASSERT_TRUE(link->Made());
            } else {
                held.Reset(::CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         CREATE_NEW, 0, nullptr));
                ASSERT_TRUE(held);
                DWORD written = 0;
                ASSERT_TRUE(::WriteFile(held.Get(), "theirs", 6, &written, nullptr));
                if (theirs == Theirs::File)
                    held.Reset();
            }
            const PutBackOutcome outcome = light.PutBack(3);
            if (theirs == Theirs::File) {
                EXPECT_EQ(outcome.failure, "");
                ASSERT_EQ(outcome.movedAside.size(), 1u);
                EXPECT_NE(outcome.movedAside[0].find(file + ".aside"), std::string::npos)
                    << outcome.movedAside[0];
                EXPECT_EQ(ReadFile(file + ".aside"), "theirs");
                EXPECT_EQ(ReadFile(file), carried);
                EXPECT_FALSE(Exists(saved));
            } else {
                EXPECT_NE(outcome.failure.find("\"" + saved + "\""), std::string::npos)
                    << outcome.failure;
                EXPECT_TRUE(outcome.movedAside.empty());
                EXPECT_EQ(ReadFile(saved), carried);
                EXPECT_EQ(ReadFile(victim), "kept");
                EXPECT_FALSE(Exists(file + ".aside"));
            }
        }
        for (const std::string& left : {file, saved, file + ".aside", m_folder + "taken.exe"})
            ::DeleteFileA(left.c_str());
    }
}

// The file goes back over the light setup in one step, through the handle it waited under, so
// its name is never free: another program that holds the light setup as the system's loader
// holds a program it started (sharing its deletion) and then waits for the name, to take it the
// moment the light setup is let go or deleted, never gets it. Another holding the saved file open
// sharing its deletion does not keep it from its name either.
TEST_F(LaunchStatementTest, TheFileTakesItsNameBackInOneStepThatNobodyMayTakeBetween)
{
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    const std::wstring racer = core::AnsiToWide(TestProgramFolder() + "setup_light_racer.exe");
    for (const bool savedHeld : {false, true}) {
        SCOPED_TRACE(savedHeld);
        std::ofstream(file, std::ios::binary) << carried;
        LightSetup light;
        std::string refusal;
        ASSERT_TRUE(light.Build(ProbePath(), file, refusal));
        const std::string saved = light.SavedPath();
        ASSERT_EQ(ReadFile(saved), carried);
        // Held by the run: nobody may write or delete it.
        EXPECT_FALSE(core::UniqueFile(::CreateFileA(saved.c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                    OPEN_EXISTING, 0, nullptr)));
        core::UniqueFile savedHolder;
        if (savedHeld) {
            savedHolder.Reset(::CreateFileA(saved.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(savedHolder);
        }
        const std::string ready = m_folder + "racer ready";
        ::DeleteFileA(ready.c_str());
        const testsupport::StartedProcess taker = testsupport::StartProcess(
            racer, L"setup_light_racer.exe take \"" + core::AnsiToWide(file) + L"\" 800 \"" +
                       core::AnsiToWide(ready) + L"\"");
        ASSERT_TRUE(taker) << taker.failure;
        for (int waited = 0; waited < 400 && !Exists(ready); ++waited)
            ::Sleep(25);
        ASSERT_TRUE(Exists(ready));
        const PutBackOutcome outcome = light.PutBack(60);
        ASSERT_EQ(::WaitForSingleObject(taker.process.Get(), 20000), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ASSERT_TRUE(::GetExitCodeProcess(taker.process.Get(), &exitCode));
        EXPECT_EQ(exitCode, 0u)
            << "1: the racer took the name; 2: it could not hold the light setup";
        savedHolder.Reset();
        EXPECT_EQ(outcome.failure, "");
        EXPECT_TRUE(outcome.movedAside.empty());
        EXPECT_EQ(ReadFile(file), carried);
        EXPECT_FALSE(Exists(saved));
        EXPECT_FALSE(Exists(file + ".aside"));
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
    std::string refusal;
    ASSERT_TRUE(light.Build(ProbePath(), work + "\\light.exe", refusal));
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

// What starts beside the light setup is the run's library or none, never one the run did not
// place: a run without a library puts an empty file there, one that cannot read its own (held
// sharing nothing by another) ends -1 saying why and starts nothing. A library held by another at
// the name (as the run's light setup holds it, working in its own folder) is left there when it is
// the run's own and started with, and refused when it is not.
TEST_F(LaunchStatementTest, WhatStartsBesideTheLightSetupIsTheRunsLibraryOrNone)
{
    const std::string program = CopyIntoFolder("setup_launch_probe.exe", "program");
    const std::string own = m_folder + "program\\qbr.lib";
    engine.process.exeFile = program;
    ::SetEnvironmentVariableA("LAUNCH_PROBE_LIBRARY", "1");
    const std::string carried = "the script a light setup carries";
    enum class Own
    {
        Missing,
        HeldSharingNothing,
        AtTheNameHeld,       // the file's folder is the program's, its library held there
        OtherAtTheNameHeld,  // another library held at the name
    };
    struct Case
    {
        const char* name;
        Own own;
        const char* code;     // the statement's result
        const char* loaded;   // what the light setup found at the name; null: nothing started
        const char* refused;  // in the trace log's refusal; null: none
    };
    const std::vector<Case> cases = {
        {"the run has none", Own::Missing, "7", "", nullptr},
        {"held sharing nothing", Own::HeldSharingNothing, "-1", nullptr, "cannot be read"},
        {"the run's own held at the name", Own::AtTheNameHeld, "7", "this setup's library",
         nullptr},
        {"another held at the name", Own::OtherAtTheNameHeld, "-1", nullptr,
         "is held by another and is not the library of this setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool beside = c.own == Own::AtTheNameHeld;
        const std::string folder = beside ? m_folder + "program\\" : m_folder;
        const std::string file = folder + "light.exe";
        const std::string library = folder + "qbr.lib";
        const std::string there = beside ? "this setup's library" : "an older library";
        ::DeleteFileA(own.c_str());
        if (c.own != Own::Missing)
            std::ofstream(own, std::ios::binary) << "this setup's library";
        std::ofstream(file, std::ios::binary) << carried;
        std::ofstream(library, std::ios::binary) << there;
        core::UniqueFile holder;
        if (c.own != Own::Missing)
            holder.Reset(
                ::CreateFileA(c.own == Own::HeldSharingNothing ? own.c_str() : library.c_str(),
                              GENERIC_READ, c.own == Own::HeldSharingNothing ? 0 : FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_EQ(static_cast<bool>(holder), c.own != Own::Missing);
        ::DeleteFileA(m_record.c_str());
        host.traces.clear();
        SetVariable("LIGHT", file, "test");
        Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7|TRUE"});
        EXPECT_EQ(GetVariable("CODE"), c.code) << ::testing::PrintToString(host.traces);
        if (c.loaded != nullptr) {
            ASSERT_TRUE(WaitForRecord());
            EXPECT_EQ(ReadRecord(m_record).library, c.loaded);
        } else {
            EXPECT_FALSE(Exists(m_record));
        }
        const bool refused =
            !host.traces.empty() &&
            host.traces.front().find("<Refused>Run Light Mode Setup: ") != std::string::npos;
        EXPECT_EQ(refused, c.refused != nullptr) << ::testing::PrintToString(host.traces);
        if (c.refused != nullptr && refused)
            EXPECT_NE(host.traces.front().find(c.refused), std::string::npos)
                << host.traces.front();
        holder.Reset();
        // What held the name is there as it was, and nothing of the run's is left beside it.
        EXPECT_EQ(ReadFile(file), carried);
        EXPECT_EQ(ReadFile(library), there);
        for (const char* left : {".nox", ".to"}) {
            EXPECT_FALSE(Exists(library + left)) << left;
            EXPECT_FALSE(Exists(file + left)) << left;
        }
        ::DeleteFileA(library.c_str());
        ::DeleteFileA(file.c_str());
    }
}

// Two light setups from one folder, the second started while the first still runs: each starts
// with the run's library, the second finding it at the name held by the first and leaving it
// there. Each put-back gives back only what its light setup set aside, whichever ends first: the
// older library the first moved aside is back once neither runs.
TEST_F(LaunchStatementTest, ALightSetupBesideOneStillRunningStartsWithTheRunsLibrary)
{
    const std::string program = CopyIntoFolder("setup_launch_probe.exe", "program");
    std::ofstream(m_folder + "program\\qbr.lib", std::ios::binary) << "this setup's library";
    engine.process.exeFile = program;
    ::SetEnvironmentVariableA("LAUNCH_PROBE_LIBRARY", "1");
    const std::string library = m_folder + "qbr.lib";
    const std::string first = m_folder + "light.exe";
    const std::string second = m_folder + "light2.exe";
    SetVariable("FIRST", first, "test");
    SetVariable("SECOND", second, "test");
    for (const bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst);
        std::ofstream(first, std::ios::binary) << "first";
        std::ofstream(second, std::ios::binary) << "second";
        std::ofstream(library, std::ios::binary) << "an older library";
        host.traces.clear();
        ::DeleteFileA(m_record.c_str());
        Run({std::string("Run Light Mode Setup|$FIRST$|CODE|exit=5 sleep=") +
             (firstEndsFirst ? "1500" : "4000") + "|FALSE"});
        EXPECT_EQ(GetVariable("CODE"), "259") << ::testing::PrintToString(host.traces);
        ASSERT_TRUE(WaitForRecord());
        EXPECT_EQ(ReadRecord(m_record).library, "this setup's library");
        ::DeleteFileA(m_record.c_str());
        Run({std::string("Run Light Mode Setup|$SECOND$|CODE|exit=6 sleep=") +
             (firstEndsFirst ? "4000" : "1500") + "|FALSE"});
        EXPECT_EQ(GetVariable("CODE"), "259") << ::testing::PrintToString(host.traces);
        ASSERT_TRUE(WaitForRecord());
        EXPECT_EQ(ReadRecord(m_record).library, "this setup's library");
        EXPECT_EQ(ReadFile(library + ".nox"), "an older library");
        EXPECT_FALSE(Exists(library + ".nox1"));
        engine.Parts.Get<ProgramEndTasks>().WaitForAll();
        EXPECT_EQ(ReadFile(first), "first");
        EXPECT_EQ(ReadFile(second), "second");
        EXPECT_EQ(ReadFile(library), "an older library");
        EXPECT_FALSE(Exists(library + ".nox"));
        std::size_t putBack = 0;
        for (const std::string& line : host.traces) {
            EXPECT_EQ(line.find("NotPutBack"), std::string::npos) << line;
            putBack += line.find("<PutBack>") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(putBack, 2u) << ::testing::PrintToString(host.traces);
    }
}

// Another account's programs race the run for what it writes beside the file: once the light
// setup, and then the library, are at their names, each tries again and again, until the light
// setup has started and loaded its library or the file is back, to put its own in their place (a
// move over them, a write into them, their deletion and a copy). What starts is the light setup the
// run wrote, and it loads the run's library (the library says which was loaded): both are held from
// their writing until the light setup has ended, made with the run's own rules. A racer that meets
// the moment between a file's placing and its holding is caught by its reading back: the run then
// starts nothing, says why, and keeps theirs aside.
TEST_F(LaunchStatementTest, WhatStartsIsTheLightSetupTheRunWroteWithItsLibrary)
{
    const std::string program = CopyIntoFolder("setup_launch_probe.exe", "program");
    ASSERT_TRUE(::CopyFileA((TestProgramFolder() + "setup_light_library_ours.dll").c_str(),
                            (m_folder + "program\\qbr.lib").c_str(), FALSE));
    engine.process.exeFile = program;
    // Theirs: the same program carrying their own data, and their own library.
    const std::string theirsProgram = CopyIntoFolder("setup_launch_probe.exe", "theirs");
    std::ofstream(theirsProgram, std::ios::binary | std::ios::app) << "\ntheirs";
    const std::string theirsLibrary = CopyIntoFolder("setup_light_library_theirs.dll", "theirs");
    const std::string loaded = m_folder + "loaded.txt";
    ::SetEnvironmentVariableA("LAUNCH_PROBE_LOAD", "1");
    ::SetEnvironmentVariableA("LIGHT_LIBRARY_RECORD", loaded.c_str());
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    SetVariable("LIGHT", file, "test");
    const std::wstring racer = core::AnsiToWide(TestProgramFolder() + "setup_light_racer.exe");
    const auto race = [&](const std::string& target, const std::string& theirs,
                          const std::string& trigger) {
        return testsupport::StartProcess(
            racer, L"setup_light_racer.exe replace \"" + core::AnsiToWide(target) + L"\" \"" +
                       core::AnsiToWide(theirs) + L"\" \"" + core::AnsiToWide(trigger) + L"\" \"" +
                       core::AnsiToWide(m_record) + L"\"");
    };
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        SCOPED_TRACE(attempt);
        // What a racer of a try before put at a name the run had let go is theirs to keep; a new
        // try starts without it.
        for (const std::string& left :
             {m_record, loaded, m_folder + "qbr.lib", m_folder + "qbr.lib.aside",
              m_folder + "qbr.lib.theirs", file + ".aside", file + ".theirs"})
            ::DeleteFileA(left.c_str());
        host.traces.clear();
        std::ofstream(file, std::ios::binary) << "\n" << carried;
        const testsupport::StartedProcess lightRacer = race(file, theirsProgram, file + ".nox");
        const testsupport::StartedProcess libraryRacer =
            race(m_folder + "qbr.lib", theirsLibrary, file + ".nox");
        ASSERT_TRUE(lightRacer) << lightRacer.failure;
        ASSERT_TRUE(libraryRacer) << libraryRacer.failure;
        // The light setup runs on a while after its record: the racers stop before it ends.
        Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7 sleep=1500|TRUE"});
        // Where nothing started, the racers' word to stop is the test's.
        const bool recorded = Exists(m_record);
        if (!recorded)
            std::ofstream(m_record) << "nothing started";
        DWORD codes[2] = {};
        for (const auto* racing : {&lightRacer, &libraryRacer}) {
            ASSERT_EQ(::WaitForSingleObject(racing->process.Get(), 30000), WAIT_OBJECT_0);
            ::GetExitCodeProcess(racing->process.Get(), &codes[racing == &lightRacer ? 0 : 1]);
        }
        EXPECT_EQ(ReadFile(loaded).find("theirs"), std::string::npos) << ReadFile(loaded);
        EXPECT_EQ(ReadFile(file), "\n" + carried);
        EXPECT_FALSE(Exists(file + ".nox"));
        started = GetVariable("CODE") != "-1";
        if (!started) {
            // Counts only where a racer met the moment between a placing and its holding: its
            // try went through, and the refusal says the file was not held as written.
            ASSERT_FALSE(host.traces.empty());
            const std::string& refusal = host.traces.front();
            EXPECT_NE(refusal.find("<Refused>Run Light Mode Setup: "), std::string::npos)
                << refusal;
            EXPECT_TRUE(refusal.find("held as it was written") != std::string::npos ||
                        refusal.find("changed before it was held") != std::string::npos)
                << refusal;
            EXPECT_TRUE(codes[0] == 1 || codes[1] == 1)
                << "refused though no racer's try went through: " << refusal;
            EXPECT_FALSE(recorded);
            continue;
        }
        EXPECT_EQ(GetVariable("CODE"), "7");
        ASSERT_TRUE(recorded);
        const ProbeRecord record = ReadRecord(m_record);
        EXPECT_EQ(record.tail, carried);
        EXPECT_EQ(ReadFile(loaded), "ours\n");
        // Each racer met the light setup or the library held: every try was refused.
        EXPECT_EQ(codes[0], 0u) << "1: the racer replaced the light setup; 2: it never saw it";
        EXPECT_EQ(codes[1], 0u) << "1: the racer replaced the library; 2: it never saw it";
        EXPECT_FALSE(Exists(m_folder + "qbr.lib"));
    }
    EXPECT_TRUE(started) << "every start met a racer between a placing and its holding";
}

// The light setup and its library copy are the run's own: made with its own access rules, nothing
// of the folder's, so that no other account may write them, even where the folder lets everybody
// change everything.
TEST_F(LaunchStatementTest, TheLightSetupAndItsLibraryAreMadeWithTheRunsOwnRules)
{
    const std::string program = CopyIntoFolder("setup_launch_probe.exe", "program");
    std::ofstream(m_folder + "program\\qbr.lib", std::ios::binary) << "this setup's library";
    engine.process.exeFile = program;
    const std::string shared = m_folder + "shared\\";
    ::CreateDirectoryA(shared.c_str(), nullptr);
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(shared)));
    const std::string file = shared + "light.exe";
    std::ofstream(file, std::ios::binary) << "the script a light setup carries";
    SetVariable("LIGHT", file, "test");
    const std::wstring scratch = core::AnsiToWide(m_folder);
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=7 sleep=3000|FALSE"});
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(testsupport::WrongRulesReadBack(core::AnsiToWide(file), scratch,
                                              testsupport::TheRunsOwnRules(), "the light setup"),
              "");
    EXPECT_EQ(testsupport::WrongRulesReadBack(core::AnsiToWide(shared + "qbr.lib"), scratch,
                                              testsupport::TheRunsOwnRules(),
                                              "the light setup's library"),
              "");
    engine.Parts.Get<ProgramEndTasks>().WaitForAll();
}

// A light setup not waited for outlives the statement, and its put-back comes after: the script's
// end waits for it a while, saying how it ended and that the file is back. One that runs on past
// the wait is said to, with where the file waits until the run's wait for it ends; its put-back
// still comes at its end.
TEST_F(LaunchStatementTest, TheScriptsEndWaitsAWhileForTheLightSetupsNotWaitedFor)
{
    engine.process.exeFile = ProbePath();
    const std::string file = m_folder + "light.exe";
    const std::string carried = "the script a light setup carries";
    SetVariable("LIGHT", file, "test");
    ProgramEndTasks& tasks = engine.Parts.Get<ProgramEndTasks>();
    const auto linesWith = [this](const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& line : host.traces)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    };

    std::ofstream(file, std::ios::binary) << carried;
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=5 sleep=1500|FALSE"});
    EXPECT_EQ(GetVariable("CODE"), "259");
    EXPECT_EQ(ReadFile(file + ".nox"), carried);
    tasks.WaitAtScriptEnd(std::chrono::seconds(20));
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_EQ(linesWith("<PutBack>"),
              std::vector<std::string>{"    <PutBack>Run Light Mode Setup: \"" + file +
                                       "\" is back at its name: the light setup ended with exit "
                                       "code 5</PutBack>"});

    host.traces.clear();
    Run({"Run Light Mode Setup|$LIGHT$|CODE|exit=6 sleep=2500|FALSE"});
    tasks.WaitAtScriptEnd(std::chrono::milliseconds(300));
    EXPECT_EQ(linesWith("Run Light Mode Setup"),
              std::vector<std::string>{"    <StillRuns>Run Light Mode Setup: \"" + file +
                                       "\": the light setup still runs at the script's end; the "
                                       "run waits for it to end to put the file back, which "
                                       "waits as \"" +
                                       file + ".nox\" until then</StillRuns>"});
    tasks.WaitForAll();
    EXPECT_EQ(ReadFile(file), carried);
    EXPECT_EQ(linesWith("<PutBack>").size(), 1u);
}

}  // namespace
}  // namespace setup::engine::testing
