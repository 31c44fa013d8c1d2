#include "setup/engine/workers/worker_wait_win32.h"

#include <optional>

#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/workers/worker_protocol.h"

namespace setup::engine {
namespace {

// A WM_QUIT taken off the queue during a wait, posted again when the wait ends (also when a
// step raised).
class HeldQuit
{
public:
    HeldQuit() = default;
    ~HeldQuit()
    {
        if (code)
            ::PostQuitMessage(*code);
    }
    HeldQuit(const HeldQuit&) = delete;
    HeldQuit& operator=(const HeldQuit&) = delete;

    std::optional<int> code;
};

// One wait step. Not silent: one window message handled, waiting for one when none is queued;
// woken by the thread's end too, so a worker that fails before its completion routine cannot
// leave the GUI thread waiting for a message that never comes. Silent: the thread is waited for
// to its end, its completion routines served meanwhile.
void WaitStep(rtl::TThread* thread, bool silent, HeldQuit& quit)
{
    if (silent) {
        if (thread)
            thread->WaitFor();
        return;
    }
    MSG message;
    const HANDLE handle = thread ? thread->Handle() : nullptr;
    if (handle && !::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) &&
        ::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0)
        return;
    rtl::HandleMessageHoldingQuit(quit.code);
}

}  // namespace

void WaitForWorkerReport(rtl::TThread* thread, const std::function<bool()>& reported,
                         const WorkerWaitSteps& steps)
{
    HeldQuit quit;
    while (!reported()) {
        if (steps.beforeStep)
            steps.beforeStep();
        WaitStep(thread, steps.silent && steps.silent(), quit);
        if (steps.checkCancel && steps.checkCancel() == -1 && thread)
            thread->Terminate();
        // A worker that ended without reporting is waited for no longer.
        if (thread && thread->Finished() && !reported()) {
            rtl::CheckSynchronize();
            if (!reported())
                break;
        }
    }
}

void RunWorker(rtl::TThread& thread, WorkerFlags& flags, const std::function<bool()>& done,
               const WorkerWaitOptions& options)
{
    std::optional<WorkerBusyScope> busy;
    if (options.holdWorkerBusy)
        busy.emplace(flags);
    thread.Start();
    WorkerWaitSteps steps;
    steps.silent = [silent = options.silent] { return silent; };
    steps.checkCancel = options.checkCancel
                            ? options.checkCancel
                            : std::function<int()>([&flags] { return CheckCancel(flags); });
    WaitForWorkerReport(&thread, done, steps);
    thread.WaitFor();
}

void PublishScriptProgress(ScriptVariables& variables)
{
    const std::int32_t position = TextToInt32(variables.Get("PROGRESS"));
    SetThreadProgress(variables.Store(), variables.Get("PROGRESSTEXT"), position, 100, 0);
}

void WaitWithScriptProgress(ScriptVariables& variables, rtl::TThread& worker, WorkerFlags& flags,
                            const std::function<bool()>& done)
{
    const WorkerBusyScope busy(flags);
    WorkerWaitSteps steps;
    steps.silent = [&variables]() -> bool { return variables.SilentMode; };
    steps.beforeStep = [&variables] { PublishScriptProgress(variables); };
    WaitForWorkerReport(&worker, done, steps);
}

}  // namespace setup::engine
