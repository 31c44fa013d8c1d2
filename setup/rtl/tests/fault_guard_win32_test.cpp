// The guard around code the setup does not own, under what such code may do: fault, throw,
// raise another compiler's exception, handle its own, replace the process's exception filter.
#include "setup/rtl/fault_guard_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace setup::rtl {
namespace {

void Fault()
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// A library's own last-chance filter: it ends the process, as many crash reporters do.
LONG WINAPI EndingFilter(EXCEPTION_POINTERS*)
{
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

LPTOP_LEVEL_EXCEPTION_FILTER CurrentFilter()
{
    const LPTOP_LEVEL_EXCEPTION_FILTER filter = ::SetUnhandledExceptionFilter(nullptr);
    ::SetUnhandledExceptionFilter(filter);
    return filter;
}

TEST(FaultGuard, WhatLeavesTheCallEndsTheCallNotTheProcess)
{
    struct Case
    {
        const char* name;
        std::function<void()> call;
        bool returned;
    };
    int handled = 0;
    const Case cases[] = {
        {"returns", [] {}, true},
        {"access violation", &Fault, false},
        {"C++ throw", [] { throw std::runtime_error("plug-in failure"); }, false},
        {"another compiler's C++ throw",
         [] { ::RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr); }, false},
        {"fault after replacing the process's filter",
         [] {
             ::SetUnhandledExceptionFilter(&EndingFilter);
             Fault();
         },
         false},
        {"an exception it handles itself",
         [&] {
             try {
                 throw std::runtime_error("inside");
             } catch (const std::exception&) {
                 ++handled;
             }
         },
         true},
        {"a fault a nested guard takes", [&] { handled += CallGuarded(&Fault) ? 0 : 1; }, true},
    };
    for (const Case& c : cases) {
        const LPTOP_LEVEL_EXCEPTION_FILTER before = CurrentFilter();
        // The thread's chain of exception registrations: x86 Windows' frame handlers, and the
        // records of Wine's dispatcher on either bitness.
        const void* const chain = reinterpret_cast<NT_TIB*>(::NtCurrentTeb())->ExceptionList;
        EXPECT_EQ(CallGuarded(c.call), c.returned) << c.name;
        // Nothing the call left behind decides where a later fault goes.
        EXPECT_EQ(CurrentFilter(), before) << c.name;
        EXPECT_EQ(reinterpret_cast<NT_TIB*>(::NtCurrentTeb())->ExceptionList, chain) << c.name;
    }
    EXPECT_EQ(handled, 2);
}

TEST(FaultGuard, TheCallerGoesOnAfterAFaultOnAnyThread)
{
    for (int round = 0; round < 3; ++round) {
        bool returned = true;
        std::thread worker([&] {
            returned = CallGuarded([] {
                ::SetUnhandledExceptionFilter(&EndingFilter);
                Fault();
            });
        });
        worker.join();
        EXPECT_FALSE(returned) << round;
    }
    // A guard inside a guard's call: the inner one takes its own call's fault, the outer one the
    // fault that follows.
    int inner = 0;
    EXPECT_FALSE(CallGuarded([&] {
        inner += CallGuarded(&Fault) ? 0 : 1;
        Fault();
    }));
    EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace setup::rtl
