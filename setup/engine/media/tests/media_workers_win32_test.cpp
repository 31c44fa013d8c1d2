// The media worker threads under Wine: extraction through the archive library beside the test
// program, waited for in the engine's worker loop.
#include <windows.h>

#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "setup/engine/media/media_workers_win32.h"
#include "setup/engine/media/worker_watchdog_win32.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/thread_win32.h"
#include "tests/support/fixture_files.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/loopback_http_server_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/tiny_7z_writer.h"

namespace {

using namespace setup::engine;
using standins::archive::testing::TinyEntry;

class MediaWorkersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(setup::rtl::InitGuiThread()); }

    // A test-made archive; damagedAt changes a byte of its stored data, which follows the 32 bytes
    // of the start header.
    std::string Archive(const std::string& name, const std::vector<TinyEntry>& entries,
                        std::size_t damagedAt = std::string::npos)
    {
        std::vector<std::uint8_t> bytes = standins::archive::testing::WriteTiny7z(entries);
        if (damagedAt != std::string::npos)
            bytes.at(32 + damagedAt) ^= 0x20;
        const std::string path = scratch.NarrowPath() + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string Path(const std::string& relative) { return scratch.NarrowPath() + relative; }

    testsupport::ScratchFolder scratch;
    ScriptVariables variables;
    WorkerFlags flags;
    MediaWorkerRun run{variables.Store(), flags};
};

TEST_F(MediaWorkersTest, DirectExtractionWritesTheArchiveAndReportsProgress)
{
    const std::string archive =
        Archive("direct.7z", {{u"one.txt", "first"}, {u"dir\\two.txt", "second"}});
    std::string error = "unchanged";
    DirectExtractJob job{archive, Path("out\\deeper"), "", true, true};
    ASSERT_TRUE(DirectExtract(run, job, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(scratch.Read("out\\deeper\\one.txt"), "first");
    EXPECT_EQ(scratch.Read("out\\deeper\\dir\\two.txt"), "second");
    EXPECT_EQ(variables.Get("TARQ_thProgress"), "100");

    job.archivePath = Path("missing.7z");
    EXPECT_FALSE(DirectExtract(run, job, error));
    EXPECT_EQ(error, "The archive file was not found");
}

TEST_F(MediaWorkersTest, ADamagedArchiveLeavesTheFilesItWouldReplace)
{
    const std::vector<TinyEntry> entries = {{u"one.txt", "first"}, {u"dir\\two.txt", "second"}};
    scratch.Make("out\\dir");
    scratch.Write("out\\one.txt", "old one");
    scratch.Write("out\\dir\\two.txt", "old two");
    // The second file's data damaged, after the first file's whole data.
    DirectExtractJob job{Archive("damaged.7z", entries, 5), Path("out"), "", true, true};
    std::string error;
    EXPECT_FALSE(DirectExtract(run, job, error));
    EXPECT_EQ(error, "#1005");
    EXPECT_EQ(scratch.Read("out\\one.txt"), "old one");
    EXPECT_EQ(scratch.Read("out\\dir\\two.txt"), "old two");
    std::vector<std::wstring> names = testsupport::FolderNames(scratch / L"out");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"dir", L"one.txt"}));
    EXPECT_EQ(testsupport::FolderNames(scratch / L"out\\dir"),
              std::vector<std::wstring>{L"two.txt"});

    job.archivePath = Archive("good.7z", entries);
    ASSERT_TRUE(DirectExtract(run, job, error)) << error;
    EXPECT_EQ(scratch.Read("out\\one.txt"), "first");
    EXPECT_EQ(scratch.Read("out\\dir\\two.txt"), "second");
}

TEST_F(MediaWorkersTest, WebMediaIsExtractedPlacedAndOnlyThenDeleted)
{
    const std::string archive = Archive(
        "Core.7zip", {{u"Core\\0000000A\\app.exe", "app"}, {u"Core\\docs\\readme.txt", "read me"}});
    scratch.Make("temp\\tarq\\Core\\stale");
    std::ofstream(Path("temp\\tarq\\Core\\stale\\left.txt")) << "from an earlier run";
    const std::vector<std::string> table{"Core", "0000000A\\app.exe", "bin"};
    ExtractMediaJob job;
    job.archivePath = archive;
    job.dataDir = Path("data\\");
    job.fileTable = &table;
    job.temporaryFolder = Path("temp");
    job.copyWebBlock = Path("cache");
    run.caption = "Extracting Web Media: ";

    // A table row whose file the archive lacks: the download stays for another try.
    const std::vector<std::string> broken{"Core", "0000000B\\none.exe", "bin"};
    job.fileTable = &broken;
    ExtractMediaResult result = ExtractMedia(run, job);
    EXPECT_FALSE(result.done);
    EXPECT_FALSE(result.passwordFailure);
    EXPECT_TRUE(testsupport::FileExists(scratch / L"Core.7zip"));

    job.fileTable = &table;
    result = ExtractMedia(run, job);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(scratch.Read("data\\bin\\app.exe"), "app");
    EXPECT_EQ(scratch.Read("data\\Core\\docs\\readme.txt"), "read me");
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"data\\Core\\stale"));
    EXPECT_FALSE(testsupport::FileExists(scratch / L"Core.7zip"));
    EXPECT_TRUE(testsupport::FileExists(scratch / L"cache\\Core.7zip"));
    // The earlier run's folder is not this run's: left as it is; this run's own folders are gone.
    EXPECT_EQ(scratch.Read("temp\\tarq\\Core\\stale\\left.txt"), "from an earlier run");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"temp"), std::vector<std::wstring>{L"tarq"});
    EXPECT_EQ(variables.Get("TARQ_thProgressText").rfind("Extracting Web Media: \r", 0), 0u);
}

