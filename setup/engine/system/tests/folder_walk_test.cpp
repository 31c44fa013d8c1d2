#include "setup/engine/system/folder_walk.h"

#include <gtest/gtest.h>

#include "setup/engine/testing/fake_file_system.h"
#include "setup/engine/testing/windows_paths_view.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {
namespace {

using Paths = std::vector<std::string>;
using testing::FakeFileSystem;
using testing::WindowsPathsView;

// R holds a.txt, sub1 (b.txt, deep\c.txt), sub2 (d.log) and "link", a junction whose target
// holds e.txt: the walks must not go there.
FakeFileSystem MakeTree()
{
    FakeFileSystem fs;
    fs.AddFolder("R:");
    fs.AddFolder("R:\\root");
    fs.AddFile("R:\\root\\a.txt");
    fs.AddFolder("R:\\root\\sub1");
    fs.AddFile("R:\\root\\sub1\\b.txt", kAttributeReadOnly);
    fs.AddFolder("R:\\root\\sub1\\deep");
    fs.AddFile("R:\\root\\sub1\\deep\\c.txt");
    fs.AddFolder("R:\\root\\sub2");
    fs.AddFile("R:\\root\\sub2\\d.log");
    fs.AddFolder("R:\\root\\link", kAttributeReparsePoint);
    fs.AddFile("R:\\root\\link\\e.txt");
    return fs;
}

TEST(FolderWalk, ListsSubFolderResultsBeforeOwnFiles)
{
    FakeFileSystem fs = MakeTree();
    const Paths recursive = {"R:\\root\\sub1\\deep\\c.txt", "R:\\root\\sub1\\b.txt",
                             "R:\\root\\a.txt"};
    EXPECT_EQ(GetFileList(fs, "R:\\root\\*.txt", true), recursive);
    EXPECT_EQ(FindFiles(fs, "R:\\root\\*.txt", true), recursive);
    EXPECT_EQ(GetFileList(fs, "R:\\root\\*.txt", false), Paths{"R:\\root\\a.txt"});
    EXPECT_EQ(FindFiles(fs, "R:\\root\\*.*", false), Paths{"R:\\root\\a.txt"});
    EXPECT_EQ(GetFileList(fs, "R:\\missing\\*.*", true), Paths{});

    EXPECT_EQ(ListSubFolders(fs, "R:\\root", true), (Paths{"R:\\root\\sub1\\deep", "R:\\root\\sub1",
                                                           "R:\\root\\sub2", "R:\\root\\link"}));
    EXPECT_EQ(ListSubFolders(fs, "R:\\root\\", false),
              (Paths{"R:\\root\\sub1", "R:\\root\\sub2", "R:\\root\\link"}));
}

TEST(FolderWalk, DeleteFolderTreeRemovesLinksWithoutFollowingThem)
{
    FakeFileSystem fs = MakeTree();
    DeleteFolderTree(fs, "R:\\root", true);
    // Only the read-only b.txt needs its attributes reset before it goes.
    const Paths expected = {
        "delete R:\\root\\a.txt",
        "delete R:\\root\\sub1\\b.txt",
        "attributes R:\\root\\sub1\\b.txt",
        "delete R:\\root\\sub1\\b.txt",
        "delete R:\\root\\sub1\\deep\\c.txt",
        "rmdir R:\\root\\sub1\\deep",
        "rmdir R:\\root\\sub1",
        "delete R:\\root\\sub2\\d.log",
        "rmdir R:\\root\\sub2",
        "rmdir R:\\root\\link",
    };
    EXPECT_EQ(fs.log, expected);
    EXPECT_TRUE(fs.Exists("R:\\root"));
    EXPECT_FALSE(fs.Exists("R:\\root\\sub1"));
    EXPECT_TRUE(fs.Exists("R:\\root\\link\\e.txt"));  // the link's target is untouched
}

TEST(FolderWalk, DeleteFolderTreeWithoutRecurseKeepsSubFolders)
{
    FakeFileSystem fs = MakeTree();
    DeleteFolderTree(fs, "R:\\root\\", false);
    EXPECT_EQ(fs.log, (Paths{"delete R:\\root\\a.txt"}));
    EXPECT_TRUE(fs.Exists("R:\\root\\sub1\\deep\\c.txt"));
}

// A file that cannot go (another program holds it) is left with normal attributes, read-only or
// not, and the rest of the folder still goes.
TEST(FolderWalk, DeleteFolderTreeLeavesAHeldFileWithNormalAttributes)
{
    struct HeldFile : FakeFileSystem
    {
        bool RemoveFile(const std::string& path) override
        {
            if (path.find("held") != std::string::npos) {
                log.push_back("delete " + path);
                return false;
            }
            return FakeFileSystem::RemoveFile(path);
        }
    };
    for (const std::uint32_t attributes : {kAttributeNormal, kAttributeReadOnly, 0x20u | 0x2u}) {
        HeldFile fs;
        fs.AddFolder("R:");
        fs.AddFolder("R:\\root");
        fs.AddFile("R:\\root\\held.txt", attributes);
        fs.AddFile("R:\\root\\free.txt", attributes);
        DeleteFolderTree(fs, "R:\\root", true);
        std::vector<FileEntry> left = fs.List("R:\\root\\*.*");
        std::erase_if(left, [](const FileEntry& entry) { return entry.name.front() == '.'; });
        ASSERT_EQ(left.size(), 1u) << attributes;
        EXPECT_EQ(left[0].name, "held.txt");
        EXPECT_EQ(left[0].attributes, kAttributeNormal) << attributes;
    }
}

// The support folder's, the installer cache's and the media folders' clean-ups empty a folder
// the run computed; one that came out as a drive's root, a share's root or nothing is left alone.
// The paths go through Windows' path rules with R:\root as the current folder, so each spelling
// reaches the root or the current folder it names and a removal would show.
TEST(FolderWalk, DeleteFolderTreeLeavesRootsAndTheCurrentFolderAlone)
{
    for (const char* folder : {"R:", "R:\\", "r:/", "", "\\", "R:\\root\\..", "R:\\root\\.\\..",
                               ".", ".\\", "..", "sub1\\..", "R:.", "\\\\?\\R:\\", "\\\\.\\R:"}) {
        FakeFileSystem fs = MakeTree();
        WindowsPathsView view(fs, "R:\\root");
        DeleteFolderTree(view, folder, true);
        EXPECT_TRUE(fs.log.empty()) << folder << ": " << ::testing::PrintToString(fs.log);
    }
    FakeFileSystem share;
    share.AddFolder("\\\\server\\share");
    share.AddFile("\\\\server\\share\\doc.txt");
    WindowsPathsView view(share, "R:\\root");
    for (const char* folder : {"\\\\server\\share", "\\\\server\\share\\", "//server/share"}) {
        DeleteFolderTree(view, folder, true);
        EXPECT_TRUE(share.Exists("\\\\server\\share\\doc.txt")) << folder;
    }
    // The same view empties what is named properly, relative or not.
    for (const char* folder : {"sub1", ".\\sub2", "R:\\root\\sub1\\..\\sub2"}) {
        FakeFileSystem fs = MakeTree();
        WindowsPathsView relative(fs, "R:\\root");
        DeleteFolderTree(relative, folder, true);
        EXPECT_FALSE(fs.log.empty()) << folder;
        EXPECT_TRUE(fs.Exists("R:\\root\\a.txt")) << folder;
    }
}

// A top folder that is itself a link or mount point, or lies below one, is not walked: the link's
// target keeps its files.
TEST(FolderWalk, DeleteFolderTreeDoesNotWalkALinkedTopFolder)
{
    FakeFileSystem fs = MakeTree();
    fs.AddFolder("R:\\root\\link\\inner");
    fs.AddFolder("R:\\root\\link\\inner\\deepest");
    fs.AddFile("R:\\root\\link\\inner\\deepest\\f.txt");
    for (const char* folder : {"R:\\root\\link", "R:\\root\\link\\", "R:\\root\\link\\inner",
                               "R:\\root\\link\\inner\\deepest\\"}) {
        DeleteFolderTree(fs, folder, true);
        EXPECT_TRUE(fs.log.empty()) << folder << ": " << ::testing::PrintToString(fs.log);
        EXPECT_TRUE(fs.Exists("R:\\root\\link\\e.txt")) << folder;
        EXPECT_TRUE(fs.Exists("R:\\root\\link\\inner\\deepest\\f.txt")) << folder;
    }
}

TEST(FolderWalk, ForceFoldersRecordedListsCreatedFoldersOutermostFirst)
{
    struct Case
    {
        std::string path;
        Paths refuse;
        bool result;
        Paths created;
    };
    const Case cases[] = {
        {"D:\\A\\B\\E", {}, true, {"D:\\A\\B", "D:\\A\\B\\E"}},
        {"D:\\A\\B\\E\\", {}, true, {"D:\\A\\B", "D:\\A\\B\\E"}},
        {"D:\\A", {}, true, {}},
        {"D:", {}, true, {}},
        {"D:\\A\\B\\E", {"D:\\A\\B\\E"}, false, {"D:\\A\\B"}},
        {"D:\\A\\B\\E", {"D:\\A\\B"}, false, {}},
    };
    for (const Case& c : cases) {
        FakeFileSystem fs;
        fs.AddFolder("D:");
        fs.AddFolder("D:\\A");
        fs.refuseCreate = c.refuse;
        rtl::TStringList created;
        EXPECT_EQ(ForceFoldersRecorded(fs, c.path, created), c.result) << c.path;
        EXPECT_EQ(created.Items(), c.created) << c.path;
    }

    FakeFileSystem fs;
    rtl::TStringList created;
    try {
        ForceFoldersRecorded(fs, "", created);
        FAIL() << "empty path accepted";
    } catch (const rtl::EInOutError& e) {
        EXPECT_STREQ(e.what(), "Unable to create directory");
        EXPECT_EQ(e.ErrorCode(), 3);
    }
}

TEST(FolderWalk, GetLongPathRebuildsFromFoundNames)
{
    FakeFileSystem fs;
    fs.AddFolder("C:");
    fs.AddFolder("C:\\Program Files");
    fs.AddFile("C:\\Program Files\\Read Me.txt");
    const std::pair<std::string, std::string> cases[] = {
        {"c:\\program files\\read me.txt", "c:\\Program Files\\Read Me.txt"},
        {"\"C:\\PROGRAM FILES\\\"", "C:\\Program Files"},
        {"C:\\Program Files\\missing.txt", "C:\\Program Files\\missing.txt"},
        {"C:\\nowhere\\read me.txt", "C:\\nowhere\\read me.txt"},
        {"C:", "C:"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(GetLongPath(fs, path), expected) << path;
}

}  // namespace
}  // namespace setup::engine
