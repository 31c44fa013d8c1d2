// The hand-off file at its fixed name, whatever another user may have put there first: a file of
// theirs, a leftover of the setup's own, one the run may not remove, and host links under Wine.
// The package reads the file at that name only, so it is made there or not at all.
#include "setup/sysconfig/installer/handoff_file_win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/unique_handle.h"
#include "setup/rtl/exceptions.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::sysconfig::installer {
namespace {

using testsupport::FixedOwner;
using testsupport::ScratchFolder;

constexpr char kName[] = "{6F1E2D3C-0000-4000-8000-000000000001}";
constexpr wchar_t kWideName[] = L"{6F1E2D3C-0000-4000-8000-000000000001}";

TEST(HandoffFile, MadeNewAndRemovedAtTheEnd)
{
    const ScratchFolder scratch;
    FixedOwner administrators(core::Owner::Administrators);
    {
        const OwnHandoffFile file(scratch.NarrowPath(), kName, "A=1\r\n", administrators);
        EXPECT_EQ(scratch.Read(kName), "A=1\r\n");
        EXPECT_EQ(file.Replaced(), "");
    }
    EXPECT_FALSE(testsupport::FileExists(scratch / kWideName));
}

// The file holds every property the run passes to the package, and its folder (a TEMP set to
// C:\Temp, the system's for a run as SYSTEM) may let every user read what takes its rules: it is
// made with rules of the run's own, nothing of the folder's, whether the name was free or cleared
// first. The rules are read back as far as the system keeps them.
TEST(HandoffFile, MadeWithTheRunsOwnRules)
{
    const core::FolderRules own = testsupport::TheRunsOwnRules();
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "name taken" : "name free");
        const ScratchFolder scratch;
        if (taken)
            scratch.Write(kName, "theirs");
        std::vector<std::optional<core::FolderRules>> asked;
        const auto recording = [&](const std::wstring& path, core::UniqueFile& file,
                                   unsigned long access, unsigned long share,
                                   const core::FolderRules* rules, void* folder) {
            asked.push_back(rules != nullptr ? std::optional(*rules) : std::nullopt);
            return core::CreateNewFileOpenedAs(path, file, access, share, rules, folder);
        };
        FixedOwner others(core::Owner::Other);
        const OwnHandoffFile file(scratch.NarrowPath(), kName, "PASSWORD=secret", others,
                                  recording);
        EXPECT_EQ(asked, std::vector<std::optional<core::FolderRules>>(taken ? 2 : 1, own));
        EXPECT_EQ(scratch.Read(kName), "PASSWORD=secret");

        EXPECT_EQ(testsupport::WrongRulesReadBack(scratch / kWideName, scratch.Path(), own,
                                                  "the hand-off file"),
                  "");
    }
}

// From its making until Windows Installer has ended (the object's end), the file is held by a
// handle that only reads and shares only reading: the package's actions still open it to read,
// and nobody writes to it, renames or deletes it in between, in a folder whose owner may be
// another account (a TEMP at C:\Temp).
TEST(HandoffFile, HeldForReadingOnlyUntilItsEnd)
{
    const ScratchFolder scratch;
    FixedOwner administrators(core::Owner::Administrators);
    const std::wstring name = scratch / kWideName;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const struct
    {
        const char* what;
        DWORD access;
        DWORD share;
        bool opens;
    } cases[] = {
        {"read, sharing reading", GENERIC_READ, FILE_SHARE_READ, true},
        {"read, sharing all", GENERIC_READ, kShareAll, true},
        {"written", GENERIC_WRITE, kShareAll, false},
        {"added to", FILE_APPEND_DATA, kShareAll, false},
        {"opened to be deleted or renamed", DELETE, kShareAll, false},
    };
    {
        const OwnHandoffFile file(scratch.NarrowPath(), kName, "A=1\r\n", administrators);
        for (const auto& c : cases) {
            const core::UniqueFile opened(::CreateFileW(name.c_str(), c.access, c.share, nullptr,
                                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                        nullptr));
            EXPECT_EQ(opened.IsValid(), c.opens) << c.what;
        }
        EXPECT_FALSE(::MoveFileW(name.c_str(), (scratch / L"moved").c_str()));
        EXPECT_FALSE(::DeleteFileW(name.c_str()));
        EXPECT_EQ(scratch.Read(kName), "A=1\r\n");
    }
    EXPECT_FALSE(testsupport::FileExists(name));
}

