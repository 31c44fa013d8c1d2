/*
 * Checks the list of folders Windows keeps below each system base, and that a folder from that
 * list is refused for recursive deletion while a folder inside it is not. The first test compares
 * the whole list, order included. The second builds the list from one spelling per base and runs
 * each case through IsOrHoldsSpecialFolder.
 */
#include "setup/engine/system/system_kept_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/engine/system/removal_target.h"

namespace setup::engine {
namespace {

// Every name of every base gets the folders Windows keeps below it, each once; the recycle bin is
// the Windows drive's. Nothing is listed below a base the system did not answer.
TEST(SystemKeptFolders, EveryBaseGetsTheFoldersWindowsKeepsBelowIt)
{
    SystemFolderBases bases;
    // Three spellings of the Windows base: the trailing separator of the second must not double in
    // "C:\\WINDOWS\\Installer", and the empty third yields no entries.
    bases.windows = {"C:\\Windows", "C:\\WINDOWS\\", ""};
    bases.system = {"C:\\Windows\\system32", "C:\\Windows\\SysWOW64"};
    bases.programFiles = {"C:\\Program Files", "C:\\Program Files (x86)"};
    // These two spellings differ only by a trailing separator, so the expected list holds
    // "Microsoft Shared" and "System" once, not twice.
    bases.commonFiles = {"C:\\Program Files\\Common Files", "C:\\Program Files\\Common Files\\"};
    bases.programData = {"C:\\ProgramData"};
    const std::vector<std::string> folders = SystemKeptFolders(bases);
    // The order is Windows, system, common files, program data, program files, then one recycle
    // bin taken from the Windows drive; EXPECT_EQ on vectors checks this order as well as the
    // contents.
    const std::vector<std::string> expected = {
        "C:\\Windows\\Installer",
        "C:\\Windows\\WinSxS",
        "C:\\Windows\\assembly",
        "C:\\Windows\\Microsoft.NET",
        "C:\\Windows\\Temp",
        "C:\\WINDOWS\\Installer",
        "C:\\WINDOWS\\WinSxS",
        "C:\\WINDOWS\\assembly",
        "C:\\WINDOWS\\Microsoft.NET",
        "C:\\WINDOWS\\Temp",
        "C:\\Windows\\system32\\drivers",
        "C:\\Windows\\SysWOW64\\drivers",
        "C:\\Program Files\\Common Files\\Microsoft Shared",
        "C:\\Program Files\\Common Files\\System",
        "C:\\ProgramData\\Package Cache",
        "C:\\ProgramData\\Microsoft",
        "C:\\Program Files\\WindowsApps",
        "C:\\Program Files (x86)\\WindowsApps",
        "C:\\$Recycle.Bin",
    };
    EXPECT_EQ(folders, expected);
    // Default-constructed bases give no folders at all, not even the recycle bin, because it
    // depends on a Windows base.
    EXPECT_TRUE(SystemKeptFolders({}).empty());
}

// "Delete Files Recursive" of any of them, in any spelling, is refused; a product's own folder
// inside one of them is not.
TEST(SystemKeptFolders, TheyAreRefusedAndAProductsFolderInsideThemIsNot)
{
    SystemFolderBases bases;
    bases.windows = {"C:\\Windows"};
    bases.system = {"C:\\Windows\\System32"};
    bases.programFiles = {"C:\\Program Files"};
    bases.commonFiles = {"C:\\Program Files\\Common Files"};
    bases.programData = {"C:\\ProgramData"};
    const std::vector<std::string> shared = SystemKeptFolders(bases);
    // Refused entries are listed folders in another letter case, with forward slashes, or with a
    // trailing separator or "\\."; a name one level below a listed folder is not refused.
    const struct
    {
        const char* folder;
        bool refused;
    } cases[] = {
        {"c:\\windows\\installer\\", true},
        {"C:/Windows/WinSxS", true},
        {"C:\\Windows\\assembly\\.", true},
        {"C:\\Windows\\Microsoft.NET", true},
        {"C:\\Windows\\Temp", true},
        {"C:\\Windows\\System32\\drivers", true},
        {"C:\\$Recycle.Bin", true},
        {"C:\\Program Files\\Common Files\\Microsoft Shared", true},
        {"C:\\Program Files\\Common Files\\System", true},
        {"C:\\ProgramData\\Package Cache", true},
        {"C:\\ProgramData\\Microsoft", true},
        {"C:\\Program Files\\WindowsApps", true},
        {"C:\\Windows\\Installer\\{1234-VENDOR}", false},
        {"C:\\Windows\\Temp\\qbr1", false},
        {"C:\\Windows\\System32\\drivers\\vendor", false},
        {"C:\\Program Files\\Common Files\\Microsoft Shared\\Vendor", false},
        {"C:\\ProgramData\\Package Cache\\{Vendor}", false},
        {"C:\\ProgramData\\Microsoft\\Vendor", false},
        {"C:\\ProgramData\\Vendor", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOrHoldsSpecialFolder(c.folder, shared), c.refused) << c.folder;
}

}  // namespace
}  // namespace setup::engine
