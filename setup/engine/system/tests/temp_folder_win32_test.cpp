// The folder the run works in: a missing temporary folder made as the account's own (private, the
// folders above it as any folder made there, so that other accounts' folders below them still
// work); one that does not serve as found (another account's, open to others' changes, handing
// rights on what is made there down to others, on a volume that keeps no rules, not to be held,
// named by no ANSI form) worked in only through a folder of the run's own, in the place of the
// kind of run; and the run refused only where no place serves.
#include "setup/engine/system/temp_folder_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/engine/system/support_folder.h"
#include "setup/engine/system/tests/temp_folder_fixture_win32.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

using testing::EnvironmentValue;
using testing::ScratchPlaces;
using testing::TemporaryFolderScope;

// A missing TEMP in the account's own folders (below its profile, or its local application data)
// is made: the folders above it take their parents' rules, and only the TEMP itself gets the
// account's own. Both are read back as far as the system keeps a folder's rules.
TEST(TemporaryFolder, OnlyTheAccountsOwnFolderIsMadePrivate)
{
    const core::FolderRules own = testsupport::TheRunsOwnRules();
    const testsupport::ScratchFolder scratch;
    scratch.Make("profile");
    scratch.Make("local");
    using Asked = std::vector<std::pair<std::wstring, std::optional<core::FolderRules>>>;
    Asked asked;
    const auto recording = [&](void* parent, const std::wstring& path, core::UniqueFile& folder,
                               const core::FolderRules* rules) {
        asked.emplace_back(path, rules != nullptr ? std::optional(*rules) : std::nullopt);
        return core::MakeFolderOnWay(parent, path, folder, rules);
    };
    struct Case
    {
        const wchar_t* folder;
        std::vector<const wchar_t*> madeShared;
    };
    const Case cases[] = {
        {L"profile\\shared\\deeper\\account\\", {L"profile\\shared", L"profile\\shared\\deeper"}},
        {L"profile\\shared\\second", {}},
        {L"local\\third\\", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::WideToAnsi(c.folder));
        asked.clear();
        const TemporaryFolderScope scope(scratch / c.folder);
        core::Win32OwnerSource owners;
        TempFolderHold hold;
        std::string refusal;
        EXPECT_TRUE(PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch), recording))
            << refusal;
        EXPECT_EQ(hold.why, "");
        ReleaseOwnTempFolder(hold, {}, owners);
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

    EXPECT_EQ(testsupport::WrongRulesReadBack(scratch / L"profile\\shared\\deeper\\account",
                                              scratch.Path(), own, "the folders made"),
              "");
    EXPECT_EQ(testsupport::WrongInheritedRulesReadBack(scratch / L"profile\\shared", scratch.Path(),
                                                       "the parent made"),
              "");
}

// A missing TEMP that lies outside the account's own folders (a policy's D:\Temp or
// C:\Temp\%USERNAME% for every account) is not the run's to make: made private to the first
// account that runs, the others' programs would lose their TEMP. The run works in a folder of its
// own, saying why, and nothing is made at the TEMP's path. Below the account's profile or local
// application data it is made, reached by any spelling.
TEST(TemporaryFolder, AMissingOneIsMadeOnlyInTheAccountsOwnFolders)
{
    struct Case
    {
        const wchar_t* temp;  // below the scratch folder
        bool made;
    };
    const Case cases[] = {
        {L"Temp", false},
        {L"Temp\\account", false},
        {L"profile\\AppData\\Local\\Temp", true},
        {L"local\\Temp", true},
        {L"local\\..\\profile\\Temp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::WideToAnsi(c.temp));
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile");
        scratch.Make("local");
        const std::wstring temp = scratch / c.temp;
        const TemporaryFolderScope scope(temp);
        core::Win32OwnerSource owners;
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
        ASSERT_TRUE(prepared) << refusal;
        EXPECT_EQ(testsupport::FolderExists(temp), c.made);
        if (c.made) {
            EXPECT_EQ(hold.why, "");
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(core::AnsiToWide(*prepared)),
                                           core::IdentityAt(temp)));
        } else {
            EXPECT_EQ(core::AnsiToWide(*prepared), scratch / L"local\\qbt\\");
            EXPECT_NE(hold.why.find("it is missing, and lies outside the account's own folders"),
                      std::string::npos)
                << hold.why;
            EXPECT_FALSE(testsupport::FolderExists(scratch / L"Temp"));
        }
        ReleaseOwnTempFolder(hold, {}, owners);
    }
}