// Another user's link at the extraction folder's usual name, to a tree holding a folder of the
// block's name and a file of the archive's entry's name: the extraction works in a folder of its
// own and leaves that tree whole, adding and replacing nothing there.
TEST_F(MediaWorkersTest, ExtractionFolderIsNeverOneSomeoneElseHolds)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string archive =
        Archive("Docs.7zip", {{u"Docs\\readme.txt", "read me"}, {u"Docs\\new.txt", "new"}});
    scratch.Make("temp");
    scratch.Make("other\\Docs");
    scratch.Write("other\\Docs\\readme.txt", "theirs");
    const testsupport::HostLink link(scratch / L"temp\\tarq", scratch / L"other");
    ASSERT_TRUE(link.Made());
    const std::vector<std::string> table;
    ExtractMediaJob job;
    job.archivePath = archive;
    job.local = true;
    job.dataDir = Path("data\\");
    job.fileTable = &table;
    job.temporaryFolder = Path("temp");
    EXPECT_TRUE(ExtractMedia(run, job).done);
    EXPECT_EQ(scratch.Read("data\\Docs\\readme.txt"), "read me");
    EXPECT_EQ(scratch.Read("data\\Docs\\new.txt"), "new");
    EXPECT_EQ(scratch.Read("other\\Docs\\readme.txt"), "theirs");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"other"), std::vector<std::wstring>{L"Docs"});
    EXPECT_EQ(testsupport::FolderNames(scratch / L"other\\Docs"),
              std::vector<std::wstring>{L"readme.txt"});
    EXPECT_TRUE(link.Present());
    EXPECT_EQ(testsupport::FolderNames(scratch / L"temp"), std::vector<std::wstring>{L"tarq"});
}

// Under the temporary folder of a run as SYSTEM every user may make names, which the extraction
// folder would inherit: another user could then make the block's folder in it first and own the
// sources the package installs. The folder is asked for rules of its own, and reads back with them
// as far as the system keeps a folder's rules.
TEST_F(MediaWorkersTest, TheExtractionFolderHasAccessRulesOfItsOwn)
{
    scratch.Make("temp\\tarq");
    std::vector<std::optional<core::FolderRules>> asked;
    const auto recording = [&](const std::wstring& parent, const std::wstring& stem,
                               core::UniqueFile& folder, const core::FolderRules* rules) {
        asked.push_back(rules != nullptr ? std::optional(*rules) : std::nullopt);
        return core::CreateNewFolderUnderFreeName(parent, stem, folder, rules);
    };
    core::UniqueFile held;
    const std::wstring made = MakeExtractionFolder(Path("temp\\"), held, recording);
    EXPECT_EQ(made, scratch / L"temp\\tarq1");
    ASSERT_TRUE(held);
    const core::FolderRules own =
        core::OwnFolderRules(core::RunningAsAdministrator(), core::UsersRead::No);
    EXPECT_EQ(asked, std::vector<std::optional<core::FolderRules>>{own});
    EXPECT_EQ(testsupport::WrongRulesReadBack(made, scratch.Path(), own, "the extraction folder"),
              "");
}

TEST_F(MediaWorkersTest, OnlyAnArchiveThatCannotBeListedIsAPasswordFailure)
{
    // Not an archive: its listing fails with the text of "unsupported archive or incorrect
    // password", which the driver retries. A 7z archive whose method the library lacks lists,
    // and its extraction fails with the plain number: the driver asks at once instead.
    std::ofstream(Path("Bad.7zip")) << "not an archive at all";
    const std::vector<std::uint8_t> deflate64 =
        standins::archive::testing::ReadFixture("methods/deflate64.7z");
    scratch.Write("Deflate64.7zip", std::string(deflate64.begin(), deflate64.end()));
    for (const auto& [name, passwordFailure] :
         {std::pair{"Bad.7zip", true}, std::pair{"Deflate64.7zip", false}}) {
        SCOPED_TRACE(name);
        ExtractMediaJob job;
        job.archivePath = Path(name);
        job.dataDir = Path("data");
        job.temporaryFolder = Path("temp");
        const ExtractMediaResult result = ExtractMedia(run, job);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.passwordFailure, passwordFailure);
    }
}

