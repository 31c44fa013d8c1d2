/*
 * Drives DownloadInstaller through scripted fakes for the network source, the target file and the
 * progress sink. It checks the outcome, the written pieces, the reported percents and the saved
 * path. ScriptedSource replays a queue of read results, RecordingFile logs every create and write,
 * and RecordingProgress logs percents and can ask to cancel. Together the cases show that a
 * download ends only on an empty read and that a length mismatch counts as a lost connection. They
 * also show that a taken name is never reused and that failures before saving create no file.
 */
#include "suite/update/installer_download.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace update {
namespace {

// Hands out the pieces it was given, in order; nothing for a read failure; then 0 at the end.
class ScriptedSource final : public IDownloadSource
{
public:
    // Returned by Open; nullopt stands for a request that got no answer.
    std::optional<int> status = 200;
    // Returned by Length; nullopt means no length was given.
    std::optional<std::uint64_t> length;
    // One entry per Read: a byte count, or nullopt for a failed read.
    std::deque<std::optional<std::size_t>> pieces;

    std::optional<int> Open(const std::wstring&) override { return status; }
    std::optional<std::uint64_t> Length() override { return length; }
    std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) override
    {
        // Once the queue is drained, every Read returns 0, the end-of-stream signal.
        if (pieces.empty())
            return 0;
        const auto piece = pieces.front();
        pieces.pop_front();
        if (piece)
            std::fill_n(buffer.begin(), std::min(*piece, buffer.size()), std::uint8_t{0x5A});
        // A piece larger than the buffer is cut to the buffer size, and its rest is dropped, not
        // carried to the next read.
        return piece ? std::optional<std::size_t>(std::min(*piece, buffer.size())) : std::nullopt;
    }
};

class RecordingFile final : public IInstallerFile
{
public:
    core::NewFileResult CreateNew(const std::wstring& path) override
    {
        tried.push_back(path);
        // The first taken calls report the name as taken, so the downloader has to try another.
        if (taken > 0) {
            --taken;
            return core::NewFileResult::Taken;
        }
        created = path;
        return core::NewFileResult::Created;
    }
    bool Write(std::span<const std::uint8_t> bytes) override
    {
        writes.push_back(bytes.size());
        return true;
    }
    void Close() override { closed = true; }
    unsigned taken = 0;  // the first this many names are someone else's
    std::vector<std::wstring> tried;
    std::wstring created;
    std::vector<std::size_t> writes;
    bool closed = false;
};

class RecordingProgress final : public IDownloadProgress
{
public:
    void Percent(int percent) override { percents.push_back(percent); }
    bool CancelRequested() override
    {
        // Cancel is asked for once cancelAfter percents have been reported; the default -1 never
        // cancels.
        return cancelAfter >= 0 && int(percents.size()) >= cancelAfter;
    }
    std::vector<int> percents;
    int cancelAfter = -1;
};

TEST(InstallerDownload, EndsOnlyOnAnEmptyRead)
{
    struct Case
    {
        const char* name;
        std::vector<std::optional<std::size_t>> pieces;
        std::int64_t announced;
        DownloadOutcome outcome;
        std::vector<std::size_t> writes;
        std::vector<int> percents;
        std::optional<std::uint64_t> length = std::nullopt;  // the server's Content-Length
    };
    // Percents are bytes so far over the announced size, rounded down: 65536 of 65537 gives 99,
    // and 66536 of 131072 gives 50. A short read does not end the download. With nothing announced
    // every percent is 0, and an empty download reports none.
    const Case cases[] = {
        {"empty", {}, 0, DownloadOutcome::Complete, {}, {}},
        {"one full piece", {65536}, 65536, DownloadOutcome::Complete, {65536}, {100}},
        {"one more byte", {65536, 1}, 65537, DownloadOutcome::Complete, {65536, 1}, {99, 100}},
        {"short read part-way",
         {65536, 1000, 64536},
         131072,
         DownloadOutcome::Complete,
         {65536, 1000, 64536},
         {50, 50, 100}},
        {"no size announced", {10, 10}, 0, DownloadOutcome::Complete, {10, 10}, {0, 0}},
        {"read fails",
         {65536, std::nullopt},
         131072,
         DownloadOutcome::ConnectionLost,
         {65536},
         {50}},
        {"whole length",
         {65536, 10},
         65546,
         DownloadOutcome::Complete,
         {65536, 10},
         {99, 100},
         65546},
        // The connection closed early: the end of the stream is no end of the installer.
        {"shorter than its length",
         {65536, 10},
         65546,
         DownloadOutcome::ConnectionLost,
         {65536, 10},
         {99, 100},
         70000},
        {"longer than its length",
         {65536, 10},
         65546,
         DownloadOutcome::ConnectionLost,
         {65536, 10},
         {99, 100},
         65536},
    };
    for (const Case& c : cases) {
        ScriptedSource source;
        source.pieces.assign(c.pieces.begin(), c.pieces.end());
        // With a Length given, any total that differs from it, shorter or longer, turns an ended
        // stream into ConnectionLost.
        source.length = c.length;
        RecordingFile file;
        RecordingProgress progress;
        const DownloadResult result = DownloadInstaller(
            L"http://host/setup.exe", L"C:\\Temp\\setup.exe", c.announced, source, file, progress);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(file.writes, c.writes) << c.name;
        EXPECT_EQ(progress.percents, c.percents) << c.name;
        // The file is closed whatever the outcome, and the result carries the path it was created
        // under.
        EXPECT_TRUE(file.closed) << c.name;
        EXPECT_EQ(file.created, L"C:\\Temp\\setup.exe");
        EXPECT_EQ(result.path, file.created);
    }
}