// A TEMP the account owns, or the system's as Windows sets it up (others may add but replace
// nothing, nor get anything on what is made there), is worked in as found. One another account
// owns (a C:\Temp a user made first, told by the owner stand-in), one open for everybody to replace
// what it holds (mode 777 under Wine, read through the system), or one that hands others a right
// to change the files or the sub-folders made in it (a drive's root, the Windows folder's Temp) is
// not: the run makes a new folder of its own in its place (an elevated run's below the system's
// temporary folder, SystemTemp where it is there; one without elevation's below the account's local
// application data, else in TEMP itself where that is the account's) under a free name (a name
// taken is left as it is, and a GUID follows the numbered ones), with the run's own rules, held
// while the run lasts (made all the same where another program has the TEMP open to rename it),
// and says why. The run's calls for the temporary folder, and the programs it starts (TEMP and
// TMP), all get that folder. At the end it is removed only while empty, and only where no program
// the run started without waiting may still use it.
TEST(TemporaryFolder, OneThatDoesNotServeIsWorkedInThroughAFolderOfTheRunsOwnInThePlaceOfTheRun)
{
    enum class Owners
    {
        System,
        AnotherAccount,
        SameAccount,
    };
    struct Case
    {
        const char* name;
        Owners owners;
        const wchar_t* own;  // below the scratch folder; none: worked in as found
        const char* why = "";
        bool openToEveryone = false;
        core::HandedDown handedDown = {};
        bool othersMayAdd = false;  // "create files / create folders" for users
        bool elevated = false;
        std::vector<const char*> places = {"local"};  // below the scratch folder
        int ownNamesTaken = 0;                        // in the place: "qbt", "qbt1", ...
        bool leftSomething = false;
        bool openToRename = false;  // by another program, so that it cannot be held
        bool inUse = false;         // by a program the run started without waiting
    };
    const char* const kAnothers = "belongs to another account";
    const Case cases[] = {
        {.name = "the account's own", .owners = Owners::System, .own = nullptr},
        {.name = "the owner stand-in's own", .owners = Owners::SameAccount, .own = nullptr},
        {.name = "open to everybody",
         .owners = Owners::System,
         .own = L"local\\qbt",
         .why = "lets other accounts delete",
         .openToEveryone = true},
        {.name = "another account's",
         .owners = Owners::AnotherAccount,
         .own = L"local\\qbt",
         .why = kAnothers},
        {.name = "a drive's root, handing Modify down to users",
         .owners = Owners::SameAccount,
         .own = L"local\\qbt",
         .why = "the right to change the files made in it",
         .handedDown = {true, true}},
        {.name = "a drop folder, where users may add names",
         .owners = Owners::SameAccount,
         .own = L"local\\qbt",
         .why = "lets other accounts add names to it",
         .othersMayAdd = true},
        {.name = "the Windows folder's Temp, its sub-folders open to users",
         .owners = Owners::SameAccount,
         .own = L"local\\qbt",
         .why = "the right to change the folders made in it",
         .handedDown = {false, true}},
        {.name = "another account's, the place's first name taken",
         .owners = Owners::AnotherAccount,
         .own = L"local\\qbt1",
         .why = kAnothers,
         .ownNamesTaken = 1},
        {.name = "another account's, every numbered name taken",
         .owners = Owners::AnotherAccount,
         .own = L"local\\qbt{",
         .why = kAnothers,
         .ownNamesTaken = 1000},
        {.name = "another account's, something left there",
         .owners = Owners::AnotherAccount,
         .own = L"local\\qbt",
         .why = kAnothers,
         .leftSomething = true},
        {.name = "another account's, open to be renamed",
         .owners = Owners::AnotherAccount,
         .own = L"local\\qbt",
         .why = kAnothers,
         .openToRename = true},
        {.name = "another account's, a program started without waiting",
         .owners = Owners::AnotherAccount,
         .own = L"local\\qbt",
         .why = kAnothers,
         .inUse = true},
        {.name = "the account's own, handing rights down, no local application data",
         .owners = Owners::SameAccount,
         .own = L"Temp\\qbt",
         .why = "the right to change the files made in it",
         .handedDown = {true, false},
         .places = {}},
        {.name = "elevated, where the system has SystemTemp",
         .owners = Owners::AnotherAccount,
         .own = L"SystemTemp\\qbt",
         .why = kAnothers,
         .elevated = true,
         .places = {"local", "SystemTemp", "WindowsTemp"}},
        {.name = "elevated, where it has none",
         .owners = Owners::AnotherAccount,
         .own = L"WindowsTemp\\qbc\\qbt",
         .why = kAnothers,
         .elevated = true,
         .places = {"local", "WindowsTemp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        for (const char* place : c.places)
            scratch.Make(place);
        const std::wstring temp = scratch / L"Temp";
        if (c.openToEveryone) {
            ASSERT_TRUE(testsupport::OpenToEveryone(temp));
        }
        const std::wstring place =
            c.own == nullptr
                ? std::wstring()
                : scratch / std::wstring(c.own).substr(0, std::wstring(c.own).find(L'\\'));
        for (int taken = 0; taken < c.ownNamesTaken; ++taken)
            ASSERT_TRUE(::CreateDirectoryW(
                (place + L"\\qbt" + (taken == 0 ? L"" : std::to_wstring(taken))).c_str(), nullptr));
        if (c.ownNamesTaken > 0)
            testsupport::WriteWholeFile(place + L"\\qbt\\theirs.txt", {'t'});
        core::UniqueFile renaming;
        if (c.openToRename) {
            renaming.Reset(::CreateFileW(temp.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(renaming);
        }
        testsupport::OwnersByPath byPath;
        byPath.Set(temp, {c.owners == Owners::AnotherAccount ? core::Owner::Other
                                                             : core::Owner::RunningUser,
                          false, c.othersMayAdd, c.handedDown});
        core::Win32OwnerSource system;
        core::IOwnerSource& owners =
            c.owners == Owners::System ? static_cast<core::IOwnerSource&>(system) : byPath;

        const TemporaryFolderScope scope(temp);
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch, c.elevated));
        ASSERT_TRUE(prepared) << refusal;
        if (c.own == nullptr) {
            EXPECT_EQ(core::AnsiToWide(*prepared), temp + L"\\");
            EXPECT_EQ(SystemTempPath(), temp + L"\\");
            EXPECT_FALSE(hold.folder);
            EXPECT_EQ(hold.why, "");
            EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
            ReleaseOwnTempFolder(hold, {}, owners);
            continue;
        }
        const std::wstring own = core::AnsiToWide(*prepared).substr(0, prepared->size() - 1);
        EXPECT_EQ(own.rfind(scratch / c.own, 0), 0u) << *prepared;
        EXPECT_EQ(SystemTempPath(), own + L"\\");
        EXPECT_EQ(EnvironmentValue(L"TEMP"), own);
        EXPECT_EQ(EnvironmentValue(L"TMP"), own);
        // The trace log's line names the temporary folder, why it does not serve, and the folder
        // the run works in.
        EXPECT_EQ(hold.why.rfind("The temporary folder \"" + core::WideToAnsi(temp) + "\\\"", 0),
                  0u)
            << hold.why;
        EXPECT_NE(hold.why.find(c.why), std::string::npos) << hold.why;
        EXPECT_NE(hold.why.find("the run works in \"" + core::WideToAnsi(own) + "\""),
                  std::string::npos)
            << hold.why;
        EXPECT_EQ(
            testsupport::WrongRulesReadBack(own, scratch.Path(), testsupport::TheRunsOwnRules(),
                                            "the run's own temporary folder"),
            "");
        EXPECT_FALSE(::MoveFileW(own.c_str(), (scratch / L"moved").c_str()));
        if (c.ownNamesTaken > 0) {
            EXPECT_EQ(testsupport::ReadWholeFile(place + L"\\qbt\\theirs.txt"),
                      std::vector<std::uint8_t>{'t'});
        }
        if (c.leftSomething)
            testsupport::WriteWholeFile(own + L"\\setup.log", {'l', 'o', 'g'});
        UnwaitedPrograms unwaited;
        if (c.inUse)
            unwaited.Note(std::nullopt);
        ReleaseOwnTempFolder(hold, unwaited, owners);
        EXPECT_FALSE(hold.folder);
        EXPECT_EQ(testsupport::FolderExists(own), c.leftSomething || c.inUse);
        EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
    }
}

// An elevated run on a Windows without SystemTemp makes its folders in a container of its own in
// the system's temporary folder, where every user may add names, so that a name it frees is never
// one another account may take: the container made once with rules that let nobody but the
// system and the administrators add to it, kept from run to run and found again by the next run;
// one another account made first at its name, or left open to others, passed over for the next
// name. The system's environment's TEMP comes first, the Windows folder's Temp after it (a RAM
// disk's FAT volume named by the environment leaves it); a link on a system place's way that only
// the administrators may change (the Windows folder's Temp moved to a data volume) is followed,
// where it leads judged as the place; one users may change is not, and where no place is left the
// run does not start, saying why.
TEST(TemporaryFolder, AnElevatedRunsFoldersLieInAContainerOfItsOwnInTheSystemsTemporaryFolder)
{
    const bool hostLinks = testsupport::HostLinksPossible();
    using Answer = testsupport::OwnersByPath::Answer;
    enum class Link
    {
        None,
        OnlyAdministratorsMayChange,
        UsersMayChange,
    };
    struct Case
    {
        const char* name;
        const wchar_t* worksIn;  // below the scratch folder; none: no place serves
        const char* why = "";
        std::optional<Answer> foundAtContainerName;  // "qbc" there before the run
        bool environmentTemp = false;                // the environment names a TEMP of its own
        bool environmentOnFat = false;
        Link windowsTempLink = Link::None;  // "WindowsTemp" a link to "data\\WinTemp"
    };
    const Answer kEarlierRun{core::Owner::Administrators, false, false};
    const Case cases[] = {
        {.name = "the Windows folder's Temp", .worksIn = L"WindowsTemp\\qbc\\qbt"},
        {.name = "a container an earlier run made",
         .worksIn = L"WindowsTemp\\qbc\\qbt",
         .foundAtContainerName = kEarlierRun},
        {.name = "a container another account made first",
         .worksIn = L"WindowsTemp\\qbc1\\qbt",
         .foundAtContainerName = Answer{core::Owner::Other, false, false}},
        {.name = "a container users may add to",
         .worksIn = L"WindowsTemp\\qbc1\\qbt",
         .foundAtContainerName = Answer{core::Owner::Administrators, false, true}},
        {.name = "the environment's own TEMP",
         .worksIn = L"EnvironmentTemp\\qbc\\qbt",
         .environmentTemp = true},
        {.name = "the environment's TEMP on a FAT volume",
         .worksIn = L"WindowsTemp\\qbc\\qbt",
         .why = "keeps no access rules",
         .environmentTemp = true,
         .environmentOnFat = true},
        {.name = "the Windows folder's Temp moved by a link only administrators may change",
         .worksIn = L"data\\WinTemp\\qbc\\qbt",
         .windowsTempLink = Link::OnlyAdministratorsMayChange},
        {.name = "the Windows folder's Temp moved by a link users may change",
         .worksIn = nullptr,
         .why = "is a link",
         .windowsTempLink = Link::UsersMayChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.windowsTempLink != Link::None && !hostLinks) {
            std::printf("not checked: %s (%s)\n", c.name, testsupport::kNoHostLinks);
            continue;
        }
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        scratch.Make("local");
        const std::wstring temp = scratch / L"Temp";
        testsupport::OwnersByPath owners;
        owners.Set(temp, {core::Owner::Other, false, false});
        std::optional<testsupport::HostLink> link;
        const std::wstring windowsTemp = scratch / L"WindowsTemp";
        if (c.windowsTempLink == Link::None) {
            scratch.Make("WindowsTemp");
        } else {
            scratch.Make("data\\WinTemp");
            link.emplace(windowsTemp, scratch / L"data\\WinTemp");
            ASSERT_TRUE(link->Made());
            owners.SetLink(windowsTemp, c.windowsTempLink == Link::UsersMayChange
                                            ? Answer{core::Owner::Administrators, true, true}
                                            : Answer{core::Owner::Administrators, false, false});
        }
        if (c.environmentTemp) {
            scratch.Make("EnvironmentTemp");
            if (c.environmentOnFat)
                owners.Set(scratch / L"EnvironmentTemp",
                           {core::Owner::NotKept, true, true, {true, true}});
        }
        if (c.foundAtContainerName) {
            scratch.Make("WindowsTemp\\qbc");
            scratch.Write("WindowsTemp\\qbc\\theirs.txt", "theirs");
            owners.Set(windowsTemp + L"\\qbc", *c.foundAtContainerName);
        }
        const TemporaryFolderScope scope(temp);
        // Twice: the container stays for the next run, which finds it again.
        for (const int run : {1, 2}) {
            SCOPED_TRACE(run);
            TempFolderHold hold;
            std::string refusal;
            const std::optional<std::string> prepared =
                PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch, true));
            if (c.worksIn == nullptr) {
                EXPECT_EQ(prepared, std::nullopt);
                EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
                EXPECT_EQ(testsupport::FolderNames(scratch / L"data\\WinTemp"),
                          std::vector<std::wstring>{});
                break;
            }
            ASSERT_TRUE(prepared) << refusal;
            const std::wstring own = scratch / c.worksIn;
            EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(*prepared)),
                      testsupport::ComparablePath(own + L"\\"));
            EXPECT_NE(hold.why.find(c.why), std::string::npos) << hold.why;
            const std::wstring container = own.substr(0, own.rfind(L'\\'));
            EXPECT_FALSE(testsupport::LetsEverybodyAdd(container));
            ReleaseOwnTempFolder(hold, {}, owners);
            EXPECT_FALSE(testsupport::FolderExists(own));
            EXPECT_TRUE(testsupport::FolderExists(container));
        }
        if (c.foundAtContainerName) {
            EXPECT_EQ(scratch.Read("WindowsTemp\\qbc\\theirs.txt"), "theirs");
        }
        EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
    }
}

