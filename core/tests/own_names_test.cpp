// The decision on an object found at a name the product fixes, and the tries of a new name.
#include "core/own_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace core {
namespace {

TEST(OwnNames, ExistingObjectIsUsedOnlyWhenNoLinkAndOwnedWhereEveryoneWrites)
{
    struct Case
    {
        bool link;
        bool allUsers;
        Owner owner;
        ExistingObject expected;
    };
    const Case cases[] = {
        {false, true, Owner::Administrators, ExistingObject::Own},
        {false, true, Owner::System, ExistingObject::Own},
        {false, true, Owner::RunningUser, ExistingObject::Own},
        // Another administrator's, or a deployment agent's, folder is repaired and removed.
        {false, true, Owner::AdministratorAccount, ExistingObject::Own},
        {false, true, Owner::TrustedInstaller, ExistingObject::Own},
        // FAT or exFAT: nobody's object can be told from another's; a link still can.
        {false, true, Owner::NotKept, ExistingObject::Own},
        {true, true, Owner::NotKept, ExistingObject::Link},
        {false, true, Owner::Other, ExistingObject::ForeignOwner},
        {false, true, Owner::Unknown, ExistingObject::ForeignOwner},
        // A folder of one account: only that account could have made the object.
        {false, false, Owner::Other, ExistingObject::Own},
        {false, false, Owner::Unknown, ExistingObject::Own},
        {true, false, Owner::Administrators, ExistingObject::Link},
        {true, true, Owner::System, ExistingObject::Link},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.link << c.allUsers << static_cast<int>(c.owner));
        EXPECT_EQ(JudgeExisting(c.link, c.allUsers, c.owner), c.expected);
        EXPECT_EQ(RefusalReason(c.expected).empty(), c.expected == ExistingObject::Own);
    }
}

// Who may take a cache's place in its root: only a right to delete entries (or the folder), or to
// give oneself that right, counts, and only for someone the owner rule would not accept. A cache
// folder itself, and a link a way follows, are stricter: nobody else may add to them or write
// their data or attributes either (whatever a cache holds is taken as the product's; an empty
// folder one may write to can be made a mount point).
TEST(OwnNames, OthersMayReplaceEntriesOnlyWithARightToDeleteOrToChangeTheRules)
{
    constexpr std::uint32_t kReadAndRun = 0x001200a9;
    constexpr std::uint32_t kFull = 0x001f01ff;
    constexpr std::uint32_t kMakeNames = 0x00000116;  // add files and folders, write attributes
    constexpr std::uint32_t kModify = 0x001301bf;
    struct Case
    {
        const char* name;
        std::vector<FolderGrant> grants;
        bool replace;  // OthersMayReplaceEntries
        bool change;   // OthersMayChange
        // OthersMayReplaceRootEntries: as OthersMayReplaceEntries, but for the right to delete the
        // folder itself, which a volume's root cannot be.
        std::optional<bool> replaceOnRoot = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"ProgramData",
         {{Owner::System, kFull},
          {Owner::Administrators, kFull},
          {Owner::Other, kReadAndRun},
          {Owner::Other, kMakeNames}},
         false,
         true},
        {"read and run for users",
         {{Owner::System, kFull}, {Owner::Other, kReadAndRun}},
         false,
         false},
        {"add files only", {{Owner::Other, 0x00000002}}, false, true},
        {"add folders only", {{Owner::Other, 0x00000004}}, false, true},
        {"write attributes only (a mount point)", {{Owner::Other, 0x00000100}}, false, true},
        {"a folder that took the drive root's rules", {{Owner::Other, kModify}}, true, true, false},
        {"everyone in full", {{Owner::Other, kFull}}, true, true},
        {"delete the entries", {{Owner::Other, 0x00000040}}, true, true},
        {"delete the folder", {{Owner::Other, 0x00010000}}, true, true, false},
        {"change the rules", {{Owner::Other, 0x00040000}}, true, true},
        {"take the ownership", {{Owner::Unknown, 0x00080000}}, true, true},
        {"all, generically", {{Owner::Other, 0x10000000}}, true, true},
        {"write, generically (no deletion)", {{Owner::Other, 0x40000000}}, false, true},
        {"another administrator", {{Owner::AdministratorAccount, kFull}}, false, false},
        {"the running account", {{Owner::RunningUser, kFull}}, false, false},
        {"TrustedInstaller", {{Owner::TrustedInstaller, kFull}}, false, false},
        {"nobody", {}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OthersMayReplaceEntries(c.grants), c.replace) << c.name;
        EXPECT_EQ(OthersMayChange(c.grants), c.change) << c.name;
        EXPECT_EQ(OthersMayReplaceRootEntries(c.grants), c.replaceOnRoot.value_or(c.replace))
            << c.name;
    }
}

