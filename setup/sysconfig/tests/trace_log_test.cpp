#include "setup/sysconfig/trace_log.h"

#include "tests/support/scratch_removal.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "core/new_file_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/sysconfig/trace_log_win32.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

using setup::sysconfig::TraceLog;
using setup::sysconfig::TraceLogFormat;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

class TraceLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "trace.log").string();
        std::ofstream(m_path) << "left over from an earlier run";
    }
    void TearDown() override { testsupport::RemoveScratchTree(m_folder); }

    std::filesystem::path m_folder = std::filesystem::temp_directory_path() / "trace-log-test";
    std::string m_path;
};

TEST_F(TraceLogTest, FirstWriteStartsTheFileAnewInUtf16)
{
    TraceLog log(TraceLogFormat{true, Widen});
    log.Write(m_path, "<Quillbay>");
    log.Write(m_path, "  <SetupSplash>");
    EXPECT_FALSE(log.FirstWritePending());
    const std::string expected =
        std::string("<\0Q\0u\0i\0l\0l\0b\0a\0y\0>\0\r\0\n\0", 24) +
        std::string(" \0 \0<\0S\0e\0t\0u\0p\0S\0p\0l\0a\0s\0h\0>\0\r\0\n\0", 34);
    EXPECT_EQ(ReadAll(m_path), expected);
}

TEST_F(TraceLogTest, AnsiLinesOnWindows9xAndNothingWithoutAPath)
{
    TraceLog log(TraceLogFormat{false, Widen});
    log.Write("", "    <StubSize>");  // no trace: the pending first write stays pending
    EXPECT_TRUE(log.FirstWritePending());
    log.Write(m_path, "    <StubSize>");
    log.Write(m_path, "    </StubSize>");
    EXPECT_EQ(ReadAll(m_path), "    <StubSize>\r\n    </StubSize>\r\n");
}

TEST_F(TraceLogTest, ZeroCharacterEndsTheLine)
{
    TraceLog log(TraceLogFormat{true, Widen});
    log.Write(m_path, std::string_view("ab\0cd", 5));
    EXPECT_EQ(ReadAll(m_path), std::string("a\0b\0", 4));
}

#ifdef _WIN32
std::unique_ptr<setup::sysconfig::ITraceLogFiles> FilesOwnedBy(core::IOwnerSource& owners)
{
    return std::make_unique<setup::sysconfig::Win32TraceLogFiles>(owners);
}

// The log's name may be in a folder every user writes to (the temporary folder of a run as
// SYSTEM): whatever was put at the name first is never written through, nor read by its maker
// afterwards. The log goes into a new file beside it, whose first line names what was left.
TEST(TraceLogFile, WhatIsNotTheRunsAtItsNameIsLeftAndTheLogGoesBesideIt)
{
    enum class Planted
    {
        HostLink,
        HardLink,
        OthersFile,
    };
    for (const Planted planted : {Planted::HostLink, Planted::HardLink, Planted::OthersFile}) {
        SCOPED_TRACE(static_cast<int>(planted));
        if (planted == Planted::HostLink && !testsupport::HostLinksPossible())
            continue;
        const testsupport::ScratchFolder scratch;
        scratch.Write("victim.ini", "kept");
        const std::wstring name = scratch / L"trace.log";
        std::unique_ptr<testsupport::HostLink> link;
        if (planted == Planted::HostLink) {
            link = std::make_unique<testsupport::HostLink>(name, scratch / L"victim.ini");
            ASSERT_TRUE(link->Made());
        } else if (planted == Planted::HardLink) {
            ASSERT_TRUE(
                ::CreateHardLinkW(name.c_str(), (scratch / L"victim.ini").c_str(), nullptr));
        } else {
            scratch.Write("trace.log", "theirs");
        }
        testsupport::FixedOwner owners(planted == Planted::OthersFile ? core::Owner::Other
                                                                      : core::Owner::RunningUser);
        TraceLog log(TraceLogFormat{false, Widen}, FilesOwnedBy(owners));
        const std::string path = scratch.NarrowPath() + "trace.log";
        log.Write(path, "<Quillbay>");
        log.Write(path, "</Quillbay>");
        EXPECT_EQ(scratch.Read("victim.ini"), "kept");
        if (planted == Planted::OthersFile) {
            EXPECT_EQ(scratch.Read("trace.log"), "theirs");
        }
        const std::string beside = scratch.Read("trace1.log");
        EXPECT_EQ(beside.find("    <Refused>The trace log \"" + path), 0u) << beside;
        EXPECT_NE(beside.find("\r\n<Quillbay>\r\n</Quillbay>\r\n"), std::string::npos) << beside;
        EXPECT_EQ(log.FileFor(path), scratch.NarrowPath() + "trace1.log");
    }
}

