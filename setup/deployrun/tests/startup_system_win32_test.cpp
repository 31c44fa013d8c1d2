#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/deployrun/startup_system_win32.h"
#include "setup/engine/system/tests/temp_folder_fixture_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::deployrun {
namespace {

// The package is copied into the support folder as a new file: one someone else put at its name
// first is never rewritten nor installed.
TEST(Win32StartupSystem, ThePackageCopyIsANewFileNeverOneAlreadyThere)
{
    testsupport::ScratchFolder scratch;
    const std::string source = scratch.Write("setup.msi", "the package");
    ASSERT_TRUE(::SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_READONLY));
    engine::SupportFolderHold hold;
    engine::TempFolderHold temp;
    const engine::UnwaitedPrograms unwaited;
    engine::ProgramGroup group;
    Win32StartupSystem system(hold, temp, unwaited, group);

    const std::string copy = scratch.NarrowPath() + "copy.msi";
    system.CopyPackage(source, copy);
    EXPECT_EQ(scratch.Read("copy.msi"), "the package");
    EXPECT_EQ(::GetFileAttributesA(copy.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    const std::string planted = scratch.Write("planted.msi", "someone else's");
    EXPECT_THROW(system.CopyPackage(source, planted), std::exception);
    EXPECT_EQ(scratch.Read("planted.msi"), "someone else's");

    const std::string unread = scratch.NarrowPath() + "unread.msi";
    EXPECT_THROW(system.CopyPackage(scratch.NarrowPath() + "missing.msi", unread), std::exception);
    EXPECT_EQ(::GetFileAttributesA(unread.c_str()), INVALID_FILE_ATTRIBUTES);
    ::SetFileAttributesA(source.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The support folder is held from its claim to its removal: nobody can move it away and put a
// folder of theirs at its name (nor, on Windows, rename a folder above it).
TEST(Win32StartupSystem, TheSupportFolderIsHeldUntilItIsRemoved)
{
    testsupport::ScratchFolder scratch;
    engine::SupportFolderHold hold;
    engine::TempFolderHold temp;
    core::WayAsk ask;
    ask.rule = core::WayRule::Links;
    std::string reason;
    ASSERT_TRUE(temp.way.Take(scratch.Path(), ask, reason)) << reason;
    const engine::UnwaitedPrograms unwaited;
    engine::ProgramGroup group;
    Win32StartupSystem system(hold, temp, unwaited, group);
    std::string tempDir = scratch.NarrowPath();
    const std::optional<std::string> folder = system.ClaimSupportDir(tempDir);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, scratch.NarrowPath() + "qbr1\\");
    const std::wstring path = scratch / L"qbr1";
    EXPECT_FALSE(::MoveFileW(path.c_str(), (scratch / L"moved").c_str()));
    EXPECT_TRUE(testsupport::FolderExists(path));

    scratch.Write("qbr1\\page.dfm", "page");
    system.RemoveSupportDir(*folder);
    EXPECT_FALSE(testsupport::FolderExists(path));
    EXPECT_FALSE(hold.folder);
}

// Another account took every name of the support folder first ("qbr1" and on, in a TEMP every user
// may add to; far more than a test could make, so the maker answers each taken as the system
// would): the run leaves the TEMP it worked in as found for a folder of its own, saying why, and
// claims its support folder there. Nothing is made in the TEMP, and the run's own folder goes at
// its end.
TEST(Win32StartupSystem, ASupportFolderWithNoFreeNameLeftIsClaimedInAFolderOfTheRunsOwn)
{
    testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    scratch.Make("local");
    const std::wstring temp = scratch / L"Temp";
    const engine::testing::TemporaryFolderScope scope(temp);
    engine::SupportFolderHold hold;
    engine::TempFolderHold tempFolder;
    const engine::UnwaitedPrograms unwaited;
    engine::ProgramGroup group;
    int takenInTemp = 0;
    StartupFolderPlaces folders;
    folders.places = engine::testing::ScratchPlaces(scratch);
    folders.make = [&](void* parent, const std::wstring& path, core::UniqueFile& made,
                       const core::FolderRules* rules) {
        if (path.rfind(temp + L"\\qbr", 0) == 0) {
            ++takenInTemp;
            return core::FolderOnWay::Taken;
        }
        return core::MakeFolderOnWay(parent, path, made, rules);
    };
    Win32StartupSystem system(hold, tempFolder, unwaited, group, folders);
    std::string refusal;
    std::optional<std::string> tempDir = system.TempDir(refusal);
    ASSERT_TRUE(tempDir) << refusal;
    ASSERT_EQ(core::AnsiToWide(*tempDir), temp + L"\\");
    ASSERT_EQ(tempFolder.why, "");

    const std::optional<std::string> support = system.ClaimSupportDir(*tempDir);
    ASSERT_TRUE(support);
    EXPECT_GT(takenInTemp, 1000);
    EXPECT_EQ(core::AnsiToWide(*tempDir), scratch / L"local\\qbt\\");
    EXPECT_EQ(core::AnsiToWide(*support), scratch / L"local\\qbt\\qbr1\\");
    EXPECT_EQ(tempFolder.why.rfind("The temporary folder \"" + core::WideToAnsi(temp) +
                                       "\" is not worked in as found: the support folder cannot "
                                       "be made in it",
                                   0),
              0u)
        << tempFolder.why;
    EXPECT_TRUE(hold.folder);
    system.RemoveSupportDir(*support);
    system.ReleaseTempDir();
    EXPECT_EQ(testsupport::FolderNames(temp), std::vector<std::wstring>{});
    EXPECT_EQ(testsupport::FolderNames(scratch / L"local"), std::vector<std::wstring>{});
}

}  // namespace
}  // namespace setup::deployrun
