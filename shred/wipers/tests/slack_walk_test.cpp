/*
 * Tests WipeFileSlack and WipeSpecifiedFileSlack against fake slack and progress systems. Each
 * test starts from a tree of four files under C:\data, sets fields of a SlackRequest, and checks
 * the return code, which files were opened, what was printed, what the progress file holds and
 * what the two plain callbacks recorded. The callbacks write into file-level vectors that SetUp
 * clears, so each test sees only its own run's calls. A matchesOverride lets a test hand the walk
 * names a search could return, to check which of them it refuses to follow.
 */
#include "shred/wipers/slack_walk.h"
#include "shred/wipers/tests/progress_file_fakes.h"
#include "shred/wipers/tests/slack_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace shred::wipers::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// One call of RecordProgress, kept so a test can check the order and arguments of progress reports
// after the run.
struct SlackCall
{
    int value;
    int ctx;
    // The pointer the walk passed, compared by address with the caller's own pause pointer in the
    // callback test.
    void** pause;
    void* event;  // what the pause pointer held during the call: it may not outlive the run
};
// File-level because the callbacks are plain functions with no capture; SetUp empties both vectors
// before every test.
std::vector<SlackCall> g_progress;
std::vector<std::pair<int, int>> g_done;

void SHRED_CALLBACK RecordProgress(int value, int ctx, void** pause)
{
    // The pointer is dereferenced only when it is non-null, and during the call, so the stored
    // event can be compared with the fake's last waited event afterwards.
    g_progress.push_back({value, ctx, pause, pause != nullptr ? *pause : nullptr});
}
void SHRED_CALLBACK RecordDone(int one, int ctx)
{
    g_done.emplace_back(one, ctx);
}

// Shared setup: four files of sizes 10 to 40, a request whose path ends in a backslash and whose
// ctx is 9, and RecordProgress listed as code in the progress fake.
struct SlackWalkFixture : ::testing::Test
{
    FakeSlackSystem system;
    FakeProgressSystem progressSystem;
    SlackRequest request;

    void SetUp() override
    {
        g_progress.clear();
        g_done.clear();
        // Four files means counts of 4 and progress steps of 25 percent in the tests below.
        system.AddFile(L"C:\\data\\a.txt", 10);
        system.AddFile(L"C:\\data\\.hidden", 20);
        system.AddFile(L"C:\\data\\sub\\b.txt", 30);
        system.AddFile(L"C:\\data\\sub\\deeper\\c.txt", 40);
        request.path = L"C:\\data\\";
        request.ctx = 9;
        // The callback-mode test passes this same address as request.progress and expects it to be
        // called rather than treated as a progress file.
        progressSystem.code.insert(reinterpret_cast<const void*>(&RecordProgress));
    }
    // Runs the walk on the fixture's own fakes, with services built on the same system, so every
    // call the walk makes is recorded in one place.
    int Run() { return WipeFileSlack(request, system, progressSystem, TestSlackServices(system)); }
    // A link in the tree to a folder outside it.
    void AddLinkOut()
    {
        system.links.insert(L"C:\\data\\out");
        system.AddFile(L"C:\\data\\out\\elsewhere.txt", 50);  // reached only through the link
        // Erasing the folder entry leaves out known only as a link, so opening elsewhere.txt would
        // show that the walk went through it.
        system.folders.erase(L"C:\\data\\out");
    }
};

// A trailing backslash searches C:\data\*; only the four files in the tree are opened, and the
// link's file is neither counted nor opened.
TEST_F(SlackWalkFixture, TrailingBackslashWalksEveryFileButNotThroughLinks)
{
    AddLinkOut();
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    // The link is passed over, no failure: a drive or profile holds links wherever it is wiped.
    EXPECT_EQ(Run(), kSlackDone);
    EXPECT_THAT(system.opened,
                UnorderedElementsAre(L"C:\\data\\a.txt", L"C:\\data\\.hidden",
                                     L"C:\\data\\sub\\b.txt", L"C:\\data\\sub\\deeper\\c.txt"));
    // The printed count is 4, not 5: the file behind the link is not counted either.
    EXPECT_THAT(system.printed, HasSubstr("totalAmount: 4 C:\\data\\*\n"));
    std::string expected =
        "<H/>\r\n<OperationName>Shred Slack Space</OperationName>\r\n"
        "<Progress>100</Progress>\r\n<Status>Finished</Status>\r\n";
    const std::string& file = progressSystem.files[L"p.xml"];
    ASSERT_GE(file.size(), expected.size());
    // The progress file may end with trailing spaces after the expected text; the check accepts
    // any number of them.
    EXPECT_EQ(file, expected + std::string(file.size() - expected.size(), ' '));
    // With no pause event from the caller, the walk creates exactly one event and waits on it.
    EXPECT_THAT(system.eventsCreated, ElementsAre(L"SlackEvent"));
    EXPECT_NE(system.lastWaitedEvent, nullptr);
}