// A missing log is made, and one of the run's own left by an earlier run is started anew.
TEST(TraceLogFile, MadeWhenMissingAndStartedAnewOnce)
{
    const testsupport::ScratchFolder scratch;
    {
        TraceLog first(TraceLogFormat{false, Widen});
        first.Write(scratch.NarrowPath() + "trace.log", "one");
        first.Write(scratch.NarrowPath() + "trace.log", "two");
        EXPECT_EQ(scratch.Read("trace.log"), "one\r\ntwo\r\n");
    }
    for (const core::Owner owner : {core::Owner::Administrators, core::Owner::AdministratorAccount,
                                    core::Owner::System, core::Owner::RunningUser}) {
        testsupport::FixedOwner owners(owner);
        TraceLog next(TraceLogFormat{false, Widen}, FilesOwnedBy(owners));
        next.Write(scratch.NarrowPath() + "trace.log", "three");
        EXPECT_EQ(scratch.Read("trace.log"), "three\r\n");
        EXPECT_EQ(next.FileFor(scratch.NarrowPath() + "trace.log"),
                  scratch.NarrowPath() + "trace.log");
    }
    EXPECT_EQ(testsupport::FolderNames(scratch.Path()).size(), 1u);
}

// The rules the log is made with, asked of the maker, and read back as far as the system keeps
// them.
struct AskedRules
{
    std::wstring path;
    std::optional<core::FolderRules> rules;
    bool operator==(const AskedRules&) const = default;
};

core::NewFileMaker Recording(std::vector<AskedRules>& asked)
{
    return [&asked](const std::wstring& path, core::UniqueFile& file, unsigned long access,
                    unsigned long share, const core::FolderRules* rules, void* folder) {
        asked.push_back({path, rules != nullptr ? std::optional(*rules) : std::nullopt});
        return core::CreateNewFileOpenedAs(path, file, access, share, rules, folder);
    };
}

// The log holds what the run knows (passwords typed on pages), and its folder may let every user
// read what takes its rules (a TEMP set to C:\Temp, a drive's root): whichever file it is written
// to (at its name, beside another's file, or a file of the run's own from an earlier run, which
// starting anew replaces) is made with rules of the run's own, nothing of its folder's.
TEST(TraceLogFile, EveryFileItIsWrittenToHasTheRunsOwnRules)
{
    enum class There
    {
        Nothing,
        OthersFile,
        RunsOwnFile,
    };
    for (const There there : {There::Nothing, There::OthersFile, There::RunsOwnFile}) {
        SCOPED_TRACE(static_cast<int>(there));
        const testsupport::ScratchFolder scratch;
        if (there != There::Nothing)
            scratch.Write("trace.log", "earlier");
        testsupport::FixedOwner owners(there == There::OthersFile ? core::Owner::Other
                                                                  : core::Owner::RunningUser);
        std::vector<AskedRules> asked;
        TraceLog log(TraceLogFormat{false, Widen},
                     std::make_unique<setup::sysconfig::Win32TraceLogFiles>(
                         owners, scratch / L"tmp", Recording(asked)));
        const std::string path = scratch.NarrowPath() + "trace.log";
        log.Write(path, "<Quillbay>");
        const std::wstring written =
            there == There::OthersFile ? scratch / L"trace1.log" : scratch / L"trace.log";
        // Tried at the name first; a file there is left, or, the run's own, replaced.
        std::vector<AskedRules> expected = {
            {scratch / L"trace.log", testsupport::TheRunsOwnRules()}};
        if (there != There::Nothing)
            expected.push_back({written, testsupport::TheRunsOwnRules()});
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(core::AnsiToWide(log.FileFor(path)), written);
        EXPECT_EQ(testsupport::ReadWholeFile(written).back(), '\n');
        if (there == There::OthersFile) {
            EXPECT_EQ(scratch.Read("trace.log"), "earlier");
        }

        EXPECT_EQ(testsupport::WrongRulesReadBack(written, scratch.Path(),
                                                  testsupport::TheRunsOwnRules(), "the trace log"),
                  "");
    }
}

