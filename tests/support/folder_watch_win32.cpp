/*
 * Records every name change in one folder's own entries for as long as the object lives. The
 * constructor opens the folder for overlapped listing and makes a stop event, and starts a thread
 * running Run only when both open. Run keeps one ReadDirectoryChangesW pending at a time and
 * appends a line per reported entry to m_changes under m_lock. Added mark files are counted in
 * m_marks instead of being listed. Changes makes a new mark and waits until Run counts it, so that
 * everything done before the call has been reported by then.
 */
#include "tests/support/folder_watch_win32.h"

#include <windows.h>

namespace testsupport {
namespace {

// Names beginning with this stem are marks made by Changes: they are counted, never listed.
constexpr wchar_t kMarkStem[] = L"folder-watch-mark-";

// Any action not named here, such as FILE_ACTION_MODIFIED, reads as "changed ".
std::wstring ActionText(DWORD action)
{
    switch (action) {
        case FILE_ACTION_ADDED:
            return L"added ";
        case FILE_ACTION_REMOVED:
            return L"removed ";
        case FILE_ACTION_RENAMED_OLD_NAME:
            return L"renamed from ";
        case FILE_ACTION_RENAMED_NEW_NAME:
            return L"renamed to ";
        default:
            return L"changed ";
    }
}

}  // namespace

FolderWatch::FolderWatch(const std::wstring& folder) : m_folder(folder)
{
    // Sharing read, write and delete lets tests change or remove the folder's entries while it is
    // watched. A folder opens only with backup semantics, and overlapped I/O lets Run wait on the
    // stop event as well.
    m_handle.Reset(::CreateFileW(
        folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    // Manual reset: once set, the event stays set, so Run sees it whenever its wait begins.
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_handle || !m_stop)
        return;
    m_watching = true;
    m_thread = std::thread([this] { Run(); });
}

FolderWatch::~FolderWatch()
{
    if (m_thread.joinable()) {
        ::SetEvent(m_stop.Get());
        m_thread.join();
    }
}

void FolderWatch::Run()
{
    const core::UniqueKernelHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    alignas(DWORD) unsigned char buffer[64 * 1024];
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = ready.Get();
        ::ResetEvent(ready.Get());
        // Its own entries only: whatever is made where a link leads into an empty folder makes one
        // of them first. Under Wine a watch of the subtree reports changes of other folders too,
        // where it once watched a host link below a folder whose place a new one took.
        if (!::ReadDirectoryChangesW(m_handle.Get(), buffer, sizeof buffer, FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                                     nullptr, &overlapped, nullptr)) {
            // The read could not be started: Watching turns false, and Changes no longer waits for
            // marks.
            m_watching = false;
            return;
        }
        const HANDLE events[] = {ready.Get(), m_stop.Get()};
        // Index 0 is the finished read. A set stop event or a failed wait ends the thread, after
        // the pending read is cancelled and waited out, since the kernel writes into buffer and
        // overlapped on this stack.
        if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            ::CancelIo(m_handle.Get());
            DWORD ignored = 0;
            ::GetOverlappedResult(m_handle.Get(), &overlapped, &ignored, TRUE);
            return;
        }
        DWORD size = 0;
        if (!::GetOverlappedResult(m_handle.Get(), &overlapped, &size, FALSE))
            continue;
        const std::lock_guard<std::mutex> guard(m_lock);
        // A read that completes with zero bytes is one where more changed than the buffer held.
        if (size == 0) {
            // More changed than the buffer held: nothing may be taken for quiet.
            m_changes.push_back(L"changed (too many to list)");
            continue;
        }
        for (DWORD offset = 0;;) {
            const auto* notice = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + offset);
            // FileNameLength counts bytes and the name has no terminator: 12 bytes give 6
            // characters.
            const std::wstring name(notice->FileName, notice->FileNameLength / sizeof(wchar_t));
            if (name.rfind(kMarkStem, 0) == 0) {
                // Only a mark's addition counts; its removal when the mark's handle closes is
                // neither counted nor listed.
                if (notice->Action == FILE_ACTION_ADDED)
                    ++m_marks;
            } else {
                m_changes.push_back(ActionText(notice->Action) + name);
            }
            if (notice->NextEntryOffset == 0)
                break;
            // NextEntryOffset is measured from the current record.
            offset += notice->NextEntryOffset;
        }
    }
}

std::vector<std::wstring> FolderWatch::Changes()
{
    if (m_watching) {
        // The count also names the mark: with two marks seen, the new one is folder-watch-mark-2.
        const unsigned seen = m_marks;
        const std::wstring mark = m_folder + L"\\" + kMarkStem + std::to_wstring(seen);
        {
            // Delete-on-close removes the mark when this block ends; its addition is what Run
            // counts.
            const core::UniqueFile made(::CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr,
                                                      CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                                                      nullptr));
            // At most 500 rounds of 10 ms, about 5 s, ending as soon as the mark is counted; there
            // is no wait when the mark could not be made.
            for (int i = 0; made && i < 500 && m_marks == seen; ++i)
                ::Sleep(10);
        }
        // The mark was never counted, so the list may lack changes, and it says so rather than
        // look complete.
        if (m_marks == seen) {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_changes.push_back(L"the watch did not catch up");
        }
    }
    // A copy taken under the lock, while Run may go on appending.
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_changes;
}

}  // namespace testsupport
