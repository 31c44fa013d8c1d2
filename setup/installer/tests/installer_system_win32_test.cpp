// The installer cache's removal and listing on the system, in a cache folder holding entries that
// lead out of it: names that best-fit conversion to ANSI turns into "..\victim", and host links
// under Wine (in the cache and as the folder removed).
#include "setup/installer/installer_system_win32.h"

#include <windows.h>

#include <memory>

#include <gtest/gtest.h>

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

TEST(InstallerCacheFiles, CacheFolderIsUsedOnlyWhenNoLinkAndOwnedWhereEveryoneWrites)
{
    const testsupport::ScratchFolder scratch;
    const std::string cache = scratch.Make("{C0C0C0C0-0000-0000-0000-000000000001}") + "\\";
    FixedOwner administrators(core::Owner::Administrators);
    FixedOwner other(core::Owner::Other);
    EXPECT_EQ(CacheFolderRefusal(cache, true, administrators), "");
    EXPECT_NE(CacheFolderRefusal(cache, true, other), "");
    EXPECT_EQ(CacheFolderRefusal(cache, false, other), "");
    EXPECT_EQ(CacheFolderRefusal(scratch.NarrowPath() + "missing\\", true, other), "");
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::HostLink link(scratch / L"linked",
                                     scratch / L"{C0C0C0C0-0000-0000-0000-000000000001}");
    ASSERT_TRUE(link.Made());
    EXPECT_NE(CacheFolderRefusal(scratch.NarrowPath() + "linked\\", false, administrators), "");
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
        engine::WriteRunStateFile(engine::CacheContext{script, engine, components, store, system,
                                                       state, scratch.NarrowPath() + "setup.msi"});
        if (kind == Link::None) {
            ASSERT_EQ(store.files.size(), 1u);
            EXPECT_EQ(store.files.begin()->first.rfind(cacheFolder, 0), 0u)
                << store.files.begin()->first;
            EXPECT_TRUE(
                testsupport::FolderExists(scratch / L"{C0C0C0C0-0000-0000-0000-000000000001}"));
            EXPECT_EQ(system.CacheFolderRefusal(cacheFolder, false), "");
        } else {
            EXPECT_TRUE(store.files.empty());
            EXPECT_NE(system.CacheFolderRefusal(cacheFolder, false), "");
            EXPECT_TRUE(link->Present());
        }
        for (const std::string& victim : {victimFolder, victimFile})
            EXPECT_EQ(::GetFileAttributesA(victim.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << victim;
        EXPECT_EQ(scratch.Read("victim.txt"), "a user's document");
        EXPECT_EQ(testsupport::FolderNames(scratch / L"victim"),
                  std::vector<std::wstring>{L"theirs.txt"});
        // The link still leads where it led: no folder of the run's took its name.
        if (kind == Link::ToFile)
            EXPECT_EQ(scratch.Read(kCacheId), "a user's document");
        if (kind == Link::ToFolder) {
            EXPECT_EQ(testsupport::FolderNames(scratch / L"{C0C0C0C0-0000-0000-0000-000000000001}"),
                      std::vector<std::wstring>{L"theirs.txt"});
        }
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