// In callback mode the first report is 0 with a pause pointer that holds the walk's own event, and
// the last is the total of 4; done is called once per file, starting with (1, 9).
TEST_F(SlackWalkFixture, CallbackModeReportsTheOwnEventThenTheTotal)
{
    request.progress = reinterpret_cast<const void*>(&RecordProgress);
    request.done = &RecordDone;
    EXPECT_EQ(Run(), kSlackDone);
    ASSERT_EQ(g_progress.size(), 2u);
    EXPECT_EQ(g_progress[0].value, 0);
    EXPECT_EQ(g_progress[1].value, 4);
    EXPECT_EQ(g_progress[0].ctx, 9);
    ASSERT_NE(g_progress[0].pause, nullptr);
    EXPECT_EQ(g_progress[0].event, system.lastWaitedEvent);
    EXPECT_EQ(g_done.size(), 4u);
    EXPECT_EQ(g_done[0], std::make_pair(1, 9));

    // The caller's own event: none is created and no 0 call is made.
    g_progress.clear();
    system.eventsCreated.clear();
    // Any non-null pointer will do as the caller's event; the request's address is only a distinct
    // value.
    void* event = &request;
    request.pauseEvent = &event;
    EXPECT_EQ(Run(), kSlackDone);
    EXPECT_TRUE(system.eventsCreated.empty());
    ASSERT_EQ(g_progress.size(), 1u);
    EXPECT_EQ(g_progress[0].value, 4);
    // The walk hands the callback the caller's own pause pointer rather than one of its own.
    EXPECT_EQ(g_progress[0].pause, &event);
}

// With a done callback set, progress during the run goes to the callback, and the progress file
// gets only the closing Finished update.
TEST_F(SlackWalkFixture, DoneCallbackTakesOverFromTheProgressFile)
{
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    request.done = &RecordDone;
    EXPECT_EQ(Run(), kSlackDone);
    EXPECT_EQ(g_done.size(), 4u);
    // Only the final update of the run was written.
    EXPECT_EQ(progressSystem.files[L"p.xml"],
              "<H/>\r\n<OperationName>Shred Slack Space</OperationName>\r\n"
              "<Progress>100</Progress>\r\n<Status>Finished</Status>\r\n");
}

// onWait sets the abort flag once two files are opened; the run returns aborted and opens no third
// file, at whatever folder depth it is.
TEST_F(SlackWalkFixture, AbortEndsTheRunFromTheInnermostLevelAndTouchesNoFurtherFile)
{
    char abortFlag = 0;
    request.abortFlag = &abortFlag;
    system.onWait = [&](int) {
        if (system.opened.size() == 2)
            abortFlag = 1;
    };
    EXPECT_EQ(Run(), kSlackAborted);
    EXPECT_EQ(system.opened.size(), 2u);
}

// The client's ABORT is seen after the first file, so the file shows 1 of 4, that is 25 percent,
// with status Aborted.
TEST_F(SlackWalkFixture, ClientAbortInFileModeStopsAfterTheCurrentFile)
{
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    progressSystem.clientInput = L"ABORT";
    EXPECT_EQ(Run(), kSlackAborted);
    EXPECT_EQ(system.opened.size(), 1u);
    EXPECT_THAT(progressSystem.files[L"p.xml"],
                HasSubstr("<Progress>25</Progress>\r\n<Status>Aborted</Status>\r\n"));
}

