// New names made beside names others hold, and objects found at fixed names judged as themselves:
// host links under Wine stand for what another user may put there first.
#include "core/own_names_win32.h"

#include "core/folder_rules_win32.h"
#include "core/new_file_win32.h"
#include "core/text_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/fixed_owner.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace core {
namespace {

using testsupport::FixedOwner;
using testsupport::HostLink;
using testsupport::ScratchFolder;

TEST(OwnNamesWin32, NewFolderAndFileTakeTheNextFreeNameAndLeaveTakenOnes)
{
    const ScratchFolder scratch;
    scratch.Make("elsewhere");
    scratch.Write("elsewhere\\kept.txt", "kept");
    scratch.Make("tarq");
    std::unique_ptr<HostLink> link;
    if (testsupport::HostLinksPossible())
        link = std::make_unique<HostLink>(scratch / L"tarq1", scratch / L"elsewhere");

    UniqueFile folder;
    const std::wstring made = CreateNewFolderUnderFreeName(scratch.Path(), L"tarq", folder);
    EXPECT_EQ(made, scratch / (link ? L"tarq2" : L"tarq1"));
    ASSERT_TRUE(folder);
    // Held: nobody removes or moves it by its name while the setup works in it.
    const FileIdentity identity = IdentityOf(folder.Get());
    EXPECT_FALSE(::RemoveDirectoryW(made.c_str()));
    EXPECT_FALSE(::MoveFileW(made.c_str(), (scratch / L"moved").c_str()));
    folder.Reset();
    EXPECT_FALSE(RemoveIfSame(scratch / L"tarq", identity));
    EXPECT_TRUE(RemoveIfSame(made, identity));
    EXPECT_FALSE(testsupport::FolderExists(made));

    UniqueFile file;
    scratch.Write("p1.to", "theirs");
    const std::wstring madeFile = CreateNewFileUnderFreeName(scratch.Path(), L"p1", L".to", file);
    EXPECT_EQ(madeFile, scratch / L"p11.to");
    EXPECT_EQ(scratch.Read("p1.to"), "theirs");
    EXPECT_EQ(scratch.Read("elsewhere\\kept.txt"), "kept");
    EXPECT_TRUE(testsupport::FolderExists(scratch / L"tarq"));
}

TEST(OwnNamesWin32, ExistingObjectsAreJudgedAsThemselves)
{
    const ScratchFolder scratch;
    scratch.Make("cache");
    scratch.Write("elsewhere.txt", "theirs");
    FixedOwner administrators(Owner::Administrators);
    FixedOwner other(Owner::Other);
    EXPECT_EQ(JudgeExistingAt(scratch / L"cache", true, administrators), ExistingObject::Own);
    EXPECT_EQ(JudgeExistingAt(scratch / L"cache", true, other), ExistingObject::ForeignOwner);
    EXPECT_EQ(JudgeExistingAt(scratch / L"cache", false, other), ExistingObject::Own);
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const HostLink folderLink(scratch / L"linked", scratch / L"cache");
    const HostLink fileLink(scratch / L"{handoff}", scratch / L"elsewhere.txt");
    ASSERT_TRUE(folderLink.Made() && fileLink.Made());
    EXPECT_EQ(JudgeExistingAt(scratch / L"linked", false, administrators), ExistingObject::Link);
    EXPECT_EQ(JudgeExistingAt(scratch / L"{handoff}", true, administrators), ExistingObject::Link);
}

TEST(OwnNamesWin32, RemovalByIdentityLeavesWhatWasPutInThePlaceOfTheFileMade)
{
    const ScratchFolder scratch;
    scratch.Write("elsewhere.txt", "theirs");
    UniqueFile file;
    ASSERT_EQ(CreateNewFile(scratch / L"made", file), NewFileResult::Created);
    const FileIdentity made = IdentityOf(file.Get());
    file.Reset();
    EXPECT_FALSE(RemoveIfSame(scratch / L"elsewhere.txt", made));
    EXPECT_EQ(scratch.Read("elsewhere.txt"), "theirs");
    if (testsupport::HostLinksPossible()) {
        ASSERT_TRUE(::MoveFileW((scratch / L"made").c_str(), (scratch / L"moved").c_str()));
        const HostLink link(scratch / L"made", scratch / L"elsewhere.txt");
        ASSERT_TRUE(link.Made());
        EXPECT_FALSE(RemoveIfSame(scratch / L"made", made));
        EXPECT_EQ(scratch.Read("elsewhere.txt"), "theirs");
        ASSERT_TRUE(::MoveFileW((scratch / L"moved").c_str(), (scratch / L"made2").c_str()));
        EXPECT_TRUE(RemoveIfSame(scratch / L"made2", made));
        EXPECT_FALSE(testsupport::FileExists(scratch / L"made2"));
        return;
    }
    EXPECT_TRUE(RemoveIfSame(scratch / L"made", made));
    EXPECT_FALSE(testsupport::FileExists(scratch / L"made"));
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Whether the volume holding `path` keeps access rules, and with them owners, asked of the volume
// by its root rather than through the owner reader under test.
bool VolumeKeepsAccessRules(const std::wstring& path)
{
    wchar_t root[MAX_PATH + 1] = {};
    DWORD flags = 0;
    return ::GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1) &&
           ::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
           (flags & FILE_PERSISTENT_ACLS) != 0;
}

// What the setup made itself must pass the owner check, or every second run would refuse its own
// cache folder; where the volume keeps owners, the owner is read, not taken as kept by nobody.
TEST(OwnNamesWin32, ObjectsThisProcessMadeHaveAnAcceptedOwner)
{
    const ScratchFolder scratch;
    scratch.Make("made");
    const UniqueFile folder(::CreateFileW((scratch / L"made").c_str(), READ_CONTROL,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                          nullptr));
    ASSERT_TRUE(folder);
    Win32OwnerSource owners;
    const Owner owner = owners.OwnerOf(folder.Get());
    const bool ownersKept = VolumeKeepsAccessRules(scratch.Path());
    EXPECT_TRUE(owner == Owner::Administrators || owner == Owner::AdministratorAccount ||
                owner == Owner::System || owner == Owner::RunningUser ||
                (owner == Owner::NotKept && !ownersKept))
        << static_cast<int>(owner) << (ownersKept ? " on a volume that keeps owners" : "");
    EXPECT_EQ(JudgeExistingAt(scratch / L"made", true, owners), ExistingObject::Own);
}

// An access list as Windows gives a drive's root, and one as it gives the Windows folder's Temp:
// its entries are read with where they apply, inherit-only ones too (they give nothing on the
// folder, but everything made in it takes them), and told apart for files and sub-folders.
TEST(OwnNamesWin32, AnAccessListsInheritOnlyEntriesAreReadForWhatTheyHandDown)
{
    const auto sid = [](WELL_KNOWN_SID_TYPE type) {
        std::vector<unsigned char> made(SECURITY_MAX_SID_SIZE);
        DWORD size = static_cast<DWORD>(made.size());
        EXPECT_TRUE(::CreateWellKnownSid(type, nullptr, made.data(), &size));
        return made;
    };
    struct Entry
    {
        WELL_KNOWN_SID_TYPE account;
        DWORD flags;
        DWORD rights;
    };
    constexpr DWORD kModify = 0x001301bf;
    struct Case
    {
        const char* name;
        std::vector<Entry> entries;
        bool files;
        bool folders;
        bool replacesOnRoot;
    };
    const Case cases[] = {
        {"a drive's root",
         {{WinLocalSystemSid, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS},
          {WinAuthenticatedUserSid, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE,
           kModify},
          {WinAuthenticatedUserSid, 0, FILE_APPEND_DATA | SYNCHRONIZE},
          {WinBuiltinUsersSid, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
           FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}},
         true,
         true,
         false},
        {"the Windows folder's Temp",
         {{WinLocalSystemSid, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS},
          {WinBuiltinUsersSid, CONTAINER_INHERIT_ACE,
           SYNCHRONIZE | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_TRAVERSE},
          {WinCreatorOwnerSid, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE | INHERIT_ONLY_ACE,
           GENERIC_ALL}},
         false,
         true,
         false},
        {"a primary group of the maker's, handed to files",
         {{WinCreatorGroupSid, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE, kModify}},
         true,
         false,
         false},
        {"everybody's in full, on the root itself only",
         {{WinWorldSid, 0, FILE_ALL_ACCESS}},
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<unsigned char>> sids;
        DWORD size = sizeof(ACL);
        for (const Entry& entry : c.entries) {
            sids.push_back(sid(entry.account));
            size += sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sids.back().data());
        }
        std::vector<unsigned char> list((size + 3) & ~3u);
        auto* acl = reinterpret_cast<ACL*>(list.data());
        ASSERT_TRUE(::InitializeAcl(acl, static_cast<DWORD>(list.size()), ACL_REVISION));
        for (std::size_t i = 0; i < c.entries.size(); ++i)
            ASSERT_TRUE(::AddAccessAllowedAceEx(acl, ACL_REVISION, c.entries[i].flags,
                                                c.entries[i].rights, sids[i].data()));
        std::vector<FolderGrant> grants;
        ASSERT_TRUE(GrantsOfAccessList(
            acl, [](const FolderGrant&) { return true; }, grants));
        const HandedDown handed = OthersGetOnNewEntries(grants);
        EXPECT_EQ(handed.files, c.files) << c.name;
        EXPECT_EQ(handed.folders, c.folders) << c.name;
        EXPECT_EQ(OthersMayReplaceRootEntries(grants), c.replacesOnRoot) << c.name;
    }
}

// The descriptor a folder is made with holds the rules and nothing of its parent's, read back
// through the same access-list reading a folder's goes through.
TEST(OwnNamesWin32, RulesDescriptorsHoldTheirRulesAndInheritNothing)
{
    for (const bool administrator : {false, true}) {
        for (const UsersRead read : {UsersRead::No, UsersRead::Yes}) {
            const FolderRules rules = OwnFolderRules(administrator, read);
            RulesDescriptor descriptor(rules);
            ASSERT_TRUE(descriptor.Valid());
            FolderRules readBack;
            ASSERT_TRUE(descriptor.ReadBack(readBack));
            EXPECT_EQ(readBack, rules) << administrator << static_cast<int>(read);
        }
    }
}

// A folder made with rules reads back with them, as far as the system keeps what a folder is
// given.
TEST(OwnNamesWin32, FoldersMadeWithRulesKeepThem)
{
    const ScratchFolder scratch;
    const FolderRules rules = OwnFolderRules(RunningAsAdministrator(), UsersRead::Yes);
    UniqueFile folder;
    const std::wstring made = CreateNewFolderUnderFreeName(scratch.Path(), L"own", folder, &rules);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(testsupport::WrongRulesReadBack(made, scratch.Path(), rules, "a folder made"), "");
}

// A folder made on a way is made in the folder held above it, with its rules, and is kept only
// where its path names it: a folder above it moved away and a link put at its name meanwhile (by
// the host, where Wine's sharing does not reach) leaves nothing made where the link leads. (What
// was made in the folder moved is removed through its handle; Wine removes by the name the handle
// was opened under, which leads through the link by then, so that part is not shown here.)
TEST(OwnNamesWin32, AFolderMadeOnAWayIsKeptOnlyWhereItsPathNamesIt)
{
    const ScratchFolder scratch;
    scratch.Make("way");
    scratch.Make("elsewhere");
    scratch.Make("way\\taken");
    const std::wstring parent = scratch / L"way";
    const UniqueFile held(
        ::CreateFileW(parent.c_str(), kHeldFolderAccess, kHeldFolderShare, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    ASSERT_TRUE(held);
    const FolderRules rules = OwnFolderRules(RunningAsAdministrator(), UsersRead::Yes);

    UniqueFile made;
    EXPECT_EQ(MakeFolderOnWay(held.Get(), parent + L"\\taken", made, &rules), FolderOnWay::Taken);
    EXPECT_FALSE(made);
    ASSERT_EQ(MakeFolderOnWay(held.Get(), parent + L"\\cache", made, &rules), FolderOnWay::Made);
    ASSERT_TRUE(made);
    EXPECT_TRUE(SameIdentity(IdentityOf(made.Get()), IdentityAt(parent + L"\\cache")));
    EXPECT_EQ(testsupport::WrongRulesReadBack(parent + L"\\cache", scratch.Path(), rules,
                                              "a folder made on a way"),
              "");
    made.Reset();

    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    ASSERT_TRUE(testsupport::HostMove(parent, scratch / L"moved"));
    const HostLink link(parent, scratch / L"elsewhere");
    ASSERT_TRUE(link.Made());
    EXPECT_EQ(MakeFolderOnWay(held.Get(), parent + L"\\root", made, &rules),
              FolderOnWay::Elsewhere);
    EXPECT_FALSE(made);
    EXPECT_EQ(testsupport::FolderNames(scratch / L"elsewhere"), std::vector<std::wstring>{});
}

}  // namespace
}  // namespace core
