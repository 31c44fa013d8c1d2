/*
 * Implements TThread on a Win32 thread created suspended, whose entry ThreadProc runs Execute,
 * keeps any escaping exception and marks the thread finished. The order is: construct, Start
 * resumes the thread, Terminate sets a flag that Execute polls, and WaitFor or the destructor
 * joins. Synchronize, Kill and the GUI-thread WaitFor lean on the synchronisation functions
 * declared below.
 */
#include "setup/rtl/thread_win32.h"

#include "setup/rtl/exceptions.h"

namespace setup::rtl {

// Shared with the synchronisation window's module.
void SynchronizeWithGuiThread(const std::function<void()>& routine);
HANDLE SyncSignal();
void EndThreadOutsideLocks(HANDLE thread, DWORD threadId);

TThread::TThread()
{
    // Creating the thread suspended keeps the virtual Execute from running before the derived
    // constructor has finished.
    m_handle.Reset(::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_id));
    if (!m_handle)
        throw Exception("Thread creation error: " + std::to_string(::GetLastError()));
}

TThread::~TThread()
{
    // A thread never started is resumed with the abandoned flag set, so ThreadProc skips Execute
    // and ends, and the wait below returns.
    if (!m_started) {
        m_abandoned = true;
        m_terminated = true;
        Start();
    } else if (!m_finished) {
        Terminate();
    }
    WaitFor();
}

void TThread::Start()
{
    // A second Start does nothing.
    if (m_started && !m_abandoned)
        return;
    m_started = true;
    ::ResumeThread(m_handle.Get());
}

DWORD WINAPI TThread::ThreadProc(void* self) noexcept
{
    auto* thread = static_cast<TThread*>(self);
    if (!thread->m_abandoned) {
        try {
            thread->Execute();
        } catch (...) {
            thread->m_fatal = std::current_exception();
        }
    }
    // Set after Execute even when it threw, so Finished also covers a failed run.
    thread->m_finished = true;
    return 0;
}

void TThread::WaitFor()
{
    if (!m_started)
        return;  // a suspended thread would never end
    if (!IsGuiThread()) {
        ::WaitForSingleObject(m_handle.Get(), INFINITE);
        return;
    }
    // The worker may be waiting for a routine of ours: serve those while waiting.
    const HANDLE handles[2] = {m_handle.Get(), SyncSignal()};
    for (;;) {
        const DWORD result =
            ::MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_SENDMESSAGE);
        // Index 1 is the synchronisation signal and index 2 a sent message (QS_SENDMESSAGE).
        // Anything else, the thread's end or a failed wait, leaves the loop.
        if (result == WAIT_OBJECT_0 + 1) {
            CheckSynchronize();
        } else if (result == WAIT_OBJECT_0 + 2) {
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // delivers sent messages
        } else {
            break;
        }
    }
    CheckSynchronize();
}

void TThread::Kill()
{
    if (!m_started || m_finished)
        return;
    // Kill sets finished itself, because the ended thread never reaches the last line of
    // ThreadProc.
    EndThreadOutsideLocks(m_handle.Get(), m_id);
    m_finished = true;
}

std::string TThread::FatalMessage() const
{
    if (!m_fatal)
        return {};
    try {
        // The kept exception is rethrown to read its text. Anything not derived from
        // std::exception gives "Unknown exception".
        std::rethrow_exception(m_fatal);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void TThread::Synchronize(const std::function<void()>& routine)
{
    SynchronizeWithGuiThread(routine);
}

}  // namespace setup::rtl
