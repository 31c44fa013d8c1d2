// Work that waits for a started program to end (a light setup's files are put back only once it
// no longer runs from them): a thread each waits for its program and does the work. The script's
// end waits a while for those still running and then says which run on; the run then waits for
// every one before the script's element closes, so that what their work tells the trace log lies
// inside it. The run's part.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/unique_handle.h"

namespace setup::engine {

// How long the script's end waits for programs whose work is still to come before it says that
// the run waits for them.
inline constexpr std::chrono::milliseconds kScriptEndWait{5000};

class ProgramEndTasks
{
public:
    // The work, given the ended program's process (null when there is none).
    using Task = std::function<void(void* process)>;

    ProgramEndTasks() = default;
    ProgramEndTasks(const ProgramEndTasks&) = delete;
    ProgramEndTasks& operator=(const ProgramEndTasks&) = delete;
    ~ProgramEndTasks();

    // Runs `task` once `process` has ended; at once when it has ended already, or when no thread
    // can wait for it (the task then runs before the program has ended). `stillRunning`, when
    // given, is called instead at the script's end when the program still runs past its wait.
    void After(core::UniqueProcess process, Task task,
               std::function<void()> stillRunning = {}) noexcept;
    // The script's end: waits up to `bound` for the programs still running to end and for their
    // tasks; the `stillRunning` of each program that runs on past it is called.
    void WaitAtScriptEnd(std::chrono::milliseconds bound) noexcept;
    // Waits for every task still to come; the run calls this before the script's element closes,
    // and what reports through the run's host before the host goes.
    void WaitForAll() noexcept;

private:
    struct Waiting
    {
        core::UniqueProcess process;
        Task task;
        std::function<void()> stillRunning;
    };
    struct Wait
    {
        std::shared_ptr<Waiting> waiting;
        std::thread thread;
    };

    std::mutex m_lock;
    std::vector<Wait> m_waits;
};

}  // namespace setup::engine
