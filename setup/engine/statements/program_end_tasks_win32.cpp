#include "setup/engine/statements/program_end_tasks_win32.h"

#include <windows.h>

#include <memory>

namespace setup::engine {
namespace {

// A task's failure is no failure of the run, which may be ending.
void RunTask(const std::function<void()>& task) noexcept
{
    try {
        task();
    } catch (...) {
    }
}

}  // namespace

ProgramEndTasks::~ProgramEndTasks()
{
    WaitForAll();
}

void ProgramEndTasks::WaitForAll() noexcept
{
    std::vector<std::thread> waits;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        waits.swap(m_waits);
    }
    for (std::thread& wait : waits)
        wait.join();
}

void ProgramEndTasks::After(core::UniqueProcess process, std::function<void()> task) noexcept
{
    if (!process || ::WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT) {
        RunTask(task);
        return;
    }
    // Shared so that the task is still here to run when no thread starts.
    std::shared_ptr<std::pair<core::UniqueProcess, std::function<void()>>> waiting;
    try {
        waiting = std::make_shared<std::pair<core::UniqueProcess, std::function<void()>>>(
            std::move(process), std::move(task));
        const std::lock_guard<std::mutex> hold(m_lock);
        m_waits.emplace_back([waiting] {
            ::WaitForSingleObject(waiting->first.Get(), INFINITE);
            RunTask(waiting->second);
        });
    } catch (...) {
        RunTask(waiting ? waiting->second : task);
    }
}

}  // namespace setup::engine
