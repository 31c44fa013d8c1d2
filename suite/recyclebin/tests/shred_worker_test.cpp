/*
 * Drives RunShredWorker end to end with recording doubles. The view logs each finished object and
 * takes the abort flag only after a set number of tries, and the prompt records what it was shown.
 * The fixture's callbacks count sleeps, stored skips and logged answers. A job names the
 * algorithm, paths, interactive mode, version 6 and which bin. The tests check which paths reach
 * the engine, which rows the view hears, when the previous-versions prompt appears, and the
 * worker's overall answer.
 */
#include "suite/recyclebin/shred_worker.h"

#include "suite/recyclebin/tests/scripted_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace trashwipe {
namespace {

// A progress view that records what the worker did with it; its window appears after a given
// number of tries, or never.
class RecordingView final : public IProgressView
{
public:
    void OnProgress(int, void**) override {}
    void OnObjectDone(std::wstring_view path, int, int result) override
    {
        done.emplace_back(std::wstring(path) + L"=" + std::to_wstring(result));
    }
    // Fails every try up to windowAfterTries and succeeds on the next one; a negative value never
    // succeeds, as when no window ever came up.
    bool SetAbortFlag(volatile char* flag) override
    {
        ++abortTries;
        if (windowAfterTries < 0 || abortTries <= windowAfterTries)
            return false;
        deliveredFlag = flag;
        return true;
    }
    // Lets a test end the worker's wait for the window after loopEndsAfterTries tries, even when
    // the flag was never taken.
    bool ModalLoopEnded() override { return abortTries >= loopEndsAfterTries; }
    void EngineCallEnded() override { ++callsEnded; }
    void Close() override { ++closes; }

    int windowAfterTries = 0;
    int loopEndsAfterTries = 1000;
    int abortTries = 0;
    volatile char* deliveredFlag = nullptr;
    int callsEnded = 0;
    int closes = 0;
    std::vector<std::wstring> done;
};

class RecordingPrompt final : public IPreviousVersionsPrompt
{
public:
    int Show(ShredAlgorithmId algorithm, const wchar_t* letters) override
    {
        shown.push_back(std::to_wstring(algorithm) + L"|" + letters);
        return answer;
    }
    int answer = 0;
    std::vector<std::wstring> shown;
};

struct WorkerFixture
{
    testing::ScriptedEngine engine;
    RecordingView view;
    RecordingPrompt prompt;
    bool leavePV = false;
    int leaveWrites = 0;
    std::vector<int> logLines;
    int sleeps = 0;
    std::vector<OldBinFile> oldFiles;

