// Another account's program that takes a name while Windows Installer works: it waits until the
// product named first is installed (Windows Installer has registered it; the setup that installs
// it has not come back yet), then makes the folder named second, open to every user, keeps it open
// without sharing its deletion, tells the test (the event named third) and waits for its word (the
// event named fourth). Where the name is taken, it keeps what stands there open so instead.
// Exit code 0 when it made the folder, 1 when the name was taken or the product never came, 2 and
// 3 for a wrong start.
#include <windows.h>

#include <msi.h>

#include <string>

#include "core/unique_handle.h"
#include "tests/support/folder_rules_kept_win32.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5)
        return 2;
    const core::UniqueEvent acted(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]));
    const core::UniqueEvent release(::OpenEventW(SYNCHRONIZE, FALSE, argv[4]));
    if (!acted || !release)
        return 3;
    const std::wstring product = argv[1];
    const ULONGLONG until = ::GetTickCount64() + 120000;
    bool installed = false;
    // The test's word ends the wait too, where the setup ended before Windows Installer ran.
    while (!installed && ::GetTickCount64() < until) {
        installed = ::MsiQueryProductStateW(product.c_str()) == INSTALLSTATE_DEFAULT;
        if (!installed && ::WaitForSingleObject(release.Get(), 1) == WAIT_OBJECT_0)
            break;
    }
    const bool made = installed && ::CreateDirectoryW(argv[2], nullptr) != FALSE &&
                      testsupport::OpenToEveryone(argv[2]);
    const core::UniqueFile kept(::CreateFileW(argv[2], FILE_LIST_DIRECTORY,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ::SetEvent(acted.Get());
    ::WaitForSingleObject(release.Get(), 120000);
    return made ? 0 : 1;
}
