// The common-controls functions the programs and libraries call, bound at their first use from
// comctl32.dll in the system folder. comctl32.dll is no known system library: as an import it
// would be looked up in the program's folder (or its host's) before the system folder.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace core {

// The loaded library (its window classes, its DllGetVersion); nullptr when it did not load.
HMODULE CommonControlsLibrary() noexcept;

// Each behaves as the system function of its name; without the system's library it fails (FALSE,
// nullptr, -1 or 0) with ERROR_PROC_NOT_FOUND.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) noexcept;
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow) noexcept;
BOOL ImageList_Destroy(HIMAGELIST list) noexcept;
int ImageList_GetImageCount(HIMAGELIST list) noexcept;
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) noexcept;
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) noexcept;
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) noexcept;
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) noexcept;
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) noexcept;
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) noexcept;
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) noexcept;
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) noexcept;
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace core
