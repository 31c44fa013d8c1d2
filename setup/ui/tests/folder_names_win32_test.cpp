// The names the wizard's folder controls hand on become paths of the run (TARGETDIR): a folder
// whose name the ANSI code page lacks a character of goes by its short form, never by the best-fit
// look-alike ("proj＼．．" as "proj\..", its parent), and not at all when it has no short form.
#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/ui/controls/file_lister_win32.h"
#include "setup/ui/shell/shell_namespace_win32.h"
#include "tests/support/ansi_round_trip_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::ui::testing {
namespace {

class FolderNamesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (testsupport::AnsiFileCodePageHolds(scratch / kLookAlike))
            GTEST_SKIP() << testsupport::kAnsiHoldsLookAlikes;
        ASSERT_TRUE(::CreateDirectoryW((scratch / kLookAlike).c_str(), nullptr));
        scratch.Make("Plain");
    }

    // The short form the system gives the look-alike folder's path; empty when none.
    std::string ShortPath() const
    {
        wchar_t buffer[MAX_PATH] = {};
        const std::wstring path = scratch / kLookAlike;
        const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
        const std::wstring shortPath(buffer, length < MAX_PATH ? length : 0);
        return shortPath == path ? std::string() : core::WideToAnsi(shortPath);
    }

    static constexpr const wchar_t* kLookAlike = L"proj\uFF3C\uFF0E\uFF0E";
    testsupport::ScratchFolder scratch;
};

TEST_F(FolderNamesTest, TheShellGivesAFolderByItsOwnNameOrItsShortFormOnly)
{
    Win32ShellNamespace shell;
    const auto pathOf = [&shell](const std::wstring& folder) {
        PIDLIST_ABSOLUTE item = ::ILCreateFromPathW(folder.c_str());
        if (item == nullptr)
            return std::string("no item list");
        const IdList list(reinterpret_cast<const char*>(item), ::ILGetSize(item));
        ::ILFree(item);
        return shell.PathOf(list);
    };
    const std::string root = core::WideToAnsi(scratch.Path());
    EXPECT_EQ(pathOf(scratch / L"Plain"), root + "\\Plain");
    const std::string shortPath = ShortPath();
    ASSERT_FALSE(shortPath.empty()) << "the scratch volume gives no short names";
    const std::string chosen = pathOf(scratch / kLookAlike);
    EXPECT_EQ(chosen, shortPath);
    EXPECT_NE(chosen, root + "\\proj\\..");
}

TEST_F(FolderNamesTest, TheDirectoryListNamesAFolderByItsOwnNameOrItsShortFormOnly)
{
    Win32FileLister lister;
    std::vector<std::string> names;
    for (const FolderEntry& entry : lister.List(scratch.NarrowPath(), "*.*"))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    const std::string shortPath = ShortPath();
    ASSERT_FALSE(shortPath.empty()) << "the scratch volume gives no short names";
    const std::string shortName = shortPath.substr(shortPath.rfind('\\') + 1);
    std::vector<std::string> expected{"Plain", shortName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(lister.FolderExists(scratch.NarrowPath() + shortName));
}

}  // namespace
}  // namespace setup::ui::testing
