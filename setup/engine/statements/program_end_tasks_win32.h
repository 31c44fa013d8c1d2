// Work that waits for a started program to end (a light setup's files are put back only once it
// no longer runs from them): a thread each waits for its program and does the work. The run's
// end waits for those still running, as their work is due only then; the run's part.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/unique_handle.h"

namespace setup::engine {

class ProgramEndTasks
{
public:
    ProgramEndTasks() = default;
    ProgramEndTasks(const ProgramEndTasks&) = delete;
    ProgramEndTasks& operator=(const ProgramEndTasks&) = delete;
    ~ProgramEndTasks();

    // Runs `task` once `process` has ended; at once when it has ended already, or when no thread
    // can wait for it (the task then runs before the program has ended).
    void After(core::UniqueProcess process, std::function<void()> task) noexcept;
    // Waits for every task still to come; what reports through the run's host calls this before
    // the host goes.
    void WaitForAll() noexcept;

private:
    std::mutex m_lock;
    std::vector<std::thread> m_waits;
};

}  // namespace setup::engine
