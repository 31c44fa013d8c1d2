// Placing acquired media with the Windows file operations, in a scratch folder under Wine.
#include <gtest/gtest.h>

#include "core/text_convert.h"
#include "setup/engine/media/media_files_win32.h"
#include "setup/engine/media/media_placement.h"
#include "setup/engine/media/transfer_folder.h"
#include "setup/engine/system/folder_walk.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/walk_hazards_win32.h"

namespace {

using namespace setup::engine;
using testsupport::FileExists;
using testsupport::FolderExists;

class MediaPlacementTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& relative) { return scratch.NarrowPath() + relative; }
    std::string Put(const std::string& relative, const std::string& bytes)
    {
        const std::size_t slash = relative.rfind('\\');
        if (slash != std::string::npos)
            scratch.Make(relative.substr(0, slash));
        return scratch.Write(relative, bytes);
    }
    bool Exists(const std::string& relative)
    {
        return FileExists(scratch / std::wstring(relative.begin(), relative.end()));
    }

    testsupport::ScratchFolder scratch;
    IMediaFiles& files = Win32MediaFiles();
};

TEST_F(MediaPlacementTest, TransferFolderCopiesOrMovesTheTreeReplacingWhatIsThere)
{
    Put("from\\a.txt", "a");
    Put("from\\sub\\deep\\b.txt", "b");
    Put("to\\a.txt", "old");
    ASSERT_TRUE(TransferFolder(files, Path("from"), Path("to"), false));
    EXPECT_EQ(scratch.Read("to\\a.txt"), "a");
    EXPECT_EQ(scratch.Read("to\\sub\\deep\\b.txt"), "b");
    EXPECT_TRUE(Exists("from\\a.txt"));

    Put("from\\a.txt", "new");
    // A read-only file in the way is replaced too.
    ::SetFileAttributesW((scratch / L"to\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(TransferFolder(files, Path("from\\"), Path("to\\"), true));
    EXPECT_EQ(scratch.Read("to\\a.txt"), "new");
    EXPECT_FALSE(FolderExists(scratch / L"from"));
}

TEST_F(MediaPlacementTest, FileTableRowsPlaceFilesAndTheRestMovesWhole)
{
    Put("tarq\\Core\\0000000A\\app.exe", "app");
    Put("tarq\\Core\\0000000B\\shared.dll", "dll");
    Put("tarq\\Core\\extra\\notes.txt", "notes");
    Put("data\\bin\\app.exe", "old app");
    const std::vector<std::string> table{
        "core",  "0000000A\\app.exe",    "bin",
        "Other", "0000000C\\other.txt",  "other",
        "CORE",  "0000000B\\shared.dll", "bin\\",
        "Core",  "0000000B\\shared.dll", "system",  // the same file in a second place
    };
    ASSERT_TRUE(PlaceExtractedMedia(files, table, {Path("tarq"), "Core", Path("data")}));
    EXPECT_EQ(scratch.Read("data\\bin\\app.exe"), "app");
    EXPECT_EQ(scratch.Read("data\\bin\\shared.dll"), "dll");
    EXPECT_EQ(scratch.Read("data\\system\\shared.dll"), "dll");
    EXPECT_EQ(scratch.Read("data\\Core\\extra\\notes.txt"), "notes");
    EXPECT_FALSE(Exists("data\\other\\other.txt"));
    EXPECT_FALSE(FolderExists(scratch / L"tarq\\Core"));
}

TEST_F(MediaPlacementTest, AMissingStoredFileFailsThePlacement)
{
    Put("tarq\\Core\\x.txt", "x");
    Put("data\\bin\\gone.exe", "old");
    const std::vector<std::string> table{"Core", "0000000A\\gone.exe", "bin"};
    EXPECT_FALSE(PlaceExtractedMedia(files, table, {Path("tarq"), "Core", Path("data")}));
    // The file it would have replaced stays.
    EXPECT_EQ(scratch.Read("data\\bin\\gone.exe"), "old");
}

TEST_F(MediaPlacementTest, OfflineMediaAreCopiedFromTheSourceAndMovedOnlyFromTheTemporaryFolder)
{
    Put("source\\offline\\pkg\\a.cab", "cab");
    Put("source\\mergemod\\m.msm", "msm");
    Put("source\\data\\readme.txt", "r");  // no "offline" here: the parent is used
    std::vector<std::string> texts;
    OfflineCopyEvents events;
    events.progress = [&](std::string_view text, std::int64_t) { texts.emplace_back(text); };
    OfflineMedia media{Path("source\\data"), Path("target"), Path("temp"), false};
    ASSERT_TRUE(CopyOfflineMedia(files, media, events));
    EXPECT_EQ(scratch.Read("target\\offline\\pkg\\a.cab"), "cab");
    EXPECT_EQ(scratch.Read("target\\m.msm"), "msm");
    // The installation source keeps its media.
    EXPECT_TRUE(Exists("source\\offline\\pkg\\a.cab"));
    EXPECT_TRUE(Exists("source\\mergemod\\m.msm"));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "a.cab, 1% complete"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "m.msm, 51% complete"), texts.end());

    Put("temp\\run\\offline\\b.cab", "b");
    media = {Path("temp\\run"), Path("target2"), Path("temp"), false};
    ASSERT_TRUE(CopyOfflineMedia(files, media, events));
    EXPECT_EQ(scratch.Read("target2\\offline\\b.cab"), "b");
    EXPECT_FALSE(Exists("temp\\run\\offline\\b.cab"));

    // Cancelled between two files.
    events.terminated = [] { return true; };
    media = {Path("source"), Path("target3"), Path("temp"), false};
    EXPECT_FALSE(CopyOfflineMedia(files, media, events));
    EXPECT_FALSE(Exists("target3\\offline\\pkg\\a.cab"));
}