TEST_F(SlackWalkFixture, ProgressFileFollowsThePercentage)
{
    request.progress = progressSystem.AddProgressFile(L"p.xml", "");
    std::vector<std::string> seen;
    // A snapshot of the progress file at each wait: after 2 of 4 files it shows 50, after 3 it
    // shows 75.
    system.onWait = [&](int) { seen.push_back(progressSystem.files[L"p.xml"]); };
    EXPECT_EQ(Run(), kSlackDone);
    EXPECT_THAT(seen, ::testing::Contains(HasSubstr("<Progress>50</Progress>\r\n"
                                                    "<Status>In progress</Status>")));
    EXPECT_THAT(seen, ::testing::Contains(HasSubstr("<Progress>75</Progress>")));
}

// A pattern with no match is not found and prints the search failure; a plain file path wipes that
// one file alone.
TEST_F(SlackWalkFixture, PathsThatMatchNothingOrNameOneFile)
{
    request.path = L"C:\\nowhere\\*";
    EXPECT_EQ(Run(), kSlackNotFound);
    EXPECT_THAT(system.printed,
                HasSubstr("Invalid File Handle in dll VNTWipeFileSlack. GetLastError reports 2\n"));

    request.path = L"C:\\data\\sub\\b.txt";
    EXPECT_EQ(Run(), kSlackDone);
    EXPECT_THAT(system.opened, ElementsAre(L"C:\\data\\sub\\b.txt"));

    // A folder without a trailing backslash, and a pattern whose first match is a folder: the
    // children are named from the folder the pattern searches.
    for (const wchar_t* path : {L"C:\\data\\sub", L"C:\\data\\s*"}) {
        request.path = path;
        system.opened.clear();
        EXPECT_EQ(Run(), kSlackDone);
        EXPECT_THAT(system.opened,
                    UnorderedElementsAre(L"C:\\data\\sub\\b.txt", L"C:\\data\\sub\\deeper\\c.txt"));
    }
}

// With the caller's totalCount of 8, no count is made or printed, and after 4 files progress reads
// 4 of 8, 50 percent, still In progress rather than Finished.
TEST_F(SlackWalkFixture, CallersOwnTotalIsNeitherCountedNorFinished)
{
    request.progress = progressSystem.AddProgressFile(L"p.xml", "");
    request.totalCount = 8;
    EXPECT_EQ(Run(), kSlackDone);
    EXPECT_THAT(system.printed, ::testing::Not(HasSubstr("totalAmount")));
    EXPECT_THAT(progressSystem.files[L"p.xml"],
                HasSubstr("<Progress>50</Progress>\r\n<Status>In progress</Status>"));
}

// A count of 0 with four files to wipe still opens all four and ends at 100 percent.
TEST_F(SlackWalkFixture, ZeroCountWithFilesToWipeDoesNotDivideByZero)
{
    request.progress = progressSystem.AddProgressFile(L"p.xml", "");
    SlackServices services = TestSlackServices(system);
    services.countTargets = [](const std::optional<ShredTarget>&) { return 0; };
    EXPECT_EQ(WipeFileSlack(request, system, progressSystem, services), kSlackDone);
    EXPECT_EQ(system.opened.size(), 4u);
    EXPECT_THAT(progressSystem.files[L"p.xml"], HasSubstr("<Progress>100</Progress>"));
}

