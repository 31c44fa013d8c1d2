#include "tests/support/wine_drive_win32.h"

#include "tests/support/host_link_win32.h"

#include <windows.h>

#include <winioctl.h>

#include <cstring>
#include <vector>

namespace testsupport {

namespace {

// Wine keeps each process's view of the drives (each root's device and inode) until its clock's
// second turns. Within that time a folder made anywhere can get the inode the letter's folder
// frees when it is removed, and every process that still holds the old view then reads that
// folder as the drive's root. The build's own drives wait as long before their folder goes.
constexpr DWORD kDriveViewMilliseconds = 2000;

// Wine's mount manager request that defines (or, with no folder, removes) a drive letter; the
// layout is Wine's own.
constexpr DWORD kDefineUnixDrive =
    CTL_CODE(static_cast<DWORD>('m'), 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

struct UnixDriveRequest
{
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};

// The letter behind the host's folder with the type; an empty folder removes the letter.
bool DefineDrive(wchar_t letter, const std::string& unixFolder, unsigned type,
                 WineFileSystem fileSystem = WineFileSystem::Ntfs)
{
    std::vector<char> buffer(sizeof(UnixDriveRequest) + unixFolder.size() + 1, 0);
    UnixDriveRequest request{};
    request.size = static_cast<ULONG>(sizeof request);
    request.type = unixFolder.empty() ? DRIVE_NO_ROOT_DIR : type;
    request.fsType = static_cast<ULONG>(fileSystem);
    request.letter = static_cast<WCHAR>(::towlower(letter));
    if (!unixFolder.empty()) {
        request.mountPointOffset = static_cast<USHORT>(sizeof request);
        request.size = static_cast<ULONG>(buffer.size());
        std::memcpy(buffer.data() + sizeof request, unixFolder.c_str(), unixFolder.size() + 1);
    }
    std::memcpy(buffer.data(), &request, sizeof request);
    const HANDLE manager =
        ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    const BOOL done =
        ::DeviceIoControl(manager, kDefineUnixDrive, buffer.data(),
                          static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    ::CloseHandle(manager);
    return done != FALSE;
}

// Wine's mount manager lists only the letters it defined itself; a letter the build's test
// fixtures link into the prefix answers only when its root is asked for.
bool LetterInUse(wchar_t letter)
{
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    return (::GetLogicalDrives() & (1u << (letter - L'A'))) != 0 ||
           ::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

}  // namespace

WineDrive::WineDrive(wchar_t letter, const std::wstring& folder, unsigned type,
                     WineFileSystem fileSystem)
    : m_letter(static_cast<wchar_t>(::towupper(letter))), m_type(type), m_fileSystem(fileSystem)
{
    // Abandoned by a test program that ended with its letter mapped is still this one's turn.
    m_turn.Reset(::CreateMutexW(nullptr, FALSE, L"TestsMapOneWineDriveAtATime"));
    if (!m_turn || ::WaitForSingleObject(m_turn.Get(), INFINITE) == WAIT_FAILED) {
        m_turn.Reset();
        return;
    }
    if (LetterInUse(m_letter))
        return;
    Remap(folder);
}

WineDrive::~WineDrive()
{
    if (m_mapped)
        DefineDrive(m_letter, {}, DRIVE_NO_ROOT_DIR);
    if (m_turn)
        ::ReleaseMutex(m_turn.Get());
    // Its folder is removed once this object is gone.
    if (m_mapped)
        ::Sleep(kDriveViewMilliseconds);
}

bool WineDrive::Mapped() const
{
    return m_mapped && ::GetDriveTypeW(Root().c_str()) == m_type;
}

bool WineDrive::Remap(const std::wstring& folder)
{
    const std::string unixFolder = UnixPathOf(folder);
    if (unixFolder.empty() || !DefineDrive(m_letter, unixFolder, m_type, m_fileSystem))
        return false;
    // Defined: it goes again with this object, whatever the system now makes of it.
    m_mapped = true;
    return ::GetDriveTypeW(Root().c_str()) == m_type;
}

}  // namespace testsupport
