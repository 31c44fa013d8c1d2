/*
 * Registers each system-configuration statement family into the engine's table. All families share
 * the WOW64 service taken from the engine's Win32 statement services.
 */
#include "setup/sysconfig/builtin/sysconfig_statements_win32.h"

#include "setup/engine/statements/launch_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/sysconfig/dotnet/dotnet_system_win32.h"
#include "setup/sysconfig/dotnet/statements_dotnet.h"
#include "setup/sysconfig/security/security_services_win32.h"
#include "setup/sysconfig/tasks/task_service_win32.h"
#include "setup/sysconfig/webserver/webserver_services_win32.h"

namespace setup::sysconfig {

void RegisterSystemConfigurationStatements(engine::StatementHandlerTable& table)
{
    engine::IWow64Services& wow64 = *engine::Win32SystemStatementServices().wow64;
    security::RegisterAccessControlStatement(table, security::Win32AccessControlServices(wow64));
    security::RegisterShareStatements(table, security::Win32ShareStatementServices(wow64));
    tasks::RegisterTaskStatements(table, tasks::Win32TaskStatementServices(wow64));
    // The web-server and .NET tools both run through this one launcher, with the same fixed flags
    // for RunProgram.
    const auto runHidden = [](const std::string& program, const std::string& parameters,
                              const std::string& folder) {
        return engine::RunProgram(program, parameters, folder, false, true);
    };
    webserver::RegisterWebServerStatements(
        table, webserver::Win32WebServerStatementServices(wow64, runHidden));
    // Static because only its address goes into the registration; a local object would be gone
    // once this returns.
    static dotnet::Win32DotNetSystem dotnet(runHidden);
    dotnet::RegisterDotNetStatements(table, {&dotnet, &wow64});
}

}  // namespace setup::sysconfig
