// The tests' one removal: which trees it refuses is decided before any call, so the decision is
// tested by itself with every spelling of a root; the removal itself only ever meets a scratch
// folder here.
#include "tests/support/scratch_removal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#ifdef _WIN32
#include "tests/support/host_link_win32.h"
#endif

namespace testsupport {
namespace {

// One input path and the verdict it must get.
struct PathCase
{
    const wchar_t* path;
    RemovalVerdict expected;
};

// Characters outside printable ASCII, the NUL included, show as '?', so a failing case prints as
// one readable line.
std::string Printable(std::wstring_view text)
{
    std::string printable;
    for (const wchar_t c : text)
        printable += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return printable;
}

TEST(ScratchRemoval, WindowsPathsAreRemovedOnlyStrictlyInsideATempOrBuildFolder)
{
    // One root has a trailing backslash and the other uses forward slashes, so roots must be
    // parsed the same way paths are.
    const std::vector<std::wstring> roots = {L"C:\\Users\\me\\AppData\\Local\\Temp\\",
                                             L"Z:/work/build/x64"};
    using enum RemovalVerdict;
    // "Temp." is allowed because trailing dots are trimmed; "\\\server\share\x" is Unclear because
    // its server name is empty; " C:\..." is Relative because of its leading space; "\\?\C:" is a
    // Device because the prefix needs a full drive root after it; "Z:\work\build\x64" is
    // OutsideScratch because a root never contains itself.
    const PathCase cases[] = {
        // Inside a root, in any spelling the system reads the same.
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1", Allowed},
        {L"c:/users/ME/appdata/local/temp/scratch_1/", Allowed},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\\\scratch_1\\deeper", Allowed},
        {L"\\\\?\\C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1", Allowed},
        {L"\\??\\C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1", Allowed},
        {L"C:\\Users\\me\\AppData\\Local\\Temp.\\scratch_1", Allowed},
        {L"Z:\\work\\build\\x64\\wipers-drive-q\\VNTShred", Allowed},
        // Nothing named.
        {L"", Empty},
        // Roots of a drive, a share or the current drive.
        {L"\\", DriveRoot},
        {L"/", DriveRoot},
        {L"\\\\", DriveRoot},
        {L"C:\\", DriveRoot},
        {L"C:/", DriveRoot},
        {L"c:\\\\", DriveRoot},
        {L"Z:\\", DriveRoot},
        {L"\\\\server", DriveRoot},
        {L"\\\\server\\share", DriveRoot},
        {L"\\\\server\\share\\", DriveRoot},
        {L"//server/share", DriveRoot},
        {L"\\\\?\\C:\\", DriveRoot},
        {L"\\\\?\\UNC\\server\\share", DriveRoot},
        {L"\\??\\Z:\\", DriveRoot},
        // Whatever the current folder or drive makes of them.
        {L"C:", Relative},
        {L"C:scratch_1", Relative},
        {L"\\Users\\me\\AppData\\Local\\Temp\\scratch_1", Relative},
        {L"scratch_1", Relative},
        {L".", Relative},
        {L" C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1", Relative},
        // Devices and volumes.
        {L"\\\\.\\C:", Device},
        {L"\\\\.\\C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1", Device},
        {L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\", Device},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1", Device},
        {L"\\\\?\\C:", Device},
        // Not one plain folder: climbs, wildcards, streams, a NUL the system stops at.
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\..", Unclear},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1\\..\\..", Unclear},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\...", Unclear},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\. .", Unclear},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\*", Unclear},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\scratch_?", Unclear},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\scratch_1:stream", Unclear},
        {L"\\\\\\server\\share\\x", Unclear},
        // Absolute, but not inside a root: the roots themselves, their parents, their neighbours.
        {L"C:\\Users\\me\\AppData\\Local\\Temp", OutsideScratch},
        {L"C:\\Users\\me\\AppData\\Local\\Temp\\", OutsideScratch},
        {L"C:\\Users\\me", OutsideScratch},
        {L"C:\\Users\\me\\AppData\\Local\\Temporary\\scratch_1", OutsideScratch},
        {L"D:\\Users\\me\\AppData\\Local\\Temp\\scratch_1", OutsideScratch},
        {L"Z:\\work\\build\\x64", OutsideScratch},
        {L"Z:\\work\\build\\x86\\bin", OutsideScratch},
        {L"Z:\\home\\me\\.local\\share\\Trash", OutsideScratch},
        {L"Q:\\VNTShred", OutsideScratch},
        {L"\\\\server\\share\\Users\\me\\AppData\\Local\\Temp\\scratch_1", OutsideScratch},
    };
    // EXPECT_EQ goes on after a mismatch, so every failing case is reported in one run.
    for (const PathCase& c : cases) {
        EXPECT_EQ(JudgeTreeRemoval(c.path, roots, PathStyle::Windows), c.expected)
            << Printable(c.path);
    }
    // The system reads a path up to its first NUL: "C:" alone here.
    const std::wstring cutToTheDrive =
        std::wstring(L"C:") + L'\0' + L"\\Users\\me\\AppData\\Local\\Temp\\x";
    // The NUL is caught before parsing, so the verdict is Unclear rather than the Relative that
    // "C:" alone would get.
    EXPECT_EQ(JudgeTreeRemoval(cutToTheDrive, roots, PathStyle::Windows), Unclear);
}

