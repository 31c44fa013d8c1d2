// Loads each library named on its command line by its bare name, with the process's search left
// as the system sets it: beside the planted libraries it shows which names the search the library
// tests run under does reach the program's folder for, so a program that loads none of those
// was guarded.
#include <windows.h>

#include <shellapi.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        return 2;
    int failed = 0;
    for (int i = 1; i < count; ++i) {
        if (::LoadLibraryW(arguments[i]) == nullptr)
            ++failed;
    }
    ::LocalFree(arguments);
    return failed;
}
