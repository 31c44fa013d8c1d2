// The installer cache's root judged along its whole way before anything is made, opened or removed
// there, and a cache folder found with an access list that lets other users add to it. Under Wine
// a host link stands for a junction another user put on the way; the owner stand-in for folders
// another account owns or may change (Wine keeps neither owners nor access rules).
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "setup/installer/installer_cache.h"
#include "tests/support/folder_watch_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

using testsupport::OwnersByPath;

constexpr const char* kWayCacheId = "{C0C0C0C0-0000-0000-0000-000000000003}";

const OwnersByPath::Answer kAnotherUsers{core::Owner::Other, false, false};
const OwnersByPath::Answer kOpenToUsers{core::Owner::Administrators, true, true};
const OwnersByPath::Answer kUsersMayAdd{core::Owner::Administrators, false, true};

// The override's root below a folder the test names; whatever the way's judgment answers, nothing
// is made below a folder it refused. Either cache's root named by a script is judged as the
// all-users one before detection; one account's cache, held later, asks for links only.
TEST(InstallerCacheWay, TheRootsWholeWayIsJudgedBeforeAnythingIsMadeThere)
{
    enum class Call
    {
        Prepare,      // before detection, for either cache
        HoldAll,      // "Apply Changes", all users
        HoldOneUser,  // "Apply Changes", one account
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::wstring, OwnersByPath::Answer>> answers;  // below the scratch
        Call call;
        const wchar_t* refused;  // the folder named, below the scratch; none: taken
        const char* why;
    };
    const std::vector<Case> cases = {
        {"the machine's own folders", {}, Call::Prepare, nullptr, ""},
        {"an ancestor another user owns",
         {{L"company", kAnotherUsers}},
         Call::Prepare,
         L"company",
         "belongs to another user"},
        {"an ancestor others may rename entries of",
         {{L"company", kOpenToUsers}},
         Call::Prepare,
         L"company",
         "lets other users delete or replace"},
        {"the same for all users' cache",
         {{L"company", kOpenToUsers}},
         Call::HoldAll,
         L"company",
         "lets other users delete or replace"},
        {"the last folder there others may rename entries of",
         {{L"company\\root", kOpenToUsers}},
         Call::HoldAll,
         L"company\\root",
         "a folder on the way to it"},
        // Adding folders is no replacing: a drive's root and ProgramData let users add.
        {"an ancestor others may add to", {{L"company", kUsersMayAdd}}, Call::HoldAll, nullptr, ""},
        // One account's own cache, as its own folders anywhere: links only.
        {"one account's cache under another's folder",
         {{L"company", kAnotherUsers}},
         Call::HoldOneUser,
         nullptr,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company\\root");
        OwnersByPath owners;
        for (const auto& [relative, answer] : c.answers)
            owners.Set(scratch / relative, answer);
        std::vector<std::wstring> made;
        const auto recording = [&](const std::wstring& path, core::UniqueFile& folder,
                                   const core::FolderRules* rules) {
            made.push_back(path);
            return core::CreateNewFolder(path, folder, rules);
        };
        Win32CacheFolder folder(owners, recording);
        // Below the existing root, two folders to make.
        const std::string root = scratch.NarrowPath() + "company\\root\\deep\\er\\";
        std::string reason;
        bool taken = false;
        switch (c.call) {
            case Call::Prepare:
                taken = folder.PrepareRoot(root, false, reason);
                break;
            case Call::HoldAll:
            case Call::HoldOneUser: {
                const engine::CacheHold hold =
                    folder.Hold(root, kWayCacheId, c.call == Call::HoldAll, true, reason);
                taken = hold == engine::CacheHold::Made;
                break;
            }
        }
        EXPECT_EQ(taken, c.refused == nullptr) << reason;
        if (c.refused != nullptr) {
            const std::string named = "\"" + core::WideToAnsi(scratch / c.refused) + "\"";
            EXPECT_NE(reason.find(named), std::string::npos) << reason;
            EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
            EXPECT_EQ(made, std::vector<std::wstring>{});
            EXPECT_FALSE(testsupport::FolderExists(scratch / L"company\\root\\deep"));
            continue;
        }
        EXPECT_EQ(made.size(), c.call == Call::Prepare ? 2u : 3u);
        // Held from their making: nobody moves them away meanwhile.
        EXPECT_FALSE(::MoveFileW((scratch / L"company\\root\\deep").c_str(),
                                 (scratch / L"company\\root\\moved").c_str()));
        if (c.call == Call::Prepare) {
            folder.RemovePreparedRoot();
            EXPECT_FALSE(testsupport::FolderExists(scratch / L"company\\root\\deep"));
        }
        folder.Release();
    }
}

// What the run made before detection goes again after it, each folder as itself and only while
// empty: a folder something was put in since stays, and with it the folders above it.
TEST(InstallerCacheWay, WhatWasMadeBeforeDetectionGoesOnlyWhileEmpty)
{
    const testsupport::ScratchFolder scratch;
    OwnersByPath owners;
    Win32CacheFolder folder(owners);
    std::string reason;
    ASSERT_TRUE(folder.PrepareRoot(scratch.NarrowPath() + "a\\b\\c\\", true, reason)) << reason;
    scratch.Write("a\\b\\kept.txt", "kept");
    folder.RemovePreparedRoot();
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"a\\b\\c"));
    EXPECT_EQ(scratch.Read("a\\b\\kept.txt"), "kept");
    EXPECT_TRUE(testsupport::FolderExists(scratch / L"a"));
}

