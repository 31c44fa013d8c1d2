/*
 * Drives the free-space wiper against a simulated volume, a fake progress system and a recording
 * shredder, and checks what the wiper returns, logs and prints. A test sets free space through the
 * fixture or builds a fresh SimulatedVolume, runs WipeFreeDiskSpace, then reads four things: the
 * volume's log of folder, filler and removal steps, its printed text, the shredder's recorded
 * calls, and the progress file's text. The init and progress callbacks take plain function
 * pointers, so two global vectors catch their calls, and SetUp clears both before each test. The
 * pure helpers FillerSize, PlanFreeSpaceWipe, IsFillerName and IsRenamedFillerName are checked
 * through tables of cases.
 */
#include "shred/wipers/free_space_wiper.h"
#include "shred/wipers/progress_file_estimate.h"
#include "shred/wipers/tests/free_space_fakes.h"
#include "shred/wipers/tests/progress_file_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace shred::wipers::testing {
namespace {

using ::testing::HasSubstr;

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint64_t kGiB = 1ull << 30;
// Working folder for drive C as the runs below create it; every filler path in the logs sits under
// it.
const std::wstring kFolder = L"C:\\VNTShred";

// Narrows each wide character one for one, which keeps the ASCII paths used here intact so they
// can be compared with the volume's narrow printed text.
std::string NarrowText(const std::wstring& path)
{
    return std::string(path.begin(), path.end());
}

// One call of the init callback, with the two 32-bit halves of its free byte count joined again.
struct InitCall
{
    int fillerCount;
    std::uint64_t freeBytes;
    int ctx;
};
// Global because RecordInit is passed as a plain function pointer and cannot capture; SetUp
// empties it.
std::vector<InitCall> g_inits;
void SHRED_CALLBACK RecordInit(int fillerCount, unsigned long freeLow, unsigned long freeHigh,
                               int ctx)
{
    // Joins the halves: 2 GiB arrives as high 0 and low 2147483648 and is stored as 2147483648,
    // while 100 GiB would arrive as high 25 and low 0.
    g_inits.push_back({fillerCount, (static_cast<std::uint64_t>(freeHigh) << 32) | freeLow, ctx});
}

struct ProgressCall
{
    int kind;
    int value;
    std::wstring text;
};
std::vector<ProgressCall> g_progress;
// Keeps the text only for a start-error report, where the pointer argument carries wide text; for
// any other kind the pointer is left unread and an empty text is stored.
void SHRED_CALLBACK RecordProgress(int kind, int ctx, void* pauseOrText, int value, double)
{
    g_progress.push_back(
        {kind, value, kind == kWipeStartError ? static_cast<const wchar_t*>(pauseOrText) : L""});
}

// Shared state for the fixture tests: the shredder is bound to the fixture's volume, so its
// removals show up in that volume's folders and files.
struct FreeSpaceFixture : ::testing::Test
{
    SimulatedVolume volume;
    FakeProgressSystem progressSystem;
    RecordingShredder shredder{volume};
    // A dummy value; the tests only compare this member's address with the pause event the
    // shredder receives.
    void* event = reinterpret_cast<void*>(0x1234);
    FreeSpaceRequest request;