// Each root here fails its own parse and is skipped: "\\server\share" and "/" name no folder,
// "C:", "Temp" and "tmp" are relative, and "/tmp/.." has a dot segment, so even an absolute path
// is OutsideScratch.
TEST(ScratchRemoval, ARootThatIsItselfARootOrRelativeAllowsNothing)
{
    using enum RemovalVerdict;
    const struct
    {
        std::wstring root;
        const wchar_t* path;
        PathStyle style;
    } cases[] = {
        {L"C:\\", L"C:\\Windows", PathStyle::Windows},
        {L"\\", L"C:\\Windows", PathStyle::Windows},
        {L"", L"C:\\Windows", PathStyle::Windows},
        {L"Temp", L"C:\\Temp\\x", PathStyle::Windows},
        {L"\\\\server\\share", L"\\\\server\\share\\x", PathStyle::Windows},
        {L"C:", L"C:\\x", PathStyle::Windows},
        {L"/", L"/etc", PathStyle::Posix},
        {L"", L"/etc", PathStyle::Posix},
        {L"tmp", L"/tmp/x", PathStyle::Posix},
        {L"/tmp/..", L"/etc", PathStyle::Posix},
    };
    for (const auto& c : cases) {
        // The root is given alone, so no other root can allow the path.
        EXPECT_EQ(JudgeTreeRemoval(c.path, {c.root}, c.style), OutsideScratch)
            << Printable(c.root) << " / " << Printable(c.path);
    }
}

