// The installer cache's removal and listing on the system, in a cache folder holding entries that
// lead out of it: names that best-fit conversion to ANSI turns into "..\victim", and host links
// under Wine (in the cache and as the folder removed).
#include "setup/installer/installer_system_win32.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "setup/engine/components/components_system.h"

#include "setup/engine/components/statements_components.h"
#include "setup/engine/testing/memory_state_file_store.h"
#include "setup/installer/installer_cache.h"

#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"
#include "tests/support/walk_hazards_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

using testsupport::WalkHazards;

TEST(InstallerCacheRemoval, StaysInTheCacheFolder)
{
    for (const WalkHazards::Kind kind :
         {WalkHazards::Kind::LookAlikeNames, WalkHazards::Kind::HostLinks}) {
        const WalkHazards hazards(kind);
        if (!hazards.Made())
            GTEST_SKIP() << "host links are made only under Wine";
        const std::string cache = hazards.Tree() + "\\";
        for (const std::string& name : Win32CacheSystem().FileNames(cache, "*.txt"))
            EXPECT_EQ(name.find("victim"), std::string::npos) << name;

        engine::InstallationState state;
        InstallerBridge bridge;
        const engine::ProcessFacts process;
        Win32InstallerSystem system(state, bridge, process);
        if (kind == WalkHazards::Kind::HostLinks) {
            system.DeleteTree(cache + "folder-link\\");
            system.RemoveFile(cache + "file-link");
            system.RemoveFolder(cache + "folder-link\\");
        }
        system.DeleteTree(cache);
        system.RemoveFolder(cache);
        EXPECT_EQ(hazards.OutsideDamage(), "");
        EXPECT_TRUE(hazards.HazardsStayed());
        EXPECT_FALSE(system.FileExists(cache + "plain.txt"));
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing

namespace setup::sysconfig::installer::testing {
namespace {

using testsupport::FixedOwner;

// A link at a file's name in the cache (made before an all-users install) is replaced by the
// setup's copy; the file it names keeps its content.
TEST(InstallerCacheFiles, CopyOverReplacesALinkInsteadOfWritingThroughIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("cache");
    scratch.Write("victim.txt", "a user's document");
    const std::string source = scratch.Write("qbr-source.lib", "library bytes");
    const testsupport::HostLink link(scratch / L"cache\\qbr.lib", scratch / L"victim.txt");
    ASSERT_TRUE(link.Made());
    engine::InstallationState state;
    InstallerBridge bridge;
    const engine::ProcessFacts process;
    Win32InstallerSystem system(state, bridge, process);
    system.CopyOver(source, scratch.NarrowPath() + "cache\\qbr.lib");
    EXPECT_EQ(scratch.Read("victim.txt"), "a user's document");
    EXPECT_EQ(scratch.Read("cache\\qbr.lib"), "library bytes");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"cache"), std::vector<std::wstring>{L"qbr.lib"});
}

// A run from the cache copies its own files onto themselves: the same file is told by its
// identity, whatever spelling names it; another file of the same name, or a link at the target,
// is another object.
TEST(InstallerCacheFiles, TheSameFileIsToldByItsIdentityNotItsSpelling)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("cache");
    const std::string program = scratch.Write("cache\\setup.exe", "program");
    scratch.Write("elsewhere.exe", "program");
    char shortName[MAX_PATH] = {};
    const DWORD shortLength = ::GetShortPathNameA(program.c_str(), shortName, MAX_PATH);
    std::string upper = program;
    for (char& c : upper)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    engine::InstallationState state;
    InstallerBridge bridge;
    const engine::ProcessFacts process;
    Win32InstallerSystem system(state, bridge, process);
    struct Case
    {
        std::string source;
        bool same;
    };
    std::vector<Case> cases = {
        {program, true},
        {upper, true},
        {scratch.NarrowPath() + "cache\\.\\..\\cache\\setup.exe", true},
        {scratch.NarrowPath() + "elsewhere.exe", false},
        {scratch.NarrowPath() + "missing.exe", false},
    };
    if (shortLength != 0 && shortLength < MAX_PATH)
        cases.push_back({std::string(shortName, shortLength), true});
    for (const Case& c : cases)
        EXPECT_EQ(system.SameFile(c.source, program), c.same) << c.source;
    if (!testsupport::HostLinksPossible())
        return;
    const testsupport::HostLink link(scratch / L"cache\\qbr.lib", scratch / L"cache\\setup.exe");
    ASSERT_TRUE(link.Made());
    EXPECT_FALSE(system.SameFile(program, scratch.NarrowPath() + "cache\\qbr.lib"));
}

// A folder standing where a file of the cache goes: the copy is not in place, and says so.
TEST(InstallerCacheFiles, CopyOverAFolderAtTheNameFails)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("cache\\qbr.lib");
    const std::string source = scratch.Write("qbr-source.lib", "library bytes");
    engine::InstallationState state;
    InstallerBridge bridge;
    const engine::ProcessFacts process;
    Win32InstallerSystem system(state, bridge, process);
    EXPECT_FALSE(system.CopyOver(source, scratch.NarrowPath() + "cache\\qbr.lib"));
    EXPECT_TRUE(system.CopyOver(source, scratch.NarrowPath() + "cache\\setup.res"));
    EXPECT_EQ(scratch.Read("cache\\setup.res"), "library bytes");
}