TEST_F(MediaPlacementTest, CopyToCacheReplacesOnlyATargetOfAnotherSize)
{
    const std::string source = Put("a.7zip", "12345");
    const std::string target = Path("cache\\a.7zip");
    ASSERT_TRUE(CopyToCache(files, source, target, false));
    EXPECT_EQ(scratch.Read("cache\\a.7zip"), "12345");
    Put("cache\\a.7zip", "abcde");
    ASSERT_TRUE(CopyToCache(files, source, target, false));
    EXPECT_EQ(scratch.Read("cache\\a.7zip"), "abcde");
    EXPECT_TRUE(CopyToCache(files, source, "relative\\a.7zip", false));
    EXPECT_FALSE(Exists("relative\\a.7zip"));
}

// Extracted media holding entries that lead out of it (names that best-fit conversion to ANSI
// turns into "..\victim", host links under Wine): its placement and the clean-up after it
// neither move nor remove anything beside it, and a link fails the placement.
TEST_F(MediaPlacementTest, PlacementAndCleanUpStayInTheExtractedTree)
{
    using testsupport::WalkHazards;
    for (const WalkHazards::Kind kind :
         {WalkHazards::Kind::LookAlikeNames, WalkHazards::Kind::HostLinks}) {
        const WalkHazards hazards(kind);
        if (!hazards.Made())
            GTEST_SKIP() << "host links are made only under Wine";
        const bool linked = kind == WalkHazards::Kind::HostLinks;
        EXPECT_EQ(TransferFolder(files, hazards.Tree(), hazards.Path("placed"), true), !linked);
        DeleteFolderTree(files, hazards.Tree(), true);
        EXPECT_EQ(hazards.OutsideDamage(), "");
        EXPECT_TRUE(hazards.HazardsStayed());
        if (!linked) {
            EXPECT_TRUE(FileExists(core::AnsiToWide(hazards.Path("placed\\plain.txt"))));
        }
    }
}

