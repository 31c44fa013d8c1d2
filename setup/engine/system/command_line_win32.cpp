#include "setup/engine/system/command_line_win32.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "core/ansi_path_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/listed_name.h"

namespace setup::engine {

StartupCommandLine AnsiCommandLine(std::wstring_view commandLine)
{
    StartupCommandLine read;
    const std::vector<std::wstring> arguments = CommandLineArguments(commandLine);
    // The program's own path is not read here but from its module, by the same rule.
    for (std::size_t i = 1; i < arguments.size() && !arguments[i].empty(); ++i) {
        if (std::optional<std::string> ansi = core::OwnAnsiForm(arguments[i]))
            read.arguments.push_back(std::move(*ansi));
        else
            read.unreadable.push_back(ShownListedName(arguments[i]));
    }
    const std::wstring tail = CommandTail(commandLine);
    if (std::optional<std::string> ansi = core::OwnAnsiForm(tail))
        read.tail = std::move(*ansi);
    else if (!tail.empty() && read.unreadable.empty())
        read.unreadable.push_back(ShownListedName(tail));
    return read;
}

StartupCommandLine ProcessCommandLine()
{
    return AnsiCommandLine(::GetCommandLineW());
}

std::string ProcessArgument(int index)
{
    const std::vector<std::wstring> arguments = CommandLineArguments(::GetCommandLineW());
    if (index < 0 || static_cast<std::size_t>(index) >= arguments.size())
        return {};
    return core::OwnAnsiForm(arguments[index]).value_or(std::string());
}

}  // namespace setup::engine
