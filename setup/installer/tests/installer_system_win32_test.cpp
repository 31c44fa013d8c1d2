// The installer cache's removal and listing on the system, in a cache folder holding entries that
// lead out of it: names that best-fit conversion to ANSI turns into "..\victim", and host links
// under Wine (in the cache and as the folder removed).
#include "setup/installer/installer_system_win32.h"

#include <gtest/gtest.h>

#include "setup/sysconfig/installer/installer_bridge_win32.h"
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
