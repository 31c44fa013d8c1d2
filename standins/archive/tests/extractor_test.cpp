/*
 * Checks ExtractEntries against an in-memory target. Each archive is built by WriteTiny7z or read
 * from a fixture, opened as a SevenZipArchive over a MemoryByteSource, and extracted into a
 * MemoryTarget. A RecordingEvents object logs entry starts, progress steps and replace questions,
 * and can stop the run. The Extract helper turns any ArchiveError into the ErrorCode kept on
 * ExtractRun, so each test checks both that code and what the target holds afterwards. The cases
 * cover refused paths, selection, flattening, digest failures, stopping, replace prompts, and that
 * a failed run leaves the old files as they were while a good one swaps new files in only at its
 * end.
 */
#include "standins/archive/extractor.h"

#include "standins/archive/archive_error.h"
#include "standins/archive/staged_files.h"
#include "standins/archive/tests/memory_target.h"
#include "tests/support/fixture_files.h"
#include "tests/support/tiny_7z_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace standins::archive {
namespace {

using testing::MemoryTarget;
using testing::RecordingEvents;
using testing::TinyEntry;
using testing::WriteTiny7z;

// Copies each char into one byte, so "data" gives the four bytes d, a, t, a, directly comparable
// with the values of MemoryTarget::files.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Everything one extraction leaves behind; error stays None when ExtractEntries returns without
// throwing.
struct ExtractRun
{
    ErrorCode error = ErrorCode::None;
    MemoryTarget target;
    RecordingEvents events;
};

// An empty selection stands for every item; a non-empty one is passed on unchanged, so it needs
// one flag per archive item.
void Extract(const std::vector<std::uint8_t>& bytes, ExtractRun& run,
             PathMode mode = PathMode::KeepFolders, std::vector<bool> selected = {})
{
    MemoryByteSource source(bytes);
    // Opening and extracting share one try, so a refusal at either stage ends up in run.error.
    // Only ArchiveError is caught; other exceptions, such as MemoryTarget's runtime_error, reach
    // the test.
    try {
        SevenZipArchive archive(source);
        if (selected.empty()) {
            // Filled only after the archive is open, because the item count is not known before.
            selected.assign(archive.Items().size(), true);
        }
        ExtractEntries(archive, selected, mode, run.target, run.events, LookAlikeCodePage());
    } catch (const ArchiveError& failure) {
        run.error = failure.Code();
    }
}

TEST(Extractor, OneHostileNameFailsTheWholeExtractionBeforeAnyWrite)
{
    // Parent references with either separator, drive-absolute and drive-relative forms, a rooted
    // path, a UNC path, a device name, and look-alike characters judged through the code page that
    // LookAlikeCodePage gives.
    const std::vector<std::u16string> hostile = {
        u"..\\escaped.txt",
        u"docs\\..\\..\\escaped.txt",
        u"C:\\escaped.txt",
        u"C:escaped.txt",
        u"\\escaped.txt",
        u"\\\\server\\share\\escaped.txt",
        u"../escaped.txt",
        u"nul",
        // Best-fit look-alikes of "..\" in the caller's code page.
        u"\uff0e\uff0e\uff3cescaped.txt",
        u"docs\\\uff0e\uff0e\u2216\uff0e\uff0e\uff0fescaped.txt",
    };
    for (const std::u16string& name : hostile) {
        ExtractRun run;
        // The hostile name comes after first.txt, so an empty target shows that the whole
        // selection is judged before first.txt is written, not entry by entry.
        Extract(WriteTiny7z({{u"first.txt", "harmless"}, {name, "payload"}, {u"last", "x"}}), run);
        // Narrows each UTF-16 unit to one char, which is enough to tell the ASCII cases apart in a
        // failure message.
        EXPECT_EQ(run.error, ErrorCode::IllegalPath) << std::string(name.begin(), name.end());
        EXPECT_TRUE(run.target.files.empty());
        EXPECT_TRUE(run.target.folders.empty());
    }
}

TEST(Extractor, AHostileNameThatIsNotSelectedDoesNotMatter)
{
    ExtractRun run;
    // The second flag is false, so the hostile entry is never judged and only first.txt is
    // written.
    Extract(WriteTiny7z({{u"first.txt", "harmless"}, {u"..\\escaped.txt", "payload"}}), run,
            PathMode::KeepFolders, {true, false});
    EXPECT_EQ(run.error, ErrorCode::None);
    EXPECT_EQ(run.target.files.size(), 1u);
}

TEST(Extractor, WritesEmptyFilesAndFoldersAndKeepsOrFlattensPaths)
{
    // Two folder entries (third field true), a file inside them, and an empty file whose name uses
    // a forward slash; the kept run expects it under folder\\empty.txt.
    const auto archive = WriteTiny7z({
        {u"folder", "", true},
        {u"folder\\inner", "", true},
        {u"folder\\inner\\data.txt", "data"},
        {u"folder/empty.txt", ""},
    });
    ExtractRun kept;
    Extract(archive, kept);
    EXPECT_EQ(kept.error, ErrorCode::None);
    // Exactly these two folders are recorded, and the empty file still gets a key in files with no
    // bytes.
    EXPECT_EQ(kept.target.folders, (std::set<std::u16string>{u"folder", u"folder\\inner"}));
    EXPECT_EQ(kept.target.files[u"folder\\inner\\data.txt"], Bytes("data"));
    EXPECT_EQ(kept.target.files.count(u"folder\\empty.txt"), 1u);
    EXPECT_TRUE(kept.target.files[u"folder\\empty.txt"].empty());

    ExtractRun flat;
    // NoFolders drops every folder part: no folder is made, and both files land under their bare
    // names, two files in all.
    Extract(archive, flat, PathMode::NoFolders);
    EXPECT_EQ(flat.error, ErrorCode::None);
    EXPECT_TRUE(flat.target.folders.empty());
    EXPECT_EQ(flat.target.files.size(), 2u);
    EXPECT_EQ(flat.target.files[u"data.txt"], Bytes("data"));
    EXPECT_EQ(flat.target.files.count(u"empty.txt"), 1u);
}

TEST(Extractor, PicksSingleEntriesOutOfASolidBlock)
{
    // The last file of a solid LZMA2 block, then the first: the block is decoded again.
    MemoryByteSource source(testing::ReadFixture("lzma2.7z"));
    const SevenZipArchive archive(source);
    const auto& entries = testing::FixtureEntries();
    // Index 6 first, then index 4. Each pass uses a fresh target and selection, so exactly one
    // file is expected each time.
    for (std::size_t pick : {std::size_t{6}, std::size_t{4}}) {
        std::vector<bool> selected(archive.Items().size(), false);
        selected[pick] = true;
        MemoryTarget target;
        RecordingEvents events;
        ExtractEntries(archive, selected, PathMode::KeepFolders, target, events,
                       LookAlikeCodePage());
        ASSERT_EQ(target.files.size(), 1u);
        EXPECT_TRUE(target.files[entries[pick].name] == testing::ExpectedContent(entries[pick]));
        // Only the picked index reaches EntryStarting; the other items of the same block are
        // decoded past without being announced.
        EXPECT_EQ(events.started, std::vector<std::size_t>{pick});
    }
}

TEST(Extractor, ADataCrcMismatchRemovesThatFile)
{
    // A block with one file may carry its digest on the block instead of the entry.
    struct Case
    {
        std::vector<TinyEntry> entries;
        testing::TinyCrc crc;
        ErrorCode expected;
    };
    // In the two-file case the run fails at a.txt, so b.txt is never created and discarded holds
    // a.txt alone.
    const std::vector<Case> cases = {
        {{{u"a.txt", "first"}, {u"b.txt", "second"}},
         testing::TinyCrc::PerEntryWrong,
         ErrorCode::DataCorrupt},
        {{{u"a.txt", "first"}}, testing::TinyCrc::OnBlockWrong, ErrorCode::DataCorrupt},
        {{{u"a.txt", "first"}}, testing::TinyCrc::OnBlock, ErrorCode::None},
    };
    for (const Case& c : cases) {
        ExtractRun run;
        Extract(WriteTiny7z(c.entries, c.crc), run);
        EXPECT_EQ(run.error, c.expected);
        // The removal checks apply only to the failing cases; the OnBlock case with a right digest
        // must simply succeed.
        if (c.expected != ErrorCode::None) {
            EXPECT_TRUE(run.target.files.empty());
            // The new file a.txt was written under its own name, and removed.
            EXPECT_EQ(run.target.discarded, std::vector<std::u16string>{u"a.txt"});
        }
    }
}

TEST(Extractor, ProgressCountsBytesOfTheWholeExtractionAndCanStopIt)
{
    // 5 + 3 = 8 bytes in all, so every Progress call must report a total of 8, the first a done of
    // 0 and the last a done of 8.
    const auto archive = WriteTiny7z({{u"a.txt", "12345"}, {u"b.txt", "678"}});
    ExtractRun full;
    Extract(archive, full);
    ASSERT_EQ(full.error, ErrorCode::None);
    ASSERT_FALSE(full.events.progress.empty());
    EXPECT_EQ(full.events.progress.front().done, 0u);
    EXPECT_EQ(full.events.progress.back().done, 8u);
    for (const auto& step : full.events.progress) {
        EXPECT_EQ(step.total, 8u);
    }

    // For each stopAt, the stopAt-th Progress call returns false. The loop covers every call the
    // full run made, up to and including the last.
    for (std::size_t stopAt = 1; stopAt <= full.events.progress.size(); ++stopAt) {
        ExtractRun stopped;
        stopped.events.stopAfterCalls = stopAt;
        Extract(archive, stopped);
        EXPECT_EQ(stopped.error, ErrorCode::Cancelled) << "stop at call " << stopAt;
        // The file being written when the caller stopped is not left half done.
        EXPECT_LT(stopped.target.files.size(), 2u);
        for (const auto& [name, data] : stopped.target.files) {
            EXPECT_TRUE(name == u"a.txt" && data == Bytes("12345"));
        }
    }
}

TEST(Extractor, AsksBeforeReplacingAnExistingFile)
{
    const auto archive = WriteTiny7z({{u"a.txt", "new"}, {u"b.txt", "other"}});
    // One pass answers replace and one answers keep; both must end without error.
    for (bool replace : {true, false}) {
        ExtractRun run;
        // a.txt exists before the run, so exactly one question is asked, for index 0; b.txt is new
        // and is written without asking.
        run.target.files[u"a.txt"] = Bytes("old contents");
        run.events.replace = replace;
        Extract(archive, run);
        EXPECT_EQ(run.error, ErrorCode::None);
        EXPECT_EQ(run.events.asked, std::vector<std::size_t>{0});
        EXPECT_EQ(run.target.files[u"a.txt"], Bytes(replace ? "new" : "old contents"));
        EXPECT_EQ(run.target.files[u"b.txt"], Bytes("other"));
    }
}

using FileMap = std::map<std::u16string, std::vector<std::uint8_t>>;

// A folder holding an older copy of the archive's files, and a stranger's file of the name the
// first temporary file would take.
FileMap OldFolder()
{
    // The last key is the name TemporaryNameBeside gives for a.txt with index 0, so the extraction
    // must choose another temporary name; every test expects those bytes untouched.
    return {
        {u"a.txt", Bytes("old a")},
        {u"sub\\b.txt", Bytes("old b")},
        {u"c.txt", Bytes("old c")},
        {TemporaryNameBeside(u"a.txt", 0), Bytes("not ours")},
    };
}

// Indexes 0 to 4: a.txt, the folder sub, sub\\b.txt, c.txt, d.txt. Against OldFolder, three files
// already exist and d.txt is new.
const std::vector<TinyEntry> kNewEntries = {
    {u"a.txt", "new a"}, {u"sub", "", true},  {u"sub\\b.txt", "new b"},
    {u"c.txt", "new c"}, {u"d.txt", "new d"},
};

TEST(Extractor, AFailedOrStoppedExtractionLeavesEveryOldFileAsItWas)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> archive;
        std::function<void(ExtractRun&)> arrange;
        ErrorCode expected;
    };
    // A new file first: a failed extraction leaves no new file either.
    std::vector<TinyEntry> entries = kNewEntries;
    // n.txt goes in front, shifting every later index by one and making the first file written a
    // new one.
    entries.insert(entries.begin(), {u"n.txt", "new n"});
    std::vector<std::uint8_t> damaged = WriteTiny7z(entries);
    // The stored data follows the start header: the second file's first byte, after n.txt's.
    damaged.at(static_cast<std::size_t>(kSignatureHeaderSize) + 5) ^= 0x20;
    std::vector<Case> cases = {
        {"data damaged after a good entry", damaged, [](ExtractRun&) {}, ErrorCode::DataCorrupt},
        {"a read-only old file", WriteTiny7z(entries),
         [](ExtractRun& run) { run.target.attributes[u"c.txt"] = kAttributeReadOnly; },
         ErrorCode::WriteFailed},
        {"a hidden old file", WriteTiny7z(entries),
         [](ExtractRun& run) { run.target.attributes[u"c.txt"] = kAttributeHidden; },
         ErrorCode::WriteFailed},
        {"a folder in the way", WriteTiny7z(entries),
         [](ExtractRun& run) { run.target.folders.insert(u"d.txt"); }, ErrorCode::WriteFailed},
    };
    // A full run on a fresh copy counts the Progress calls, so that one stopped case can be added
    // per call below.
    ExtractRun full;
    full.target.files = OldFolder();
    Extract(WriteTiny7z(entries), full);
    ASSERT_EQ(full.error, ErrorCode::None);
    // Each stopped case gets its own stopAt, captured by value.
    for (std::size_t stopAt = 1; stopAt <= full.events.progress.size(); ++stopAt) {
        cases.push_back({"stopped", WriteTiny7z(entries),
                         [stopAt](ExtractRun& run) { run.events.stopAfterCalls = stopAt; },
                         ErrorCode::Cancelled});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtractRun run;
        run.target.files = OldFolder();
        c.arrange(run);
        Extract(c.archive, run);
        EXPECT_EQ(run.error, c.expected);
        // Map equality: every old file, the stranger's included, keeps its bytes, and no new file
        // (n.txt, d.txt) or temporary file is left.
        EXPECT_EQ(run.target.files, OldFolder());
    }

    // A failure that is no archive error passes through, and cleans up the same.
    ExtractRun broken;
    broken.target.files = OldFolder();
    // Two Write calls succeed and the third throws runtime_error. That is no ArchiveError, so
    // ExtractEntries is called directly instead of through Extract, whose catch would not take it.
    broken.target.writesBeforeFailure = 2;
    MemoryByteSource source(WriteTiny7z(entries));
    const SevenZipArchive archive(source);
    EXPECT_THROW(
        ExtractEntries(archive, std::vector<bool>(archive.Items().size(), true),
                       PathMode::KeepFolders, broken.target, broken.events, LookAlikeCodePage()),
        std::runtime_error);
    // Even after the foreign exception, the target holds exactly the old folder.
    EXPECT_EQ(broken.target.files, OldFolder());
}

