// A missing temporary folder as the run makes it: the account's own folder private, the folders
// above it as any folder made there, so that other accounts' folders below them still work. One
// found that another account owns, or in which others may replace entries, is worked in only
// through a folder of the run's own made below it.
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
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

std::wstring EnvironmentValue(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

// The process's TEMP and TMP name a folder for a test's length, and its USERPROFILE, where given,
// the profile the system falls back to when they name none; the values before come back after.
class TemporaryFolderScope
{
public:
    explicit TemporaryFolderScope(const std::wstring& folder, const std::wstring& profile = {})
        : m_temp(EnvironmentValue(L"TEMP")),
          m_tmp(EnvironmentValue(L"TMP")),
          m_profile(EnvironmentValue(L"USERPROFILE"))
    {
        ::SetEnvironmentVariableW(L"TEMP", folder.c_str());
        ::SetEnvironmentVariableW(L"TMP", folder.c_str());
        if (!profile.empty())
            ::SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());
    }
    ~TemporaryFolderScope()
    {
        ::SetEnvironmentVariableW(L"TEMP", m_temp.c_str());
        ::SetEnvironmentVariableW(L"TMP", m_tmp.c_str());
        ::SetEnvironmentVariableW(L"USERPROFILE", m_profile.c_str());
    }
    TemporaryFolderScope(const TemporaryFolderScope&) = delete;
    TemporaryFolderScope& operator=(const TemporaryFolderScope&) = delete;

private:
    std::wstring m_temp;
    std::wstring m_tmp;
    std::wstring m_profile;
};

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
        {L"shared\\deeper\\account\\", {L"shared", L"shared\\deeper"}},
        {L"shared\\second", {}},
        {L"Temp\\third\\", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::WideToAnsi(c.folder));
        asked.clear();
        const TemporaryFolderScope scope(scratch / c.folder);
        core::Win32OwnerSource owners;
        TempFolderHold hold;
        std::string refusal;
        EXPECT_TRUE(PrepareTempDir(refusal, hold, owners, recording)) << refusal;
        ReleaseOwnTempFolder(hold);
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

// A TEMP the account owns, or the system's as Windows sets it up (others may add but replace
// nothing), is worked in as found. One another account owns (a C:\Temp a user made first, told by
// the owner stand-in) or open for everybody to replace what it holds (mode 777 under Wine, read
// through the system) gets a new folder of the run's own in it, under a free name (a name taken is
// left as it is), made with the run's own rules and held while the run lasts (made all the same
// where another program has the TEMP open to rename it): the run's calls for the temporary
// folder, and the programs it starts (TEMP and TMP), all get that folder. At the end it is removed
// only while empty, and only where no program the run started without waiting may still use it.
TEST(TemporaryFolder, OneAnotherAccountOwnsOrOthersMayReplaceInIsWorkedInThroughAFolderOfTheRunsOwn)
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
        bool openToEveryone;
        Owners owners;
        bool ownNameTaken;
        bool leftSomething;
        const wchar_t* own;         // none: worked in as found
        bool openToRename = false;  // by another program, so that it cannot be held
        bool inUse = false;         // by a program the run started without waiting
    };
    const Case cases[] = {
        {"the account's own", false, Owners::System, false, false, nullptr},
        {"the owner stand-in's own", false, Owners::SameAccount, false, false, nullptr},
        {"open to everybody", true, Owners::System, false, false, L"qbt"},
        {"another account's", false, Owners::AnotherAccount, false, false, L"qbt"},
        {"another account's, its first name taken", false, Owners::AnotherAccount, true, false,
         L"qbt1"},
        {"another account's, something left there", false, Owners::AnotherAccount, false, true,
         L"qbt"},
        {"another account's, open to be renamed", false, Owners::AnotherAccount, false, false,
         L"qbt", true},
        {"another account's, a program started without waiting", false, Owners::AnotherAccount,
         false, false, L"qbt", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        const std::wstring temp = scratch / L"Temp";
        if (c.openToEveryone)
            ASSERT_TRUE(testsupport::OpenToEveryone(temp));
        if (c.ownNameTaken) {
            scratch.Make("Temp\\qbt");
            scratch.Write("Temp\\qbt\\theirs.txt", "theirs");
        }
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
                          false, false});
        core::Win32OwnerSource system;
        core::IOwnerSource& owners =
            c.owners == Owners::System ? static_cast<core::IOwnerSource&>(system) : byPath;

        const TemporaryFolderScope scope(temp);
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared = PrepareTempDir(refusal, hold, owners);
        ASSERT_TRUE(prepared) << refusal;
        if (c.own == nullptr) {
            EXPECT_EQ(core::AnsiToWide(*prepared), temp + L"\\");
            EXPECT_EQ(SystemTempPath(), temp + L"\\");
            EXPECT_FALSE(hold.folder);
            EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
            continue;
        }
        const std::wstring own = temp + L"\\" + c.own;
        EXPECT_EQ(core::AnsiToWide(*prepared), own + L"\\");
        EXPECT_EQ(SystemTempPath(), own + L"\\");
        EXPECT_EQ(EnvironmentValue(L"TEMP"), own);
        EXPECT_EQ(EnvironmentValue(L"TMP"), own);
        EXPECT_EQ(
            testsupport::WrongRulesReadBack(own, scratch.Path(), testsupport::TheRunsOwnRules(),
                                            "the run's own temporary folder"),
            "");
        EXPECT_FALSE(::MoveFileW(own.c_str(), (scratch / L"moved").c_str()));
        if (c.ownNameTaken)
            EXPECT_EQ(scratch.Read("Temp\\qbt\\theirs.txt"), "theirs");
        if (c.leftSomething)
            testsupport::WriteWholeFile(own + L"\\setup.log", {'l', 'o', 'g'});
        ReleaseOwnTempFolder(hold, c.inUse);
        EXPECT_FALSE(hold.folder);
        EXPECT_EQ(testsupport::FolderExists(own), c.leftSomething || c.inUse);
    }
}

