// A library the tests put beside a program under the name of a system library. Loaded, it leaves
// "<its file name>.loaded" in the folder PLANTED_LIBRARY_MARKS names. It also answers the version
// functions, so that a program importing version.dll starts with it in place and shows the load.
#include <windows.h>

namespace {

void LeaveMark(HMODULE self) noexcept
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD folderLength =
        ::GetEnvironmentVariableW(L"PLANTED_LIBRARY_MARKS", folder, MAX_PATH);
    wchar_t path[MAX_PATH] = {};
    const DWORD pathLength = ::GetModuleFileNameW(self, path, MAX_PATH);
    if (folderLength == 0 || folderLength >= MAX_PATH || pathLength == 0 || pathLength >= MAX_PATH)
        return;
    const wchar_t* name = path;
    for (const wchar_t* c = path; *c; ++c) {
        if (*c == L'\\' || *c == L'/')
            name = c + 1;
    }
    wchar_t mark[2 * MAX_PATH + 16] = {};
    ::lstrcpyW(mark, folder);
    ::lstrcatW(mark, L"\\");
    ::lstrcatW(mark, name);
    ::lstrcatW(mark, L".loaded");
    const HANDLE file = ::CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMark(instance);
    return TRUE;
}

extern "C" {
DWORD WINAPI PlantedVersionSize(LPCVOID, LPDWORD handle)
{
    if (handle != nullptr)
        *handle = 0;
    ::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
}

BOOL WINAPI PlantedVersionInfo(LPCVOID, DWORD, DWORD, LPVOID)
{
    ::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
}

BOOL WINAPI PlantedVersionQuery(LPCVOID, LPCVOID, LPVOID*, PUINT)
{
    return FALSE;
}
}
