// A library of the launch tests' own that says it was loaded: a line with its mark (the test's
// own library, or another account's) added to the file named by LIGHT_LIBRARY_RECORD.
#include <windows.h>

#ifndef LIGHT_LIBRARY_MARK
#define LIGHT_LIBRARY_MARK "ours"
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    char record[MAX_PATH + 1] = {};
    const DWORD length = ::GetEnvironmentVariableA("LIGHT_LIBRARY_RECORD", record, sizeof(record));
    if (length == 0 || length >= sizeof(record))
        return TRUE;
    const HANDLE file = ::CreateFileA(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return TRUE;
    static const char kLine[] = LIGHT_LIBRARY_MARK "\n";
    DWORD written = 0;
    ::WriteFile(file, kLine, sizeof(kLine) - 1, &written, nullptr);
    ::CloseHandle(file);
    return TRUE;
}
