/*
 * Runs the setup script for start-up: it copies the start-up facts into the engine state, builds
 * the interpreter host over the script and the wizard dialogs, and gathers the statement handlers
 * into one table. It then hands the script, package path, handlers and the host's interfaces to
 * the installer cache's script run. After the run it keeps the wizard caption for start-up's later
 * error messages and returns the exit code the run left in the engine state.
 */
#include "setup/deployrun/script_runner_win32.h"

#include "setup/deployrun/deployrun_host_win32.h"
#include "setup/engine/builtin/builtin_statements.h"
#include "setup/engine/interpreter/interpreter.h"
#include "setup/engine/interpreter/interpreter_statements.h"
#include "setup/engine/interpreter/statements_package.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/statements_variables.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/sysconfig/builtin/sysconfig_statements_win32.h"

namespace setup::deployrun {

int Win32ScriptRunner::RunScript(engine::SetupScript& script, const StartupFacts& facts,
                                 const std::string& packagePath)
{
    engine::EngineState& engine = m_engine;
    engine::ProcessFacts& process = engine.process;
    process.exeFile = facts.exeFile;
    process.commandTail = facts.switches.commandTail;
    process.sfxArgument = facts.switches.sfxPath;
    process.gpoArgument = facts.switches.gpoPath;
    process.tempDir = facts.tempDir;
    process.windowsDir = facts.windowsDir;
    process.supportDir = facts.supportDir;
    process.traceLogPath = facts.switches.traceLogPath;
    // The interpreter's own trace marks come before LOGGED is first read back.
    engine.TraceLogPath = facts.switches.traceLogPath;
    // The data, original data and media folders all start at the same data folder.
    engine.DataDir = facts.dataDir;
    engine.OriginalDataDir = facts.dataDir;
    engine.MediaDir = facts.dataDir;
    engine.SourceOverride = facts.switches.sourceOverride;
    engine.Messages = facts.messages;
    engine.Variables.SilentMode = facts.switches.silent;
    engine.Variables.CommandLineOverrides = facts.switches.overrides;

    // The host lives only for this call, yet the handler tables and the run's bundle hold pointers
    // to it, so the script must finish before it goes out of scope.
    DeployrunInterpreterHost host(script, engine, m_dialogs, packagePath,
                                  engine::ProcessSystemFacts());
    engine::StatementHandlerTable handlers = engine::BuiltInStatementHandlers();
    sysconfig::RegisterSystemConfigurationStatements(handlers);
    // The statements that need a web media block acquire it through the host.
    engine::RegisterPackageStatements(
        handlers,
        engine::PackageStatementServices{engine::Win32SystemStatementServices().wow64, &host});
    // "Set Variable" of the progress variables redraws the run's page on screen.
    engine::RegisterVariableStatements(handlers, engine::VariableStatementServices{&host, nullptr});
    // The cache's statements register on the same table after the host exists, since they take the
    // host itself.
    host.Cache().RegisterStatements(handlers, &host);
    const engine::ScriptRun run{script, packagePath, {}, handlers, host.Bundle(), engine};
    host.Cache().RunScript(run);
    // The caption comes from whatever title and suffix the script left, so it is read only after
    // the run.
    m_caption = engine::GetWizardCaption(engine.CaptionTitle, engine.CaptionSuffix);
    return engine.ExitCode;
}

}  // namespace setup::deployrun
