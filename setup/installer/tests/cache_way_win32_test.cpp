// The installer cache's root held and judged along its whole way before anything is made, opened
// or removed there, what is found at the cache folder's name held only where a run made it the
// cache's own and moved aside whole otherwise, and refusals that hold for the run. Under Wine a
// host link stands for a junction (another user's, or the account's own where a profile was moved)
// and a drive letter is mapped to a scratch folder; the owner stand-in answers for folders another
// account owns or may change (Wine keeps no owners), for a link by the link's own name; where Wine
// shows rules as host modes (a folder every user may write to, a private file), the system's own
// answers are used.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "core/folder_rules_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/installer/installer_cache.h"
#include "tests/support/folder_keeping_win32.h"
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

// Makes folders as the run does, through the held folder above, noting each path it was asked to
// make in `made`.
Win32CacheFolder::FolderMaker RecordingMaker(std::vector<std::wstring>& made)
{
    return [&made](void* parent, const std::wstring& path, core::UniqueFile& folder,
                   const core::FolderRules* rules) {
        made.push_back(path);
        return core::MakeFolderOnWay(parent, path, folder, rules);
    };
}

// The access list of the object at a path as the system gives it, in its own text form; empty
// when unreadable. The test's own reading, none of the product's.
std::wstring AccessListText(const std::wstring& path)
{
    DWORD needed = 0;
    ::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    wchar_t* text = nullptr;
    if (needed == 0 ||
        !::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                            &needed) ||
        !::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    const std::wstring read = text;
    ::LocalFree(text);
    return read;
}

// The override's root below a folder the test names; whatever the way's judgment answers, nothing
// is made below a folder it refused. Either cache's root named by a script is judged as the
// all-users one before detection; one account's cache, held later, asks for links only where it
// lies in the account's own folders (here "profile", or where the case says), and anywhere else
// (an override below ProgramData) is judged as all users' is.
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
        const wchar_t* own = L"profile";  // the account's own folder, below the scratch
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
        // Judged by where it lies, not by whom the run is for.
        {"one account's cache under another's folder",
         {{L"company", kAnotherUsers}},
         Call::HoldOneUser,
         L"company",
         "belongs to another user"},
        {"one account's cache under a folder others may rename entries of",
         {{L"company\\root", kOpenToUsers}},
         Call::HoldOneUser,
         L"company\\root",
         "lets other users delete or replace"},
        // In the account's own folders: links only.
        {"one account's cache in its own folders",
         {{L"company", kAnotherUsers}},
         Call::HoldOneUser,
         nullptr,
         "",
         L"company\\root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company\\root");
        OwnersByPath owners;
        for (const auto& [relative, answer] : c.answers)
            owners.Set(scratch / relative, answer);
        std::vector<std::wstring> made;
        const Win32CacheFolder::FolderMaker recording = RecordingMaker(made);
        scratch.Make("profile");
        Win32CacheFolder folder(owners, recording, {}, {}, {scratch / c.own});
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

