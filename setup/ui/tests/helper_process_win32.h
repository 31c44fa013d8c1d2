// A program of the tests' own beside the test program, started with its arguments and ended again
// at the end of the test: its window is found once it is on screen, and closed (the program is
// ended when it does not close).
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "core/module_path.h"

namespace setup::ui::testing {

class HelperProcess
{
public:
    HelperProcess(const wchar_t* program, const std::wstring& arguments, const char* windowClass,
                  const char* windowTitle = nullptr)
    {
        const auto path = std::filesystem::path(core::ModulePath(nullptr)).parent_path() / program;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring commandLine = L"\"" + path.wstring() + L"\" " + arguments;
        if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &startup, &m_process))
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
        if (m_process.hProcess) {
            if (::WaitForSingleObject(m_process.hProcess, 5000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_process.hProcess, 1);
            ::CloseHandle(m_process.hProcess);
            ::CloseHandle(m_process.hThread);
        }
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Its window on screen; null when it never showed one.
    HWND Window() const { return m_window; }

private:
    PROCESS_INFORMATION m_process{};
    HWND m_window = nullptr;
};

}  // namespace setup::ui::testing
