/*
 * Checks the path and command-line text helpers on table-driven cases. The cases cover splitting a
 * path into folder, name and extension, adding and removing a trailing backslash, removing quotes,
 * extracting the drive, and parsing arguments. The double-byte test passes a code page table that
 * marks one lead byte, and the same helpers must then treat its trail byte as part of a name.
 */
#include "setup/engine/script/path_text.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

TEST(PathText, SplitsPathsIntoParts)
{
    struct Case
    {
        std::string path, folder, name, ext, base, extNoDot;
    };
    // The folder keeps its trailing backslash or drive colon. The extension comes only from the
    // last dot of the name, so the dot in "a.b" does not count, and a path ending in a backslash
    // has an empty name.
    const Case cases[] = {
        {"D:\\a.b\\d.tar.gz", "D:\\a.b\\", "d.tar.gz", ".gz", "d.tar", "gz"},
        {"D:\\a.b\\noext", "D:\\a.b\\", "noext", "", "noext", ""},
        {"C:file.txt", "C:", "file.txt", ".txt", "file", "txt"},
        {"plain", "", "plain", "", "plain", ""},
        {"\\\\srv\\share\\x.y", "\\\\srv\\share\\", "x.y", ".y", "x", "y"},
        {"C:\\dir\\", "C:\\dir\\", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(ExtractFileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(ExtractFileExtNoDot(c.path), c.extNoDot) << c.path;
    }
}

TEST(PathText, BackslashesQuotesAndDrives)
{
    const std::pair<std::string, std::string> include[] = {
        {"D:", "D:\\"}, {"", ""}, {"C:\\x\\", "C:\\x\\"}, {"C:\\x", "C:\\x\\"}};
    for (const auto& [path, expected] : include)
        EXPECT_EQ(IncludeBackslash(path), expected) << path;
    const std::pair<std::string, std::string> exclude[] = {
        {"C:\\x\\", "C:\\x"}, {"C:\\x\\\\", "C:\\x\\"}, {"", ""}, {"x", "x"}};
    for (const auto& [path, expected] : exclude)
        EXPECT_EQ(ExcludeBackslash(path), expected) << path;
    // Every double quote is removed, not only an enclosing pair.
    EXPECT_EQ(RemoveDoubleQuotes("\"C:\\a \"b\"\""), "C:\\a b");
    // Both the quotes and the trailing backslash are removed.
    EXPECT_EQ(CleanPathEnd("\"C:\\Program Files\\\""), "C:\\Program Files");
    EXPECT_EQ(ExtractFileDrive("C:\\x"), "C:");
    // For a UNC path the drive is the server and share part.
    EXPECT_EQ(ExtractFileDrive("\\\\srv\\share\\x"), "\\\\srv\\share");
    EXPECT_EQ(ExtractFileDrive("x\\y"), "");
}

// In a double-byte code page the trail byte of a character can be 0x5C, the backslash's value
// (0x83 0x5C is such a character): it is part of the name, never a separator.
TEST(PathText, TrailByteOfADoubleByteCharacterIsNoBackslash)
{
    rtl::CodePageFacts dbcs = rtl::AsciiCodePage();
    dbcs.leadByte[0x83] = true;
    struct Case
    {
        std::string path, included, excluded, folder, name, ext;
    };
    const Case cases[] = {
        {"C:\\x\x83\x5C", "C:\\x\x83\x5C\\", "C:\\x\x83\x5C", "C:\\", "x\x83\x5C", ""},
        {"C:\\x\x83\x5C\\", "C:\\x\x83\x5C\\", "C:\\x\x83\x5C", "C:\\x\x83\x5C\\", "", ""},
        {"C:\\\x83\x5Cy.txt", "C:\\\x83\x5Cy.txt\\", "C:\\\x83\x5Cy.txt", "C:\\", "\x83\x5Cy.txt",
         ".txt"},
        {"\x83\x5C.\x83\x5C", "\x83\x5C.\x83\x5C\\", "\x83\x5C.\x83\x5C", "", "\x83\x5C.\x83\x5C",
         ".\x83\x5C"},
        // A lone lead byte at the end has no trail byte to hide.
        {"C:\\x\x83", "C:\\x\x83\\", "C:\\x\x83", "C:\\", "x\x83", ""},
    };
    for (const Case& c : cases) {
        // With the lead byte marked, 0x5C after 0x83 never counts as the trailing backslash or as
        // a folder separator.
        EXPECT_EQ(IncludeBackslash(c.path, dbcs), c.included) << c.path;
        EXPECT_EQ(ExcludeBackslash(c.path, dbcs), c.excluded) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path, dbcs), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path, dbcs), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path, dbcs), c.ext) << c.path;
    }
}

TEST(PathText, SplitsAtFirstSeparator)
{
    // Only the first separator splits, and the separator itself is dropped. A missing separator
    // gives the whole text and an empty rest.
    EXPECT_EQ(SplitAtFirst("a=b=c", "="), (std::pair<std::string, std::string>{"a", "b=c"}));
    EXPECT_EQ(SplitAtFirst("abc", "="), (std::pair<std::string, std::string>{"abc", ""}));
    EXPECT_EQ(SplitAtFirst("a::b", "::"), (std::pair<std::string, std::string>{"a", "b"}));
}

TEST(PathText, ReadsCommandLineArguments)
{
    const std::string line = "\"C:\\Program Files\\setup.exe\"  /s  target=\"D:\\My App\" x";
    // Index 0 is the program path. Runs of blanks separate arguments, quotes are removed even in
    // mid-argument, and an index past the last argument gives the empty text.
    const std::string expected[] = {"C:\\Program Files\\setup.exe", "/s", "target=D:\\My App", "x",
                                    ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ParamStrOf(line, i), expected[i]) << i;
}

// The system's own (wide) command line splits only at its own quotes and blanks: a folder named
// with fullwidth quotes, solidus, equals sign and colon stays one name.
TEST(PathText, ReadsWideCommandLineArguments)
{
    const std::wstring folder = L"C:\\dl\\d\uFF02 \uFF0Fl\uFF1DZ\uFF1A\uFF3Cinj.txt \uFF02";
    const std::vector<std::wstring> arguments =
        CommandLineArguments(L"\"" + folder + L"\\setup.exe\" /qn \"TARGET=D:\\A B\"");
    // Quotes around a whole argument are removed, and the blanks between arguments separate them.
    EXPECT_EQ(arguments,
              (std::vector<std::wstring>{folder + L"\\setup.exe", L"/qn", L"TARGET=D:\\A B"}));
}

TEST(UninstallCommandPath, TakesThePathBetweenTheQuotes)
{
    EXPECT_EQ(UninstallCommandPath("\"C:\\A B\\setup.exe\" REMOVE=TRUE MODIFY=FALSE"),
              "C:\\A B\\setup.exe");
    // A command without quotes comes back whole.
    EXPECT_EQ(UninstallCommandPath("C:\\A\\setup.exe"), "C:\\A\\setup.exe");
    EXPECT_EQ(UninstallCommandPath(""), "");
}

}  // namespace
}  // namespace setup::engine
