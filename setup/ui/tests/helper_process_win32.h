// A program of the tests' own beside the test program, started with its arguments and ended again
// at the end of the test: its window is found once it is on screen, and closed (the program is
// ended when it does not close).
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "core/module_path.h"
#include "tests/support/process_start_win32.h"

namespace setup::ui::testing {

class HelperProcess
{
public:
    HelperProcess(const wchar_t* program, const std::wstring& arguments, const char* windowClass,
                  const char* windowTitle = nullptr)
    {
        const auto path = std::filesystem::path(core::ModulePath(nullptr)).parent_path() / program;
        m_started =
            testsupport::StartProcess(path.wstring(), L"\"" + path.wstring() + L"\" " + arguments);
        if (!m_started)
            return;
        for (int tries = 0; tries < 200 && !(m_window && ::IsWindowVisible(m_window)); ++tries) {
            ::Sleep(50);
            m_window = ::FindWindowA(windowClass, windowTitle);
        }
    }
    ~HelperProcess()
    {
        if (m_window)
            ::PostMessageA(m_window, WM_CLOSE, 0, 0);
        if (m_started && ::WaitForSingleObject(m_started.process.Get(), 5000) != WAIT_OBJECT_0)
            ::TerminateProcess(m_started.process.Get(), 1);
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Its window on screen; null when it never showed one.
    HWND Window() const { return m_window; }
    // Why the program did not start; empty when it did.
    const std::string& StartFailure() const { return m_started.failure; }

private:
    testsupport::StartedProcess m_started;
    HWND m_window = nullptr;
};

}  // namespace setup::ui::testing