// The cache's record files are replaced whole; a read-only mark is cleared only on what is at the
// name, never through a link there on the file it names.
TEST(InstallerCacheFiles, WriteLinesClearsNoAttributesThroughALink)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("cache");
    const std::string victim = scratch.Write("victim.txt", "a user's document");
    ASSERT_TRUE(::SetFileAttributesA(victim.c_str(), FILE_ATTRIBUTE_READONLY));
    const testsupport::HostLink link(scratch / L"cache\\setup.par", scratch / L"victim.txt");
    ASSERT_TRUE(link.Made());
    engine::InstallationState state;
    InstallerBridge bridge;
    const engine::ProcessFacts process;
    Win32InstallerSystem system(state, bridge, process);
    system.WriteLines(scratch.NarrowPath() + "cache\\setup.par", {"INSTALLLEVEL", "3"});
    EXPECT_NE(::GetFileAttributesA(victim.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(scratch.Read("victim.txt"), "a user's document");
    EXPECT_EQ(scratch.Read("cache\\setup.par"), "INSTALLLEVEL\r\n3\r\n");
    ::SetFileAttributesA(victim.c_str(), FILE_ATTRIBUTE_NORMAL);
}

constexpr const char* kCacheId = "{C0C0C0C0-0000-0000-0000-000000000001}";

// An existing cache folder is read when it is no link and its owner is the system's, the
// administrators' (the group or one of its accounts) or this account's, for one account too (a
// root the script names may be one every user writes to); nothing is made here. For all users the
// root must also keep access rules (FAT, exFAT: nobody's objects can be told apart) and let no
// other user replace what it holds; for one account it is judged as a link only.
TEST(InstallerCacheFolder, AnExistingFolderIsJudgedByItsOwnerAndItsRoot)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make(kCacheId);
    scratch.Write("{C0C0C0C0-0000-0000-0000-000000000002}", "a file at the name");
    struct Case
    {
        core::Owner owner;
        bool othersMayReplace;
        bool allUsers;
        engine::CacheHold expected;
        const char* reason;  // a part of the refusal's reason
    };
    const Case cases[] = {
        {core::Owner::Administrators, false, true, engine::CacheHold::Found, ""},
        {core::Owner::AdministratorAccount, false, true, engine::CacheHold::Found, ""},
        {core::Owner::System, false, true, engine::CacheHold::Found, ""},
        {core::Owner::TrustedInstaller, false, true, engine::CacheHold::Found, ""},
        {core::Owner::RunningUser, false, true, engine::CacheHold::Found, ""},
        {core::Owner::RunningUser, false, false, engine::CacheHold::Found, ""},
        {core::Owner::NotKept, false, false, engine::CacheHold::Found, ""},
        {core::Owner::NotKept, false, true, engine::CacheHold::Refused, "keeps no access rules"},
        {core::Owner::Other, false, true, engine::CacheHold::Refused, "another user"},
        {core::Owner::Unknown, false, true, engine::CacheHold::Refused, "another user"},
        {core::Owner::Other, false, false, engine::CacheHold::Refused, "another user"},
        {core::Owner::Administrators, true, true, engine::CacheHold::Refused,
         "lets other users delete or replace"},
        {core::Owner::Administrators, true, false, engine::CacheHold::Found, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.owner)) +
                     (c.othersMayReplace ? " open" : "") + (c.allUsers ? " all" : " one"));
        // The root and what is in it answer so; the folders above it are the machine's.
        testsupport::OwnersByPath owners;
        for (const std::wstring& path : {scratch.Path(), scratch / core::AnsiToWide(kCacheId),
                                         scratch / L"{C0C0C0C0-0000-0000-0000-000000000002}"})
            owners.Set(path, {c.owner, c.othersMayReplace, false});
        Win32CacheFolder folder(owners);
        std::string reason;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kCacheId, c.allUsers, false, reason),
                  c.expected);
        EXPECT_EQ(reason.empty(), c.expected != engine::CacheHold::Refused) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // A refusal of the root names it.
        if (c.allUsers && c.expected == engine::CacheHold::Refused) {
            EXPECT_NE(reason.find(engine::ExcludeBackslash(scratch.NarrowPath())),
                      std::string::npos)
                << reason;
        }
        EXPECT_EQ(folder.Held().empty(), c.expected == engine::CacheHold::Refused);
        // Whatever stands at the name is no folder of the run's.
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), "{C0C0C0C0-0000-0000-0000-000000000002}",
                              c.allUsers, false, reason),
                  engine::CacheHold::Refused);
        EXPECT_EQ(scratch.Read("{C0C0C0C0-0000-0000-0000-000000000002}"), "a file at the name");
    }
}