// A link (a host link under Wine, made by another user) at the source tree, above it, at the
// target, above it or at a folder below it: the transfer fails, and what the link names keeps
// its files as they were; so does the source's own tree reached through a link above it.
TEST_F(MediaPlacementTest, TransferFolderGoesThroughNoLink)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const struct
    {
        const char* name;
        const char* link;    // made to "outside"
        const char* source;  // the tree "real\\from" holds a.txt and sub\\b.txt
        const char* target;
    } cases[] = {
        {"a link above the source", "via", "via\\from", "to"},
        {"a link as the source", "via", "via", "to"},
        {"a link as the target", "to", "real\\from", "to"},
        {"a link above the target", "to", "real\\from", "to\\deeper"},
        {"a link at a folder of the target", "to\\sub", "real\\from", "to"},
    };
    for (const bool move : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (move ? ", moving" : ", copying"));
            testsupport::ScratchFolder tree;
            const auto write = [&](const std::string& relative, const std::string& bytes) {
                const std::size_t slash = relative.rfind('\\');
                if (slash != std::string::npos)
                    tree.Make(relative.substr(0, slash));
                tree.Write(relative, bytes);
            };
            write("real\\from\\a.txt", "a");
            write("real\\from\\sub\\b.txt", "b");
            write("outside\\a.txt", "outside a");
            write("outside\\sub\\b.txt", "outside b");
            write("outside\\from\\a.txt", "outside from a");
            tree.Make("outside\\deeper");
            if (std::string(c.link) == "to\\sub")
                tree.Make("to");
            const std::wstring link = tree / core::AnsiToWide(c.link);
            const testsupport::HostLink made(
                link, tree / (std::string(c.link) == "via" ? L"real" : L"outside"));
            ASSERT_TRUE(made.Made());
            // What the link names is the source's own tree for "via", the outside else.
            EXPECT_FALSE(TransferFolder(files, tree.NarrowPath() + c.source,
                                        tree.NarrowPath() + c.target, move));
            EXPECT_EQ(tree.Read("real\\from\\a.txt"), "a");
            EXPECT_EQ(tree.Read("real\\from\\sub\\b.txt"), "b");
            EXPECT_EQ(tree.Read("outside\\a.txt"), "outside a");
            EXPECT_EQ(tree.Read("outside\\sub\\b.txt"), "outside b");
            EXPECT_EQ(tree.Read("outside\\from\\a.txt"), "outside from a");
            EXPECT_TRUE(testsupport::FolderNames(tree / L"outside\\deeper").empty());
            EXPECT_EQ(testsupport::FolderNames(tree / L"outside").size(), 4u);
        }
    }
}

// The sub-folder "from\\sub" of a test's tree swapped for a host link to its folder "outside",
// once.
class SubFolderSwap
{
public:
    explicit SubFolderSwap(const testsupport::ScratchFolder& tree) : m_tree(tree) {}
    void Before(const std::string& from)
    {
        if (m_link || from.find("\\sub\\") == std::string::npos)
            return;
        const std::wstring sub = m_tree / L"from\\sub";
        EXPECT_TRUE(::MoveFileW(sub.c_str(), (m_tree / L"moved").c_str()));
        m_link = std::make_unique<testsupport::HostLink>(sub, m_tree / L"outside");
        EXPECT_TRUE(m_link->Made());
    }
    bool Done() const { return m_link != nullptr; }

private:
    const testsupport::ScratchFolder& m_tree;
    std::unique_ptr<testsupport::HostLink> m_link;
};

