// Where the program's libraries come from: system libraries only from the system folder, the
// suite's own only by their full paths, and the process's search kept to the system folder.
#pragma once

#include <windows.h>

#include <string>

namespace core {

// Keeps every later load by bare name to the system folder. A program calls it first thing, before
// anything loads a library; libraries never call it, the search belongs to their host.
void RestrictLibrarySearch() noexcept;

// The system library `name` (a bare file name such as L"msi.dll") from the system folder, never
// from the program's folder, the current folder or PATH. nullptr (with the last error set) when
// it does not load there or the name is not a bare file name.
HMODULE LoadSystemLibrary(const wchar_t* name) noexcept;

// A library that is not the system's (the suite's own, a plug-in, a server to register) at the
// path given, completed as a file's name would be (a relative one from the current folder), never
// searched for; its own imports are looked up beside it and in the system folder. nullptr (with
// the last error set) for a bare file name, which names no folder.
HMODULE LoadLibraryAtPath(const std::wstring& path) noexcept;
HMODULE LoadLibraryAtPath(const std::string& path) noexcept;

// The folder of the running program, with a trailing backslash; empty when the system cannot tell.
std::wstring ProgramFolder();

}  // namespace core
