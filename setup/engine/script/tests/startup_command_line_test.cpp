#include "setup/engine/script/startup_command_line.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "setup/engine/script/path_text.h"

namespace {

using namespace setup::engine;

TEST(CommandTail, RemovesTheProgramPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"\"C:\\Setup Files\\setup.exe\" s", "s"},
        {"\"C:\\Setup Files\\setup.exe\"", ""},
        {"\"C:\\Setup Files\\setup.exe\"  /l=log.txt", " /l=log.txt"},
        {"C:\\setup.exe qn TARGET=D:\\App", "qn TARGET=D:\\App"},
        {"C:\\setup.exe", ""},
        {"\"C:\\unclosed", ""},
        {"", ""},
    };
    for (const auto& [raw, tail] : cases)
        EXPECT_EQ(CommandTail(raw), tail) << raw;
    EXPECT_EQ(CommandTail(L"\"C:\\\uFF02 \uFF0Fl\uFF1D\\setup.exe\" /qn"), L"/qn");
}

// A name the ANSI code page lacks is taken by the short form of the place an argument names: the
// switch or the variable's name before it is kept as it is, and no other switch names a place.
TEST(PlaceInArgument, AfterAValueSwitchOrAVariablesName)
{
    const std::pair<const wchar_t*, std::size_t> cases[] = {
        {L"/l=C:\\\u0141ukasz\\setup.log", 3},
        {L"-L=C:\\\u0141ukasz\\setup.log", 3},
        {L"/P=\\\\server\\\u0416", 3},
        {L"-p=D:\\\u0416", 3},
        {L"/M=C:\\\u0416\\pack.exe", 3},
        {L"/g=\\\\gpo\\\u0416\\", 3},
        {L"OVERRIDECACHE=C:\\\u0416\\", 14},
        {L"Mode=a=\u0416", 5},
        // A fullwidth solidus is no switch: "\uFF0Fl" is a variable's name, with no ANSI form.
        {L"\uFF0Fl=C:\\x", 3},
        {L"/x=C:\\\u0416", std::wstring_view::npos},
        {L"-m=C:\\\u0416", std::wstring_view::npos},
        {L"/l\uFF1DC:\\x", std::wstring_view::npos},
        {L"\u0141ukasz", std::wstring_view::npos},
        {L"", std::wstring_view::npos},
    };
    for (const auto& [argument, place] : cases)
        EXPECT_EQ(PlaceInArgument(argument), place)
            << std::string(argument, argument + std::wcslen(argument));
}

// A tail rebuilt from the arguments reads back as them.
TEST(CommandTailOf, QuotesWhatHoldsABlankOrIsEmpty)
{
    const std::vector<std::string> arguments = {"/qn", "/l=C:\\UKASZ~1\\new logs\\setup.log", "",
                                                "TARGET=D:\\App", "A=\t"};
    const std::string tail = CommandTailOf(arguments);
    EXPECT_EQ(tail, "/qn \"/l=C:\\UKASZ~1\\new logs\\setup.log\" \"\" TARGET=D:\\App \"A=\t\"");
    std::vector<std::string> read = CommandLineArguments("setup.exe " + tail);
    read.erase(read.begin());
    EXPECT_EQ(read, arguments);
}

TEST(ParseStartupCommandLine, ReadsSwitchesValuesAndAssignments)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool silent;
        bool noWindows;
        std::string traceLogPath;
        std::string sourceOverride;
        std::vector<std::string> overrides;
    };
    const Case cases[] = {
        {{"/s"}, true, true, "", "", {}},
        {{"-QN"}, true, true, "", "", {}},
        {{"/update"}, false, true, "", "", {}},
        {{"-UpdateSetup"}, false, true, "", "", {}},
        {{"/silent", "s"}, false, false, "", "", {}},  // whole arguments only, with a switch mark
        {{"/L=C:\\Logs\\Setup.LOG"}, false, false, "c:\\logs\\setup.log", "", {}},
        {{"-l=trace.txt", "/l=second.txt"}, false, false, "trace.txt", "", {}},
        {{"/P=\\\\Server\\Share"}, false, false, "", "\\\\server\\share", {}},
        {{"target=D:\\App", "Mode=a=b"},
         false,
         false,
         "",
         "",
         {"TARGET", "D:\\App", "MODE", "a=b"}},
        {{"/x=1", "-y=2", "plain"}, false, false, "", "", {}},
        // Only an argument that starts with a value switch is one.
        {{"url=http://127.0.0.1/p=1", "/P=src"},
         false,
         false,
         "",
         "src",
         {"URL", "http://127.0.0.1/p=1"}},
    };
    for (const auto& c : cases) {
        const StartupSwitches switches = ParseStartupCommandLine(c.arguments, "");
        const std::string label = c.arguments.front();
        EXPECT_EQ(switches.silent, c.silent) << label;
        EXPECT_EQ(switches.noWindows, c.noWindows) << label;
        EXPECT_EQ(switches.traceLogPath, c.traceLogPath) << label;
        EXPECT_EQ(switches.sourceOverride, c.sourceOverride) << label;
        EXPECT_EQ(switches.overrides.Items(), c.overrides) << label;
    }
    const StartupSwitches sfx =
        ParseStartupCommandLine({"/M=C:\\Dl\\Pack.EXE", "/g=\\\\gpo\\Share\\"}, "");
    EXPECT_EQ(sfx.sfxPath, "c:\\dl\\pack.exe");
    EXPECT_EQ(sfx.gpoPath, "\\\\gpo\\share\\");
}

}  // namespace