// A folder held for one account is judged again before it is handed out for all users: a root
// every user may change is no place for a cache that Add/Remove Programs runs elevated.
TEST(InstallerCacheFolder, AFolderHeldForOneAccountIsJudgedAgainForAllUsers)
{
    const testsupport::ScratchFolder scratch;
    FixedOwner owners(core::Owner::Administrators, true);
    Win32CacheFolder folder(owners);
    std::string reason;
    ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kCacheId, false, true, reason),
              engine::CacheHold::Made)
        << reason;
    EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kCacheId, false, false, reason),
              engine::CacheHold::Made);
    EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kCacheId, true, false, reason),
              engine::CacheHold::Refused);
    EXPECT_NE(reason.find("lets other users delete or replace"), std::string::npos) << reason;
    EXPECT_EQ(folder.Held(), "");
}

// The root's access list as the system keeps it: a root every user may delete entries of (the
// test gives everyone full control) is refused for all users and taken for one account; the same
// root with the rules its parent gave it is taken for both.
TEST(InstallerCacheFolder, ARootEveryUserMayChangeIsRefusedForAllUsers)
{
    const testsupport::ScratchFolder scratch;
    const std::string root = scratch.Make("root") + "\\";
    for (const bool open : {false, true}) {
        if (open) {
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", SDDL_REVISION_1,
                &descriptor, nullptr));
            const core::UniqueHeapMemory kept(descriptor);
            BOOL present = FALSE;
            BOOL defaulted = FALSE;
            PACL list = nullptr;
            ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted));
            ASSERT_EQ(::SetNamedSecurityInfoW(
                          const_cast<wchar_t*>((scratch / L"root").c_str()), SE_FILE_OBJECT,
                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                          nullptr, list, nullptr),
                      static_cast<DWORD>(ERROR_SUCCESS));
        }
        for (const bool allUsers : {true, false}) {
            SCOPED_TRACE(std::string(open ? "everyone's root" : "inherited rules") +
                         (allUsers ? ", all users" : ", one account"));
            Win32CacheFolder folder;
            std::string reason;
            const engine::CacheHold hold = folder.Hold(root, kCacheId, allUsers, true, reason);
            if (open && allUsers) {
                EXPECT_EQ(hold, engine::CacheHold::Refused);
                EXPECT_NE(reason.find("\"" + engine::ExcludeBackslash(root) + "\""),
                          std::string::npos)
                    << reason;
                EXPECT_FALSE(
                    testsupport::FolderExists(scratch / (L"root\\" + core::AnsiToWide(kCacheId))));
            } else {
                EXPECT_TRUE(hold == engine::CacheHold::Made || hold == engine::CacheHold::Found)
                    << reason;
            }
            folder.Release();
            testsupport::RemoveScratchTree(root + kCacheId);
        }
    }
}

