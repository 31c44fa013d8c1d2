/*
 * Tests the file search functions against an in-memory FakeFileSystem. They cover listing order
 * under the recurse and folder flags, stopping midway, the progress variables the searching
 * variant publishes, joining found paths into one text, and recursive deletion. The fixture gives
 * VariableNames its own ScriptVariables, so GetVariable reads what the searches wrote. Its
 * SearchProgress keeps its tick from one search to the next within a test.
 */
#include "setup/engine/statements/file_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "setup/engine/script/variables.h"
#include "setup/engine/testing/fake_file_system.h"
#include "setup/engine/testing/variable_names.h"
#include "setup/engine/testing/windows_paths_view.h"

namespace setup::engine {
namespace {

using Paths = std::vector<std::string>;
using testing::FakeFileSystem;

// C:\X holds S (a.txt, E\ empty), b.txt and c.doc; "L" is a junction back to C:\X whose listed
// child stands for everything a walk through it would reach.
FakeFileSystem MakeTree()
{
    FakeFileSystem fs;
    // The drive root is added as a folder so that C:\X has an existing parent.
    fs.AddFolder("C:");
    fs.AddFolder("C:\\X");
    fs.AddFolder("C:\\X\\S");
    fs.AddFile("C:\\X\\S\\a.txt");
    fs.AddFolder("C:\\X\\S\\E");
    fs.AddFile("C:\\X\\b.txt");
    fs.AddFile("C:\\X\\c.doc");
    // L is marked as a reparse point; outside.txt under it lets the tests see whether a walk or a
    // delete went inside.
    fs.AddFolder("C:\\X\\L", kAttributeReparsePoint);
    fs.AddFile("C:\\X\\L\\outside.txt");
    return fs;
}

class FileSearch : public ::testing::Test, protected testing::VariableNames
{
protected:
    // VariableNames reads through this override, which points it at the same store the searches
    // write to.
    ScriptVariables& RunVariables() override { return variables; }

