// The shell's Recycle Bin under Wine, in the data folder the test run gives it (XDG_DATA_HOME):
// files deleted with undo show up as entries. Wine keeps neither an entry's former path nor its
// stored file, so the names are all that can be checked here.
#include "core/scope_guard.h"
#include "suite/recyclebin/shell_recycle_bin_win32.h"
#include "suite/recyclebin/tests/test_data_home_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>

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

TEST(ShellRecycleBin, EnumeratesWhatWasDeletedWithUndo)
{
    const std::wstring trash = testing::TestDataHomeTrash();
    if (trash.empty())
        GTEST_SKIP() << "XDG_DATA_HOME is not the build tree's data folder: no Recycle Bin to use";
    ASSERT_TRUE(testsupport::RemoveScratchTree(trash));
    const auto clean = core::MakeScopeGuard([&] { testsupport::RemoveScratchTree(trash); });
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

}  // namespace
}  // namespace trashwipe
