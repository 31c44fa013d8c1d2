// The installer cache's root judged along its whole way before anything is made, opened or removed
// there, a cache folder found with an access list that lets other users add to it, and refusals
// that hold for the run. Under Wine a host link stands for a junction (another user's, or the
// account's own where a profile was moved) and a drive letter is mapped to a scratch folder; the
// owner stand-in answers for folders another account owns or may change (Wine keeps no owners),
// and answers as the system does once rules are given; where Wine shows rules as host modes (a
// folder every user may write to, a private file), the system's own answers are used.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include <gtest/gtest.h>

#include "core/folder_rules_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/installer/installer_cache.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/folder_watch_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/wine_drive_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

using testsupport::OwnersByPath;

constexpr const char* kWayCacheId = "{C0C0C0C0-0000-0000-0000-000000000003}";

const OwnersByPath::Answer kAnotherUsers{core::Owner::Other, false, false};
const OwnersByPath::Answer kOpenToUsers{core::Owner::Administrators, true, true};
const OwnersByPath::Answer kUsersMayAdd{core::Owner::Administrators, false, true};

constexpr DWORD kShareAllForTest = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Makes folders as the system does, noting each path it was asked to make in `made`.
core::NewFolderMaker RecordingMaker(std::vector<std::wstring>& made)
{
    return [&made](const std::wstring& path, core::UniqueFile& folder,
                   const core::FolderRules* rules) {
        made.push_back(path);
        return core::CreateNewFolder(path, folder, rules);
    };
}

// The rules of the object at a path as the system reads them back; nothing when unreadable.
std::optional<core::FolderRules> RulesOf(const std::wstring& path)
{
    const core::UniqueFile opened(::CreateFileW(path.c_str(), READ_CONTROL, kShareAllForTest,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                                nullptr));
    core::FolderRules rules;
    if (!opened || !core::ReadFolderRules(opened.Get(), rules))
        return std::nullopt;
    return rules;
}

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
        const core::NewFolderMaker recording = RecordingMaker(made);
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

