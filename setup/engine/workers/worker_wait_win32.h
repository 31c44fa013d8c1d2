// Waiting for a worker thread on the GUI thread: the one wait every worker statement runs
// (plug-ins, program launches, file searches, media, installer), and the start-and-wait loop
// built on it.
#pragma once

#include <functional>

#include "setup/engine/script/variables.h"
#include "setup/engine/workers/worker_protocol.h"
#include "setup/rtl/thread_win32.h"

namespace setup::engine {

// What a wait does besides waiting; every member may be empty.
struct WorkerWaitSteps
{
    // Read before each step: silent, the step waits for the thread to its end; otherwise it
    // handles one window message. Empty: never silent.
    std::function<bool()> silent;
    // Runs before each step (the script's progress published for the page).
    std::function<void()> beforeStep;
    // Read after each step; -1 asks the worker to terminate (it runs on until it notices).
    std::function<int()> checkCancel;
};

// Waits on the GUI thread until reported() holds, or until the worker ended without reporting
// (it failed before its completion routine). Messages keep flowing meanwhile, the worker's
// completion routine among them; a step is woken by a message or by the thread's end. A WM_QUIT
// that arrives is held, not handled: the loops around the wait end only once the worker has, so
// the quit is posted again when the wait is over. With no thread (a worker the page starts
// later) only messages wake the wait, which then must not be silent.
void WaitForWorkerReport(rtl::TThread* thread, const std::function<bool()>& reported,
                         const WorkerWaitSteps& steps = {});

struct WorkerWaitOptions
{
    // Statements that start a media, plug-in, program-launch or installer worker hold the busy
    // flag while they wait, so the page on screen refreshes its progress.
    bool holdWorkerBusy = true;
    // -1 asks the worker to terminate; it keeps running until it notices. Defaults to the flags'
    // CheckCancel.
    std::function<int()> checkCancel;
    // The run's silent mode.
    bool silent = false;
};

// Starts the worker and waits until its completion routine reported done; then until the
// thread itself has ended. done is read on the GUI thread only.
void RunWorker(rtl::TThread& thread, WorkerFlags& flags, const std::function<bool()>& done,
               const WorkerWaitOptions& options = {});

// The script's PROGRESSTEXT and PROGRESS (a decimal number; anything else raises the conversion
// failure) as the thread progress, on the scale 0 to 100.
void PublishScriptProgress(ScriptVariables& variables);

// For a worker started by the caller: holds the busy flag, publishes the script's progress and
// waits (silent or not as the run's silent mode stands at each step) until the worker reports
// done; the flag is cleared again also when a step fails.
void WaitWithScriptProgress(ScriptVariables& variables, rtl::TThread& worker, WorkerFlags& flags,
                            const std::function<bool()>& done);

}  // namespace setup::engine
