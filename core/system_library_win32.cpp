#include "core/system_library_win32.h"

#include "core/full_path_win32.h"
#include "core/module_path.h"
#include "core/text_convert.h"

namespace core {
namespace {

// The search flags of LoadLibraryEx came with the same update as AddDllDirectory; Windows 7
// without it (and Vista) has neither.
bool HasSearchFlags() noexcept
{
    static const bool has =
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "AddDllDirectory") != nullptr;
    return has;
}

std::wstring SystemFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// A name with a folder, a drive or a stream in it would reach past the system folder.
bool IsBareName(const wchar_t* name) noexcept
{
    if (name == nullptr || *name == L'\0')
        return false;
    const std::wstring_view text(name);
    return text != L"." && text != L".." && text.find_first_of(L"\\/:") == std::wstring_view::npos;
}

}  // namespace

void RestrictLibrarySearch() noexcept
{
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto setDefault =
        reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;
    // Without it the current folder at least leaves the search; the system's libraries are
    // loaded by their full paths anyway.
    ::SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) noexcept
{
    if (!IsBareName(name)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The loader's own system folder: under WOW64 the 32-bit one, even on a thread that turned
    // the file system's redirection off.
    if (HasSearchFlags())
        return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    try {
        const std::wstring folder = SystemFolder();
        if (folder.empty())
            return nullptr;
        const std::wstring path = folder + L"\\" + name;
        return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    } catch (...) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HMODULE LoadLibraryAtPath(const std::wstring& path) noexcept
{
    try {
        // A bare name would send the loader searching (or, completed, into the current folder).
        if (path.find_first_of(L"\\/") == std::wstring::npos) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const std::wstring full = FullPathName(path);
        if (full.empty()) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return ::LoadLibraryExW(
            full.c_str(), nullptr,
            HasSearchFlags() ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                             : LOAD_WITH_ALTERED_SEARCH_PATH);
    } catch (...) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

HMODULE LoadLibraryAtPath(const std::string& path) noexcept
{
    try {
        return LoadLibraryAtPath(AnsiToWide(path));
    } catch (...) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

std::wstring ProgramFolder()
{
    const std::wstring path = ModulePath(nullptr);
    const auto slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace core