// A folder of the root's way found made by another at its making, and gone again when judged
// (a racing user made and removed it): the way is not taken with that folder unmade, so nothing
// is made by name below whatever comes to stand there later.
TEST(InstallerCacheWay, AFolderTakenAndGoneAgainLeavesNoWayTaken)
{
    for (const bool prepare : {true, false}) {
        SCOPED_TRACE(prepare ? "a root named before detection" : "the cache folder's root");
        const testsupport::ScratchFolder scratch;
        const std::wstring raced = scratch / L"deep";
        std::vector<std::wstring> made;
        const auto racing = [&](const std::wstring& path, core::UniqueFile& folder,
                                const core::FolderRules* rules) {
            made.push_back(path);
            if (path == raced)
                return core::NewFileResult::Taken;  // another's, already gone again
            return core::CreateNewFolder(path, folder, rules);
        };
        OwnersByPath owners;
        Win32CacheFolder folder(owners, racing);
        const std::string root = scratch.NarrowPath() + "deep\\er\\";
        std::string reason;
        if (prepare) {
            EXPECT_FALSE(folder.PrepareRoot(root, true, reason));
        } else {
            EXPECT_EQ(folder.Hold(root, kWayCacheId, true, true, reason),
                      engine::CacheHold::Refused);
        }
        EXPECT_NE(reason.find("\"" + core::WideToAnsi(raced) + "\""), std::string::npos) << reason;
        EXPECT_NE(reason.find("did not stay"), std::string::npos) << reason;
        EXPECT_EQ(made, std::vector<std::wstring>{raced});
        folder.RemovePreparedRoot();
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
    // Another user's link: one account's way follows only its own (under Wine the answer for
    // where it leads stands for the link's).
    owners.Set(scratch / L"x", kAnotherUsers);
    const std::string root = scratch.NarrowPath() + "x\\cache\\";
    std::string reason;
    {
        Win32CacheFolder folder(owners);
        EXPECT_FALSE(folder.PrepareRoot(root, true, reason));
        EXPECT_NE(reason.find("\"" + core::WideToAnsi(scratch / L"x") + "\""), std::string::npos)
            << reason;
        folder.RemovePreparedRoot();
    }
    for (const bool allUsers : {true, false}) {
        Win32CacheFolder folder(owners);
        for (const bool make : {false, true}) {
            const engine::CacheHold hold = folder.Hold(root, kWayCacheId, allUsers, make, reason);
            EXPECT_EQ(hold, make ? engine::CacheHold::Refused : engine::CacheHold::Missing);
        }
        // Refused once, refused at every later hold of the run.
        EXPECT_EQ(folder.Hold(root, kWayCacheId, allUsers, false, reason),
                  engine::CacheHold::Refused);
    }
    EXPECT_EQ(watch.Changes(), std::vector<std::wstring>{});
    EXPECT_EQ(testsupport::FolderNames(scratch / L"a"), std::vector<std::wstring>{});
}

// A cache folder found with rules that let other users add to it (an earlier build's, with the
// rules ProgramData hands down) is taken only while empty, given the cache's own rules itself and
// nothing else: whatever it holds could be another user's, moved or linked in under an accepted
// owner (an upgrade's earlier state "a.dat" beside "a.exe", a name a removal queues for the
// restart). Otherwise it is refused, naming why, and nothing in it or of it is changed.
TEST(InstallerCacheWay, AFoundFolderOthersMayAddToIsTakenOnlyEmpty)
{
    struct Case
    {
        const char* name;
        OwnersByPath::Answer folder;
        bool filled;                                  // "a.exe", "a.dat", "sub\notes.txt"
        std::optional<OwnersByPath::Answer> planted;  // what "a.dat" answers
        engine::CacheHold expected;
        const char* why;
        bool rulesGiven;
        bool linkInside = false;  // a host link in "sub", to a folder outside
    };
    const std::vector<Case> cases = {
        {"nobody else may add",
         {core::Owner::Administrators, false, false},
         true,
         std::nullopt,
         engine::CacheHold::Found,
         "",
         false},
        {"users may add, nothing in it", kUsersMayAdd, false, std::nullopt,
         engine::CacheHold::Found, "", true},
        {"users may add, all of it the administrators'", kUsersMayAdd, true, std::nullopt,
         engine::CacheHold::Refused, "nothing tells from what another user put there", false},
        {"users may add, and one did", kUsersMayAdd, true, kAnotherUsers,
         engine::CacheHold::Refused, "other users may add to it, and it holds", false},
        {"users may add, and one put a link there", kUsersMayAdd, true, std::nullopt,
         engine::CacheHold::Refused, "other users may add to it, and it holds", false, true},
        {"another user's folder",
         {core::Owner::Other, true, true},
         true,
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
            scratch.Make(kWayCacheId);
            if (c.filled) {
                // An earlier state and a program of its name beside it, and a folder of what it
                // holds.
                scratch.Make(std::string(kWayCacheId) + "\\sub");
                scratch.Write(std::string(kWayCacheId) + "\\a.exe", "program");
                scratch.Write(std::string(kWayCacheId) + "\\a.dat", "state");
                scratch.Write(std::string(kWayCacheId) + "\\sub\\notes.txt", "notes");
            }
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
                owners.RulesGiven(object);
                return true;
            };
            Win32CacheFolder folder(owners, core::CreateNewFolder, recording);
            std::string reason;
            EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, allUsers, false, reason),
                      c.expected);
            EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
            if (c.planted) {
                EXPECT_NE(reason.find(core::WideToAnsi(cache + L"\\")), std::string::npos)
                    << reason;
            }
            EXPECT_EQ(folder.Held().empty(), c.expected == engine::CacheHold::Refused);
            // The folder alone, never what it holds.
            EXPECT_EQ(given, c.rulesGiven
                                 ? std::vector<std::wstring>{testsupport::ComparablePath(cache)}
                                 : std::vector<std::wstring>{});
            const core::FolderRules own =
                engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
            for (const core::FolderRules& rules : rulesGiven)
                EXPECT_EQ(rules, own);
            folder.Release();
        }
    }
}