// A link on the override's way (`x`, a host link to `a`, as a junction another user made): no
// folder is made or removed where it leads at any moment, before detection or when the cache is
// held for either kind of run.
TEST(InstallerCacheWay, NothingIsMadeOrRemovedThroughALinkOnTheWay)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("a");
    const testsupport::HostLink link(scratch / L"x", scratch / L"a");
    ASSERT_TRUE(link.Made());
    testsupport::FolderWatch watch(scratch / L"a");
    ASSERT_TRUE(watch.Watching());
    OwnersByPath owners;
    Win32CacheFolder folder(owners);
    const std::string root = scratch.NarrowPath() + "x\\cache\\";
    std::string reason;
    EXPECT_FALSE(folder.PrepareRoot(root, true, reason));
    EXPECT_NE(reason.find("\"" + core::WideToAnsi(scratch / L"x") + "\""), std::string::npos)
        << reason;
    folder.RemovePreparedRoot();
    for (const bool allUsers : {true, false}) {
        for (const bool make : {false, true}) {
            const engine::CacheHold hold = folder.Hold(root, kWayCacheId, allUsers, make, reason);
            EXPECT_EQ(hold, make ? engine::CacheHold::Refused : engine::CacheHold::Missing);
        }
    }
    EXPECT_EQ(watch.Changes(), std::vector<std::wstring>{});
    EXPECT_EQ(testsupport::FolderNames(scratch / L"a"), std::vector<std::wstring>{});
}

// A cache folder found with rules that let other users add to it (an earlier build's, with the
// rules ProgramData hands down) is given the cache's own rules, itself and all it holds, where its
// owner is accepted and nothing in it is another's: a state file or program someone else planted
// there would be taken as the product's (an upgrade's earlier state "a.dat" beside "a.exe", a
// name a removal queues for the restart). Otherwise it is refused, naming why.
TEST(InstallerCacheWay, AFoundFolderOthersMayAddToIsGivenTheCachesRulesOrRefused)
{
    struct Case
    {
        const char* name;
        OwnersByPath::Answer folder;
        std::optional<OwnersByPath::Answer> planted;  // what "a.dat" answers
        engine::CacheHold expected;
        const char* why;
        bool rulesGiven;
        bool linkInside = false;  // a host link in "sub", to a folder outside
    };
    const std::vector<Case> cases = {
        {"nobody else may add",
         {core::Owner::Administrators, false, false},
         std::nullopt,
         engine::CacheHold::Found,
         "",
         false},
        {"users may add, all of it the administrators'", kUsersMayAdd, std::nullopt,
         engine::CacheHold::Found, "", true},
        {"users may add, and one did", kUsersMayAdd, kAnotherUsers, engine::CacheHold::Refused,
         "which another user put there", true},
        {"users may add, and one put a link there", kUsersMayAdd, std::nullopt,
         engine::CacheHold::Refused, "a link", true, true},
        {"another user's folder",
         {core::Owner::Other, true, true},
         std::nullopt,
         engine::CacheHold::Refused,
         "another user made it",
         false},
    };
    for (const bool allUsers : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (allUsers ? ", all users" : ", one account"));
            if (c.linkInside && !testsupport::HostLinksPossible())
                continue;  // host links are made only under Wine
            const testsupport::ScratchFolder scratch;
            const std::wstring cache = scratch / core::AnsiToWide(kWayCacheId);
            scratch.Make(std::string(kWayCacheId) + "\\sub");
            // An earlier state and a program of its name beside it, and a folder of what it holds.
            scratch.Write(std::string(kWayCacheId) + "\\a.exe", "program");
            scratch.Write(std::string(kWayCacheId) + "\\a.dat", "state");
            scratch.Write(std::string(kWayCacheId) + "\\sub\\notes.txt", "notes");
            scratch.Make("outside");
            std::optional<testsupport::HostLink> link;
            if (c.linkInside) {
                link.emplace(cache + L"\\sub\\link", scratch / L"outside");
                ASSERT_TRUE(link->Made());
            }
            OwnersByPath owners;
            owners.Set(cache, c.folder);
            if (c.planted)
                owners.Set(cache + L"\\a.dat", *c.planted);
            std::vector<std::wstring> given;
            std::vector<core::FolderRules> rulesGiven;
            const auto recording = [&](void* object, const core::FolderRules& rules) {
                given.push_back(testsupport::ComparablePathOf(object));
                rulesGiven.push_back(rules);
                return true;
            };
            Win32CacheFolder folder(owners, core::CreateNewFolder, recording);
            std::string reason;
            EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, allUsers, false, reason),
                      c.expected);
            EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
            if (c.planted) {
                EXPECT_NE(reason.find(core::WideToAnsi(cache + L"\\a.dat")), std::string::npos)
                    << reason;
            }
            EXPECT_EQ(folder.Held().empty(), c.expected == engine::CacheHold::Refused);
            if (!c.rulesGiven) {
                EXPECT_EQ(given, std::vector<std::wstring>{});
                continue;
            }
            // The folder first, so nobody adds to it meanwhile; then what it holds.
            ASSERT_FALSE(given.empty());
            EXPECT_EQ(given.front(), testsupport::ComparablePath(cache));
            const core::FolderRules own =
                engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
            for (const core::FolderRules& rules : rulesGiven)
                EXPECT_EQ(rules, own);
            if (c.expected == engine::CacheHold::Found) {
                std::sort(given.begin() + 1, given.end());
                std::vector<std::wstring> expected;
                for (const wchar_t* path :
                     {L"", L"\\a.dat", L"\\a.exe", L"\\sub", L"\\sub\\notes.txt"})
                    expected.push_back(testsupport::ComparablePath(cache + path));
                EXPECT_EQ(given, expected);
            }
            folder.Release();
        }
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
