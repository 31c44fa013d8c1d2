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
constexpr DWORD kViewPollMilliseconds = 50;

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

// A process's view of the drives is the one it read last until its clock's second turns: until
// then a folder behind a newly defined letter is still named, and its volume told, by the view
// before (a folder made there and the same folder opened by the letter's path differ in their
// volume). Waits until the folder given reads as the letter's root in this process.
bool AwaitOwnView(const std::wstring& folder, const std::wstring& root)
{
    const core::UniqueFile opened(
        ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!opened)
        return false;
    const std::wstring wanted = L"\\\\?\\" + root;
    for (DWORD waited = 0; waited <= kDriveViewMilliseconds; waited += kViewPollMilliseconds) {
        wchar_t name[MAX_PATH + 8] = {};
        const DWORD length =
            ::GetFinalPathNameByHandleW(opened.Get(), name, MAX_PATH + 8, VOLUME_NAME_DOS);
        if (length > 0 && length < MAX_PATH + 8 &&
            ::CompareStringOrdinal(name, static_cast<int>(length), wanted.c_str(),
                                   static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
            return true;
        ::Sleep(kViewPollMilliseconds);
    }
    return false;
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
    return m_mapped && m_seen && ::GetDriveTypeW(Root().c_str()) == m_type;
}

bool WineDrive::Remap(const std::wstring& folder)
{
    const std::string unixFolder = UnixPathOf(folder);
    if (unixFolder.empty() || !DefineDrive(m_letter, unixFolder, m_type, m_fileSystem))
        return false;
    // Defined: it goes again with this object, whatever the system now makes of it.
    m_mapped = true;
    m_seen = AwaitOwnView(folder, Root());
    return m_seen && ::GetDriveTypeW(Root().c_str()) == m_type;
}

}  // namespace testsupport
