// Another process that moves the account's application data folders, as a test of another
// program would: into the two folders its command line names, once it can tell the test so
// (the event named third) until the test lets it put them back (the event named fourth).
// Exit code 0 when the shell answered with the folders, 1 when it did not.
#include <windows.h>

#include "core/unique_handle.h"
#include "tests/support/account_folders_win32.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5)
        return 2;
    const core::UniqueEvent moved(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
    const core::UniqueEvent release(::OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
    if (!moved || !release)
        return 3;
    testsupport::MovedAppDataFolders folders(argv[1], argv[2]);
    ::SetEvent(moved.Get());
    ::WaitForSingleObject(release.Get(), 60000);
    return folders.Moved() ? 0 : 1;
}
