/*
 * Runs IsRemovableRegistryKey over one table of root numbers and key paths. A hive's root and the
 * keys the system keeps under it are refused in any letter case and with leading, trailing or
 * doubled backslashes. Keys that belong to one product, even deep below a kept key, are allowed.
 * Root numbers outside the five named ones are refused whatever the key.
 */
#include "setup/engine/system/registry_removal_target.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

// The kept keys are compared after the key is cleaned up: "\\SOFTWARE\\\\" is refused like
// "Software", and so is an empty key or a lone backslash, which name the root itself.
TEST(RegistryRemovalTarget, KeysWindowsKeepsAndTheRootsAreRefused)
{
    // Roots are plain ints, so the table can also hold 5 and -1. Both lie outside the named range
    // and are refused even with a key that is removable under a named root.
    constexpr int kClasses = 0, kUser = 1, kMachine = 2, kUsers = 3, kConfig = 4;
    // Under kUsers, an account's own key, its Software key and its Classes key's CLSID are all
    // refused, and only a product key below Software is allowed.
    const struct
    {
        int root;
        const char* key;
        // Whether the key may be deleted; false for every kept key and every root.
        bool removable;
    } cases[] = {
        {kUser, "", false},
        {kUser, "\\", false},
        {kUser, "Software", false},
        {kUser, "software\\", false},
        {kUser, "\\SOFTWARE\\\\", false},
        {kUser, "Software\\Microsoft", false},
        {kUser, "Software\\Classes", false},
        {kUser, "Software\\Classes\\CLSID", false},
        {kUser, "Software\\Policies", false},
        {kUser, "Software\\Wow6432Node", false},
        {kUser, "System", false},
        {kUser, "Control Panel", false},
        {kUser, "Environment", false},
        {kUser, "Printers", false},
        {kUser, "Software\\Vontar Security", true},
        {kUser, "Software\\Vontar Security\\Vontar Desktop", true},
        {kUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool", true},
        {kUser, "Software\\Classes\\Vontar.Document", true},
        {kUser, "Control Panel\\Vontar", true},
        {kMachine, "SOFTWARE", false},
        {kMachine, "SYSTEM", false},
        {kMachine, "System\\CurrentControlSet", false},
        {kMachine, "HARDWARE", false},
        {kMachine, "SAM", false},
        {kMachine, "SECURITY", false},
        {kMachine, "Software\\Classes\\Interface", false},
        {kMachine, "SOFTWARE\\Vontar Security", true},
        {kMachine, "System\\CurrentControlSet\\Services\\VontarProbe", true},
        {kClasses, "", false},
        {kClasses, "CLSID", false},
        {kClasses, "*", false},
        {kClasses, "Directory", false},
        {kClasses, "TypeLib", false},
        {kClasses, "CLSID\\{01234567-89AB-CDEF-0123-456789ABCDEF}", true},
        {kClasses, "Vontar.Document", true},
        {kUsers, ".DEFAULT", false},
        {kUsers, "S-1-5-21-1-2-3-1001", false},
        {kUsers, "S-1-5-21-1-2-3-1001\\Software", false},
        {kUsers, "S-1-5-21-1-2-3-1001_Classes\\CLSID", false},
        {kUsers, "S-1-5-21-1-2-3-1001\\Software\\Vontar Security", true},
        {kConfig, "Software", false},
        {kConfig, "System", false},
        {kConfig, "Software\\Vontar Security", true},
        {5, "Software\\Vontar Security", false},
        {-1, "Software\\Vontar Security", false},
    };
    // Each failure prints the root number and the key so the failing row can be found in the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(IsRemovableRegistryKey(c.root, c.key), c.removable) << c.root << " " << c.key;
}

}  // namespace
}  // namespace setup::engine
