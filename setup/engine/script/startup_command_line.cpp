#include "setup/engine/script/startup_command_line.h"

#include <initializer_list>

#include "setup/rtl/code_page.h"

namespace setup::engine {
namespace {

bool StartsAsSwitch(std::string_view argument)
{
    return !argument.empty() && (argument.front() == '/' || argument.front() == '-');
}

// The first argument whose lower-cased text starts with one of the switch texts gives the value:
// that lower-cased argument less the switch. An argument that merely holds the text somewhere
// (a URL with "/p=" inside) is not a switch.
std::string ValueSwitch(const std::vector<std::string>& arguments,
                        std::initializer_list<std::string_view> switchTexts)
{
    for (const std::string& argument : arguments) {
        std::string lower = argument;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        for (std::string_view text : switchTexts)
            if (lower.compare(0, text.size(), text) == 0)
                return lower.substr(text.size());
    }
    return {};
}

}  // namespace

bool FindCmdLineSwitch(const std::vector<std::string>& arguments, std::string_view name)
{
    for (const std::string& argument : arguments)
        if (StartsAsSwitch(argument) &&
            rtl::AnsiSameText(std::string_view(argument).substr(1), name))
            return true;
    return false;
}

namespace {

template <typename Char>
std::basic_string<Char> TailOf(std::basic_string_view<Char> raw)
{
    if (!raw.empty() && raw.front() == Char('"')) {
        const size_t closing = raw.find(Char('"'), 1);
        if (closing == raw.npos || closing + 2 > raw.size())
            return {};
        return std::basic_string<Char>(raw.substr(closing + 2));
    }
    const size_t blank = raw.find(Char(' '));
    return blank == raw.npos ? std::basic_string<Char>()
                             : std::basic_string<Char>(raw.substr(blank + 1));
}

}  // namespace

std::string CommandTail(std::string_view rawCommandLine)
{
    return TailOf(rawCommandLine);
}

std::wstring CommandTail(std::wstring_view rawCommandLine)
{
    return TailOf(rawCommandLine);
}

StartupSwitches ParseStartupCommandLine(const std::vector<std::string>& arguments,
                                        std::string commandTail)
{
    StartupSwitches switches;
    switches.commandTail = std::move(commandTail);
    switches.silent = FindCmdLineSwitch(arguments, "s") || FindCmdLineSwitch(arguments, "qn");
    switches.noWindows = switches.silent || FindCmdLineSwitch(arguments, "update") ||
                         FindCmdLineSwitch(arguments, "updatesetup");
    switches.gpoPath = ValueSwitch(arguments, {"/g="});
    switches.sfxPath = ValueSwitch(arguments, {"/m="});
    switches.traceLogPath = ValueSwitch(arguments, {"/l=", "-l="});
    switches.sourceOverride = ValueSwitch(arguments, {"/p=", "-p="});
    for (const std::string& argument : arguments) {
        const size_t equals = argument.find('=');
        if (StartsAsSwitch(argument) || equals == std::string::npos)
            continue;
        switches.overrides.Add(rtl::AnsiUpperCase(std::string_view(argument).substr(0, equals)));
        switches.overrides.Add(argument.substr(equals + 1));
    }
    return switches;
}

}  // namespace setup::engine
