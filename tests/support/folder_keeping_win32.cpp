/*
 * Starts folder_keeper.exe with named events of its own and waits until it either says it holds
 * the folder or ends. LetGo signals the go event and reports the keeper's exit code. The
 * destructor calls LetGo as well, and a second call returns false.
 */
#include "tests/support/folder_keeping_win32.h"

#include <windows.h>

#include <atomic>

#include "core/text_convert.h"
#include "tests/support/scratch_folder_win32.h"

namespace testsupport {

FolderKeeping::FolderKeeping(const std::wstring& folder, Way way)
{
    // Events of its own: several may keep folders at once.
    static std::atomic<unsigned> count{0};
    const std::wstring tag =
        std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(count++);
    const std::wstring openedName = L"Local\\folder-keeper-opened-" + tag;
    const std::wstring goName = L"Local\\folder-keeper-go-" + tag;
    m_opened.Reset(::CreateEventW(nullptr, TRUE, FALSE, openedName.c_str()));
    m_go.Reset(::CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
    const std::wstring program = core::AnsiToWide(TestProgramFolder()) + L"folder_keeper.exe";
    m_process =
        StartProcess(program, L"folder_keeper.exe \"" + folder + L"\" " + openedName + L" " +
                                  goName + (way == Way::Adding ? L" late.dat late" : L" reading"));
    const HANDLE waits[] = {m_opened.Get(), m_process.process.Get()};
    // WAIT_OBJECT_0 only when the opened event comes first; the keeper's exit or 60 seconds
    // passing leaves m_keeping false.
    m_keeping = m_process && ::WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0;
}

FolderKeeping::~FolderKeeping()
{
    LetGo();
}

bool FolderKeeping::LetGo()
{
    // Never started, or already let go: nothing is signalled.
    if (!m_process || m_ended)
        return false;
    m_ended = true;
    ::SetEvent(m_go.Get());
    // Starts at 1 so that an exit code that cannot be read never counts as success.
    DWORD code = 1;
    return ::WaitForSingleObject(m_process.process.Get(), 60000) == WAIT_OBJECT_0 &&
           ::GetExitCodeProcess(m_process.process.Get(), &code) && code == 0;
}

}  // namespace testsupport