// A missing cache folder is made new and held so it can be neither moved nor deleted, and not
// judged by its owner when held again: on a volume without owners, or under another owner reading,
// it stays the run's. So does a root it makes for it, held until the run ends.
TEST(InstallerCacheFolder, AMissingFolderIsMadeAndHeld)
{
    const testsupport::ScratchFolder scratch;
    const std::string root = scratch.NarrowPath() + "root\\";  // a root the script names, made
    const std::wstring made = scratch / (std::wstring(L"root\\") + core::AnsiToWide(kCacheId));
    testsupport::OwnersByPath other;
    for (const std::wstring& path : {scratch / L"root", made})
        other.Set(path, {core::Owner::Other, true, true});
    Win32CacheFolder folder(other);
    std::string reason;
    EXPECT_EQ(folder.Hold(root, kCacheId, true, false, reason), engine::CacheHold::Missing);
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"root"));
    ASSERT_EQ(folder.Hold(root, kCacheId, true, true, reason), engine::CacheHold::Made) << reason;
    EXPECT_EQ(folder.Held(), root + kCacheId + "\\");
    const std::wstring moved = scratch / L"root\\moved";
    EXPECT_FALSE(::MoveFileW(made.c_str(), moved.c_str()));
    EXPECT_FALSE(::RemoveDirectoryW(made.c_str()));
    const std::wstring rootMoved = scratch / L"root-moved";
    EXPECT_FALSE(::MoveFileW((scratch / L"root").c_str(), rootMoved.c_str()));
    folder.Release();
    EXPECT_EQ(folder.Held(), "");
    EXPECT_EQ(folder.Hold(root, kCacheId, true, false, reason), engine::CacheHold::Made) << reason;
    folder.Release();
    EXPECT_TRUE(::MoveFileW(made.c_str(), moved.c_str()));
}

// The cache folder, and every folder of its root the run makes, are made with the cache's own
// access rules: for all users read and run for users too, for one account that account alone.
// The maker records what it is asked for; the rules are read back from the folder made as far as
// the system keeps them.
TEST(InstallerCacheFolder, TheFolderAndTheRootItMakesHaveTheCachesOwnRules)
{
    for (const bool allUsers : {true, false}) {
        SCOPED_TRACE(allUsers ? "all users" : "one account");
        const testsupport::ScratchFolder scratch;
        std::vector<std::pair<std::wstring, std::optional<core::FolderRules>>> asked;
        const auto recording = [&](void* parent, const std::wstring& path, core::UniqueFile& made,
                                   const core::FolderRules* rules) {
            asked.emplace_back(path, rules ? std::optional(*rules) : std::nullopt);
            return core::MakeFolderOnWay(parent, path, made, rules);
        };
        FixedOwner owners(core::Owner::Administrators);
        Win32CacheFolder folder(owners, recording);
        std::string reason;
        ASSERT_EQ(
            folder.Hold(scratch.NarrowPath() + "made\\root\\", kCacheId, allUsers, true, reason),
            engine::CacheHold::Made)
            << reason;
        const core::FolderRules own =
            engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
        const std::vector<std::pair<std::wstring, std::optional<core::FolderRules>>> expected = {
            {scratch / L"made", own},
            {scratch / L"made\\root", own},
            {scratch / (L"made\\root\\" + core::AnsiToWide(kCacheId)), own}};
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(testsupport::WrongRulesReadBack(expected.back().first, scratch.Path(), own,
                                                  "the cache folder"),
                  "");
    }
}

