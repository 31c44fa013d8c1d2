/*
 * Runs one shred with the engine on a worker thread while the progress dialog runs on the calling
 * thread. StartShredRun plans from the rows, counts the files, and sets up the progress view and
 * the HTML log. It then starts RunShredWorker and, while that runs, either shows the dialog
 * modally or marks its loop as ended. After the worker joins, it decides whether to empty the bin
 * and finishes the log with the summary. The abort flag, everyShred, the log and the plan live on
 * this stack and the worker reaches them by reference, so the function cannot return before the
 * join.
 */
#include "suite/recyclebin/shred_run_win32.h"

#include "core/unique_handle.h"
#include "suite/recyclebin/html_log_writer_win32.h"
#include "suite/recyclebin/previous_versions_win32.h"
#include "suite/recyclebin/progress_dialog_win32.h"
#include "suite/recyclebin/summary_dialog_win32.h"

#include <shlwapi.h>

#include <thread>

namespace trashwipe {
namespace {

void ShowSummary(TrashwipeEnvironment& environment, int languageIndex, const std::wstring& path,
                 bool anySuccess, bool anyFailure)
{
    SummaryDialog summary(environment, languageIndex);
    summary.SetLogPath(path);
    summary.SetResult(anySuccess, anyFailure);
    summary.Run();
}

}  // namespace

bool StartShredRun(TrashwipeEnvironment& environment, const ShredRunRequest& request)
{
    // False means nothing was started and the contents window stays shown.
    if (request.rows.empty() || !request.items)
        return false;
    const ShredRunPlan plan = PlanShredRun(*request.items, request.rows);
    if (plan.paths.empty())
        return false;
    // A zero count in the request is worked out from the checked rows: entries of 3 and 1 files
    // give 4.
    int fileCount = request.fileCount;
    if (fileCount == 0)
        for (const ContentsRow& row : request.rows)
            if (row.checked && row.record < request.items->Size())
                fileCount += (*request.items)[row.record].fileCount;

    ProgressDialog progress(environment.module, environment.texts, request.interactive,
                            request.languageIndex, request.items);
    progress.SetTotal(fileCount);
    if (request.contents)
        ::ShowWindow(request.contents, SW_HIDE);
    // A manual-reset event that the worker sets after RunShredWorker returns.
    core::UniqueEvent runEnded(::CreateEventW(nullptr, TRUE, FALSE, L"BlockThreadEvent"));
    volatile char abortFlag = 0;

    LogRunSetup logSetup;
    logSetup.fileCount = fileCount;
    logSetup.languageIndex = request.languageIndex;
    logSetup.algorithm = request.algorithm;
    logSetup.showSummary = request.interactive;
    logSetup.productTitle = environment.settings.ProductOverride();
    HtmlLogWriter log(environment, logSetup);
    progress.SetLog(&log);

    ShredWorkerJob job;
    job.algorithm = request.algorithm;
    job.paths = plan.paths;
    // The worker's interactivity follows the log's summary setting.
    job.interactive = log.ShowSummary();
    job.newRecycleBin = IsNewRecycleBin(environment.version);
    job.majorVersion6 = IsMajorVersion6(environment.version);
    job.abortFlag = &abortFlag;
    SnappromptPrompt prompt(environment.locator, environment.ui, &progress);
    ShredWorkerServices services{
        environment.engine,
        progress,
        prompt,
        [&] { return environment.settings.ReadLeavePV(); },
        [&] { environment.settings.WriteLeavePV(true); },
        [&](int answer) { log.AddPreviousVersionsLine(answer); },
        [](const std::wstring& path) { return ::PathIsNetworkPathW(path.c_str()) != FALSE; },
        environment.oldBinFiles ? environment.oldBinFiles
                                : [] { return std::vector<OldBinFile>{}; },
        [](unsigned milliseconds) { ::Sleep(milliseconds); },
    };
    bool everyShred = false;
    std::thread worker([&] {
        everyShred = RunShredWorker(job, services);
        ::SetEvent(runEnded.Get());
    });
    // RunModal blocks here until the dialog closes. Without it, marking the loop as ended lets a
    // waiting worker stop looking for a window.
    if (request.interactive)
        progress.RunModal(request.contents);
    else
        progress.MarkModalLoopEnded();
    ::WaitForSingleObject(runEnded.Get(), INFINITE);
    // everyShred is read only after the join, so the worker's write is visible here.
    worker.join();

    // Emptying takes the whole bin: it is looked at again first.
    if (ShouldEmptyRecycleBin(abortFlag != 0, everyShred, plan, !job.newRecycleBin) &&
        BinHoldsOnlyShredEntries(environment.source.List(), plan.entries))
        environment.source.EmptyAll();
    // The summary is shown through this callback once the log is written.
    log.Finish([&](const std::wstring& path, bool anySuccess, bool anyFailure) {
        ShowSummary(environment, request.languageIndex, path, anySuccess, anyFailure);
    });
    return true;
}

}  // namespace trashwipe
