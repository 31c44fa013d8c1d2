// A drive letter of the Wine prefix the tests run in, pointed at a folder of the test's own for
// as long as the object lives and given the drive type the test asks for (a removable disc, a CD),
// through Wine's mount manager, which keeps the letter's link and type in the prefix. The letter
// goes again with the object, which then waits until no process can still take the folder for
// the drive's root: the folder must outlive the object. Outside Wine nothing is mapped. One
// object maps a letter at a time in the Wine session: the mount manager's changes for one letter
// were seen to disturb a test program that had another letter mapped meanwhile (its setup did
// not start from the disc, its drive's root changed under a judgment).
#pragma once

#include "core/unique_handle.h"

#include <string>

namespace testsupport {

// The file systems Wine's mount manager gives a drive, by its own numbers: what the volume then
// reports (a FAT drive keeps no access rules).
enum class WineFileSystem : unsigned
{
    Ntfs = 0,
    Fat32 = 4,
};

class WineDrive
{
public:
    // type: DRIVE_REMOVABLE, DRIVE_CDROM, ... A letter already in use is left alone.
    WineDrive(wchar_t letter, const std::wstring& folder, unsigned type,
              WineFileSystem fileSystem = WineFileSystem::Ntfs);
    ~WineDrive();
    WineDrive(const WineDrive&) = delete;
    WineDrive& operator=(const WineDrive&) = delete;

    // The letter is there with the type asked for, and this process already sees the folder behind
    // it as the drive's root.
    bool Mapped() const;
    // The root, such as "R:\".
    std::wstring Root() const { return std::wstring(1, m_letter) + L":\\"; }
    // Another folder behind the same letter, as another disc put into the drive; false when the
    // mount manager refused it.
    bool Remap(const std::wstring& folder);

private:
    wchar_t m_letter;
    unsigned m_type;
    WineFileSystem m_fileSystem;
    bool m_mapped = false;
    bool m_seen = false;              // this process names the folder last given by the letter
    core::UniqueKernelHandle m_turn;  // the session's mutex, owned while the letter is mapped
};

}  // namespace testsupport