TEST(Extractor, AGoodArchiveReplacesTheOldFilesOnlyAtItsEnd)
{
    std::vector<TinyEntry> entries = kNewEntries;
    // The appended entry gets index 5 and shares its name with index 0.
    entries.push_back({u"a.txt", "newer a"});  // of two entries of one name, the later one stays
    ExtractRun run;
    run.target.files = OldFolder();
    Extract(WriteTiny7z(entries), run);
    EXPECT_EQ(run.error, ErrorCode::None);
    FileMap expected = {
        {u"a.txt", Bytes("newer a")},
        {u"sub\\b.txt", Bytes("new b")},
        {u"c.txt", Bytes("new c")},
        {u"d.txt", Bytes("new d")},
        {TemporaryNameBeside(u"a.txt", 0), Bytes("not ours")},
    };
    EXPECT_EQ(run.target.files, expected);
    // Questions are asked for 0, 2 and 3, whose names exist, and for 5, the second a.txt. Index 1
    // is a folder and index 4 (d.txt) is new.
    EXPECT_EQ(run.events.asked, (std::vector<std::size_t>{0, 2, 3, 5}));
    // Every file the run produced carries a time, whether CloseFile set it or MoveReplacing
    // carried it over; the stranger's file was never touched.
    for (const auto& [name, data] : expected) {
        if (name != TemporaryNameBeside(u"a.txt", 0)) {
            EXPECT_EQ(run.target.times.count(name), 1u);
        }
    }
    // Each temporary file lay beside its target; the new file was written under its own name.
    ASSERT_EQ(run.target.created.size(), 5u);
    EXPECT_EQ(run.target.created[1], TemporaryNameBeside(u"sub\\b.txt", 2));
    EXPECT_EQ(run.target.created[1].rfind(u"sub\\", 0), 0u);
    EXPECT_EQ(run.target.created[3], u"d.txt");
}

}  // namespace
}  // namespace standins::archive
