// The system configuration's statements (access control, shares, scheduled tasks, web sites and
// the .NET tools), each family registered with its Windows services. The setup program adds them
// to the engine's built-in statement table; the engine itself does not know them.
#pragma once

#include "setup/engine/interpreter/interpreter_statements.h"

namespace setup::sysconfig {

void RegisterSystemConfigurationStatements(engine::StatementHandlerTable& table);

}  // namespace setup::sysconfig