// A folder of the root's way that another makes between the judgment and the making: the way is
// held and judged again as it is then, the folder with it, and taken only where that folder is
// sound (an administrator's); another user's is refused, and one gone again (a racing user made
// and removed it) leaves no way taken with that folder unmade, so nothing is made by name below
// whatever comes to stand there later.
TEST(InstallerCacheWay, AFolderAnotherMakesMeanwhileIsJudgedWithTheWayAgain)
{
    enum class Race
    {
        GoneAgain,
        AnotherUsers,
        AnAdministrators,
    };
    for (const Race race : {Race::GoneAgain, Race::AnotherUsers, Race::AnAdministrators}) {
        for (const bool prepare : {true, false}) {
            SCOPED_TRACE(static_cast<int>(race));
            SCOPED_TRACE(prepare ? "a root named before detection" : "the cache folder's root");
            const testsupport::ScratchFolder scratch;
            const std::wstring raced = scratch / L"deep";
            OwnersByPath owners;
            std::vector<std::wstring> made;
            const auto racing = [&](void* parent, const std::wstring& path,
                                    core::UniqueFile& folder, const core::FolderRules* rules) {
                made.push_back(path);
                if (path != raced || (made.size() > 1 && race != Race::GoneAgain))
                    return core::MakeFolderOnWay(parent, path, folder, rules);
                if (race != Race::GoneAgain) {
                    ::CreateDirectoryW(raced.c_str(), nullptr);
                    if (race == Race::AnotherUsers)
                        owners.Set(raced, kAnotherUsers);
                }
                return core::FolderOnWay::Taken;
            };
            Win32CacheFolder folder(owners, racing);
            const std::string root = scratch.NarrowPath() + "deep\\er\\";
            std::string reason;
            const bool taken = prepare ? folder.PrepareRoot(root, true, reason)
                                       : folder.Hold(root, kWayCacheId, true, true, reason) ==
                                             engine::CacheHold::Made;
            if (race == Race::AnAdministrators) {
                EXPECT_TRUE(taken) << reason;
                EXPECT_TRUE(testsupport::FolderExists(raced + L"\\er"));
                EXPECT_EQ(made.front(), raced);
                EXPECT_EQ(made[1], raced + L"\\er");
            } else {
                EXPECT_FALSE(taken);
                EXPECT_NE(reason.find("\"" + core::WideToAnsi(raced) + "\""), std::string::npos)
                    << reason;
                EXPECT_NE(reason.find(race == Race::GoneAgain ? "made by another"
                                                              : "belongs to another user"),
                          std::string::npos)
                    << reason;
                // Gone again, it is taken once more when the way, held and judged again, still
                // lacks it: no more tries.
                const std::vector<std::wstring> asked =
                    race == Race::GoneAgain ? std::vector<std::wstring>{raced, raced}
                                            : std::vector<std::wstring>{raced};
                EXPECT_EQ(made, asked);
                EXPECT_FALSE(testsupport::FolderExists(raced + L"\\er"));
            }
            folder.RemovePreparedRoot();
            folder.Release();
        }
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

// A root made before detection and removed again after it is the run's no longer: a folder
// another makes at its name later, which the system gives the removed one's identity, is judged
// as anybody's when the cache folder is held below it, for one account outside its own folders as
// for all users. Where the system gives it another identity, that is printed as not checked.
TEST(InstallerCacheWay, APreparedRootRemovedAgainIsJudgedAnewWhenItsCacheIsHeld)
{
    for (const bool allUsers : {true, false}) {
        SCOPED_TRACE(allUsers ? "all users" : "one account");
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile");
        OwnersByPath owners;
        owners.Set(scratch / L"Vendor", kOpenToUsers);
        std::vector<std::wstring> made;
        Win32CacheFolder folder(owners, RecordingMaker(made), {}, {}, {scratch / L"profile"});
        const std::string root = scratch.NarrowPath() + "Vendor\\";
        std::string reason;
        ASSERT_TRUE(folder.PrepareRoot(root, allUsers, reason)) << reason;
        const core::FileIdentity prepared = core::IdentityAt(scratch / L"Vendor");
        ASSERT_TRUE(prepared.known);
        folder.RemovePreparedRoot();
        ASSERT_FALSE(testsupport::FolderExists(scratch / L"Vendor"));
        // Another's, open to every user, made where the run's was, with the removed one's
        // identity, which would pass it for the run's own (made again until the volume gives it).
        bool reused = false;
        for (int tries = 0; tries < 20 && !reused; ++tries) {
            if (tries > 0) {
                ASSERT_TRUE(::RemoveDirectoryW((scratch / L"Vendor").c_str()));
            }
            scratch.Make("Vendor");
            reused = core::SameIdentity(core::IdentityAt(scratch / L"Vendor"), prepared);
        }
        if (!reused)
            std::printf(
                "not checked: a folder made where a prepared root was removed, with the "
                "removed one's identity (this volume gives a new folder another)\n");
        made.clear();
        EXPECT_EQ(folder.Hold(root, kWayCacheId, allUsers, true, reason),
                  engine::CacheHold::Refused);
        EXPECT_NE(reason.find("lets other users delete or replace"), std::string::npos) << reason;
        EXPECT_EQ(made, std::vector<std::wstring>{});
        folder.Release();
    }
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
    // Another user's link: one account's way follows only its own.
    owners.SetLink(scratch / L"x", kAnotherUsers);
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

// What is found at the cache folder's name is held only where a run made it the cache's own: a
// folder, no link, an accepted owner and nobody else allowed to change it. Anything else (a folder
// users may add to, empty or filled, another user's, a file) is read by nothing: refused where
// nothing is to be made, and where the folder is to be made moved aside whole to a free name beside
// it ("~0" is taken, so "~1"), named in the trace, with all it holds as it was (a link in it too);
// the cache is made new in its place.
TEST(InstallerCacheWay, WhatIsFoundAtTheNameIsTakenOnlyWhereARunMadeItTheCachesOwn)
{
    struct Case
    {
        const char* name;
        std::optional<OwnersByPath::Answer> answer;  // none: a file stands at the name
        bool filled;                                 // "a.exe", "a.dat", "sub\notes.txt"
        const char* why;                             // none: the cache's own
        bool linkInside = false;                     // a host link in "sub", to a folder outside
    };
    const std::vector<Case> cases = {
        {"nobody else may change it",
         OwnersByPath::Answer{core::Owner::Administrators, false, false}, true, nullptr},
        {"users may add, nothing in it", kUsersMayAdd, false, "other users may change it"},
        {"users may add, all of it the administrators'", kUsersMayAdd, true,
         "other users may change it"},
        {"users may add, and one put a link there", kUsersMayAdd, true, "other users may change it",
         true},
        {"another user's folder", kAnotherUsers, true, "another user made it"},
        {"a file", std::nullopt, false, "it is not a folder"},
    };
    for (const bool allUsers : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (allUsers ? ", all users" : ", one account"));
            if (c.linkInside && !testsupport::HostLinksPossible())
                continue;  // host links are made only under Wine
            const testsupport::ScratchFolder scratch;
            const std::wstring cache = scratch / core::AnsiToWide(kWayCacheId);
            const std::wstring aside = scratch / L"~1";
            scratch.Make("~0");
            scratch.Make("outside");
            if (!c.answer) {
                scratch.Write(kWayCacheId, "a file at the name");
            } else {
                scratch.Make(kWayCacheId);
            }
            if (c.filled) {
                scratch.Make(std::string(kWayCacheId) + "\\sub");
                scratch.Write(std::string(kWayCacheId) + "\\a.exe", "program");
                scratch.Write(std::string(kWayCacheId) + "\\a.dat", "state");
                scratch.Write(std::string(kWayCacheId) + "\\sub\\notes.txt", "notes");
            }
            std::optional<testsupport::HostLink> link;
            if (c.linkInside) {
                link.emplace(cache + L"\\sub\\link", scratch / L"outside");
                ASSERT_TRUE(link->Made());
            }
            OwnersByPath owners;
            if (c.answer)
                owners.Set(cache, *c.answer);
            const std::vector<std::wstring> held = testsupport::FolderNames(cache);
            const core::FileIdentity found = core::IdentityAt(cache);
            std::vector<std::string> traced;
            Win32CacheFolder folder(owners, core::MakeFolderOnWay, {},
                                    [&](const std::string& line) { traced.push_back(line); });
            const std::string heldPath = scratch.NarrowPath() + kWayCacheId + "\\";
            std::string reason;
            const engine::CacheHold read =
                folder.Hold(scratch.NarrowPath(), kWayCacheId, allUsers, false, reason);
            if (c.why == nullptr) {
                EXPECT_EQ(read, engine::CacheHold::Found) << reason;
                EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, allUsers, true, reason),
                          engine::CacheHold::Found);
                EXPECT_EQ(folder.Held(), heldPath);
                EXPECT_TRUE(core::SameIdentity(core::IdentityAt(cache), found));
                EXPECT_FALSE(testsupport::FolderExists(aside));
                EXPECT_EQ(traced, std::vector<std::string>{});
                folder.Release();
                continue;
            }
            EXPECT_EQ(read, engine::CacheHold::Refused);
            EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
            EXPECT_EQ(folder.Held(), "");
            EXPECT_EQ(testsupport::FolderNames(cache), held);
            EXPECT_FALSE(testsupport::FolderExists(aside));

            ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, allUsers, true, reason),
                      engine::CacheHold::Made)
                << reason;
            EXPECT_EQ(folder.Held(), heldPath);
            // The very object found, moved whole, and a new folder at the name.
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(aside), found));
            EXPECT_FALSE(core::SameIdentity(core::IdentityAt(cache), found));
            EXPECT_EQ(testsupport::FolderNames(cache), std::vector<std::wstring>{});
            if (!c.answer) {
                EXPECT_EQ(scratch.Read("~1"), "a file at the name");
            } else {
                EXPECT_EQ(testsupport::FolderNames(aside), held);
            }
            if (c.filled) {
                EXPECT_EQ(scratch.Read("~1\\a.dat"), "state");
                EXPECT_EQ(scratch.Read("~1\\sub\\notes.txt"), "notes");
            }
            if (c.linkInside) {
                EXPECT_EQ(testsupport::FolderNames(aside + L"\\sub"),
                          (std::vector<std::wstring>{L"link", L"notes.txt"}));
                EXPECT_EQ(testsupport::FolderNames(scratch / L"outside"),
                          std::vector<std::wstring>{});
                // Moved with the folder, out of its maker's reach.
                EXPECT_TRUE(testsupport::RemoveHostLink(aside + L"\\sub\\link"));
            }
            ASSERT_EQ(traced.size(), 1u);
            EXPECT_NE(traced[0].find("\"" + core::WideToAnsi(cache) + "\""), std::string::npos)
                << traced[0];
            EXPECT_NE(traced[0].find("\"" + core::WideToAnsi(aside) + "\""), std::string::npos)
                << traced[0];
            EXPECT_NE(traced[0].find(c.why), std::string::npos) << traced[0];
            // The folder made is the run's own from now on.
            folder.Release();
            EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, allUsers, false, reason),
                      engine::CacheHold::Made)
                << reason;
            folder.Release();
        }
    }
}

