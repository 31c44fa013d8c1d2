#include "setup/engine/system/command_line_win32.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "core/ansi_path_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/listed_name.h"

namespace setup::engine {
namespace {

// An argument by its own ANSI form; else, where it names a place, the text before the place as it
// is and the place by the short form of its existing part (as the program's path and the
// temporary folder go): a short name holds none of the look-alikes of a quote, a solidus or an
// equals sign, so no name becomes a switch.
std::optional<std::string> AnsiArgument(const std::wstring& argument)
{
    if (std::optional<std::string> own = core::OwnAnsiForm(argument))
        return own;
    const std::size_t place = PlaceInArgument(argument);
    if (place == std::wstring::npos)
        return std::nullopt;
    const std::optional<std::string> lead = core::OwnAnsiForm(argument.substr(0, place));
    const std::optional<std::string> path = core::OwnAnsiFormOfExistingPart(argument.substr(place));
    if (!lead || !path)
        return std::nullopt;
    return *lead + *path;
}

}  // namespace

StartupCommandLine AnsiCommandLine(std::wstring_view commandLine)
{
    StartupCommandLine read;
    const std::vector<std::wstring> arguments = CommandLineArguments(commandLine);
    // The program's own path is not read here but from its module, by the same rule.
    // Those after an empty one are not taken, but kept in a tail rebuilt from them.
    std::vector<std::string> all;
    bool allRead = true;
    bool taken = true;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        taken = taken && !arguments[i].empty();
        std::optional<std::string> ansi =
            arguments[i].empty() ? std::string() : AnsiArgument(arguments[i]);
        if (!ansi) {
            allRead = false;
            if (taken)
                read.unreadable.push_back(ShownListedName(arguments[i]));
            continue;
        }
        if (taken)
            read.arguments.push_back(*ansi);
        all.push_back(std::move(*ansi));
    }
    const std::wstring tail = CommandTail(commandLine);
    if (std::optional<std::string> ansi = core::OwnAnsiForm(tail))
        read.tail = std::move(*ansi);
    else if (allRead && !tail.empty())
        // The same arguments, with the short forms they were taken by.
        read.tail = CommandTailOf(all);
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
    return AnsiArgument(arguments[index]).value_or(std::string());
}

}  // namespace setup::engine
