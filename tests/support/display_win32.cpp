#include "tests/support/display_win32.h"

#include "core/unique_handle.h"

namespace testsupport {

bool DisplayAvailable()
{
    const core::UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"display probe", WS_POPUP, 0,
                                                      0, 10, 10, nullptr, nullptr, nullptr,
                                                      nullptr));
    return window.IsValid();
}

bool OfAnotherProgram(HWND window)
{
    DWORD process = 0;
    // The desktop is behind every program's windows (under Wine its process is another one): a
    // point it answers for is covered by nothing.
    if (!window || window == ::GetDesktopWindow() || !::GetWindowThreadProcessId(window, &process))
        return false;
    return process != ::GetCurrentProcessId();
}

bool AnotherProgramHasTheForeground()
{
    return OfAnotherProgram(::GetForegroundWindow());
}

}  // namespace testsupport