// A program the run starts goes on working in the run's folder by its path after the run lets go
// of its way: a TEMP on a way where another account may rename a folder (and make its own in its
// place: C:\Temp\%USERNAME% below a C:\Temp that hands Authenticated Users Modify down) is not
// worked in as found, however well it serves itself; a place on such a way is tried only after
// every place on a way nobody else may change, and is still worked in where no such place serves,
// the trace log saying so.
TEST(TemporaryFolder, ItsOwnFolderLiesWhereNoOtherAccountMayRenameAFolderOfItsWay)
{
    struct Case
    {
        const char* name;
        const wchar_t* temp;   // below the scratch folder; "open" may be renamed by others
        const wchar_t* local;  // the account's local application data
        const wchar_t* own;    // where the run's own folder is made
        bool toldOfOpenWay;
        bool tempServes = false;  // as a folder; its way aside
    };
    const Case cases[] = {
        {"a TEMP that serves, its way open", L"open\\Temp", L"local", L"local\\qbt", false, true},
        {"a TEMP that serves, its way sound", L"Temp", L"local", L"Temp", false, true},
        {"the local application data's way open, TEMP's not", L"Temp", L"open\\local", L"Temp\\qbt",
         false},
        {"TEMP's way open, the local application data's not", L"open\\Temp", L"local",
         L"local\\qbt", false},
        {"both ways open", L"open\\Temp", L"open\\local", L"open\\local\\qbt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("open");
        const std::wstring temp = scratch / c.temp;
        const std::wstring local = scratch / c.local;
        ASSERT_TRUE(::CreateDirectoryW(temp.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW(local.c_str(), nullptr));
        testsupport::OwnersByPath owners;
        owners.Set(scratch / L"open", {core::Owner::Administrators, true, true, {true, true}});
        // The account's own TEMP that hands others a right on the files made in it: not worked in
        // as found, but a place for a folder of the run's own.
        owners.Set(temp, {core::Owner::RunningUser, false, false, {!c.tempServes, false}});
        const TempPlaces places{[] { return false; },
                                [&local](PrivatePlace place) {
                                    return place == PrivatePlace::LocalAppData ? local
                                                                               : std::wstring();
                                }};

        const TemporaryFolderScope scope(temp);
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared = PrepareTempDir(refusal, hold, owners, places);
        ASSERT_TRUE(prepared) << refusal;
        EXPECT_EQ(core::AnsiToWide(*prepared).rfind(scratch / c.own, 0), 0u) << *prepared;
        EXPECT_EQ(
            hold.why.find("another account may rename a folder on the way") != std::string::npos,
            c.toldOfOpenWay)
            << hold.why;
        if (c.tempServes && std::wstring(c.temp) != c.own) {
            EXPECT_NE(hold.why.find("another account may rename a folder on its way"),
                      std::string::npos)
                << hold.why;
        }
        ReleaseOwnTempFolder(hold, {}, owners);
    }
}

// TEMP reached through a link (a profile moved to another drive, a TEMP moved by a link): where
// the account, an administrator or the system made it and nobody else may change it, it is
// followed and the run works where it leads, by that path, so that re-pointing the link later
// steers nothing the run writes. One another account made or may change (an administrator's
// junction in C:\ that inherits the rules users may change it by) could be pointed elsewhere once
// the run lets go, while programs it left running still work there: TEMP is then not worked in as
// found, and the run works in a folder of its own.
TEST(TemporaryFolder, ALinkOnTheWayIsFollowedOnlyWhereNobodyElseMayRePointIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        std::optional<testsupport::OwnersByPath::Answer> link;  // none: the account's own
        bool followed;
    };
    const Case cases[] = {
        {"the account's own link", std::nullopt, true},
        {"an administrator's link",
         testsupport::OwnersByPath::Answer{core::Owner::AdministratorAccount, false, false}, true},
        {"an administrator's link users may change",
         testsupport::OwnersByPath::Answer{core::Owner::Administrators, true, true}, false},
        {"another account's link",
         testsupport::OwnersByPath::Answer{core::Owner::Other, false, false}, false},
        {"its own link others may change",
         testsupport::OwnersByPath::Answer{core::Owner::RunningUser, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile");
        scratch.Make("moved\\Temp");
        scratch.Make("elsewhere");
        scratch.Make("local");
        const std::wstring linked = scratch / L"profile\\Temp";
        const std::wstring moved = scratch / L"moved\\Temp";
        auto link = std::make_unique<testsupport::HostLink>(linked, moved);
        ASSERT_TRUE(link->Made());
        testsupport::OwnersByPath owners;
        owners.Set(moved, {core::Owner::RunningUser, false, false});
        if (c.link)
            owners.SetLink(linked, *c.link);

        const TemporaryFolderScope scope(linked);
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
        ASSERT_TRUE(prepared) << refusal;
        const std::wstring worksIn = c.followed ? moved : scratch / L"local\\qbt";
        EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(*prepared)),
                  testsupport::ComparablePath(worksIn + L"\\"));
        EXPECT_EQ(testsupport::ComparablePath(EnvironmentValue(L"TEMP")),
                  testsupport::ComparablePath(worksIn));
        EXPECT_EQ(testsupport::ComparablePath(EnvironmentValue(L"TMP")),
                  testsupport::ComparablePath(worksIn));
        if (!c.followed) {
            EXPECT_NE(hold.why.find("that another account may change"), std::string::npos)
                << hold.why;
        }
        // The link pointed elsewhere while the run works: what it writes by the temporary
        // folder's name still lands in the folder it works in.
        link.reset();
        link = std::make_unique<testsupport::HostLink>(linked, scratch / L"elsewhere");
        ASSERT_TRUE(link->Made());
        testsupport::WriteWholeFile(SystemTempPath() + L"written.tmp", {'r', 'u', 'n'});
        EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
        EXPECT_EQ(testsupport::FolderNames(worksIn), std::vector<std::wstring>{L"written.tmp"});
        ::DeleteFileW((worksIn + L"\\written.tmp").c_str());
        ReleaseOwnTempFolder(hold, {}, owners);
    }
}

// TEMP as a careless setting or another account leaves it: empty (the profile, as the system falls
// back), a relative name or the current drive alone (below the current folder, or that folder),
// spelled with the long or the device prefix, with fullwidth dots and separators (whose best-fit
// ANSI spelling "..\other" names another's folder), with trailing dots and blanks (the folder
// without them, as every program opens it), a file or a hard link to another's file rather than a
// folder, and another account's TEMP where the run's own folder's name is taken by a file or a
// link, dangling or not. Each run works in the folder its TEMP opens, or in a folder of its own
// where that does not serve, and makes its support folder there, every later asking naming it by a
// full path that reads back as itself (in the ANSI code page too); nothing is ever made in, written
// to or opened through another's place. Only a folder whose name has no form of its own in the
// ANSI code page may, on a volume that keeps no short names, be left for a folder of the run's
// own for that reason.
TEST(TemporaryFolder, AnOddOrHostileTemporaryFolderIsWorkedInAsItselfOrThroughOneOfTheRunsOwn)
{
    const bool hostLinks = testsupport::HostLinksPossible();
    enum class Taken
    {
        Free,
        ByFile,
        ByLink,
        ByDanglingLink,
    };
    enum class Spelled
    {
        BelowScratch,
        AsItStands,
        ScratchDriveAlone,
        LongPrefix,
        DevicePrefix,
    };
    struct Case
    {
        const char* name;
        Spelled spelled;
        const wchar_t* temp;
        const wchar_t* worksIn;  // below the scratch folder
        bool anothers = false;   // the object TEMP names is another account's (the stand-in)
        Taken ownName = Taken::Free;
        bool lacksName = false;  // no name of its own in the ANSI code page
    };
    const Case cases[] = {
        {"empty", Spelled::AsItStands, L"", L"profile"},
        {"a relative name, missing outside the account's folders", Spelled::AsItStands, L"tmp",
         L"local\\qbt"},
        {"a relative name", Spelled::AsItStands, L"..\\Temp", L"Temp"},
        {"the current drive alone", Spelled::ScratchDriveAlone, L"", L"current"},
        {"fullwidth dots and separator in a name", Spelled::BelowScratch,
         L"Temp\\\uFF0E\uFF0E\uFF3Cother", L"Temp\\\uFF0E\uFF0E\uFF3Cother", false, Taken::Free,
         true},
        {"a missing folder of fullwidth dots", Spelled::BelowScratch, L"profile\\\uFF0E\uFF0E",
         L"profile\\\uFF0E\uFF0E", false, Taken::Free, true},
        {"spelled with the long prefix", Spelled::LongPrefix, L"Temp", L"Temp"},
        {"spelled with the device prefix", Spelled::DevicePrefix, L"Temp", L"Temp"},
        {"a trailing dot", Spelled::BelowScratch, L"Temp.", L"Temp"},
        {"trailing dots and blanks", Spelled::BelowScratch, L"Temp. . ", L"Temp"},
        {"a file", Spelled::BelowScratch, L"file.txt", L"local\\qbt"},
        {"another account's file", Spelled::BelowScratch, L"file.txt", L"local\\qbt", true},
        {"a hard link to another's file", Spelled::BelowScratch, L"hard.txt", L"local\\qbt"},
        {"another account's, its own name taken by a file", Spelled::BelowScratch, L"Temp",
         L"local\\qbt1", true, Taken::ByFile},
        {"another account's, its own name taken by a link", Spelled::BelowScratch, L"Temp",
         L"local\\qbt1", true, Taken::ByLink},
        {"another account's, its own name taken by a dangling link", Spelled::BelowScratch, L"Temp",
         L"local\\qbt1", true, Taken::ByDanglingLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.ownName == Taken::ByLink || c.ownName == Taken::ByDanglingLink) && !hostLinks) {
            std::printf("not checked: %s (%s)\n", c.name, testsupport::kNoHostLinks);
            continue;
        }
        const testsupport::ScratchFolder scratch;
        for (const char* folder : {"profile", "current", "Temp", "other", "local"})
            scratch.Make(folder);
        ASSERT_TRUE(
            ::CreateDirectoryW((scratch / L"Temp\\\uFF0E\uFF0E\uFF3Cother").c_str(), nullptr));
        scratch.Write("other\\secret.txt", "another's");
        scratch.Write("file.txt", "a file");
        ASSERT_TRUE(::CreateHardLinkW((scratch / L"hard.txt").c_str(),
                                      (scratch / L"other\\secret.txt").c_str(), nullptr));
        std::optional<testsupport::HostLink> link;
        if (c.ownName == Taken::ByFile)
            scratch.Write("local\\qbt", "a file");
        if (c.ownName == Taken::ByLink || c.ownName == Taken::ByDanglingLink) {
            scratch.Make("gone");
            link.emplace(scratch / L"local\\qbt",
                         scratch / (c.ownName == Taken::ByLink ? L"other" : L"gone"));
            ASSERT_TRUE(link->Made());
            ASSERT_TRUE(::RemoveDirectoryW((scratch / L"gone").c_str()));
        }
        const std::wstring temp = [&]() -> std::wstring {
            switch (c.spelled) {
                case Spelled::BelowScratch:
                    break;
                case Spelled::AsItStands:
                    return c.temp;
                case Spelled::ScratchDriveAlone:
                    return scratch.Path().substr(0, 2);
                case Spelled::LongPrefix:
                    return L"\\\\?\\" + scratch / c.temp;
                case Spelled::DevicePrefix:
                    return L"\\\\.\\" + scratch / c.temp;
            }
            return scratch / c.temp;
        }();
        testsupport::OwnersByPath owners;
        if (c.anothers)
            owners.Set(scratch / c.temp, {core::Owner::Other, false, false});

        const testsupport::CurrentFolderScope current(scratch / L"current");
        ASSERT_TRUE(current.Entered());
        const TemporaryFolderScope scope(temp, scratch / L"profile");
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
        ASSERT_TRUE(prepared) << refusal;
        const std::optional<std::string> support = ClaimSupportDir(*prepared, hold.WorkedIn());
        ASSERT_TRUE(support) << *prepared;
        // Left for a folder of the run's own for want of a name: only a name that lacks one.
        const bool forWantOfAName = hold.why.find("has no name of its own") != std::string::npos;
        EXPECT_TRUE(!forWantOfAName || c.lacksName) << hold.why;
        const std::wstring worksIn = forWantOfAName ? scratch / L"local\\qbt" : scratch / c.worksIn;
        const core::FileIdentity folder = core::IdentityAt(worksIn);
        EXPECT_TRUE(core::SameIdentity(core::IdentityAt(core::AnsiToWide(*prepared)), folder))
            << *prepared;
        EXPECT_TRUE(core::SameIdentity(core::IdentityAt(EnvironmentValue(L"TEMP")), folder));
        // As a program of the ANSI code page reads it.
        EXPECT_TRUE(core::SameIdentity(
            core::IdentityAt(core::AnsiToWide(core::WideToAnsi(EnvironmentValue(L"TEMP")))),
            folder));
        EXPECT_TRUE(core::SameIdentity(core::IdentityAt(SystemTempPath()), folder));
        EXPECT_NE(EnvironmentValue(L"TEMP").find(L":\\"), std::wstring::npos) << "a full path";
        EXPECT_TRUE(testsupport::FolderExists(worksIn + L"\\qbr1"));
        ::RemoveDirectoryW(core::AnsiToWide(*support).c_str());
        ReleaseOwnTempFolder(hold, {}, owners);
        EXPECT_EQ(testsupport::FolderNames(scratch / L"other"),
                  std::vector<std::wstring>{L"secret.txt"});
        EXPECT_EQ(scratch.Read("other\\secret.txt"), "another's");
        EXPECT_EQ(scratch.Read("file.txt"), "a file");
        EXPECT_FALSE(testsupport::FileExists(scratch / L"gone"));
        if (c.ownName == Taken::ByFile) {
            EXPECT_EQ(scratch.Read("local\\qbt"), "a file");
        }
    }
}

