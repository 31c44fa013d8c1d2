// Host symbolic links under Wine: listed as ordinary files and folders, and every open, move or
// deletion through them reaches what they name. The engine tells them by opening them, never
// writes, walks, moves or deletes through them, and leaves them standing: the objects they name,
// outside what was asked for, keep their content.
#include "core/text_convert.h"
#include "shred/engine/path_walker.h"
#include "shred/engine/shred_exports.h"
#include "shred/engine/system_win32.h"
#include "shred/engine/tests/shred_forms_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

namespace shred::testing {
namespace {

std::string Content(const std::wstring& path)
{
    const std::vector<std::uint8_t> bytes = testsupport::ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Outside the shredded tree: a file and a folder that links inside the tree name.
// holder\tree: plain.txt, sub\x.txt, file-link -> outside\target.txt,
// folder-link -> outside\folder; holder-link -> holder, a link above the tree.
// The whole fixture lives in its own scratch folder, which goes last: the links go first, by the
// host's rm, and their targets stay.
struct LinkedTree
{
    LinkedTree()
        : tree(scratch / L"holder\\tree"),
          outside(scratch / L"outside"),
          fileLink(tree + L"\\file-link", outside + L"\\target.txt"),
          folderLink(tree + L"\\folder-link", outside + L"\\folder"),
          holderLink(scratch / L"holder-link", scratch / L"holder"),
          viaLink(scratch / L"holder-link\\tree")
    {}
    static bool MakeFiles(const testsupport::ScratchFolder& scratch)
    {
        scratch.Make("outside\\folder");
        scratch.Write("outside\\target.txt", "target");
        scratch.Write("outside\\folder\\inner.txt", "inner");
        scratch.Make("holder\\tree\\sub");
        scratch.Write("holder\\tree\\plain.txt", "plain");
        scratch.Write("holder\\tree\\sub\\x.txt", "x");
        return true;
    }
    bool Made() const { return fileLink.Made() && folderLink.Made() && holderLink.Made(); }
    void ExpectTargetsKept() const
    {
        EXPECT_EQ(Content(outside + L"\\target.txt"), "target");
        EXPECT_EQ(Content(outside + L"\\folder\\inner.txt"), "inner");
    }

    testsupport::ScratchFolder scratch;
    bool filesMade = MakeFiles(scratch);
    std::wstring tree;
    std::wstring outside;
    testsupport::HostLink fileLink;
    testsupport::HostLink folderLink;
    testsupport::HostLink holderLink;
    std::wstring viaLink;  // the tree through the link above it
};

bool ListedAsLink(const std::vector<FolderEntry>& entries, const std::wstring& name)
{
    for (const FolderEntry& entry : entries)
        if (entry.name == name)
            return entry.isLink;
    ADD_FAILURE() << "not listed: " << core::WideToAnsi(name, CP_UTF8);
    return false;
}

// Under Wine every link of a test must be made; elsewhere none can be.
class HostLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::HostLinksPossible())
            GTEST_SKIP() << testsupport::kNoHostLinks;
    }
};

constexpr char kNotMade[] = "a host link was not made, or not listed in time";

TEST_F(HostLinks, AreReportedAsLinksWhereverThePathComesFrom)
{
    const LinkedTree links;
    ASSERT_TRUE(links.Made()) << kNotMade;
    Win32ShredSystem system(false);
    const std::wstring& viaLink = links.viaLink;
    const struct
    {
        std::wstring path;
        bool isLink;
    } cases[] = {
        {links.tree + L"\\file-link", true},
        {links.tree + L"\\folder-link", true},
        {links.tree + L"\\plain.txt", false},
        {links.tree + L"\\sub", false},
        {links.tree, false},
        {links.scratch / L"holder-link", true},
        {viaLink, false},
        // A link higher up in the path asked for does not make its objects links.
        {viaLink + L"\\plain.txt", false},
        {viaLink + L"\\sub\\x.txt", false},
        {viaLink + L"\\file-link", true},
    };
    for (const auto& c : cases) {
        const ObjectFacts facts = system.Facts(c.path);
        EXPECT_TRUE(facts.exists) << core::WideToAnsi(c.path, CP_UTF8);
        EXPECT_EQ(facts.isLink, c.isLink) << core::WideToAnsi(c.path, CP_UTF8);
    }
    // A listing judges the folders it holds, which a walk would enter; a file is judged on the
    // handle that would write it (below).
    for (const std::wstring& folder : {links.tree, viaLink}) {
        const std::vector<FolderEntry> entries = system.List(folder);
        EXPECT_TRUE(ListedAsLink(entries, L"folder-link"));
        EXPECT_FALSE(ListedAsLink(entries, L"sub"));
    }
    // The count does not go through the folder link.
    EXPECT_EQ(CountShredTargets(system, kFilewipe, links.tree), 4);
}

