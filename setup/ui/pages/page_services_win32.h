// The system's services that page controls draw on, joined to an application for its life: the
// shell's namespace and its folder watches for the shell controls, the screen's colours for the
// skinned ones. The setup program and the demos that show pages use the same set.
#pragma once

#include "setup/ui/framework/application.h"
#include "setup/ui/shell/folder_watch_win32.h"
#include "setup/ui/shell/shell_namespace_win32.h"
#include "setup/ui/skin/skin_display_win32.h"

namespace setup::ui {

struct Win32PageServices
{
    explicit Win32PageServices(TApplication& application)
    {
        application.shellNamespace = &shellNamespace;
        application.folderWatch = &folderWatch;
        application.skinDisplay = &skinDisplay;
    }
    Win32PageServices(const Win32PageServices&) = delete;
    Win32PageServices& operator=(const Win32PageServices&) = delete;

    Win32ShellNamespace shellNamespace;
    Win32FolderWatchService folderWatch;
    skin::Win32SkinDisplay skinDisplay;
};

}  // namespace setup::ui