// TEMP reached through a link (a profile moved to another drive, a TEMP moved by a link, an
// administrator's junction in C:\ that inherits the rules users may change it by, another
// account's link): whoever made it and may change it, the link is followed and the run works where
// it leads, by that path, so that re-pointing the link later steers nothing the run or its
// programs write.
TEST(TemporaryFolder, ALinkOnTheWayIsFollowedWhoeverMayRePointIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        std::optional<testsupport::OwnersByPath::Answer> link;  // none: the account's own
    };
    const Case cases[] = {
        {"the account's own link", std::nullopt},
        {"an administrator's link",
         testsupport::OwnersByPath::Answer{core::Owner::AdministratorAccount, false, false}},
        {"an administrator's link users may change",
         testsupport::OwnersByPath::Answer{core::Owner::Administrators, true, true}},
        {"another account's link",
         testsupport::OwnersByPath::Answer{core::Owner::Other, false, false}},
        {"its own link others may change",
         testsupport::OwnersByPath::Answer{core::Owner::RunningUser, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("profile");
        scratch.Make("moved\\Temp");
        scratch.Make("elsewhere");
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
        const std::optional<std::string> prepared = PrepareTempDir(refusal, hold, owners);
        ASSERT_TRUE(prepared) << refusal;
        EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(*prepared)),
                  testsupport::ComparablePath(moved + L"\\"));
        EXPECT_EQ(testsupport::ComparablePath(EnvironmentValue(L"TEMP")),
                  testsupport::ComparablePath(moved));
        EXPECT_EQ(testsupport::ComparablePath(EnvironmentValue(L"TMP")),
                  testsupport::ComparablePath(moved));
        // The link pointed elsewhere while the run works: what it writes by the temporary
        // folder's name still lands in the folder judged.
        link.reset();
        link = std::make_unique<testsupport::HostLink>(linked, scratch / L"elsewhere");
        ASSERT_TRUE(link->Made());
        testsupport::WriteWholeFile(SystemTempPath() + L"written.tmp", {'r', 'u', 'n'});
        EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
        EXPECT_EQ(testsupport::FolderNames(moved), std::vector<std::wstring>{L"written.tmp"});
        ReleaseOwnTempFolder(hold);
    }
}