TEST_F(MediaWorkersTest, GrabbingWithoutAddressesMakesNoRequest)
{
    download::DownloadState state;
    download::DownloadRequest request;
    request.target = Path("a.7zip");
    GrabMediaJob job{{}, request, state, {}};
    EXPECT_FALSE(GrabMedia(run, job));
    EXPECT_FALSE(testsupport::FileExists(scratch / L"a.7zip"));
}

void CALLBACK IgnoreStatus(HINTERNET, DWORD_PTR, DWORD, LPVOID, DWORD) {}

// Whether the server's record of the request for `path` says its client hung up, waiting a few
// seconds for the close to reach it on a slow machine.
bool HungUp(const testsupport::LoopbackHttpServer& server, const std::string& path)
{
    for (int wait = 0; wait < 100; ++wait) {
        for (const auto& held : server.Held())
            if (held.line.find(" " + path + " ") != std::string::npos && held.hungUp)
                return true;
        ::Sleep(50);
    }
    return false;
}

// Whether the system's WinInet, which the URL-download service transfers through, lets a request's
// connection go once the request's handle is closed while the server holds the answer back:
// Windows cancels the request; Wine's keeps the connection until the answer comes.
bool ClosedRequestsLetTheirConnectionGo(const testsupport::LoopbackHttpServer& server,
                                        const std::string& path)
{
    const HINTERNET session =
        ::InternetOpenA("probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (session == nullptr)
        return false;
    ::InternetSetStatusCallbackA(session, IgnoreStatus);
    const HINTERNET connection = ::InternetConnectA(session, "127.0.0.1", server.Port(), nullptr,
                                                    nullptr, INTERNET_SERVICE_HTTP, 0, 1);
    const HINTERNET request =
        connection == nullptr
            ? nullptr
            : ::HttpOpenRequestA(connection, "GET", path.c_str(), nullptr, nullptr, nullptr,
                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 1);
    if (request != nullptr)
        ::HttpSendRequestA(request, nullptr, 0, nullptr, 0);  // pending
    const auto held = [&] {
        for (const auto& entry : server.Held())
            if (entry.line.find(" " + path + " ") != std::string::npos)
                return true;
        return false;
    };
    for (int wait = 0; request != nullptr && wait < 200 && !held(); ++wait)
        ::Sleep(50);
    for (const HINTERNET handle : {request, connection, session})
        if (handle != nullptr)
            ::InternetCloseHandle(handle);
    return held() && HungUp(server, path);
}

TEST_F(MediaWorkersTest, ACancelledDownloadEndsWhileTheServerKeepsItWaiting)
{
    // The server keeps the download waiting far longer than the watchdog gives it; the bound
    // below leaves room for a slow (emulated) machine and still lies well before the answer.
    testsupport::LoopbackHttpServer server({{"/media/Core.7zip", 200, "body", 60000},
                                            {"/media/Docs.7zip", 200, "docs"},
                                            {"/probe", 200, "probe", 60000}},
                                           90000);
    ASSERT_TRUE(server.Started());
    WindowTimerWatchdog watchdog(300);
    run.watchdog = &watchdog;
    run.kind = MediaWorkerKind::Download;
    // The user cancels once the server holds the request: a click, which wakes the waiting
    // thread.
    std::atomic<bool> cancelled{false};
    run.wait.checkCancel = [&cancelled] { return cancelled ? -1 : 0; };
    const DWORD waiting = ::GetCurrentThreadId();
    std::thread user([&] {
        for (int wait = 0; wait < 400 && server.Held().empty(); ++wait)
            ::Sleep(50);
        cancelled = true;
        ::PostThreadMessageW(waiting, WM_NULL, 0, 0);
    });
    download::DownloadState state;
    download::DownloadRequest request;
    request.target = Path("Core.7zip");
    const GrabMediaJob job{{server.Url("/media/Core.7zip")}, request, state, {}};
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(GrabMedia(run, job));
    EXPECT_LT(::GetTickCount() - start, 20000u);
    user.join();
    // The cancelled download let its connection go: the server, still holding the answer back,
    // sees its client hang up, where the system's WinInet lets a closed request's connection go.
    if (ClosedRequestsLetTheirConnectionGo(server, "/probe"))
        EXPECT_TRUE(HungUp(server, "/media/Core.7zip")) << "the held download's connection is open";
    else
        std::printf(
            "not checked: the cancelled download's hang-up (the system's WinInet keeps a "
            "closed request's connection until the server answers)\n");
    // Nothing the worker could have held stays taken.
    SetThreadProgress(variables.Store(), "after", 1, 100, 0);
    EXPECT_EQ(ReadThreadProgress(variables.Store()).text, "after");
    std::vector<std::string> allocations(10000, std::string(64, 'x'));
    EXPECT_EQ(allocations.size(), 10000u);

    // The next download still works.
    run.wait.checkCancel = nullptr;
    request.target = Path("Docs.7zip");
    const GrabMediaJob next{{server.Url("/media/Docs.7zip")}, request, state, {}};
    EXPECT_TRUE(GrabMedia(run, next));
    EXPECT_EQ(scratch.Read("Docs.7zip"), "docs");
}

}  // namespace
