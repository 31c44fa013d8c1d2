// The shell's Recycle Bin under Wine, in the data folder the test run gives it (XDG_DATA_HOME):
// files deleted with undo show up as entries. Wine's shell gives an entry's name alone; its
// stored file lies in the bin's storage folder, where Trashwipe looks for it and nowhere else.
#include "suite/recyclebin/contents_dialog_win32.h"
#include "suite/recyclebin/shell_recycle_bin_win32.h"
#include "suite/recyclebin/tests/test_data_home_win32.h"
#include "suite/recyclebin/tests/trashwipe_test_environment_win32.h"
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
        const INT_PTR result = dialog.Run();
        if (result == -1)
            GTEST_SKIP() << "no dialog without a display";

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

}  // namespace
}  // namespace trashwipe
