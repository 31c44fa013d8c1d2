/*
 * Checks how a path is shredded when it names a file, a folder tree, a wildcard pattern or a link,
 * using an in-memory file system (MemorySystem) seen through a ScriptedSystem that logs every call
 * and can be told to fail opens, moves, removals or event creation. Each test builds objects and
 * calls ShredWithAlgorithm or ShredWithRun with a ShredRequest whose ctx is a WalkRecorder. It
 * then compares three things: the progress and done callbacks the recorder captured, the calls the
 * system logged, and what is left in memory. A canary file beside the targets, holding known
 * bytes, shows that nothing outside the named object was touched.
 */
#include "shred/engine/path_walker.h"
#include "shred/engine/name_wiper.h"
#include "shred/engine/shred_call.h"
#include "shred/engine/tests/memory_system.h"
#include "shred/engine/tests/scripted_system.h"
#include "shred/engine/tests/shred_test_support.h"
#include "shred/engine/tests/walk_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

namespace shred::testing {
namespace {

// Returns the mode field as the event-log setting, counts source registrations and keeps every
// reported event as a DoneCall, so event-log output can be compared with the same type as the done
// callbacks. Its counters are mutable because the interface methods are const.
class FakeEventLog : public IShredEventLog
{
public:
    // In EventLogModes, mode 2 gives one record per shredded object and mode 1 gives one record
    // for the path that was walked.
    std::uint32_t mode = 0;
    // EventLogModes expects 2 after two runs that both log.
    mutable int registrations = 0;
    mutable std::vector<DoneCall> records;  // kind unused: 0

    std::uint32_t ReadEventLogSetting() const override { return mode; }
    void RegisterShredEventSource() const override { ++registrations; }
    // The kind argument is dropped, so a record matches on path and result alone.
    void ReportShredEvent(const std::wstring& path, int, int result) const override
    {
        records.push_back(DoneCall{path, 0, result});
    }
};

// Content from Original(3000). An untouched file must still read back exactly these bytes.
const std::vector<std::uint8_t> kCanary = Original(3000);

// Every test starts with C:, C:\work and C:\work\canary.txt, so a walk that strays into the work
// folder would change or remove the canary.
class ShredWalkTest : public ::testing::Test
{
protected:
    ShredWalkTest()
    {
        m_memory.AddFolder(L"C:");
        m_memory.AddFolder(L"C:\\work");
        m_memory.AddFile(L"C:\\work\\canary.txt", kCanary);
    }

    // The nested tree most tests shred: files of several sizes at three depths.
    void MakeTree()
    {
        // Four files and three folders: tests expect a fileCount of 4 and seven done reports for a
        // full shred.
        m_memory.AddFolder(L"C:\\work\\tree");
        m_memory.AddFile(L"C:\\work\\tree\\a.bin", Original(70000));
        m_memory.AddFolder(L"C:\\work\\tree\\sub");
        m_memory.AddFile(L"C:\\work\\tree\\sub\\b.txt", Original(1024));
        // Created with no content, so the walk must handle a zero-length file.
        m_memory.AddFile(L"C:\\work\\tree\\sub\\.hidden", {});
        m_memory.AddFolder(L"C:\\work\\tree\\sub\\deep");
        m_memory.AddFile(L"C:\\work\\tree\\sub\\deep\\c.dat", Original(5));
    }

    // Wires the fixture's recorder, abort flag and pause-event pointer into one request, with
    // algorithm 0, deletion and kVolumewipe unless the test says otherwise. The path pointer
    // refers to the caller's string, which outlives the call because the request is used only
    // inside it.
    ShredResult Run(const std::wstring& path, int algorithmId = 0, bool keepFile = false,
                    const ShredVariant& variant = kVolumewipe)
    {
        ShredRequest request;
        request.path = path.c_str();
        request.ctx = &m_recorder;
        // Null unless a test supplies its own event; OwnPauseEventAndItsFailure shows that the
        // call then creates one.
        request.pauseEvent = m_pauseEvent;
        request.abortFlag = &m_abort;
        request.progress = RecordProgress;
        request.fileDone = RecordDone;
        request.keepFile = keepFile;
        return ShredWithAlgorithm(
            m_system, variant, m_log, algorithmId, [] { return kShredCharForTests; }, request);
    }

    // ScriptedSystem logs each open as "open <path>". A file that was opened was overwritten,
    // while a missing file that was never opened was only removed as a name.
    bool Opened(const std::wstring& path) const
    {
        return std::find(m_system.calls.begin(), m_system.calls.end(), L"open " + path) !=
               m_system.calls.end();
    }