// Users may read and run the all-users cache (Add/Remove Programs starts the setup from there);
// the per-user one is its account's, SYSTEM's and the administrators' alone.
TEST(InstallerCacheFolder, OnlyTheAllUsersCacheIsReadableByUsers)
{
    for (const bool administrator : {false, true}) {
        const auto readers = [](const core::FolderRules& rules) {
            std::vector<core::Trustee> trustees;
            for (const core::AccessRule& rule : rules.rules)
                trustees.push_back(rule.trustee);
            return trustees;
        };
        const core::FolderRules all = engine::CacheFolderRules(true, administrator);
        const core::FolderRules one = engine::CacheFolderRules(false, administrator);
        EXPECT_TRUE(all.inheritsNothing && one.inheritsNothing);
        EXPECT_EQ(all, core::OwnFolderRules(administrator, core::UsersRead::Yes));
        EXPECT_EQ(readers(one),
                  (std::vector<core::Trustee>{core::Trustee::System, core::Trustee::Administrators,
                                              core::Trustee::RunningUser}));
    }
}

// A link at the cache folder's name, whoever made it, or at its root where another user made it,
// is refused before anything is read from or made in what it names.
TEST(InstallerCacheFolder, ALinkAtTheFolderOrItsRootIsRefused)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Make("victim\\inner");
    scratch.Make("root");
    scratch.Make(std::string("elsewhere\\") + kCacheId);
    const testsupport::HostLink atName(
        scratch / (std::wstring(L"root\\") + core::AnsiToWide(kCacheId)), scratch / L"victim");
    const testsupport::HostLink atRoot(scratch / L"linked-root", scratch / L"elsewhere");
    ASSERT_TRUE(atName.Made() && atRoot.Made());
    // The administrators' everywhere but the root's link, another user's.
    testsupport::OwnersByPath owners;
    owners.SetLink(scratch / L"linked-root", {core::Owner::Other, false, false});
    for (const std::string& root :
         {scratch.NarrowPath() + "root\\", scratch.NarrowPath() + "linked-root\\"}) {
        SCOPED_TRACE(root);
        Win32CacheFolder folder(owners);
        std::string reason;
        for (const bool make : {false, true})
            EXPECT_EQ(folder.Hold(root, kCacheId, false, make, reason), engine::CacheHold::Refused);
        EXPECT_NE(reason, "");
        EXPECT_EQ(folder.Held(), "");
    }
    EXPECT_EQ(testsupport::FolderNames(scratch / L"victim"), std::vector<std::wstring>{L"inner"});
}

// A state file planted through a link at the cache folder's name sets nothing in the run; the same
// file in the run's own folder is taken (the test shows it could).
TEST(InstallerCacheFolder, DetectionTakesNoStateThroughALink)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "a link at the name" : "the run's own folder");
        const testsupport::ScratchFolder scratch;
        const std::string planted = linked ? "victim" : kCacheId;
        scratch.Make(planted);
        std::optional<testsupport::HostLink> link;
        if (linked) {
            link.emplace(scratch / core::AnsiToWide(kCacheId), scratch / L"victim");
            ASSERT_TRUE(link->Made());
        }
        engine::SetupScript script;
        script.ProductCode = "{A0000000-0000-0000-0000-000000000001}";
        script.CacheId = kCacheId;
        engine::EngineState engine;
        engine.process.exeFile = scratch.NarrowPath() + "setup.exe";
        engine.Variables.Set("OVERRIDECACHE", scratch.NarrowPath(), "Test");
        engine::ComponentModel components;
        engine::ResetComponentModel(components);
        engine::DefinePredefinedComponent(components);
        engine.Variables.Set("PLANTED", "from the planted state", "Test");
        engine.Variables.PersistedVariables.Add("PLANTED");
        engine::SaveComponentState(engine::SystemStateFileStore(), components, engine.Variables,
                                   scratch.NarrowPath() + planted + "\\setup.dat",
                                   engine::ComponentStateSave{});
        engine.Variables.PersistedVariables.Clear();
        engine.Variables.Set("PLANTED", "", "Test");
        const std::string before = scratch.Read(planted + "\\setup.dat");
        Win32CacheSystem system;
        engine::InstallationState state;
        engine::DetectInstallation(engine::CacheContext{script,
                                                        engine,
                                                        components,
                                                        engine::SystemStateFileStore(),
                                                        system,
                                                        state,
                                                        scratch.NarrowPath() + "setup.msi",
                                                        {}});
        EXPECT_EQ(engine.Variables.Get("PLANTED"), linked ? "" : "from the planted state");
        EXPECT_EQ(scratch.Read(planted + "\\setup.dat"), before);
        EXPECT_EQ(testsupport::FolderNames(scratch / core::AnsiToWide(planted)),
                  std::vector<std::wstring>{L"setup.dat"});
    }
}

