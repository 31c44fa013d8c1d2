// Every change of a folder's own entries while a watch lives (names made, removed or renamed), as
// the system reports them: what a test must see never happen in a folder at any moment of a run,
// not only at its end (a folder made and removed again leaves nothing behind to find).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/unique_handle.h"

namespace testsupport {

class FolderWatch
{
public:
    explicit FolderWatch(const std::wstring& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Whether the system watches the folder; a test that needs the watch fails without it.
    bool Watching() const { return m_watching; }
    // The changes so far ("added a", "removed a", ...), once the watch has caught up with
    // everything done before the call: a mark the call makes in the folder is seen first (and left
    // out). Empty with nothing changed.
    std::vector<std::wstring> Changes();

private:
    void Run();

    std::wstring m_folder;
    core::UniqueFile m_handle;
    core::UniqueKernelHandle m_stop;
    std::thread m_thread;
    std::atomic<bool> m_watching{false};
    std::mutex m_lock;
    std::vector<std::wstring> m_changes;
    std::atomic<unsigned> m_marks{0};
};

}  // namespace testsupport