// TEMP at a drive's root (a TEMP moved to another drive as "O:\\", or a lone separator while that
// drive is the current one): the run works at that root, not in the drive's current folder, where
// the root serves (the owner stand-in's answer: no other account's hand on it nor on what is made
// there). A TEMP of the drive alone ("O:") names that current folder, as every program opening it
// finds.
TEST(TemporaryFolder, ADrivesRootIsTheTemporaryFolderAsItself)
{
    if (!testsupport::IsFixtureDrive(L'O', L"system-drive-o.marker"))
        GTEST_SKIP() << "drive O: is not mapped to a scratch folder";
    struct Case
    {
        const wchar_t* temp;
        bool inCurrentFolder;
    };
    const Case cases[] = {
        {L"O:\\", false},
        {L"\\", false},
        {L"O:", true},
    };
    ::CreateDirectoryW(L"O:\\Current", nullptr);
    const testsupport::ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(core::WideToAnsi(c.temp));
        const testsupport::CurrentFolderScope current(L"O:\\Current");
        ASSERT_TRUE(current.Entered());
        const TemporaryFolderScope scope(c.temp);
        testsupport::OwnersByPath owners;
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
        ASSERT_TRUE(prepared) << refusal;
        EXPECT_EQ(prepared->rfind("O:\\", 0), 0u) << *prepared;
        EXPECT_EQ(prepared->rfind("O:\\Current", 0) == 0, c.inCurrentFolder) << *prepared;
        EXPECT_EQ(EnvironmentValue(L"TEMP").rfind(L"O:\\", 0), 0u);
        EXPECT_EQ(EnvironmentValue(L"TEMP").rfind(L"O:\\Current", 0) == 0, c.inCurrentFolder);
        ReleaseOwnTempFolder(hold, {}, owners);
    }
    ::RemoveDirectoryW(L"O:\\Current");
}

