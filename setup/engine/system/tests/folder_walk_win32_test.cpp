// The folder walks over the Win32 view, on trees holding entries that lead out of them: names
// that best-fit conversion to ANSI turns into "..\victim", and host links under Wine.
#include <gtest/gtest.h>

#include "core/text_convert.h"
#include "setup/engine/system/file_system_win32.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/engine/system/listed_name_win32.h"
#include "tests/support/walk_hazards_win32.h"

namespace setup::engine {
namespace {

using testsupport::WalkHazards;

// The lines the listing reports for the length of a scope.
class CollectedReport
{
public:
    CollectedReport()
    {
        SetLeftEntryReport([this](const std::string& line) { lines.push_back(line); });
    }
    ~CollectedReport() { SetLeftEntryReport(nullptr); }
    std::vector<std::string> lines;
};

// What every listing walk of the tree found, for a look at where it went.
std::vector<std::string> EverythingListed(const std::string& tree)
{
    std::vector<std::string> listed;
    for (auto list : {GetFileList(tree + "\\*.*", true), FindFiles(tree + "\\*.*", true),
                      ListSubFolders(tree, true)})
        listed.insert(listed.end(), list.begin(), list.end());
    return listed;
}

bool Mentions(const std::vector<std::string>& paths, const std::string& text)
{
    for (const std::string& path : paths)
        if (path.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(FolderWalkHazards, LookAlikeNamesAreLeftAndReportedNeverWalked)
{
    for (const bool recurse : {true, false}) {
        SCOPED_TRACE(recurse ? "the tree" : "the tree's own files");
        const WalkHazards hazards(WalkHazards::Kind::LookAlikeNames);
        const std::vector<std::string> listed = EverythingListed(hazards.Tree());
        EXPECT_TRUE(Mentions(listed, "plain.txt"));
        EXPECT_FALSE(Mentions(listed, "victim"));
        CollectedReport report;
        DeleteFolderTree(hazards.Tree(), recurse);
        EXPECT_EQ(hazards.OutsideDamage(), "");
        EXPECT_TRUE(hazards.HazardsStayed());
        EXPECT_FALSE(testsupport::FileExists(core::AnsiToWide(hazards.Tree() + "\\plain.txt")));
        // Each listing of the tree's folder reports both names it left.
        ASSERT_GE(report.lines.size(), 2u);
        EXPECT_NE(report.lines.front().find(hazards.Tree() + "\\<U+FF0E><U+FF0E><U+FF3C>victim"),
                  std::string::npos)
            << report.lines.front();
    }
}

TEST(FolderWalkHazards, HostLinksAreNeitherWalkedNorRemovedThrough)
{
    const struct
    {
        const char* walk;
        const char* folder;
        bool recurse;
        std::vector<const char*> removed;  // the tree's own files the walk takes
        std::vector<const char*> kept;
    } walks[] = {
        {"the tree", "tree", true, {"plain.txt", "sub\\x.txt"}, {}},
        {"the tree's own files", "tree", false, {"plain.txt"}, {"sub\\x.txt"}},
        // Nothing is the walk's: its top leads out of the tree.
        {"a link as the top", "tree\\folder-link", true, {}, {"plain.txt", "sub\\x.txt"}},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.walk);
        const WalkHazards hazards(WalkHazards::Kind::HostLinks);
        if (!hazards.Made())
            GTEST_SKIP() << "host links are made only under Wine";
        const std::vector<std::string> listed = EverythingListed(hazards.Tree());
        EXPECT_TRUE(Mentions(listed, "sub\\x.txt"));
        EXPECT_TRUE(Mentions(listed, "plain.txt"));
        EXPECT_FALSE(Mentions(listed, "inner.txt"));
        DeleteFolderTree(hazards.Path(walk.folder), walk.recurse);
        EXPECT_EQ(hazards.OutsideDamage(), "");
        EXPECT_TRUE(hazards.HazardsStayed());
        const auto inTree = [&](const char* file) {
            return testsupport::FileExists(core::AnsiToWide(hazards.Tree() + "\\" + file));
        };
        for (const char* file : walk.removed)
            EXPECT_FALSE(inTree(file)) << file;
        for (const char* file : walk.kept)
            EXPECT_TRUE(inTree(file)) << file;
    }
    // Named one by one, the links are left too.
    const WalkHazards hazards(WalkHazards::Kind::HostLinks);
    IFileSystemView& view = Win32FileSystem();
    EXPECT_FALSE(view.SetAttributes(hazards.Path("tree\\file-link"), kAttributeReadOnly));
    EXPECT_FALSE(view.RemoveFile(hazards.Path("tree\\file-link")));
    EXPECT_FALSE(view.RemoveFolder(hazards.Path("tree\\folder-link")));
    EXPECT_TRUE(view.RemoveFile(hazards.Path("tree\\plain.txt")));
    EXPECT_EQ(hazards.OutsideDamage(), "");
    EXPECT_TRUE(hazards.HazardsStayed());
}

}  // namespace
}  // namespace setup::engine
