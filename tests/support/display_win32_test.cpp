// Whether a window is another program's: the tests that read pixels or wait for the foreground
// let a covering window of another program excuse them, so neither the desktop behind everything
// nor a window of their own may count as one.
#include "tests/support/display_win32.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/unique_handle.h"

namespace testsupport {
namespace {

BOOL CALLBACK FindOthers(HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (window == ::GetDesktopWindow() || process == ::GetCurrentProcessId())
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

TEST(Display, OnlyAWindowOfAnotherProcessIsAnotherProgramsNotTheDesktop)
{
    if (!DisplayAvailable())
        GTEST_SKIP() << kNoDisplay;
    const core::UniqueWindow own(::CreateWindowExW(0, L"STATIC", L"own", WS_POPUP, 0, 0, 10, 10,
                                                   nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(own.IsValid());
    EXPECT_FALSE(OfAnotherProgram(nullptr));
    EXPECT_FALSE(OfAnotherProgram(own.Get()));
    EXPECT_FALSE(OfAnotherProgram(::GetDesktopWindow()));

    HWND other = nullptr;
    ::EnumWindows(&FindOthers, reinterpret_cast<LPARAM>(&other));
    if (other)
        EXPECT_TRUE(OfAnotherProgram(other));
    else
        std::printf("no top-level window of another process: the other program's not checked\n");
}

}  // namespace
}  // namespace testsupport
