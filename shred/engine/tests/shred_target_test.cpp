/*
 * Checks how ResolveShredTarget splits a written path into a full folder and a final name, using a
 * MemorySystem with fixed current folders and a system whose long-path answer is chosen by the
 * test. It also checks the helpers NtFormOfFullPath, IsLiteralName and MatchesOnlyItself, which
 * decide the NT form of a full path and which names count as literal. Each test runs a table of
 * cases through one function and compares the result field by field.
 */
#include "shred/engine/shred_target.h"
#include "shred/engine/tests/memory_system.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace shred::testing {
namespace {

// Trailing dots and spaces are stripped only from the last component ("dir. ." gives dir), while
// inner ones stay, as in "d.." and "dir ". A '*', '?' or '<' in the last name sets isPattern, and
// "." names the current folder itself as C: plus work.
TEST(ResolveShredTarget, EveryWrittenFormNamesOneFullFolderAndName)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* folder;  // nullptr: refused
        const wchar_t* name;
        bool isPattern;
    };
    const std::vector<Case> cases{
        {L"C:\\x.txt", L"C:", L"x.txt", false},
        {L"S:\\t\\dir/a.txt", L"S:\\t\\dir", L"a.txt", false},
        {L"S:/t/dir/a.txt", L"S:\\t\\dir", L"a.txt", false},
        {L"S:\\t\\\\dir\\\\a.txt", L"S:\\t\\dir", L"a.txt", false},
        {L"a.txt", L"C:\\work", L"a.txt", false},
        {L"sub/a.txt", L"C:\\work\\sub", L"a.txt", false},
        {L".\\sub\\..\\a.txt", L"C:\\work", L"a.txt", false},
        {L"..\\a.txt", L"C:", L"a.txt", false},
        {L"..\\..\\..\\a.txt", L"C:", L"a.txt", false},
        {L"\\top\\a.txt", L"C:\\top", L"a.txt", false},
        {L"D:a.txt", L"D:\\cur", L"a.txt", false},
        {L"E:a.txt", L"E:", L"a.txt", false},
        {L"D:..\\a.txt", L"D:", L"a.txt", false},
        {L"S:\\t\\dir ", L"S:\\t", L"dir", false},
        {L"S:\\t\\dir. .", L"S:\\t", L"dir", false},
        {L"dir. .", L"C:\\work", L"dir", false},
        {L"S:\\t\\dir.\\a.txt", L"S:\\t\\dir", L"a.txt", false},
        {L"S:\\t\\dir\\.", L"S:\\t", L"dir", false},
        {L"S:\\t\\dir \\.", L"S:\\t", L"dir", false},
        {L"S:\\t\\d.\\a.txt", L"S:\\t\\d", L"a.txt", false},
        {L"S:\\t\\d..\\a.txt", L"S:\\t\\d..", L"a.txt", false},
        {L"S:\\t\\dir \\a.txt", L"S:\\t\\dir ", L"a.txt", false},
        {L"S:\\t\\dir/*.txt", L"S:\\t\\dir", L"*.txt", true},
        {L"sub/a?.*", L"C:\\work\\sub", L"a?.*", true},
        {L"S:\\t\\a<b", L"S:\\t", L"a<b", true},
        {L"\\\\srv\\share\\a\\b.txt", L"\\\\srv\\share\\a", L"b.txt", false},
        {L"//srv/share/b.txt", L"\\\\srv\\share", L"b.txt", false},
        {L"\\\\srv\\share\\..\\..\\b.txt", L"\\\\srv\\share", L"b.txt", false},
        // Refused: nothing, roots, insides of folders, device paths, streams, wildcards in a
        // folder name, and patterns whose trailing dots the system reads its own way.
        {L"", nullptr, nullptr, false},
        {L"C:", nullptr, nullptr, false},
        {L"C:\\", nullptr, nullptr, false},
        {L"C:\\..", nullptr, nullptr, false},
        {L"S:\\t\\dir\\", nullptr, nullptr, false},
        {L"S:\\t\\dir/", nullptr, nullptr, false},
        {L"\\", nullptr, nullptr, false},
        {L".", L"C:", L"work", false},
        {L"\\\\srv\\share", nullptr, nullptr, false},
        {L"\\\\srv", nullptr, nullptr, false},
        {L"\\\\?\\C:\\a.txt", nullptr, nullptr, false},
        {L"\\\\.\\C:", nullptr, nullptr, false},
        {L"//?/C:/a.txt", nullptr, nullptr, false},
        {L"C:\\a.txt:stream", nullptr, nullptr, false},
        {L"C:\\*\\a.txt", nullptr, nullptr, false},
        {L"C:\\t\\*.", nullptr, nullptr, false},
        {L"C:\\t\\a* ", nullptr, nullptr, false},
        {L"C:\\t\\...", nullptr, nullptr, false},
        {L"C:\\t\\ ", nullptr, nullptr, false},
    };
    MemorySystem system;
    // Relative paths resolve against C:\work: "..\\a.txt" gives folder C:, and extra ".." stop at
    // the root, as "..\\..\\..\\a.txt" shows.
    system.currentFolder = L"C:\\work";
    // Only drive D has a current folder of its own, so "E:a.txt" falls back to the bare drive
    // "E:".
    system.driveFolders[L'D'] = L"D:\\cur";
    for (const Case& c : cases) {
        // The trace labels each failure with its path, since the table's cases are otherwise
        // indistinguishable in the output.
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.path)));
        const std::optional<ShredTarget> target = ResolveShredTarget(system, c.path);
        if (!c.folder) {
            EXPECT_FALSE(target.has_value());
            continue;
        }
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->folder, c.folder);
        EXPECT_EQ(target->name, c.name);
        EXPECT_EQ(target->isPattern, c.isPattern);
    }
}

