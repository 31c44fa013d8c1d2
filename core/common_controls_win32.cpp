/*
 * Forwards a set of common-controls calls to comctl32.dll, loaded once through LoadSystemLibrary
 * and looked up by name on each function's first call. Each wrapper keeps its own function-local
 * static pointer, so its lookup happens once and later calls go straight through. When the library
 * or the export is missing, the wrapper returns the failure value given to the macro instead of
 * calling.
 */
#include "core/common_controls_win32.h"

#include "core/library_function_win32.h"
#include "core/system_library_win32.h"

namespace core {
namespace {

// Function is the type of the system declaration itself, so each wrapper's arguments and result
// match the function it reaches.
template <typename Function>
Function Bound(const char* name) noexcept
{
    return ModuleFunction<Function>(CommonControlsLibrary(), name);
}

// The function of the system's library by its name, or `failed` when it is missing.
#define CORE_COMMON_CONTROL_CALL(name, failed, ...)               \
    static const auto function = Bound<decltype(&::name)>(#name); \
    return function ? function(__VA_ARGS__) : (failed)

}  // namespace

// Loaded once and kept for the process, as an import would be.
HMODULE CommonControlsLibrary() noexcept
{
    // A function-local static: the load runs once, even with threads racing, and a failed load
    // stays null for the process without being tried again.
    static const HMODULE module = LoadSystemLibrary(L"comctl32.dll");
    return module;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) noexcept
{
    // The macro expands to a static inside this function, so every wrapper binds its own entry
    // independently of the others.
    CORE_COMMON_CONTROL_CALL(InitCommonControlsEx, FALSE, controls);
}

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_Create, nullptr, width, height, flags, initial, grow);
}

BOOL ImageList_Destroy(HIMAGELIST list) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_Destroy, FALSE, list);
}

int ImageList_GetImageCount(HIMAGELIST list) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_GetImageCount, 0, list);
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) noexcept
{
    // The result is a colour rather than a BOOL, so CLR_NONE stands for the failure here.
    CORE_COMMON_CONTROL_CALL(ImageList_SetBkColor, CLR_NONE, list, colour);
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) noexcept
{
    // -1 is the same failure result the system function gives for an icon it could not place.
    CORE_COMMON_CONTROL_CALL(ImageList_ReplaceIcon, -1, list, index, icon);
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_GetIconSize, FALSE, list, width, height);
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_Draw, FALSE, list, index, dc, x, y, style);
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_SetOverlayImage, FALSE, list, image, overlay);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask) noexcept
{
    CORE_COMMON_CONTROL_CALL(ImageList_AddMasked, -1, list, bitmap, mask);
}

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, DWORD_PTR data) noexcept
{
    CORE_COMMON_CONTROL_CALL(SetWindowSubclass, FALSE, window, procedure, id, data);
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) noexcept
{
    CORE_COMMON_CONTROL_CALL(RemoveWindowSubclass, FALSE, window, procedure, id);
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // Without the library no window was subclassed: the window's own procedure answers.
    static const auto function = Bound<decltype(&::DefSubclassProc)>("DefSubclassProc");
    // Falling back keeps messages answered rather than dropped when the binding failed.
    return function ? function(window, message, wParam, lParam)
                    : ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace core
