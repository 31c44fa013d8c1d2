/*
 * Checks four predicates that guard what a removal may touch, each as a table of cases run through
 * one function with the input printed on failure. IsRemovableFolder refuses roots of drives,
 * shares and device paths, and the current folder, in every spelling. IsMaskOfEveryName tells file
 * masks that could match any name. IsOrHoldsSpecialFolder tells whether a folder is a listed
 * special folder or holds one. IsOrHoldsSharedFolder does the same for resolved folders by name,
 * final path and identity.
 */
#include "setup/engine/system/removal_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace setup::engine {
namespace {

TEST(RemovalTarget, RootsInEverySpellingAndTheCurrentFolderAreRefused)
{
    const struct
    {
        const char* folder;
        // False for every root and for the current folder or any path above it.
        bool removable;
    } cases[] = {
        // Nothing, or what a path of variables that expanded to nothing leaves.
        {"", false},
        {"\\", false},
        {"/", false},
        {"\\\\", false},
        // A drive's root.
        {"C:", false},
        {"C:\\", false},
        {"c:\\", false},
        {"C:/", false},
        {"C:\\\\", false},
        {"C:\\.", false},
        {"C:\\ ", false},
        {"C:\\...", false},
        {"C:\\X\\..", false},
        {"C:\\X\\..\\", false},
        {"C:\\..", false},
        {"C:\\X\\..\\..\\Y", false},
        {"\\\\?\\C:\\", false},
        {"\\\\?\\c:", false},
        {"\\\\.\\C:\\", false},
        {"\\??\\C:\\", false},
        {"//?/C:/", false},
        {"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\", false},
        {"\\\\.\\PhysicalDrive0", false},
        // A network share's root.
        {"\\\\server\\share", false},
        {"\\\\server\\share\\", false},
        {"//server/share/", false},
        {"\\\\server", false},
        {"\\\\server\\share\\X\\..", false},
        {"\\\\?\\UNC\\server\\share\\", false},
        {"\\\\?\\unc\\server", false},
        {"\\\\.\\UNC\\server\\share\\", false},
        {"\\??\\UNC\\server\\share", false},
        // Roots in the object namespace behind GLOBALROOT.
        {"\\\\?\\GLOBALROOT\\??\\C:\\", false},
        {"\\\\?\\globalroot\\DosDevices\\C:", false},
        {"\\\\?\\GLOBALROOT\\GLOBAL??\\C:\\X\\..", false},
        {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\", false},
        {"\\\\.\\GLOBALROOT\\Device\\HarddiskVolume1", false},
        {"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1\\", false},
        {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3\\", false},
        {"\\\\.\\GLOBALROOT\\Device\\Mup\\server\\share\\", false},
        {"\\\\?\\GLOBALROOT\\Device\\Mup\\;LanmanRedirector\\server\\share", false},
        {"\\\\?\\GLOBALROOT\\Device\\LanmanRedirector\\;Z:0000000000012345\\server\\share\\",
         false},
        {"\\\\?\\GLOBALROOT\\Device\\Mup\\server", false},
        {"\\\\?\\GLOBALROOT\\??\\UNC\\server\\share", false},
        {"\\\\?\\GLOBALROOT\\ArcName\\multi(0)disk(0)rdisk(0)partition(1)\\", false},
        {"\\\\?\\GLOBALROOT\\Device", false},
        {"\\\\?\\GLOBALROOT\\", false},
        {"//?/GLOBALROOT/Device/HarddiskVolume1/", false},
        // The current folder, or above it.
        {".", false},
        {"..", false},
        {"X\\..", false},
        {"X\\..\\..\\Y", false},
        {"C:.", false},
        // Folders beneath a root, or beneath the current folder.
        {"C:\\X", true},
        {"C:\\X\\", true},
        {"c:/x/y", true},
        {"C:\\X\\..\\Y", true},
        {"C:\\Documents and Settings\\U\\Application Data\\Vontar Security", true},
        {"\\\\?\\C:\\X", true},
        {"\\\\server\\share\\X", true},
        {"\\\\?\\UNC\\server\\share\\X", true},
        {"\\\\.\\UNC\\server\\share\\X", true},
        {"\\\\?\\GLOBALROOT\\??\\C:\\X", true},
        {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\X", true},
        {"\\\\?\\GLOBALROOT\\Device\\Harddisk0\\Partition1\\X", true},
        {"\\\\.\\GLOBALROOT\\Device\\Mup\\server\\share\\X", true},
        {"\\X", true},
        {"X", true},
        {".\\X", true},
        {"C:X", true},
    };
    // Each failure prints the path, so a failing spelling can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ(IsRemovableFolder(c.folder), c.removable) << c.folder;
}

// A mask takes only a product's own names in a shared folder when it begins with a name part of
// its own; a search matches short names too, so a part after a wildcard guards nothing.
TEST(RemovalTarget, AMaskWithoutAStemOfItsOwnMatchesEveryName)
{
    // A mask is safe only when it begins with a literal part: "Vendor*.lnk" and "V?ndor*" do, but
    // "*vendor*.lnk" does not, since a search also matches short names. Characters the test treats
    // as wildcards (<, > and the double quote) count like * and ?. A leading dot or space is no
    // stem either, so ". *.txt" and ".*" match every name. The empty mask counts too, while
    // punctuation such as "~$" is a stem.
    const struct
    {
        const char* mask;
        // True when the mask could match any file name in a shared folder.
        bool everyName;
    } cases[] = {
        {"*", true},          {"*.*", true},          {"*.lnk", true},
        {"?*", true},         {"*.*.*", true},        {"*.", true},
        {"??????.dll", true}, {"*1.dll", true},       {"*vendor*.lnk", true},
        {"<.lnk", true},      {">*.dll", true},       {"\"*", true},
        {". *.txt", true},    {" *.txt", true},       {".*", true},
        {"", true},           {"Vendor*.lnk", false}, {"vnt*.dll", false},
        {"app*.aspx", false}, {"V?ndor*", false},     {"Vendor*", false},
        {"Vendor.*", false},  {"~$*.doc", false},     {"a*.tmp.*", false},
    };
    // Each failure prints the mask.
    for (const auto& c : cases)
        EXPECT_EQ(IsMaskOfEveryName(c.mask), c.everyName) << c.mask;
}

// A folder counts when it is a special folder or lies above one, because emptying it would empty
// the special folder too. "C:\" holds Program Files and is counted, while "C:\Program Files (x86)"
// and "C:\Program Files2" only share its leading characters and are not.
TEST(RemovalTarget, SpecialFoldersAndTheFoldersHoldingThemAreTold)
{
    // The list mixes spellings: a short name, forward slashes, a trailing separator and a share
    // path. The relative entry names no folder and the GLOBALROOT one is not matched even by
    // itself, so neither makes any case true.
    const std::vector<std::string> special = {
        "C:\\Program Files",
        "C:\\PROGRA~1",
        "C:\\Users\\Me\\AppData\\Roaming\\",
        "c:/windows/system32",
        "\\\\server\\profiles\\Me",
        "relative\\Temp",  // names no folder of its own: matches nothing
        "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Windows",
    };
    const struct
    {
        const char* folder;
        // True for the folder in any spelling and for every folder above it.
        bool special;
    } cases[] = {
        // The folders themselves, in any spelling.
        {"C:\\Program Files", true},
        {"C:\\Program Files\\", true},
        {"c:/program files/", true},
        {"C:\\PROGRAM FILES.", true},
        {"C:\\Program Files \\", true},
        {"C:\\Program Files\\.", true},
        {"C:\\Program Files\\Vendor\\..", true},
        {"C:\\..\\Program Files", true},
        {"C:\\Program Files\\\\", true},
        {"C:\\progra~1", true},
        {"\\\\?\\C:\\Program Files", true},
        {"\\\\.\\C:\\Program Files", true},
        {"\\??\\C:\\Program Files", true},
        {"C:\\Windows\\System32", true},
        {"C:\\Users\\Me\\AppData\\Roaming", true},
        {"\\\\server\\profiles\\me", true},
        {"\\\\?\\UNC\\server\\profiles\\Me", true},
        // Folders that hold one: emptying them empties it.
        {"C:\\Users", true},
        {"C:\\Users\\Me", true},
        {"C:\\Users\\Me\\AppData", true},
        {"C:\\Windows", true},
        {"C:\\", true},
        {"\\\\server\\profiles", true},
        // Folders inside them, beside them, or that cannot be compared.
        {"C:\\Program Files\\Vendor", false},
        {"C:\\Program Files\\Vendor\\App", false},
        {"C:\\Program Files (x86)", false},
        {"C:\\Program Files2", false},
        {"C:\\Users\\Me\\AppData\\Local", false},
        {"C:\\Users\\Other", false},
        {"D:\\Program Files", false},
        {"C:\\Windows\\System32\\drivers", false},
        {"\\\\server\\other", false},
        {"Program Files", false},
        {"C:Program Files", false},
        {"relative", false},
        {"", false},
        {"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Windows", false},
    };
    // Each failure prints the folder's spelling.
    for (const auto& c : cases)
        EXPECT_EQ(IsOrHoldsSpecialFolder(c.folder, special), c.special) << c.folder;
    // With no special folders listed, even a drive's root holds nothing to guard.
    EXPECT_FALSE(IsOrHoldsSpecialFolder("C:\\", {}));
}

// One folder has many names; the system tells them apart by the folder's final path and its
// identity. Program Files is known by its names and identity; Favorites by its name, its identity
// and the identities of the profile and the profiles' folder above it; Common Files by its name.
TEST(RemovalTarget, SharedFoldersAreToldByFinalPathAndIdentity)
{
    // Identities are pairs; all of these share the first number, so only the second tells them
    // apart.
    constexpr FileIdentity kPrograms{7, 100};
    constexpr FileIdentity kFavorites{7, 300};
    constexpr FileIdentity kProfile{7, 250};
    constexpr FileIdentity kProfiles{7, 200};
    // The root's identity follows Program Files and Favorites in their lists of identities.
    constexpr FileIdentity kRoot{7, 5};
    // Each entry lists a folder's names, then its identity and the identities of the folders above
    // it. Common Files has no identities and can be matched only by name or final path.
    const std::vector<ResolvedFolder> shared = {
        {{"C:\\Program Files", "\\\\?\\C:\\Program Files"}, {kPrograms, kRoot}},
        {{"C:\\Users\\Me\\Favorites"}, {kFavorites, kProfile, kProfiles, kRoot}},
        {{"C:\\Program Files\\Common Files"}, {}},
    };
    const struct
    {
        const char* what;
        // The folder under test, given as names (a spelling and optionally its final path) and any
        // identities it has.
        ResolvedFolder folder;
        // True when a name, final path or identity matches a shared folder or one above it. The
        // D:\Data case, {8, 100}, shares the second number with kPrograms but differs in the first
        // and is not matched.
        bool shared;
    } cases[] = {
        {"a drive-relative name in its full form", {{"C:\\Program Files\\"}, {}}, true},
        {"Wine's alias by its final path",
         {{"Z:\\p\\drive_c\\Program Files\\", "\\\\?\\C:\\Program Files"}, {kPrograms}},
         true},
        {"a short name under a long parent by its final path",
         {{"C:\\Program Files\\COMMON~1\\", "\\\\?\\C:\\Program Files\\Common Files"}, {}},
         true},
        {"an admin share by identity",
         {{"\\\\localhost\\C$\\Program Files\\", "\\\\?\\UNC\\localhost\\C$\\Program Files"},
          {kPrograms}},
         true},
        {"a parent junction by the identity above a shared folder",
         {{"C:\\Documents and Settings\\Me\\", "\\\\?\\C:\\Users\\Me"}, {kProfile}},
         true},
        {"the profiles' folder by its final path", {{"S:\\", "\\\\?\\C:\\Users"}, {}}, true},
        {"a product's own folder", {{"C:\\Program Files\\Vendor\\"}, {{7, 101}}}, false},
        {"a product's folder beside the profile", {{"C:\\Users\\Me\\Vendor"}, {{7, 301}}}, false},
        {"another volume's folder of the same file id", {{"D:\\Data"}, {{8, 100}}}, false},
        {"a name that cannot be resolved", {{"relative"}, {}}, false},
    };
    // Each failure prints the case's description rather than a path.
    for (const auto& c : cases)
        EXPECT_EQ(IsOrHoldsSharedFolder(c.folder, shared), c.shared) << c.what;
}

}  // namespace
}  // namespace setup::engine