// TEMP as a careless setting or another account leaves it: empty (the profile, as the system falls
// back), a relative name or the current drive alone (below the current folder, or that folder),
// spelled with the long or the device prefix, with fullwidth dots and separators (whose best-fit
// ANSI spelling "..\other" names another's folder), with trailing dots and blanks (the folder
// without them, as every program opens it), a file or a hard link to another's file rather than a
// folder, and another account's TEMP whose "qbt" is taken by a file or a link, dangling or not.
// Each run either works in the folder its TEMP opens (or a folder of its own below it) and makes
// its support folder there, every later asking naming it by a full path that reads back as
// itself (in the ANSI code page too), or it refuses saying so; nothing is ever made in, written
// to or opened through another's place.
TEST(TemporaryFolder, AnOddOrHostileTemporaryFolderIsWorkedInAsItselfOrRefused)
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
        const wchar_t* worksIn;  // below the scratch folder; none: the run does not start
        bool anothers = false;   // the object TEMP names is another account's (the stand-in)
        Taken ownName = Taken::Free;
    };
    const Case cases[] = {
        {"empty", Spelled::AsItStands, L"", L"profile"},
        {"a relative name", Spelled::AsItStands, L"tmp", L"current\\tmp"},
        {"the current drive alone", Spelled::ScratchDriveAlone, L"", L"current"},
        {"fullwidth dots and separator in a name", Spelled::BelowScratch,
         L"Temp\\\uFF0E\uFF0E\uFF3Cother", L"Temp\\\uFF0E\uFF0E\uFF3Cother"},
        {"a missing folder of fullwidth dots", Spelled::BelowScratch, L"Temp\\\uFF0E\uFF0E",
         L"Temp\\\uFF0E\uFF0E"},
        {"spelled with the long prefix", Spelled::LongPrefix, L"Temp", L"Temp"},
        {"spelled with the device prefix", Spelled::DevicePrefix, L"Temp", L"Temp"},
        {"a trailing dot", Spelled::BelowScratch, L"Temp.", L"Temp"},
        {"trailing dots and blanks", Spelled::BelowScratch, L"Temp. . ", L"Temp"},
        {"a file", Spelled::BelowScratch, L"file.txt", nullptr},
        {"another account's file", Spelled::BelowScratch, L"file.txt", nullptr, true},
        {"a hard link to another's file", Spelled::BelowScratch, L"hard.txt", nullptr},
        {"another account's, its own name taken by a file", Spelled::BelowScratch, L"Temp",
         L"Temp\\qbt1", true, Taken::ByFile},
        {"another account's, its own name taken by a link", Spelled::BelowScratch, L"Temp",
         L"Temp\\qbt1", true, Taken::ByLink},
        {"another account's, its own name taken by a dangling link", Spelled::BelowScratch, L"Temp",
         L"Temp\\qbt1", true, Taken::ByDanglingLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.ownName == Taken::ByLink || c.ownName == Taken::ByDanglingLink) && !hostLinks) {
            std::printf("not checked: %s (%s)\n", c.name, testsupport::kNoHostLinks);
            continue;
        }
        const testsupport::ScratchFolder scratch;
        for (const char* folder : {"profile", "current", "Temp", "other"})
            scratch.Make(folder);
        ASSERT_TRUE(
            ::CreateDirectoryW((scratch / L"Temp\\\uFF0E\uFF0E\uFF3Cother").c_str(), nullptr));
        scratch.Write("other\\secret.txt", "another's");
        scratch.Write("file.txt", "a file");
        ASSERT_TRUE(::CreateHardLinkW((scratch / L"hard.txt").c_str(),
                                      (scratch / L"other\\secret.txt").c_str(), nullptr));
        std::optional<testsupport::HostLink> link;
        if (c.ownName == Taken::ByFile)
            scratch.Write("Temp\\qbt", "a file");
        if (c.ownName == Taken::ByLink || c.ownName == Taken::ByDanglingLink) {
            scratch.Make("gone");
            link.emplace(scratch / L"Temp\\qbt",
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
        const std::optional<std::string> prepared = PrepareTempDir(refusal, hold, owners);
        const std::optional<std::string> support =
            prepared ? ClaimSupportDir(*prepared, hold.WorkedIn()) : std::nullopt;
        if (c.worksIn == nullptr) {
            EXPECT_EQ(support, std::nullopt);
            if (!prepared) {
                EXPECT_NE(refusal.find(core::WideToAnsi(temp)), std::string::npos) << refusal;
            }
        } else if (!prepared) {
            // A name without a form of its own in the ANSI code page, where the volume gives no
            // short names, is refused, saying so.
            EXPECT_NE(refusal.find("has no name of its own"), std::string::npos) << refusal;
        } else {
            ASSERT_TRUE(support) << *prepared;
            const core::FileIdentity worksIn = core::IdentityAt(scratch / c.worksIn);
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(core::AnsiToWide(*prepared)), worksIn))
                << *prepared;
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(EnvironmentValue(L"TEMP")), worksIn));
            // As a program of the ANSI code page reads it.
            EXPECT_TRUE(core::SameIdentity(
                core::IdentityAt(core::AnsiToWide(core::WideToAnsi(EnvironmentValue(L"TEMP")))),
                worksIn));
            EXPECT_TRUE(core::SameIdentity(core::IdentityAt(SystemTempPath()), worksIn));
            EXPECT_NE(EnvironmentValue(L"TEMP").find(L":\\"), std::wstring::npos) << "a full path";
            EXPECT_TRUE(testsupport::FolderExists(scratch / c.worksIn + L"\\qbr1"));
            ::RemoveDirectoryW(core::AnsiToWide(*support).c_str());
        }
        ReleaseOwnTempFolder(hold);
        EXPECT_EQ(testsupport::FolderNames(scratch / L"other"),
                  std::vector<std::wstring>{L"secret.txt"});
        EXPECT_EQ(scratch.Read("other\\secret.txt"), "another's");
        EXPECT_EQ(scratch.Read("file.txt"), "a file");
        EXPECT_FALSE(testsupport::FileExists(scratch / L"gone"));
        if (c.ownName == Taken::ByFile) {
            EXPECT_EQ(scratch.Read("Temp\\qbt"), "a file");
        }
    }
}