// Every Windows call on a host link reaches its target: the engine's own calls refuse the link.
TEST_F(HostLinks, AreNeitherOpenedMovedNorRemovedByName)
{
    const LinkedTree links;
    ASSERT_TRUE(links.Made()) << kNotMade;
    Win32ShredSystem system(false);
    const std::wstring fileLink = links.tree + L"\\file-link";
    const std::wstring folderLink = links.tree + L"\\folder-link";
    EXPECT_EQ(system.Open(fileLink, OpenOptions{}), nullptr);
    EXPECT_EQ(system.Open(fileLink, OpenOptions{false, false, true}), nullptr);
    EXPECT_EQ(system.Open(fileLink, OpenOptions{true, false, false, true}), nullptr);
    EXPECT_FALSE(system.SetNormalAttributes(fileLink));
    EXPECT_FALSE(system.SetNormalAttributes(folderLink));
    // VNTCreateFileHandle's handle would let VNTShredFilePart overwrite what the link names.
    EXPECT_EQ(ExportCreateFileHandle(fileLink.c_str()), nullptr);
    EXPECT_FALSE(system.Move(fileLink, links.tree + L"\\moved"));
    EXPECT_FALSE(system.Move(folderLink, links.tree + L"\\moved"));
    EXPECT_FALSE(system.RemoveFile(fileLink));
    EXPECT_FALSE(system.RemoveFolder(folderLink));
    EXPECT_FALSE(system.RemoveFile(folderLink));
    EXPECT_NE(system.Open(links.tree + L"\\plain.txt", OpenOptions{}), nullptr);
    EXPECT_TRUE(links.fileLink.Present());
    EXPECT_TRUE(links.folderLink.Present());
    links.ExpectTargetsKept();
}

TEST_F(HostLinks, AShredOfTheTreeLeavesTheLinksAndWhatTheyName)
{
    for (const bool viaLinkAbove : {false, true}) {
        SCOPED_TRACE(viaLinkAbove ? "asked through a link above" : "asked directly");
        const LinkedTree links;
        ASSERT_TRUE(links.Made()) << kNotMade;
        const std::wstring asked = viaLinkAbove ? links.viaLink : links.tree;
        const int result = ExportShredFile(kFilewipe, asked.c_str(), 0, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 0);
        // The links were not shredded: the call says so, and the tree stays for them.
        EXPECT_NE(result, kShredDone);
        links.ExpectTargetsKept();
        EXPECT_TRUE(links.fileLink.Present());
        EXPECT_TRUE(links.folderLink.Present());
        EXPECT_FALSE(testsupport::FileExists(links.tree + L"\\plain.txt"));
        EXPECT_FALSE(testsupport::FolderExists(links.tree + L"\\sub"));
        // The link named itself is not followed either.
        const std::wstring link = links.tree + L"\\file-link";
        EXPECT_NE(ExportShredFile(kFilewipe, link.c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0),
                  kShredDone);
        links.ExpectTargetsKept();
    }
}

// Drive Q: maps a folder of the build tree: paths through it resolve to the drive, never to the
// folder's host path, and are judged alike.
TEST_F(HostLinks, AreToldOnADriveMappedToAFolder)
{
    const std::optional<ScratchDrive> drive = MappedScratchDrive();
    if (!drive)
        GTEST_SKIP() << "drive Q: is not the scratch drive of the shred_drive fixture";
    const std::wstring own = drive->folder + L"\\host-links";
    ASSERT_TRUE(testsupport::RemoveScratchTree(own));
    ASSERT_TRUE(::CreateDirectoryW(own.c_str(), nullptr));
    testsupport::WriteWholeFile(own + L"\\plain.txt", {'p'});
    testsupport::WriteWholeFile(own + L"\\target.txt", {'t'});
    {
        const testsupport::HostLink link(own + L"\\file-link", own + L"\\target.txt");
        ASSERT_TRUE(link.Made()) << kNotMade;
        Win32ShredSystem system(false);
        const std::wstring onDrive = drive->root + L"host-links";
        EXPECT_FALSE(system.Facts(onDrive).isLink);
        EXPECT_FALSE(system.Facts(onDrive + L"\\plain.txt").isLink);
        EXPECT_TRUE(system.Facts(onDrive + L"\\file-link").isLink);
        EXPECT_FALSE(system.Facts(own + L"\\plain.txt").isLink);
        EXPECT_TRUE(system.Facts(own + L"\\file-link").isLink);
        EXPECT_EQ(system.Open(onDrive + L"\\file-link", OpenOptions{}), nullptr);
        EXPECT_NE(system.Open(onDrive + L"\\plain.txt", OpenOptions{}), nullptr);
    }
    EXPECT_TRUE(testsupport::RemoveScratchTree(own));
}

}  // namespace
}  // namespace shred::testing