    ShredWorkerServices Services()
    {
        // The callbacks, in order, are: whether the prompt is to be skipped, a count of writes
        // that store that skip, the prompt answers logged, a UNC test for network paths, the old
        // bin's files, and a counted sleep.
        return {engine,
                view,
                prompt,
                [this] { return leavePV; },
                [this] { ++leaveWrites; },
                [this](int answer) { logLines.push_back(answer); },
                [](const std::wstring& path) { return path.starts_with(L"\\\\"); },
                [this] { return oldFiles; },
                [this](unsigned) { ++sleeps; }};
    }
};

ShredWorkerJob Job(std::vector<std::wstring> paths, bool interactive, bool version6)
{
    ShredWorkerJob job;
    // Algorithm 5 shows up in every engine call and as the number before the bar in a shown
    // prompt.
    job.algorithm = 5;
    job.paths = std::move(paths);
    job.interactive = interactive;
    job.majorVersion6 = version6;
    return job;
}

TEST(ShredWorker, HandsEveryPathOnceAndEndsEachEngineCall)
{
    WorkerFixture f;
    char abortFlag = 0;
    ShredWorkerJob job = Job({L"C:\\b\\$R1", L"C:\\b\\$R2", L"C:\\b\\$R3"}, true, false);
    job.abortFlag = &abortFlag;
    // The flag is taken on the third try, so the worker sleeps twice before it, and the
    // interactive run closes its view once at the end.
    f.view.windowAfterTries = 2;
    ShredWorkerServices services = f.Services();
    RunShredWorker(job, services);
    EXPECT_EQ(f.engine.calls, job.paths);
    EXPECT_EQ(f.engine.algorithms, (std::vector<ShredAlgorithmId>{5, 5, 5}));
    EXPECT_EQ(f.view.done.size(), 3u);  // the view hears every object: it writes the log rows
    EXPECT_EQ(f.view.callsEnded, 3);
    EXPECT_EQ(f.view.deliveredFlag, &abortFlag);
    EXPECT_EQ(f.sleeps, 2);
    EXPECT_EQ(f.view.closes, 1);
}

TEST(ShredWorker, StopsWaitingForTheWindowOnceTheModalLoopIsOver)
{
    WorkerFixture f;
    f.view.windowAfterTries = -1;  // Escape before the window took the flag
    // The window never takes the flag, so the worker stops trying when the loop ends on the third
    // try and still shreds the path.
    f.view.loopEndsAfterTries = 3;
    ShredWorkerJob job = Job({L"C:\\b\\$R1"}, true, false);
    ShredWorkerServices services = f.Services();
    RunShredWorker(job, services);
    EXPECT_EQ(f.view.abortTries, 3);
    EXPECT_EQ(f.engine.calls.size(), 1u);
}

TEST(ShredWorker, AbortMidRunLeavesTheRestAborted)
{
    WorkerFixture f;
    char abortFlag = 0;
    f.engine.abortAfter = L"C:\\b\\$R1";
    ShredWorkerJob job = Job({L"C:\\b\\$R1", L"C:\\b\\$R2", L"C:\\b\\$R3"}, false, false);
    job.abortFlag = &abortFlag;
    ShredWorkerServices services = f.Services();
    RunShredWorker(job, services);
    // The first path is shredded and the two after the abort are logged as -6. A silent run never
    // offers the flag to a window, nor closes one.
    EXPECT_EQ(f.view.done,
              (std::vector<std::wstring>{L"C:\\b\\$R1=-100", L"C:\\b\\$R2=-6", L"C:\\b\\$R3=-6"}));
    EXPECT_EQ(f.view.abortTries, 0);  // silent: no window to give the flag to
    EXPECT_EQ(f.view.closes, 0);
}

// The engine reports every object it meets, aborted ones included (also for a call started after
// the abort): the worker adds a row only for a call that failed before meeting any object.
TEST(ShredWorker, AFailedCallThatReportedNothingStillGetsItsRow)
{
    WorkerFixture f;
    f.engine.results[L"C:\\b\\$R2"] = -1;              // the item was gone
    f.engine.results[L"C:\\b\\$R3"] = kEngineMissing;  // its message was shown instead
    f.engine.results[L"C:\\b\\$R4"] = kShredAbortedResult;
    f.engine.unreported = {L"C:\\b\\$R2", L"C:\\b\\$R3", L"C:\\b\\$R4"};
    ShredWorkerJob job =
        Job({L"C:\\b\\$R1", L"C:\\b\\$R2", L"C:\\b\\$R3", L"C:\\b\\$R4"}, false, false);
    ShredWorkerServices services = f.Services();
    RunShredWorker(job, services);
    // Of the three silent failures only R2, with its plain -1, gets a row; the missing engine and
    // the abort add none, so the view hears two rows in all.
    EXPECT_EQ(f.view.done, (std::vector<std::wstring>{L"C:\\b\\$R1=-100", L"C:\\b\\$R2=-1"}));
}

TEST(ShredWorker, PreviousVersionsPromptOnlyAfterAnInteractiveVersion6Run)
{
    // The prompt shows only on an interactive version 6 run not told to skip it. Each shown prompt
    // logs its answer, and only -2 also writes the skip, once. The letters come out as CcD: the
    // UNC path and the second C: add nothing.
    const struct
    {
        bool interactive;
        bool version6;
        bool leavePV;
        int answer;
        std::vector<std::wstring> shown;
        int leaveWrites;
        std::vector<int> logLines;
    } cases[] = {
        {true, true, false, 1, {L"5|CcD"}, 0, {1}}, {true, true, false, -2, {L"5|CcD"}, 1, {-2}},
        {true, true, false, 0, {L"5|CcD"}, 0, {0}}, {true, true, true, 1, {}, 0, {}},
        {false, true, false, 1, {}, 0, {}},         {true, false, false, 1, {}, 0, {}},
    };
    for (const auto& c : cases) {
        WorkerFixture f;
        f.leavePV = c.leavePV;
        f.prompt.answer = c.answer;
        ShredWorkerJob job = Job(
            {L"C:\\b\\$R1", L"c:\\b\\$R2", L"\\\\server\\share\\$R3", L"D:\\b\\$R4", L"C:\\b\\$R5"},
            c.interactive, c.version6);
        ShredWorkerServices services = f.Services();
        RunShredWorker(job, services);
        EXPECT_EQ(f.prompt.shown, c.shown);
        EXPECT_EQ(f.leaveWrites, c.leaveWrites);
        EXPECT_EQ(f.logLines, c.logLines);
    }
}

TEST(ShredWorker, NetworkPathsOnlyStillAskWithNoLetters)
{
    WorkerFixture f;
    ShredWorkerJob job = Job({L"\\\\server\\share\\$R1"}, true, true);
    ShredWorkerServices services = f.Services();
    RunShredWorker(job, services);
    // Even with no letter to offer, an interactive version 6 run still shows the prompt, with
    // nothing after the bar.
    EXPECT_EQ(f.prompt.shown, (std::vector<std::wstring>{L"5|"}));
}

TEST(ShredWorker, OldBinShredsEveryRecycledFileButDesktopIniAndTheIndexWithoutRows)
{
    WorkerFixture f;
    f.oldFiles = {{L"C:\\Recycled\\.", L"."},
                  {L"C:\\Recycled\\..", L".."},
                  {L"C:\\Recycled\\desktop.ini", L"desktop.ini"},
                  {L"C:\\Recycled\\INFO2", L"INFO2"},
                  {L"C:\\Recycled\\DC1.txt", L"DC1.txt"},
                  {L"D:\\Recycled\\DD2.doc", L"DD2.doc"}};
    ShredWorkerJob job = Job({L"ignored on the old bin"}, true, false);
    job.newRecycleBin = false;
    ShredWorkerServices services = f.Services();
    RunShredWorker(job, services);
    // On the old bin the job's paths are ignored and the enumerated files are shredded instead.
    // INFO2 is shredded but logs no row, and a run that is not version 6 shows no prompt.
    EXPECT_EQ(f.engine.calls,
              (std::vector<std::wstring>{L"C:\\Recycled\\INFO2", L"C:\\Recycled\\DC1.txt",
                                         L"D:\\Recycled\\DD2.doc"}));
    EXPECT_EQ(f.view.done, (std::vector<std::wstring>{L"C:\\Recycled\\DC1.txt=-100",
                                                      L"D:\\Recycled\\DD2.doc=-100"}));
    EXPECT_TRUE(f.prompt.shown.empty());
}

TEST(ShredWorker, SaysWhetherTheEngineShredEverything)
{
    struct Case
    {
        const char* what;
        bool newBin;
        std::map<std::wstring, int> results;
        bool everyShred;
    };
    // The worker answers true only when every engine call succeeded. One -1, a missing engine, an
    // abort, or a failed index file on the old bin each make it false.
    const Case cases[] = {
        {"all shred", true, {}, true},
        {"one path matches nothing", true, {{L"C:\\b\\$R2", -1}}, false},
        {"engine missing", true, {{L"C:\\b\\$R1", kEngineMissing}}, false},
        {"aborted", true, {{L"C:\\b\\$R3", kShredAbortedResult}}, false},
        {"old bin, all shred", false, {}, true},
        {"old bin, the index failed", false, {{L"C:\\Recycled\\INFO2", -4}}, false},
    };
    for (const Case& c : cases) {
        WorkerFixture f;
        f.engine.results = c.results;
        f.oldFiles = {{L"C:\\Recycled\\INFO2", L"INFO2"}, {L"C:\\Recycled\\DC1.txt", L"DC1.txt"}};
        ShredWorkerJob job = Job({L"C:\\b\\$R1", L"C:\\b\\$R2", L"C:\\b\\$R3"}, false, false);
        job.newRecycleBin = c.newBin;
        ShredWorkerServices services = f.Services();
        EXPECT_EQ(RunShredWorker(job, services), c.everyShred) << c.what;
    }
}

}  // namespace
}  // namespace trashwipe
