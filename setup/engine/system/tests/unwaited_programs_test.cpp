// The note a kept folder holds of the programs started without waiting: read back as written, and
// no other text taken for one.
#include "setup/engine/system/unwaited_programs.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

TEST(KeptNote, ANoteReadsBackAsWrittenAndNothingElseIsTakenForOne)
{
    const std::vector<StartedProgram> programs = {{4242, 133476480000000000ull},
                                                  {4294967295u, 18446744073709551615ull}};
    EXPECT_EQ(ParseKeptNote(KeptNoteText(programs)), programs);
    EXPECT_EQ(ParseKeptNote(KeptNoteText({})), std::vector<StartedProgram>{});

    struct Case
    {
        const char* name;
        std::string text;
    };
    const std::string header = "qbt kept for programs\r\n";
    const Case refused[] = {
        {"empty", ""},
        {"another file's text", "hello\r\n"},
        {"no line end", "qbt kept for programs"},
        {"a bare line feed", "qbt kept for programs\n12 34\n"},
        {"one number", header + "12\r\n"},
        {"a sign", header + "-12 34\r\n"},
        {"an id too large", header + "4294967296 34\r\n"},
        {"text after the numbers", header + "12 34 56\r\n"},
        {"two blanks", header + "12  34\r\n"},
        {"a line left unended", header + "12 34"},
        {"too long", header + std::string(kKeptNoteMaximum, '1')},
    };
    for (const Case& c : refused)
        EXPECT_EQ(ParseKeptNote(c.text), std::nullopt) << c.name;
}

// The run's end keeps its folder for what it started without waiting and for the members of its
// group still running (a launcher's child, waited launcher or not), noting each once; without the
// group it keeps it whenever any program was started, since what those started is unknown.
TEST(KeptNote, TheRunsEndKeepsItsFolderForEveryProgramThatMayStillUseIt)
{
    const StartedProgram launcher{100, 1};
    const StartedProgram child{104, 2};
    UnwaitedPrograms none;
    UnwaitedPrograms launched;
    launched.Note(launcher);
    UnwaitedPrograms document;
    document.Note(std::nullopt);
    struct Case
    {
        const char* name;
        const UnwaitedPrograms& unwaited;
        ProgramsAtTheEnd group;
        bool kept;
        std::vector<StartedProgram> noted;
    };
    const Case cases[] = {
        {"nothing started", none, {true, false, {}}, false, {}},
        {"waited programs all ended", none, {true, true, {}}, false, {}},
        {"a waited launcher's child runs", none, {true, true, {child}}, true, {child}},
        {"a launcher not waited for, its child runs",
         launched,
         {true, true, {launcher, child}},
         true,
         {launcher, child}},
        {"a launcher not waited for has ended with its child",
         launched,
         {true, true, {}},
         true,
         {launcher}},
        {"a document the shell gave no process for", document, {true, false, {}}, true, {}},
        {"no group, waited programs started", none, {false, true, {}}, true, {}},
        {"no group, nothing started", none, {false, false, {}}, false, {}},
    };
    for (const Case& c : cases) {
        const UnwaitedPrograms kept = KeptFor(c.unwaited, c.group);
        EXPECT_EQ(kept.started, c.kept) << c.name;
        EXPECT_EQ(kept.programs, c.noted) << c.name;
    }
}

// A kept folder goes only once its programs have ended and nothing uses what it holds: nothing but
// its note, or nothing written for a week; a time ahead of the clock, or contents not read whole,
// keep it.
TEST(KeptNote, AKeptFolderGoesOnlyOnceNothingUsesIt)
{
    constexpr std::uint64_t kDay = 24ull * 60 * 60 * 10'000'000;
    constexpr std::uint64_t kNow = 133476480000000000ull;
    struct Case
    {
        const char* name;
        KeptFolderFacts facts;
        bool goes;
    };
    const Case cases[] = {
        {"ended, only its note", {true, true, true, kNow, kNow}, true},
        {"ended, written just now", {true, false, true, kNow, kNow}, false},
        {"ended, written six days ago", {true, false, true, kNow - 6 * kDay, kNow}, false},
        {"ended, written seven days ago", {true, false, true, kNow - 7 * kDay, kNow}, true},
        {"ended, written eight days ago", {true, false, true, kNow - 8 * kDay, kNow}, true},
        {"ended, written in the future", {true, false, true, kNow + 30 * kDay, kNow}, false},
        {"ended, old but not read whole", {true, false, false, kNow - 8 * kDay, kNow}, false},
        {"still running, only its note", {false, true, true, kNow, kNow}, false},
        {"still running, old", {false, false, true, kNow - 8 * kDay, kNow}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptFolderMayGo(c.facts), c.goes) << c.name;
}

}  // namespace
}  // namespace setup::engine
