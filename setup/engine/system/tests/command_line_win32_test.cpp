// The command line read from its wide form: an argument that names a place by a name the ANSI code
// page lacks takes the short form of the part that is there, the rest as written; what has no such
// form, and what names no place, is not taken. No name becomes a switch.
#include "setup/engine/system/command_line_win32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "tests/support/ansi_round_trip_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

TEST(AnsiCommandLine, APlaceWithAWideNameGoesByTheShortFormOfItsExistingPart)
{
    const testsupport::ScratchFolder scratch;
    const std::wstring wide = scratch / L"\u0141ukasz \u0416\u0443\u0440\u043d\u0430\u043b";
    // "d＂ ／l＝x": its best-fit form reads as a quote and a trace switch.
    const std::wstring lookAlike = scratch / L"d\uFF02 \uFF0Fl\uFF1Dx";
    if (testsupport::AnsiFileCodePageHolds(wide) || testsupport::AnsiFileCodePageHolds(lookAlike))
        GTEST_SKIP() << "the ANSI code page holds the wide names";
    for (const std::wstring& folder : {wide, lookAlike})
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::optional<std::string> wideShort = core::OwnAnsiPathOrShortForm(wide);
    const std::optional<std::string> lookAlikeShort = core::OwnAnsiPathOrShortForm(lookAlike);
    ASSERT_TRUE(wideShort && lookAlikeShort) << "the scratch volume gives no short names";

    struct Case
    {
        std::wstring argument;
        std::optional<std::string> taken;  // nothing: not taken, named as unreadable
    };
    const Case cases[] = {
        {L"/l=" + wide + L"\\setup.log", "/l=" + *wideShort + "\\setup.log"},
        {L"-L=" + wide + L"\\new logs\\setup.log", "-L=" + *wideShort + "\\new logs\\setup.log"},
        {L"/p=" + wide, "/p=" + *wideShort},
        {L"OVERRIDECACHE=" + wide + L"\\cache\\", "OVERRIDECACHE=" + *wideShort + "\\cache\\"},
        {L"/l=" + lookAlike + L"\\setup.log", "/l=" + *lookAlikeShort + "\\setup.log"},
        // The part not yet there has no ANSI form either.
        {L"/l=" + wide + L"\\\u0416\\setup.log", std::nullopt},
        // Not a place: no short form is asked for.
        {L"/x=" + wide, std::nullopt},
        {L"UPDATEURL=http\uFF1A\uFF0F\uFF0Fx", std::nullopt},
        {L"\u0416=" + scratch.Path(), std::nullopt},
        {L"\uFF0Fl=" + scratch.Path(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string shown = core::WideToAnsi(c.argument);
        const StartupCommandLine read =
            AnsiCommandLine(L"\"C:\\Setup\\setup.exe\" /qn \"" + c.argument + L"\"");
        if (c.taken) {
            EXPECT_EQ(read.arguments, (std::vector<std::string>{"/qn", *c.taken})) << shown;
            EXPECT_TRUE(read.unreadable.empty()) << shown;
            // The tail holds the same, for a restart that runs the setup again with it.
            EXPECT_EQ(read.tail,
                      "/qn " + (c.taken->find(' ') == std::string::npos ? *c.taken
                                                                        : "\"" + *c.taken + "\""))
                << shown;
        } else {
            EXPECT_EQ(read.arguments, std::vector<std::string>{"/qn"}) << shown;
            EXPECT_EQ(read.unreadable.size(), 1u) << shown;
        }
    }

    // The look-alike name gives no switch and no quote: the trace log named is in that folder.
    const StartupCommandLine read =
        AnsiCommandLine(L"setup.exe \"/l=" + lookAlike + L"\\setup.log\" /qn");
    EXPECT_EQ(read.tail.find('"'), std::string::npos) << read.tail;
    const StartupSwitches switches = ParseStartupCommandLine(read.arguments, read.tail);
    EXPECT_TRUE(switches.silent);
    const std::string logFolder =
        switches.traceLogPath.substr(0, switches.traceLogPath.find_last_of('\\'));
    EXPECT_TRUE(core::SameIdentity(core::IdentityAt(core::AnsiToWide(logFolder)),
                                   core::IdentityAt(lookAlike)))
        << switches.traceLogPath;
}

}  // namespace
}  // namespace setup::engine