TEST(InstallerDownload, SavesIntoAFileOfItsOwn)
{
    struct Case
    {
        unsigned taken;
        const wchar_t* saved;
    };
    // Each taken name moves to a number before the extension, starting at -2, so two taken names
    // lead to setup-3.exe on the third try.
    const Case cases[] = {
        {0, L"C:\\Temp\\setup.exe"},
        {1, L"C:\\Temp\\setup-2.exe"},
        {2, L"C:\\Temp\\setup-3.exe"},
    };
    for (const Case& c : cases) {
        ScriptedSource source;
        source.pieces = {10};
        RecordingFile file;
        file.taken = c.taken;
        RecordingProgress progress;
        const DownloadResult result = DownloadInstaller(
            L"http://host/setup.exe", L"C:\\Temp\\setup.exe", 10, source, file, progress);
        EXPECT_EQ(result.outcome, DownloadOutcome::Complete);
        EXPECT_EQ(result.path, c.saved);
        EXPECT_EQ(file.created, c.saved);
        EXPECT_EQ(file.tried.size(), c.taken + 1);
    }
    // The suffix goes after the last path part, so a dot in a folder name is not treated as the
    // extension.
    EXPECT_EQ(InstallerNameOfItsOwn(L"C:\\Temp.d\\setup", 1), L"C:\\Temp.d\\setup-2");
}

TEST(InstallerDownload, NothingIsSavedWithoutAnInstallerToSave)
{
    struct Case
    {
        const char* name;
        std::optional<int> status;
        const wchar_t* path;
    };
    // An error status, no answer or an empty local path each end as NoConnection before any file
    // is created.
    const Case cases[] = {
        {"not found", 404, L"C:\\Temp\\setup.exe"},
        {"server error", 500, L"C:\\Temp\\setup.exe"},
        {"not sent", std::nullopt, L"C:\\Temp\\setup.exe"},
        {"no safe local name", 200, L""},
    };
    for (const Case& c : cases) {
        ScriptedSource source;
        source.status = c.status;
        source.pieces = {100};
        RecordingFile file;
        RecordingProgress progress;
        EXPECT_EQ(DownloadInstaller(L"http://host/x", c.path, 100, source, file, progress).outcome,
                  DownloadOutcome::NoConnection)
            << c.name;
        EXPECT_TRUE(file.created.empty()) << c.name;
    }
}

TEST(InstallerDownload, CancelAfterAPieceLeavesThePartialFile)
{
    ScriptedSource source;
    source.pieces = {65536, 65536, 65536};
    RecordingFile file;
    RecordingProgress progress;
    // Cancel is asked for after the first percent, so only the first piece is written. The partial
    // file is still closed, and its 65536 bytes are reported.
    progress.cancelAfter = 1;
    const DownloadResult result =
        DownloadInstaller(L"http://host/x", L"C:\\Temp\\x.exe", 196608, source, file, progress);
    EXPECT_EQ(result.outcome, DownloadOutcome::Cancelled);
    EXPECT_EQ(result.bytes, 65536u);
    EXPECT_EQ(file.writes, std::vector<std::size_t>{65536});
    EXPECT_TRUE(file.closed);
}

}  // namespace
}  // namespace update
