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

}  // namespace
}  // namespace setup::engine