// A system whose short-name expansion answers with something else than the same folder.
class OddLongPaths : public MemorySystem
{
public:
    std::wstring answer;
    // The argument is ignored, so each case decides alone what the short-name expansion returns.
    std::wstring LongPath(const std::wstring&) override { return answer; }
};

// The input folder has short-name marks. Only the first answer, the full long form, replaces it; a
// parent with a trailing backslash, an unrelated folder and a relative name all leave the folder
// as written.
TEST(ResolveShredTarget, TakesTheLongFolderOnlyWhenItIsTheSameFolder)
{
    const std::vector<std::pair<std::wstring, std::wstring>> cases{
        {L"C:\\Program Files\\Vontar", L"C:\\Program Files\\Vontar"},
        {L"C:\\Program Files\\", L"C:\\PROGRA~1\\VONTAR~1"},
        {L"C:\\elsewhere", L"C:\\PROGRA~1\\VONTAR~1"},
        {L"Vontar", L"C:\\PROGRA~1\\VONTAR~1"},
    };
    for (const auto& [answer, folder] : cases) {
        OddLongPaths system;
        system.answer = answer;
        const std::optional<ShredTarget> target =
            ResolveShredTarget(system, L"C:\\PROGRA~1\\VONTAR~1\\x.txt");
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->folder, folder) << ::testing::PrintToString(answer);
    }
    // Without a '~' no name of the folder is a short name the system made: it is not asked.
    OddLongPaths system;
    system.answer = L"C:\\Other\\Place";
    const std::optional<ShredTarget> target =
        ResolveShredTarget(system, L"C:\\Program Files\\Vontar\\x.txt");
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->folder, L"C:\\Program Files\\Vontar");
}

TEST(NtFormOfFullPath, EveryFullFormGetsTheSystemsPrefix)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\dir\\a", L"\\??\\C:\\dir\\a"},
        {L"\\\\server\\share\\a", L"\\??\\UNC\\server\\share\\a"},
        {L"\\\\?\\C:\\dir\\a.", L"\\??\\C:\\dir\\a."},
        {L"\\\\?\\UNC\\server\\share\\a", L"\\??\\UNC\\server\\share\\a"},
        {L"\\\\.\\C:\\a", L"\\??\\C:\\a"},
    };
    for (const auto& [full, nt] : cases)
        EXPECT_EQ(NtFormOfFullPath(full), nt) << std::string(full, full + std::wcslen(full));
}

TEST(IsLiteralName, RefusesNamesTheSystemWouldReadAsSomethingElse)
{
    // Names with separators, wildcards, '<', '>' or '"', names made only of dots, and names ending
    // in a dot or a space are refused. Leading dots and a colon pass.
    const std::vector<std::pair<std::wstring, bool>> cases{
        {L"a.txt", true}, {L".hidden", true}, {L"a b", true},    {L"...x", true},  {L"", false},
        {L".", false},    {L"..", false},     {L"a*b", false},   {L"?", false},    {L"a<b", false},
        {L"a>b", false},  {L"a\"b", false},   {L"..\\x", false}, {L"x\\y", false}, {L"x/y", false},
        {L"a:s", true},   {L"b.", false},     {L"b ", false},    {L"b. .", false},
    };
    for (const auto& [name, literal] : cases)
        EXPECT_EQ(IsLiteralName(name), literal) << ::testing::PrintToString(name);
}

// A name looked up directly instead of searched for must not be one a search could also match
// through a short name, nor one the system would read otherwise.
TEST(MatchesOnlyItself, OnlyLiteralNamesWithoutAShortNameMark)
{
    // A '~' anywhere refuses the name, and "a:s" passes IsLiteralName yet is refused here.
    const std::vector<std::pair<std::wstring, bool>> cases{
        {L"a.txt", true},         {L"Long Name.docx", true}, {L"LONGNA~1.DOC", false},
        {L"a~b", false},          {L"a*b", false},           {L"b.", false},
        {L"a:s", false},          {L"..", false},            {L"", false},
    };
    for (const auto& [name, only] : cases)
        EXPECT_EQ(MatchesOnlyItself(name), only) << ::testing::PrintToString(name);
}

}  // namespace
}  // namespace shred::testing
