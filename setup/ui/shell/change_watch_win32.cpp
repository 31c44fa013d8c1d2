/*
 * Runs a worker thread that waits on file-change notification handles and posts a message to an
 * owner window when one fires. The owner's calls hand a command to the worker through m_pending
 * under m_lock, signal m_command, and wait a bounded time on m_done. A new handle travels in
 * m_pendingHandle, and the slot the worker stores it in comes back in m_addedSlot. Each posted
 * message carries the slot number as its WPARAM.
 */
#include "setup/ui/shell/change_watch_win32.h"

#include <vector>

namespace setup::ui {

namespace {

// How long a caller waits for the worker to answer a command.
constexpr DWORD kAnswerMilliseconds = 2000;
// How long the destructor waits for the worker to stop before terminating it.
constexpr DWORD kStopMilliseconds = 30000;

}  // namespace

ChangeWatchThread::ChangeWatchThread(HWND owner, UINT message) : m_owner(owner), m_message(message)
{
    // INVALID_HANDLE_VALUE, not null, marks an empty slot, matching what
    // FindFirstChangeNotificationA returns on failure.
    m_slots.fill(INVALID_HANDLE_VALUE);
    // Auto-reset: each SetEvent releases one wait and clears itself.
    m_command = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_done = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Created last, so the events and slots exist before the worker reads them; a failed start
    // leaves m_thread null, which AddWatch and RemoveAllWatches check.
    m_thread = ::CreateThread(nullptr, 0, &ChangeWatchThread::Run, this, 0, nullptr);
}

ChangeWatchThread::~ChangeWatchThread()
{
    if (m_thread) {
        {
            std::lock_guard guard(m_lock);
            // Stop is set directly instead of through Send, because the destructor waits on the
            // thread itself rather than on m_done.
            m_pending = Command::Stop;
        }
        ::SetEvent(m_command);
        if (::WaitForSingleObject(m_thread, kStopMilliseconds) != WAIT_OBJECT_0)
            ::TerminateThread(m_thread, 0);
        ::CloseHandle(m_thread);
    }
    // The slots and any handle not yet taken are closed only after the worker has ended, so the
    // two threads never close the same handle.
    for (HANDLE& handle : m_slots)
        if (handle != INVALID_HANDLE_VALUE)
            ::FindCloseChangeNotification(handle);
    if (m_pendingHandle != INVALID_HANDLE_VALUE)
        ::FindCloseChangeNotification(m_pendingHandle);
    ::CloseHandle(m_command);
    ::CloseHandle(m_done);
}

bool ChangeWatchThread::Send(Command command)
{
    {
        std::lock_guard guard(m_lock);
        m_pending = command;
    }
    ::ResetEvent(m_done);
    ::SetEvent(m_command);
    // False on a timeout; m_pending then stays set, and the worker may still act on it later.
    return ::WaitForSingleObject(m_done, kAnswerMilliseconds) == WAIT_OBJECT_0;
}

int ChangeWatchThread::AddWatch(const std::string& path, DWORD filter, bool subtree)
{
    // -1 for an empty path or a worker that never started.
    if (path.empty() || !m_thread)
        return -1;
    HANDLE handle = ::FindFirstChangeNotificationA(path.c_str(), subtree, filter);
    if (handle == INVALID_HANDLE_VALUE)
        return -1;
    {
        std::lock_guard guard(m_lock);
        m_pendingHandle = handle;
        m_addedSlot = -1;
    }
    // The result is not used: whether the worker took the handle is read from m_pendingHandle
    // under the lock instead.
    Send(Command::Add);
    // The handle is still pending both when the worker did not answer in time and when every slot
    // was full; either way it is closed and -1 returned.
    std::lock_guard guard(m_lock);
    // Answered late or not at all: the handle the worker did not take comes back and is closed.
    if (m_pendingHandle != INVALID_HANDLE_VALUE) {
        ::FindCloseChangeNotification(m_pendingHandle);
        m_pendingHandle = INVALID_HANDLE_VALUE;
        // Clearing the command stops a worker that wakes later from acting on this Add.
        m_pending = Command::None;
        return -1;
    }
    return m_addedSlot;
}

void ChangeWatchThread::RemoveAllWatches()
{
    if (m_thread)
        Send(Command::RemoveAll);
}

DWORD WINAPI ChangeWatchThread::Run(void* self)
{
    static_cast<ChangeWatchThread*>(self)->Loop();
    return 0;
}

void ChangeWatchThread::Loop()
{
    for (;;) {
        // The wait list is rebuilt on each pass so that slot changes made by commands take effect;
        // index 0 is always the command event, and slotOf maps each later index back to its slot.
        std::vector<HANDLE> waits{m_command};
        std::vector<int> slotOf{-1};
        for (int slot = 0; slot < kSlots; ++slot)
            if (m_slots[slot] != INVALID_HANDLE_VALUE) {
                waits.push_back(m_slots[slot]);
                slotOf.push_back(slot);
            }
        const DWORD result = ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()),
                                                      waits.data(), FALSE, INFINITE);
        // The command is taken and cleared under the lock and carried out, then m_done is set
        // after unlocking to answer the caller.
        if (result == WAIT_OBJECT_0) {
            std::unique_lock guard(m_lock);
            const Command command = m_pending;
            m_pending = Command::None;
            // Stop returns without setting m_done, since the destructor waits on the thread
            // instead.
            if (command == Command::Stop)
                return;
            if (command == Command::Add && m_pendingHandle != INVALID_HANDLE_VALUE) {
                // With every slot full the handle stays pending and m_addedSlot stays -1, and
                // AddWatch closes it.
                for (int slot = 0; slot < kSlots; ++slot)
                    if (m_slots[slot] == INVALID_HANDLE_VALUE) {
                        m_slots[slot] = m_pendingHandle;
                        m_pendingHandle = INVALID_HANDLE_VALUE;
                        m_addedSlot = slot;
                        break;
                    }
            } else if (command == Command::RemoveAll) {
                for (HANDLE& handle : m_slots)
                    if (handle != INVALID_HANDLE_VALUE) {
                        ::FindCloseChangeNotification(handle);
                        handle = INVALID_HANDLE_VALUE;
                    }
            }
            guard.unlock();
            ::SetEvent(m_done);
            continue;
        }
        // Index 0, the command event, was handled above; any other result, such as a failed wait,
        // goes round the loop again.
        const bool fired = result > WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + waits.size();
        const bool abandoned =
            result > WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + waits.size();
        if (!fired && !abandoned)
            continue;
        // E.g. a result of WAIT_OBJECT_0 + 2 is the third entry in waits, and slotOf[2] gives its
        // slot.
        const int slot = slotOf[fired ? result - WAIT_OBJECT_0 : result - WAIT_ABANDONED_0];
        // Armed again before the owner hears, so a change made in reply is not missed.
        const bool rearmed = !abandoned && ::FindNextChangeNotification(m_slots[slot]);
        // A watch that cannot be rearmed is closed and its slot freed for a later AddWatch.
        if (!rearmed) {
            ::FindCloseChangeNotification(m_slots[slot]);
            m_slots[slot] = INVALID_HANDLE_VALUE;
        }
        // Posted, not sent, so the worker never waits on the owner's thread; the owner still hears
        // of the change on a watch that was just dropped.
        if (fired && m_owner)
            ::PostMessageW(m_owner, m_message, static_cast<WPARAM>(slot), 0);
    }
}

}  // namespace setup::ui
