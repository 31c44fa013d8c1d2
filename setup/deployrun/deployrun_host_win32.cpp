/*
 * Adapts the interpreter's requests to Win32 and the wizard's dialog pool. The object holds the
 * script, engine state, dialogs and system facts by reference, and builds its own install cache,
 * installer thread, progress environment, installer dialogs and removable-media watch from them.
 * The constructor points the installer settings, the progress hookup and the left-entry report at
 * these members and writes notes to the trace log. The destructor waits for the program-end tasks
 * and only then unhooks those same three. Bundle passes the object itself for every interpreter
 * role except the system facts, and most methods forward to the cache, the dialog pool or an
 * engine helper.
 */
#include "setup/deployrun/deployrun_host_win32.h"

#include <shlobj.h>
#include <windows.h>

#include "core/scope_guard.h"
#include "core/unique_handle.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/interpreter/statements_platform_view.h"
#include "setup/engine/media/media_acquire_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/program_end_tasks_win32.h"
#include "setup/engine/statements/statements_text_files.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/listed_name_win32.h"
#include "setup/engine/system/program_group_win32.h"
#include "setup/engine/system/setup_messages_win32.h"
#include "setup/engine/system/temp_folder_win32.h"
#include "setup/engine/workers/plugin_call_win32.h"
#include "setup/engine/workers/worker_protocol.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/wizard/dialog_pool.h"
#include "setup/wizard/language_form.h"
#include "setup/wizard/pool_template.h"

