// A function of a system library that only some runs call, bound by name instead of imported: the
// library then loads in the runs that use it rather than at every start. Callers keep the result
// (a function-local static), so the library is loaded once and stays.
#pragma once

#include <windows.h>

#include "core/system_library_win32.h"

namespace core {

// The function `name` of a library already loaded; nullptr, with ERROR_PROC_NOT_FOUND as the last
// error, when the library did not load (`module` is nullptr) or lacks the function.
template <typename Function>
Function ModuleFunction(HMODULE module, const char* name) noexcept
{
    const auto function =
        module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
               : nullptr;
    if (function == nullptr)
        ::SetLastError(ERROR_PROC_NOT_FOUND);
    return function;
}

// nullptr when the library does not load from the system folder or lacks the function.
template <typename Function>
Function LibraryFunction(const wchar_t* library, const char* name) noexcept
{
    const HMODULE module = LoadSystemLibrary(library);
    if (module == nullptr)
        return nullptr;
    return ModuleFunction<Function>(module, name);
}

}  // namespace core
