// What the setup program takes from its command line: the silent and window switches, the value
// switches, the variable assignments and the command tail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/rtl/string_list.h"

namespace setup::engine {

struct StartupSwitches
{
    bool silent = false;       // "s" or "qn"
    bool noWindows = false;    // silent, "update" or "updatesetup": no splash, no preparing window
    std::string gpoPath;       // "/g=" value (lower case)
    std::string sfxPath;       // "/m=" value (lower case)
    std::string traceLogPath;  // "/l=" or "-l=" value (lower case)
    std::string sourceOverride;  // "/p=" or "-p=" value (lower case)
    rtl::TStringList overrides;  // NAME, VALUE, NAME, VALUE ...
    std::string commandTail;
};

// The command line as the engine reads it, in the ANSI code page.
struct StartupCommandLine
{
    std::vector<std::string> arguments;  // after the program path
    std::string tail;                    // the raw command line less the program path
    // Arguments with no ANSI form of their own, shown with <U+XXXX>: they are not taken, since
    // their best-fit form may read as other switches and values.
    std::vector<std::string> unreadable;
};

// Whole-argument switch: an argument of '/' or '-' followed by the switch, letters in any case.
bool FindCmdLineSwitch(const std::vector<std::string>& arguments, std::string_view name);

// The raw command line less the program path.
std::string CommandTail(std::string_view rawCommandLine);
std::wstring CommandTail(std::wstring_view rawCommandLine);

// Where in an argument a place it names begins: after a value switch's text ("/l=", "/p=", "/m=",
// "/g=", letters in any case), or after "NAME=" of a variable, whose value may be a path. npos
// when it names none (another switch, or no "=").
std::size_t PlaceInArgument(std::wstring_view argument);

// A command tail that CommandLineArguments reads back as these arguments: each one holding a blank,
// or empty, in quotes.
std::string CommandTailOf(const std::vector<std::string>& arguments);

// arguments: the command-line arguments after the program path; commandTail: CommandTail's.
StartupSwitches ParseStartupCommandLine(const std::vector<std::string>& arguments,
                                        std::string commandTail);

}  // namespace setup::engine