// The same with the system's own rules, where Wine shows them as host modes: a cache folder every
// user may write to (mode 777), empty or holding a private file (SYSTEM's rule alone, in a list
// that inherits, so any rule handed on to it would show), which another process opened before the
// run. The run moves it aside whole, its own rules and the private file's as they were, and makes
// the cache new with the cache's own rules; what the other process writes through its handle
// afterwards lands in the folder moved aside, not in the cache.
TEST(InstallerCacheWay, AFolderOpenToEveryoneIsMovedAsideWholeWhileAnotherKeepsItOpen)
{
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "holding a private file" : "empty");
        const testsupport::ScratchFolder scratch;
        const std::wstring cache = scratch / core::AnsiToWide(kWayCacheId);
        const std::wstring aside = scratch / L"~0";
        scratch.Make(kWayCacheId);
        ASSERT_TRUE(testsupport::OpenToEveryone(cache));
        if (!testsupport::LetsEverybodyAdd(cache))
            GTEST_SKIP() << "the system keeps no rule that lets everybody add to a folder";
        if (filled) {
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:(A;;FA;;;SY)", SDDL_REVISION_1, &descriptor, nullptr));
            const core::UniqueHeapMemory kept(descriptor);
            SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
            const core::UniqueFile made(::CreateFileW((cache + L"\\secret.dat").c_str(),
                                                      GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(made);
            scratch.Write(std::string(kWayCacheId) + "\\a.dat", "state");
        }
        const std::wstring cacheRules = AccessListText(cache);
        const std::wstring secretRules = filled ? AccessListText(cache + L"\\secret.dat") : L"";
        ASSERT_NE(cacheRules, L"");
        if (filled) {
            ASSERT_NE(secretRules, L"");
        }
        const std::vector<std::wstring> names = testsupport::FolderNames(cache);
        {
            testsupport::FolderKeeping other(cache, testsupport::FolderKeeping::Way::Adding);
            ASSERT_TRUE(other.Keeping()) << other.Failure();
            std::vector<std::string> traced;
            Win32CacheFolder folder([&](const std::string& line) { traced.push_back(line); });
            std::string reason;
            EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, true, true, reason),
                      engine::CacheHold::Made)
                << reason;
            EXPECT_EQ(testsupport::FolderNames(aside), names);
            EXPECT_EQ(AccessListText(aside), cacheRules);
            if (filled) {
                EXPECT_EQ(AccessListText(aside + L"\\secret.dat"), secretRules);
            }
            EXPECT_EQ(testsupport::WrongRulesReadBack(
                          cache, scratch.Path(),
                          engine::CacheFolderRules(true, core::RunningAsAdministrator()),
                          "the cache folder made new"),
                      "");
            ASSERT_EQ(traced.size(), 1u);
            EXPECT_NE(traced[0].find("\"" + core::WideToAnsi(aside) + "\""), std::string::npos)
                << traced[0];
            EXPECT_TRUE(other.LetGo());
            EXPECT_EQ(testsupport::FolderNames(cache), std::vector<std::wstring>{});
            EXPECT_EQ(scratch.Read("~0\\late.dat"), "late");
            folder.Release();
        }
        // The private file goes with the scratch folder.
        if (filled) {
            PSECURITY_DESCRIPTOR open = nullptr;
            if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                    L"D:(A;;FA;;;WD)", SDDL_REVISION_1, &open, nullptr)) {
                ::SetFileSecurityW((aside + L"\\secret.dat").c_str(), DACL_SECURITY_INFORMATION,
                                   open);
                ::LocalFree(open);
            }
        }
    }
}