// Names compare case-sensitively and whole, so "/TMP/x" and "/work/build/nativeX/x" are outside,
// while doubled and trailing slashes are ignored.
TEST(ScratchRemoval, PosixPathsAreRemovedOnlyStrictlyInsideATempOrBuildFolder)
{
    const std::vector<std::wstring> roots = {L"/tmp", L"/work/build/native/"};
    using enum RemovalVerdict;
    const PathCase cases[] = {
        {L"/tmp/trace-log-test", Allowed},
        {L"//tmp//trace-log-test/", Allowed},
        {L"/work/build/native/setup/xdg", Allowed},
        {L"", Empty},
        {L"/", DriveRoot},
        {L"//", DriveRoot},
        {L"tmp/x", Relative},
        {L"./x", Relative},
        {L"C:\\Temp\\x", Relative},
        {L"/tmp/..", Unclear},
        {L"/tmp/x/../..", Unclear},
        {L"/tmp/./x", Unclear},
        {L"/tmp", OutsideScratch},
        {L"/TMP/x", OutsideScratch},
        {L"/home/me", OutsideScratch},
        {L"/work/build/native", OutsideScratch},
        {L"/work/build/nativeX/x", OutsideScratch},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(JudgeTreeRemoval(c.path, roots, PathStyle::Posix), c.expected)
            << Printable(c.path);
}

// One trailing separator is forgiven but not two; a leading separator or an embedded NUL is
// Unclear, and "*" is just a one-key name.
TEST(ScratchRemoval, RegistryTreesLieAtLeastTwoKeysBelowTheirRoot)
{
    const struct
    {
        std::wstring key;
        KeyVerdict expected;
    } cases[] = {
        {L"Software\\ExplorermenuTests\\42", KeyVerdict::Allowed},
        {L"Software\\VontarShredTests-42", KeyVerdict::Allowed},
        {L"Software\\VontarShredTests-42\\", KeyVerdict::Allowed},
        {L"", KeyVerdict::Empty},
        {L"Software", KeyVerdict::RootLevel},
        {L"SOFTWARE\\", KeyVerdict::RootLevel},
        {L"*", KeyVerdict::RootLevel},
        {L"\\", KeyVerdict::Unclear},
        {L"\\Software\\Tests", KeyVerdict::Unclear},
        {L"Software\\\\Tests", KeyVerdict::Unclear},
        {L"Software\\Tests\\\\", KeyVerdict::Unclear},
        {std::wstring(L"Software") + L'\0' + L"\\Tests", KeyVerdict::Unclear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeKeyTreeRemoval(c.key), c.expected) << Printable(c.key);
}

TEST(ScratchRemoval, TheTemporaryFolderAndTheBuildTreeAreTheRoots)
{
    const std::vector<std::wstring> roots = ScratchRoots();
    // The style follows the platform's separator, the same style the removal itself uses there.
    const PathStyle style =
        std::filesystem::path::preferred_separator == L'\\' ? PathStyle::Windows : PathStyle::Posix;
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    if (!temp.has_filename())
        temp = temp.parent_path();  // "C:\\...\\Temp\\" names Temp
    // Checks that a name below the temporary folder is allowed while the folder itself and a
    // sibling of it are OutsideScratch.
    EXPECT_EQ(JudgeTreeRemoval((temp / "scratch").wstring(), roots, style),
              RemovalVerdict::Allowed);
    EXPECT_EQ(JudgeTreeRemoval(temp.wstring(), roots, style), RemovalVerdict::OutsideScratch);
    EXPECT_EQ(JudgeTreeRemoval((temp.parent_path() / "other").wstring(), roots, style),
              RemovalVerdict::OutsideScratch);
}

// A real tree in a scratch folder goes whole; a read-only file does not stop it.
TEST(ScratchRemoval, RemovesATreeInsideTheTemporaryFolder)
{
    // A random suffix keeps runs and tests from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("scratch-removal-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder / "a" / "b");
    std::ofstream(folder / "a" / "b" / "file.txt") << "x";
    std::ofstream(folder / "top.txt") << "y";
    // Removing owner_write leaves top.txt read-only, and the removal must still take it.
    std::filesystem::permissions(folder / "top.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(RemoveScratchTree(folder));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(RemoveScratchTree(folder)) << "nothing left is success";
}

// A link in the tree goes by itself, and the tree with it: what it leads to stays, however it is
// reached. Each removal is checked before the test's links would go by their own removal.
// Windows programs meet the host's links under Wine as ordinary entries (the C++ library of this
// cross-build makes no links of Windows); natively they are the system's own.
TEST(ScratchRemoval, ALinkInTheTreeNeverTakesWhatItLeadsTo)
{
    // One random suffix names both the tree and the folder its links lead to.
    const std::string unique = std::to_string(std::random_device{}());
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::filesystem::path folder = temp / ("scratch-removal-" + unique);
    const std::filesystem::path elsewhere = temp / ("scratch-removal-target-" + unique);
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(elsewhere / "inner");
    std::ofstream(elsewhere / "keep.txt") << "k";
    std::ofstream(elsewhere / "inner" / "deep.txt") << "d";
    {
#ifdef _WIN32
        // GTEST_SKIP returns from the test, so both folders are removed before it.
        if (!HostLinksPossible()) {
            RemoveScratchTree(folder);
            RemoveScratchTree(elsewhere);
            GTEST_SKIP() << kNoHostLinks;
        }
        const HostLink folderLink((folder / "folder-link").wstring(), elsewhere.wstring());
        const HostLink fileLink((folder / "file-link").wstring(),
                                (elsewhere / "keep.txt").wstring());
        // ASSERT_TRUE ends the test here if either link was not made.
        ASSERT_TRUE(folderLink.Made() && fileLink.Made());
#else
        std::filesystem::create_directory_symlink(elsewhere, folder / "folder-link");
        std::filesystem::create_symlink(elsewhere / "keep.txt", folder / "file-link");
#endif
        // The removal runs while both links are still inside folder, so it has to delete them as
        // links.
        EXPECT_TRUE(RemoveScratchTree(folder)) << "the removal stopped at a link";
        EXPECT_FALSE(std::filesystem::exists(folder));
        // What the links led to must survive, a file reached directly and one reached only through
        // the folder link.
        EXPECT_TRUE(std::filesystem::exists(elsewhere / "keep.txt"));
        EXPECT_TRUE(std::filesystem::exists(elsewhere / "inner" / "deep.txt"));
    }
    // Nothing is left of folder by now, which RemoveScratchTree reports as success; elsewhere is
    // removed as the test's own cleanup.
    EXPECT_TRUE(RemoveScratchTree(folder));
    EXPECT_TRUE(RemoveScratchTree(elsewhere));
}

// Refused before any call: the scratch tree beside it stays.
TEST(ScratchRemoval, ARefusedPathRemovesNothing)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("scratch-removal-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "keep.txt") << "k";
    // An empty path is Empty, folder / ".." has a dot segment, and the temporary folder itself is
    // not strictly inside a root, so each is refused.
    EXPECT_FALSE(RemoveScratchTree(std::filesystem::path()));
    EXPECT_FALSE(RemoveScratchTree(folder / ".."));
    EXPECT_FALSE(RemoveScratchTree(std::filesystem::temp_directory_path()));
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.txt"));
    // Only the tree itself goes, as the final cleanup.
    EXPECT_TRUE(RemoveScratchTree(folder));
}

}  // namespace
}  // namespace testsupport