// Media files (and each transfer they make) on which the swap comes just before the first move or
// copy of a file of the sub-folder, after the folder was listed, as another program could do at
// that moment.
class SwapBeforeFirstMove final : public IMediaFiles
{
public:
    SwapBeforeFirstMove(IMediaFiles& inner, SubFolderSwap& swap,
                        std::unique_ptr<IMediaFiles> own = nullptr)
        : m_own(std::move(own)), m_inner(m_own ? *m_own : inner), m_swap(swap)
    {}
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        return m_inner.List(pattern);
    }
    bool FolderExists(const std::string& path) override { return m_inner.FolderExists(path); }
    bool CreateFolder(const std::string& path) override { return m_inner.CreateFolder(path); }
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override
    {
        return m_inner.SetAttributes(path, attributes);
    }
    bool RemoveFile(const std::string& path) override { return m_inner.RemoveFile(path); }
    bool RemoveFolder(const std::string& path) override { return m_inner.RemoveFolder(path); }
    bool IsLinkedFolder(const std::string& folder) override
    {
        return m_inner.IsLinkedFolder(folder);
    }
    std::unique_ptr<IFileSystemView> NewWalk() override { return m_inner.NewWalk(); }
    std::unique_ptr<IMediaFiles> NewTransfer() override
    {
        std::unique_ptr<IMediaFiles> transfer = m_inner.NewTransfer();
        if (!transfer)
            return nullptr;
        return std::make_unique<SwapBeforeFirstMove>(m_inner, m_swap, std::move(transfer));
    }
    bool FileExists(const std::string& path) override { return m_inner.FileExists(path); }
    bool Move(const std::string& from, const std::string& to) override
    {
        m_swap.Before(from);
        return m_inner.Move(from, to);
    }
    bool MoveReplacing(const std::string& from, const std::string& to) override
    {
        m_swap.Before(from);
        return m_inner.MoveReplacing(from, to);
    }
    bool Copy(const std::string& from, const std::string& to, bool overwrite) override
    {
        m_swap.Before(from);
        return m_inner.Copy(from, to, overwrite);
    }
    std::uint64_t Size(const std::string& path) override { return m_inner.Size(path); }
    void Compress(const std::string& path, bool compress) override
    {
        m_inner.Compress(path, compress);
    }

private:
    std::unique_ptr<IMediaFiles> m_own;
    IMediaFiles& m_inner;
    SubFolderSwap& m_swap;
};

TEST_F(MediaPlacementTest, ASubFolderSwappedForALinkAfterItsListingIsNotMovedThrough)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    Put("from\\a.txt", "a");
    Put("from\\sub\\b.txt", "b");
    Put("outside\\b.txt", "outside b");
    SubFolderSwap swap(scratch);
    SwapBeforeFirstMove view(files, swap);
    EXPECT_FALSE(TransferFolder(view, Path("from"), Path("to"), true));
    ASSERT_TRUE(swap.Done());
    EXPECT_EQ(scratch.Read("outside\\b.txt"), "outside b");
    EXPECT_FALSE(Exists("to\\sub\\b.txt"));
}

// The file table's rows go through no link either: not at a row's target folder, nor at a folder
// of a stored path in the extracted tree. What the link names keeps its file.
TEST_F(MediaPlacementTest, FileTableRowsGoThroughNoLink)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const struct
    {
        const char* name;
        const char* link;    // made to "outside", which holds app.exe
        const char* parent;  // made before the link
        const char* extracted;
    } cases[] = {
        {"a link at a row's target folder", "data\\bin", "data", "tarq\\Core\\0000000A\\app.exe"},
        {"a link at a stored path's folder", "tarq\\Core\\0000000A", "tarq\\Core", nullptr},
        {"a link above the extracted tree", "tarq", nullptr, "outside\\Core\\0000000A\\app.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder tree;
        const auto write = [&](const std::string& relative, const std::string& bytes) {
            tree.Make(relative.substr(0, relative.rfind('\\')));
            tree.Write(relative, bytes);
        };
        write("outside\\app.exe", "outside app");
        if (c.extracted)
            write(c.extracted, "extracted app");
        if (c.parent)
            tree.Make(c.parent);
        const testsupport::HostLink made(tree / core::AnsiToWide(c.link), tree / L"outside");
        ASSERT_TRUE(made.Made());
        const std::vector<std::string> table{"Core", "0000000A\\app.exe", "bin"};
        EXPECT_FALSE(PlaceExtractedMedia(
            files, table, {tree.NarrowPath() + "tarq", "Core", tree.NarrowPath() + "data"}));
        EXPECT_EQ(tree.Read("outside\\app.exe"), "outside app");
        if (c.extracted) {
            EXPECT_EQ(tree.Read(c.extracted), "extracted app");
        }
        // Through the link at data\\bin this is outside's own file, checked above.
        if (std::string(c.link) != "data\\bin") {
            EXPECT_FALSE(testsupport::FileExists(tree / L"data\\bin\\app.exe"));
        }
    }
}

}  // namespace