// What is not the cache's own and cannot be moved aside is refused for an install by the hold that
// makes the folder, and by every later one, and left as it is: a folder another program
// holds open without sharing its deletion, or the folder the running setup program was started
// from or one above it (Windows moves neither; Wine moves the program's, which is named to the run
// here).
TEST(InstallerCacheWay, WhatCannotBeMovedAsideIsRefusedAndLeftAsItIs)
{
    struct Case
    {
        const char* name;
        bool heldOpen;
        const wchar_t* program;  // the running program's folder, below the cache folder
        const char* why;
    };
    const std::vector<Case> cases = {
        {"held open by another", true, nullptr, "another program holds it open"},
        {"the running program's folder", false, L"", "the running setup program runs from it"},
        {"above the running program's folder", false, L"\\bin",
         "the running setup program runs from it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        const std::wstring cache = scratch / core::AnsiToWide(kWayCacheId);
        scratch.Make(std::string(kWayCacheId) + "\\bin");
        scratch.Write(std::string(kWayCacheId) + "\\a.dat", "state");
        OwnersByPath owners;
        owners.Set(cache, kUsersMayAdd);
        core::UniqueFile other;
        if (c.heldOpen) {
            other.Reset(::CreateFileW(cache.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(other);
        }
        std::vector<std::wstring> made;
        Win32CacheFolder folder(owners, RecordingMaker(made),
                                c.program != nullptr ? cache + c.program : std::wstring());
        std::string reason;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, true, true, reason),
                  engine::CacheHold::Refused);
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
        std::string again;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, true, true, again),
                  engine::CacheHold::Refused);
        EXPECT_EQ(again, reason);
        EXPECT_EQ(made, std::vector<std::wstring>{});
        EXPECT_EQ(testsupport::FolderNames(scratch.Path()),
                  std::vector<std::wstring>{core::AnsiToWide(kWayCacheId)});
        EXPECT_EQ(testsupport::FolderNames(cache), (std::vector<std::wstring>{L"a.dat", L"bin"}));
        EXPECT_EQ(folder.Held(), "");
    }
}

