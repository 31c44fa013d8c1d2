/*
 * Loads a plug-in library and calls its RunTimeExecute export twice: first for the result's
 * length, then with a buffer for the text. CallPluginLibrary does the loading and both guarded
 * calls. TScriptThread runs CallPluginLibrary from Execute, passes the plug-in's progress on to
 * the request's report, and marks itself finished on the main thread. RunPluginCommand hands the
 * thread to RunWorker, which waits for that mark, and then returns the thread's result.
 */
#include "setup/engine/workers/plugin_call_win32.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/engine/workers/worker_protocol.h"
#include "setup/engine/workers/worker_wait_win32.h"
#include "setup/rtl/fault_guard_win32.h"
#include "setup/rtl/thread_win32.h"

namespace setup::engine {
namespace {

// Room beyond the announced length, so a plug-in that writes a little more than it said does
// not write past the buffer; the text is never read past the buffer either.
constexpr size_t kResultSlack = 4096;

class TScriptThread final : public rtl::TThread
{
public:
    explicit TScriptThread(const PluginRequest& request) : m_request(request) {}
    // Terminate and then WaitFor, so a thread still inside the plug-in is asked to stop and joined
    // before its members are destroyed.
    ~TScriptThread() override
    {
        Terminate();
        WaitFor();
    }

    bool WorkerFinished() const { return m_finished; }
    const std::string& PluginResult() const { return m_result; }

    // The plug-in gets a plain function with no context, so the thread is found through the
    // thread-local s_current, which is set only on the worker. Exceptions from the report are
    // swallowed because they would otherwise cross into the plug-in. FALSE asks the plug-in to
    // stop once the thread is terminated.
    static BOOL WINAPI ScriptThreadProgress(int percent, const char* text) noexcept
    {
        TScriptThread* self = s_current;
        try {
            if (self && self->m_request.report)
                self->m_request.report->Progress(text ? text : "", percent, 100, 1);
        } catch (...) {
        }
        return self && self->Terminated() ? FALSE : TRUE;
    }

protected:
    void Execute() override
    {
        s_current = this;
        int reserved = 0;
        std::string result;
        const int length =
            CallPluginLibrary(m_request.owner, m_request.libraryPath, m_request.variables, result,
                              &reserved, &ScriptThreadProgress, m_request.parameters);
        // A -1 answer (no library, no export, or a failed call) gives back the variables
        // unchanged, so the statement leaves the store as it was.
        m_result = length == -1 ? m_request.variables : result;
        s_current = nullptr;
        // m_finished is set on the main thread, and WakeMainThread makes the waiting loop check it
        // again.
        Synchronize([this] { m_finished = true; });
        rtl::WakeMainThread();
    }

private:
    static thread_local TScriptThread* s_current;

    PluginRequest m_request;
    std::string m_result;
    std::atomic<bool> m_finished{false};
};

thread_local TScriptThread* TScriptThread::s_current = nullptr;

}  // namespace

int CallPluginLibrary(HWND owner, const std::string& libraryPath, const std::string& variables,
                      std::string& result, int* reserved, PluginProgressCallback progress,
                      const std::string& parameters)
{
    core::UniqueModule library(core::LoadLibraryAtPath(libraryPath));
    if (!library)
        return -1;
    const auto runTimeExecute =
        reinterpret_cast<RunTimeExecuteFunction>(::GetProcAddress(library.Get(), "RunTimeExecute"));
    if (!runTimeExecute)
        return -1;
    // A plug-in that faults or throws fails its call; the setup goes on.
    int length = -1;
    // The first call passes a null buffer and asks only for the length.
    if (!rtl::CallGuarded([&] {
            length = runTimeExecute(owner, variables.c_str(), parameters.c_str(), progress,
                                    reserved, nullptr);
        }))
        return -1;
    // A negative answer is returned with result left as it was.
    if (length < 0)
        return length == -1 ? -1 : length;
    // One byte for the terminator plus the slack, all zero-filled so strnlen stops inside the
    // buffer: a length of 40 gives 4137 bytes.
    std::vector<char> buffer(static_cast<size_t>(length) + 1 + kResultSlack, '\0');
    // If this second call fails, result stays empty but the length is still returned, so the
    // caller gets empty text.
    if (rtl::CallGuarded([&] {
            runTimeExecute(owner, variables.c_str(), parameters.c_str(), progress, reserved,
                           buffer.data());
        }))
        result.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    return length;
}

std::string RunPluginCommand(const PluginRequest& request, WorkerFlags& flags,
                             const PluginWait& wait)
{
    TScriptThread thread(request);
    WorkerWaitOptions options;
    options.checkCancel = wait.checkCancel;
    options.silent = wait.silent;
    // RunWorker keeps waiting until the lambda reports that Execute has finished.
    RunWorker(
        thread, flags, [&thread] { return thread.WorkerFinished(); }, options);
    return thread.PluginResult();
}

}  // namespace setup::engine
