// The process's command line as the system keeps it (GetCommandLineW), taken into the ANSI code
// page only where each argument reads back as itself: the best-fit form of a folder named with
// fullwidth quotes, solidus, equals sign and colon would read as a quote, a switch ("/l=...") and
// another quote.
#pragma once

#include <string>
#include <string_view>

#include "setup/engine/script/startup_command_line.h"

namespace setup::engine {

// The arguments after the program's path (up to the first empty one) and the tail of a wide
// command line; an argument without an ANSI form of its own is listed as unreadable instead.
StartupCommandLine AnsiCommandLine(std::wstring_view commandLine);

// The same of the running process's command line.
StartupCommandLine ProcessCommandLine();

// The index-th argument of the process's command line (0 is the program) in its own ANSI form;
// empty when it has none or is not there.
std::string ProcessArgument(int index);

}  // namespace setup::engine
