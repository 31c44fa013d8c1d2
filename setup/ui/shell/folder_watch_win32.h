// The system's folder watches: the change-watch thread posts to a hidden window of the thread
// that made the watch (class "SetupFolderWatch"), which tells the control there. One hidden
// window of class "SetupDeviceChange" hears of devices that arrive or go and tells the device
// hearer. Drives come from the system's drive list.
#pragma once

#include <windows.h>

#include "setup/ui/shell/shell_namespace.h"

namespace setup::ui {

class Win32FolderWatchService final : public IFolderWatchService
{
public:
    Win32FolderWatchService() = default;
    ~Win32FolderWatchService() override;
    Win32FolderWatchService(const Win32FolderWatchService&) = delete;
    Win32FolderWatchService& operator=(const Win32FolderWatchService&) = delete;

    std::unique_ptr<IFolderWatch> Watch(std::function<void(int slot)> changed) override;
    std::vector<DriveRoot> Drives() override;
    // Its window is made on first use, on the calling thread.
    TNsDeviceChangeHandler& DeviceChanges() override;

private:
    TNsDeviceChangeHandler m_devices;
    HWND m_deviceWindow = nullptr;
};

}  // namespace setup::ui
