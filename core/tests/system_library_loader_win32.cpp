// Loads each library named on its command line through the system-folder search, as a library of
// the suite does inside a host that left the process's search as the system sets it (no call to
// RestrictLibrarySearch here). The planted-library test puts libraries named like the system's
// beside this program, where a search by bare name would look first. The exit code counts the
// names that did not load.
#include "core/system_library_win32.h"

int wmain(int argc, wchar_t** argv)
{
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        if (core::LoadSystemLibrary(argv[i]) == nullptr)
            ++failed;
    }
    return failed;
}