    MemorySystem m_memory;
    ScriptedSystem m_system{m_memory};
    FakeEventLog m_log;
    WalkRecorder m_recorder;
    // Polled through request.abortFlag. Tests set it before a run, or from onProgress to abort
    // partway through.
    char m_abort = 0;
    void** m_pauseEvent = nullptr;
};

TEST_F(ShredWalkTest, FolderIsShreddedDepthFirstWithEveryObjectReported)
{
    MakeTree();
    // Algorithm 1 here, unlike the default 0 used by most tests.
    ASSERT_EQ(Run(L"C:\\work\\tree", 1), kShredDone);

    // Each folder is reported only after everything inside it, and the walked folder comes last.
    // In these lists files carry kind 10 and folders kind 20.
    const std::vector<DoneCall> expected{
        {L"C:\\work\\tree\\a.bin", 10, -100},
        {L"C:\\work\\tree\\sub\\.hidden", 10, -100},
        {L"C:\\work\\tree\\sub\\b.txt", 10, -100},
        {L"C:\\work\\tree\\sub\\deep\\c.dat", 10, -100},
        {L"C:\\work\\tree\\sub\\deep", 20, -100},
        {L"C:\\work\\tree\\sub", 20, -100},
        {L"C:\\work\\tree", 20, -100},
    };
    EXPECT_EQ(m_recorder.done, expected);
    EXPECT_FALSE(m_recorder.foreignRefs);
    EXPECT_EQ(m_recorder.lastRefs, 1);
    ASSERT_FALSE(m_recorder.progress.empty());
    const ProgressCall& start = m_recorder.progress.front();
    // The first progress call announces the run: percent 0 and a fileCount of 4, because folders
    // are not counted.
    EXPECT_EQ(start.percent, 0);
    EXPECT_EQ(start.fileCount, 4);
    // Percent 200 once per file, never for a folder, with fileIndex counting files only.
    std::vector<int> doneIndexes;
    // WithPercent(200) keeps the per-file completion marks, so four files must give indexes 1 to 4
    // in order.
    for (const ProgressCall& call : m_recorder.WithPercent(200))
        doneIndexes.push_back(call.fileIndex);
    EXPECT_EQ(doneIndexes, (std::vector<int>{1, 2, 3, 4}));
    // Only the canary remains in C:\work, so the walked folder itself was removed as well.
    EXPECT_EQ(m_memory.Children(L"C:\\work"), std::vector<std::wstring>{L"canary.txt"});
    EXPECT_EQ(m_memory.Read(L"C:\\work\\canary.txt"), kCanary);
    // The printed output begins with the same 13-character header line that
    // RefusedAlgorithmsAndUnreadableRuns checks in full.
    EXPECT_EQ(m_system.printed.substr(0, 13), "VNTShredFile\n");
}

// A volume that keeps no named streams spares every file of a walk the listing of its streams.
// The volume is asked once a walk, and not at all for a walk of one file, whose listing costs no
// more than the question.
TEST(ShredWalkVolume, IsAskedOnceAndSparesTheStreamListings)
{
    struct Case
    {
        const wchar_t* path;
        bool namedStreams;
        int questions;
        int listings;
    };
    // A folder on a volume without named streams asks once and lists nothing. With named streams
    // it lists each of its three files. A pattern asks once. A single file is never asked about
    // and is listed once.
    const Case cases[] = {
        {L"C:\\work\\tree", false, 1, 0},
        {L"C:\\work\\tree", true, 1, 3},
        {L"C:\\work\\tree\\*.bin", false, 1, 0},
        {L"C:\\work\\tree\\a.bin", false, 0, 1},
    };
    for (const Case& c : cases) {
        // The paths are ASCII, so copying each wide character into a char gives a readable trace.
        SCOPED_TRACE(std::string(c.path, c.path + std::wcslen(c.path)));
        MemorySystem memory;
        memory.namedStreams = c.namedStreams;
        memory.AddFolder(L"C:");
        memory.AddFolder(L"C:\\work");
        memory.AddFolder(L"C:\\work\\tree");
        memory.AddFile(L"C:\\work\\tree\\a.bin", Original(70));
        memory.AddFile(L"C:\\work\\tree\\b.bin", Original(20));
        memory.AddFolder(L"C:\\work\\tree\\sub");
        memory.AddFile(L"C:\\work\\tree\\sub\\c.txt", Original(5));
        // A fresh system for each case, so the question and call counts start at zero.
        ScriptedSystem system(memory);
        const FakeEventLog log;
        // Only the path is set, with no ctx, callbacks or abort flag, and the run must still
        // finish with kShredDone.
        ShredRequest request;
        request.path = c.path;

        EXPECT_EQ(ShredWithAlgorithm(
                      system, kFilewipe, log, 0, [] { return kShredCharForTests; }, request),
                  kShredDone);

        EXPECT_EQ(system.volumeQuestions, c.questions);
        // Each stream listing shows up as a logged call starting with "backup ".
        EXPECT_EQ(
            std::count_if(system.calls.begin(), system.calls.end(),
                          [](const std::wstring& call) { return call.starts_with(L"backup "); }),
            c.listings);
        // a.bin lies under every case's path, so it must be gone in all four.
        EXPECT_FALSE(memory.Exists(L"C:\\work\\tree\\a.bin"));
    }
}

TEST_F(ShredWalkTest, FailedChildKeepsItsFolderAndFailsTheCall)
{
    MakeTree();
    // Only b.txt fails to open, so every other file can still be shredded around it.
    m_system.failOpen = [](const std::wstring& path, const OpenOptions&) {
        return path == L"C:\\work\\tree\\sub\\b.txt";
    };
    EXPECT_EQ(Run(L"C:\\work\\tree"), kShredNotFound);

    // The unshredded file and every folder above it stay; nothing was deleted unoverwritten.
    EXPECT_EQ(m_memory.Read(L"C:\\work\\tree\\sub\\b.txt"), Original(1024));
    EXPECT_FALSE(m_memory.Exists(L"C:\\work\\tree\\a.bin"));
    EXPECT_FALSE(m_memory.Exists(L"C:\\work\\tree\\sub\\deep"));
    // The last three reports: deep empties fully and reports -100, while sub and tree, which still
    // hold b.txt, report -1 instead.
    const std::vector<DoneCall> tail(m_recorder.done.end() - 3, m_recorder.done.end());
    const std::vector<DoneCall> expected{{L"C:\\work\\tree\\sub\\deep", 20, -100},
                                         {L"C:\\work\\tree\\sub", 20, -1},
                                         {L"C:\\work\\tree", 20, -1}};
    EXPECT_EQ(tail, expected);
}

TEST_F(ShredWalkTest, FailuresOfEveryKindReachTheCaller)
{
    struct Case
    {
        const char* name;
        std::function<void(ScriptedSystem&)> inject;
        ShredResult expected;
    };
    const std::vector<Case> cases{
        {"first rename", [](ScriptedSystem& s) { s.failMove = [](auto&, auto&) { return true; }; },
         kShredRenameFailed},
        {"delete", [](ScriptedSystem& s) { s.failRemove = [](auto&) { return true; }; },
         kShredRemoveFailed},
        {"folder removal",
         [](ScriptedSystem& s) {
             // C:\work\f itself has no "\f\" in it, so x.txt is removed while the folder's removal
             // fails.
             s.failRemove = [](const std::wstring& path) {
                 return path.find(L"\\f\\") == std::wstring::npos;  // the folder, not its file
             };
         },
         kShredFolderFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySystem memory;
        memory.AddFolder(L"C:");
        memory.AddFolder(L"C:\\work");
        memory.AddFolder(L"C:\\work\\f");
        memory.AddFile(L"C:\\work\\f\\x.txt", Original(10));
        ScriptedSystem system(memory);
        c.inject(system);
        const FakeEventLog log;
        WalkRecorder recorder;
        ShredRequest request;
        request.path = L"C:\\work\\f";
        request.ctx = &recorder;
        request.fileDone = RecordDone;
        // The character callback returns 0 here rather than kShredCharForTests.
        EXPECT_EQ(ShredWithAlgorithm(
                      system, kFilewipe, log, 0, [] { return 0; }, request),
                  c.expected);
        ASSERT_FALSE(recorder.done.empty());
        // The last done report, the top folder, carries the same result that the call returns.
        EXPECT_EQ(recorder.done.back().result, c.expected);
    }
}

TEST_F(ShredWalkTest, PatternShredsEveryMatchAndTheContentsOfMatchedFolders)
{
    m_memory.AddFile(L"C:\\work\\p1.log", Original(100));
    m_memory.AddFile(L"C:\\work\\p2.log", Original(200));
    m_memory.AddFolder(L"C:\\work\\pdir.log");
    m_memory.AddFile(L"C:\\work\\pdir.log\\inside.txt", Original(300));
    // The pattern matches p1.log, p2.log and the folder pdir.log, but not canary.txt.
    ASSERT_EQ(Run(L"C:\\work\\p*.log"), kShredDone);

    EXPECT_TRUE(Opened(L"C:\\work\\pdir.log\\inside.txt"));  // overwritten, not just deleted
    EXPECT_EQ(m_memory.Children(L"C:\\work"), std::vector<std::wstring>{L"canary.txt"});
    // fileCount 3 counts p1.log, p2.log and inside.txt: the files inside a matched folder are
    // counted, and the folder is not.
    EXPECT_EQ(m_recorder.progress.front().fileCount, 3);
    EXPECT_EQ(m_recorder.WithPercent(200).back().fileIndex, 3);
    const std::vector<DoneCall> expected{{L"C:\\work\\p1.log", 10, -100},
                                         {L"C:\\work\\p2.log", 10, -100},
                                         {L"C:\\work\\pdir.log\\inside.txt", 10, -100},
                                         {L"C:\\work\\pdir.log", 20, -100}};
    EXPECT_EQ(m_recorder.done, expected);
}

TEST_F(ShredWalkTest, LinksAreRemovedAndNeverFollowed)
{
    m_memory.AddFolder(L"C:\\outside");
    m_memory.AddFile(L"C:\\outside\\keep.txt", kCanary);
    MakeTree();
    // The true flag makes a junction to a folder and false makes a link to a file. Both point
    // outside the tree.
    m_memory.AddLink(L"C:\\work\\tree\\junction", L"C:\\outside", true);
    m_memory.AddLink(L"C:\\work\\tree\\symlink.txt", L"C:\\outside\\keep.txt", false);

    // Six targets: the tree's four files plus the two links. keep.txt behind the junction would
    // have made seven.
    EXPECT_EQ(CountShredTargets(m_system, kVolumewipe, L"C:\\work\\tree"), 6);
    ASSERT_EQ(Run(L"C:\\work\\tree"), kShredDone);
    EXPECT_EQ(m_memory.Read(L"C:\\outside\\keep.txt"), kCanary);
    EXPECT_FALSE(m_memory.Exists(L"C:\\work\\tree"));
    // The link was removed as a name without being opened, so its target's bytes stay as they
    // were.
    EXPECT_FALSE(Opened(L"C:\\work\\tree\\symlink.txt"));
    // A link given as the path itself goes as a name too.
    m_memory.AddLink(L"C:\\work\\top", L"C:\\outside", true);
    EXPECT_EQ(Run(L"C:\\work\\top"), kShredDone);
    EXPECT_EQ(m_memory.Children(L"C:\\outside"), std::vector<std::wstring>{L"keep.txt"});
    EXPECT_FALSE(m_memory.Exists(L"C:\\work\\top"));
}

TEST_F(ShredWalkTest, PathsThatMatchNothing)
{
    MakeTree();
    struct Case
    {
        std::wstring path;
        const ShredVariant* variant;
        int count;
    };
    // A missing path counts 0 files under kVolumewipe and 1 under kFilewipe. A path with a
    // trailing backslash counts 0, and an unmatched pattern under kFilewipe counts 1.
    const std::vector<Case> cases{{L"C:\\work\\missing", &kVolumewipe, 0},
                                  {L"C:\\work\\missing", &kFilewipe, 1},
                                  {L"C:\\work\\tree\\", &kVolumewipe, 0},
                                  {L"C:\\work\\none*.x", &kFilewipe, 1}};
    for (const Case& c : cases) {
        // Recorder and log are reset so each case is judged on its own output, and mode 2 makes
        // every failure reach the log.
        m_recorder = {};
        m_log.mode = 2;
        m_log.records.clear();
        EXPECT_EQ(Run(c.path, 0, false, *c.variant), kShredNotFound);
        EXPECT_TRUE(m_recorder.done.empty());
        // Exactly one progress call, the start announcement, and no done report, since nothing was
        // found to shred.
        ASSERT_EQ(m_recorder.progress.size(), 1u);
        EXPECT_EQ(m_recorder.progress[0].fileCount, c.count);
        // The log still receives one record naming the path as given, with -1.
        EXPECT_EQ(m_log.records, (std::vector<DoneCall>{{c.path, 0, -1}}));
    }
    // The trailing-backslash form must not have shredded the real tree.
    EXPECT_TRUE(m_memory.Exists(L"C:\\work\\tree\\a.bin"));
}

TEST_F(ShredWalkTest, EveryWrittenFormShredsExactlyTheObjectItNames)
{
    struct Case
    {
        std::wstring path;
        std::vector<std::wstring> shredded;  // overwritten and gone
    };
    // The forms cover mixed slashes, paths relative to the current folder, "." and ".." segments,
    // drive-relative "C:t", root-relative "\work", patterns and trailing spaces or dots. For
    // example, "t\dir. ." resolves to C:\work\t\dir, so both of its files go.
    const std::vector<Case> cases{
        {L"C:\\work\\t\\dir/a.txt", {L"C:\\work\\t\\dir\\a.txt"}},
        {L"C:/work/t/dir/a.txt", {L"C:\\work\\t\\dir\\a.txt"}},
        {L"t\\dir\\a.txt", {L"C:\\work\\t\\dir\\a.txt"}},
        {L"t/dir/../dir/./a.txt", {L"C:\\work\\t\\dir\\a.txt"}},
        {L"C:t\\dir\\a.txt", {L"C:\\work\\t\\dir\\a.txt"}},
        {L"\\work\\t\\dir\\a.txt", {L"C:\\work\\t\\dir\\a.txt"}},
        {L"C:\\work\\t\\dir/a*.txt", {L"C:\\work\\t\\dir\\a.txt", L"C:\\work\\t\\dir\\ab.txt"}},
        {L"C:\\work\\t\\dir ", {L"C:\\work\\t\\dir\\a.txt", L"C:\\work\\t\\dir\\ab.txt"}},
        {L"t\\dir. .", {L"C:\\work\\t\\dir\\a.txt", L"C:\\work\\t\\dir\\ab.txt"}},
        {L"C:\\work\\t\\dir.\\a.txt .", {L"C:\\work\\t\\dir\\a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        // The current folder of drive C is C:\work, so relative forms such as "t\dir\a.txt"
        // resolve to C:\work\t\dir\a.txt.
        m_memory.driveFolders[L'C'] = L"C:\\work";
        m_memory.AddFolder(L"C:\\work\\t");
        // Same leaf name as the target but one level higher, holding canary bytes. It catches a
        // form that resolves to the wrong folder.
        m_memory.AddFile(L"C:\\work\\t\\a.txt", kCanary);
        m_memory.AddFolder(L"C:\\work\\t\\dir");
        m_memory.AddFile(L"C:\\work\\t\\dir\\a.txt", Original(100));
        m_memory.AddFile(L"C:\\work\\t\\dir\\ab.txt", Original(200));
        // Clearing the log makes Opened reflect this case alone.
        m_system.calls.clear();
        EXPECT_EQ(Run(c.path), kShredDone);
        for (const std::wstring& path : c.shredded) {
            EXPECT_TRUE(Opened(path)) << ::testing::PrintToString(path);
            EXPECT_FALSE(m_memory.Exists(path)) << ::testing::PrintToString(path);
        }
        EXPECT_EQ(m_memory.Read(L"C:\\work\\t\\a.txt"), kCanary);
        EXPECT_EQ(m_memory.Read(L"C:\\work\\canary.txt"), kCanary);
        // Removes whatever the case left, so the next case rebuilds the tree from scratch.
        DeleteTree(m_memory, L"C:\\work\\t");
    }
}

TEST_F(ShredWalkTest, NamesTheSystemReturnsAreNeverFollowedAsPatternsOrPaths)
{
    m_memory.AddFolder(L"C:\\outside");
    m_memory.AddFile(L"C:\\outside\\keep.txt", kCanary);
    m_memory.AddFolder(L"C:\\work\\t");
    m_memory.AddFile(L"C:\\work\\t\\b", kCanary);  // what "b." would reach
    m_memory.AddFile(L"C:\\work\\t\\real.txt", Original(10));
    // Wildcards, dot entries, names carrying separators or "..", a trailing dot or space, and an
    // empty name. Each must end as a failed entry and reach no other object.
    const std::vector<FolderEntry> hostile{
        {L"*", true, false},
        {L"a?b", true, false},
        {L".", true, false},
        {L"..", true, false},
        {L"..\\..\\outside", true, false},
        {L"..\\canary.txt", false, false},
        {L"x/y", false, false},
        {L"b.", false, false},
        {L"b ", false, false},
        {L"", false, false},
    };
    // The same listing is served once as a folder walk and once as a pattern match.
    for (const std::wstring target : {L"C:\\work\\t", L"C:\\work\\t\\*"}) {
        SCOPED_TRACE(::testing::PrintToString(target));
        // Re-added because the previous iteration shredded it.
        m_memory.AddFile(L"C:\\work\\t\\real.txt", Original(10));
        m_recorder = {};
        // Every folder and every search answers with the real file and the hostile names.
        const auto answer = [&](const std::wstring&) -> std::optional<std::vector<FolderEntry>> {
            std::vector<FolderEntry> entries{{L"real.txt", false, false}};
            entries.insert(entries.end(), hostile.begin(), hostile.end());
            return entries;
        };
        // Any folder under C:\work\t answers with the hostile list, while other folders return
        // nullopt and fall back to the in-memory listing.
        m_system.listOverride = [&](const std::wstring& folder) {
            return folder.starts_with(L"C:\\work\\t") ? answer(folder) : std::nullopt;
        };
        m_system.matchesOverride = [&](const std::wstring& pattern) {
            return pattern == L"C:\\work\\t\\*" ? answer(pattern) : std::nullopt;
        };
        // real.txt is shredded, but the hostile entries fail, so the call reports kShredNotFound
        // and the folder stays.
        EXPECT_EQ(Run(target), kShredNotFound);
        EXPECT_FALSE(m_memory.Exists(L"C:\\work\\t\\real.txt"));
        EXPECT_TRUE(m_memory.Exists(L"C:\\work\\t"));
        EXPECT_EQ(m_memory.Read(L"C:\\work\\t\\b"), kCanary);
        EXPECT_EQ(m_memory.Read(L"C:\\outside\\keep.txt"), kCanary);
        EXPECT_EQ(m_memory.Read(L"C:\\work\\canary.txt"), kCanary);
        // Among all done reports only real.txt may succeed, and every hostile entry must carry
        // kShredNotFound.
        for (const DoneCall& done : m_recorder.done) {
            if (done.path.ends_with(L"real.txt"))
                EXPECT_EQ(done.result, kShredDone);
            else
                EXPECT_EQ(done.result, kShredNotFound) << ::testing::PrintToString(done.path);
        }
    }
}

TEST_F(ShredWalkTest, AFolderLoopTheSystemDoesNotReportEndsAtTheDepthBound)
{
    m_memory.AddFolder(L"C:\\work\\loop");
    int listings = 0;
    m_system.listOverride =
        [&](const std::wstring& folder) -> std::optional<std::vector<FolderEntry>> {
        if (!folder.starts_with(L"C:\\work\\loop"))
            return std::nullopt;
        ++listings;
        // Each folder under C:\work\loop lists a child named loop, so the path can grow without
        // end.
        return std::vector<FolderEntry>{{L"loop", true, false}};
    };
    // Counting finds no files, because the loop holds only folders.
    EXPECT_EQ(CountShredTargets(m_system, kVolumewipe, L"C:\\work\\loop"), 0);
    listings = 0;
    EXPECT_EQ(Run(L"C:\\work\\loop"), kShredNotFound);
    // The listing count stays within 2 * (kMaxWalkDepth + 2), which shows the walk stopped at the
    // depth bound instead of following the loop.
    EXPECT_LE(listings, 2 * (kMaxWalkDepth + 2));
    EXPECT_TRUE(m_memory.Exists(L"C:\\work\\loop"));
    ASSERT_FALSE(m_recorder.done.empty());
    // The top folder is kept and reported with kind 20 and result -1.
    EXPECT_EQ(m_recorder.done.back(), (DoneCall{L"C:\\work\\loop", 20, -1}));
}

TEST_F(ShredWalkTest, AttributesChangeOnlyOnObjectsBeingShredded)
{
    struct Case
    {
        const char* name;
        std::wstring path;
        bool abortAfterFirstFile;
        std::vector<std::wstring> cleared;
    };
    // An abort after the first file clears only that file: a.bin in the folder case, and .hidden
    // as the first match of sub\*. Missing and refused paths clear nothing, and deep\* clears only
    // c.dat.
    const std::vector<Case> cases{
        {"abort in a folder", L"C:\\work\\tree", true, {L"C:\\work\\tree\\a.bin"}},
        {"abort in a pattern", L"C:\\work\\tree\\sub\\*", true, {L"C:\\work\\tree\\sub\\.hidden"}},
        {"missing path", L"C:\\work\\tree\\none", false, {}},
        {"refused path", L"C:\\work\\tree\\", false, {}},
        {"pattern", L"C:\\work\\tree\\sub\\deep\\*", false, {L"C:\\work\\tree\\sub\\deep\\c.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, because DeleteTree at the end of the loop removes it.
        MakeTree();
        m_abort = 0;
        m_system.attributesCleared.clear();
        m_recorder = {};
        if (c.abortAfterFirstFile)
            m_recorder.onProgress = [this](const ProgressCall& call) {
                if (call.percent == 200)
                    m_abort = 1;
            };
        Run(c.path);
        EXPECT_EQ(m_system.attributesCleared, c.cleared);
        DeleteTree(m_memory, L"C:\\work\\tree");
    }
}

TEST_F(ShredWalkTest, VanishedObjectIsNeverTakenForAFolder)
{
    m_memory.AddFile(L"C:\\work\\gone.txt", Original(10));
    // Value-initialized facts for gone.txt, while every other path falls back to the memory
    // system's real facts.
    m_system.factsOverride = [](const std::wstring& path) -> std::optional<ObjectFacts> {
        if (path == L"C:\\work\\gone.txt")
            return ObjectFacts{};
        return std::nullopt;
    };
    // Every open fails, so the file cannot be overwritten.
    m_system.failOpen = [](auto&, auto&) { return true; };
    EXPECT_EQ(Run(L"C:\\work\\gone.txt"), kShredNotFound);
    // The file remains: empty facts did not lead to it being removed in the way a folder would be.
    EXPECT_TRUE(m_memory.Exists(L"C:\\work\\gone.txt"));
}

TEST_F(ShredWalkTest, AbortBeforeTheWalkTouchesNothingAndReportsThePath)
{
    struct Case
    {
        std::wstring path;
        int kind;
    };
    const std::vector<Case> cases{
        {L"C:\\work\\tree", kDoneKindFolder},
        {L"C:\\work\\tree\\a.bin", kDoneKindFile},
        {L"C:\\work\\tree\\sub\\*", kDoneKindFile},
        {L"C:\\work\\none", kDoneKindFile},
    };
    MakeTree();
    // The flag is already set when every run starts, so no case gets past its first check.
    m_abort = 1;
    m_log.mode = static_cast<std::uint32_t>(ShredEventLogMode::PerObject);
    for (const Case& c : cases) {
        m_recorder = {};
        m_log.records.clear();
        EXPECT_EQ(Run(c.path), kShredAborted);
        // Only the start progress call, then one done report and one log record naming the path as
        // given, with its own kind.
        EXPECT_EQ(m_recorder.progress.size(), 1u);
        EXPECT_EQ(m_recorder.done, (std::vector<DoneCall>{{c.path, c.kind, kShredAborted}}));
        EXPECT_EQ(m_log.records, (std::vector<DoneCall>{{c.path, 0, kShredAborted}}));
    }
    // Across all four cases no logged call starts with "open", and a.bin keeps its bytes.
    EXPECT_TRUE(std::none_of(m_system.calls.begin(), m_system.calls.end(),
                             [](const std::wstring& c) { return c.rfind(L"open", 0) == 0; }));
    EXPECT_EQ(m_memory.Read(L"C:\\work\\tree\\a.bin"), Original(70000));
}

TEST_F(ShredWalkTest, AbortDuringTheWalkEndsEveryLevelWithMinusSix)
{
    MakeTree();
    // Sets the abort flag at the first file's completion mark, which is a.bin in this tree.
    m_recorder.onProgress = [this](const ProgressCall& call) {
        if (call.percent == 200)
            m_abort = 1;  // after the first file
    };
    EXPECT_EQ(Run(L"C:\\work\\tree"), kShredAborted);
    // A child folder met after the abort is reported aborted as one object, then its parent.
    const std::vector<DoneCall> expected{{L"C:\\work\\tree\\a.bin", 10, -100},
                                         {L"C:\\work\\tree\\sub", 20, -6},
                                         {L"C:\\work\\tree", 20, -6}};
    EXPECT_EQ(m_recorder.done, expected);
    // b.txt was never opened after the abort, so it keeps its original bytes.
    EXPECT_EQ(m_memory.Read(L"C:\\work\\tree\\sub\\b.txt"), Original(1024));
}

TEST_F(ShredWalkTest, AbortDuringAPatternReportsEveryRemainingMatch)
{
    for (const wchar_t* name : {L"m1.tmp", L"m2.tmp", L"m3.tmp"})
        m_memory.AddFile(std::wstring(L"C:\\work\\") + name, Original(10));
    m_recorder.onProgress = [this](const ProgressCall& call) {
        if (call.percent == 200)
            m_abort = 1;
    };
    // m1.tmp finishes before the abort takes effect, and the two remaining matches are each
    // reported with -6 instead of being skipped silently.
    EXPECT_EQ(Run(L"C:\\work\\m*.tmp"), kShredAborted);
    const std::vector<DoneCall> expected{{L"C:\\work\\m1.tmp", 10, -100},
                                         {L"C:\\work\\m2.tmp", 10, -6},
                                         {L"C:\\work\\m3.tmp", 10, -6}};
    EXPECT_EQ(m_recorder.done, expected);
    EXPECT_EQ(m_memory.Read(L"C:\\work\\m3.tmp"), Original(10));
}

TEST_F(ShredWalkTest, KeepFileOverwritesAndKeepsEverything)
{
    MakeTree();
    ASSERT_EQ(Run(L"C:\\work\\tree", 0, true), kShredDone);
    // With keepFile and algorithm 0 the files stay in place, overwritten with zero bytes of the
    // same length, and every folder stays too.
    EXPECT_EQ(m_memory.Read(L"C:\\work\\tree\\a.bin"), std::vector<std::uint8_t>(70000, 0));
    EXPECT_EQ(m_memory.Read(L"C:\\work\\tree\\sub\\deep\\c.dat"), std::vector<std::uint8_t>(5, 0));
    EXPECT_TRUE(m_memory.Exists(L"C:\\work\\tree\\sub\\deep"));
}

TEST_F(ShredWalkTest, OwnPauseEventAndItsFailure)
{
    m_memory.AddFile(L"C:\\work\\x.txt", Original(10));
    ASSERT_EQ(Run(L"C:\\work\\x.txt"), kShredDone);
    // Without a caller's event, the first system call creates one named PauseEvent, and its handle
    // reaches the progress callback.
    EXPECT_EQ(m_system.calls.front(), L"event PauseEvent");
    ASSERT_FALSE(m_recorder.progress.empty());
    EXPECT_NE(m_recorder.progress.front().pauseEvent, nullptr);

    m_memory.AddFile(L"C:\\work\\y.txt", Original(10));
    m_recorder = {};
    // Event creation fails: the call returns kShredNoPauseEvent before any progress call, logs -10
    // under mode 3 and leaves the file in place.
    m_system.failCreateEvent = true;
    m_log.mode = 3;
    EXPECT_EQ(Run(L"C:\\work\\y.txt"), kShredNoPauseEvent);
    EXPECT_TRUE(m_recorder.progress.empty());
    EXPECT_EQ(m_log.records, (std::vector<DoneCall>{{L"C:\\work\\y.txt", 0, -10}}));
    EXPECT_TRUE(m_memory.Exists(L"C:\\work\\y.txt"));

    // A caller's own event is used as given.
    void* callerEvent = &m_abort;
    m_pauseEvent = &callerEvent;
    m_system.failCreateEvent = false;
    m_recorder = {};
    EXPECT_EQ(Run(L"C:\\work\\y.txt"), kShredDone);
    // The progress callback gets the caller's pointer unchanged, so no event of its own was
    // created.
    EXPECT_EQ(m_recorder.progress.front().pauseEvent, &callerEvent);
}

TEST_F(ShredWalkTest, EventLogModes)
{
    MakeTree();
    m_log.mode = 2;
    // Under mode 2, shredding deep logs c.dat first and then the folder itself.
    ASSERT_EQ(Run(L"C:\\work\\tree\\sub\\deep"), kShredDone);
    EXPECT_EQ(m_log.records, (std::vector<DoneCall>{{L"C:\\work\\tree\\sub\\deep\\c.dat", 0, -100},
                                                    {L"C:\\work\\tree\\sub\\deep", 0, -100}}));
    m_log.mode = 1;
    m_log.records.clear();
    ASSERT_EQ(Run(L"C:\\work\\tree"), kShredDone);
    // Under mode 1 the whole tree yields one record for the walked path.
    EXPECT_EQ(m_log.records, (std::vector<DoneCall>{{L"C:\\work\\tree", 0, -100}}));
    EXPECT_EQ(m_log.registrations, 2);
}

TEST_F(ShredWalkTest, RefusedAlgorithmsAndUnreadableRuns)
{
    m_memory.AddFile(L"C:\\work\\x.txt", Original(10));
    // Algorithm 13 is refused before any progress call, and a "-2" line follows the printed
    // header.
    EXPECT_EQ(Run(L"C:\\work\\x.txt", 13), kShredRefused);
    EXPECT_EQ(m_system.printed, "VNTShredFile\nVNTShredFile -2\n");
    EXPECT_TRUE(m_recorder.progress.empty());

    ShredRequest request;
    request.path = L"C:\\work\\x.txt";
    // A null run is refused, and so is a run whose only pass lacks its pattern.
    EXPECT_EQ(ShredWithRun(m_system, kFilewipe, m_log, nullptr, request), kShredRefused);
    PassRecord broken{nullptr, 1, 0, {0, 0}};  // a fixed pass without its pattern
    const _OW_RUN run{&broken, 1, 7};
    EXPECT_EQ(ShredWithRun(m_system, kFilewipe, m_log, &run, request), kShredRefused);
    // Without passes nothing would be overwritten before the file goes.
    const _OW_RUN noPasses{nullptr, 0, 7};
    EXPECT_EQ(ShredWithRun(m_system, kFilewipe, m_log, &noPasses, request), kShredRefused);
    // After every refusal the file still holds its original bytes.
    EXPECT_EQ(m_memory.Read(L"C:\\work\\x.txt"), Original(10));
}

}  // namespace
}  // namespace shred::testing
