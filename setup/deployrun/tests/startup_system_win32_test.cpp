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
    Win32StartupSystem system;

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

}  // namespace
}  // namespace setup::deployrun
