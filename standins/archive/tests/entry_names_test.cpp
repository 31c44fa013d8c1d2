/*
 * Tests the entry-name helpers: IsSafeEntryName on its own and when the name is read through a
 * code page, BareName, and the matching of requested names done by SelectEntries. Each test runs a
 * table of cases and checks the result of each.
 */
#include "standins/archive/entry_names.h"

#include <gtest/gtest.h>

namespace standins::archive {
namespace {

TEST(EntryNames, KeepsEveryWriteInsideTheTarget)
{
    struct Case
    {
        std::u16string name;
        bool safe;
    };
    // Safe names may hold dots inside a component, non-ASCII letters, or words that merely begin
    // with a device name. Unsafe ones are empty, or have dot-only components, or are rooted, UNC
    // or drive paths. Also unsafe are stream colons, doubled or trailing separators, device names
    // (also with an extension or a trailing space) and control characters.
    const std::vector<Case> cases = {
        {u"readme.txt", true},
        {u"docs\\deeper\\program.exe", true},
        {u"docs/deeper/program.exe", true},
        {u"a..b\\c.d", true},
        {u"..hidden", true},
        {u"\u00dcnic\u00f6de-\u00e9.txt", true},
        {u"console.txt", true},
        {u"com10", true},
        {u"", false},
        {u"..", false},
        {u"..\\evil.txt", false},
        {u"../evil.txt", false},
        {u"docs\\..\\..\\evil.txt", false},
        {u"docs\\..", false},
        {u".\\file", false},
        {u"...\\evil.txt", false},
        {u".. \\evil.txt", false},
        {u"\\windows\\evil.dll", false},
        {u"/etc/passwd", false},
        {u"\\\\server\\share\\evil.txt", false},
        {u"//server/share/evil.txt", false},
        {u"\\\\?\\C:\\evil.txt", false},
        {u"C:\\evil.txt", false},
        {u"C:evil.txt", false},
        {u"file.txt:stream", false},
        {u"docs\\\\twice", false},
        {u"docs\\", false},
        {u"NUL", false},
        {u"docs\\con.txt", false},
        {u"lpt1", false},
        {u"Com3 .log", false},
        {u"tab\there", false},
    };
    for (const Case& c : cases) {
        // Each UTF-16 unit is narrowed to a char, so only ASCII names print readably.
        EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << std::string(c.name.begin(), c.name.end());
    }
}

// A double-byte code page that holds the fullwidth forms as pairs of its own, as Japanese does.
class FullwidthPairsCodePage final : public IAnsiCodePage
{
public:
    // Every character becomes two bytes with a fixed first byte, so none turns into a lone ASCII
    // dot, colon or separator.
    std::string Character(std::u16string_view character) const override
    {
        return {'\x81', static_cast<char>(character.front() & 0x7F)};
    }
};

TEST(EntryNames, ANameMayNotClimbAsTheCallerReadsItInItsCodePage)
{
    struct Case
    {
        std::u16string name;
        bool safeInLookAlikes;
    };
    // The expected values read LookAlikeCodePage as turning these look-alike characters into ASCII
    // dots, separators and colons, which would then form climbing, drive, stream or device names.
    const std::vector<Case> cases = {
        {u"caf\u00e9\\r\u00e9sum\u00e9.txt", true},
        {u"\u4e2d\u6587.txt", true},  // no ANSI form: "?"
        {u"\U0001F600.txt", true},
        {u"\uff21\uff22.txt", true},  // fullwidth letters are letters
        {u"\uff0e\uff0e\uff3cvictim", false},
        {u"tree\\\uff0e\uff0e\\\uff0e\uff0e\\victim.txt", false},
        {u"\uff0e\uff0e\u2216victim", false},
        {u"\uff0e\uff0e\uff0fvictim", false},
        {u"\u2024\u2024\u2215victim", false},
        {u"C\uff1avictim", false},
        {u"file.txt\uff1astream", false},
        {u"name\uff0e", false},  // Windows drops the trailing dot: another file's name
        {u"docs\\\uff2e\uff35\uff2c", false},  // fullwidth NUL is a device
        {u"\uff23\uff2f\uff2d1.txt", false},
    };
    for (const Case& c : cases) {
        const std::string shown(c.name.begin(), c.name.end());
        EXPECT_EQ(IsSafeEntryName(c.name, LookAlikeCodePage()), c.safeInLookAlikes) << shown;
        // Where the code page has the characters, the names keep their shape.
        EXPECT_TRUE(IsSafeEntryName(c.name, FullwidthPairsCodePage())) << shown;
    }
    // Unsafe in UTF-16 stays unsafe whatever the code page.
    EXPECT_FALSE(IsSafeEntryName(u"..\\victim", FullwidthPairsCodePage()));
}

// Either separator ends a component.
TEST(EntryNames, BareNameIsTheLastComponent)
{
    EXPECT_TRUE(BareName(u"docs\\deeper\\program.exe") == u"program.exe");
    EXPECT_TRUE(BareName(u"docs/noise.bin") == u"noise.bin");
    EXPECT_TRUE(BareName(u"readme.txt") == u"readme.txt");
}

// SelectEntries returns npos when every wanted name matched. Otherwise it returns the index of the
// wanted name that matched nothing, and selected is not compared.
TEST(EntryNames, SelectsListedNamesIgnoringCaseAndSeparators)
{
    const std::vector<std::string> names = {"docs", "docs\\a.txt", "B.TXT", "b.txt", "c.txt"};
    struct Case
    {
        std::vector<std::string> wanted;
        std::size_t missing;
        std::vector<bool> selected;
    };
    // "docs" selects only the folder entry, not "docs\a.txt" inside it. "docs\" with its trailing
    // separator matches nothing, and the result is 0.
    const std::vector<Case> cases = {
        {{}, std::string::npos, {false, false, false, false, false}},
        {{"docs/A.TXT"}, std::string::npos, {false, true, false, false, false}},
        // Names that differ only in case are both taken.
        {{"b.txt", "docs"}, std::string::npos, {true, false, true, true, false}},
        {{"c.txt", "d.txt"}, 1, {}},
        {{"docs\\"}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<bool> selected;
        const std::size_t missing = SelectEntries(names, c.wanted, selected);
        EXPECT_EQ(missing, c.missing);
        if (missing == std::string::npos) {
            EXPECT_EQ(selected, c.selected);
        }
    }
}

}  // namespace
}  // namespace standins::archive
