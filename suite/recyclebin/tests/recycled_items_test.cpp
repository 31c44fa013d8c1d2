#include "suite/recyclebin/recycled_items.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace trashwipe {
namespace {

RecycledItemList Fixture()
{
    RecycledItemList list;
    list.Add({L"C:\\Bin\\$R1", L"C:\\Docs\\Old", 30, 3, true});
    list.Add({L"C:\\Bin\\$R1.txt", L"C:\\Docs\\note.txt", 5, 1, false});
    list.Add({L"C:\\Bin\\$R2.txt", L"C:\\Docs\\note.txt", 7, 1, false});  // same former path
    return list;
}

TEST(RecycledItems, ResolvesBothWaysAndBelowFolderEntries)
{
    const RecycledItemList list = Fixture();
    struct Case
    {
        const wchar_t* path;
        const wchar_t* expected;
        std::optional<std::size_t> record;
    };
    const Case cases[] = {
        {L"C:\\Bin\\$R1\\a\\b.txt", L"C:\\Docs\\Old\\a\\b.txt", std::nullopt},
        {L"C:\\Bin\\$R1", L"C:\\Docs\\Old", 0},
        // A file whose name only begins with the folder entry's name is not inside it.
        {L"C:\\Bin\\$R1.txt", L"C:\\Docs\\note.txt", 1},
        {L"c:\\docs\\NOTE.txt", L"C:\\Bin\\$R1.txt", 1},
        {L"C:\\\\Bin\\\\$R2.txt", L"C:\\Docs\\note.txt", 2},  // doubled separators are one
        {L"C:\\Elsewhere\\x", L"", std::nullopt},
    };
    for (const Case& c : cases) {
        const ResolvedPath resolved = list.Resolve(c.path);
        EXPECT_EQ(resolved.path, c.expected) << c.path;
        EXPECT_EQ(resolved.record, c.record) << c.path;
    }
}

TEST(RecycledItems, SplitsNameAndFolder)
{
    struct Case
    {
        const wchar_t* path;
        const wchar_t* name;
        std::optional<std::wstring> folder;
    };
    const Case cases[] = {
        {L"C:\\Docs\\note.txt", L"note.txt", L"C:\\Docs"},
        {L"C:\\note.txt", L"note.txt", L"C:\\"},
        {L"note.txt", L"note.txt", std::nullopt},
        {L"\\\\srv\\share\\f", L"f", L"\\\\srv\\share"},
    };
    for (const Case& c : cases) {
        const SplitPath split = SplitItemPath(c.path);
        EXPECT_EQ(split.name, c.name) << c.path;
        EXPECT_EQ(split.folder, c.folder) << c.path;
    }
}

TEST(RecycledItems, FormerPathJoinsABareNameToAnAbsoluteOriginalFolder)
{
    struct Case
    {
        const wchar_t* displayName;
        const wchar_t* originalFolder;
        const wchar_t* former;
    };
    const Case cases[] = {
        {L"C:\\Docs\\a.txt", L"D:\\Elsewhere", L"C:\\Docs\\a.txt"},  // Windows: kept whole
        {L"a.txt", L"C:\\Docs", L"C:\\Docs\\a.txt"},
        {L"a.txt", L"C:\\", L"C:\\a.txt"},
        {L"a.txt", L"\\\\server\\share", L"\\\\server\\share\\a.txt"},
        {L"a.txt", L"Docs", L"a.txt"},        // a relative folder names no place
        {L"a.txt", L"12/12/2026", L"a.txt"},  // not a folder at all
        {L"a.txt", L"", L"a.txt"},
        {L"", L"C:\\Docs", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormerPath(c.displayName, c.originalFolder), c.former)
            << std::string(c.displayName, c.displayName + std::wcslen(c.displayName));
    for (const wchar_t* path : {L"C:", L"z:\\x"})
        EXPECT_TRUE(NamesDrive(path));
    for (const wchar_t* path : {L"1:\\g", L"Quarterly.txt", L"\\\\server\\share", L""})
        EXPECT_FALSE(NamesDrive(path));
}

}  // namespace
}  // namespace trashwipe
