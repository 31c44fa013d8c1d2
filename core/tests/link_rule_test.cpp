#include "core/link_rule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/stand_in_final_paths.h"

namespace {

using testsupport::Object;
using testsupport::StandInFinalPaths;
using testsupport::StandInObject;

TEST(LinkRule, AnObjectIsItsFoldersEntryOnlyWhenBothFinalPathsSaySo)
{
    struct Case
    {
        const char* name;
        std::wstring path;                        // as the object was reached
        std::optional<std::wstring> objectFinal;  // nothing: unreadable
        bool isEntry;
    };
    const Case cases[] = {
        {"plain file", L"C:\\work\\a.txt", L"\\\\?\\C:\\work\\a.txt", true},
        {"names spelled in another case", L"C:\\WORK\\A.TXT", L"\\\\?\\C:\\work\\a.txt", true},
        {"host link to a file elsewhere", L"C:\\work\\link", L"\\\\?\\C:\\outside\\target.txt",
         false},
        {"host link to a sibling", L"C:\\work\\link", L"\\\\?\\C:\\work\\a.txt", false},
        {"object's final path unreadable", L"C:\\work\\a.txt", std::nullopt, false},
        {"folder's final path unreadable, the object resolved elsewhere", L"C:\\unreadable\\a.txt",
         L"\\\\?\\C:\\other\\a.txt", false},
        {"no folder part", L"a.txt", L"\\\\?\\C:\\work\\a.txt", false},
        // The folder named through a junction, a directory link or a mount point: its entries
        // resolve below the folder's followed final path.
        {"inside a folder named through a junction", L"C:\\junction\\a.txt",
         L"\\\\?\\D:\\target\\a.txt", true},
        {"a link inside that folder", L"C:\\junction\\link", L"\\\\?\\C:\\outside\\target.txt",
         false},
        {"in a root", L"C:\\a.txt", L"\\\\?\\C:\\a.txt", true},
        {"a stream addresses its file", L"C:\\work\\a.txt:s:$DATA", L"\\\\?\\C:\\work\\a.txt",
         true},
        {"a short name listed long", L"C:\\work\\LONGNA~1.TXT", L"\\\\?\\C:\\work\\longname.txt",
         true},
        {"a short name the listing does not know", L"C:\\work\\OTHER~1.TXT",
         L"\\\\?\\C:\\work\\longname.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInFinalPaths paths;
        paths.folders = {{L"C:\\work", L"\\\\?\\C:\\work"},
                         {L"C:\\WORK", L"\\\\?\\C:\\work"},
                         {L"C:\\junction", L"\\\\?\\D:\\target"},
                         {L"C:\\", L"\\\\?\\C:\\"}};
        paths.listed = {{L"C:\\work\\LONGNA~1.TXT", L"longname.txt"}};
        StandInObject objectFinal{c.objectFinal};
        core::LinkRule rule;
        EXPECT_EQ(rule.IsObjectAt(paths, c.path, Object(objectFinal)), c.isEntry);
    }
}

// The system resolved the object to the very path it was reached by: nothing on the way is a
// link, so the folder's final path is not read. Any other spelling asks the folder.
TEST(LinkRule, AnObjectResolvedToItsOwnPathNeedsNoFolderRead)
{
    const struct
    {
        const char* name;
        std::wstring path;
        std::wstring objectFinal;
        bool isEntry;
        int folderReads;
    } cases[] = {
        {"a drive path", L"C:\\unreadable\\a.txt", L"\\\\?\\C:\\unreadable\\a.txt", true, 0},
        {"in another case", L"C:\\UNREADABLE\\A.TXT", L"\\\\?\\C:\\unreadable\\a.txt", true, 0},
        {"a share path", L"\\\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a", true, 0},
        {"a stream's file", L"C:\\unreadable\\a.txt:s:$DATA", L"\\\\?\\C:\\unreadable\\a.txt", true,
         0},
        {"a final path without its prefix", L"C:\\unreadable\\a.txt", L"C:\\unreadable\\a.txt",
         true, 0},
        // Spelled otherwise: the folder decides, and it cannot be read.
        {"a short name", L"C:\\unreadable\\LONGNA~1.TXT", L"\\\\?\\C:\\unreadable\\longname.txt",
         false, 1},
        {"a trailing dot", L"C:\\unreadable\\a.txt.", L"\\\\?\\C:\\unreadable\\a.txt", false, 1},
        {"a sibling's name", L"C:\\unreadable\\link", L"\\\\?\\C:\\unreadable\\a.txt", false, 1},
        {"the same path on another drive", L"C:\\unreadable\\a.txt",
         L"\\\\?\\D:\\unreadable\\a.txt", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInFinalPaths paths;
        StandInObject objectFinal{c.objectFinal};
        core::LinkRule rule;
        EXPECT_EQ(rule.IsObjectAt(paths, c.path, Object(objectFinal)), c.isEntry);
        EXPECT_EQ(paths.folderReads[L"C:\\unreadable"], c.folderReads);
    }
}

TEST(LinkRule, EachFolderIsReadOnceAndAWalkedFolderNotAgain)
{
    StandInFinalPaths paths;
    paths.folders = {{L"C:\\work", L"\\\\?\\C:\\work"}};
    core::LinkRule rule;
    StandInObject a{L"\\\\?\\C:\\work\\a.txt"};
    StandInObject b{L"\\\\?\\C:\\work\\b.txt"};
    StandInObject sub{L"\\\\?\\C:\\work\\sub"};
    StandInObject inner{L"\\\\?\\C:\\work\\sub\\x.txt"};
    EXPECT_TRUE(rule.IsEntry(paths, L"C:\\work", L"a.txt", Object(a)));
    EXPECT_TRUE(rule.IsEntry(paths, L"C:\\work\\", L"b.txt", Object(b)));
    EXPECT_TRUE(rule.IsEntry(paths, L"C:\\work", L"sub", Object(sub), true));
    EXPECT_TRUE(rule.IsEntry(paths, L"C:\\work\\sub", L"x.txt", Object(inner)));
    EXPECT_TRUE(rule.IsObjectAt(paths, L"C:\\work\\sub\\x.txt", Object(inner)));
    EXPECT_EQ(paths.folderReads, (std::map<std::wstring, int>{{L"C:\\work", 1}}));

    // The walked folder was replaced by a link to elsewhere since: what it holds now counts as
    // links, though the folder would now read as the other place.
    paths.folders[L"C:\\work\\sub"] = L"\\\\?\\C:\\outside";
    StandInObject outside{L"\\\\?\\C:\\outside\\x.txt"};
    EXPECT_FALSE(rule.IsEntry(paths, L"C:\\work\\sub", L"x.txt", Object(outside)));
}

// A volume without a drive letter (a shadow copy, some redirectors) gives no drive-letter final
// paths: both sides are then compared in the system's own form, never one form against the other.
TEST(LinkRule, WithoutADriveLetterFormBothSidesAreComparedInTheSystemsForm)
{
    const std::wstring shadow = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1";
    const std::wstring shadowSystem = L"\\Device\\HarddiskVolumeShadowCopy1";
    const struct
    {
        const char* name;
        std::wstring path;
        StandInObject object;
        bool isEntry;
    } cases[] = {
        {"a shadow copy's file",
         shadow + L"\\data\\a.txt",
         {std::nullopt, shadowSystem + L"\\data\\a.txt"},
         true},
        {"spelled in another case",
         shadow + L"\\DATA\\A.TXT",
         {std::nullopt, shadowSystem + L"\\data\\a.txt"},
         true},
        {"a link there to another folder",
         shadow + L"\\data\\a.txt",
         {std::nullopt, shadowSystem + L"\\other\\a.txt"},
         false},
        {"a link there to a sibling",
         shadow + L"\\data\\link",
         {std::nullopt, shadowSystem + L"\\data\\a.txt"},
         false},
        {"neither form readable", shadow + L"\\data\\a.txt", {}, false},
        {"the object has a drive form, its folder none",
         shadow + L"\\data\\a.txt",
         {L"\\\\?\\S:\\data\\a.txt", shadowSystem + L"\\data\\a.txt"},
         true},
        {"a drive-letter volume's file",
         L"C:\\work\\a.txt",
         {std::nullopt, L"\\Device\\HarddiskVolume3\\work\\a.txt"},
         true},
        // Both drive forms there and different: the system's form does not overrule them.
        {"drive forms that differ",
         L"C:\\work\\link",
         {L"\\\\?\\C:\\outside\\t.txt", L"\\Device\\HarddiskVolume3\\work\\link"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInFinalPaths paths;
        paths.folders = {{L"C:\\work", L"\\\\?\\C:\\work"}};
        paths.systemFormFolders = {{shadow + L"\\data", shadowSystem + L"\\data"},
                                   {shadow + L"\\DATA", shadowSystem + L"\\data"},
                                   {L"C:\\work", L"\\Device\\HarddiskVolume3\\work"}};
        StandInObject object = c.object;
        core::LinkRule rule;
        EXPECT_EQ(rule.IsObjectAt(paths, c.path, Object(object)), c.isEntry);
    }

    // A folder judged in the system's form keeps that path for its entries' turn.
    StandInFinalPaths paths;
    paths.systemFormFolders = {{shadow + L"\\data", shadowSystem + L"\\data\\"}};
    core::LinkRule rule;
    StandInObject sub{std::nullopt, shadowSystem + L"\\data\\sub"};
    StandInObject inner{std::nullopt, shadowSystem + L"\\data\\sub\\x.txt"};
    EXPECT_TRUE(rule.IsEntry(paths, shadow + L"\\data", L"sub", Object(sub), true));
    EXPECT_TRUE(rule.IsEntry(paths, shadow + L"\\data\\sub", L"x.txt", Object(inner)));
    EXPECT_EQ(paths.systemFormReads, (std::map<std::wstring, int>{{shadow + L"\\data", 1}}));
}

TEST(LinkRule, ADriveIsItsRootNotItsCurrentFolder)
{
    StandInFinalPaths paths;
    paths.folders = {{L"C:\\", L"\\\\?\\C:\\"}};
    core::LinkRule rule;
    StandInObject a{L"\\\\?\\C:\\a.txt"};
    // The engine names a root's entries "C:" + "\" + name.
    EXPECT_TRUE(rule.IsEntry(paths, L"C:", L"a.txt", Object(a)));
    EXPECT_TRUE(rule.IsEntry(paths, L"C:\\", L"a.txt", Object(a)));
    EXPECT_EQ(paths.folderReads, (std::map<std::wstring, int>{{L"C:\\", 1}}));
}

TEST(LinkRule, PathShapes)
{
    const struct
    {
        std::wstring path, folder, name, file;
    } cases[] = {
        {L"C:\\a\\b.txt", L"C:\\a", L"b.txt", L"C:\\a\\b.txt"},
        {L"C:\\b.txt", L"C:\\", L"b.txt", L"C:\\b.txt"},
        {L"C:\\a\\b.txt:s:$DATA", L"C:\\a", L"b.txt", L"C:\\a\\b.txt"},
        {L"\\\\server\\share\\b", L"\\\\server\\share", L"b", L"\\\\server\\share\\b"},
        {L"b.txt", L"", L"b.txt", L"b.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::FolderOf(c.path), c.folder);
        EXPECT_EQ(core::WithoutStream(c.path), c.file);
        if (!c.folder.empty()) {
            EXPECT_EQ(core::ObjectNameOf(c.path), c.name);
        }
    }
}

// A walk's top is judged with every folder above it: the list names each one below the root,
// never the root itself, in the path's own spelling.
TEST(LinkRule, FoldersBelowRootLeaveEveryKindOfRootOut)
{
    const struct
    {
        std::wstring path;
        std::vector<std::wstring> folders;
    } cases[] = {
        {L"C:\\", {}},
        {L"C:\\Vendor\\App", {L"C:\\Vendor", L"C:\\Vendor\\App"}},
        {L"c:/Vendor/App/", {L"c:/Vendor", L"c:/Vendor/App"}},
        {L"C:\\Vendor\\\\App", {L"C:\\Vendor", L"C:\\Vendor\\\\App"}},
        {L"\\\\server\\share", {}},
        {L"\\\\server\\share\\a", {L"\\\\server\\share\\a"}},
        {L"\\\\?\\C:\\a", {L"\\\\?\\C:\\a"}},
        {L"\\\\.\\C:\\a\\b", {L"\\\\.\\C:\\a", L"\\\\.\\C:\\a\\b"}},
        {L"\\\\?\\UNC\\server\\share\\a", {L"\\\\?\\UNC\\server\\share\\a"}},
        {L"\\\\?\\unc\\server\\share", {}},
        {L"\\\\?\\Volume{1}\\a", {L"\\\\?\\Volume{1}\\a"}},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\a",
         {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(core::FoldersBelowRoot(c.path), c.folders);
    }
}

// A folder is its parent's entry by its own name or the listing's long one, and is kept under
// the spelling it was asked by: what lies below it is judged against the final path read then,
// even when that spelling is a short name.
TEST(LinkRule, AFolderJudgedByItsPathIsKeptUnderThatSpelling)
{
    const struct
    {
        const char* name;
        std::wstring path;
        std::wstring objectFinal;
        bool isEntry;
    } cases[] = {
        {"its own folder", L"C:\\Vendor", L"\\\\?\\C:\\Vendor", true},
        {"a trailing separator", L"C:\\Vendor\\", L"\\\\?\\C:\\Vendor", true},
        {"a short name listed long", L"C:\\VENDOR~1", L"\\\\?\\C:\\Vendor Files", true},
        {"a host link to elsewhere", L"C:\\Vendor", L"\\\\?\\D:\\Elsewhere", false},
        {"a link to a sibling", L"C:\\Vendor", L"\\\\?\\C:\\Other", false},
        {"no folder part", L"Vendor", L"\\\\?\\C:\\Vendor", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInFinalPaths paths;
        paths.folders = {{L"C:\\", L"\\\\?\\C:\\"}};
        paths.listed = {{L"C:\\VENDOR~1", L"Vendor Files"}};
        core::LinkRule rule;
        StandInObject folder{c.objectFinal};
        EXPECT_EQ(rule.IsFolderAt(paths, c.path, Object(folder)), c.isEntry);
        if (!c.isEntry)
            continue;
        // Swapped for a link since: its entries now resolve elsewhere and are no longer its own.
        std::wstring spelled = c.path;
        if (spelled.back() == L'\\')
            spelled.pop_back();
        paths.folders[spelled] = L"\\\\?\\D:\\Elsewhere";
        StandInObject inner{c.objectFinal + L"\\x.txt"};
        StandInObject moved{L"\\\\?\\D:\\Elsewhere\\x.txt"};
        EXPECT_TRUE(rule.IsEntry(paths, spelled, L"x.txt", Object(inner)));
        EXPECT_FALSE(rule.IsEntry(paths, spelled, L"x.txt", Object(moved)));
        EXPECT_EQ(paths.folderReads[spelled], 0);
    }
}

}  // namespace
