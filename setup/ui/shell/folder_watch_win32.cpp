/*
 * Implements the system's folder watches and drive list. Each watch owns a hidden message-only
 * window made on the calling thread and a change-watch thread that posts kChanged to it. The
 * window procedure reads the change callback from the window's user data and calls it with the
 * slot, so reactions run on the thread that made the watch. The service makes one hidden top-level
 * window on first use; it turns WM_DEVICECHANGE into a posted message that its device handler
 * broadcasts. Drives come from the logical drive mask, sorted by drive type, and network drives
 * are checked through netapi32, which is loaded once.
 */
#include "setup/ui/shell/folder_watch_win32.h"

#include <windows.h>

#include <lm.h>

#include "core/system_library_win32.h"
#include "setup/ui/shell/change_watch_win32.h"

namespace setup::ui {

namespace {

// Private message the change-watch thread posts to a watch window, with the slot in wParam.
constexpr UINT kChanged = WM_USER + 101;
constexpr wchar_t kWindowClass[] = L"SetupFolderWatch";

// Private message a device window posts to itself to pass on a WM_DEVICECHANGE after answering it.
constexpr UINT kDeviceChanged = WM_USER + 100;
constexpr wchar_t kDeviceWindowClass[] = L"SetupDeviceChange";

// The user data is zero until the constructor stores the callback's address, so a message that
// arrives before then, or with an empty function, is dropped.
void Tell(HWND window, int slot)
{
    auto* changed =
        reinterpret_cast<std::function<void(int)>*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (changed && *changed)
        (*changed)(slot);
}

LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case kChanged:
            Tell(window, static_cast<int>(wParam));
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// The device window's user data points at the service's TNsDeviceChangeHandler. wParam, the device
// event code, is passed to Broadcast. lParam is posted along with it but is not read again.
LRESULT CALLBACK DeviceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_DEVICECHANGE:
            // Answered at once and told later: the sender waits for the answer.
            ::PostMessageW(window, kDeviceChanged, wParam, lParam);
            return ::DefWindowProcW(window, message, wParam, lParam);
        case kDeviceChanged:
            if (auto* devices = reinterpret_cast<TNsDeviceChangeHandler*>(
                    ::GetWindowLongPtrW(window, GWLP_USERDATA)))
                devices->Broadcast(static_cast<std::uint32_t>(wParam));
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// topLevel picks between a hidden top-level window (no parent) and a message-only window
// (HWND_MESSAGE parent). Both belong to the calling thread, so their messages are handled on that
// thread's message loop. Returns null when creation fails.
HWND MakeWindow(const wchar_t* className, WNDPROC procedure, bool topLevel)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // A second registration of the class fails, and the class is there.
    ::RegisterClassW(&windowClass);
    return ::CreateWindowW(className, L"", WS_POPUP, 0, 0, 0, 0, topLevel ? nullptr : HWND_MESSAGE,
                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

HWND MakeWatchWindow()
{
    return MakeWindow(kWindowClass, WatchWindowProc, false);
}

// The copy operations are deleted, so the callback address stored in the window stays that of this
// object's m_changed.
class Win32FolderWatch final : public IFolderWatch
{
public:
    explicit Win32FolderWatch(std::function<void(int)> changed)
        : m_changed(std::move(changed)), m_window(MakeWatchWindow())
    {
        // With no window there is no thread: AddWatch then answers -1 and RemoveAllWatches does
        // nothing.
        if (!m_window)
            return;
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_changed));
        // The thread is made only after the user data is set, so its first post already finds the
        // callback.
        m_thread = std::make_unique<ChangeWatchThread>(m_window, kChanged);
    }
    ~Win32FolderWatch() override
    {
        // The worker first, so nothing posts to a window that is gone; what it posted dies with
        // the window.
        m_thread.reset();
        if (m_window)
            ::DestroyWindow(m_window);
    }
    Win32FolderWatch(const Win32FolderWatch&) = delete;
    Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

