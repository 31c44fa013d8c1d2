// The shell's Recycle Bin under Wine, in the data folder the test run gives it (XDG_DATA_HOME):
// files deleted with undo show up as entries. Wine's shell gives an entry's name alone; its
// stored file lies in the bin's storage folder, where Trashwipe looks for it and nowhere else.
#include "suite/recyclebin/contents_dialog_win32.h"
#include "suite/recyclebin/shell_recycle_bin_win32.h"
#include "suite/recyclebin/tests/test_data_home_win32.h"
#include "suite/recyclebin/tests/trashwipe_test_environment_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <filesystem>

namespace trashwipe {
namespace {

bool MoveToRecycleBin(const std::wstring& path)
{
    std::wstring from = path + L'\0';  // a list of paths ends with an empty one
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return ::SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// Wine's bin, emptied before and after: the build tree's data folder, seen from Windows. Without
// it (XDG_DATA_HOME naming anything else or nothing) the tests skip: the user's bin is never used.
class WineBin
{
public:
    WineBin() : m_trash(testing::TestDataHomeTrash())
    {
        if (Isolated())
            Clear();
    }
    ~WineBin()
    {
        if (Isolated())
            Clear();
    }
    bool Isolated() const { return !m_trash.empty(); }
    std::wstring Files() const { return m_trash + L"\\files"; }
    std::wstring Info() const { return m_trash + L"\\info"; }

private:
    // The bin's own folders stay: Wine's shell makes them once per process.
    void Clear()
    {
        for (const wchar_t* folder : {L"\\files", L"\\info"}) {
            for (const std::wstring& name : testsupport::FolderNames(m_trash + folder)) {
                const std::wstring path = m_trash + folder + L"\\" + name;
                if (testsupport::FolderExists(path))
                    testsupport::RemoveScratchTree(path);
                else
                    ::DeleteFileW(path.c_str());
            }
        }
    }
    std::wstring m_trash;
};

bool Listed(const std::vector<RecycleBinEntry>& entries, const std::wstring& name)
{
    return std::any_of(entries.begin(), entries.end(), [&](const RecycleBinEntry& entry) {
        return entry.displayPath.ends_with(name);
    });
}

TEST(ShellRecycleBin, EnumeratesWhatWasDeletedWithUndo)
{
    WineBin wine;
    if (!wine.Isolated())
        GTEST_SKIP() << "the host's own Recycle Bin is not used by tests";
    testsupport::ScratchFolder scratch;
    scratch.Write("trashwipe-one.txt", "one");
    scratch.Make("trashwipe-folder");
    scratch.Write("trashwipe-folder\\inner.txt", "inner");
    ASSERT_TRUE(MoveToRecycleBin(scratch / L"trashwipe-one.txt"));
    ASSERT_TRUE(MoveToRecycleBin(scratch / L"trashwipe-folder"));

    ShellRecycleBin bin;
    const std::vector<RecycleBinEntry> entries = bin.Enumerate();
    const auto listed = [&](const std::wstring& name) {
        return std::any_of(entries.begin(), entries.end(), [&](const RecycleBinEntry& entry) {
            return entry.displayPath.ends_with(name) && !entry.realPath.empty();
        });
    };
    EXPECT_TRUE(listed(L"trashwipe-one.txt"));
    EXPECT_TRUE(listed(L"trashwipe-folder"));
    EXPECT_FALSE(testsupport::FileExists(scratch / L"trashwipe-one.txt"));
}

// The bin gives a deleted file's name alone; a live file of that name in the current folder is
// not the deleted one. The stored file is looked for where the bin keeps it, and nowhere else.
TEST(ShellRecycleBin, ABareNameIsLookedForInTheBinsStorageOnly)
{
    WineBin wine;
    if (!wine.Isolated())
        GTEST_SKIP() << "the host's own Recycle Bin is not used by tests";
    testsupport::ScratchFolder scratch;
    scratch.Write("trashwipe-live.txt", "deleted");
    ASSERT_TRUE(MoveToRecycleBin(scratch / L"trashwipe-live.txt"));
    scratch.Write("trashwipe-live.txt", "live");
    const testsupport::CurrentFolderScope current(scratch.Path());
    ASSERT_TRUE(current.Entered());

    const std::wstring stored = wine.Files() + L"\\trashwipe-live.txt";
    ASSERT_TRUE(testsupport::FileExists(stored));
    const auto realPathOf = [](const std::vector<RecycleBinEntry>& entries) {
        return entries.size() == 1 ? entries[0].realPath : L"<" + std::to_wstring(entries.size());
    };
    EXPECT_TRUE(SamePathIgnoringCase(realPathOf(ShellRecycleBin().Enumerate()), stored));
    EXPECT_EQ(RecycleBinStorageFolder(), wine.Files());
    // A storage folder without the file: the stored path is unknown, not the live file's.
    EXPECT_EQ(realPathOf(ShellRecycleBin(nullptr, scratch / L"elsewhere").Enumerate()), L"");
}

// A whole silent run through the real engine: the live file of the entry's name in the current
// folder keeps its content whatever the run finds. Where the stored file is found, it is shredded
// and the bin emptied; where it is not, the entry is reported not shredded and stays in the bin.
TEST(ShellRecycleBin, ASilentRunNeverShredsALiveFileOfAnEntrysName)
{
    for (const bool storageKnown : {true, false}) {
        SCOPED_TRACE(storageKnown ? "storage known" : "storage without the file");
        WineBin wine;
        if (!wine.Isolated())
            GTEST_SKIP() << "the host's own Recycle Bin is not used by tests";
        if (!testsupport::DisplayAvailable())
            GTEST_SKIP() << testsupport::kNoDisplay;
        testsupport::ScratchFolder scratch;
        testing::TestEnvironment test(scratch);
        scratch.Make("documents");
        scratch.Write("documents\\trashwipe-report.txt", "deleted report");
        ASSERT_TRUE(MoveToRecycleBin(scratch / L"documents\\trashwipe-report.txt"));
        scratch.Write("trashwipe-report.txt", "live report");
        const testsupport::CurrentFolderScope current(scratch.Path());
        ASSERT_TRUE(current.Entered());

        ShellRecycleBin bin =
            storageKnown ? ShellRecycleBin() : ShellRecycleBin(nullptr, scratch / L"elsewhere");
        TrashwipeEnvironment environment = test.Environment(nullptr, &bin);
        ContentsDialog dialog(environment, false);
        ASSERT_NE(dialog.Run(), -1) << test.NoDialog();

        ASSERT_TRUE(testsupport::FileExists(scratch / L"trashwipe-report.txt"))
            << "the live file was shredded";
        const auto bytes = testsupport::ReadWholeFile(scratch / L"trashwipe-report.txt");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "live report");
        const std::wstring stored = wine.Files() + L"\\trashwipe-report.txt";
        const bool listed = Listed(ShellRecycleBin().Enumerate(), L"trashwipe-report.txt");
        EXPECT_EQ(testsupport::FileExists(stored), !storageKnown);
        EXPECT_EQ(listed, !storageKnown);
    }
}

// What a file manager leaves in the host's trash when it deletes an entry it did not move there
// through Wine: the stored object and its information file.
void WriteTrashInfo(const WineBin& wine, const std::wstring& name, const std::string& formerPath)
{
    const std::string text =
        "[Trash Info]\nPath=" + formerPath + "\nDeletionDate=2023-11-14T22:13:20\n";
    testsupport::WriteWholeFile(wine.Info() + L"\\" + name + L".trashinfo",
                                std::vector<std::uint8_t>(text.begin(), text.end()));
}

const RecycledItem* ItemNamed(const RecycledItemList& items, const std::wstring& name)
{
    for (const RecycledItem& item : items.Items())
        if (item.displayPath.ends_with(name))
            return &item;
    return nullptr;
}

// Deleting a link on the host puts the link itself into the trash. A silent run neither counts,
// writes nor empties through it: what the links name keeps its content, the links stay in the
// bin as not shredded, and the ordinary entry beside them is shredded.
TEST(ShellRecycleBin, LinksInTheBinAreLeftAndWhatTheyNameKeepsItsContent)
{
    WineBin wine;
    if (!wine.Isolated())
        GTEST_SKIP() << "the host's own Recycle Bin is not used by tests";
    if (!testsupport::DisplayAvailable())
        GTEST_SKIP() << testsupport::kNoDisplay;
    testsupport::ScratchFolder scratch;
    testing::TestEnvironment test(scratch);
    scratch.Make("linked\\folder");
    scratch.Write("linked\\target.txt", "target");
    scratch.Write("linked\\folder\\inner.txt", "inner");
    scratch.Make("documents");
    scratch.Write("documents\\trashwipe-plain.txt", "plain");
    ASSERT_TRUE(MoveToRecycleBin(scratch / L"documents\\trashwipe-plain.txt"));
    // Declared after the bin and the scratch folder: the links go first, by the host's rm.
    const testsupport::HostLink fileLink(wine.Files() + L"\\trashwipe-file-link",
                                         scratch / L"linked\\target.txt");
    const testsupport::HostLink folderLink(wine.Files() + L"\\trashwipe-folder-link",
                                           scratch / L"linked\\folder");
    ASSERT_TRUE(fileLink.Made() && folderLink.Made())
        << "a host link was not made, or not listed in time";
    WriteTrashInfo(wine, L"trashwipe-file-link", "/tmp/trashwipe-file-link");
    WriteTrashInfo(wine, L"trashwipe-folder-link", "/tmp/trashwipe-folder-link");

    ShellRecycleBin bin;
    TrashwipeEnvironment environment = test.Environment(nullptr, &bin);
    ContentsDialog dialog(environment, false);
    ASSERT_NE(dialog.Run(), -1) << test.NoDialog();

    const RecycledItem* fileItem = ItemNamed(dialog.Items(), L"trashwipe-file-link");
    const RecycledItem* folderItem = ItemNamed(dialog.Items(), L"trashwipe-folder-link");
    ASSERT_NE(fileItem, nullptr);
    ASSERT_NE(folderItem, nullptr);
    EXPECT_FALSE(fileItem->realPath.empty());
    EXPECT_EQ(folderItem->fileCount, 1);  // the link alone, not what it names
    EXPECT_EQ(folderItem->size, 0u);

    const auto content = [](const std::wstring& path) {
        const std::vector<std::uint8_t> bytes = testsupport::ReadWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(content(scratch / L"linked\\target.txt"), "target");
    EXPECT_EQ(content(scratch / L"linked\\folder\\inner.txt"), "inner");
    EXPECT_TRUE(fileLink.Present());
    EXPECT_TRUE(folderLink.Present());
    EXPECT_FALSE(testsupport::FileExists(wine.Files() + L"\\trashwipe-plain.txt"));
    // Not emptied: the links are still listed.
    const std::vector<RecycleBinEntry> after = ShellRecycleBin().Enumerate();
    EXPECT_TRUE(Listed(after, L"trashwipe-file-link"));
    EXPECT_TRUE(Listed(after, L"trashwipe-folder-link"));
}

}  // namespace
}  // namespace trashwipe