// The same with the system's own owners and rules, where Wine shows them as host modes: a cache
// folder every user may write to (mode 777), holding another name of a private file elsewhere (a
// hard link) or a host link to it. The run refuses it and changes nothing: neither the private
// file's rules (an administrators-only file made readable by every user) nor the folder's own,
// which would have a later hold take it as one nobody else could add to (given back where a file
// came in while it was taken). An empty one is taken, and nobody else may add to it afterwards.
TEST(InstallerCacheWay, AFoundFolderOpenToUsersChangesNothingItReaches)
{
    enum class Content
    {
        Nothing,
        HardLink,
        HostLink,
        AddedMeanwhile,  // a file put in between the look and the rules
    };
    struct Case
    {
        const char* name;
        Content content;
        engine::CacheHold expected;
    };
    const std::vector<Case> cases = {
        {"empty", Content::Nothing, engine::CacheHold::Found},
        {"a file added while it was taken", Content::AddedMeanwhile, engine::CacheHold::Refused},
        {"another name of a private file", Content::HardLink, engine::CacheHold::Refused},
        {"a host link to a private file", Content::HostLink, engine::CacheHold::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content == Content::HostLink && !testsupport::HostLinksPossible())
            continue;  // host links are made only under Wine
        const testsupport::ScratchFolder scratch;
        const std::wstring cache = scratch / core::AnsiToWide(kWayCacheId);
        scratch.Make(kWayCacheId);
        ASSERT_TRUE(testsupport::OpenToEveryone(cache));
        {
            const core::UniqueFile look(
                ::CreateFileW(cache.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAllForTest,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(look);
            if (!core::Win32OwnerSource().OthersMayChange(look.Get()))
                GTEST_SKIP() << "the system keeps no rule that lets everybody add to a folder";
        }
        scratch.Make("private");
        const std::wstring secret = scratch / L"private\\secret.dat";
        {
            core::RulesDescriptor own(testsupport::TheRunsOwnRules());
            ASSERT_TRUE(own.Valid());
            const core::UniqueFile made(::CreateFileW(secret.c_str(), GENERIC_WRITE, 0,
                                                      own.Attributes(), CREATE_NEW,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(made);
        }
        std::optional<testsupport::HostLink> link;
        if (c.content == Content::HardLink)
            ASSERT_TRUE(::CreateHardLinkW((cache + L"\\a.dat").c_str(), secret.c_str(), nullptr));
        if (c.content == Content::HostLink) {
            link.emplace(cache + L"\\a.dat", secret);
            ASSERT_TRUE(link->Made());
        }
        const std::optional<core::FolderRules> secretBefore = RulesOf(secret);
        const std::optional<core::FolderRules> cacheBefore = RulesOf(cache);
        ASSERT_TRUE(secretBefore && cacheBefore);

        core::Win32OwnerSource systemOwners;
        const auto giving = [&](void* object, const core::FolderRules& rules) {
            const bool given = core::SetFolderRules(object, rules);
            if (c.content == Content::AddedMeanwhile)
                scratch.Write(std::string(kWayCacheId) + "\\late.dat", "late");
            return given;
        };
        Win32CacheFolder folder(systemOwners, core::CreateNewFolder, giving);
        std::string reason;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, true, false, reason), c.expected)
            << reason;
        EXPECT_EQ(RulesOf(secret), secretBefore);
        if (c.expected == engine::CacheHold::Refused) {
            EXPECT_NE(reason.find("other users may add to it"), std::string::npos) << reason;
            EXPECT_EQ(RulesOf(cache), cacheBefore);
            std::string again;
            EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, true, false, again),
                      engine::CacheHold::Refused);
            EXPECT_EQ(again, reason);
        } else {
            const core::UniqueFile look(
                ::CreateFileW(cache.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAllForTest,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(look);
            EXPECT_FALSE(core::Win32OwnerSource().OthersMayChange(look.Get()));
        }
        folder.Release();
    }
}

// A folder refused once stays refused for the run, with the same reason, whatever happens to it
// or however it is named afterwards: a planted file taken away again, rules given meanwhile, the
// folder made since under a root the run refused, another spelling of it.
TEST(InstallerCacheWay, ARefusalHoldsForTheRun)
{
    struct Case
    {
        const char* name;
        bool emptiedAfter;   // what made the first hold refuse it is gone by the second
        bool rootRefused;    // the root's way, not the folder, refused it (the folder missing)
        const char* second;  // the second hold's spelling of the folder, below the scratch
    };
    const std::vector<Case> cases = {
        {"the planted file stays", false, false, nullptr},
        {"the planted file taken away", true, false, nullptr},
        {"named in lower case", true, false, "lower"},
        {"named with a forward slash", true, false, "slash"},
        {"a refused root over a missing folder, made since", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("root");
        const std::wstring cache = scratch / (L"root\\" + core::AnsiToWide(kWayCacheId));
        OwnersByPath owners;
        if (c.rootRefused) {
            owners.Set(scratch / L"root", kOpenToUsers);
        } else {
            scratch.Make("root\\" + std::string(kWayCacheId));
            scratch.Write("root\\" + std::string(kWayCacheId) + "\\a.dat", "state");
            owners.Set(cache, kUsersMayAdd);
        }
        std::vector<std::wstring> made;
        const core::NewFolderMaker recording = RecordingMaker(made);
        const auto giving = [&](void* object, const core::FolderRules&) {
            owners.RulesGiven(object);
            return true;
        };
        Win32CacheFolder folder(owners, recording, giving);
        const std::string root = scratch.NarrowPath() + "root\\";
        std::string first;
        // The check before an install: nothing made, the root's way judged all the same.
        EXPECT_EQ(folder.Judge(root, kWayCacheId, true, first), engine::CacheHold::Refused);
        ASSERT_FALSE(first.empty());
        if (c.emptiedAfter) {
            if (c.rootRefused) {
                owners.Set(scratch / L"root", {});
                scratch.Make("root\\" + std::string(kWayCacheId));
            } else {
                ASSERT_TRUE(::DeleteFileW((cache + L"\\a.dat").c_str()));
            }
        }
        std::string root2 = root;
        if (c.second != nullptr && std::string(c.second) == "lower") {
            for (char& ch : root2)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        } else if (c.second != nullptr) {
            root2 = root.substr(0, root.size() - 1) + "/";
        }
        for (const bool make : {false, true}) {
            std::string again;
            EXPECT_EQ(folder.Hold(root2, kWayCacheId, true, make, again),
                      engine::CacheHold::Refused);
            EXPECT_EQ(again, first);
        }
        EXPECT_EQ(made, std::vector<std::wstring>{});
        EXPECT_EQ(folder.Held(), "");
    }
}

// The check before an install judges what the install will use: where the cache folder is not
// there yet, its root's way all the same, making nothing; a sound one answers Missing.
TEST(InstallerCacheWay, TheCheckBeforeAnInstallJudgesTheWayToAMissingFolder)
{
    struct Case
    {
        const char* name;
        std::optional<OwnersByPath::Answer> company;
        bool allUsers;
        engine::CacheHold expected;
    };
    const std::vector<Case> cases = {
        {"a sound way", std::nullopt, true, engine::CacheHold::Missing},
        {"an ancestor others may rename entries of", kOpenToUsers, true,
         engine::CacheHold::Refused},
        {"another's ancestor, all users", kAnotherUsers, true, engine::CacheHold::Refused},
        {"another's ancestor, one account", kAnotherUsers, false, engine::CacheHold::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company\\root");
        OwnersByPath owners;
        if (c.company)
            owners.Set(scratch / L"company", *c.company);
        std::vector<std::wstring> made;
        const core::NewFolderMaker recording = RecordingMaker(made);
        Win32CacheFolder folder(owners, recording);
        std::string reason;
        EXPECT_EQ(folder.Judge(scratch.NarrowPath() + "company\\root\\deeper\\", kWayCacheId,
                               c.allUsers, reason),
                  c.expected);
        if (c.expected == engine::CacheHold::Refused) {
            EXPECT_NE(reason.find("\"" + core::WideToAnsi(scratch / L"company") + "\""),
                      std::string::npos)
                << reason;
        }
        EXPECT_EQ(made, std::vector<std::wstring>{});
        EXPECT_FALSE(testsupport::FolderExists(scratch / L"company\\root\\deeper"));
    }
}

// One account's cache root reached through a link (its local application data moved to another
// drive, a link left at its place; a host link under Wine): a link the account, an administrator
// or the system made is followed, the cache made and handed out where it leads; one another
// account made is refused, as is any link on the all-users way.
TEST(InstallerCacheWay, OneAccountsWayFollowsOnlyALinkOfItsOwn)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        bool allUsers;
        std::optional<OwnersByPath::Answer> linkOwner;  // the link's own owner; none: accepted
        bool taken;
    };
    const std::vector<Case> cases = {
        {"one account, its own link", false, std::nullopt, true},
        {"one account, an administrator's link", false,
         OwnersByPath::Answer{core::Owner::AdministratorAccount, false, false}, true},
        {"one account, another's link", false, kAnotherUsers, false},
        {"all users, its own link", true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile");
        scratch.Make("moved\\Local");
        const testsupport::HostLink link(scratch / L"profile\\Local", scratch / L"moved\\Local");
        ASSERT_TRUE(link.Made());
        OwnersByPath owners;
        // Wine opens a host link as what it names: the answer stands for the link's own.
        if (c.linkOwner)
            owners.Set(scratch / L"profile\\Local", *c.linkOwner);
        Win32CacheFolder folder(owners);
        const std::string root = scratch.NarrowPath() + "profile\\Local\\Quill\\";
        std::string reason;
        const engine::CacheHold hold = folder.Hold(root, kWayCacheId, c.allUsers, true, reason);
        const std::wstring where =
            scratch / (L"moved\\Local\\Quill\\" + core::AnsiToWide(kWayCacheId));
        if (c.taken) {
            EXPECT_EQ(hold, engine::CacheHold::Made) << reason;
            EXPECT_TRUE(testsupport::FolderExists(where));
            // Handed out where it is: a later walk of it meets no link on its way.
            EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(folder.Held())),
                      testsupport::ComparablePath(where));
        } else {
            EXPECT_EQ(hold, engine::CacheHold::Refused);
            EXPECT_NE(reason.find("\"" + core::WideToAnsi(scratch / L"profile\\Local") + "\""),
                      std::string::npos)
                << reason;
            EXPECT_NE(reason.find("is a link"), std::string::npos) << reason;
            EXPECT_EQ(testsupport::FolderNames(scratch / L"moved\\Local"),
                      std::vector<std::wstring>{});
        }
        folder.Release();
    }
}

// A drive's root named as the cache root is judged and taken as that root, not as the drive's
// current folder, here one every user may change (a download folder the setup started from).
TEST(InstallerCacheWay, ADrivesRootIsTheRootJudged)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;  // a drive letter is mapped only under Wine
    const testsupport::ScratchFolder scratch;
    scratch.Make("drive\\Downloads");
    const testsupport::WineDrive drive(CACHE_WAY_DRIVE_LETTER, scratch / L"drive", DRIVE_FIXED);
    ASSERT_TRUE(drive.Mapped());
    const testsupport::CurrentFolderScope start(drive.Root() + L"Downloads");
    ASSERT_TRUE(start.Entered());
    OwnersByPath owners;
    owners.Set(drive.Root() + L"Downloads", kOpenToUsers);
    const std::string root = core::WideToAnsi(drive.Root());
    for (const bool allUsers : {true, false}) {
        SCOPED_TRACE(allUsers);
        Win32CacheFolder folder(owners);
        std::string reason;
        EXPECT_TRUE(folder.PrepareRoot(root, allUsers, reason)) << reason;
        EXPECT_EQ(folder.Judge(root, kWayCacheId, allUsers, reason), engine::CacheHold::Missing)
            << reason;
        EXPECT_EQ(folder.Hold(root, kWayCacheId, allUsers, true, reason), engine::CacheHold::Made)
            << reason;
        EXPECT_EQ(folder.Held(), root + kWayCacheId + "\\");
        EXPECT_TRUE(
            testsupport::FolderExists(scratch / (L"drive\\" + core::AnsiToWide(kWayCacheId))));
        EXPECT_FALSE(testsupport::FolderExists(
            scratch / (L"drive\\Downloads\\" + core::AnsiToWide(kWayCacheId))));
        folder.Release();
        ASSERT_TRUE(
            ::RemoveDirectoryW((scratch / (L"drive\\" + core::AnsiToWide(kWayCacheId))).c_str()));
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
