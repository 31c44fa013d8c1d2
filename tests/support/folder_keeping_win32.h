// Another process (tests/support/folder_keeper) that keeps a folder open for as long as the object
// lives: as a program that opened it before the run, with the right to add files and sharing
// everything, which can write a file through that handle later, wherever the folder is by then;
// or as a user who may only read it, sharing no deletion, so that nobody renames or deletes it
// meanwhile.
#pragma once

#include <string>

#include "core/unique_handle.h"
#include "tests/support/process_start_win32.h"

namespace testsupport {

class FolderKeeping
{
public:
    enum class Way
    {
        Adding,   // may add files, shares everything
        Reading,  // may list it alone, shares no deletion
    };

    FolderKeeping(const std::wstring& folder, Way way);
    ~FolderKeeping();
    FolderKeeping(const FolderKeeping&) = delete;
    FolderKeeping& operator=(const FolderKeeping&) = delete;

    // Whether it holds the folder open; why not, when it does not.
    bool Keeping() const { return m_keeping; }
    std::string Failure() const { return m_process.failure; }
    // It lets go and ends, writing "late.dat" through its handle first where it may add: whether
    // it did.
    bool LetGo();

private:
    core::UniqueEvent m_opened;
    core::UniqueEvent m_go;
    StartedProcess m_process;
    bool m_keeping = false;
    bool m_ended = false;
};

}  // namespace testsupport
