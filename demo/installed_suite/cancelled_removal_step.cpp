// A user who starts the suite's removal with its pages and cancels it on the progress page.
#include "demo/installed_suite/installed_suite.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace installed {
namespace {

// A snapshot of one child control, taken once per poll, so matching by text or class needs no
// further window calls.
struct Window
{
    HWND window = nullptr;
    std::wstring className;
    std::wstring text;
};

// The EnumWindows context: the process id to filter on goes in, and that process's visible
// top-level windows come out.
struct ProcessWindows
{
    DWORD process = 0;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter)
{
    auto& windows = *reinterpret_cast<ProcessWindows*>(parameter);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == windows.process && ::IsWindowVisible(window))
        windows.found.push_back(window);
    // Returning TRUE keeps the enumeration going over all windows.
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter)
{
    // Class names longer than 63 characters are cut. They are only compared with
    // "msctls_progress32".
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    reinterpret_cast<std::vector<Window>*>(parameter)->push_back(
        {window, className, WindowText(window)});
    return TRUE;
}

// Matches the exact text, mnemonic '&' included, so the button must be looked up as "&Yes" and not
// "Yes". Returns the first match, or nullptr.
HWND Child(const std::vector<Window>& children, const std::wstring& text)
{
    for (const Window& child : children)
        if (child.text == text)
            return child.window;
    return nullptr;
}

bool HasClass(const std::vector<Window>& children, const wchar_t* className)
{
    for (const Window& child : children)
        if (::lstrcmpiW(child.className.c_str(), className) == 0)
            return true;
    return false;
}

// Posts a button-down and a button-up at the centre of the client area, so the control sees a
// mouse click on its own thread without this program waiting for it.
void Click(HWND control)
{
    RECT box{};
    ::GetClientRect(control, &box);
    const LPARAM centre = MAKELPARAM(box.right / 2, box.bottom / 2);
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ::PostMessageW(control, WM_LBUTTONUP, 0, centre);
}

std::wstring Quoted(const std::wstring& text)
{
    // Only an argument holding a space is quoted: "/uninstall" stays as it is.
    return text.find(L' ') == std::wstring::npos ? text : L"\"" + text + L"\"";
}

}  // namespace

bool RunCancelledRemovalStep(const std::vector<std::wstring>& command)
{
    if (command.empty())
        return false;
    // The executable is always quoted so that a path with spaces still names one program.
    std::wstring line = L"\"" + command.front() + L"\"";
    for (std::size_t i = 1; i < command.size(); ++i)
        line += L" " + Quoted(command[i]);
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION started{};
    // line.data() is passed because CreateProcessW may write into the command-line buffer.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started)) {
        std::printf("  could not start %ls\n", line.c_str());
        return false;
    }
    ::CloseHandle(started.hThread);
    bool cancelled = false;
    bool confirmed = false;
    bool finished = false;
    DWORD lastFinish = 0;
    const DWORD start = ::GetTickCount();
    // Cancel as soon as the progress page shows: the removal must not be over before the click.
    while (::WaitForSingleObject(started.hProcess, 10) == WAIT_TIMEOUT) {
        // Unsigned subtraction gives the right elapsed time even across a wrap of the tick count.
        if (::GetTickCount() - start > 240000) {
            std::printf("  the setup did not end within 240 s\n");
            ::TerminateProcess(started.hProcess, 0xDEAD);
            break;
        }
        ProcessWindows windows{started.dwProcessId, {}};
        ::EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
        for (HWND window : windows.found) {
            std::vector<Window> children;
            ::EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&children));
            // The confirmation is answered only after Cancel was clicked, and only once.
            if (HWND yes = Child(children, L"&Yes"); yes && cancelled && !confirmed) {
                std::printf("  the setup asked \"%ls\": Yes\n", ItemText(window, 0xFFFF).c_str());
                Press(window, IDYES);
                confirmed = true;
            } else if (HWND cancel = Child(children, L"Cancel");
                       cancel && !cancelled && HasClass(children, L"msctls_progress32")) {
                std::printf("  the progress page shows: Cancel\n");
                Click(cancel);
                cancelled = true;
            } else if (HWND finish = Child(children, L"&Finish");
                       finish && ::GetTickCount() - lastFinish > 5000) {
                if (!finished)
                    std::printf("  the last page says: %ls\n", WindowText(window).c_str());
                Click(finish);
                finished = true;
                lastFinish = ::GetTickCount();
            }
        }
        std::fflush(stdout);
    }
    DWORD code = 0;
    ::GetExitCodeProcess(started.hProcess, &code);
    ::CloseHandle(started.hProcess);
    std::printf("  the setup ended with exit code %lu\n", static_cast<unsigned long>(code));
    if (!cancelled || !confirmed || !finished)
        std::printf("  the removal was not cancelled as a user would (cancel %s, confirmed %s, "
                    "finish page %s)\n",
                    cancelled ? "clicked" : "never shown", confirmed ? "yes" : "no",
                    finished ? "seen" : "never shown");
    // True only when the cancel, the confirmation and the finish page were all seen.
    return cancelled && confirmed && finished;
}

}  // namespace installed