// An installed product of another revision registered with the test's cache folder, as an upgrade
// finds it; everything else the system's.
class UpgradeOf final : public engine::ICacheSystem
{
public:
    UpgradeOf(engine::ICacheSystem& system, std::string registered)
        : m_system(system), m_registered(std::move(registered))
    {}
    bool HasAdminRights() override { return m_system.HasAdminRights(); }
    std::string SpecialFolder(int folderId) override { return m_system.SpecialFolder(folderId); }
    std::string ReadIdentCache(const std::string&) override { return m_registered; }
    // The entry by product code starts the setup program in the registered folder.
    std::string ReadUninstallString(const std::string&, bool machineHive) override
    {
        return machineHive ? m_registered + "setup.exe" : std::string();
    }
    int QueryProductState(const std::string&) override { return engine::kProductInstalled; }
    bool InstalledPackageCodeMatches(const std::string&, const std::string&) override
    {
        return false;
    }
    bool FileExists(const std::string& path) override { return m_system.FileExists(path); }
    std::vector<std::string> ReadLines(const std::string& path) override
    {
        return m_system.ReadLines(path);
    }
    std::vector<std::string> FileNames(const std::string& folder,
                                       const std::string& pattern) override
    {
        return m_system.FileNames(folder, pattern);
    }
    std::optional<std::string> ReadFileAlone(
        const std::string& path, const std::function<std::string(const engine::LoneFile&)>& judge,
        std::string& reason) override
    {
        return m_system.ReadFileAlone(path, judge, reason);
    }
    engine::ICacheFolder& CacheFolder() override { return m_system.CacheFolder(); }

private:
    engine::ICacheSystem& m_system;
    std::string m_registered;
};