    void SetUp() override
    {
        g_inits.clear();
        g_progress.clear();
        // Algorithm 3 and context 77 are the values the tests later look for in the shredder calls
        // and the init record.
        request.algorithmId = 3;
        request.ctx = 77;
        request.pauseEvent = &event;
        request.init = &RecordInit;
    }
    // Sets the free space exactly: capacity is the wanted free bytes plus 10 GiB, and 10 GiB are
    // used. Volume(100 * kMiB) therefore leaves 104857600 bytes free out of a total of
    // 10842275840.
    void Volume(std::uint64_t freeBytes)
    {
        volume.capacity = freeBytes + 10 * kGiB;
        volume.used = 10 * kGiB;
    }
    int Run() { return WipeFreeDiskSpace(request, volume, progressSystem, shredder.Function()); }
    // True once no file remains under the working folder and the volume holds no folder at all,
    // not just the working one.
    bool FolderGone() const
    {
        for (const auto& [path, size] : volume.files)
            if (path.rfind(kFolder + L"\\", 0) == 0)
                return false;
        return volume.folders.empty();
    }
};

TEST_F(FreeSpaceFixture, SmallDriveGetsOneLastFillerAndNoStartUpShred)
{
    // 100 MiB free is less than two 64 MiB fillers, so the printed fileCount is 0 and one
    // write-through last filler, S1, takes all 104857600 bytes. The only shred is of the whole
    // folder, with keepFile 0.
    Volume(100 * kMiB);
    EXPECT_EQ(Run(), kFreeSpaceDone);

    EXPECT_EQ(volume.log[0], "create-folder C:\\VNTShred");
    EXPECT_THAT(volume.log, ::testing::Contains("filler C:\\VNTShred\\S1 104857600 write-through"));
    ASSERT_EQ(g_inits.size(), 1u);
    EXPECT_EQ(g_inits[0].fillerCount, 1);
    EXPECT_EQ(g_inits[0].freeBytes, 100 * kMiB);
    EXPECT_EQ(g_inits[0].ctx, 77);
    ASSERT_EQ(shredder.calls.size(), 1u);
    EXPECT_EQ(shredder.calls[0].path, kFolder);
    EXPECT_EQ(shredder.calls[0].keepFile, 0);
    EXPECT_EQ(shredder.calls[0].algorithmId, 3);
    EXPECT_EQ(shredder.calls[0].pauseEvent, &event);
    EXPECT_TRUE(FolderGone());
    // Eight sectors of 512 bytes give the 4096-byte cluster that the filler size is rounded to.
    EXPECT_THAT(volume.printed,
                HasSubstr("strWorkingFolder: C:\\VNTShred\nlpTotalNumberOfFreeBytes: 104857600\n"
                          "lpSectorsPerCluster: 8\nlpBytesPerSector: 512\n"));
    EXPECT_THAT(volume.printed, HasSubstr("uiFileSize: 67108864\nfileCount 0\n"));
    EXPECT_THAT(volume.printed, HasSubstr("VNTShredFile -100\n"));
}

// The drive's root lets every user make names, and a folder made there inherits that: another
// user could swap a filler after the fill was checked.
TEST_F(FreeSpaceFixture, TheWorkingFolderIsMadeWithAccessRulesOfItsOwn)
{
    Volume(100 * kMiB);
    EXPECT_EQ(Run(), kFreeSpaceDone);
    ASSERT_EQ(volume.folderRules.size(), 1u);
    const core::FolderRules& rules = volume.folderRules[0];
    EXPECT_TRUE(rules.inheritsNothing);
    std::set<std::pair<core::Trustee, core::Access>> granted;
    for (const core::AccessRule& rule : rules.rules)
        granted.insert({rule.trustee, rule.access});
    const std::set<std::pair<core::Trustee, core::Access>> expected = {
        {core::Trustee::System, core::Access::Full},
        {core::Trustee::Administrators, core::Access::Full},
        {core::Trustee::RunningUser, core::Access::Full}};
    EXPECT_EQ(granted, expected);
    // The set comparison would hide a repeated rule; this size check also rules out duplicates and
    // extras.
    EXPECT_EQ(rules.rules.size(), expected.size());
}

TEST_F(FreeSpaceFixture, LargeDriveGetsOnePercentFillersAndShredsTheFirstAloneKeepingIt)
{
    // 100 GiB free gives 1 GiB fillers. The counts tie together: 98 counted fillers plus the last
    // one make the 99 that init hears, and the 2 GiB it hears is the size of the last filler, S99.
    // S0 is shredded alone first with keepFile 1 and then removed, before the folder's shred.
    Volume(100 * kGiB);
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    std::vector<std::string> progressAfterCall;
    // Snapshots the progress file at each shredder call, so the check sees the status in the file
    // at that moment: starting up for S0, finished for the folder.
    shredder.afterCall = [&](const ShredCallRecord&) {
        progressAfterCall.push_back(progressSystem.files[L"p.xml"]);
    };
    EXPECT_EQ(Run(), kFreeSpaceDone);

    EXPECT_THAT(volume.printed, HasSubstr("uiFileSize: 1073741824\nfileCount 98\n"));
    ASSERT_EQ(g_inits.size(), 1u);
    EXPECT_EQ(g_inits[0].fillerCount, 99);
    EXPECT_EQ(g_inits[0].freeBytes, 2 * kGiB);
    ASSERT_EQ(shredder.calls.size(), 2u);
    EXPECT_EQ(shredder.calls[0].path, kFolder + L"\\S0");
    EXPECT_EQ(shredder.calls[0].keepFile, 1);
    EXPECT_EQ(shredder.calls[1].path, kFolder);
    EXPECT_THAT(volume.log,
                ::testing::Contains("filler C:\\VNTShred\\S99 2147483648 write-through"));
    EXPECT_THAT(volume.log, ::testing::Contains("remove C:\\VNTShred\\S0"));
    ASSERT_EQ(progressAfterCall.size(), 2u);
    EXPECT_THAT(progressAfterCall[0], HasSubstr("<Status>Starting up</Status>"));
    EXPECT_THAT(progressAfterCall[1], HasSubstr("<Progress>100</Progress>\r\n<TimeLeft>0</TimeLeft>"
                                                "\r\n<Status>Finished</Status>"));
    EXPECT_TRUE(FolderGone());
}

TEST_F(FreeSpaceFixture, FillerSizeFollowsClustersAndFreeSpace)
{
    // The cases fit a size of one hundredth of the free space, at least 64 MiB, rounded down to
    // whole clusters. For 100 GiB + 12345, the hundredth is about 1073741947 bytes and rounds to
    // 1073741824. For 64 MiB over 12288-byte clusters, 5461 whole clusters give 67104768 bytes. A
    // cluster size of 0 gives 0.
    const struct
    {
        std::uint64_t freeBytes;
        std::uint32_t cluster;
        std::uint64_t size;
    } cases[] = {
        {100 * kMiB, 4096, 64 * kMiB},
        {6400 * kMiB, 4096, 64 * kMiB},  // exactly 100 fillers: still 64 MiB
        {100 * kGiB, 4096, kGiB},
        {100 * kGiB + 12345, 4096, kGiB},
        {10 * kMiB, 3 * 4096, 67104768},  // 64 MiB rounded down to whole clusters
        {10 * kMiB, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillerSize(c.freeBytes, c.cluster), c.size) << c.freeBytes << " " << c.cluster;
}

TEST(PlanFreeSpaceWipe, WorksInTheDrivesFolderAndAsksTheUpperCasedRoot)
{
    // Lower-case 'z' keeps its case in the folder but is upper-cased in the root passed on. '1',
    // '[' and '\\' are not drive letters ('[' and '\\' come just after 'Z' in ASCII) and keep
    // their roots as given.
    const struct
    {
        char letter;
        bool isDriveLetter;
        std::wstring folder, givenRoot, root;
    } cases[] = {
        {'C', true, L"C:\\VNTShred", L"C:\\", L"C:\\"},
        {'z', true, L"z:\\VNTShred", L"z:\\", L"Z:\\"},
        {'1', false, L"1:\\VNTShred", L"1:\\", L"1:\\"},
        {'\\', false, L"\\:\\VNTShred", L"\\:\\", L"\\:\\"},
        {'[', false, L"[:\\VNTShred", L"[:\\", L"[:\\"},
    };
    for (const auto& c : cases) {
        const FreeSpacePlan plan = PlanFreeSpaceWipe(c.letter);
        EXPECT_EQ(plan.isDriveLetter, c.isDriveLetter) << c.letter;
        EXPECT_EQ(plan.folder, c.folder) << c.letter;
        EXPECT_EQ(plan.givenRoot, c.givenRoot) << c.letter;
        EXPECT_EQ(plan.root, c.root) << c.letter;
    }
}

// A leftover of an interrupted run holds only fillers, sized but never written, under their own
// names or those the engine's removal gave them: it goes first, each filler through the handle it
// was judged on, and the fill then covers their clusters. Whatever else holds the working
// folder's name (somebody's folder, file or link, or a leftover holding anything more) stays as
// it is, and the run reports that it could not make its folder, naming what it left in its
// progress file as on standard output.
TEST_F(FreeSpaceFixture, ALeftoverOfFillersGoesAndAnythingElseAtTheNameStays)
{
    using Files = std::map<std::wstring, std::uint64_t>;
    // Two fillers under the run's own names, 10 MiB in all.
    const Files fillers{{kFolder + L"\\S0", 4 * kMiB}, {kFolder + L"\\S7", 6 * kMiB}};
    // The same fillers beside a file that has neither kind of filler name.
    Files withTheirs = fillers;
    withTheirs[kFolder + L"\\theirs.txt"] = 5;
    // "C:\VNTShred\" and the long name fill the path to 258 characters.
    const std::wstring longName = std::wstring(242, L'a') + L".aaa";
    // One filler for each kind of name the engine's removal gives: a numbered one, two
    // random-letter ones, the long one and a one-letter one.
    const Files renamed{{kFolder + L"\\S3", kMiB},
                        {kFolder + L"\\kq", 2 * kMiB},
                        {kFolder + L"\\qwertyuiopz", 3 * kMiB},
                        {kFolder + L"\\" + longName, 4 * kMiB},
                        {kFolder + L"\\x", 5 * kMiB}};
    const struct
    {
        const char* name;
        std::vector<std::wstring> folders;
        Files files;
        std::set<std::wstring> links;
        std::set<std::wstring> sharedNames;
        std::wstring leftAlone;  // empty: the leftover goes
    } cases[] = {
        {"a leftover of fillers", {kFolder}, fillers, {}, {}, L""},
        {"an empty leftover", {kFolder}, {}, {}, {}, L""},
        {"fillers under the engine's random, long and one-letter names",
         {kFolder},
         renamed,
         {},
         {},
         L""},
        {"a leftover holding another file", {kFolder}, withTheirs, {}, {}, L"\\theirs.txt"},
        {"a leftover holding a folder", {kFolder, kFolder + L"\\S1"}, fillers, {}, {}, L"\\S1"},
        {"a filler's name is a link", {kFolder}, fillers, {kFolder + L"\\S7"}, {}, L"\\S7"},
        {"a filler has another name", {kFolder}, fillers, {}, {kFolder + L"\\S0"}, L"\\S0"},
        {"a renamed filler's name is a link", {kFolder}, renamed, {kFolder + L"\\kq"}, {}, L"\\kq"},
        {"the folder is a link", {kFolder}, fillers, {kFolder}, {}, L"\\"},
        {"a file of that name", {}, {{kFolder, kMiB}}, {}, {}, L"\\"},
        {"a name not as the run writes it", {kFolder}, {{kFolder + L"\\S01", 5}}, {}, {}, L"\\S01"},
        {"letters longer than any filler's name",
         {kFolder},
         {{kFolder + L"\\qwertyuiopzx", 5}},
         {},
         {},
         L"\\qwertyuiopzx"},
        {"a long name of another length",
         {kFolder},
         {{kFolder + L"\\a" + longName, 5}},
         {},
         {},
         L"\\a" + longName},
        {"capital letters", {kFolder}, {{kFolder + L"\\KQ", 5}}, {}, {}, L"\\KQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty leftAlone means the whole leftover must go.
        const bool removed = c.leftAlone.empty();
        // What was left, as the run names it: the folder itself, or the entry that is not a
        // filler.
        const std::wstring left = c.leftAlone == L"\\" ? kFolder : kFolder + c.leftAlone;
        // A fresh progress file for each case, so each case's error text is checked on its own.
        FakeProgressSystem progress;
        request.progress = progress.AddProgressFile(L"p.xml", "<H/>\r\n");
        // 100 MiB free beside what the leftover holds.
        std::uint64_t leftover = 0;
        // For the fillers case this sum is 10 MiB, so the volume below gets 10 GiB plus 110 MiB of
        // capacity.
        for (const auto& [path, size] : c.files)
            leftover += size;
        SimulatedVolume run;
        run.capacity = 100 * kMiB + leftover + 10 * kGiB;
        run.used = 10 * kGiB;
        run.folders = c.folders;
        run.files = c.files;
        run.links = c.links;
        run.sharedNames = c.sharedNames;
        RecordingShredder runShredder{run};
        const int result = WipeFreeDiskSpace(request, run, progress, runShredder.Function());
        if (removed) {
            EXPECT_EQ(result, kFreeSpaceDone);
            EXPECT_TRUE(run.folders.empty() && run.files.empty());
            // The last filler takes the space the leftover held too.
            EXPECT_THAT(run.log, ::testing::Contains("filler C:\\VNTShred\\S1 " +
                                                     std::to_string(100 * kMiB + leftover) +
                                                     " write-through"));
            // Expected order: each leftover file is removed in the map's sorted path order, then
            // the folder is removed and made again, before anything else is logged.
            std::vector<std::string> removals;
            for (const auto& [path, size] : c.files)
                removals.push_back("remove-held " + std::string(path.begin(), path.end()));
            removals.push_back("remove-folder C:\\VNTShred");
            removals.push_back("create-folder C:\\VNTShred");
            // Asserted first so the slice below cannot run past the end of the log.
            ASSERT_GE(run.log.size(), removals.size());
            EXPECT_EQ(std::vector<std::string>(run.log.begin(), run.log.begin() + removals.size()),
                      removals);
        } else {
            EXPECT_EQ(result, kFreeSpaceFolderFailed);
            EXPECT_EQ(run.folders, c.folders);
            EXPECT_EQ(run.files, c.files);
            EXPECT_TRUE(runShredder.calls.empty());
            // The reason names the entry that kept the leftover in place, or the folder itself
            // when its name is a link or a file.
            const std::string why = "Not a leftover of the wiper: " + NarrowText(left);
            EXPECT_THAT(run.printed, HasSubstr(why + "\n"));
            // The progress file carries the same reason after the folder error text.
            EXPECT_THAT(progress.files[L"p.xml"], HasSubstr("C:\\VNTShred Error: 3 "));
            EXPECT_THAT(progress.files[L"p.xml"], ::testing::EndsWith(". " + why));
        }
    }
}

// Where the engine's event log is on, it hears why the run left what stood at its folder's name,
// as a failure of the run's folder; off (or set to note only a missing pause event) it hears
// nothing.
TEST_F(FreeSpaceFixture, WhatWasLeftAtTheFoldersNameIsLoggedAsTheSettingAsks)
{
    const struct
    {
        std::uint32_t mode;
        bool logged;
    } cases[] = {{0, false}, {1, true}, {2, true}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RecordingEventLog eventLog;
        eventLog.mode = c.mode;
        request.eventLog = &eventLog;
        SimulatedVolume run;
        run.capacity = 100 * kMiB + 10 * kGiB;
        run.used = 10 * kGiB;
        run.folders = {kFolder};
        // S0 is a filler name, so the record must name theirs.txt, the entry that stopped the
        // removal.
        run.files = {{kFolder + L"\\S0", 5}, {kFolder + L"\\theirs.txt", 5}};
        RecordingShredder runShredder{run};
        EXPECT_EQ(WipeFreeDiskSpace(request, run, progressSystem, runShredder.Function()),
                  kFreeSpaceFolderFailed);
        if (!c.logged) {
            EXPECT_TRUE(eventLog.records.empty());
            continue;
        }
        // One registration of the log source, and exactly one record carrying the entry, 3 and the
        // folder-failure result.
        EXPECT_EQ(eventLog.registrations, 1);
        EXPECT_EQ(eventLog.records, (std::vector<ShredEventRecord>{MakeShredEventRecord(
                                        kFolder + L"\\theirs.txt", 3, kFreeSpaceFolderFailed)}));
    }

    // A leftover that goes leaves no record.
    RecordingEventLog eventLog;
    eventLog.mode = 2;
    request.eventLog = &eventLog;
    Volume(100 * kMiB);
    // A leftover holding only a 5-byte S0 is removed, so nothing is recorded even with logging on.
    volume.folders = {kFolder};
    volume.files = {{kFolder + L"\\S0", 5}};
    EXPECT_EQ(Run(), kFreeSpaceDone);
    EXPECT_TRUE(eventLog.records.empty());
}

TEST(IsFillerName, OnlyTheNamesTheRunGivesItsFillers)
{
    // Accepted names are "S" followed by 1 to 10 digits with no leading zero. S1234567890 passes,
    // while S12345678901 (11 digits), S01, lower-case s and any suffix or sign fail.
    const struct
    {
        std::wstring name;
        bool isFiller;
    } cases[] = {
        {L"S0", true},   {L"S7", true},      {L"S1234567890", true},
        {L"S", false},   {L"S01", false},    {L"s1", false},
        {L"S-1", false}, {L"S1.tmp", false}, {L"S12345678901", false},
        {L"1", false},   {L"", false},       {L"S1 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFillerName(c.name), c.isFiller) << ::testing::PrintToString(c.name);
}

// The names the engine's removal gives a filler of the folder, and nothing near them.
TEST(IsRenamedFillerName, TheEnginesRandomLongAndOneLetterNames)
{
    const std::wstring folder = L"C:\\VNTShred";
    // The long name is 242 letters plus ".aaa", 246 characters; 246 letters with no dot, or one
    // letter more or fewer, fail.
    const std::wstring longName = std::wstring(242, L'a') + L".aaa";
    // Random names pass only as lower-case letters, up to 11 of them: qwertyuiopz passes,
    // qwertyuiopzx, Kq, k1 and kq. do not.
    const struct
    {
        std::wstring name;
        bool renamed;
    } cases[] = {
        {L"z", true},
        {L"kq", true},
        {L"qwertyuiopz", true},
        {longName, true},
        {L"", false},
        {L"qwertyuiopzx", false},
        {L"Kq", false},
        {L"k1", false},
        {L"kq.", false},
        {L"a" + longName, false},
        {longName.substr(1), false},
        {std::wstring(246, L'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRenamedFillerName(folder, c.name), c.renamed)
            << ::testing::PrintToString(c.name);
    // The long name is the engine's for this folder: a longer folder gives a shorter one.
    EXPECT_TRUE(IsRenamedFillerName(L"c:\\VNTShred", longName));
    // c:\VNTShred has the same length as C:\VNTShred and passes just above; one more letter in the
    // folder rejects the same long name.
    EXPECT_FALSE(IsRenamedFillerName(L"C:\\VNTShredX", longName));
}

// A filler's name taken after the folder was made (somebody writing into it) is passed over: the
// file there is never opened or sized by the run.
TEST_F(FreeSpaceFixture, AFillerNameTakenMeanwhileIsPassedOver)
{
    Volume(100 * kMiB);
    // Just before the run creates S1, a 7-byte file appears at that name; the run must move on to
    // S2 without sizing the taken name.
    volume.beforeCreate = [&](const std::wstring& path) {
        if (path == kFolder + L"\\S1")
            volume.files[path] = 7;
    };
    EXPECT_EQ(Run(), kFreeSpaceDone);
    int secondNameSized = 0;
    for (const std::string& line : volume.log) {
        EXPECT_EQ(line.find("filler C:\\VNTShred\\S1 "), std::string::npos) << line;
        // Counts lines for S2 to show that the run went on to the next name.
        secondNameSized += line.starts_with("filler C:\\VNTShred\\S2 ");
    }
    EXPECT_GE(secondNameSized, 1);
}

TEST_F(FreeSpaceFixture, AbortAtAnyPauseWaitDeletesEverythingAndReportsAborted)
{
    // 640 MiB free: ten 64 MiB fillers.
    Volume(10 * 64 * kMiB);
    int waitsInFullRun = 0;
    {
        // A full run on a copy counts the pause waits of a whole run; the loop below then aborts
        // at each of those waits in turn.
        SimulatedVolume full = volume;
        RecordingShredder fullShredder{full};
        ASSERT_EQ(WipeFreeDiskSpace(request, full, progressSystem, fullShredder.Function()),
                  kFreeSpaceDone);
        waitsInFullRun = full.waits;
    }
    // Keeps the loop meaningful by requiring more waits than there are fillers.
    ASSERT_GT(waitsInFullRun, 10);
    for (int abortAt = 1; abortAt <= waitsInFullRun; ++abortAt) {
        // Each try starts from the same untouched volume.
        SimulatedVolume run = volume;
        RecordingShredder runShredder{run};
        char abortFlag = 0;
        request.abortFlag = &abortFlag;
        // Raises the abort flag at the moment the chosen wait is reached.
        run.onWait = [&](int wait) {
            if (wait == abortAt)
                abortFlag = 1;
        };
        EXPECT_EQ(WipeFreeDiskSpace(request, run, progressSystem, runShredder.Function()),
                  kFreeSpaceAborted)
            << abortAt;
        // Whichever wait the abort hits, the folder and every filler must be gone.
        EXPECT_TRUE(run.folders.empty()) << abortAt;
        EXPECT_TRUE(run.files.empty()) << abortAt;
        // Aborted before the fillers were counted: nothing reaches the engine.
        if (run.printed.find("fileCount") == std::string::npos) {
            EXPECT_TRUE(runShredder.calls.empty()) << abortAt;
        }
    }
}

TEST_F(FreeSpaceFixture, FillersThatDoNotConsumeSpaceEndTheLoopAndTheRunIsNotReportedDone)
{
    // With fillers that never take space, the run stops after S0, prints why, and returns not
    // filled rather than done.
    Volume(100 * kGiB);
    volume.fillersConsumeSpace = false;
    EXPECT_EQ(Run(), kFreeSpaceNotFilled);
    EXPECT_THAT(volume.printed, HasSubstr("Free space did not shrink after C:\\VNTShred\\S0\n"));
    EXPECT_THAT(volume.printed, HasSubstr("fileCount 1\n"));
    EXPECT_EQ(shredder.calls.size(), 2u);  // what was made is still shredded
    EXPECT_TRUE(FolderGone());
}

// Under a quota (or a reserve the caller cannot use) the fillers stop at what the caller may take:
// the volume's free clusters beyond it keep their data, and the run says so.
TEST_F(FreeSpaceFixture, FreeSpaceBeyondWhatTheCallerMayTakeIsReportedNotFilled)
{
    const struct
    {
        std::uint64_t withheld;
        int result;
    } cases[] = {
        {0, kFreeSpaceDone},
        {4096, kFreeSpaceNotFilled},  // one cluster
        {30 * kMiB, kFreeSpaceNotFilled},
    };
    for (const auto& c : cases) {
        SimulatedVolume run;
        // 100 MiB of capacity with nothing used; the withheld bytes count as free on the volume
        // but cannot be taken by the caller.
        run.capacity = 100 * kMiB;
        run.withheld = c.withheld;
        RecordingShredder runShredder{run};
        // With 30 MiB withheld, the last filler checked below is 104857600 - 31457280 = 73400320
        // bytes.
        EXPECT_EQ(WipeFreeDiskSpace(request, run, progressSystem, runShredder.Function()), c.result)
            << c.withheld;
        // What the caller could fill was filled and shredded all the same.
        EXPECT_THAT(run.log,
                    ::testing::Contains("filler C:\\VNTShred\\S1 " +
                                        std::to_string(100 * kMiB - c.withheld) + " write-through"))
            << c.withheld;
        EXPECT_EQ(runShredder.calls.size(), 1u) << c.withheld;
        EXPECT_TRUE(run.folders.empty() && run.files.empty()) << c.withheld;
        // The not-filled message appears exactly when the result says not filled.
        EXPECT_EQ(run.printed.find("Free space not filled") != std::string::npos,
                  c.result == kFreeSpaceNotFilled)
            << c.withheld;
    }
}

TEST_F(FreeSpaceFixture, WhatOneLastFillerCannotTakeGoesToSmallerOnes)
{
    // When one last filler of the remaining size cannot be made, smaller ones take the rest. With
    // a 60 MiB largest file, the 104857600-byte try gives way to S1 and S2 of 52428800 bytes each.
    const struct
    {
        std::uint64_t largestFile;
        int result;
        std::vector<std::string> lastFillers;
    } cases[] = {
        {UINT64_MAX, kFreeSpaceDone, {"filler C:\\VNTShred\\S1 104857600 write-through"}},
        {60 * kMiB,
         kFreeSpaceDone,
         {"filler C:\\VNTShred\\S1 104857600 write-through",
          "filler C:\\VNTShred\\S1 52428800 write-through",
          "filler C:\\VNTShred\\S2 52428800 write-through"}},
        {0, kFreeSpaceNotFilled, {}},  // not even one cluster: ends at the 4096-byte try
    };
    for (const auto& c : cases) {
        SimulatedVolume run;
        run.capacity = 100 * kMiB;
        run.largestFile = c.largestFile;
        RecordingShredder runShredder{run};
        std::uint64_t freeWhenShredded = UINT64_MAX;
        // Notes the free space at the first wait after the shredder has been called; a filled
        // volume shows 0 there.
        run.onWait = [&](int) {
            if (!runShredder.calls.empty() && freeWhenShredded == UINT64_MAX)
                freeWhenShredded = run.Free();
        };
        EXPECT_EQ(WipeFreeDiskSpace(request, run, progressSystem, runShredder.Function()),
                  c.result);
        std::vector<std::string> lastFillers;
        for (const std::string& line : run.log)
            if (line.find("write-through") != std::string::npos)
                lastFillers.push_back(line);
        if (!c.lastFillers.empty()) {
            EXPECT_EQ(lastFillers, c.lastFillers);
            EXPECT_EQ(freeWhenShredded, 0u);
        } else {
            EXPECT_EQ(lastFillers.back(), "filler C:\\VNTShred\\S1 4096 write-through");
        }
        EXPECT_TRUE(run.folders.empty());
    }
}

TEST_F(FreeSpaceFixture, LastFillersThatNeverShrinkTheFreeSpaceEndTheRun)
{
    // Both limits at once: the smaller fillers never shrink the free space either, and the run
    // must still stop and clean up.
    Volume(100 * kMiB);
    volume.largestFile = 60 * kMiB;
    volume.fillersConsumeSpace = false;
    EXPECT_EQ(Run(), kFreeSpaceNotFilled);
    EXPECT_TRUE(FolderGone());
}

// A filler the engine did not overwrite leaves its space unwiped: the run says so, whichever
// shred failed and however, and the fillers still go.
TEST_F(FreeSpaceFixture, FailedShredOfAnyFillerIsNotReportedDone)
{
    struct Case
    {
        const char* name;
        std::uint64_t freeBytes;
        int firstFillerResult;  // the start-up shred of S0 (large drives only)
        int folderResult;       // the final shred of the working folder
        bool removesFolder;
    };
    // On the 100 MiB cases there is no start-up shred, so firstFillerResult is never used there.
    const Case cases[] = {
        {"a filler could not be opened", 100 * kMiB, kShredDone, kShredNotFound, false},
        {"a filler could not be removed", 100 * kMiB, kShredDone, kShredRemoveFailed, false},
        {"the folder was left holding fillers", 100 * kMiB, kShredDone, kShredFolderFailed, false},
        {"the first filler's start-up shred failed", 100 * kGiB, kShredNotFound, kShredDone, true},
        {"both failed", 100 * kGiB, kShredNotFound, kShredNotFound, false},
    };
    for (const Case& c : cases) {
        SimulatedVolume run;
        run.capacity = c.freeBytes + 10 * kGiB;
        run.used = 10 * kGiB;
        RecordingShredder failing{run};
        // When the fake shredder leaves the folder in place, the wiper must still remove it and
        // its fillers, as the check below requires.
        failing.removesFolder = c.removesFolder;
        // Calls with keepFile set are the start-up shred of S0; every other call is the folder's
        // final shred.
        failing.resultFor = [&](const ShredCallRecord& call) {
            return call.keepFile ? c.firstFillerResult : c.folderResult;
        };
        EXPECT_EQ(WipeFreeDiskSpace(request, run, progressSystem, failing.Function()),
                  kFreeSpaceShredFailed)
            << c.name;
        EXPECT_TRUE(run.folders.empty() && run.files.empty()) << c.name;
    }
    // The engine's result is still printed.
    Volume(100 * kMiB);
    shredder.removesFolder = false;
    shredder.result = kShredFolderFailed;
    EXPECT_EQ(Run(), kFreeSpaceShredFailed);
    // kShredFolderFailed is printed as -5.
    EXPECT_THAT(volume.printed, HasSubstr("VNTShredFile -5\n"));
    EXPECT_TRUE(FolderGone());
}

// A refused algorithm never counts as a wiped drive: asked first, nothing is touched; refused by
// the engine, the fillers go unshredded and the run reports the refusal.
TEST_F(FreeSpaceFixture, RefusedAlgorithmIsReportedAndLeavesNoFillers)
{
    struct Case
    {
        const char* name;
        std::uint64_t freeBytes;
        bool askedFirst;
        std::size_t shredCalls;
    };
    const Case cases[] = {
        {"asked before the drive is touched", 100 * kGiB, true, 0},
        {"refused by the only shred", 100 * kMiB, false, 1},
        {"refused by the first filler's shred", 100 * kGiB, false, 1},
    };
    for (const Case& c : cases) {
        SimulatedVolume run;
        run.capacity = c.freeBytes + 10 * kGiB;
        run.used = 10 * kGiB;
        RecordingShredder refusing{run};
        refusing.result = kShredRefused;
        refusing.removesFolder = false;
        // A copy, so the predicate set for one case never reaches the fixture's request.
        FreeSpaceRequest refused = request;
        if (c.askedFirst)
            refused.acceptsAlgorithm = [](int id) { return id != 3; };
        EXPECT_EQ(WipeFreeDiskSpace(refused, run, progressSystem, refusing.Function()),
                  kFreeSpaceRefused)
            << c.name;
        // Large drives stop at the refused start-up shred and small ones at their only shred,
        // giving one call each; asking first gives none.
        EXPECT_EQ(refusing.calls.size(), c.shredCalls) << c.name;
        EXPECT_TRUE(run.folders.empty() && run.files.empty()) << c.name;
        if (c.askedFirst) {
            EXPECT_TRUE(run.log.empty()) << c.name;
        }
    }
    // A predicate that accepts 3 lets the same run finish.
    request.acceptsAlgorithm = [](int id) { return id == 3; };
    Volume(100 * kMiB);
    EXPECT_EQ(Run(), kFreeSpaceDone);
}

TEST_F(FreeSpaceFixture, FailedQueriesReportMinusTwoAndRemoveTheFolder)
{
    // The first, second or third free-space query fails in turn; each run must end with a query
    // failure and leave no folder or filler.
    for (int failAt : {1, 2, 3}) {
        SimulatedVolume run;
        run.capacity = 10 * 64 * kMiB;
        run.freeSpaceFailsAt = failAt;
        RecordingShredder runShredder{run};
        EXPECT_EQ(WipeFreeDiskSpace(request, run, progressSystem, runShredder.Function()),
                  kFreeSpaceQueryFailed)
            << failAt;
        EXPECT_TRUE(run.folders.empty() && run.files.empty()) << failAt;
    }
    Volume(100 * kMiB);
    volume.geometryFails = true;
    request.driveLetter = 'c';
    EXPECT_EQ(Run(), kFreeSpaceQueryFailed);
    EXPECT_THAT(volume.log, ::testing::Contains("geometry C:\\"));
    EXPECT_THAT(volume.printed, HasSubstr("GetDiskFreeSpace c:\\VNTShred 3\n"));
    EXPECT_TRUE(volume.folders.empty());
}

TEST_F(FreeSpaceFixture, FolderFailureGoesToTheProgressTarget)
{
    Volume(100 * kMiB);
    volume.folderFails = true;
    // The Total is the fixture's capacity: 104857600 free plus 10 GiB used makes 10842275840.
    const std::string expected =
        "C:\\VNTShred Error: 3 Drive type: 1 free disk: 104857600 Total: 10842275840";

    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    EXPECT_EQ(Run(), kFreeSpaceFolderFailed);
    // A progress file gets the error text appended after its existing content.
    EXPECT_EQ(progressSystem.files[L"p.xml"], "<H/>\r\n" + expected);

    // Registering the function's address as code makes the progress target a callback rather than
    // a file.
    progressSystem.code.insert(reinterpret_cast<const void*>(&RecordProgress));
    request.progress = reinterpret_cast<const void*>(&RecordProgress);
    EXPECT_EQ(Run(), kFreeSpaceFolderFailed);
    ASSERT_EQ(g_progress.size(), 1u);
    EXPECT_EQ(g_progress[0].kind, kWipeStartError);
    EXPECT_EQ(g_progress[0].value, kWipeStartError);
    EXPECT_EQ(g_progress[0].text, std::wstring(expected.begin(), expected.end()));

    request.progress = nullptr;  // nowhere to report: still -1
    EXPECT_EQ(Run(), kFreeSpaceFolderFailed);
    // A folder failure never reaches the shredder.
    EXPECT_TRUE(shredder.calls.empty());

    // No drive letter: nothing is deleted or created.
    volume.folderFails = false;
    // None of these is a drive letter, so the run fails before any volume step is logged.
    for (char letter : {'\\', '.', '\0', '1'}) {
        volume.log.clear();
        request.driveLetter = letter;
        EXPECT_EQ(Run(), kFreeSpaceFolderFailed);
        EXPECT_TRUE(volume.log.empty());
    }
}

TEST_F(FreeSpaceFixture, ClientAbortStopsTheEngineWithinOneChunk)
{
    // With no caller flag, the client's ABORT read from the progress system stops the run. The
    // shredder gets through one progress step, the status reads Aborted, and no time left is
    // written.
    Volume(100 * kGiB);
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    progressSystem.clientInput = L"ABORT";
    EXPECT_EQ(Run(), kFreeSpaceAborted);
    EXPECT_EQ(shredder.progressSteps, 1);  // the next chunk saw the flag
    EXPECT_THAT(progressSystem.files[L"p.xml"], HasSubstr("<Status>Aborted</Status>"));
    EXPECT_THAT(progressSystem.files[L"p.xml"], ::testing::Not(HasSubstr("<TimeLeft>")));
    EXPECT_TRUE(FolderGone());
}

TEST_F(FreeSpaceFixture, ClientAbortWithTheCallersFlagOnlyChangesTheStatus)
{
    // When the caller passes its own abort flag, that same pointer reaches the shredder. The
    // client's ABORT then only changes the written status, and the run still returns done.
    Volume(100 * kGiB);
    char abortFlag = 0;
    request.abortFlag = &abortFlag;
    request.progress = progressSystem.AddProgressFile(L"p.xml", "<H/>\r\n");
    progressSystem.clientInput = L"ABORT";
    EXPECT_EQ(Run(), kFreeSpaceDone);
    EXPECT_THAT(progressSystem.files[L"p.xml"], HasSubstr("<Status>Aborted</Status>"));
    EXPECT_EQ(shredder.calls[0].abortFlag, &abortFlag);
}

}  // namespace
}  // namespace shred::wipers::testing