// Its folders are judged as a walk's top: a link above the name would lead the log, and the
// emptying of its first write, into another folder. The log goes into a new file of the run's own
// in the run's temporary folder instead, whose first line names the name refused, and Windows
// Installer is given that file; a folder below the link is not made.
TEST(TraceLogFile, ALinkAboveItsNameSendsItToTheTemporaryFolder)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("elsewhere");
    scratch.Make("tmp");
    scratch.Write("elsewhere\\trace.log", "kept");
    scratch.Write("tmp\\trace.log", "another run's");
    const testsupport::HostLink link(scratch / L"logs", scratch / L"elsewhere");
    ASSERT_TRUE(link.Made());
    testsupport::FixedOwner owners(core::Owner::RunningUser);
    std::vector<AskedRules> asked;
    TraceLog log(TraceLogFormat{false, Widen},
                 std::make_unique<setup::sysconfig::Win32TraceLogFiles>(owners, scratch / L"tmp",
                                                                        Recording(asked)));
    const std::string path = scratch.NarrowPath() + "logs\\trace.log";
    const std::string below = scratch.NarrowPath() + "logs\\new\\trace.log";
    log.Write(path, "<Quillbay>");
    log.Write(below, "<Quillbay>");
    log.Write(path, "</Quillbay>");
    setup::sysconfig::MakeTraceLogFolder(scratch.NarrowPath() + "logs\\made\\trace.log");
    EXPECT_EQ(scratch.Read("elsewhere\\trace.log"), "kept");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"),
              std::vector<std::wstring>{L"trace.log"});

    EXPECT_EQ(scratch.Read("tmp\\trace.log"), "another run's");
    const std::string redirected = scratch.NarrowPath() + "tmp\\trace1.log";
    EXPECT_EQ(log.FileFor(path), redirected);
    EXPECT_EQ(log.FileFor(below), scratch.NarrowPath() + "tmp\\trace2.log");
    const std::string refusal = "    <Refused>The trace log \"" + path +
                                "\" is below a link, so the log is written to \"" + redirected +
                                "\"</Refused>\r\n";
    EXPECT_EQ(scratch.Read("tmp\\trace1.log"), refusal + "<Quillbay>\r\n</Quillbay>\r\n");
    EXPECT_EQ(scratch.Read("tmp\\trace2.log").find("    <Refused>The trace log \"" + below), 0u);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(),
              (AskedRules{scratch / L"tmp\\trace2.log", testsupport::TheRunsOwnRules()}));
}

// The log's folder is held from its judgment until the log is made in it, through its handle: a
// folder moved away and a link put at its name in between (here when the file is made, just after
// the judgment) never leads the log, nor the emptying of a file of that name, where the link
// points. The system's own move is refused while the folder is held; the host's (Wine's rules do
// not reach it) moves it, and the log is made in the folder judged, wherever it went.
TEST(TraceLogFile, AFolderSwappedForALinkAfterItsJudgmentIsNotWrittenThrough)
{
    enum class Swap
    {
        BySystemMove,
        ByHostMoveAndLink,
    };
    for (const Swap swap : {Swap::BySystemMove, Swap::ByHostMoveAndLink}) {
        SCOPED_TRACE(static_cast<int>(swap));
        if (swap == Swap::ByHostMoveAndLink && !testsupport::HostLinksPossible())
            continue;
        const testsupport::ScratchFolder scratch;
        scratch.Make("logs");
        scratch.Make("elsewhere");
        scratch.Write("elsewhere\\keep.txt", "kept");
        const std::wstring logs = scratch / L"logs";
        const std::wstring moved = scratch / L"moved";
        std::unique_ptr<testsupport::HostLink> link;
        bool movedBySystem = false;
        const core::NewFileMaker swapping = [&](const std::wstring& path, core::UniqueFile& file,
                                                unsigned long access, unsigned long share,
                                                const core::FolderRules* rules, void* folder) {
            if (swap == Swap::BySystemMove) {
                movedBySystem = ::MoveFileW(logs.c_str(), moved.c_str()) != FALSE;
            } else if (!link && testsupport::HostMove(logs, moved)) {
                link = std::make_unique<testsupport::HostLink>(logs, scratch / L"elsewhere");
            }
            return core::CreateNewFileOpenedAs(path, file, access, share, rules, folder);
        };
        testsupport::FixedOwner owners(core::Owner::RunningUser);
        TraceLog log(TraceLogFormat{false, Widen},
                     std::make_unique<setup::sysconfig::Win32TraceLogFiles>(
                         owners, scratch / L"tmp", swapping));
        const std::string path = scratch.NarrowPath() + "logs\\trace.log";
        log.Write(path, "<Quillbay>");
        EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"),
                  std::vector<std::wstring>{L"keep.txt"});
        if (swap == Swap::BySystemMove) {
            EXPECT_FALSE(movedBySystem);
            EXPECT_EQ(scratch.Read("logs\\trace.log"), "<Quillbay>\r\n");
        } else {
            ASSERT_TRUE(link && link->Made());
            EXPECT_EQ(scratch.Read("moved\\trace.log"), "<Quillbay>\r\n");
            // Its name leads elsewhere now: Windows Installer is not given it.
            EXPECT_EQ(log.FileFor(path), "");
        }
    }
}

