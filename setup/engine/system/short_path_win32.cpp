// Names the system gives, handed on to the ANSI file calls. The ANSI calls answer "?" for a
// character the code page cannot map, or its best-fit look-alike ("proj\uFF3C\uFF0E\uFF0E" comes
// back as "proj\..", the parent); on NT these routines therefore ask the wide call and take the
// path's own ANSI form, else its short form, else nothing (OwnAnsiPath).
#include "setup/engine/system/file_utils_win32.h"

#include <cstring>

#include "core/ansi_path_win32.h"
#include "core/system_library_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/command_line_win32.h"
#include "setup/engine/system/listed_name_win32.h"

namespace setup::engine {
namespace {

constexpr DWORD kWideBufferChars = 16704;  // 33,408 bytes

// Copies a name into a caller's buffer: 122 when it does not fit with its NUL.
DWORD CopyName(const std::string& name, char* buffer, DWORD size)
{
    if (size == 0)
        return ERROR_INSUFFICIENT_BUFFER;
    if (name.size() + 1 > size) {
        std::memcpy(buffer, name.data(), size - 1);
        buffer[size - 1] = '\0';
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}

}  // namespace

std::string AnsiOrShortPath(const std::wstring& path)
{
    return core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path));
}

namespace {

std::optional<std::wstring> WideModuleName(HMODULE module)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        if (name.size() >= kWideBufferChars)
            return std::nullopt;
        name.resize(name.size() * 2);
    }
}

std::optional<std::string> AnsiModuleName(HMODULE module)
{
    std::string name(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::nullopt;
        if (length < name.size() || name.size() >= kWideBufferChars) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace

DWORD GetModuleFileNameSafe(HMODULE module, char* buffer, DWORD size)
{
    // On NT the wide name is the module's own; the ANSI call would hand back its best-fit
    // look-alike, which may name another file. The same module's name, not the program's: a
    // library asking for its own name must not be told the program's.
    std::optional<std::string> name;
    if (!IsWindowsNT()) {
        name = AnsiModuleName(module);
    } else if (const std::optional<std::wstring> wide = WideModuleName(module)) {
        name = OwnAnsiPath(*wide);
        if (!name)
            ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    }
    if (!name) {
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return CopyName(*name, buffer, size);
}

std::string GetParamStr(int index)
{
    if (index == 0 && IsWindowsNT()) {
        char buffer[MAX_PATH + 1];
        GetModuleFileNameSafe(nullptr, buffer, sizeof buffer);
        return buffer;
    }
    if (!IsWindowsNT())
        return ParamStrOf(::GetCommandLineA(), index);
    return ProcessArgument(index);
}

namespace {

// The shell's folder functions, bound once for the process: loading and freeing their libraries
// for every folder asked costs more than the question. The libraries stay loaded.
struct ShellFolderFunctions
{
    BOOL(WINAPI* getPathFromIdListW)(PCIDLIST_ABSOLUTE, LPWSTR) = nullptr;
    HRESULT(WINAPI* getFolderPathA)(HWND, int, HANDLE, DWORD, LPSTR) = nullptr;
    HRESULT(WINAPI* getFolderPathW)(HWND, int, HANDLE, DWORD, LPWSTR) = nullptr;
};

template <typename Function>
void Bind(HMODULE library, const char* name, Function& function)
{
    if (library)
        function = reinterpret_cast<Function>(::GetProcAddress(library, name));
}

const ShellFolderFunctions& BoundFunctions()
{
    static const ShellFolderFunctions functions = [] {
        ShellFolderFunctions bound;
        Bind(core::LoadSystemLibrary(L"shell32.dll"), "SHGetPathFromIDListW",
             bound.getPathFromIdListW);
        const HMODULE shfolder = core::LoadSystemLibrary(L"shfolder.dll");
        Bind(shfolder, "SHGetFolderPathA", bound.getFolderPathA);
        Bind(shfolder, "SHGetFolderPathW", bound.getFolderPathW);
        return bound;
    }();
    return functions;
}

}  // namespace

bool GetPathFromPidlSafe(PCIDLIST_ABSOLUTE itemList, char* buffer)
{
    // On NT the wide path decides: the ANSI call's best-fit form of a name the code page lacks
    // may be an existing folder, even the item's parent.
    const auto getPathW = BoundFunctions().getPathFromIdListW;
    if (!IsWindowsNT() || getPathW == nullptr) {
        const bool found = ::SHGetPathFromIDListA(itemList, buffer) != FALSE;
        if (!found)
            buffer[0] = '\0';
        return found;
    }
    buffer[0] = '\0';
    std::wstring wide(kWideBufferChars, L'\0');
    if (!getPathW(itemList, wide.data()))
        return false;
    wide.resize(std::wcslen(wide.c_str()));
    const std::optional<std::string> path = OwnAnsiPath(wide);
    if (!path || path->size() >= MAX_PATH)
        return false;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return true;
}

std::pair<bool, std::string> GetFolderPathFallback(int folder)
{
    const ShellFolderFunctions& bound = BoundFunctions();
    if (bound.getFolderPathA == nullptr)
        return {false, {}};
    if (!IsWindowsNT() || bound.getFolderPathW == nullptr) {
        char path[MAX_PATH + 1] = {};
        const HRESULT result = bound.getFolderPathA(::GetDesktopWindow(), folder, nullptr, 0, path);
        return {result != S_FALSE && result != E_INVALIDARG, path};
    }
    // As for the item lists: the wide path decides on NT, and a folder whose name has no ANSI
    // form of its own and no short form is not found.
    wchar_t wide[MAX_PATH + 1] = {};
    const HRESULT result = bound.getFolderPathW(::GetDesktopWindow(), folder, nullptr, 0, wide);
    if (result == E_FAIL || result == E_INVALIDARG)
        return {false, {}};
    if (wide[0] == L'\0')
        return {true, {}};
    std::optional<std::string> path = OwnAnsiPath(wide);
    if (!path)
        return {false, {}};
    return {true, std::move(*path)};
}

}  // namespace setup::engine
