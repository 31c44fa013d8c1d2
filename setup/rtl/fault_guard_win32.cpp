#include "setup/rtl/fault_guard_win32.h"

#include <windows.h>

#include <csignal>

namespace setup::rtl {
namespace {

// A guarded call's way back: the builtin jump buffer (frame, resume address, stack).
struct GuardFrame
{
    void* jump[5] = {};
};

// The guard is an exception handler of the guard's own stack frame, between the caller and the
// called code: Windows offers it every exception that the called code's own frames leave
// unhandled, before any process-wide filter, and no library can remove or replace it. It jumps
// straight back into the guard, leaving the dispatcher's frames and the called code's behind;
// resuming instead would not do for a non-continuable exception, which another compiler's C++
// throw is. Unwinding passes (a handler further in settling an exception) are none of its
// business.
[[noreturn]] void JumpBack(GuardFrame* frame) noexcept
{
    __builtin_longjmp(frame->jump, 1);
}

}  // namespace
}  // namespace setup::rtl

#ifdef _WIN64
// x64 finds a frame's handler in its function's unwind data, so the guard's frame is a small
// function of its own that names the handler there. It keeps the guard's frame in its stack
// slot at 32 (above the callee's home space), where the handler finds it from the frame address
// Windows hands it. The nop keeps the return address of the call out of the epilogue, where
// Windows would not ask the handler.
extern "C" void setup_rtl_CallWithGuard(void (*body)(void*), void* context, void* frame);
asm(R"(
    .text
    .p2align 4
    .globl setup_rtl_CallWithGuard
    .def setup_rtl_CallWithGuard; .scl 2; .type 32; .endef
    .seh_proc setup_rtl_CallWithGuard
setup_rtl_CallWithGuard:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler setup_rtl_GuardHandler, @except
    movq %r8, 32(%rsp)
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    nop
    addq $40, %rsp
    ret
    .seh_endproc
)");

extern "C" __attribute__((used)) EXCEPTION_DISPOSITION setup_rtl_GuardHandler(
    EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT*, void*) noexcept
{
    if (IS_UNWINDING(record->ExceptionFlags))
        return ExceptionContinueSearch;
    void* const frame = *reinterpret_cast<void**>(static_cast<char*>(establisherFrame) + 32);
    setup::rtl::JumpBack(static_cast<setup::rtl::GuardFrame*>(frame));
}
#endif

namespace setup::rtl {
namespace {

// The chain of exception registrations headed in the thread's information block. x86 Windows
// finds frame handlers through it; Wine keeps its dispatcher's own records there on x64 too. A
// jump back out of a handler leaves records of frames that are gone, so the guard puts the head
// back as it was. The head is read and written as volatile memory: the compiler's segment
// intrinsics are asm statements it may drop as dead (it did at -O1, on the path after the jump),
// and a stale head sends the thread's next exception round Wine's dispatcher for ever.
volatile NT_TIB& ThreadInformationBlock() noexcept
{
    // The block's own address, from its Self field.
    NT_TIB* self;
#ifdef _WIN64
    asm("movq %%gs:0x30, %0" : "=r"(self));
#else
    asm("movl %%fs:0x18, %0" : "=r"(self));
#endif
    return *self;
}

EXCEPTION_REGISTRATION_RECORD* ExceptionChainHead() noexcept
{
    return ThreadInformationBlock().ExceptionList;
}

void SetExceptionChainHead(EXCEPTION_REGISTRATION_RECORD* head) noexcept
{
    ThreadInformationBlock().ExceptionList = head;
}

#ifndef _WIN64
// On x86 the guard pushes a record of its own frame onto that chain for the length of the call.
// Windows hands the handler the record's address, which leads to the guard's frame.
struct GuardRegistration
{
    EXCEPTION_REGISTRATION_RECORD record;  // first: its address is the registration's
    GuardFrame* frame;
};

EXCEPTION_DISPOSITION NTAPI GuardHandler(EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT*,
                                         void*) noexcept
{
    if (IS_UNWINDING(record->ExceptionFlags))
        return ExceptionContinueSearch;
    JumpBack(static_cast<GuardRegistration*>(establisherFrame)->frame);
}

// A library built with g++ for x86 unwinds its C++ exceptions through tables of its own, which
// end at its own frames: an exception it does not catch never becomes a Windows exception but ends
// in its runtime's abort, which raises the C runtime's abort signal on the same thread first. For
// the length of a guarded call that signal jumps back into the innermost guard of the thread, as
// a fault would.
thread_local GuardFrame* t_innermostGuard = nullptr;

void OnAbortSignal(int) noexcept
{
    if (t_innermostGuard != nullptr)
        JumpBack(t_innermostGuard);
}

// Installs the abort signal's jump and the thread's innermost guard; puts both back when the call
// ends, either way.
class AbortSignalGuard
{
public:
    explicit AbortSignalGuard(GuardFrame& frame) noexcept
        : m_outer(t_innermostGuard), m_handler(std::signal(SIGABRT, &OnAbortSignal))
    {
        t_innermostGuard = &frame;
    }
    void Restore() noexcept
    {
        t_innermostGuard = m_outer;
        std::signal(SIGABRT, m_handler == SIG_ERR ? SIG_DFL : m_handler);
    }

private:
    GuardFrame* m_outer;
    void (*m_handler)(int);
};
#endif

struct GuardedBody
{
    const std::function<void()>* call;
    bool returned;
};

// Runs inside the guard's frame; a C++ exception ends here, before it reaches the guard.
void RunBody(void* context) noexcept
{
    auto& body = *static_cast<GuardedBody*>(context);
    try {
        (*body.call)();
        body.returned = true;
    } catch (...) {
        body.returned = false;
    }
}

// Kept out of line so that its locals live in a frame of their own that the jump returns to.
__attribute__((noinline)) bool RunInFrame(GuardFrame& frame,
                                          const std::function<void()>& call) noexcept
{
    GuardedBody body{&call, false};
#ifdef _WIN64
    EXCEPTION_REGISTRATION_RECORD* const chain = ExceptionChainHead();
    if (__builtin_setjmp(frame.jump) != 0) {
        SetExceptionChainHead(chain);
        return false;
    }
    setup_rtl_CallWithGuard(&RunBody, &body, &frame);
#else
    GuardRegistration registration{};
    registration.record.Next = ExceptionChainHead();
    registration.record.Handler = &GuardHandler;
    registration.frame = &frame;
    AbortSignalGuard abortSignal(frame);
    if (__builtin_setjmp(frame.jump) != 0) {
        // The records of the called code's frames and of the dispatcher go with them.
        SetExceptionChainHead(registration.record.Next);
        abortSignal.Restore();
        return false;
    }
    SetExceptionChainHead(&registration.record);
    RunBody(&body);
    SetExceptionChainHead(registration.record.Next);
    abortSignal.Restore();
#endif
    return body.returned;
}

}  // namespace

bool CallGuarded(const std::function<void()>& call) noexcept
{
    // A library may make itself the process's last-chance filter and be unloaded after the call:
    // the filter of before the call is put back, so no later fault is sent into unloaded code.
    const LPTOP_LEVEL_EXCEPTION_FILTER before = ::SetUnhandledExceptionFilter(nullptr);
    ::SetUnhandledExceptionFilter(before);
    GuardFrame frame;
    const bool returned = RunInFrame(frame, call);
    ::SetUnhandledExceptionFilter(before);
    return returned;
}

}  // namespace setup::rtl