// What a folder hands down to what is made in it: an entry inherited by files (object inherit) and
// one inherited by sub-folders (container inherit) are told apart, inherit-only entries count
// there though they give nothing on the folder itself, and only rights to change count (writing a
// file, deleting it, its rules; on a folder also adding to it or deleting its entries).
TEST(OwnNames, WhatAFolderHandsDownToFilesAndSubFoldersMadeInItIsToldApart)
{
    constexpr std::uint32_t kReadAndRun = 0x001200a9;
    constexpr std::uint32_t kModify = 0x001301bf;
    constexpr std::uint32_t kAddFilesAndFolders = 0x00000006;
    constexpr std::uint32_t kDeleteChild = 0x00000040;
    constexpr std::uint32_t kGenericAll = 0x10000000;
    // Where a grant applies: the folder itself, files made in it, sub-folders made in it.
    const auto grant = [](Owner grantee, std::uint32_t rights, bool onFolder, bool toFiles,
                          bool toFolders) {
        return FolderGrant{grantee, rights, onFolder, toFiles, toFolders};
    };
    struct Case
    {
        const char* name;
        std::vector<FolderGrant> grants;
        bool files;
        bool folders;
        bool replace = false;  // OthersMayReplaceRootEntries: nothing on a root itself
    };
    const std::vector<Case> cases = {
        {"a drive's root: Modify for Authenticated Users, inherit-only",
         {grant(Owner::Other, kModify, false, true, true),
          grant(Owner::Other, 0x00000004, true, false, false),
          grant(Owner::Other, kReadAndRun, true, true, true)},
         true,
         true},
        {"the Windows folder's Temp: users add to the sub-folders",
         {grant(Owner::System, 0x001f01ff, true, true, true),
          grant(Owner::Other, kAddFilesAndFolders | 0x00100020, true, false, true),
          grant(Owner::Other, 0x00120089, true, true, true)},
         false,
         true},
        {"Modify handed to files only",
         {grant(Owner::Other, kModify, false, true, false)},
         true,
         false},
        {"deleting entries is nothing on a file",
         {grant(Owner::Other, kDeleteChild, false, true, true)},
         false,
         true},
        {"all, generically, to sub-folders only",
         {grant(Owner::Other, kGenericAll, false, false, true)},
         false,
         true},
        {"read and run for everybody",
         {grant(Owner::Other, kReadAndRun, false, true, true)},
         false,
         false},
        {"all on the folder alone, inherited by nothing",
         {grant(Owner::Other, kGenericAll, true, false, false)},
         false,
         false,
         true},
        {"the account's own profile",
         {grant(Owner::RunningUser, kModify, true, true, true),
          grant(Owner::Administrators, kModify, true, true, true)},
         false,
         false},
        {"an owner that cannot be read, handed down",
         {grant(Owner::Unknown, kModify, false, true, true)},
         true,
         true},
    };
    for (const Case& c : cases) {
        const HandedDown handed = OthersGetOnNewEntries(c.grants);
        EXPECT_EQ(handed.files, c.files) << c.name;
        EXPECT_EQ(handed.folders, c.folders) << c.name;
        // Inherit-only entries give nothing on the folder itself.
        EXPECT_EQ(OthersMayReplaceRootEntries(c.grants), c.replace) << c.name;
    }
}

TEST(OwnNames, FreeNameTriesTheNameThenNumberedOnes)
{
    EXPECT_EQ(FreeNameTry(L"tarq", L"", 0), L"tarq");
    EXPECT_EQ(FreeNameTry(L"tarq", L"", 1), L"tarq1");
    EXPECT_EQ(FreeNameTry(L"~new", L".tmp", 12), L"~new12.tmp");
    EXPECT_EQ(FreeNameTry(std::string("p1"), std::string(".nox"), 2), "p12.nox");
}

}  // namespace
}  // namespace core
