// The setup program's entry point: the Windows services wired to the start-up and the process
// ended with the exit code it chose.
#include <windows.h>

#include "core/common_controls_win32.h"
#include "core/system_library_win32.h"
#include "setup/deployrun/resource_archive.h"
#include "setup/deployrun/script_runner_win32.h"
#include "setup/deployrun/setup_main.h"
#include "setup/deployrun/startup_prompt_win32.h"
#include "setup/deployrun/startup_system_win32.h"
#include "setup/deployrun/startup_windows_win32.h"
#include "setup/deployrun/wizard_dialogs.h"
#include "setup/engine/media/media_prompts.h"
#include "setup/engine/media/worker_watchdog_win32.h"
#include "setup/rtl/thread_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/ui/controls/file_lister_win32.h"
#include "setup/ui/flash/flash_system_win32.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/menu_presenter_win32.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/pages/page_services_win32.h"
#include "setup/ui/pages/page_windows_win32.h"
#include "setup/ui/tray/tray_platform_win32.h"
#include "setup/wizard/media_retry_forms.h"
#include "setup/wizard/page_system_win32.h"
#include "setup/wizard/pool_tray_win32.h"
#include "setup/wizard/pool_watchdog.h"

namespace {

// A failure that escapes every guard ends the process quietly instead of with the system's box.
LONG WINAPI QuietExceptionFilter(EXCEPTION_POINTERS*) noexcept
{
    return EXCEPTION_EXECUTE_HANDLER;
}

int RunSetup() noexcept
{
    using namespace setup::deployrun;
    try {
        // Every run asks Windows Installer about its product before the first statement: the
        // library loads meanwhile.
        const setup::sysconfig::installer::InstallerLibraryPreload installerLibrary;
        setup::rtl::InitGuiThread();
        setup::engine::EngineState engine;
        Win32StartupSystem system(engine.Parts.Get<setup::engine::SupportFolderHold>(),
                                  engine.Parts.Get<setup::engine::TempFolderHold>(),
                                  engine.Parts.Get<setup::engine::UnwaitedPrograms>(),
                                  engine.Parts.Get<setup::engine::ProgramGroup>());
        Win32StartupWindows windows;
        Win32StartupPrompt prompt(windows);
        // The pages live in the windows of one application and bind to the run's engine state.
        setup::ui::Win32PeerFactory peers;
        setup::ui::Win32MessageLoop loop;
        setup::ui::Win32TimerService timers;
        setup::ui::Win32FileLister files;
        setup::ui::TApplication application(loop, &peers, &timers);
        loop.SetApplication(&application);
        setup::ui::tray::Win32TrayPlatform tray;
        application.trayPlatform = &tray;
        application.fileLister = &files;
        setup::ui::Win32MenuPresenter menus;
        application.menuPresenter = &menus;
        setup::ui::Win32FlashSystem flash;
        application.flashSystem = &flash;
        // The pages' shell trees, lists and combo boxes browse the shell's namespace and follow
        // the disk; the skinned controls draw in the screen's colours.
        setup::ui::Win32PageServices pageServices(application);
        setup::wizard::Win32PageSystem pageSystem;
        setup::wizard::DialogRuntime runtime(engine, application, pageSystem);
        // The media retry questions are asked over the page on screen.
        setup::wizard::PageMediaPrompts mediaPrompts(runtime);
        engine.Parts.Get<setup::engine::MediaPromptsSlot>().prompts = &mediaPrompts;
        // A cancelled media worker that does not end is ended by the pool's watchdog timers.
        setup::engine::WindowTimerWatchdog watchdogWithoutPool;
        setup::wizard::PoolWorkerWatchdog poolWatchdog(runtime, watchdogWithoutPool);
        engine.Parts.Get<setup::engine::WorkerWatchdogSlot>().watchdog = &poolWatchdog;
        setup::wizard::Win32DialogWindowControl dialogWindows;
        WizardDialogs dialogs(runtime, dialogWindows);
        WrapperResourceArchive archive;
        Win32ScriptRunner runner(engine, dialogs);
        const StartupServices services{system, windows, prompt, dialogs, archive, runner};
        return SetupMain(services);
    } catch (...) {
        return kStartupFailureExitCode;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Before anything loads a library: a setup runs elevated from Downloads or from a cache
    // folder, where any library named like a system one could lie beside it.
    core::RestrictLibrarySearch();
    // The common controls start on this thread, as an import would: their start-up registers
    // window classes, which under the loader's lock on the installer library's preload thread
    // waited on this thread's own first window calls.
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    core::InitCommonControlsEx(&controls);
    ::SetUnhandledExceptionFilter(QuietExceptionFilter);
    const int exitCode = RunSetup();
    ::ExitProcess(static_cast<UINT>(exitCode));
}
