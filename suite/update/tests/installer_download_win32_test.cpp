// The installer download over WinINet into a scratch folder, against a server on 127.0.0.1.
#include "suite/update/installer_download.h"
#include "suite/update/wininet_win32.h"
#include "tests/support/loopback_http_server_win32.h"
#include "tests/support/scratch_folder_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace update {
namespace {

// Keeps only the last percent reported; -1 means Percent was never called.
class CountingProgress final : public IDownloadProgress
{
public:
    void Percent(int percent) override { last = percent; }
    bool CancelRequested() override { return false; }
    int last = -1;
};

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

TEST(InstallerDownloadWin32, WholeFilesOfEverySizeAndNoErrorPages)
{
    struct Case
    {
        const char* path;
        int status;
        std::size_t size;
        DownloadOutcome outcome;
        int percent;
    };
    // The empty file finishes with no percent reported. The 404 route carries a 20-byte body that
    // must not end up saved.
    const Case cases[] = {
        {"/empty.exe", 200, 0, DownloadOutcome::Complete, -1},
        {"/exact.exe", 200, 65536, DownloadOutcome::Complete, 100},
        {"/plus.exe", 200, 65537, DownloadOutcome::Complete, 100},
        {"/large.exe", 200, 300000, DownloadOutcome::Complete, 100},
        {"/missing.exe", 404, 20, DownloadOutcome::NoConnection, -1},
    };
    std::vector<testsupport::HttpRoute> routes;
    for (const Case& c : cases)
        routes.push_back({c.path, c.status, Pattern(c.size)});
    testsupport::LoopbackHttpServer server(routes);
    ASSERT_TRUE(server.Started());
    testsupport::ScratchFolder scratch;
    for (const Case& c : cases) {
        const std::wstring local = scratch / L"installer.exe";
        ::DeleteFileW(local.c_str());
        WinInetDownloadSource source;
        Win32InstallerFile file;
        CountingProgress progress;
        const DownloadResult result =
            DownloadInstaller(server.WideUrl(c.path), local, static_cast<std::int64_t>(c.size),
                              source, file, progress);
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_EQ(progress.last, c.percent) << c.path;
        if (c.outcome == DownloadOutcome::Complete) {
            const std::vector<std::uint8_t> saved = testsupport::ReadWholeFile(local);
            const std::string expected = Pattern(c.size);
            EXPECT_EQ(std::string(saved.begin(), saved.end()), expected) << c.path;
            EXPECT_EQ(result.bytes, c.size);
        } else {
            // A failed download leaves no file at the requested path.
            EXPECT_FALSE(testsupport::FileExists(local)) << c.path;
        }
    }
}

TEST(InstallerDownloadWin32, AShortDownloadFailsAndAFileThereKeepsItsContent)
{
    // The server announces the whole length and closes after half the body.
    const std::string body = Pattern(300000);
    testsupport::LoopbackHttpServer server({{"/short.exe", 200, body, 0, 0, 0, 1}});
    ASSERT_TRUE(server.Started());
    testsupport::ScratchFolder scratch;
    const std::wstring local = scratch / L"setup.exe";
    // A file already sits at the target path. Both downloads have to save under another name and
    // leave its four bytes untouched.
    const std::vector<std::uint8_t> stranger = {'m', 'i', 'n', 'e'};
    testsupport::WriteWholeFile(local, stranger);

    // The loop expects the first request to be cut short and the second to arrive whole.
    for (const DownloadOutcome expected :
         {DownloadOutcome::ConnectionLost, DownloadOutcome::Complete}) {
        WinInetDownloadSource source;
        Win32InstallerFile file;
        CountingProgress progress;
        const DownloadResult result =
            DownloadInstaller(server.WideUrl("/short.exe"), local, 300000, source, file, progress);
        EXPECT_EQ(result.outcome, expected);
        EXPECT_NE(result.path, local);
        EXPECT_EQ(testsupport::ReadWholeFile(local), stranger);
        if (expected == DownloadOutcome::Complete) {
            const std::vector<std::uint8_t> saved = testsupport::ReadWholeFile(result.path);
            EXPECT_TRUE(std::string(saved.begin(), saved.end()) == body);
        } else {
            // The lost download reports fewer bytes than the body holds.
            EXPECT_LT(result.bytes, body.size());
        }
    }
}

TEST(InstallerDownloadWin32, NothingListeningIsNoConnection)
{
    testsupport::ScratchFolder scratch;
    WinInetDownloadSource source;
    Win32InstallerFile file;
    CountingProgress progress;
    // A port from ClosedPort, so the connection itself is expected to fail.
    const std::wstring url = L"http://127.0.0.1:" +
                             std::to_wstring(testsupport::LoopbackHttpServer::ClosedPort()) +
                             L"/setup.exe";
    EXPECT_EQ(DownloadInstaller(url, scratch / L"setup.exe", 10, source, file, progress).outcome,
              DownloadOutcome::NoConnection);
    // With no answer, no file appears at the target path.
    EXPECT_FALSE(testsupport::FileExists(scratch / L"setup.exe"));
}

}  // namespace
}  // namespace update
