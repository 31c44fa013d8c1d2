#include "setup/engine/rtl/fault_guard_win32.h"

#include <windows.h>

#include <mutex>

namespace setup::rtl {
namespace {

// A guarded call's way back: the builtin jump buffer (frame, resume address, stack).
struct GuardFrame
{
    void* jump[5] = {};
    GuardFrame* outer = nullptr;
};

thread_local GuardFrame* t_innermost = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
std::once_flag g_filterInstalled;

// Windows asks the top-level filter only for an exception that no frame handled: that is the
// one the guard takes. The thread jumps straight back into the guard from here, leaving the
// dispatcher's frames and the called code's behind; resuming instead would not do for a
// non-continuable exception, which another compiler's C++ throw is.
LONG WINAPI GuardFilter(EXCEPTION_POINTERS* info) noexcept
{
    GuardFrame* frame = t_innermost;
    if (frame == nullptr)
        return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
    __builtin_longjmp(frame->jump, 1);
}

#ifndef _WIN64
// The x86 chain of exception registrations: frames of the called code stay in it after a jump.
void* ExceptionChainHead() noexcept
{
    return reinterpret_cast<NT_TIB*>(::NtCurrentTeb())->ExceptionList;
}
void SetExceptionChainHead(void* head) noexcept
{
    reinterpret_cast<NT_TIB*>(::NtCurrentTeb())->ExceptionList =
        static_cast<EXCEPTION_REGISTRATION_RECORD*>(head);
}
#endif

// Kept out of line so that its locals live in a frame of their own that the jump returns to.
__attribute__((noinline)) bool RunInFrame(GuardFrame& frame,
                                          const std::function<void()>& call) noexcept
{
#ifndef _WIN64
    void* const chain = ExceptionChainHead();
#endif
    frame.outer = t_innermost;
    if (__builtin_setjmp(frame.jump) != 0) {
#ifndef _WIN64
        SetExceptionChainHead(chain);
#endif
        t_innermost = frame.outer;
        return false;
    }
    t_innermost = &frame;
    bool returned = true;
    try {
        call();
    } catch (...) {
        returned = false;
    }
    t_innermost = frame.outer;
    return returned;
}

}  // namespace

bool CallGuarded(const std::function<void()>& call) noexcept
{
    std::call_once(g_filterInstalled,
                   [] { g_previousFilter = ::SetUnhandledExceptionFilter(&GuardFilter); });
    GuardFrame frame;
    return RunInFrame(frame, call);
}

}  // namespace setup::rtl