// An upgrade takes the old selections from the installed product's cache folder held as the run's
// own; from one that is not (other users may add to it, and it holds files) only from a state file
// judged by itself: read where it is a file of its own whose owner is accepted and which nobody
// else may change; left, with a line in the trace log saying why, where another account owns it or
// may change it (the owner stand-in answers), or where it is a link to such a file elsewhere or
// another name of one.
TEST(InstallerCacheUpgrade, OldSelectionsInAFolderNotTheRunsOwnAreReadOnlyFromAFileJudgedAlone)
{
    constexpr const char* kOldCacheId = "{D0D0D0D0-0000-0000-0000-000000000002}";
    using Answer = testsupport::OwnersByPath::Answer;
    enum class File
    {
        Plain,
        HostLink,
        HardLink,
    };
    struct Case
    {
        const char* name;
        bool ownFolder;
        File file;
        std::optional<Answer> answer;  // the state file's, where it is not the system's own
        const char* why;               // empty: read
    };
    const std::vector<Case> cases = {
        {"the run's own folder", true, File::Plain, std::nullopt, ""},
        {"a file of its own", false, File::Plain, std::nullopt, ""},
        {"another account's file", false, File::Plain, Answer{core::Owner::Other, false, false},
         "another user owns it"},
        {"a file others may change", false, File::Plain,
         Answer{core::Owner::Administrators, false, true}, "other users may change it"},
        {"a host link to a file of its own", false, File::HostLink, std::nullopt, "it is a link"},
        {"another name of a file of its own", false, File::HardLink, std::nullopt,
         "it has other names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == File::HostLink && !testsupport::HostLinksPossible())
            continue;  // host links are made only under Wine
        const testsupport::ScratchFolder scratch;
        const std::wstring old = scratch / core::AnsiToWide(kOldCacheId);
        const std::string oldState = std::string(kOldCacheId) + "\\setup.dat";
        scratch.Make(kOldCacheId);
        scratch.Make("elsewhere");
        engine::EngineState engine;
        engine::ComponentModel components;
        engine::ResetComponentModel(components);
        engine::DefinePredefinedComponent(components);
        engine.Variables.Set("OLDSEL", "from the old state", "Test");
        engine.Variables.PersistedVariables.Add("OLDSEL");
        const std::string written = c.file == File::Plain ? oldState : "elsewhere\\setup.dat";
        engine::SaveComponentState(engine::SystemStateFileStore(), components, engine.Variables,
                                   scratch.NarrowPath() + written, engine::ComponentStateSave{});
        engine.Variables.PersistedVariables.Clear();
        engine.Variables.Set("OLDSEL", "", "Test");
        std::optional<testsupport::HostLink> link;
        if (c.file == File::HostLink) {
            link.emplace(old + L"\\setup.dat", scratch / L"elsewhere\\setup.dat");
            ASSERT_TRUE(link->Made());
        }
        if (c.file == File::HardLink) {
            ASSERT_TRUE(::CreateHardLinkW((old + L"\\setup.dat").c_str(),
                                          (scratch / L"elsewhere\\setup.dat").c_str(), nullptr));
        }
        const std::string before = scratch.Read(oldState);

        testsupport::OwnersByPath owners;
        if (!c.ownFolder)
            owners.Set(old, Answer{core::Owner::Administrators, false, true});
        if (c.answer)
            owners.Set(old + L"\\setup.dat", *c.answer);
        Win32CacheSystem system(owners);
        UpgradeOf upgrade(system, scratch.NarrowPath() + kOldCacheId + "\\");
        engine::SetupScript script;
        script.ProductCode = "{A0000000-0000-0000-0000-000000000001}";
        script.CacheId = kCacheId;
        script.CompilerVariables.Add("LOADOLDDATA");
        script.CompilerVariables.Add("TRUE");
        engine.process.exeFile = scratch.NarrowPath() + "setup.exe";
        engine.Variables.Set("OVERRIDECACHE", scratch.NarrowPath(), "Test");
        engine::InstallationState state;
        std::vector<std::string> traces;
        engine::DetectInstallation(
            engine::CacheContext{script, engine, components, engine::SystemStateFileStore(),
                                 upgrade, state, scratch.NarrowPath() + "setup.msi",
                                 [&traces](const std::string& line) { traces.push_back(line); }});

        ASSERT_TRUE(state.LoadOldData);
        const bool read = std::string(c.why).empty();
        EXPECT_EQ(engine.Variables.Get("OLDSEL"), read ? "from the old state" : "");
        if (read) {
            EXPECT_EQ(traces, std::vector<std::string>{});
        } else {
            ASSERT_EQ(traces.size(), 1u);
            EXPECT_NE(traces[0].find(c.why), std::string::npos) << traces[0];
            EXPECT_NE(traces[0].find(scratch.NarrowPath() + oldState), std::string::npos)
                << traces[0];
        }
        EXPECT_EQ(scratch.Read(oldState), before);
    }
}

// The bytes of a file read alone are those of the file its handle opened and judged: a file put
// at its name meanwhile (by another account's program, which Wine's sharing rules do not reach
// when the host moves the judged one away) is not what is read.
TEST(InstallerCacheFiles, AFileReadAloneIsReadThroughTheHandleThatJudgedIt)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << "the host moves a file held open only under Wine";
    const testsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("setup.dat", "the judged file");
    Win32CacheSystem system;
    std::string reason;
    const std::optional<std::string> text = system.ReadFileAlone(
        path,
        [&](const engine::LoneFile&) {
            EXPECT_TRUE(testsupport::HostMove(scratch / L"setup.dat", scratch / L"moved.dat"));
            scratch.Write("setup.dat", "put at its name meanwhile");
            return std::string();
        },
        reason);
    ASSERT_TRUE(text) << reason;
    EXPECT_EQ(*text, "the judged file");
}

