// A missing temporary folder as the run makes it: the account's own folder private, the folders
// above it as any folder made there, so that other accounts' folders below them still work.
#include "setup/engine/system/temp_folder_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

// TEMP set by policy below a shared folder that is missing (C:\Temp\%USERNAME%): the first run
// makes the shared folder, which must take its parent's rules (another account's run makes its
// own folder there next), and only its own folder with the account's rules. Both are read back
// as far as the system keeps a folder's rules.
TEST(TemporaryFolder, OnlyTheAccountsOwnFolderIsMadePrivate)
{
    const core::FolderRules own = testsupport::TheRunsOwnRules();
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    using Asked = std::vector<std::pair<std::wstring, std::optional<core::FolderRules>>>;
    Asked asked;
    const auto recording = [&](const std::wstring& path, core::UniqueFile& folder,
                               const core::FolderRules* rules) {
        asked.emplace_back(path, rules != nullptr ? std::optional(*rules) : std::nullopt);
        return core::CreateNewFolder(path, folder, rules);
    };
    struct Case
    {
        const wchar_t* folder;
        std::vector<const wchar_t*> madeShared;
    };
    const Case cases[] = {
        {L"shared\\deeper\\account\\", {L"shared", L"shared\\deeper"}},
        {L"shared\\second", {}},
        {L"Temp\\third\\", {}},
    };
    for (const Case& c : cases) {
        asked.clear();
        MakeMissingTempFolder(scratch / c.folder, recording);
        Asked expected;
        for (const wchar_t* shared : c.madeShared)
            expected.emplace_back(scratch / shared, std::nullopt);
        std::wstring last = scratch / c.folder;
        if (last.back() == L'\\')
            last.pop_back();
        expected.emplace_back(last, own);
        EXPECT_EQ(asked, expected);
        EXPECT_TRUE(testsupport::FolderExists(last));
    }

    EXPECT_EQ(testsupport::WrongRulesReadBack(scratch / L"shared\\deeper\\account", scratch.Path(),
                                              own, "the folders made"),
              "");
    EXPECT_EQ(testsupport::WrongInheritedRulesReadBack(scratch / L"shared", scratch.Path(),
                                                       "the parent made"),
              "");
}

}  // namespace
}  // namespace setup::engine
