#include "setup/engine/system/special_folders_win32.h"

#include <shlobj.h>
#include <windows.h>

#include "core/text_convert.h"
#include "setup/engine/system/file_utils_win32.h"

namespace setup::engine {
namespace {

constexpr int kShellFolders[] = {
    CSIDL_PROGRAM_FILES,
    CSIDL_PROGRAM_FILESX86,
    CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86,
    CSIDL_WINDOWS,
    CSIDL_SYSTEM,
    CSIDL_SYSTEMX86,
    CSIDL_PROFILE,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_PERSONAL,
    CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,
    CSIDL_STARTMENU,
    CSIDL_PROGRAMS,
    CSIDL_COMMON_APPDATA,
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_COMMON_DOCUMENTS,
    CSIDL_COMMON_STARTMENU,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_FONTS,
};

// The environment's names for them: a 32-bit process on 64-bit Windows learns the 64-bit program
// folders only here.
constexpr const wchar_t* kEnvironmentFolders[] = {
    L"ProgramFiles",
    L"ProgramFiles(x86)",
    L"ProgramW6432",
    L"CommonProgramFiles",
    L"CommonProgramFiles(x86)",
    L"CommonProgramW6432",
    L"SystemRoot",
    L"windir",
    L"USERPROFILE",
    L"APPDATA",
    L"LOCALAPPDATA",
    L"ALLUSERSPROFILE",
    L"ProgramData",
    L"PUBLIC",
    L"TEMP",
    L"TMP",
};

using GetSystemWow64DirectoryFunction = UINT(WINAPI*)(LPWSTR, UINT);

void AddAnsi(std::vector<std::string>& folders, const std::string& folder)
{
    if (folder.empty())
        return;
    folders.push_back(folder);
    const std::string shortForm = GetShortPath(folder);
    if (!shortForm.empty() && shortForm != folder)
        folders.push_back(shortForm);
}

// The ANSI name when the code page holds it, and the short form, which is plain ASCII.
void AddWide(std::vector<std::string>& folders, const std::wstring& folder)
{
    if (folder.empty())
        return;
    const std::string ansi = core::WideToAnsi(folder);
    if (core::AnsiToWide(ansi) == folder)
        folders.push_back(ansi);
    const std::string shortForm = ShortAnsiPath(folder);
    if (shortForm != ansi)
        folders.push_back(shortForm);
}

std::wstring EnvironmentValue(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return value;
}

std::wstring SystemWow64Folder()
{
    static const auto query =
        reinterpret_cast<GetSystemWow64DirectoryFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryW")));
    wchar_t buffer[MAX_PATH + 1] = {};
    if (query == nullptr)
        return {};
    const UINT length = query(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

}  // namespace

std::vector<std::string> ShellSpecialFolders()
{
    std::vector<std::string> folders;
    for (const int folder : kShellFolders) {
        const auto [found, path] = GetFolderPathFallback(folder);
        if (found)
            AddAnsi(folders, path);
    }
    for (const wchar_t* name : kEnvironmentFolders)
        AddWide(folders, EnvironmentValue(name));
    AddAnsi(folders, GetWindowsDir());
    AddAnsi(folders, GetSystemDir());
    AddAnsi(folders, GetTempDir());
    AddWide(folders, SystemWow64Folder());
    return folders;
}

}  // namespace setup::engine