// Whoever made the file at the name first, it goes and the run's own is made there: the package
// reads that name and no other, so a file left there would be read as the run's records.
TEST(HandoffFile, WhatHoldsTheNameIsRemovedAndTheFileMadeNew)
{
    const struct
    {
        core::Owner owner;
        bool reported;  // another's object is named in the trace log
    } cases[] = {
        {core::Owner::Administrators, false}, {core::Owner::AdministratorAccount, false},
        {core::Owner::RunningUser, false},    {core::Owner::Other, true},
        {core::Owner::Unknown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.owner));
        const ScratchFolder scratch;
        scratch.Write(kName, "SourceDir\r\nC:\\Theirs\\\r\n$ex\r\n");
        FixedOwner owners(c.owner);
        {
            const OwnHandoffFile file(scratch.NarrowPath(), kName, "A=1", owners);
            EXPECT_EQ(scratch.Read(kName), "A=1");
            EXPECT_EQ(!file.Replaced().empty(), c.reported);
            EXPECT_EQ(testsupport::FolderNames(scratch.Path()).size(), 1u);
        }
        EXPECT_FALSE(testsupport::FileExists(scratch / kWideName));
    }
}

// What the run may not remove (here held open by another program that shares no deletion) stops
// the install with a message naming the file, and stays as it was.
TEST(HandoffFile, ANameThatCannotBeClearedRefusesTheFile)
{
    const ScratchFolder scratch;
    scratch.Write(kName, "theirs");
    const core::UniqueFile held(::CreateFileW((scratch / kWideName).c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    FixedOwner others(core::Owner::Other);
    try {
        const OwnHandoffFile file(scratch.NarrowPath(), kName, "A=1", others);
        ADD_FAILURE() << "made beside a file it could not remove";
    } catch (const rtl::Exception& refusal) {
        EXPECT_NE(std::string(refusal.what()).find(scratch.NarrowPath() + kName), std::string::npos)
            << refusal.what();
    }
    EXPECT_EQ(scratch.Read(kName), "theirs");
    EXPECT_EQ(testsupport::FolderNames(scratch.Path()).size(), 1u);
}

TEST(HandoffFile, NoFolderIsNoFile)
{
    const ScratchFolder scratch;
    const testsupport::CurrentFolderScope current(scratch.Path());
    ASSERT_TRUE(current.Entered());
    FixedOwner administrators(core::Owner::Administrators);
    EXPECT_THROW(OwnHandoffFile("", kName, "A=1", administrators), rtl::Exception);
    EXPECT_TRUE(testsupport::FolderNames(scratch.Path()).empty());
}

TEST(HandoffFile, AHostLinkAtTheNameIsNeitherFollowedNorRemoved)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const ScratchFolder scratch;
    scratch.Write("victim.txt", "kept");
    FixedOwner administrators(core::Owner::Administrators);
    const std::wstring name = scratch / kWideName;
    {
        const testsupport::HostLink link(name, scratch / L"victim.txt");
        ASSERT_TRUE(link.Made());
        EXPECT_THROW(OwnHandoffFile(scratch.NarrowPath(), kName, "A=1", administrators),
                     rtl::Exception);
        EXPECT_EQ(scratch.Read("victim.txt"), "kept");
        EXPECT_TRUE(link.Present());
        EXPECT_EQ(testsupport::FolderNames(scratch.Path()).size(), 2u);
    }
    // A link put in the place of the file made, while Windows Installer ran, is left at the end.
    // Held, the file is moved away only by the host, which Wine's sharing rules do not reach.
    std::unique_ptr<testsupport::HostLink> link;
    {
        const OwnHandoffFile file(scratch.NarrowPath(), kName, "A=1", administrators);
        ASSERT_TRUE(testsupport::HostMove(name, scratch / L"moved"));
        link = std::make_unique<testsupport::HostLink>(name, scratch / L"victim.txt");
        ASSERT_TRUE(link->Made());
    }
    EXPECT_TRUE(link->Present());
    EXPECT_EQ(scratch.Read("victim.txt"), "kept");
}

}  // namespace
}  // namespace setup::sysconfig::installer