TEST_F(SlackWalkFixture, NamesTheSystemReturnsAreNeverFollowedAsPatternsOrPaths)
{
    system.AddFile(L"C:\\outside\\keep.txt", 5);
    // A real file that a name with a trailing dot or space would reach if the walk trimmed it and
    // followed it.
    system.AddFile(L"C:\\data\\sub\\b", 5);  // what "b." or "b " would reach
    const std::vector<SlackEntry> hostile{
        {L"*", true, false},
        {L"a?b", true, false},
        {L".", true, false},
        {L"..", true, false},
        {L"..\\..\\outside", true, false},
        {L"..\\a.txt", false, false},
        {L"x/y", false, false},
        {L"b.", false, false},
        {L"b ", false, false},
        {L"", false, false},
    };
    // Every search in or below sub answers with its real file and the hostile names.
    system.matchesOverride =
        [&](const std::wstring& pattern) -> std::optional<std::vector<SlackEntry>> {
        // Only wildcard searches in or below sub get the hostile list; other searches fall back to
        // the fake's real tree.
        if (!pattern.starts_with(L"C:\\data\\sub\\") || !pattern.ends_with(L"*"))
            return std::nullopt;
        std::vector<SlackEntry> entries{{L"b.txt", false, false}};
        entries.insert(entries.end(), hostile.begin(), hostile.end());
        return entries;
    };
    request.done = &RecordDone;
    // The folder, its trailing-backslash form and its wildcard form must all refuse the same
    // names.
    for (const wchar_t* path : {L"C:\\data\\sub", L"C:\\data\\sub\\", L"C:\\data\\sub\\*"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(path)));
        request.path = path;
        system.opened.clear();
        g_done.clear();
        // The names left out were found: the run is not reported done.
        EXPECT_EQ(Run(), kSlackFileLeftOut);
        EXPECT_THAT(system.opened, ElementsAre(L"C:\\data\\sub\\b.txt"));
        EXPECT_EQ(g_done.size(), 1u);  // only the file that was wiped is reported
    }
}

// Each answer is the only match for C:\data\x; when that one match can't be followed, the run is
// not found, and nothing is opened or reported.
TEST_F(SlackWalkFixture, ATargetWhoseOneMatchCannotBeFollowedMatchesNothing)
{
    const std::vector<SlackEntry> answers{
        {L"..\\a.txt", false, false}, {L"*", true, false},  {L"a.txt.", false, false},
        {L"x/y", false, false},       {L"out", true, true},  // a link leads out of the tree
    };
    request.done = &RecordDone;
    for (const SlackEntry& answer : answers) {
        SCOPED_TRACE(::testing::PrintToString(answer.name));
        system.matchesOverride =
            [&](const std::wstring& pattern) -> std::optional<std::vector<SlackEntry>> {
            // The exact path is the pattern here, since it has no wildcard.
            if (pattern != L"C:\\data\\x")
                return std::nullopt;
            return std::vector<SlackEntry>{answer};
        };
        request.path = L"C:\\data\\x";
        g_done.clear();
        EXPECT_EQ(Run(), kSlackNotFound);
        EXPECT_TRUE(system.opened.empty());
        EXPECT_TRUE(g_done.empty());
    }
}

// Every search under sub answers with a folder named loop, so each level leads one deeper, and
// only the depth bound stops the walk.
TEST_F(SlackWalkFixture, AFolderLoopTheSystemDoesNotReportEndsAtTheDepthBound)
{
    int searches = 0;
    system.matchesOverride =
        [&](const std::wstring& pattern) -> std::optional<std::vector<SlackEntry>> {
        if (!pattern.starts_with(L"C:\\data\\sub\\"))
            return std::nullopt;
        ++searches;
        return std::vector<SlackEntry>{{L"loop", true, false}};
    };
    request.path = L"C:\\data\\sub";
    EXPECT_EQ(Run(), kSlackFileLeftOut);
    // The walk stops within two searches of kMaxWalkDepth and reports the tree as having an entry
    // left out.
    EXPECT_LE(searches, kMaxWalkDepth + 2);
    EXPECT_GE(searches, kMaxWalkDepth);
    // b.txt is never opened, because the override replaces sub's own listing as well.
    EXPECT_TRUE(system.opened.empty());
}

