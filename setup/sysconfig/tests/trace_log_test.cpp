#include "setup/sysconfig/trace_log.h"

#include "tests/support/scratch_removal.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "core/unique_handle.h"
#include "setup/sysconfig/trace_log_win32.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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
    TraceLog first(TraceLogFormat{false, Widen});
    first.Write(scratch.NarrowPath() + "trace.log", "one");
    first.Write(scratch.NarrowPath() + "trace.log", "two");
    EXPECT_EQ(scratch.Read("trace.log"), "one\r\ntwo\r\n");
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

// Its folders are judged as a walk's top: a link above the name would lead the log, and the
// emptying of its first write, into another folder.
TEST(TraceLogFile, NothingIsWrittenThroughALinkAboveItsName)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("elsewhere");
    scratch.Write("elsewhere\\trace.log", "kept");
    const testsupport::HostLink link(scratch / L"logs", scratch / L"elsewhere");
    ASSERT_TRUE(link.Made());
    TraceLog log(TraceLogFormat{false, Widen});
    const std::string path = scratch.NarrowPath() + "logs\\trace.log";
    log.Write(path, "<Quillbay>");
    log.Write(scratch.NarrowPath() + "logs\\new\\trace.log", "<Quillbay>");
    setup::sysconfig::MakeTraceLogFolder(scratch.NarrowPath() + "logs\\made\\trace.log");
    EXPECT_EQ(scratch.Read("elsewhere\\trace.log"), "kept");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"),
              std::vector<std::wstring>{L"trace.log"});
    EXPECT_EQ(log.FileFor(path), "");
}

// Held from its first write, the log cannot be moved away and something else put at its name
// before Windows Installer opens it there; Windows Installer's own opening is not refused.
TEST(TraceLogFile, HeldWhileTheProcessRuns)
{
    const testsupport::ScratchFolder scratch;
    TraceLog log(TraceLogFormat{false, Widen});
    const std::string path = scratch.NarrowPath() + "trace.log";
    log.Write(path, "<Quillbay>");
    const std::wstring name = scratch / L"trace.log";
    EXPECT_FALSE(::MoveFileW(name.c_str(), (scratch / L"moved.log").c_str()));
    EXPECT_FALSE(::DeleteFileW(name.c_str()));
    const core::UniqueFile installer(::CreateFileW(name.c_str(), FILE_APPEND_DATA,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(installer);
}
#endif

}  // namespace