    int AddWatch(const std::string& path, std::uint32_t filter, bool subtree) override
    {
        return m_thread ? m_thread->AddWatch(path, filter, subtree) : -1;
    }
    void RemoveAllWatches() override
    {
        if (m_thread)
            m_thread->RemoveAllWatches();
    }

private:
    std::function<void(int)> m_changed;
    HWND m_window;
    std::unique_ptr<ChangeWatchThread> m_thread;
};

// A network drive's connection; true when the network library cannot tell.
bool NetworkDriveConnected(char letter)
{
    using GetInfo = NET_API_STATUS(WINAPI*)(LMSTR, LMSTR, DWORD, LPBYTE*);
    using FreeBuffer = NET_API_STATUS(WINAPI*)(LPVOID);
    // Both pointers stay null when the library or either export is missing.
    struct Library
    {
        GetInfo getInfo = nullptr;
        FreeBuffer freeBuffer = nullptr;
    };
    // Loaded once for the process and kept.
    static const Library library = [] {
        Library loaded;
        if (HMODULE module = core::LoadSystemLibrary(L"netapi32.dll")) {
            loaded.getInfo = reinterpret_cast<GetInfo>(::GetProcAddress(module, "NetUseGetInfo"));
            loaded.freeBuffer =
                reinterpret_cast<FreeBuffer>(::GetProcAddress(module, "NetApiBufferFree"));
        }
        return loaded;
    }();
    // Without the network library the drive is taken as connected rather than hidden.
    if (!library.getInfo || !library.freeBuffer)
        return true;
    // The drive's local name as the wide string "X:", for example "Z:" for letter 'Z'.
    wchar_t name[] = {static_cast<wchar_t>(letter), L':', 0};
    LPBYTE buffer = nullptr;
    // Level 1 asks for a USE_INFO_1. A failed call, or a status other than USE_OK, counts as not
    // connected.
    const NET_API_STATUS status = library.getInfo(nullptr, name, 1, &buffer);
    bool connected = false;
    if (status == NERR_Success && buffer)
        connected = reinterpret_cast<USE_INFO_1*>(buffer)->ui1_status == USE_OK;
    if (buffer)
        library.freeBuffer(buffer);
    return connected;
}

DriveKind KindOf(UINT type)
{
    switch (type) {
        case DRIVE_REMOVABLE:
            return DriveKind::Removable;
        case DRIVE_FIXED:
            return DriveKind::Fixed;
        case DRIVE_REMOTE:
            return DriveKind::Remote;
        case DRIVE_CDROM:
            return DriveKind::CdRom;
        case DRIVE_RAMDISK:
            return DriveKind::RamDisk;
        default:
            return DriveKind::Other;
    }
}

}  // namespace

// Watch windows belong to their watches; only the device window is destroyed here.
Win32FolderWatchService::~Win32FolderWatchService()
{
    if (m_deviceWindow)
        ::DestroyWindow(m_deviceWindow);
}

TNsDeviceChangeHandler& Win32FolderWatchService::DeviceChanges()
{
    // When creation fails the member stays null, so the next call tries again; the handler is
    // returned either way.
    if (!m_deviceWindow) {
        // A hidden top-level window, not a message-only one: device changes are broadcast to
        // top-level windows alone.
        m_deviceWindow = MakeWindow(kDeviceWindowClass, DeviceWindowProc, true);
        if (m_deviceWindow)
            ::SetWindowLongPtrW(m_deviceWindow, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(&m_devices));
    }
    return m_devices;
}

std::unique_ptr<IFolderWatch> Win32FolderWatchService::Watch(std::function<void(int slot)> changed)
{
    return std::make_unique<Win32FolderWatch>(std::move(changed));
}

std::vector<DriveRoot> Win32FolderWatchService::Drives()
{
    std::vector<DriveRoot> drives;
    // Bit i of the mask stands for drive letter 'A' + i: a mask of 0b101 gives A and C. Only the
    // 26 lowest bits are read.
    const DWORD present = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(present & (1u << i)))
            continue;
        DriveRoot drive;
        drive.letter = static_cast<char>('A' + i);
        const char root[] = {drive.letter, ':', '\\', 0};
        drive.kind = KindOf(::GetDriveTypeA(root));
        // Only remote drives are asked about their connection; every other kind counts as
        // connected.
        drive.connected = drive.kind != DriveKind::Remote || NetworkDriveConnected(drive.letter);
        drives.push_back(drive);
    }
    return drives;
}

}  // namespace setup::ui