// TEMP at a drive's root (a TEMP moved to another drive as "O:\\", or a lone separator while that
// drive is the current one): the run works at that root, not in the drive's current folder. A TEMP
// of the drive alone ("O:") names that current folder, as every program opening it finds.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(core::WideToAnsi(c.temp));
        const testsupport::CurrentFolderScope current(L"O:\\Current");
        ASSERT_TRUE(current.Entered());
        const TemporaryFolderScope scope(c.temp);
        core::Win32OwnerSource owners;
        TempFolderHold hold;
        std::string refusal;
        const std::optional<std::string> prepared = PrepareTempDir(refusal, hold, owners);
        ASSERT_TRUE(prepared) << refusal;
        EXPECT_EQ(prepared->rfind("O:\\", 0), 0u) << *prepared;
        EXPECT_EQ(prepared->rfind("O:\\Current", 0) == 0, c.inCurrentFolder) << *prepared;
        EXPECT_EQ(EnvironmentValue(L"TEMP").rfind(L"O:\\", 0), 0u);
        EXPECT_EQ(EnvironmentValue(L"TEMP").rfind(L"O:\\Current", 0) == 0, c.inCurrentFolder);
        ReleaseOwnTempFolder(hold);
    }
    ::RemoveDirectoryW(L"O:\\Current");
}

// The run works only in a temporary folder whose whole way it holds: one whose missing folders
// another makes each time the run would is refused, naming the folder and why, and nothing is
// worked in. (A folder of the way another program holds open is held all the same.)
TEST(TemporaryFolder, OneWhoseWayCannotBeMadeIsRefusedNamingWhy)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("above");
    const std::wstring temp = scratch / L"above\\shared\\account";
    const core::FolderOnWayMaker othersFirst = [&](void* parent, const std::wstring& path,
                                                   core::UniqueFile& made,
                                                   const core::FolderRules* rules) {
        ::CreateDirectoryW(path.c_str(), nullptr);
        return core::MakeFolderOnWay(parent, path, made, rules);
    };
    const TemporaryFolderScope scope(temp);
    core::Win32OwnerSource owners;
    TempFolderHold hold;
    std::string refusal;
    EXPECT_EQ(PrepareTempDir(refusal, hold, owners, othersFirst), std::nullopt);
    // Named as the system names it, with its trailing separator.
    const std::string named = "The temporary folder \"" + core::WideToAnsi(temp) + "\\\"";
    EXPECT_EQ(refusal.rfind(named + " is not used: ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find("was made by another while the run made it, and again after"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(hold.WorkedIn(), nullptr);
    EXPECT_EQ(EnvironmentValue(L"TEMP"), temp);
}

// TEMP on a volume that keeps no rules (a FAT disk): the folder of the run's own made there is as
// open to others as the TEMP itself, so what the run would put there (libraries run elevated) is
// not its own. The run does not start, saying so, and leaves nothing there.
TEST(TemporaryFolder, OneWhereTheRunsOwnFolderKeepsNoRulesIsRefused)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    const std::wstring temp = scratch / L"Temp";
    testsupport::OwnersByPath noRules;
    const testsupport::OwnersByPath::Answer open{core::Owner::Unknown, true, true};
    noRules.Set(temp, open);
    noRules.Set(temp + L"\\qbt", open);
    const TemporaryFolderScope scope(temp);
    TempFolderHold hold;
    std::string refusal;
    EXPECT_EQ(PrepareTempDir(refusal, hold, noRules), std::nullopt);
    EXPECT_NE(refusal.find("does not keep the rules it was made with"), std::string::npos)
        << refusal;
    EXPECT_EQ(hold.WorkedIn(), nullptr);
    EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
    EXPECT_EQ(EnvironmentValue(L"TEMP"), temp);
}

