// installed_suite_demo STEP [SCREENSHOT_FOLDER]: one step of the demo of the installed suite
// (recyclebin, explorer, update, leftovers, whole); the exit code says whether it worked.
#include "demo/installed_suite/installed_suite.h"

#include "core/unique_handle.h"
#include "tests/support/window_capture_win32.h"

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <set>

namespace installed {

std::wstring VendorKey()
{
    core::UniqueKey key;
    // Tests the key in this program's own registry view. When it cannot be opened, the Wow6432Node
    // path is returned without checking that it exists.
    return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vontar Security", 0, KEY_READ,
                           key.Put()) == ERROR_SUCCESS
               ? L"Software\\Vontar Security"
               : L"Software\\Wow6432Node\\Vontar Security";
}

std::wstring SuiteFolder(const wchar_t* fileName)
{
    core::UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (VendorKey() + L"\\Paths\\DLLs").c_str(), 0, KEY_READ,
                        key.Put()) != ERROR_SUCCESS)
        return {};
    wchar_t folder[MAX_PATH] = {};
    // The value name is the library's file name and its data is the folder. One character is kept
    // free so the zeroed buffer stays terminated. A missing key or value, or a folder too long for
    // MAX_PATH, gives an empty string.
    DWORD size = sizeof(folder) - sizeof(wchar_t);
    if (::RegQueryValueExW(key.Get(), fileName, nullptr, nullptr, reinterpret_cast<BYTE*>(folder),
                           &size) != ERROR_SUCCESS)
        return {};
    return folder;
}

std::wstring WindowText(HWND window)
{
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring ItemText(HWND dialog, int id)
{
    return WindowText(::GetDlgItem(dialog, id));
}

std::wstring ListCell(HWND list, int row, int column)
{
    wchar_t text[MAX_PATH] = {};
    // The cell text is capped at MAX_PATH characters.
    ListView_GetItemText(list, row, column, text, MAX_PATH);
    return text;
}

void SaveScreenshot(HWND window, const std::wstring& screenshots, const wchar_t* name)
{
    // An empty folder means screenshots are not wanted. Otherwise the file is "<name>.bmp" in that
    // folder.
    if (screenshots.empty())
        return;
    const std::wstring path = screenshots + L"\\" + name + L".bmp";
    if (!testsupport::SaveWindow(window, path))
        std::printf("  could not capture %ls\n", name);
}

// Posts the WM_COMMAND with BN_CLICKED and the button's handle, as a button notifies its parent.
// Posting does not wait on the dialog's thread, whose modal loop is running elsewhere.
void Press(HWND dialog, int id)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

namespace {

struct Found
{
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectDialogs(HWND window, LPARAM parameter)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    // "#32770" is the dialog box class, which message boxes also use. Only visible ones owned by
    // this process are collected.
    if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) &&
        std::wstring(className) == L"#32770")
        reinterpret_cast<Found*>(parameter)->windows.push_back(window);
    return TRUE;
}

}  // namespace

// m_thread is declared last, so the handler and the event exist before the thread starts calling
// Watch.
DialogWatcher::DialogWatcher(Handler handler)
    : m_handler(std::move(handler)),
      m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_thread([this] { Watch(); })
{}

// Signalling the event ends Watch within one 100 ms wait. The event is closed only after join,
// because the thread waits on it.
DialogWatcher::~DialogWatcher()
{
    ::SetEvent(m_stop);
    m_thread.join();
    ::CloseHandle(m_stop);
}

void DialogWatcher::Watch()
{
    // Each window handle is handed over once. A handle seen earlier is skipped even if Windows
    // reuses it for a new dialog.
    std::set<HWND> seen;
    while (::WaitForSingleObject(m_stop, 100) == WAIT_TIMEOUT) {
        Found found;
        ::EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&found));
        for (HWND window : found.windows) {
            if (!seen.insert(window).second)
                continue;
            ::Sleep(400);  // its first paint
            // Gone or hidden by then, it waited for no one: the shred's progress dialog, found
            // with the prompt above it, closes once the watcher has answered the prompt.
            if (!::IsWindow(window) || !::IsWindowVisible(window))
                continue;
            // The handler runs on the watcher thread, not on the thread that owns the dialog.
            if (m_handler(window))
                continue;
            // Atomic because MessageBoxes reads it from another thread.
            ++m_messageBoxes;
            std::printf("  %-30s %ls: %ls\n", "a message box said", WindowText(window).c_str(),
                        ItemText(window, 0xFFFF).c_str());
            std::fflush(stdout);
            ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            ::PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
}

}  // namespace installed

int wmain(int argc, wchar_t** argv)
{
    // A missing step exits with 2, as an unknown one does.
    if (argc < 2)
        return 2;
    // The scripts read the output through a pipe: unbuffered, what a step printed before it
    // crashed is still there to say how far it got.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Registers the list view and progress bar classes, so windows of those classes can be created
    // in this process.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    const std::wstring step = argv[1];
    const std::wstring screenshots = argc > 2 ? argv[2] : L"";
    bool ok = false;
    try {
        if (step == L"recyclebin")
            ok = installed::RunRecycleBinStep(screenshots);
        else if (step == L"explorer")
            ok = installed::RunExplorerStep();
        else if (step == L"update")
            ok = installed::RunUpdateStep(screenshots);
        else if (step == L"leftovers")
            ok = installed::RunLeftoversStep();
        else if (step == L"whole")
            ok = installed::RunWholeStep();
        else if (step == L"hold" && argc > 3)
            ok = installed::RunHoldStep(argv[2], argv[3]);
        else if (step == L"restart" && argc > 2)
            ok = installed::RunRestartStep(argv[2]);
        else
            return 2;
    } catch (const std::exception& error) {
        // Only std::exception is caught here. The step's failure is reported with exit code 1.
        std::printf("  the step ended with an exception: %s\n", error.what());
        return 1;
    }
    return ok ? 0 : 1;
}