// A folder of the way another program holds open (to rename it, or listing it sharing nothing, as
// another account may) is held all the same, with no access to its data, so that nobody's open
// refuses it: the log is made through it at its name, whether the log's folder is that one or one
// missing below it, and no line says it went elsewhere.
TEST(TraceLogFile, AFolderAnotherProgramHoldsOpenStillTakesIt)
{
    struct Case
    {
        const char* name;
        DWORD access;
        DWORD share;
    };
    const Case cases[] = {
        {"open to be renamed", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"listed sharing nothing", FILE_LIST_DIRECTORY, 0},
    };
    for (const Case& c : cases) {
        for (const std::string below : {"", "missing\\"}) {
            SCOPED_TRACE(std::string(c.name) + " " + below);
            const testsupport::ScratchFolder scratch;
            scratch.Make("logs");
            scratch.Make("tmp");
            const core::UniqueFile others(::CreateFileW(
                (scratch / L"logs").c_str(), c.access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, c.share,
                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(others);
            testsupport::FixedOwner owners(core::Owner::RunningUser);
            TraceLog log(
                TraceLogFormat{false, Widen},
                std::make_unique<setup::sysconfig::Win32TraceLogFiles>(owners, scratch / L"tmp"));
            const std::string path = scratch.NarrowPath() + "logs\\" + below + "trace.log";
            if (!below.empty())
                setup::sysconfig::MakeTraceLogFolder(path);
            log.Write(path, "<Quillbay>");
            EXPECT_EQ(scratch.Read("logs\\" + below + "trace.log"), "<Quillbay>\r\n");
            EXPECT_TRUE(testsupport::FolderNames(scratch / L"tmp").empty());
        }
    }
}

// The log's missing folders are made each inside the one made before it, through that one's
// handle, and the log is then made in the last. A folder made whose path leads elsewhere once it
// is made (a folder above it moved away and a link put at its name in between, by the host, where
// Wine's sharing does not reach) ends the making: nothing is made where the link leads, nor below
// the folder made, and the log, its way judged again, goes to the temporary folder.
TEST(TraceLogFile, ItsMissingFoldersAreMadeEachInTheOneBeforeAndOnlyWhereTheirPathsLead)
{
    {
        const testsupport::ScratchFolder scratch;
        scratch.Make("logs");
        const std::string path = scratch.NarrowPath() + "logs\\a\\b\\trace.log";
        setup::sysconfig::MakeTraceLogFolder(path);
        EXPECT_EQ(testsupport::FolderNames(scratch / L"logs"), std::vector<std::wstring>{L"a"});
        EXPECT_EQ(testsupport::FolderNames(scratch / L"logs\\a"), std::vector<std::wstring>{L"b"});
        testsupport::FixedOwner owners(core::Owner::RunningUser);
        TraceLog log(TraceLogFormat{false, Widen}, FilesOwnedBy(owners));
        log.Write(path, "<Quillbay>");
        EXPECT_EQ(scratch.Read("logs\\a\\b\\trace.log"), "<Quillbay>\r\n");
    }

    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("logs");
    scratch.Make("elsewhere");
    scratch.Make("tmp");
    const std::wstring first = scratch / L"logs\\a";
    std::unique_ptr<testsupport::HostLink> link;
    std::vector<std::wstring> asked;
    const core::FolderOnWayMaker swapping = [&](void* parent, const std::wstring& path,
                                                core::UniqueFile& made,
                                                const core::FolderRules* rules) {
        // Between the first making and the next, the first folder made is swapped.
        if (!asked.empty() && !link && testsupport::HostMove(first, scratch / L"moved"))
            link = std::make_unique<testsupport::HostLink>(first, scratch / L"elsewhere");
        asked.push_back(path);
        return core::MakeFolderOnWay(parent, path, made, rules);
    };
    const std::string path = scratch.NarrowPath() + "logs\\a\\b\\c\\trace.log";
    setup::sysconfig::MakeTraceLogFolder(path, swapping);
    ASSERT_TRUE(link && link->Made());
    EXPECT_EQ(asked, (std::vector<std::wstring>{first, first + L"\\b"}));
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"moved\\b\\c"));

    testsupport::FixedOwner owners(core::Owner::RunningUser);
    TraceLog log(TraceLogFormat{false, Widen},
                 std::make_unique<setup::sysconfig::Win32TraceLogFiles>(owners, scratch / L"tmp"));
    log.Write(path, "<Quillbay>");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
    EXPECT_EQ(scratch.Read("tmp\\trace.log"),
              "    <Refused>The trace log \"" + path +
                  "\" is below a link, so the log is written to \"" + scratch.NarrowPath() +
                  "tmp\\trace.log\"</Refused>\r\n<Quillbay>\r\n");
}

