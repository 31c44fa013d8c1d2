#include "suite/recyclebin/recycled_items.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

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

// The stored file is looked for in the bin's storage folder only: never in the current folder,
// never for a name two entries share, never outside the folder.
TEST(RecycledItems, StoredPathsOfBareNamesLieInTheStorageFolderOnly)
{
    const std::wstring storage = L"Z:\\home\\u\\.local\\share\\Trash\\files";
    const auto there = [&](const std::wstring& path) {
        return path == storage + L"\\one.txt" || path == storage + L"\\Photos" ||
               path == storage + L"\\same.txt" || path == storage + L"\\..\\files";
    };
    struct Case
    {
        std::vector<std::wstring> names;
        std::wstring folder;
        std::vector<std::wstring> stored;
    };
    const Case cases[] = {
        // Windows gives the stored paths whole.
        {{L"C:\\$Recycle.Bin\\S-1-5-21\\$RAB12.txt", L"\\\\server\\share\\$R1"},
         L"",
         {L"C:\\$Recycle.Bin\\S-1-5-21\\$RAB12.txt", L"\\\\server\\share\\$R1"}},
        // Wine gives bare names: completed where the bin keeps them.
        {{L"one.txt", L"Photos"}, storage, {storage + L"\\one.txt", storage + L"\\Photos"}},
        {{L"one.txt"}, storage + L"\\", {storage + L"\\one.txt"}},
        // Not in the storage folder, or no storage folder known: unknown.
        {{L"gone.txt"}, storage, {L""}},
        {{L"one.txt"}, L"", {L""}},
        {{L"one.txt"}, L"files", {L""}},
        // Two entries of one name: which stored file is whose cannot be told.
        {{L"same.txt", L"one.txt", L"SAME.TXT"}, storage, {L"", storage + L"\\one.txt", L""}},
        // Names that are not plain file names never lead anywhere else.
        {{L"..", L".", L"..\\files", L"sub/one.txt", L"C:one.txt", L"one.txt:stream", L""},
         storage,
         {L"", L"", L"", L"", L"", L"", L""}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(StoredPaths(cases[i].names, cases[i].folder, there), cases[i].stored)
            << "case " << i;
    for (const wchar_t* path : {L"C:\\x", L"c:\\", L"\\\\server\\share"})
        EXPECT_TRUE(IsFullyQualifiedPath(path));
    for (const wchar_t* path : {L"C:", L"C:x", L"x", L"\\x", L""})
        EXPECT_FALSE(IsFullyQualifiedPath(path));
}

}  // namespace
}  // namespace trashwipe
