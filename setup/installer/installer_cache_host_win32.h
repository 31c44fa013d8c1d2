// The installer cache as the setup program's host runs it: one run's detection state, the
// Windows adapters, the statements' registration and the install thread's view of the cache.
#pragma once

#include <optional>
#include <string>

#include "setup/engine/workers/worker_protocol.h"
#include "setup/installer/installer_cache.h"
#include "setup/installer/installer_system_win32.h"
#include "setup/installer/run_trace_lines.h"
#include "setup/installer/statements_installer.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"

namespace setup::sysconfig::installer {

class InstallerCacheHost
{
public:
    // dataDir: the folder beside the setup program; sourceSwitchFolder: the "/p=" folder.
    InstallerCacheHost(engine::SetupScript& script, engine::EngineState& engine,
                       engine::ComponentModel& components, const std::string& packagePath,
                       const std::string& dataDir, const std::string& sourceSwitchFolder);

    // The host interface's detection calls.
    void DetectInstallation();
    std::string GetCacheRoot(bool allUsers);
    std::string DefaultTargetDir() const { return m_state.DefaultTargetDir; }
    void TakeOverPatchState();
    // The cache folder of the current ALLUSERS, judged (made when missing; what is not the cache's
    // own moved aside for a first install or an upgrade, left as it is otherwise) and held, where
    // the web media blocks go; raises, saying why, when it is refused.
    std::string HoldCacheFolder();
    std::optional<std::string> InstalledLanguage()
    {
        return engine::ReadInstalledLanguage(m_context);
    }
    // A cache override's root before detection: judged, its missing folders made and held; false,
    // with the reason, when refused. What was made goes again after detection.
    bool PrepareOverrideRoot(const std::string& root, std::string& reason);
    void RemoveOverrideFolders();

    // Adds the Windows Installer statements to the table; media may be null.
    void RegisterStatements(engine::StatementHandlerTable& table, engine::IPackageMedia* media);
    // Instead of ExecuteScript: the state file is recorded afterwards, and the script's element
    // closed once every light setup's put-back is done (CloseScriptElement).
    void RunScript(const engine::ScriptRun& run);
    // The end of the run as RunScript ends it (what web media's hold moved aside given back where
    // no "Apply Changes" wrote the cache, the state file recorded, the element closed), where the
    // run ends early (its media gone).
    void EndRun();
    // A line of the run's trace log, put where the log's format allows it: the interpreter's
    // marks, and what the run refused, moved aside or did not read.
    void Trace(const std::string& line) { m_traceLines.Write(line); }

    engine::InstallationState& State() { return m_state; }
    const engine::CacheContext& Context() const { return m_context; }
    // The run's Windows Installer bridge, kept with the engine's state of the run.
    InstallerBridge& Bridge() { return m_bridge; }

private:
    // Waits for the put-backs of the light setups still running (saying, after a while, which run
    // on) and then closes the script's element: their lines stand inside it.
    void CloseScriptElement() noexcept;
    // The install thread reads the data folder and the cache identity from its settings.
    void PublishToInstallThread();

    InstallerBridge& m_bridge;
    engine::RunTraceLines m_traceLines;
    engine::InstallationState m_state;
    Win32CacheSystem m_cacheSystem;
    Win32InstallerSystem m_installerSystem;
    engine::CacheContext m_context;
    // The install thread's progress, finish and cancel, kept in the run's variables.
    engine::VariableWorkerReport m_report;
};

}  // namespace setup::sysconfig::installer
