/*
 * Forwards six version-resource calls to version.dll, loaded through LoadSystemLibrary. The first
 * call to any of them loads the library once and resolves all six exports into one shared table.
 * Each wrapper then reads its own entry through Bound, which sets the last error when the entry is
 * missing, and returns the system function's usual failure value instead of calling.
 */
#include "core/file_version_win32.h"

#include "core/system_library_win32.h"

namespace core {
namespace {

// The exports as resolved, plus the load's error; when the library did not load, every pointer
// stays null.
struct VersionFunctions
{
    decltype(&::GetFileVersionInfoSizeA) sizeA = nullptr;
    decltype(&::GetFileVersionInfoSizeW) sizeW = nullptr;
    decltype(&::GetFileVersionInfoA) infoA = nullptr;
    decltype(&::GetFileVersionInfoW) infoW = nullptr;
    decltype(&::VerQueryValueA) queryA = nullptr;
    decltype(&::VerQueryValueW) queryW = nullptr;
    // ERROR_SUCCESS means the library loaded, so a null pointer then means only that export is
    // absent.
    DWORD loadError = ERROR_SUCCESS;
};

template <typename Function>
void Bind(HMODULE module, const char* name, Function& function) noexcept
{
    // GetProcAddress yields a generic FARPROC; going through void* turns it into the declared
    // type, and a missing export leaves the member null.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Loaded once and kept for the process, as an import would be.
const VersionFunctions& Functions() noexcept
{
    // A function-local static set by a lambda runs once even with threads racing, so all six
    // wrappers share a single load.
    static const VersionFunctions functions = [] {
        VersionFunctions bound;
        const HMODULE module = LoadSystemLibrary(L"version.dll");
        if (module == nullptr) {
            // The error is read straight after the failed load, before another call can overwrite
            // it.
            bound.loadError = ::GetLastError();
            return bound;
        }
        Bind(module, "GetFileVersionInfoSizeA", bound.sizeA);
        Bind(module, "GetFileVersionInfoSizeW", bound.sizeW);
        Bind(module, "GetFileVersionInfoA", bound.infoA);
        Bind(module, "GetFileVersionInfoW", bound.infoW);
        Bind(module, "VerQueryValueA", bound.queryA);
        Bind(module, "VerQueryValueW", bound.queryW);
        return bound;
    }();
    return functions;
}

// The function, or nullptr with the reason as the last error.
template <typename Function>
Function Bound(Function VersionFunctions::*member) noexcept
{
    const VersionFunctions& functions = Functions();
    const Function function = functions.*member;
    // The last error is set only on failure; on success it is left for the system function to set.
    if (function == nullptr)
        ::SetLastError(functions.loadError != ERROR_SUCCESS ? functions.loadError
                                                            : ERROR_PROC_NOT_FOUND);
    return function;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) noexcept
{
    const auto function = Bound(&VersionFunctions::sizeA);
    // A zero size is also the system function's own failure, so callers check the last error the
    // same way either way.
    return function ? function(path, handle) : 0;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR path, LPDWORD handle) noexcept
{
    const auto function = Bound(&VersionFunctions::sizeW);
    return function ? function(path, handle) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD handle, DWORD size, LPVOID data) noexcept
{
    const auto function = Bound(&VersionFunctions::infoA);
    return function ? function(path, handle, size, data) : FALSE;
}

BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, LPVOID data) noexcept
{
    const auto function = Bound(&VersionFunctions::infoW);
    return function ? function(path, handle, size, data) : FALSE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) noexcept
{
    const auto function = Bound(&VersionFunctions::queryA);
    return function ? function(block, subBlock, buffer, length) : FALSE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) noexcept
{
    const auto function = Bound(&VersionFunctions::queryW);
    return function ? function(block, subBlock, buffer, length) : FALSE;
}

}  // namespace core