// The run's state file, with a link (to a folder, or to a file) where the cache folder would be:
// what it names is neither marked, compressed nor written to, and no folder is made in its place.
// Without a link the same run writes its state file into a folder it made, so that a run that
// writes nothing cannot pass. A folder cannot be made over the link to a file, so that run ends
// before any judgment; the judgment the run makes of an existing name is asked directly as well.
TEST(InstallerCacheFiles, TheStateFileLeavesALinkAtTheCacheFolderNameAsItIs)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    constexpr const char* kCacheId = "{C0C0C0C0-0000-0000-0000-000000000001}";
    enum class Link
    {
        None,
        ToFolder,
        ToFile,
    };
    for (const Link kind : {Link::None, Link::ToFolder, Link::ToFile}) {
        SCOPED_TRACE(kind == Link::None       ? "no link"
                     : kind == Link::ToFolder ? "a link to a folder"
                                              : "a link to a file");
        const testsupport::ScratchFolder scratch;
        const std::string victimFolder = scratch.Make("victim");
        scratch.Write("victim\\theirs.txt", "theirs");
        const std::string victimFile = scratch.Write("victim.txt", "a user's document");
        std::unique_ptr<testsupport::HostLink> link;
        if (kind != Link::None) {
            link = std::make_unique<testsupport::HostLink>(
                scratch / L"{C0C0C0C0-0000-0000-0000-000000000001}",
                scratch / (kind == Link::ToFile ? L"victim.txt" : L"victim"));
            ASSERT_TRUE(link->Made());
        }
        const std::string cacheFolder = scratch.NarrowPath() + kCacheId + "\\";
        engine::SetupScript script;
        script.ProductCode = "{A0000000-0000-0000-0000-000000000001}";
        script.CacheId = kCacheId;
        engine::EngineState engine;
        engine.Variables.Set("OVERRIDECACHE", scratch.NarrowPath(), "Test");
        // The whole state is written, not only an existing file's update.
        engine.StateFileFullWrite = true;
        engine::ComponentModel components;
        engine::ResetComponentModel(components);
        engine::DefinePredefinedComponent(components);
        engine::testing::MemoryStateFileStore store;
        Win32CacheSystem system;
        engine::InstallationState state;
        state.InstallerReached = true;
        engine::WriteRunStateFile(engine::CacheContext{script,
                                                       engine,
                                                       components,
                                                       store,
                                                       system,
                                                       state,
                                                       scratch.NarrowPath() + "setup.msi",
                                                       {}});
        if (kind == Link::None) {
            ASSERT_EQ(store.files.size(), 1u);
            EXPECT_EQ(store.files.begin()->first.rfind(cacheFolder, 0), 0u)
                << store.files.begin()->first;
            EXPECT_TRUE(
                testsupport::FolderExists(scratch / L"{C0C0C0C0-0000-0000-0000-000000000001}"));
            std::string reason;
            EXPECT_EQ(Win32CacheFolder().Hold(scratch.NarrowPath(), kCacheId, false, false, reason),
                      engine::CacheHold::Found)
                << reason;
        } else {
            EXPECT_TRUE(store.files.empty());
            std::string reason;
            EXPECT_EQ(Win32CacheFolder().Hold(scratch.NarrowPath(), kCacheId, false, false, reason),
                      engine::CacheHold::Refused);
            EXPECT_TRUE(link->Present());
        }
        for (const std::string& victim : {victimFolder, victimFile})
            EXPECT_EQ(::GetFileAttributesA(victim.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << victim;
        EXPECT_EQ(scratch.Read("victim.txt"), "a user's document");
        EXPECT_EQ(testsupport::FolderNames(scratch / L"victim"),
                  std::vector<std::wstring>{L"theirs.txt"});
        // The link still leads where it led: no folder of the run's took its name.
        if (kind == Link::ToFile) {
            EXPECT_EQ(scratch.Read(kCacheId), "a user's document");
        }
        if (kind == Link::ToFolder) {
            EXPECT_EQ(testsupport::FolderNames(scratch / L"{C0C0C0C0-0000-0000-0000-000000000001}"),
                      std::vector<std::wstring>{L"theirs.txt"});
        }
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