namespace setup::deployrun {

namespace {

// Returns an empty string when the key cannot be opened, the value is missing or too long for the
// buffer, or the value is not REG_SZ or REG_EXPAND_SZ. An expandable string comes back unexpanded.
std::string ReadStringValue(HKEY root, const std::string& keyPath, const char* valueName)
{
    core::UniqueKey key;
    if (::RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return {};
    char buffer[2048] = {};
    // One byte is kept back so that the zero-filled buffer still ends in a zero when the stored
    // value carries no terminator of its own.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                           &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // Only the text up to the first zero byte is returned.
    return buffer;
}

// Progress bars animate a marquee themselves from Windows XP on.
bool IsXPOrLater(const engine::OsVersionInfo& version)
{
    // Version 5.1 gives true, 5.0 gives false, and 6.0 gives true.
    return version.major > 5 || (version.major == 5 && version.minor > 0);
}

}  // namespace

DeployrunInterpreterHost::DeployrunInterpreterHost(engine::SetupScript& script,
                                                   engine::EngineState& engine,
                                                   WizardDialogs& dialogs,
                                                   const std::string& packagePath,
                                                   engine::ISystemFacts& system)
    : Win32InterpreterHostBase([&engine] {
          // The caption is built from the title and suffix each time this function is called, so
          // later changes in the engine state show up.
          return engine::GetWizardCaption(engine.CaptionTitle, engine.CaptionSuffix);
      }),
      m_script(script),
      m_engine(engine),
      m_dialogs(dialogs),
      m_system(system),
      m_cache(script, engine, engine::RunComponentModel(engine), packagePath, engine.DataDir,
              engine.SourceOverride),
      m_installThread(m_cache.Bridge()),
      m_progress(wizard::ProgressEnvironment{
          engine.Variables, engine.Parts.Get<engine::WorkerFlags>(), dialogs.Runtime(),
          m_installThread, IsXPOrLater(engine::GetOsVersionInfo(system))}),
      m_installerDialogs(m_progress),
      m_removableMedia([this] { m_cache.EndRun(); }, [&engine] { return engine.TraceLogPath; },
                       engine.Parts.Get<engine::SupportFolderHold>(),
                       engine.Parts.Get<engine::TempFolderHold>())
{
    // The installer reaches its dialogs through the settings in the cache's bridge. The destructor
    // clears this pointer again before m_installerDialogs is destroyed.
    sysconfig::installer::InstallerSettings& installer = m_cache.Bridge().settings;
    installer.traceLogPath = engine.TraceLogPath;
    installer.dialogs = &m_installerDialogs;
    // The dialog runtime keeps a pointer to m_progress until the destructor detaches it.
    wizard::AttachProgress(dialogs.Runtime(), &m_progress);
    // The report captures this object, so it has to be removed before the object dies.
    engine::SetLeftEntryReport([this](const std::string& line) { m_cache.Trace(line); });
    // Why the run works in a folder of its own, where it does: the trace log's reader finds its
    // files there, not in the temporary folder.
    const std::string& ownFolder = engine.Parts.Get<engine::TempFolderHold>().why;
    // An empty reason adds nothing to the trace.
    if (!ownFolder.empty())
        m_cache.Trace("    <WorksIn>" + ownFolder + "</WorksIn>");
    // Without the group, a program that a program of the run starts is known to nobody: the
    // folder then stays whenever a program was started, for the next run to judge by its contents.
    const std::string& notGrouped = engine.Parts.Get<engine::ProgramGroup>().WhyNotFormed();
    if (!notGrouped.empty())
        m_cache.Trace(
            "    <NotGrouped>The programs the run starts are not one group: " + notGrouped +
            "; the run's folder stays after it whenever it started a program</NotGrouped>");
}

// The program-end tasks may still report through the left-entry report, so the wait has to come
// before the report is removed.
DeployrunInterpreterHost::~DeployrunInterpreterHost()
{
    // A light setup's put-back still to come tells the trace log through this host: none is
    // left once the script's run has ended, but a run left before it must not lose one.
    m_engine.Parts.Get<engine::ProgramEndTasks>().WaitForAll();
    engine::SetLeftEntryReport(nullptr);
    m_cache.Bridge().settings.dialogs = nullptr;
    wizard::AttachProgress(m_dialogs.Runtime(), nullptr);
}

engine::InterpreterHost DeployrunInterpreterHost::Bundle()
{
    // The position of each entry fixes the interface role it fills. Only the system-facts role
    // gets m_system.
    return {*this, *this, *this, *this, *this, m_system, *this, *this, *this, *this, *this, *this};
}

void DeployrunInterpreterHost::Trace(const std::string& line)
{
    m_cache.Trace(line);
}

void DeployrunInterpreterHost::DetectInstallation()
{
    m_cache.DetectInstallation();
}

void DeployrunInterpreterHost::AddMSIProperty(const std::string& name, const std::string& value)
{
    m_cache.Bridge().properties.AddMSIProperty(name, value);
}

std::string DeployrunInterpreterHost::UserLanguageName()
{
    return engine::UserLanguageName();
}

std::string DeployrunInterpreterHost::GetCacheRoot(bool allUsers)
{
    return m_cache.GetCacheRoot(allUsers);
}

std::optional<std::string> DeployrunInterpreterHost::InstalledLanguage(const std::string&)
{
    return m_cache.InstalledLanguage();
}

std::string DeployrunInterpreterHost::ReadUninstallString(const std::string& title,
                                                          bool machineHive)
{
    // machineHive selects HKEY_LOCAL_MACHINE, otherwise HKEY_CURRENT_USER. The title is appended
    // as the last key name under the Uninstall key.
    return ReadStringValue(machineHive ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title,
                           "UninstallString");
}

bool DeployrunInterpreterHost::FileExists(const std::string& path)
{
    return Win32InterpreterHostBase::FileExists(path);
}

void DeployrunInterpreterHost::LoadLanguageStrings(const std::string& path)
{
    // The strings are loaded for the user's language name as engine::UserLanguageName reports it.
    m_engine.Messages->Load(path, UserLanguageName());
}

engine::LanguageChoice DeployrunInterpreterHost::ShowLanguageForm(
    const std::vector<std::string>& entries, int preselected)
{
    const engine::OsVersionInfo os = engine::GetOsVersionInfo(m_system);
    // The major and minor numbers are narrowed to int for the wizard's version type.
    const wizard::WindowsVersion version{static_cast<int>(os.major), static_cast<int>(os.minor)};
    return wizard::ShowLanguageForm(m_dialogs.Runtime().application, *m_engine.Messages, version,
                                    entries, preselected);
}

engine::PageResult DeployrunInterpreterHost::ShowDialog(const std::string& key, bool modal)
{
    // A cancel applies to the worker that runs while the page shown now is on screen.
    m_engine.Parts.Get<engine::WorkerFlags>().cancelled = false;
    return m_dialogs.ShowDialog(key, modal);
}

void DeployrunInterpreterHost::ReleaseDialog(const std::string& key)
{
    m_dialogs.ReleaseDialog(key);
}

void DeployrunInterpreterHost::PrepareDialog(const std::string& key, std::uintptr_t ownerWindow)
{
    // The page shown last does not redraw while the next one is bound.
    const wizard::TPoolTemplate* shown = m_dialogs.Runtime().activeDialog;
    // Locks the peer window of the active dialog when it has one, and otherwise the owner window
    // the caller passed. A zero handle locks nothing.
    const std::uintptr_t window = shown && shown->Peer() ? shown->Peer()->Handle() : ownerWindow;
    // LockWindowUpdate refuses while another window is already locked. In that case locked stays
    // false and nothing is unlocked afterwards.
    const bool locked = window && ::LockWindowUpdate(reinterpret_cast<HWND>(window)) != FALSE;
    // The guard releases the lock even when PrepareDialog throws.
    const core::ScopeGuard unlock([locked] {
        if (locked)
            ::LockWindowUpdate(nullptr);
    });
    m_dialogs.PrepareDialog(key);
}

void DeployrunInterpreterHost::HideDialog(const std::string& key)
{
    m_dialogs.HideDialog(key);
}

void DeployrunInterpreterHost::MinimizeToTray(std::uintptr_t window)
{
    m_dialogs.MinimizeToTray(window);
}

// The window to bring back is the foreground dialog window the pool knows as well.
void DeployrunInterpreterHost::RestoreFromTray(std::uintptr_t)
{
    // The pool restores its foreground dialog, so the window argument is ignored.
    m_dialogs.RestoreFromTray();
}

void DeployrunInterpreterHost::SetTrayIcon(bool visible, const std::string& hint)
{
    m_dialogs.SetTrayIcon(visible, hint);
}

void DeployrunInterpreterHost::ShowTrayBalloon(const engine::TrayBalloon& balloon)
{
    m_dialogs.ShowTrayBalloon(balloon);
}

int DeployrunInterpreterHost::CheckCancel()
{
    return engine::CheckCancel(m_engine.Parts.Get<engine::WorkerFlags>());
}

void DeployrunInterpreterHost::PublishProgress(const std::string& text, int position)
{
    // Between statements the page on screen follows the script's own progress.
    m_progress.SetThreadProgress(text, position, 100, 0);
    // The position is out of 100, so a position of 50 shows half the bar.
    m_progress.UpdateProgressDialog(text, false, position, 100, 0);
    // Pumps messages so that the page repaints and takes input between statements.
    ProcessMessages();
}

void DeployrunInterpreterHost::RedrawProgress(const std::string& text, std::int32_t position)
{
    // Unlike PublishProgress, this sets no thread progress and pumps no messages. The busy scope
    // lasts only for this redraw.
    const engine::WorkerBusyScope busy(m_engine.Parts.Get<engine::WorkerFlags>());
    m_progress.UpdateProgressDialog(text, false, position, 100, 0);
}

bool DeployrunInterpreterHost::IsRemovableMediaGone(const std::string& exeDir)
{
    return deployrun::IsRemovableMediaGone(m_removableMedia, exeDir);
}

void DeployrunInterpreterHost::EndAfterMediaRemoved(int exitCode)
{
    deployrun::EndAfterMediaRemoved(m_removableMedia, m_engine.process.supportDir, exitCode);
}

void DeployrunInterpreterHost::ExecutePlugin(int statementIndex)
{
    engine::ExecutePluginStatement(m_script, m_engine, statementIndex, *this);
}

void DeployrunInterpreterHost::AcquireMediaBlock(const std::string& media)
{
    // In media mode 2 the blocks go to the installer cache of the current ALLUSERS, judged and
    // held before the media driver reaches it.
    const std::string cacheDataDir =
        m_script.SetupMode == 2 ? m_cache.HoldCacheFolder() : std::string();
    // In every other setup mode, cacheDataDir stays empty. In mode 2, HoldCacheFolder runs before
    // the acquire starts.
    engine::AcquireMediaBlockWin32(m_engine, m_script, media, cacheDataDir);
}

std::optional<std::string> DeployrunInterpreterHost::BrowseForFolder(const std::string& title)
{
    const auto [chosen, folder] =
        engine::BrowseForFolder(title, "", reinterpret_cast<HWND>(m_engine.ForegroundDialogWindow));
    // A cancelled browse yields nullopt instead of an empty folder name.
    if (!chosen)
        return std::nullopt;
    return folder;
}

void DeployrunInterpreterHost::ShowPluginError(const std::string& text)
{
    // The caption is rebuilt each time, so it follows the current title and suffix.
    const std::string caption =
        engine::GetWizardCaption(m_engine.CaptionTitle, m_engine.CaptionSuffix);
    ::MessageBoxA(reinterpret_cast<HWND>(m_engine.ForegroundDialogWindow), text.c_str(),
                  caption.c_str(), MB_OK | MB_ICONERROR);
}

std::string DeployrunInterpreterHost::RunPlugin(const std::string& libraryPath,
                                                const std::string& variables,
                                                const std::string& parameters)
{
    engine::PluginRequest request;
    request.owner = reinterpret_cast<HWND>(m_engine.ForegroundDialogWindow);
    request.libraryPath = libraryPath;
    request.variables = variables;
    request.parameters = parameters;
    // Both scopes end when RunPlugin returns. This restores file-system redirection and the
    // registry view even when the plugin call throws.
    engine::FsRedirectionScope redirection(m_wow64, m_engine.TargetPlatform);
    engine::TargetRegistryViewScope view(m_wow64, m_engine);
    // What the plugin reports is written into the engine's variable store.
    engine::VariableWorkerReport report(m_engine.Variables.Store());
    request.report = &report;
    engine::PluginWait wait;
    wait.silent = m_engine.Variables.SilentMode;
    // Checks cancellation with the same check the interpreter uses between statements.
    wait.checkCancel = [this] { return CheckCancel(); };
    return engine::RunPluginCommand(request, m_engine.Parts.Get<engine::WorkerFlags>(), wait);
}

void DeployrunInterpreterHost::ResetComponents(engine::EngineState& engine)
{
    engine::ComponentModel& components = engine::RunComponentModel(engine);
    // The reset comes first, so the compiled table set next is not overwritten by it.
    engine::ResetComponentModel(components);
    // The component sizes the script was compiled with.
    components.ComponentTable = m_script.ComponentTable;
}

void DeployrunInterpreterHost::DefinePredefinedComponent(engine::EngineState& engine)
{
    engine::DefinePredefinedComponent(engine::RunComponentModel(engine));
}

void DeployrunInterpreterHost::CloseInterpreterResources()
{
    // A text file a script left half-read is not carried into the next run.
    engine::CloseOpenTextFile(m_engine);
    // The text file is closed before the dialog pool is closed.
    m_dialogs.Close();
}

}  // namespace setup::deployrun
