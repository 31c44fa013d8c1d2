// A window as it looks on the screen, for pictures of it: its client area (child windows
// included) copied from the screen inside a frame and caption drawn in the system's colours.
#pragma once

#include <windows.h>

namespace core {

// Draws the window into `target` with the window's top-left corner at (0, 0). Without a window
// manager the screen shows nothing but client areas (the frame is the manager's to draw), so the
// frame and caption are drawn here rather than copied. A window cut to a region shows white
// where it is cut away.
void CopyWindowFromScreen(HWND window, HDC target);

}  // namespace core
