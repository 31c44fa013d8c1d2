// The installer cache's removal and listing on the system, in a cache folder holding entries that
// lead out of it: names that best-fit conversion to ANSI turns into "..\victim", and host links
// under Wine (in the cache and as the folder removed).
#include "setup/installer/installer_system_win32.h"

#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

#include <optional>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "setup/engine/components/components_system.h"

#include "setup/engine/components/statements_components.h"
#include "setup/engine/testing/memory_state_file_store.h"
#include "setup/installer/installer_cache.h"

#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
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

// An existing cache folder is used when it is no link and, for all users, its owner is the
// system's, the administrators' (the group or one of its accounts) or this account's; on a volume
// that keeps no owners (FAT, exFAT) only links count; a folder another non-administrator made is
// refused where every user may create names.
TEST(InstallerCacheFolder, AnExistingFolderIsJudgedByItsOwnerWhereEveryoneWrites)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make(kCacheId);
    scratch.Write("{C0C0C0C0-0000-0000-0000-000000000002}", "a file at the name");
    struct Case
    {
        core::Owner owner;
        bool allUsers;
        engine::CacheHold expected;
    };
    const Case cases[] = {
        {core::Owner::Administrators, true, engine::CacheHold::Found},
        {core::Owner::AdministratorAccount, true, engine::CacheHold::Found},
        {core::Owner::System, true, engine::CacheHold::Found},
        {core::Owner::TrustedInstaller, true, engine::CacheHold::Found},
        {core::Owner::RunningUser, true, engine::CacheHold::Found},
        {core::Owner::NotKept, true, engine::CacheHold::Found},
        {core::Owner::Other, true, engine::CacheHold::Refused},
        {core::Owner::Unknown, true, engine::CacheHold::Refused},
        {core::Owner::Other, false, engine::CacheHold::Found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.owner)) + (c.allUsers ? " all" : " one"));
        FixedOwner owners(c.owner);
        Win32CacheFolder folder(owners);
        std::string reason;
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), kCacheId, c.allUsers, true, reason),
                  c.expected);
        EXPECT_EQ(reason.empty(), c.expected != engine::CacheHold::Refused) << reason;
        EXPECT_EQ(folder.Held().empty(), c.expected == engine::CacheHold::Refused);
        // Whatever stands at the name is no folder of the run's.
        EXPECT_EQ(folder.Hold(scratch.NarrowPath(), "{C0C0C0C0-0000-0000-0000-000000000002}",
                              c.allUsers, true, reason),
                  engine::CacheHold::Refused);
        EXPECT_EQ(scratch.Read("{C0C0C0C0-0000-0000-0000-000000000002}"), "a file at the name");
    }
}

// A missing cache folder is made new and held so it can be neither moved nor deleted, and not
// judged by its owner when held again: on a volume without owners, or under another owner reading,
// it stays the run's.
TEST(InstallerCacheFolder, AMissingFolderIsMadeAndHeld)
{
    const testsupport::ScratchFolder scratch;
    const std::string root = scratch.NarrowPath() + "root\\";  // a root the script names, made
    FixedOwner other(core::Owner::Other);
    Win32CacheFolder folder(other);
    std::string reason;
    EXPECT_EQ(folder.Hold(root, kCacheId, true, false, reason), engine::CacheHold::Missing);
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"root"));
    ASSERT_EQ(folder.Hold(root, kCacheId, true, true, reason), engine::CacheHold::Made) << reason;
    EXPECT_EQ(folder.Held(), root + kCacheId + "\\");
    const std::wstring made = scratch / (std::wstring(L"root\\") + core::AnsiToWide(kCacheId));
    const std::wstring moved = scratch / L"root\\moved";
    EXPECT_FALSE(::MoveFileW(made.c_str(), moved.c_str()));
    EXPECT_FALSE(::RemoveDirectoryW(made.c_str()));
    folder.Release();
    EXPECT_EQ(folder.Held(), "");
    EXPECT_EQ(folder.Hold(root, kCacheId, true, false, reason), engine::CacheHold::Made) << reason;
    folder.Release();
    EXPECT_TRUE(::MoveFileW(made.c_str(), moved.c_str()));
}

// Whether a folder made with rules reads them back here (Wine may not keep them): a probe beside
// the one under test, made straight through the interface the rules go through.
bool SystemKeepsFolderRules(const std::wstring& parent, const core::FolderRules& rules)
{
    core::UniqueFile probe;
    const std::wstring made = core::CreateNewFolderUnderFreeName(parent, L"probe", probe, &rules);
    core::FolderRules read;
    const bool kept = !made.empty() && core::ReadFolderRules(probe.Get(), read) && read == rules;
    if (!made.empty())
        core::DeleteByHandle(probe.Get());
    return kept;
}

// The cache folder is made with access rules of its own (users read and run it), read back through
// the interface the rules go through.
TEST(InstallerCacheFolder, AMadeFolderHasAccessRulesOfItsOwn)
{
    const testsupport::ScratchFolder scratch;
    const core::FolderRules expected =
        core::OwnFolderRules(core::RunningAsAdministrator(), core::UsersRead::Yes);
    if (!SystemKeepsFolderRules(scratch.Path(), expected))
        GTEST_SKIP() << "this system keeps no access rules a folder is made with";
    Win32CacheFolder folder;
    std::string reason;
    ASSERT_EQ(folder.Hold(scratch.NarrowPath(), kCacheId, true, true, reason),
              engine::CacheHold::Made)
        << reason;
    const core::UniqueFile opened(
        ::CreateFileW((scratch / core::AnsiToWide(kCacheId)).c_str(), READ_CONTROL,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(opened);
    core::FolderRules read;
    ASSERT_TRUE(core::ReadFolderRules(opened.Get(), read));
    EXPECT_TRUE(read == expected);
}

// A link at the cache folder's name, or at its root, is refused before anything is read from or
// made in what it names.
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
    FixedOwner administrators(core::Owner::Administrators);
    for (const std::string& root :
         {scratch.NarrowPath() + "root\\", scratch.NarrowPath() + "linked-root\\"}) {
        SCOPED_TRACE(root);
        Win32CacheFolder folder(administrators);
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
        engine::DetectInstallation(engine::CacheContext{script, engine, components,
                                                        engine::SystemStateFileStore(), system,
                                                        state, scratch.NarrowPath() + "setup.msi"});
        EXPECT_EQ(engine.Variables.Get("PLANTED"), linked ? "" : "from the planted state");
        EXPECT_EQ(scratch.Read(planted + "\\setup.dat"), before);
        EXPECT_EQ(testsupport::FolderNames(scratch / core::AnsiToWide(planted)),
                  std::vector<std::wstring>{L"setup.dat"});
    }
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
        engine::WriteRunStateFile(engine::CacheContext{script, engine, components, store, system,
                                                       state, scratch.NarrowPath() + "setup.msi"});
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
