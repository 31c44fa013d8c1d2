// The installed suite as its users meet it: each step uses the libraries where the setup put them,
// found the way the suite's own programs find them, and prints what a user would see.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace installed {

// The vendor's key under HKEY_LOCAL_MACHINE as the suite's 64-bit menu finds it: the 64-bit
// view's, else the one a 32-bit setup wrote below Wow6432Node.
std::wstring VendorKey();
// The folder the setup recorded for a library under "Paths\DLLs"; empty when there is none.
std::wstring SuiteFolder(const wchar_t* fileName);

// Plays the suite's main program handing the Recycle Bin to Trashwipe: deletes a few files with
// undo, lets Trashwipe list them, shred them and sum the run up, and shows the log it wrote.
bool RunRecycleBinStep(const std::wstring& screenshots);
// Plays Explorer: finds the registered handler for a file, a folder, a drive and the Recycle Bin
// and prints the menu it builds.
bool RunExplorerStep();
// Plays a program of the suite checking for its update, silently and with the dialogs.
bool RunUpdateStep(const std::wstring& screenshots);
// After the removal: every file, registry value and registration the suite had is gone.
bool RunLeftoversStep();
// After a removal that did not happen: the suite's files, machine values and registrations are
// all there.
bool RunWholeStep();

// Holds the file open, sharing nothing, while the marker file exists.
bool RunHoldStep(const std::wstring& file, const std::wstring& marker);
// Makes the renames and deletions waiting for the restart in the folder (a path ending in "\")
// now, as the restart would, and leaves the others to it; fails when there was none.
bool RunRestartStep(const std::wstring& folder);

// Texts of a window and its controls.
std::wstring WindowText(HWND window);
std::wstring ItemText(HWND dialog, int id);
// The text of a list view's cell.
std::wstring ListCell(HWND list, int row, int column);
// A window that the running program shows, as a 24-bit BMP in the screenshots folder.
void SaveScreenshot(HWND window, const std::wstring& screenshots, const wchar_t* name);

// Watches the top-level dialogs of this process while a library runs its own modal loop: each new
// one still on screen after its first paint is handed to the handler once. Message boxes that no
// handler claims are printed and closed.
class DialogWatcher
{
public:
    // Returns whether it took the window; a window it does not take is treated as a message box.
    using Handler = std::function<bool(HWND dialog)>;
    explicit DialogWatcher(Handler handler);
    ~DialogWatcher();
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    int MessageBoxes() const { return m_messageBoxes; }

private:
    void Watch();

    Handler m_handler;
    HANDLE m_stop;
    std::atomic<int> m_messageBoxes{0};
    std::thread m_thread;
};

// Presses a dialog's button as a click would.
void Press(HWND dialog, int id);

}  // namespace installed