// The run works only in a folder whose whole way it holds. A folder above the temporary folder
// that another program holds open (sharing nothing, or open to rename it) binds the run to nothing:
// the way is held in a form no other program's open blocks, and the temporary folder is worked in
// as found. One whose missing folders another makes each time the run would is not worked in: the
// run works in a folder of its own, saying which folder and why. Where no place serves either (the
// account's local application data is missing too, and the temporary folder is no place to make
// one in), the run does not start, saying why for each.
TEST(TemporaryFolder, OneWhoseWayAnotherHoldsOpenOrCannotBeMadeIsStillWorkedIn)
{
    struct Case
    {
        const char* name;
        const wchar_t* openedAbove;  // below the scratch folder: opened by another program
        DWORD access;                // what that program opened it for
        DWORD share;                 // what it shares
        bool othersMake;  // each missing folder made by another just before the run would
        const char* why;
        bool heldAsFound;  // the way held in a form the open does not block: worked in as found
        bool local = true;
    };
    const Case cases[] = {
        {"a folder above it open to be renamed", L"profile\\above", DELETE | FILE_READ_ATTRIBUTES,
         FILE_SHARE_READ | FILE_SHARE_WRITE, false, "", true},
        {"a folder above it open to be listed, sharing nothing", L"profile\\above",
         FILE_LIST_DIRECTORY, 0, false, "", true},
        {"its missing folders made by another each time", nullptr, 0, 0, true,
         "was made by another while the run made it, and again after", false},
        {"no place either", nullptr, 0, 0, true,
         "was made by another while the run made it, and again after", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile\\above");
        if (c.local)
            scratch.Make("local");
        const std::wstring temp =
            scratch / (c.othersMake ? L"profile\\above\\shared\\account" : L"profile\\above\\Temp");
        if (!c.othersMake)
            scratch.Make("profile\\above\\Temp");
        core::UniqueFile opened;
        if (c.openedAbove != nullptr) {
            opened.Reset(::CreateFileW((scratch / c.openedAbove).c_str(), c.access, c.share,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                       nullptr));
            ASSERT_TRUE(opened);
        }
        const core::FolderOnWayMaker othersFirst = [&](void* parent, const std::wstring& path,
                                                       core::UniqueFile& made,
                                                       const core::FolderRules* rules) {
            if (c.othersMake && path.rfind(scratch / L"profile\\above\\", 0) == 0)
                ::CreateDirectoryW(path.c_str(), nullptr);
            return core::MakeFolderOnWay(parent, path, made, rules);
        };
        const TemporaryFolderScope scope(temp);
        core::Win32OwnerSource owners;
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch), othersFirst);
        // Named as the system names it, with its trailing separator.
        const std::string named = "The temporary folder \"" + core::WideToAnsi(temp) + "\\\"";
        if (!c.local) {
            EXPECT_EQ(prepared, std::nullopt);
            EXPECT_EQ(refusal.rfind(named + " is not worked in as found: ", 0), 0u) << refusal;
            EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("no folder of the run's own can be made"), std::string::npos)
                << refusal;
            EXPECT_EQ(hold.WorkedIn(), nullptr);
            EXPECT_EQ(EnvironmentValue(L"TEMP"), temp);
            continue;
        }
        ASSERT_TRUE(prepared) << refusal;
        if (c.heldAsFound) {
            EXPECT_EQ(hold.why, "");
            EXPECT_EQ(core::AnsiToWide(*prepared), temp + L"\\");
            ReleaseOwnTempFolder(hold, {}, owners);
            continue;
        }
        EXPECT_EQ(core::AnsiToWide(*prepared), scratch / L"local\\qbt\\");
        EXPECT_EQ(EnvironmentValue(L"TEMP"), scratch / L"local\\qbt");
        EXPECT_EQ(hold.why.rfind(named + " is not worked in as found: ", 0), 0u) << hold.why;
        EXPECT_NE(hold.why.find(c.why), std::string::npos) << hold.why;
        EXPECT_NE(hold.WorkedIn(), nullptr);
        ReleaseOwnTempFolder(hold, {}, owners);
        EXPECT_FALSE(testsupport::FolderExists(scratch / L"local\\qbt"));
    }
}

