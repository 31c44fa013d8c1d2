#include "setup/engine/statements/program_end_tasks_win32.h"

#include <windows.h>

#include <algorithm>

namespace setup::engine {
namespace {

// A task's failure is no failure of the run, which may be ending.
template <typename Call>
void RunTask(const Call& call) noexcept
{
    try {
        call();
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
    std::vector<Wait> waits;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        waits.swap(m_waits);
    }
    for (Wait& wait : waits)
        wait.thread.join();
}

void ProgramEndTasks::WaitAtScriptEnd(std::chrono::milliseconds bound) noexcept
{
    std::vector<Wait> waits;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        waits.swap(m_waits);
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::vector<Wait> runningOn;
    for (Wait& wait : waits) {
        const auto left = std::max(std::chrono::steady_clock::duration::zero(),
                                   deadline - std::chrono::steady_clock::now());
        const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        if (::WaitForSingleObject(wait.waiting->process.Get(), static_cast<DWORD>(leftMs)) !=
            WAIT_TIMEOUT) {
            wait.thread.join();
            continue;
        }
        if (wait.waiting->stillRunning)
            RunTask(wait.waiting->stillRunning);
        runningOn.push_back(std::move(wait));
    }
    const std::lock_guard<std::mutex> hold(m_lock);
    for (Wait& wait : runningOn)
        m_waits.push_back(std::move(wait));
}

void ProgramEndTasks::After(core::UniqueProcess process, Task task,
                            std::function<void()> stillRunning) noexcept
{
    if (!process || ::WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT) {
        RunTask([&] { task(process.Get()); });
        return;
    }
    // Shared so that the task is still here to run when no thread starts.
    std::shared_ptr<Waiting> waiting;
    try {
        waiting = std::make_shared<Waiting>();
        waiting->process = std::move(process);
        waiting->task = std::move(task);
        waiting->stillRunning = std::move(stillRunning);
        const std::lock_guard<std::mutex> hold(m_lock);
        m_waits.reserve(m_waits.size() + 1);
        std::thread thread([waiting] {
            ::WaitForSingleObject(waiting->process.Get(), INFINITE);
            RunTask([&] { waiting->task(waiting->process.Get()); });
        });
        m_waits.push_back(Wait{waiting, std::move(thread)});
    } catch (...) {
        if (waiting)
            RunTask([&] { waiting->task(waiting->process.Get()); });
        else
            RunTask([&] { task(process.Get()); });
    }
}

}  // namespace setup::engine
