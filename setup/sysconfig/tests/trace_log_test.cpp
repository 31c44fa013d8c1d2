#include "setup/sysconfig/trace_log.h"

#include "tests/support/scratch_removal.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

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
// The log's name may be in a folder every user writes to (the temporary folder of a run as
// SYSTEM): whatever was put at the name first is never written through to the file it leads to.
TEST(TraceLogFile, NeitherALinkNorAHardLinkAtItsNameIsWrittenThrough)
{
    enum class Planted
    {
        HostLink,
        HardLink
    };
    for (const Planted planted : {Planted::HostLink, Planted::HardLink}) {
        SCOPED_TRACE(planted == Planted::HostLink ? "host link" : "hard link");
        if (planted == Planted::HostLink && !testsupport::HostLinksPossible())
            continue;
        const testsupport::ScratchFolder scratch;
        scratch.Write("victim.ini", "kept");
        const std::wstring name = scratch / L"trace.log";
        std::unique_ptr<testsupport::HostLink> link;
        if (planted == Planted::HostLink) {
            link = std::make_unique<testsupport::HostLink>(name, scratch / L"victim.ini");
            ASSERT_TRUE(link->Made());
        } else {
            ASSERT_TRUE(
                ::CreateHardLinkW(name.c_str(), (scratch / L"victim.ini").c_str(), nullptr));
        }
        TraceLog log(TraceLogFormat{false, Widen});
        log.Write(scratch.NarrowPath() + "trace.log", "<Quillbay>");
        log.Write(scratch.NarrowPath() + "trace.log", "</Quillbay>");
        EXPECT_EQ(scratch.Read("victim.ini"), "kept");
    }
}

// A missing log is made, and an ordinary one left by an earlier run is started anew.
TEST(TraceLogFile, MadeWhenMissingAndStartedAnewOnce)
{
    const testsupport::ScratchFolder scratch;
    TraceLog first(TraceLogFormat{false, Widen});
    first.Write(scratch.NarrowPath() + "trace.log", "one");
    first.Write(scratch.NarrowPath() + "trace.log", "two");
    EXPECT_EQ(scratch.Read("trace.log"), "one\r\ntwo\r\n");
    TraceLog next(TraceLogFormat{false, Widen});
    next.Write(scratch.NarrowPath() + "trace.log", "three");
    EXPECT_EQ(scratch.Read("trace.log"), "three\r\n");
}
#endif

}  // namespace
