// The version-resource functions of version.dll, bound at their first use from the system folder.
// version.dll is no known system library: as an import it would be looked up in the program's
// folder (or its host's) before the system folder.
#pragma once

#include <windows.h>

namespace core {

// Each behaves as the system function of its name; when version.dll cannot be bound from the
// system folder it fails (0 or FALSE) with that load's error.
DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) noexcept;
DWORD GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle) noexcept;
BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data) noexcept;
BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID data) noexcept;
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) noexcept;
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) noexcept;

}  // namespace core