// A folder the run makes is made through the held folder above it and kept only where its path
// names it: the folder above swapped for a host link (by the host, where Wine's sharing does not
// reach) between the judgment and the making leaves nothing made where the link leads, and the
// hold is refused, for the cache folder and for a missing folder of its root alike.
TEST(InstallerCacheWay, AFolderWhoseWayWasSwappedForALinkBeforeItsMakingIsRefused)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        const char* root;        // below the scratch
        const wchar_t* refused;  // the folder the refusal names, below the scratch
    };
    const std::vector<Case> cases = {
        {"the cache folder", "root\\", nullptr},
        {"a missing folder of its root", "root\\deep\\", L"root\\deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("root");
        scratch.Make("elsewhere");
        std::optional<testsupport::HostLink> link;
        bool swapped = false;
        const auto swapping = [&](void* parent, const std::wstring& path, core::UniqueFile& made,
                                  const core::FolderRules* rules) {
            if (!link) {
                swapped = testsupport::HostMove(scratch / L"root", scratch / L"moved");
                link.emplace(scratch / L"root", scratch / L"elsewhere");
            }
            return core::MakeFolderOnWay(parent, path, made, rules);
        };
        OwnersByPath owners;
        Win32CacheFolder folder(owners, swapping);
        std::string reason;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath() + c.root, kWayCacheId, true, true, reason),
                  engine::CacheHold::Refused);
        ASSERT_TRUE(swapped && link && link->Made());
        EXPECT_NE(reason.find("no longer leads"), std::string::npos) << reason;
        if (c.refused != nullptr) {
            EXPECT_NE(reason.find("\"" + core::WideToAnsi(scratch / c.refused) + "\""),
                      std::string::npos)
                << reason;
        }
        EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
        EXPECT_EQ(folder.Held(), "");
    }
}