// A temporary folder worked in as found that the run leaves afterwards for a folder of its own (as
// the start-up does where no name of the support folder is free in it: Win32StartupSystem's test
// takes that way through ClaimSupportDir): the run says why, works in its own folder and claims
// its support folder there, leaving nothing in the TEMP.
TEST(TemporaryFolder, OneWorkedInAsFoundIsLeftAfterwardsForAFolderOfTheRunsOwn)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    scratch.Make("local");
    const std::wstring temp = scratch / L"Temp";
    testsupport::OwnersByPath owners;
    const TemporaryFolderScope scope(temp);
    TempFolderHold hold;
    std::string refusal;
    std::optional<std::string> prepared =
        PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
    ASSERT_TRUE(prepared) << refusal;
    ASSERT_EQ(core::AnsiToWide(*prepared), temp + L"\\");

    prepared = MoveToOwnTempFolder("the support folder cannot be made in it", refusal, hold, owners,
                                   ScratchPlaces(scratch));
    ASSERT_TRUE(prepared) << refusal;
    EXPECT_EQ(core::AnsiToWide(*prepared), scratch / L"local\\qbt\\");
    EXPECT_EQ(EnvironmentValue(L"TEMP"), scratch / L"local\\qbt");
    EXPECT_EQ(hold.why.rfind("The temporary folder \"" + core::WideToAnsi(temp) +
                                 "\" is not worked in as found: the support folder cannot be made "
                                 "in it",
                             0),
              0u)
        << hold.why;
    const std::optional<std::string> support = ClaimSupportDir(*prepared, hold.WorkedIn());
    ASSERT_TRUE(support);
    EXPECT_EQ(core::AnsiToWide(*support), scratch / L"local\\qbt\\qbr1\\");
    ::RemoveDirectoryW(core::AnsiToWide(*support).c_str());
    ReleaseOwnTempFolder(hold, {}, owners);
    EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
    EXPECT_EQ(testsupport::FolderNames(scratch / L"local"), std::vector<std::wstring>{});
}

