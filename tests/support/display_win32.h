// What a test that shows windows may count as outside the product: whether the process has a
// display at all, and whether a window over its own, or the foreground, is another program's.
#pragma once

#include <windows.h>

namespace testsupport {

// A plain top-level window of the test's own could be made (it is destroyed at once). Without
// one a test skips; with one, the product's own windows must be made too.
bool DisplayAvailable();
inline constexpr char kNoDisplay[] = "no display: not even a plain window of the test's own";

// The window belongs to another process; a window of this process, the desktop, or none, never
// does.
bool OfAnotherProgram(HWND window);
// The foreground window belongs to another process.
bool AnotherProgramHasTheForeground();

}  // namespace testsupport
