/*
 * Tests the comma-text conversion of string lists in both directions, the letter-case-blind lookup
 * in TStringList, and integer parsing from text. Exact cases fix the written form, loose cases fix
 * what the reader also accepts, and a seeded random round trip checks that writing and then
 * reading gives back the same items.
 */
#include "setup/rtl/string_list.h"

#include <random>

#include <gtest/gtest.h>

#include "setup/rtl/exceptions.h"
#include "setup/rtl/int_text.h"

namespace setup::rtl {
namespace {

using Items = std::vector<std::string>;

// Each case must hold both ways. A lone empty item is written as two quotes because an empty text
// reads back as no items at all, while a trailing empty item is just a trailing comma: {"a", ""}
// gives "a,".
TEST(CommaText, WritesAndReadsBackExactTexts)
{
    struct Case
    {
        Items items;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b"}, "\"a b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"x,y", "z"}, "\"x,y\",z"},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,"},
        {{"", ""}, ","},
        {{"tab\there", "C:\\Program Files\\X"}, "\"tab\there\",\"C:\\Program Files\\X\""},
        {{"\xE4\xF6"}, "\xE4\xF6"},  // bytes above 127 need no quotes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToCommaText(c.items), c.text);
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text;
    }
}

// These texts are only read, never written. Blanks around items are skipped, an unclosed quote
// runs to the end, text after a closing quote starts a new item, and a comma followed only by
// blanks adds no item.
TEST(CommaText, ReadsLooseInput)
{
    struct Case
    {
        std::string text;
        Items items;
    };
    const Case cases[] = {
        {"  a , b", {"a", "b"}},
        {"a b", {"a", "b"}},  // a blank ends an unquoted item
        {"a, ", {"a"}},
        {"\"unterminated", {"unterminated"}},
        {"\"q\"x,y", {"q", "x", "y"}},
        {std::string("a,b\0,c", 6), {"a", "b"}},  // zero-terminated text
        {"\r\n a\r\n", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, RoundTripsRandomItems)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(42);
    // The alphabet holds the characters that force quoting or doubling (blank, quote, comma, tab,
    // CR, LF, a control byte), a byte above 127, and plain letters.
    const std::string alphabet = "ab \",\t\r\n\x01\xE4$=";
    for (int round = 0; round < 5000; ++round) {
        Items items(random() % 5);
        for (std::string& item : items) {
            item.resize(random() % 6);
            for (char& c : item)
                c = alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(FromCommaText(ToCommaText(items)), items) << ToCommaText(items);
    }
}

// IndexOf gives -1 for a missing text, and a comma-text round trip keeps all four items, the
// backslash path among them.
TEST(StringList, IndexOfIgnoresLetterCase)
{
    TStringList list{"TARGET", "C:\\X", "Silent", "1"};
    EXPECT_EQ(list.IndexOf("target"), 0);
    EXPECT_EQ(list.IndexOf("c:\\x"), 1);
    EXPECT_EQ(list.IndexOf("SILENT"), 2);
    EXPECT_EQ(list.IndexOf("missing"), -1);
    list.SetCommaText(list.CommaText());
    EXPECT_EQ(list.Count(), 4u);
}

// Decimal and hex (with "$" or "0x") are accepted, with leading blanks but no trailing ones.
// Decimal must fit 32 signed bits, yet "$FFFFFFFF" wraps to -1. StrToInt throws EConvertError
// quoting the text.
TEST(IntText, FollowsTheFrameworkRules)
{
    struct Case
    {
        std::string text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {{"5", 5},           {"  -12", -12},
                          {"+7", 7},          {"$1F", 31},
                          {"0x10", 16},       {"2147483647", 2147483647},
                          {"2147483648", {}}, {"-2147483648", INT32_MIN},
                          {"", {}},           {"5 ", {}},
                          {"x", {}},          {"$FFFFFFFF", -1},
                          {"-", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    try {
        StrToInt("5a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'5a' is not a valid integer value");
    }
}

}  // namespace
}  // namespace setup::rtl
