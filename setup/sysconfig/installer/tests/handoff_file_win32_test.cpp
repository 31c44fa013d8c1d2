// The hand-off file at its fixed name, beside what another user may have put there first: a file
// of theirs, a leftover of the setup's own, and host links under Wine.
#include "setup/sysconfig/installer/handoff_file_win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "setup/rtl/exceptions.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::sysconfig::installer {
namespace {

using testsupport::ScratchFolder;

using testsupport::FixedOwner;

constexpr char kName[] = "{6F1E2D3C-0000-4000-8000-000000000001}";

TEST(HandoffFile, MadeNewAndRemovedAtTheEnd)
{
    const ScratchFolder scratch;
    FixedOwner administrators(core::Owner::Administrators);
    {
        const OwnHandoffFile file(scratch.NarrowPath() + kName, "A=1\r\n", administrators);
        EXPECT_EQ(scratch.Read(kName), "A=1\r\n");
    }
    EXPECT_FALSE(testsupport::FileExists(scratch / L"{6F1E2D3C-0000-4000-8000-000000000001}"));
}

// A leftover whose owner is accepted is replaced; another user's file at the name stays as it is
// and the run's file takes the first free name beside it, which it reports (a run as SYSTEM is no
// longer stopped by any user's file in the system's temporary folder).
TEST(HandoffFile, LeftoverIsReplacedOnlyWhenItsOwnerIsAcceptedElseAFreeNameIsTaken)
{
    for (const core::Owner owner :
         {core::Owner::Administrators, core::Owner::AdministratorAccount, core::Owner::Other}) {
        SCOPED_TRACE(static_cast<int>(owner));
        const ScratchFolder scratch;
        scratch.Write(kName, "theirs");
        scratch.Write(std::string(kName) + "1", "theirs too");
        FixedOwner owners(owner);
        std::optional<OwnHandoffFile> file;
        file.emplace(scratch.NarrowPath() + kName, "A=1", owners);
        if (owner == core::Owner::Other) {
            EXPECT_EQ(scratch.Read(kName), "theirs");
            EXPECT_EQ(scratch.Read(std::string(kName) + "1"), "theirs too");
            EXPECT_EQ(file->Path(), scratch.NarrowPath() + kName + "2");
            EXPECT_NE(file->Refusal().find("another user made it"), std::string::npos);
            EXPECT_EQ(scratch.Read(std::string(kName) + "2"), "A=1");
            file.reset();
            EXPECT_FALSE(
                testsupport::FileExists(scratch / L"{6F1E2D3C-0000-4000-8000-000000000001}2"));
            EXPECT_EQ(scratch.Read(kName), "theirs");
            continue;
        }
        EXPECT_EQ(file->Path(), scratch.NarrowPath() + kName);
        EXPECT_EQ(file->Refusal(), "");
        EXPECT_EQ(scratch.Read(kName), "A=1");
    }
}

TEST(HandoffFile, LinkAtTheNameIsNeitherWrittenNorRemoved)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const ScratchFolder scratch;
    scratch.Write("victim.txt", "kept");
    FixedOwner administrators(core::Owner::Administrators);
    const std::wstring name = scratch / L"{6F1E2D3C-0000-4000-8000-000000000001}";
    {
        const testsupport::HostLink link(name, scratch / L"victim.txt");
        ASSERT_TRUE(link.Made());
        {
            const OwnHandoffFile beside(scratch.NarrowPath() + kName, "A=1", administrators);
            EXPECT_EQ(beside.Path(), scratch.NarrowPath() + kName + "1");
            EXPECT_EQ(scratch.Read(std::string(kName) + "1"), "A=1");
        }
        EXPECT_EQ(scratch.Read("victim.txt"), "kept");
        EXPECT_TRUE(link.Present());
    }
    // A link put in the place of the file made, while Windows Installer ran, is left at the end.
    std::unique_ptr<testsupport::HostLink> link;
    {
        const OwnHandoffFile file(scratch.NarrowPath() + kName, "A=1", administrators);
        ASSERT_TRUE(::MoveFileW(name.c_str(), (scratch / L"moved").c_str()));
        link = std::make_unique<testsupport::HostLink>(name, scratch / L"victim.txt");
        ASSERT_TRUE(link->Made());
    }
    EXPECT_TRUE(link->Present());
    EXPECT_EQ(scratch.Read("victim.txt"), "kept");
}

}  // namespace
}  // namespace setup::sysconfig::installer
