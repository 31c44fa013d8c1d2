#include "setup/engine/system/support_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#ifdef _WIN32
#include <windows.h>

#include <mutex>
#include <thread>
#include <vector>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/unique_handle.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/scratch_folder_win32.h"
#endif

namespace {

using namespace setup::engine;

TEST(ClaimSupportDir, TakesTheFirstFolderItCreates)
{
    std::set<std::string> existing = {"C:\\Temp\\qbr1", "C:\\Temp\\qbr2", "C:\\Temp\\qbr4"};
    auto create = [&](const std::string& folder) {
        return existing.insert(folder).second ? CreateFolderResult::Created
                                              : CreateFolderResult::AlreadyExists;
    };
    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\", create), "C:\\Temp\\qbr3\\");
    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\", create), "C:\\Temp\\qbr5\\");

    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\",
                              [](const std::string&) { return CreateFolderResult::Failed; }),
              std::nullopt);
    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\",
                              [](const std::string&) { return CreateFolderResult::AlreadyExists; }),
              std::nullopt);
}

// Closed to every other user's writes; read by the desktop's own user, who runs the programs and
// opens the documents the script hands over: another account, or the running one without the
// administrators' rights its shell's token lacks.
TEST(SupportFolderRules, TheDesktopsUserReadsAndNobodyElseWrites)
{
    using core::Access;
    using core::DesktopUser;
    using core::Trustee;
    const core::AccessRule system{Trustee::System, Access::Full};
    const core::AccessRule administrators{Trustee::Administrators, Access::Full};
    const core::AccessRule running{Trustee::RunningUser, Access::Full};
    const core::AccessRule runningReads{Trustee::RunningUser, Access::ReadAndRun};
    const core::AccessRule desktopReads{Trustee::DesktopUser, Access::ReadAndRun};
    struct Case
    {
        bool administrator;
        DesktopUser desktop;
        std::vector<core::AccessRule> expected;
    };
    const Case cases[] = {
        {true, DesktopUser::None, {system, administrators}},
        {true, DesktopUser::RunningAccount, {system, administrators, runningReads}},
        {true, DesktopUser::OtherAccount, {system, administrators, desktopReads}},
        {false, DesktopUser::None, {system, administrators, running}},
        {false, DesktopUser::RunningAccount, {system, administrators, running}},
        {false, DesktopUser::OtherAccount, {system, administrators, running, desktopReads}},
    };
    for (const Case& c : cases) {
        const core::FolderRules rules = SupportFolderRules(c.administrator, c.desktop);
        EXPECT_TRUE(rules.inheritsNothing);
        EXPECT_EQ(rules.rules, c.expected) << c.administrator << static_cast<int>(c.desktop);
    }
}

#ifdef _WIN32
TEST(ClaimSupportDir, ConcurrentSetupsGetFoldersOfTheirOwn)
{
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "support-folder-test\\";
    ::CreateDirectoryA(root.c_str(), nullptr);

    std::mutex lock;
    std::vector<std::string> claimed;
    std::vector<std::thread> setups;
    for (int i = 0; i < 8; ++i)
        setups.emplace_back([&] {
            const auto folder = ClaimSupportDir(root);
            std::lock_guard guard(lock);
            claimed.push_back(folder.value_or(""));
        });
    for (auto& setup : setups)
        setup.join();

    const std::set<std::string> distinct(claimed.begin(), claimed.end());
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(distinct.count(""), 0u);
    for (const auto& folder : claimed)
        ::RemoveDirectoryA(folder.c_str());
    ::RemoveDirectoryA(root.c_str());
}

// Under the temporary folder of a run as SYSTEM every user may make names, which a folder made
// there inherits unless it has access rules of its own: every folder tried is asked for them, and
// the folder made keeps them where the system keeps a folder's rules.
TEST(ClaimSupportDir, TheFolderHasAccessRulesOfItsOwn)
{
    testsupport::ScratchFolder scratch;
    scratch.Make("qbr1");
    std::vector<std::optional<core::FolderRules>> asked;
    const auto recording = [&](const std::wstring& path, core::UniqueFile& folder,
                               const core::FolderRules* rules) {
        asked.push_back(rules != nullptr ? std::optional(*rules) : std::nullopt);
        return core::CreateNewFolder(path, folder, rules);
    };
    core::UniqueFile opened;
    const auto folder = ClaimSupportDir(scratch.NarrowPath(), &opened, recording);
    EXPECT_EQ(folder, scratch.NarrowPath() + "qbr2\\");
    ASSERT_TRUE(opened);
    const core::FolderRules own =
        SupportFolderRules(core::RunningAsAdministrator(), core::DesktopUserOfSession());
    EXPECT_EQ(asked, (std::vector<std::optional<core::FolderRules>>{own, own}));

    core::FolderRules read;
    ASSERT_TRUE(core::ReadFolderRules(opened.Get(), read));
    if (read != own && !testsupport::FolderRulesKept(scratch.Path()))
        GTEST_SKIP() << testsupport::kNoFolderRules;
    EXPECT_EQ(read, own);
}
#endif

}  // namespace
