#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "setup/deployrun/startup_system_win32.h"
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

}  // namespace
}  // namespace setup::deployrun
