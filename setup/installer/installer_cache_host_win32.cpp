#include "setup/installer/installer_cache_host_win32.h"

#include "core/scope_guard.h"

#include "setup/engine/components/components_system.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/program_end_tasks_win32.h"
#include "setup/engine/system/removal_target.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig::installer {

InstallerCacheHost::InstallerCacheHost(engine::SetupScript& script, engine::EngineState& engine,
                                       engine::ComponentModel& components,
                                       const std::string& packagePath, const std::string& dataDir,
                                       const std::string& sourceSwitchFolder)
    : m_bridge(engine.Parts.Get<InstallerBridge>()),
      // Written only while the run has a log.
      m_traceLines(
          [&engine](const std::string& line) { WriteTraceLog(engine.TraceLogPath, line); }),
      m_cacheSystem([this](const std::string& line) { Trace(line); }),
      m_installerSystem(m_state, m_bridge, engine.process),
      m_context{
          script,        engine,  components,  engine::SystemStateFileStore(),
          m_cacheSystem, m_state, packagePath, [this](const std::string& line) { Trace(line); }},
      m_report(engine.Variables.Store())
{
    m_state.DataDir = dataDir.empty() ? dataDir : engine::IncludeBackslash(dataDir);
    m_state.MediaDir = m_state.DataDir;
    m_state.SourceSwitchFolder = sourceSwitchFolder;
}

void InstallerCacheHost::DetectInstallation()
{
    engine::DetectInstallation(m_context);
    PublishToInstallThread();
}

std::string InstallerCacheHost::GetCacheRoot(bool allUsers)
{
    return engine::GetCacheRoot(m_cacheSystem, m_context.script, m_context.engine.Variables,
                                allUsers);
}

void InstallerCacheHost::TakeOverPatchState()
{
    engine::TakeOverPatchState(m_context);
}

std::string InstallerCacheHost::HoldCacheFolder()
{
    std::string refusal;
    // A first install or an upgrade moves aside what stands at the name and is not the cache's
    // own, as its "Apply Changes" would, and gives it back where none wrote the cache; a run of
    // the revision installed, or a patch, leaves it as it is, since the entries may start it.
    const std::string folder = engine::HoldCacheFolder(
        m_context, engine::TextToBool(m_context.engine.Variables.Get("ALLUSERS")),
        engine::WebMediaCacheMaking(m_context), refusal);
    if (folder.empty())
        throw rtl::Exception(refusal.empty() ? "The installer cache folder cannot be made"
                                             : refusal);
    return folder;
}

bool InstallerCacheHost::PrepareOverrideRoot(const std::string& root, std::string& reason)
{
    // Never a folder below whatever folder is current.
    if (!engine::IsFullyQualifiedPath(root)) {
        reason = "it is no full path";
        return false;
    }
    return m_cacheSystem.CacheFolder().PrepareRoot(
        engine::IncludeBackslash(root),
        engine::TextToBool(m_context.engine.Variables.Get("ALLUSERS")), reason);
}

void InstallerCacheHost::RemoveOverrideFolders()
{
    m_cacheSystem.CacheFolder().RemovePreparedRoot();
}

void InstallerCacheHost::RegisterStatements(engine::StatementHandlerTable& table,
                                            engine::IPackageMedia* media)
{
    engine::RegisterInstallerStatements(
        table, engine::InstallerStatementServices{&m_context, &m_installerSystem, media});
}

void InstallerCacheHost::RunScript(const engine::ScriptRun& run)
{
    const core::ScopeGuard close([this] { CloseScriptElement(); });
    engine::RunScript(run, m_context);
}

void InstallerCacheHost::EndRun()
{
    const core::ScopeGuard close([this] { CloseScriptElement(); });
    engine::EndCacheRun(m_context);
}

void InstallerCacheHost::CloseScriptElement() noexcept
{
    // A light setup started without waiting puts back, and says so, inside the script's element:
    // the element closes after the run's last wait for them, whatever the run's end raised.
    engine::ProgramEndTasks& tasks = m_context.engine.Parts.Get<engine::ProgramEndTasks>();
    tasks.WaitAtScriptEnd(engine::kScriptEndWait);
    tasks.WaitForAll();
    try {
        m_traceLines.End();
    } catch (...) {
        // The log cannot be written: there is nothing left to tell it.
    }
}

void InstallerCacheHost::PublishToInstallThread()
{
    InstallerSettings& settings = m_bridge.settings;
    settings.dataDir = m_state.DataDir;
    settings.cacheId = m_context.script.CacheId;
    settings.report = &m_report;
}

}  // namespace setup::sysconfig::installer
