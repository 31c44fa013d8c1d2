/*
 * Builds the engine's statement handler table by registering one statement family after another.
 * On Windows, one set of system services is made first. Its wow64 member is handed to every family
 * that deals with paths, files, text files, launching, packages, components or media, so they all
 * share one redirection state. Elsewhere, only the media, package and component families are
 * registered, each with default-built services.
 */
#include "setup/engine/builtin/builtin_statements.h"

#include "setup/engine/components/statements_components.h"
#include "setup/engine/interpreter/statements_package.h"
#include "setup/engine/media/statements_media.h"
#include "setup/engine/statements/statements_variables.h"
#ifdef _WIN32
#include "setup/engine/media/statements_media_win32.h"
#include "setup/engine/statements/machine_queries_win32.h"
#include "setup/engine/statements/restart_services_win32.h"
#include "setup/engine/statements/statements_convert_path_win32.h"
#include "setup/engine/statements/statements_files_win32.h"
#include "setup/engine/statements/statements_launch_win32.h"
#include "setup/engine/statements/statements_processes_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/statements_text_files_win32.h"
#include "setup/engine/statements/system_facts_win32.h"
#endif

namespace setup::engine {

StatementHandlerTable BuiltInStatementHandlers()
{
    StatementHandlerTable table;
    RegisterDialogStatements(table);
    // Dialog and variable statements are registered the same way on every platform; the rest
    // depends on _WIN32.
    RegisterVariableStatements(table, VariableStatementServices{});
#ifdef _WIN32
    const SystemStatementServices system = Win32SystemStatementServices();
    RegisterRegistryStatements(table, system);
    // system.wow64 is dereferenced here and in the lines below, so the services built above must
    // carry one.
    RegisterConvertPathStatement(table, *system.wow64);
    RegisterFileStatements(table, Win32FileStatementServices(*system.wow64));
    RegisterTextFileStatements(table, Win32TextFileStatementServices(*system.wow64));
    RegisterProcessStatements(table, Win32Processes());
    RegisterSystemInfoStatements(table, Win32SystemInfoServices());
    RegisterLaunchStatements(table, LaunchServices{system.wow64, &ProcessSystemFacts()});
    RegisterTerminationStatements(table, ProcessRestartServices());
    // Without a run to acquire web media for; the setup program registers them again with it.
    RegisterPackageStatements(table, PackageStatementServices{system.wow64, nullptr});
    // Only the wow64 services are given here, and the first member stays null, as the package
    // services' second does above.
    RegisterComponentStatements(table, ComponentStatementServices{nullptr, system.wow64});
    RegisterMediaStatements(table, Win32MediaStatementServices(*system.wow64));
#else
    // Default-built services with nothing from the system; the Windows-only families are not in
    // the table at all.
    RegisterMediaStatements(table, MediaStatementServices{});
    RegisterPackageStatements(table, PackageStatementServices{});
    RegisterComponentStatements(table, ComponentStatementServices{});
#endif
    return table;
}

}  // namespace setup::engine