// Two runs given one log path make its missing folders at once: a folder the other run makes
// meanwhile is gone on through as it is found, the way held and judged again, and the rest is
// made, so the log is written at its name. A way whose folders are made by another a second time
// while the run makes them is not chased: nothing more is made below it.
TEST(TraceLogFile, AFolderAnotherMakesMeanwhileIsGoneOnThroughOnce)
{
    struct Case
    {
        const char* name;
        int othersMake;  // how many of the missing folders another makes just before the run
        bool made;       // the log's folder, and the log in it
    };
    const std::vector<Case> cases = {
        {"one made by another", 1, true},
        {"made by another, and again after", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("logs");
        int othersMake = c.othersMake;
        const core::FolderOnWayMaker racing = [&](void* parent, const std::wstring& path,
                                                  core::UniqueFile& made,
                                                  const core::FolderRules* rules) {
            if (othersMake > 0) {
                --othersMake;
                ::CreateDirectoryW(path.c_str(), nullptr);
            }
            return core::MakeFolderOnWay(parent, path, made, rules);
        };
        const std::string path = scratch.NarrowPath() + "logs\\a\\b\\c\\trace.log";
        setup::sysconfig::MakeTraceLogFolder(path, racing);
        EXPECT_EQ(othersMake, 0);
        EXPECT_EQ(testsupport::FolderExists(scratch / L"logs\\a\\b\\c"), c.made);
        if (c.made) {
            testsupport::FixedOwner owners(core::Owner::RunningUser);
            TraceLog log(TraceLogFormat{false, Widen}, FilesOwnedBy(owners));
            log.Write(path, "<Quillbay>");
            EXPECT_EQ(scratch.Read("logs\\a\\b\\c\\trace.log"), "<Quillbay>\r\n");
            EXPECT_EQ(log.FileFor(path), path);
        }
    }
}

// Held from its first write, the log cannot be moved away and something else put at its name
// before Windows Installer opens it there. Nobody else writes to it until Windows Installer is
// given its name; from then on Windows Installer's opening is not refused, and its lines and the
// run's both go at the end.
TEST(TraceLogFile, HeldWhileTheProcessRunsAndWrittenByOthersOnlyOnceTheInstallerIsGivenIt)
{
    const testsupport::ScratchFolder scratch;
    TraceLog log(TraceLogFormat{false, Widen});
    const std::string path = scratch.NarrowPath() + "trace.log";
    log.Write(path, "<Quillbay>");
    const std::wstring name = scratch / L"trace.log";
    const auto openAsTheInstaller = [&] {
        return core::UniqueFile(::CreateFileW(name.c_str(), FILE_APPEND_DATA,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    EXPECT_FALSE(openAsTheInstaller());
    EXPECT_EQ(log.FileFor(path), path);
    const core::UniqueFile installer = openAsTheInstaller();
    ASSERT_TRUE(installer);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(::MoveFileW(name.c_str(), (scratch / L"moved.log").c_str()));
        EXPECT_FALSE(::DeleteFileW(name.c_str()));
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(installer.Get(), "MSI (c)\r\n", 9, &written, nullptr));
        log.Write(path, "  <RunScript>");
        EXPECT_EQ(log.FileFor(path), path);
    }
    EXPECT_EQ(scratch.Read("trace.log"),
              "<Quillbay>\r\nMSI (c)\r\n  <RunScript>\r\nMSI (c)\r\n  <RunScript>\r\n");
}
#endif

}  // namespace