// The run's own folder is made through the held TEMP's handle and kept only where its path names
// it: the TEMP moved away and a link put at its name just before the making (by the host, where
// Wine's sharing does not reach) leaves nothing made where the link leads, and the run does not
// start, rather than work in a folder its path does not name.
TEST(TemporaryFolder, AFolderOfTheRunsOwnIsKeptOnlyWhereItsPathNamesIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    scratch.Make("elsewhere");
    const std::wstring temp = scratch / L"Temp";
    testsupport::OwnersByPath owners;
    owners.Set(temp, {core::Owner::Other, false, false});
    std::unique_ptr<testsupport::HostLink> link;
    const core::FolderOnWayMaker swapping = [&](void* parent, const std::wstring& path,
                                                core::UniqueFile& made,
                                                const core::FolderRules* rules) {
        if (!link && testsupport::HostMove(temp, scratch / L"moved"))
            link = std::make_unique<testsupport::HostLink>(temp, scratch / L"elsewhere");
        return core::MakeFolderOnWay(parent, path, made, rules);
    };
    const TemporaryFolderScope scope(temp);
    TempFolderHold hold;
    std::string refusal;
    EXPECT_EQ(PrepareTempDir(refusal, hold, owners, swapping), std::nullopt);
    ASSERT_TRUE(link && link->Made());
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
    EXPECT_NE(refusal.find("no folder of the run's own can be made in it"), std::string::npos)
        << refusal;
    EXPECT_EQ(EnvironmentValue(L"TEMP"), temp);
    EXPECT_FALSE(hold.folder);
}

// What the run makes in its temporary folder is made through the folder held above it and kept
// only where its path names it. A folder moved away by the host (another account's program, where
// Wine's sharing does not reach) and a link put at its name leaves nothing where the link leads:
// a missing temporary folder's own folder, once the shared folder made above it is swapped; the
// support folder, once the temporary folder worked in (as found, or the run's own) is swapped
// after it was judged. The making fails rather than go on in a folder its path does not name.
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
        {"a missing temporary folder", Made::MissingTempFolder, L"Temp\\shared"},
        {"the support folder in the temporary folder as found", Made::SupportFolderAsFound,
         L"Temp"},
        {"the support folder in the run's own", Made::SupportFolderInTheRunsOwn, L"Temp\\qbt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        scratch.Make("elsewhere");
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
            const TemporaryFolderScope scope(temp + L"\\shared\\account");
            core::Win32OwnerSource owners;
            TempFolderHold hold;
            std::string refusal;
            EXPECT_EQ(PrepareTempDir(refusal, hold, owners, swapping), std::nullopt);
        } else {
            testsupport::OwnersByPath owners;
            owners.Set(temp, {c.made == Made::SupportFolderAsFound ? core::Owner::RunningUser
                                                                   : core::Owner::Other,
                              false, false});
            const TemporaryFolderScope scope(temp);
            TempFolderHold hold;
            std::string refusal;
            const std::optional<std::string> prepared = PrepareTempDir(refusal, hold, owners);
            ASSERT_TRUE(prepared) << refusal;
            ASSERT_NE(hold.WorkedIn(), nullptr);
            swap();
            EXPECT_EQ(ClaimSupportDir(*prepared, hold.WorkedIn()), std::nullopt);
            ReleaseOwnTempFolder(hold, true);
        }
        ASSERT_TRUE(link && link->Made());
        EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
    }
}

}  // namespace
}  // namespace setup::engine
