// The program's own pictures, kept as resources of its executable: a bitmap as the bytes of a BMP
// file the library's graphics take, an icon or a cursor as the system's handle.
#pragma once

#include <windows.h>

#include <string>

namespace setup::ui {

// Empty when the program has no bitmap of that name.
std::string BitmapResourceFile(const std::string& name);
// The icon at the size asked; null when the program has none of that name. Shared: not freed.
HICON IconResource(const std::string& name, int size);
// Null when the program has no cursor of that name. Shared: not freed.
HCURSOR CursorResource(const std::string& name);

}  // namespace setup::ui
