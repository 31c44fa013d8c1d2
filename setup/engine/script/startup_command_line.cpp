/*
 * Turns the setup program's argument list into StartupSwitches: whole-argument flags through
 * FindCmdLineSwitch, the first value of each place switch through ValueSwitch, and NAME=VALUE
 * assignments into an override list. CommandTail strips the program path from the raw command
 * line, CommandTailOf rebuilds a tail from arguments, and PlaceInArgument finds where a path
 * starts inside a wide argument. Both value lookups share the switch texts declared here.
 */
#include "setup/engine/script/startup_command_line.h"

#include <algorithm>
#include <initializer_list>

#include "setup/rtl/code_page.h"

namespace setup::engine {
namespace {

bool StartsAsSwitch(std::string_view argument)
{
    return !argument.empty() && (argument.front() == '/' || argument.front() == '-');
}

// The switches whose value is a place.
constexpr std::string_view kGpoSwitch = "/g=";
constexpr std::string_view kSfxSwitch = "/m=";
constexpr std::string_view kTraceLogSwitch = "/l=";
constexpr std::string_view kTraceLogDashSwitch = "-l=";
constexpr std::string_view kSourceSwitch = "/p=";
constexpr std::string_view kSourceDashSwitch = "-p=";

// The first argument whose lower-cased text starts with one of the switch texts gives the value:
// that lower-cased argument less the switch. An argument that merely holds the text somewhere
// (a URL with "/p=" inside) is not a switch.
std::string ValueSwitch(const std::vector<std::string>& arguments,
                        std::initializer_list<std::string_view> switchTexts)
{
    // Arguments are tried in order and, within each, the switch texts in the order given, so the
    // earliest matching argument wins; only ASCII letters are lowered, and the returned value is
    // lower-cased too.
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

// The whole argument after its first character must equal the name: "/S" and "-s" match "s", while
// "/silent" and "//s" do not.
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
    // A quoted program path ends at the next quote, and one character after it is skipped as the
    // separator, so a quoted path followed by " /s" leaves "/s". No closing quote, or fewer than
    // two characters after it, gives the empty tail.
    if (!raw.empty() && raw.front() == Char('"')) {
        const size_t closing = raw.find(Char('"'), 1);
        if (closing == raw.npos || closing + 2 > raw.size())
            return {};
        return std::basic_string<Char>(raw.substr(closing + 2));
    }
    // Unquoted, the path ends at the first blank; a command line with no blank has no tail.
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

std::size_t PlaceInArgument(std::wstring_view argument)
{
    const auto startsWith = [&](std::string_view text) {
        if (argument.size() < text.size())
            return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = argument[i];
            if ((c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c) != static_cast<wchar_t>(text[i]))
                return false;
        }
        return true;
    };
    // A value switch is tried first, and the place starts after its three characters, so
    // L"/L=log.txt" gives 3. Any other argument starting as a switch names no place; otherwise the
    // place starts after the first '=', so L"DIR=C:\x" gives 4.
    for (const std::string_view text : {kGpoSwitch, kSfxSwitch, kTraceLogSwitch,
                                        kTraceLogDashSwitch, kSourceSwitch, kSourceDashSwitch})
        if (startsWith(text))
            return text.size();
    const bool startsAsSwitch = !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
    const std::size_t equals = argument.find(L'=');
    return startsAsSwitch || equals == std::wstring_view::npos ? std::wstring_view::npos
                                                               : equals + 1;
}

std::string CommandTailOf(const std::vector<std::string>& arguments)
{
    std::string tail;
    for (const std::string& argument : arguments) {
        if (!tail.empty())
            tail += ' ';
        // Arguments that are empty or hold a blank or control character are quoted so they read
        // back as one argument.
        const bool blank = argument.empty() ||
                           std::any_of(argument.begin(), argument.end(),
                                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
        tail += blank ? '"' + argument + '"' : argument;
    }
    return tail;
}

StartupSwitches ParseStartupCommandLine(const std::vector<std::string>& arguments,
                                        std::string commandTail)
{
    StartupSwitches switches;
    switches.commandTail = std::move(commandTail);
    switches.silent = FindCmdLineSwitch(arguments, "s") || FindCmdLineSwitch(arguments, "qn");
    switches.noWindows = switches.silent || FindCmdLineSwitch(arguments, "update") ||
                         FindCmdLineSwitch(arguments, "updatesetup");
    switches.gpoPath = ValueSwitch(arguments, {kGpoSwitch});
    switches.sfxPath = ValueSwitch(arguments, {kSfxSwitch});
    switches.traceLogPath = ValueSwitch(arguments, {kTraceLogSwitch, kTraceLogDashSwitch});
    switches.sourceOverride = ValueSwitch(arguments, {kSourceSwitch, kSourceDashSwitch});
    // Every non-switch argument holding '=' adds two entries: its upper-cased name before the
    // first '=', and its value after it with case kept. For example, "dir=C:\X=1" adds "DIR" and
    // "C:\X=1". Repeated names are all kept, in order.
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
