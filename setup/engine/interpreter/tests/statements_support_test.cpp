/*
 * Checks the statement helpers' number parsing, code-page case conversion and trimming, then the
 * ResultVariable and the parameter readers. The number tests walk tables of texts with expected
 * results, where std::nullopt marks a text that must be rejected. The case tests start from the
 * ASCII code page and change a few table entries. The fixture tests register a handler, Run
 * pipe-separated statement lines through it, then read the engine's variables back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {
namespace {

TEST(StatementNumbers, Int64TextsFollowTheRuntimeRules)
{
    // One text and its expected result; nullopt means TryTextToInt64 must reject it.
    struct Case
    {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The table shows these rules: hex may be written with "$" or "0x" and a sign may come before
    // "$". Sixteen hex digits wrap into two's complement, so "$FFFFFFFFFFFFFFFF" gives -1. A
    // seventeenth hex digit, or a decimal beyond the int64 range, is rejected. Leading blanks are
    // accepted but trailing ones are not.
    const Case cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+5", 5},
        {"  12", 12},
        {"$FF", 255},
        {"$ff", 255},
        {"0x10", 16},
        {"-$10", -16},
        {"$FFFFFFFFFFFFFFFF", -1},
        {"$8000000000000000", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"$10000000000000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TryTextToInt64(c.text), c.value) << c.text;
}

TEST(StatementNumbers, ConversionFailuresRaiseTheRuntimeMessage)
{
    // "4294967296" is 2^32, so it is out of range even for 32 unsigned bits; the empty text must
    // raise too.
    for (const char* text : {"", "abc", "4294967296"}) {
        try {
            TextToInt32(text);
            // Reached only when no exception was raised.
            ADD_FAILURE() << text;
        } catch (const rtl::EConvertError& error) {
            // The message quotes the text as given, so the empty text yields "'' is not a valid
            // integer value".
            EXPECT_EQ(error.Message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
    EXPECT_THROW(TextToInt64("1e3"), rtl::EConvertError);
    // Eight hex digits wrap in 32 bits just as sixteen do in 64, giving -1.
    EXPECT_EQ(TextToInt32("$FFFFFFFF"), -1);
    EXPECT_EQ(TextToInt64("-42"), -42);
}

TEST(StatementText, CaseConversionFollowsThePinnedCodePage)
{
    rtl::CodePageFacts codePage = rtl::AsciiCodePage();
    codePage.upper[0xE4] = 0xC4;  // a umlaut
    codePage.upper[0xFF] = 0x9F;  // y diaeresis has its capital elsewhere
    // Marks 0x81 as a lead byte, so the byte after it is treated as a trail byte in the check
    // below.
    codePage.leadByte[0x81] = true;
    // Lowering maps 0xC4 back to 0xE4 and 0x9F back to 0xFF, so both directions follow the edited
    // upper table's pairs rather than a fixed offset.
    EXPECT_EQ(LowerCaseWith(codePage, "AbC\xC4\x9F"), "abc\xE4\xFF");
    EXPECT_EQ(UpperCaseWith(codePage, "abc\xE4\xFF"), "ABC\xC4\x9F");
    // The trail byte of a double-byte character keeps its value even when it looks like a letter.
    EXPECT_EQ(LowerCaseWith(codePage, "\x81\x41Q"), "\x81\x41q");
    // Blanks, tabs, CR and LF go from both ends; the inner space stays.
    EXPECT_EQ(TrimText(" \t a b \r\n"), "a b");
    // Control bytes below the space also count as trimmable, so text made only of them trims to
    // empty.
    EXPECT_EQ(TrimText("\x01\x02"), "");
}

class ResultVariableTest : public StatementTest
{
};

TEST_F(ResultVariableTest, NamesBareOrQuotedAreCreatedUpperCasedAndAssigned)
{
    // Parameter 1 names the variable and parameter 2 is its value.
    handlers.Register("Result", [](StatementContext& s) {
        const ResultVariable result(s, s.Param(1));
        result.Assign(s.Param(2));
    });
    // The first line uses a quoted name, the second a bare one, the third an empty one, and the
    // fourth is only partly quoted.
    Run({"Result|$first$|1", "Result|second|2", "Result||3", "Result|$a b$ c|4"});
    EXPECT_EQ(GetVariable("FIRST"), "1");
    EXPECT_EQ(GetVariable("SECOND"), "2");
    // An empty name creates no variable at all.
    EXPECT_FALSE(VariableExists(""));
    // Not a quoted name: the text as written is the name.
    EXPECT_EQ(GetVariable("$A B$ C"), "4");
}

TEST_F(ResultVariableTest, SilentModeKeepsACommandLineValue)
{
    handlers.Register("Result", [](StatementContext& s) {
        const ResultVariable result(s, s.Param(1));
        result.Assign(s.Param(2));
    });
    // TARGET is seeded as a command-line value, and the override list holds its name followed by
    // its value.
    SetVariable("TARGET", "C:\\Given", kInjectOverrideContext);
    CommandLineOverrides.Add("TARGET");
    CommandLineOverrides.Add("C:\\Given");
    // In silent mode the statement leaves TARGET at its command-line value while OTHER is still
    // assigned.
    SilentMode = true;
    Run({"Result|TARGET|C:\\Other", "Result|OTHER|x"});
    EXPECT_EQ(GetVariable("TARGET"), "C:\\Given");
    EXPECT_EQ(GetVariable("OTHER"), "x");
}

TEST_F(ResultVariableTest, ParameterReadersExpandNormaliseAndTranslate)
{
    // In C++ source "C:\\\\A" is C: followed by two backslashes and A; the normalised reader
    // collapses each pair to one.
    SetVariable("DIR", "C:\\\\A", "test");
    SetVariable("WHO", "World", "test");
    std::string raw, expanded, normalised, translated;
    handlers.Register("Read", [&](StatementContext& s) {
        raw = RawParam(s, 1);
        expanded = ExpandedParam(s, 1);
        normalised = NormalizedParam(s, 1);
        translated = LocalizeExpanded(s, expanded, s.Key(), 2);
    });
    Run({"Read|$DIR$\\\\x|Hallo $WHO$"});
    EXPECT_EQ(raw, "$DIR$\\\\x");
    EXPECT_EQ(expanded, "C:\\\\A\\\\x");
    EXPECT_EQ(normalised, "C:\\A\\x");
    // With no language selected, LocalizeExpanded hands back the expanded text unchanged.
    EXPECT_EQ(translated, expanded);  // no language chosen

    engine.SelectedLanguage = "DE";
    engine.Translations.TitleTranslation.Add(ScriptBuilder::KeyOf(0));
    engine.Translations.TitleTranslation.Add("next");
    engine.Translations.TranslationTexts.Add("first line");
    engine.Translations.TranslationTexts.Add("Hallo $WHO$");
    // This line has no second parameter, so "Hallo World" can only come from the translation
    // texts, expanded with WHO.
    Run({"Read|$DIR$"});
    EXPECT_EQ(translated, "Hallo World");
}

}  // namespace
}  // namespace setup::engine::testing