// A refusal holds for the run, with the same reason, whatever happens to the folder or however it
// is named afterwards: a root refused over a missing folder, made since; a folder that could not
// be moved aside, let go since. Only a folder refused as not the cache's own where nothing was to
// be made (detection reading it) is still moved aside by a later hold that makes the folder.
TEST(InstallerCacheWay, ARefusalHoldsForTheRun)
{
    enum class First
    {
        RootRefused,  // the root's way, the folder missing
        HeldOpen,     // not the cache's own, and held open when it was to be moved
        Read,         // not the cache's own, read
    };
    struct Case
    {
        const char* name;
        First first;
        const char* second;  // the later holds' spelling of the folder, below the scratch
    };
    const std::vector<Case> cases = {
        {"a refused root over a missing folder, made since", First::RootRefused, nullptr},
        {"a folder held open when it was to be moved, let go since", First::HeldOpen, nullptr},
        {"a folder read, its planted file taken away since", First::Read, nullptr},
        {"the same named in lower case", First::Read, "lower"},
        {"the same named with a forward slash", First::Read, "slash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("root");
        const std::wstring cache = scratch / (L"root\\" + core::AnsiToWide(kWayCacheId));
        const std::string root = scratch.NarrowPath() + "root\\";
        OwnersByPath owners;
        core::UniqueFile other;
        if (c.first == First::RootRefused) {
            owners.Set(scratch / L"root", kOpenToUsers);
        } else {
            scratch.Make("root\\" + std::string(kWayCacheId));
            scratch.Write("root\\" + std::string(kWayCacheId) + "\\a.dat", "state");
            owners.Set(cache, kUsersMayAdd);
        }
        if (c.first == First::HeldOpen) {
            other.Reset(::CreateFileW(cache.c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(other);
        }
        std::vector<std::wstring> made;
        Win32CacheFolder folder(owners, RecordingMaker(made));
        std::string first;
        switch (c.first) {
            case First::RootRefused:
                // The hold before an install: nothing made, the root's way judged first.
                EXPECT_EQ(folder.Hold(root, kWayCacheId, true, true, first),
                          engine::CacheHold::Refused);
                owners.Set(scratch / L"root", {});
                scratch.Make("root\\" + std::string(kWayCacheId));
                break;
            case First::HeldOpen:
                EXPECT_EQ(folder.Hold(root, kWayCacheId, true, true, first),
                          engine::CacheHold::Refused);
                other.Reset();
                break;
            case First::Read:
                EXPECT_EQ(folder.Hold(root, kWayCacheId, true, false, first),
                          engine::CacheHold::Refused);
                ASSERT_TRUE(::DeleteFileW((cache + L"\\a.dat").c_str()));
                break;
        }
        ASSERT_FALSE(first.empty());
        std::string root2 = root;
        if (c.second != nullptr && std::string(c.second) == "lower") {
            for (char& ch : root2)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        } else if (c.second != nullptr) {
            root2 = root.substr(0, root.size() - 1) + "/";
        }
        std::string again;
        EXPECT_EQ(folder.Hold(root2, kWayCacheId, true, false, again), engine::CacheHold::Refused);
        EXPECT_EQ(again, first);
        const engine::CacheHold making = folder.Hold(root2, kWayCacheId, true, true, again);
        if (c.first == First::Read) {
            EXPECT_EQ(making, engine::CacheHold::Made) << again;
            EXPECT_EQ(made.size(), 1u);
            EXPECT_TRUE(testsupport::FolderExists(scratch / L"root\\~0"));
            EXPECT_NE(folder.Held(), "");
        } else {
            EXPECT_EQ(making, engine::CacheHold::Refused);
            EXPECT_EQ(again, first);
            EXPECT_EQ(made, std::vector<std::wstring>{});
            EXPECT_FALSE(testsupport::FolderExists(scratch / L"root\\~0"));
            EXPECT_EQ(folder.Held(), "");
        }
    }
}

// A found cache folder is held from its judgment by a handle that takes part in sharing and shares
// no deletion: nobody moves it while the run holds it. Where it is moved all the same (by the host,
// which Wine's sharing does not reach) and another folder put at its name, its path is no longer
// handed out, so nothing the run writes goes there.
TEST(InstallerCacheWay, AFoundFolderIsHeldAndItsPathHandedOutOnlyWhileItNamesIt)
{
    const testsupport::ScratchFolder scratch;
    const std::wstring cache = scratch / core::AnsiToWide(kWayCacheId);
    scratch.Make(kWayCacheId);
    scratch.Write(std::string(kWayCacheId) + "\\a.dat", "state");
    OwnersByPath owners;
    Win32CacheFolder folder(owners);
    std::string reason;
    ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kWayCacheId, true, false, reason),
              engine::CacheHold::Found)
        << reason;
    EXPECT_EQ(folder.Held(), scratch.NarrowPath() + kWayCacheId + "\\");
    EXPECT_FALSE(::MoveFileW(cache.c_str(), (scratch / L"moved").c_str()));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (testsupport::HostLinksPossible()) {
        ASSERT_TRUE(testsupport::HostMove(cache, scratch / L"moved"));
        scratch.Make(kWayCacheId);
        EXPECT_EQ(folder.Held(), "");
    }
    folder.Release();
}

// The hold before an install judges the whole way to a cache folder not there yet before it makes
// anything: a refused one makes nothing; a sound one makes the missing folders and the cache's.
TEST(InstallerCacheWay, TheHoldBeforeAnInstallJudgesTheWayToAMissingFolderBeforeMaking)
{
    struct Case
    {
        const char* name;
        std::optional<OwnersByPath::Answer> company;
        bool allUsers;
        engine::CacheHold expected;
    };
    const std::vector<Case> cases = {
        {"a sound way", std::nullopt, true, engine::CacheHold::Made},
        {"an ancestor others may rename entries of", kOpenToUsers, true,
         engine::CacheHold::Refused},
        {"another's ancestor, all users", kAnotherUsers, true, engine::CacheHold::Refused},
        {"another's ancestor, one account", kAnotherUsers, false, engine::CacheHold::Made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company\\root");
        OwnersByPath owners;
        if (c.company)
            owners.Set(scratch / L"company", *c.company);
        std::vector<std::wstring> made;
        const Win32CacheFolder::FolderMaker recording = RecordingMaker(made);
        Win32CacheFolder folder(owners, recording);
        std::string reason;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath() + "company\\root\\deeper\\", kWayCacheId,
                              c.allUsers, true, reason),
                  c.expected)
            << reason;
        const bool refused = c.expected == engine::CacheHold::Refused;
        if (refused) {
            EXPECT_NE(reason.find("\"" + core::WideToAnsi(scratch / L"company") + "\""),
                      std::string::npos)
                << reason;
        }
        EXPECT_EQ(made.empty(), refused);
        EXPECT_EQ(testsupport::FolderExists(scratch / L"company\\root\\deeper"), !refused);
        folder.Release();
    }
}