// TEMP on a volume that keeps no rules (a FAT disk, told by the owner stand-in): what the run made
// there would be as open to others as the TEMP itself, and what the run puts there runs elevated.
// The run works in a folder of its own in its account's local application data; where that lies on
// such a volume too, nowhere, saying so, and it leaves nothing there.
TEST(TemporaryFolder, OneOnAVolumeThatKeepsNoRulesIsWorkedInThroughAFolderOfTheRunsOwn)
{
    for (const bool localKeepsNone : {false, true}) {
        SCOPED_TRACE(localKeepsNone ? "the local application data keeps none either" : "");
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        scratch.Make("local");
        const std::wstring temp = scratch / L"Temp";
        testsupport::OwnersByPath noRules;
        const testsupport::OwnersByPath::Answer open{
            core::Owner::NotKept, true, true, {true, true}};
        noRules.Set(temp, open);
        if (localKeepsNone)
            noRules.Set(scratch / L"local", open);
        const TemporaryFolderScope scope(temp);
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared =
            PrepareTempDir(refusal, hold, noRules, ScratchPlaces(scratch));
        EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
        if (localKeepsNone) {
            EXPECT_EQ(prepared, std::nullopt);
            EXPECT_NE(refusal.find("keeps no access rules"), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("no folder of the run's own can be made"), std::string::npos)
                << refusal;
            EXPECT_EQ(hold.WorkedIn(), nullptr);
            EXPECT_EQ(testsupport::FolderNames(scratch / L"local"), std::vector<std::wstring>{});
            EXPECT_EQ(EnvironmentValue(L"TEMP"), temp);
            continue;
        }
        ASSERT_TRUE(prepared) << refusal;
        EXPECT_EQ(core::AnsiToWide(*prepared), scratch / L"local\\qbt\\");
        EXPECT_NE(hold.why.find("keeps no access rules"), std::string::npos) << hold.why;
        ReleaseOwnTempFolder(hold, {}, noRules);
    }
}

