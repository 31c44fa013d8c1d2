// Another account's program that takes a name while Windows Installer works: it waits until the
// product's file named third is there while the product named first is not registered yet
// (Windows Installer has copied its files and not yet registered it), then makes the folder named
// second, open to every user, keeps it open without sharing its deletion, tells the test (the
// event named fourth) and waits for its word (the event named fifth). Where the name is taken, it
// keeps what stands there open so instead.
// Its exit code says what it did, each way it did not act apart (name_taker_exit.h).
#include <windows.h>

#include <msi.h>

#include <string>

#include "core/unique_handle.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/name_taker_exit.h"

namespace {

using testsupport::NameTakerExit;

int Exit(NameTakerExit code)
{
    return static_cast<int>(code);
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6)
        return Exit(NameTakerExit::WrongStart);
    const core::UniqueEvent acted(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]));
    const core::UniqueEvent release(::OpenEventW(SYNCHRONIZE, FALSE, argv[5]));
    if (!acted || !release)
        return Exit(NameTakerExit::NoEvents);
    const std::wstring product = argv[1];
    const std::wstring folder = argv[2];
    const std::wstring landed = argv[3];
    const ULONGLONG until = ::GetTickCount64() + 120000;
    // The test's word ends the wait too, where the setup ended before Windows Installer ran.
    bool there = Exists(landed);
    while (!there && ::GetTickCount64() < until &&
           ::WaitForSingleObject(release.Get(), 1) != WAIT_OBJECT_0)
        there = Exists(landed);
    NameTakerExit outcome = NameTakerExit::NoFile;
    if (there && ::MsiQueryProductStateW(product.c_str()) == INSTALLSTATE_DEFAULT) {
        outcome = NameTakerExit::TooLate;
    } else if (there) {
        if (::CreateDirectoryW(folder.c_str(), nullptr))
            outcome =
                testsupport::OpenToEveryone(folder) ? NameTakerExit::Made : NameTakerExit::NotMade;
        else
            outcome = ::GetLastError() == ERROR_ALREADY_EXISTS ? NameTakerExit::Taken
                                                               : NameTakerExit::NotMade;
    }
    const core::UniqueFile kept(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ::SetEvent(acted.Get());
    ::WaitForSingleObject(release.Get(), 120000);
    return Exit(outcome);
}