// An entry of the tree the walk cannot reach keeps its slack: the run says so (-6), after wiping
// the rest and finishing its progress file. A single file that fails is still the run's 1, and
// links, which a wipe of any Windows drive or profile meets, are passed over as no failure.
TEST_F(SlackWalkFixture, AnEntryLeftOutIsReportedAFileThatFailsIsNot)
{
    // Each case changes a copy of the fixture's volume and gives the result expected after all
    // four files are tried and the progress file is finished.
    const struct
    {
        const char* name;
        std::function<void(FakeSlackSystem&)> arrange;
        int result;
    } cases[] = {
        {"nothing left out", [](FakeSlackSystem&) {}, kSlackDone},
        {"a read-only file fails",
         [](FakeSlackSystem& volume) { volume.files[L"C:\\data\\a.txt"].readOnly = true; },
         kSlackDone},
        {"a link to a folder",
         [](FakeSlackSystem& volume) { volume.links.insert(L"C:\\data\\sub\\out"); }, kSlackDone},
        {"links at every level, as a profile holds them",
         [](FakeSlackSystem& volume) {
             volume.links.insert(L"C:\\data\\My Documents");
             volume.links.insert(L"C:\\data\\sub\\All Users");
             volume.links.insert(L"C:\\data\\sub\\deeper\\Application Data");
         },
         kSlackDone},
        {"a name the system would read as another object",
         [](FakeSlackSystem& volume) {
             volume.matchesOverride =
                 [](const std::wstring& pattern) -> std::optional<std::vector<SlackEntry>> {
                 if (pattern != L"C:\\data\\sub\\deeper\\*")
                     return std::nullopt;
                 // d. sits beside a real file; c.txt is still wiped and the run still finishes,
                 // but reports an entry left out.
                 return std::vector<SlackEntry>{{L"c.txt", false, false}, {L"d.", false, false}};
             };
         },
         kSlackFileLeftOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy per case, so one case's read-only file, links or override does not carry into the
        // next.
        FakeSlackSystem volume = system;
        c.arrange(volume);
        FakeProgressSystem progress;
        request.progress = progress.AddProgressFile(L"p.xml", "");
        EXPECT_EQ(WipeFileSlack(request, volume, progress, TestSlackServices(volume)), c.result);
        // Four even when the read-only file fails: opened records each file the walk tried.
        EXPECT_EQ(volume.opened.size(), 4u);
        EXPECT_THAT(progress.files[L"p.xml"],
                    HasSubstr("<Progress>100</Progress>\r\n<Status>Finished</Status>"));
    }
}

// A missing pass list and an empty one are both refused by both entry points, before any write,
// event, print, progress update or change of file times.
TEST_F(SlackWalkFixture, AnAlgorithmWithoutPassesIsRefusedBeforeAnythingIsTouched)
{
    const std::vector<std::optional<PassList>> refused{std::nullopt, PassList{}};
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    for (const std::optional<PassList>& passes : refused) {
        SlackServices services = TestSlackServices(system);
        services.buildPasses = [&](int) { return passes; };
        EXPECT_EQ(WipeFileSlack(request, system, progressSystem, services), kSlackRunRefused);
        EXPECT_EQ(WipeSpecifiedFileSlack(L"C:\\data\\a.txt", 0, system, services),
                  kSlackAlgorithmRefused);
        EXPECT_TRUE(system.writes.empty());
        EXPECT_TRUE(system.eventsCreated.empty());
        EXPECT_EQ(system.printed, "");
        EXPECT_EQ(progressSystem.files[L"p.xml"], "<H/>\r\n");
        // The times the fake gave a.txt, unchanged because refusal happens before the file is
        // opened.
        EXPECT_EQ(system.files[L"C:\\data\\a.txt"].times, (SlackFileTimes{111, 222, 333}));
    }
}

TEST_F(SlackWalkFixture, RelativeAndTrimmedFormsReachTheSameFiles)
{
    system.currentFolder = L"C:\\data\\sub";
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> forms{
        {L"b.txt", {L"C:\\data\\sub\\b.txt"}},
        {L"deeper/", {L"C:\\data\\sub\\deeper\\c.txt"}},
        {L"..\\sub\\deeper. .", {L"C:\\data\\sub\\deeper\\c.txt"}},
        {L"C:/data/a.txt ", {L"C:\\data\\a.txt"}},
        {L"\\data\\sub\\b.txt", {L"C:\\data\\sub\\b.txt"}},
        {L"C:\\data\\sub\\*.", {}},
        {L"C:", {}},
        {L"\\\\?\\C:\\data\\a.txt", {}},
    };
    for (const auto& [path, opened] : forms) {
        SCOPED_TRACE(::testing::PrintToString(path));
        request.path = path;
        system.opened.clear();
        // An empty list of expected files means the run must be not found.
        EXPECT_EQ(Run(), opened.empty() ? kSlackNotFound : kSlackDone);
        EXPECT_EQ(system.opened, opened);
    }
}

}  // namespace
}  // namespace shred::wipers::testing