// The run's own folder, made where it does not keep the rules it was made with (told by the owner
// stand-in), is removed again and not worked in: the next place is tried.
TEST(TemporaryFolder, AFolderOfTheRunsOwnThatDoesNotKeepItsRulesIsNotWorkedIn)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    scratch.Make("local");
    const std::wstring temp = scratch / L"Temp";
    testsupport::OwnersByPath owners;
    owners.Set(temp, {core::Owner::RunningUser, false, false, {true, true}});
    const testsupport::OwnersByPath::Answer open{core::Owner::Unknown, true, true};
    ASSERT_TRUE(::CreateDirectoryW((scratch / L"local\\qbt").c_str(), nullptr));
    owners.Set(scratch / L"local\\qbt", open);
    ASSERT_TRUE(::RemoveDirectoryW((scratch / L"local\\qbt").c_str()));
    const TemporaryFolderScope scope(temp);
    TempFolderHold hold;
    std::string refusal;
    const std::optional<std::string> prepared =
        PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
    ASSERT_TRUE(prepared) << refusal;
    // The temporary folder is the account's: its own folder is made there instead.
    EXPECT_EQ(core::AnsiToWide(*prepared), temp + L"\\qbt\\");
    EXPECT_NE(hold.why.find("does not keep the rules it was made with"), std::string::npos)
        << hold.why;
    EXPECT_EQ(testsupport::FolderNames(scratch / L"local"), std::vector<std::wstring>{});
    ReleaseOwnTempFolder(hold, {}, owners);
}

// The run's own folder is made through the held place's handle and kept only where its path names
// it: the place (the account's local application data) moved away and a link put at its name just
// before the making (by the host, where Wine's sharing does not reach) leaves nothing made where
// the link leads; the run does not work in a folder its path does not name, and with no other place
// (the temporary folder is another account's) it does not start.
TEST(TemporaryFolder, AFolderOfTheRunsOwnIsKeptOnlyWhereItsPathNamesIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    scratch.Make("local");
    scratch.Make("elsewhere");
    const std::wstring temp = scratch / L"Temp";
    const std::wstring local = scratch / L"local";
    testsupport::OwnersByPath owners;
    owners.Set(temp, {core::Owner::Other, false, false});
    std::unique_ptr<testsupport::HostLink> link;
    const core::FolderOnWayMaker swapping = [&](void* parent, const std::wstring& path,
                                                core::UniqueFile& made,
                                                const core::FolderRules* rules) {
        if (!link && path.rfind(local + L"\\", 0) == 0 &&
            testsupport::HostMove(local, scratch / L"moved"))
            link = std::make_unique<testsupport::HostLink>(local, scratch / L"elsewhere");
        return core::MakeFolderOnWay(parent, path, made, rules);
    };
    const TemporaryFolderScope scope(temp);
    TempFolderHold hold;
    std::string refusal;
    EXPECT_EQ(PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch), swapping),
              std::nullopt);
    ASSERT_TRUE(link && link->Made());
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
    EXPECT_NE(refusal.find("no folder can be made in \"" + core::WideToAnsi(local) + "\""),
              std::string::npos)
        << refusal;
    EXPECT_EQ(EnvironmentValue(L"TEMP"), temp);
    EXPECT_FALSE(hold.folder);
}

// What the run makes in its temporary folder is made through the folder held above it and kept
// only where its path names it. A folder moved away by the host (another account's program, where
// Wine's sharing does not reach) and a link put at its name leaves nothing where the link leads:
// a missing temporary folder's own folder, once the shared folder made above it is swapped; the
// support folder, once the folder worked in (the temporary folder as found, or the run's own) is
// swapped after it was judged. The making fails rather than go on in a folder its path does not
// name.
TEST(TemporaryFolder, WhatTheRunMakesInItIsMadeThroughTheFolderHeldAboveIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    enum class Made
    {
        MissingTempFolder,
        SupportFolderAsFound,
        SupportFolderInTheRunsOwn,
    };
    struct Case
    {
        const char* name;
        Made made;
        const wchar_t* swapped;  // below the scratch folder
    };
    const Case cases[] = {
        {"a missing temporary folder", Made::MissingTempFolder, L"profile\\shared"},
        {"the support folder in the temporary folder as found", Made::SupportFolderAsFound,
         L"Temp"},
        {"the support folder in the run's own", Made::SupportFolderInTheRunsOwn, L"local\\qbt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        scratch.Make("profile");
        scratch.Make("elsewhere");
        if (c.made == Made::SupportFolderInTheRunsOwn)
            scratch.Make("local");
        const std::wstring temp = scratch / L"Temp";
        const std::wstring swapped = scratch / c.swapped;
        std::unique_ptr<testsupport::HostLink> link;
        const auto swap = [&] {
            if (!link && testsupport::HostMove(swapped, scratch / L"moved"))
                link = std::make_unique<testsupport::HostLink>(swapped, scratch / L"elsewhere");
        };
        if (c.made == Made::MissingTempFolder) {
            // The shared folder is swapped once made, before the account's own is made in it.
            const core::FolderOnWayMaker swapping = [&](void* parent, const std::wstring& path,
                                                        core::UniqueFile& made,
                                                        const core::FolderRules* rules) {
                const core::FolderOnWay answer = core::MakeFolderOnWay(parent, path, made, rules);
                if (path == swapped)
                    swap();
                return answer;
            };
            const TemporaryFolderScope scope(scratch / L"profile\\shared\\account");
            core::Win32OwnerSource owners;
            TempFolderHold hold;
            std::string refusal;
            // Nor is a folder of the run's own made through it: its local application data is
            // missing.
            EXPECT_EQ(PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch), swapping),
                      std::nullopt);
        } else {
            testsupport::OwnersByPath owners;
            owners.Set(temp, {c.made == Made::SupportFolderAsFound ? core::Owner::RunningUser
                                                                   : core::Owner::Other,
                              false, false});
            const TemporaryFolderScope scope(temp);
            TempFolderHold hold;
            std::string refusal;
            const std::optional<std::string> prepared =
                PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
            ASSERT_TRUE(prepared) << refusal;
            ASSERT_NE(hold.WorkedIn(), nullptr);
            swap();
            EXPECT_EQ(ClaimSupportDir(*prepared, hold.WorkedIn()), std::nullopt);
            UnwaitedPrograms unwaited;
            unwaited.Note(std::nullopt);
            ReleaseOwnTempFolder(hold, unwaited, owners);
        }
        ASSERT_TRUE(link && link->Made());
        EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
    }
}

}  // namespace
}  // namespace setup::engine