    SearchProgress progress;
    ScriptVariables variables;
};

TEST_F(FileSearch, OrderFlagsAndMasks)
{
    struct Case
    {
        const char* path;
        bool recurse;
        bool folders;
        Paths expected;
    };
    // The expected lists show the walk order. In each folder, subfolders come before files. A
    // subfolder's contents come before the subfolder itself (E, a.txt, then S). L is listed but
    // its child never is.
    const Case cases[] = {
        {"C:\\X\\*.txt", false, false, {"C:\\X\\b.txt"}},
        {"C:\\X\\*.txt", true, false, {"C:\\X\\S\\a.txt", "C:\\X\\b.txt"}},
        {"C:\\X\\*.txt",
         true,
         true,
         {"C:\\X\\S\\E", "C:\\X\\S\\a.txt", "C:\\X\\S", "C:\\X\\L", "C:\\X\\b.txt"}},
        {"C:\\X\\*.txt", false, true, {"C:\\X\\S", "C:\\X\\L", "C:\\X\\b.txt"}},
        // Folders are listed whatever the mask.
        {"C:\\X\\*.none", true, true, {"C:\\X\\S\\E", "C:\\X\\S", "C:\\X\\L"}},
        {"C:\\X\\*.*", false, false, {"C:\\X\\b.txt", "C:\\X\\c.doc"}},
        {"C:\\Missing\\*.*", true, true, {}},
    };
    // A fresh tree per case, and both variants must agree; the stop callback of the searching one
    // never stops.
    for (const Case& c : cases) {
        FakeFileSystem fs = MakeTree();
        const std::string label =
            std::string(c.path) + (c.recurse ? " r" : "") + (c.folders ? " f" : "");
        EXPECT_EQ(FindAllFilesDirect(fs, c.path, c.recurse, c.folders), c.expected) << label;
        EXPECT_EQ(FindAllFiles(fs, c.path, c.recurse, c.folders, progress, variables,
                               [] { return false; }),
                  c.expected)
            << label;
    }
}

TEST_F(FileSearch, AStopKeepsWhatWasFoundSoFar)
{
    FakeFileSystem fs = MakeTree();
    const Paths all = FindAllFilesDirect(fs, "C:\\X\\*.*", true, true);
    // The six entries are E, a.txt, S, L, b.txt and c.doc, in that order.
    ASSERT_EQ(all.size(), 6u);
    // With folders listed every entry is followed by a stop check.
    for (std::size_t stopAt = 1; stopAt <= all.size(); ++stopAt) {
        std::size_t checks = 0;
        // The callback answers true on its stopAt-th call. The result must be exactly the first
        // stopAt entries, and no check may run after the stop.
        const Paths found = FindAllFiles(fs, "C:\\X\\*.*", true, true, progress, variables,
                                         [&] { return ++checks >= stopAt; });
        EXPECT_EQ(found, Paths(all.begin(), all.begin() + static_cast<long>(stopAt))) << stopAt;
        EXPECT_EQ(checks, stopAt);
    }
}

TEST_F(FileSearch, PublishesATickPerFolderAndEachFileFound)
{
    FakeFileSystem fs = MakeTree();
    FindAllFiles(fs, "C:\\X\\*.txt", true, false, progress, variables, [] { return false; });
    // Besides the tick, the progress text holds the last file found.
    EXPECT_EQ(progress.tick.load(), 3);  // X, S and S\E; the link is not entered
    EXPECT_EQ(GetVariable("TARQ_thProgress"), "3");
    EXPECT_EQ(GetVariable("TARQ_thMax"), "100");
    EXPECT_EQ(GetVariable("TARQ_thMin"), "0");
    EXPECT_EQ(GetVariable("TARQ_thProgressText"), "C:\\X\\b.txt");

    // The tick goes on from search to search and wraps after 100.
    for (int i = 3; i < 100; ++i)
        FindAllFiles(fs, "C:\\Missing\\*.*", false, false, progress, variables,
                     [] { return false; });
    EXPECT_EQ(GetVariable("TARQ_thProgress"), "100");
    FindAllFiles(fs, "C:\\Missing\\*.*", false, false, progress, variables, [] { return false; });
    EXPECT_EQ(GetVariable("TARQ_thProgress"), "0");
    // The plain search publishes nothing.
    FindAllFilesDirect(fs, "C:\\X\\*.*", true, true);
    // The tick stays at 0 from the wrap, since the plain search adds none.
    EXPECT_EQ(progress.tick.load(), 0);
}

TEST_F(FileSearch, JoinedTextQuotesWhatWouldSplitIt)
{
    struct Case
    {
        Paths paths;
        const char* joined;
    };
    // Quoting happens only for paths with a space, quote, pipe or tab; embedded quotes are
    // doubled. Bytes above 0x7F alone leave a path unquoted.
    const Case cases[] = {
        {{}, ""},
        {{"C:\\a.txt"}, "C:\\a.txt"},
        {{"C:\\a b.txt", "C:\\c.txt"}, "\"C:\\a b.txt\"|C:\\c.txt"},
        {{"C:\\say \"hi\".txt"}, "\"C:\\say \"\"hi\"\".txt\""},
        {{"C:\\a|b", "C:\\tab\there"}, "\"C:\\a|b\"|\"C:\\tab\there\""},
        {{"C:\\d\xE9j\xE0.txt"}, "C:\\d\xE9j\xE0.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinFoundPaths(c.paths), c.joined);
}

TEST_F(FileSearch, RecursiveDeleteEmptiesTheTreeInPassesAndKeepsTheRoot)
{
    FakeFileSystem fs;
    fs.AddFolder("C:");
    fs.AddFolder("C:\\X");
    fs.AddFolder("C:\\X\\A");
    fs.AddFolder("C:\\X\\A\\B");
    fs.AddFolder("C:\\X\\A\\B\\C");
    // The read-only file must go too, or C:\X\A\B could never be removed.
    fs.AddFile("C:\\X\\A\\B\\f.txt", kAttributeReadOnly);
    fs.AddFile("C:\\X\\top.txt");
    DeleteFilesRecursive(fs, "C:\\X\\*.*");
    EXPECT_TRUE(fs.FolderExists("C:\\X"));
    EXPECT_EQ(FindAllFilesDirect(fs, "C:\\X\\*.*", true, true), Paths{});
    // From the end of the list an outer folder is tried before its inner one: several passes.
    EXPECT_GE(std::count(fs.log.begin(), fs.log.end(), "rmdir C:\\X\\A"), 2);
}

TEST_F(FileSearch, RecursiveDeleteKeepsOtherFilesTheirFoldersAndWhatLinksReach)
{
    FakeFileSystem fs = MakeTree();
    // T holds only a .txt file, so emptying it also removes the folder.
    fs.AddFolder("C:\\X\\T");
    fs.AddFile("C:\\X\\T\\gone.txt");
    DeleteFilesRecursive(fs, "C:\\X\\*.txt");
    // Only c.doc is left listed, yet the file behind the link survives and no logged operation
    // names it.
    EXPECT_EQ(FindAllFilesDirect(fs, "C:\\X\\*.*", true, true), Paths{"C:\\X\\c.doc"});
    EXPECT_TRUE(fs.Exists("C:\\X\\L\\outside.txt"));
    for (const std::string& entry : fs.log)
        EXPECT_EQ(entry.find("outside"), std::string::npos) << entry;
}

// A mask is a name of the folder's entries: one that climbs out ("../*.*", "..") would list another
// folder's, and is left alone. Dots inside a name are the name's.
TEST_F(FileSearch, RecursiveDeleteLeavesAMaskThatListsAnotherFolder)
{
    FakeFileSystem fs = MakeTree();
    // Every call goes through the view over the same fake, so any change would show up in the
    // fake's log.
    testing::WindowsPathsView view(fs);
    for (const char* path :
         {"C:\\X\\S\\../*.txt", "C:\\X\\S\\E\\..", "C:\\X\\S\\E\\. .", "C:\\X\\S\\E/../../*.*"}) {
        DeleteFilesRecursive(view, path);
        EXPECT_TRUE(fs.log.empty()) << path << ": " << ::testing::PrintToString(fs.log);
    }
    // ".." inside a file name is not a path element, so this is an ordinary mask that removes just
    // that file.
    fs.AddFile("C:\\X\\S\\a..b.txt");
    DeleteFilesRecursive(view, "C:\\X\\S\\a..b.txt");
    EXPECT_FALSE(fs.Exists("C:\\X\\S\\a..b.txt"));
    EXPECT_TRUE(fs.Exists("C:\\X\\S\\a.txt"));
}

}  // namespace
}  // namespace setup::engine
