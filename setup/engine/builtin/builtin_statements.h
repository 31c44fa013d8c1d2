// The engine's built-in statement table: every statement family of the engine registered with its
// Windows services, above all the engine layers whose statements it lists. The system
// configuration's statements are not among them: the setup program adds them from above.
#pragma once

#include "setup/engine/interpreter/interpreter_statements.h"

namespace setup::engine {

// The engine's built-in statements; each of its statement families registers its handlers here.
StatementHandlerTable BuiltInStatementHandlers();

}  // namespace setup::engine
