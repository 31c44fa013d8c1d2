// A process of the tests' own whose window looks like one of the library's from outside: it has
// the name of the HTML pane's window class and the properties in which the library keeps its
// addresses, holding addresses that mean nothing in another process. The
// window covers the screen rectangle given as "left top width height" and stays on top until
// it is closed, or for a minute at most (a test that crashed does not close it).
#include <windows.h>

#include <cstdlib>

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (message == WM_TIMER)
        ::DestroyWindow(window);
    if (message == WM_DESTROY)
        ::PostQuitMessage(0);
    return ::DefWindowProcA(window, message, first, second);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    char* next = commandLine;
    int bounds[4] = {0, 0, 100, 100};
    for (int& value : bounds)
        value = static_cast<int>(std::strtol(next, &next, 10));
    WNDCLASSA type{};
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.lpszClassName = "SetupHtmlPane";
    ::RegisterClassA(&type);
    const HWND window = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE, "SetupHtmlPane",
                                          "Foreign window", WS_POPUP, bounds[0], bounds[1],
                                          bounds[2], bounds[3], nullptr, nullptr, instance, nullptr);
    const auto meaningless = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x10));
    ::SetPropA(window, "SetupUiPeer", meaningless);
    ::SetPropA(window, "SetupUiControl", meaningless);
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    ::SetTimer(window, 1, 60000, nullptr);
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageA(&message);
    return 0;
}
