// The GUI-thread side of an install: the parameter block, the start of the thread and the wait
// that keeps serving the thread's calls to the GUI thread.
#include "setup/engine/script/path_text.h"
#include "setup/engine/workers/worker_wait_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_thread_win32.h"
#include "setup/sysconfig/installer/thread_progress.h"

namespace setup::sysconfig::installer {
namespace {

// Without a runtime from the engine, one shared NoDialogRuntime stands in, so callers never need a
// null check.
IInstallerDialogRuntime& Dialogs(const InstallerSettings& settings)
{
    static NoDialogRuntime none;
    return settings.dialogs ? *settings.dialogs : none;
}

bool SilentWait(const InstallerSettings& settings)
{
    return settings.script.silent;
}

// Current folder for the run, restored afterwards.
class CurrentFolderGuard
{
public:
    // Saves the current folder, then switches to folder unless it is empty. If the current folder
    // cannot be read, or its path does not fit the buffer, nothing is saved and the destructor
    // restores nothing.
    explicit CurrentFolderGuard(const std::string& folder)
    {
        char buffer[MAX_PATH + 1] = {};
        const DWORD length = ::GetCurrentDirectoryA(sizeof(buffer), buffer);
        m_saved.assign(buffer, length < sizeof(buffer) ? length : 0);
        if (!folder.empty())
            ::SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentFolderGuard()
    {
        if (!m_saved.empty())
            ::SetCurrentDirectoryA(m_saved.c_str());
    }
    CurrentFolderGuard(const CurrentFolderGuard&) = delete;
    CurrentFolderGuard& operator=(const CurrentFolderGuard&) = delete;

private:
    std::string m_saved;
};

void ResetRun(engine::IWorkerReport& report)
{
    report.SetFinished(false);
    report.ClearCancel();
}

}  // namespace

void StartMSIThread(InstallerBridge& bridge)
{
    // Releases the thread of an earlier run before its outcome and last message text are cleared,
    // so the new thread starts with empty results.
    bridge.thread.reset();  // a finished earlier run
    bridge.outcome = InstallOutcome();
    bridge.handler.session.lastMessageText.clear();
    bridge.thread = std::make_unique<TMSIThread>(bridge);
    bridge.thread->Start();
}

engine::IWorkerReport& RunReport(const InstallerSettings& settings)
{
    if (settings.report == nullptr)
        throw rtl::Exception("No run report was handed to the installer");
    return *settings.report;
}

int RunMSIThread(InstallerBridge& bridge, bool patchMode, const std::string& packagePath,
                 const std::string& dialogFilePath, const std::string& variablesText,
                 const std::string& propertiesText, const std::string& productCode, bool install,
                 bool advertise, std::string& errorText, const std::string& installLocation)
{
    IInstallerDialogRuntime& dialogs = Dialogs(bridge.settings);
    // The dialog file's folder stays current for the whole run, and the earlier folder comes back
    // when the function returns.
    CurrentFolderGuard folder(engine::ExtractFilePath(dialogFilePath));

    MsiRunParameters& block = bridge.parameters;
    // The active dialog's window becomes the owner of the installer's windows.
    block.ownerWindow = dialogs.FindDialogWindow(dialogs.GetActiveDialogName());
    block.packagePath = packagePath;
    block.variablesText = variablesText;
    block.propertiesText = propertiesText;
    block.productCode = productCode;
    // Advertising counts as an install too, so installFlag is true whenever advertise is.
    block.installFlag = install || advertise;
    block.advertiseFlag = advertise;
    block.installLocation = installLocation;
    block.patchMode = patchMode;
    block.dataFolder = bridge.settings.dataDir;
    block.patchSourceFolder = bridge.settings.patchSourceDir;

    engine::IWorkerReport& report = RunReport(bridge.settings);
    // Clears the finished flag and any pending cancel before the thread starts, so the wait cannot
    // end on an earlier run's report.
    ResetRun(report);
    report.Progress("", -1, 0, 0);

    dialogs.SetWorkerBusy(true);
    StartMSIThread(bridge);
    TMSIThread& thread = *bridge.thread;
    engine::WorkerWaitSteps steps;
    // In silent mode the wait itself runs what the thread hands to the GUI thread.
    steps.silent = [silent = SilentWait(bridge.settings)] { return silent; };
    steps.checkCancel = [&dialogs] { return dialogs.CheckCancel(); };
    // Returns once the thread's report says finished, serving the thread's calls to the GUI thread
    // and checking the dialogs for a cancel while it waits.
    engine::WaitForWorkerReport(
        &thread, [&report] { return report.Finished(); }, steps);
    // The thread is destroyed before the dialogs leave the busy state.
    bridge.thread.reset();
    dialogs.SetWorkerBusy(false);

    errorText = bridge.outcome.errorText;
    return RunResult(bridge.outcome);
}

int RunMSIThreadOnProgressPage(InstallerBridge& bridge, std::string& errorText)
{
    IInstallerDialogRuntime& dialogs = Dialogs(bridge.settings);
    if (!dialogs.HasActivePage())
        throw rtl::Exception("A progress dialog must be displayed before changes are applied");
    engine::IWorkerReport& report = RunReport(bridge.settings);
    // Only the finished flag is reset here: no cancel is cleared and the parameter block is not
    // filled, so the caller must have done both.
    report.SetFinished(false);
    dialogs.StartInstallThread(true);
    // The page's timer starts the thread, whose report ends the wait.
    if (!SilentWait(bridge.settings))
        engine::WaitForWorkerReport(nullptr, [&report] { return report.Finished(); });
    dialogs.StartInstallThread(false);
    errorText = bridge.outcome.errorText;
    return RunResult(bridge.outcome);
}

}  // namespace setup::sysconfig::installer
