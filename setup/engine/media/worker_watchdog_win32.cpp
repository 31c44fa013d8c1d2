/*
 * Gives each media worker kind a one-shot timeout. Enable stores an end callback in the kind's
 * slot and starts a window timer. When that timer fires on the thread that pumps the window's
 * messages, WindowProc takes the callback, stops the timer and runs the callback once. Disable
 * stops a timer before it fires, and the destructor does so for the three kinds.
 */
#include "setup/engine/media/worker_watchdog_win32.h"

#include "setup/media/net/message_window_win32.h"

namespace setup::engine {

namespace {

// Timer ids are the kind plus one, so slot n runs under id n + 1, and WindowProc maps back by
// subtracting one.
UINT_PTR TimerId(MediaWorkerKind kind)
{
    return static_cast<UINT_PTR>(kind) + 1;
}

}  // namespace

WindowTimerWatchdog::WindowTimerWatchdog(unsigned milliseconds) : m_milliseconds(milliseconds) {}

WindowTimerWatchdog::~WindowTimerWatchdog()
{
    for (const MediaWorkerKind kind :
         {MediaWorkerKind::Copy, MediaWorkerKind::Download, MediaWorkerKind::Extraction})
        Disable(kind);
}

void WindowTimerWatchdog::Enable(MediaWorkerKind kind, std::function<void()> end)
{
    // The window is made with the first timer, on the thread that waits for the worker: most runs
    // never cancel one.
    if (!m_window)
        m_window = net::CreateMessageWindow(L"SetupWorkerWatchdog", &WindowProc, this);
    m_ends[TimerId(kind) - 1] = std::move(end);
    ::SetTimer(m_window.Get(), TimerId(kind), m_milliseconds, nullptr);
}

void WindowTimerWatchdog::Disable(MediaWorkerKind kind)
{
    if (m_window)
        ::KillTimer(m_window.Get(), TimerId(kind));
    m_ends[TimerId(kind) - 1] = nullptr;
}

LRESULT CALLBACK WindowTimerWatchdog::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam) noexcept
{
    // Only WM_TIMER with one of the three ids this watchdog sets is handled here; anything else
    // gets default handling.
    if (message != WM_TIMER || wParam < 1 || wParam > 3)
        return ::DefWindowProcW(window, message, wParam, lParam);
    auto* self = reinterpret_cast<WindowTimerWatchdog*>(::GetWindowLongPtrW(window, 0));
    if (self == nullptr)
        return 0;
    // Once only: the timer stops before the worker is ended.
    const auto kind = static_cast<MediaWorkerKind>(wParam - 1);
    // The callback is taken out before Disable, because Disable empties the slot.
    const std::function<void()> end = std::move(self->m_ends[wParam - 1]);
    self->Disable(kind);
    if (end) {
        // Exceptions from the callback are swallowed, since the procedure is noexcept.
        try {
            end();
        } catch (...) {
        }
    }
    return 0;
}

}  // namespace setup::engine