// One account's cache root reached through a link (its local application data moved to another
// drive, a link left at its place; a host link under Wine): a link the account, an administrator
// or the system made, and nobody else may change, is followed, the cache made and handed out
// where it leads; one another account made or may change is refused, as is any link on the
// all-users way. The link is judged by its own facts, whoever owns the folder it leads to.
TEST(InstallerCacheWay, OneAccountsWayFollowsOnlyALinkOfItsOwn)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        bool allUsers;
        std::optional<OwnersByPath::Answer> link;    // the link's own facts; none: accepted
        std::optional<OwnersByPath::Answer> target;  // where it leads; none: accepted
        bool taken;
        // Its local application data is the one moved; else only the profile is its own, and
        // the link leads out of its own folders.
        bool movedIsOwn = true;
    };
    const std::vector<Case> cases = {
        {"one account, its own link", false, std::nullopt, std::nullopt, true},
        {"one account, an administrator's link", false,
         OwnersByPath::Answer{core::Owner::AdministratorAccount, false, false}, std::nullopt, true},
        {"one account, another's link", false, kAnotherUsers, std::nullopt, false},
        {"one account, its own link others may change", false, kUsersMayAdd, std::nullopt, false},
        // Only the link is judged, by its own facts: not where it leads.
        {"one account, its own link to another's folder", false, std::nullopt, kAnotherUsers, true},
        {"one account, another's link to its own folder", false, kAnotherUsers,
         OwnersByPath::Answer{core::Owner::RunningUser, false, false}, false},
        {"all users, its own link", true, std::nullopt, std::nullopt, false},
        // Judged by where it lies: a link of its own out of its own folders leads where others
        // may have made the folders.
        {"one account, its own link out of its own folders", false, std::nullopt, std::nullopt,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile");
        scratch.Make("moved\\Local");
        const testsupport::HostLink link(scratch / L"profile\\Local", scratch / L"moved\\Local");
        ASSERT_TRUE(link.Made());
        OwnersByPath owners;
        if (c.link)
            owners.SetLink(scratch / L"profile\\Local", *c.link);
        if (c.target)
            owners.Set(scratch / L"moved\\Local", *c.target);
        std::vector<std::wstring> own = {scratch / L"profile"};
        if (c.movedIsOwn)
            own.push_back(scratch / L"profile\\Local");
        Win32CacheFolder folder(owners, core::MakeFolderOnWay, {}, {}, own);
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
