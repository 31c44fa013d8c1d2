/*
 * Exercises Acl, Ace and the account cache against FakeSecurityApi, with three accounts registered
 * by the fixture. The tests check how a grant replaces an account's entries, how listeners hear
 * additions and deletions, and that Ace objects a test holds keep reading the right bytes while
 * the list's buffer grows, shrinks, renumbers or drops them. Others feed hand-built ACL bytes to
 * check the parsing of object entries and of entry counts the bytes cannot hold, and check the
 * 65532-byte size limit. Each test builds its own Acl on the fixture's context; the AccountCache
 * test sets up its own api and context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/sysconfig/security/acl.h"
#include "setup/sysconfig/security/security_object.h"
#include "setup/sysconfig/security/tests/fake_security_api.h"

namespace setup::sysconfig::security {
namespace {

using testing::FakeSecurityApi;
using testing::MakeAclBytes;

class AclTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        api.AddAccount("Everyone", "S-1-1-0", 5);
        api.AddAccount("Users", "S-1-5-32-545", 4);
        api.AddAccount("Administrators", "S-1-5-32-544", 4);
    }
    // An account whose SID is S-1-5-21-1-<n>.
    Ref<Account> Numbered(int n)
    {
        // S-1-5-21-1-n has three sub-authorities, so its SID takes 8 + 3 * 4 = 20 bytes and its
        // entry 8 + 20 = 28.
        return AccountBySid(context, *StringToSid("S-1-5-21-1-" + std::to_string(n)));
    }
    bool InsideBuffer(Acl& acl, Ace& ace)
    {
        // True when the entry's bytes lie wholly between the end of the header and the used end of
        // the list's current buffer, so the Ace still tracks the buffer after any reallocation.
        const std::uint8_t* start = acl.RawAcl();
        return ace.RawAce() >= start + kAclHeaderSize &&
               ace.RawAce() + ace.AceSize() <= start + acl.UsedSize();
    }

    FakeSecurityApi api;
    SecurityContext context{api};
};

TEST_F(AclTest, GrantThenRegrantLeavesOneEntryAtTheEnd)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    const Ref<Account> everyone = EveryoneAccount(context);
    const Ref<Account> users = AccountByName(context, "Users");
    ASSERT_TRUE(acl->GrantFileRights(everyone.Get(), false));
    ASSERT_TRUE(acl->GrantFileRights(users.Get(), true));
    // Regranting Everyone with full rights removes its read entry and appends a new one after
    // Users, so the count is 2 and Everyone comes last.
    ASSERT_TRUE(acl->GrantFileRights(everyone.Get(), true));
    ASSERT_EQ(acl->Count(), 2);
    const Ref<Ace> last = acl->Aces(1);
    EXPECT_TRUE(last->GetAccount()->IsEqual(everyone.Get()));
    EXPECT_EQ(last->Access(), kFileFullMask);
    // Flags 3 are object and container inherit; type 0 is access-allowed.
    EXPECT_EQ(last->AceFlags(), 3);
    EXPECT_EQ(last->AceType(), 0);
    EXPECT_TRUE(acl->Aces(0)->GetAccount()->IsEqual(users.Get()));
    EXPECT_TRUE(acl->CheckValid());
    EXPECT_TRUE(acl->IsModified());

    EXPECT_TRUE(acl->DeleteAccountAces(everyone.Get()));
    EXPECT_EQ(acl->Count(), 1);
    // A second delete finds no entry, so it returns false and sets kErrorFileNotFound.
    EXPECT_FALSE(acl->DeleteAccountAces(everyone.Get()));
    EXPECT_EQ(acl->ErrorCode(), kErrorFileNotFound);
}

// What a listener of the list hears, as "+index" or "-index" after each change.
std::vector<std::string> g_aclHeard;

void HearAclEntries(BasicList&, BasicObject*, bool beforeChange, ChangeType change, int oldIndex,
                 int index)
{
    // Only after-change calls are recorded; a deletion reports its old index, and any other change
    // its new index.
    if (!beforeChange)
        g_aclHeard.push_back(change == ChangeType::Deleted ? "-" + std::to_string(oldIndex)
                                                        : "+" + std::to_string(index));
}

TEST_F(AclTest, EntriesAreTheItemsOfTheListWithItsListenersAndState)
{
    g_aclHeard.clear();
    const Ref<Acl> acl = MakeRef<Acl>(context);
    ASSERT_TRUE(acl->AddNotifyProc(&HearAclEntries));
    acl->AddNewAce(AccountByName(context, "Users"), kFileReadMask, 0, 3);
    acl->AddNewAce(EveryoneAccount(context), kFileReadMask, 0, 3);
    const Ref<Ace> everyone = acl->Aces(1);
    EXPECT_EQ(everyone->IndexIn(*acl), 1);
    ASSERT_TRUE(acl->DeleteAce(0));
    EXPECT_EQ(everyone->IndexIn(*acl), 0);  // renumbered with the list
    EXPECT_EQ(acl->Count(), 1);
    // Two additions at 0 and 1, then the deletion of index 0.
    EXPECT_EQ(g_aclHeard, (std::vector<std::string>{"+0", "+1", "-0"}));
}

TEST_F(AclTest, PrinterGrantsTwoEntriesForFullAccess)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    const Ref<Account> users = AccountByName(context, "Users");
    ASSERT_TRUE(acl->GrantPrinterRights(users.Get(), false));
    // The full grant replaces the read grant with two entries: administer on the printer itself
    // (flags 0) and job rights inherited only by objects.
    ASSERT_TRUE(acl->GrantPrinterRights(users.Get(), true));
    ASSERT_EQ(acl->Count(), 2);
    EXPECT_EQ(acl->Aces(0)->Access(), kPrinterAdministerMask);
    EXPECT_EQ(acl->Aces(0)->AceFlags(), 0);
    EXPECT_EQ(acl->Aces(1)->Access(), kPrinterJobsMask);
    EXPECT_EQ(acl->Aces(1)->AceFlags(), kObjectInheritOnly);
}

TEST_F(AclTest, UnknownAccountAddsNothing)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    const Ref<Account> nobody = AccountByName(context, "nobody here");
    EXPECT_FALSE(nobody->IsValid());
    EXPECT_EQ(nobody->ErrorCode(), kErrorNoneMapped);
    EXPECT_EQ(nobody->Name(), "nobody here");
    // The invalid account makes AddNewAce return -1 with kErrorInvalidParameter and the grant
    // return false, so the list stays empty.
    EXPECT_EQ(acl->AddNewAce(nobody, kFileReadMask, 0, 3), -1);
    EXPECT_EQ(acl->ErrorCode(), kErrorInvalidParameter);
    EXPECT_FALSE(acl->GrantFileRights(nobody.Get(), true));
    EXPECT_EQ(acl->Count(), 0);
}

TEST_F(AclTest, EntriesFollowTheBufferAsItGrowsAndShrinks)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    std::vector<Ref<Ace>> held;
    for (int n = 0; n < 40; ++n) {
        // Forty entries of 28 bytes use 8 + 40 * 28 = 1128 bytes; every held entry is checked
        // again after each addition.
        ASSERT_EQ(acl->AddNewAce(Numbered(n), 0x10000u + n, 0, 0), n);
        held.push_back(acl->Aces(n));
        for (Ref<Ace>& ace : held)
            ASSERT_TRUE(InsideBuffer(*acl, *ace));
    }
    const std::uint16_t grown = acl->AclSize();
    EXPECT_GE(grown, acl->UsedSize());
    EXPECT_EQ(grown % 4, 0);
    held.clear();
    for (int n = 39; n >= 2; --n)
        ASSERT_TRUE(acl->DeleteAce(n));
    const Ref<Ace> kept = acl->Aces(1);
    ASSERT_EQ(acl->AddNewAce(Numbered(99), 0x20000, 0, 0), 2);  // this addition shrinks the list
    EXPECT_LT(acl->AclSize(), grown);
    // After the addition the list uses 8 + 3 * 28 = 92 bytes, so its size may be at most 368.
    EXPECT_LE(acl->AclSize(), 4u * acl->UsedSize());
    EXPECT_TRUE(InsideBuffer(*acl, *kept));
    EXPECT_EQ(kept->Access(), 0x10001u);
    // Insert at the front moves every entry up; held entries still read their own bytes.
    ASSERT_EQ(acl->InsertAce(*NewAce(context, Numbered(50), 0x30000, 1, 0), 0), 0);
    // An index past the end appends: with four entries, the new one lands at 4.
    EXPECT_EQ(acl->InsertAce(*NewAce(context, Numbered(51), 0x30001, 0, 0), 100), 4);
    EXPECT_EQ(kept->Access(), 0x10001u);
    EXPECT_EQ(acl->Aces(0)->AceType(), 1);
    EXPECT_EQ(acl->Aces(2), kept);
    EXPECT_TRUE(acl->CheckValid());
}

TEST_F(AclTest, DeletedEntryStaysReadableForItsHolder)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    acl->AddNewAce(AccountByName(context, "Users"), kFileReadMask, 0, 3);
    acl->AddNewAce(AccountByName(context, "Administrators"), kFileFullMask, 0, 3);
    const Ref<Ace> first = acl->Aces(0);
    ASSERT_TRUE(acl->DeleteAce(0));
    acl->AddNewAce(Numbered(1), 1, 0, 0);  // reuses the bytes the entry had
    // After its deletion `first` reads its own copy of mask and account, so the reused bytes do
    // not change what it reports.
    EXPECT_EQ(first->Access(), kFileReadMask);
    EXPECT_EQ(first->GetAccount()->Name(), "Users");
    // A detached entry's owner is an Acl that carries an error rather than the list it left.
    EXPECT_EQ(first->OwnerAcl()->ErrorCode(), kErrorAceWithoutOwner);
    EXPECT_EQ(acl->Aces(0)->Access(), kFileFullMask);
    EXPECT_FALSE(acl->DeleteAce(5));
    EXPECT_EQ(acl->ErrorCode(), kErrorInvalidIndex);
    // An out-of-range index returns an Ace carrying an error, not an empty Ref.
    EXPECT_EQ(acl->Aces(-1)->ErrorCode(), kErrorIndexOutOfRange);
}

TEST_F(AclTest, SizeStaysWithinWhatTheHeaderCanState)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    // Entries of 48 bytes (a SID with 8 sub-authorities): 1365 of them fit in 65532 bytes.
    int added = 0;
    for (std::uint32_t n = 0; n < 1400; ++n) {
        const Ref<Account> account =
            AccountBySid(context, *StringToSid("S-1-5-1-2-3-4-5-6-7-" + std::to_string(n)));
        if (acl->AddNewAce(account, 1, 0, 0) < 0)
            break;
        ++added;
        ASSERT_LE(acl->UsedSize(), acl->AclSize());
        ASSERT_EQ(acl->AclSize() % 4, 0);
    }
    // (65532 - 8) / 48 = 65524 / 48 = 1365 entries; the 1366th fails, which the loop of 1400
    // reaches.
    EXPECT_EQ(added, (65532 - 8) / 48);
    EXPECT_EQ(acl->ErrorCode(), kErrorAllottedSpaceExceeded);
    // 65532 is the largest multiple of 4 that the header's 16-bit size field can state.
    EXPECT_EQ(acl->AclSize(), kMaxAclSize);
    EXPECT_EQ(acl->Count(), added);
    EXPECT_TRUE(acl->CheckValid());
}

TEST_F(AclTest, PresenceChangesMarkTheListModified)
{
    const Ref<Acl> acl = MakeRef<Acl>(context);
    EXPECT_FALSE(acl->IsPresent());
    EXPECT_EQ(acl->RawAcl(), nullptr);
    ASSERT_TRUE(acl->MakePresent());
    EXPECT_TRUE(acl->IsModified());
    EXPECT_EQ(acl->AclSize(), 8);
    // Byte 4 is the entry count; a freshly present list is just the 8-byte header with no entries.
    EXPECT_EQ(acl->RawAcl()[4], 0);
    acl->Flush();  // without an owner: nothing written, changes dropped
    EXPECT_FALSE(acl->IsModified());
    acl->MakePresent();
    // MakePresent on a list that is already present changes nothing.
    EXPECT_FALSE(acl->IsModified());
    acl->AddNewAce(EveryoneAccount(context), 1, 0, 0);
    acl->Clear();
    EXPECT_TRUE(acl->IsPresent());
    EXPECT_EQ(acl->Count(), 0);
    acl->MakeAbsent();
    EXPECT_FALSE(acl->IsPresent());
    EXPECT_EQ(acl->AclSize(), 0);
}

TEST_F(AclTest, ObjectEntryFieldsStayInsideTheEntry)
{
    // An object entry (type 5) with both GUIDs, then a truncated one that claims them.
    AclBytes bytes = MakeAclBytes({});
    const Sid sid = *StringToSid("S-1-1-0");
    // Type 5, flags 0, size filled in later at byte 2, mask 0x10, and object flags 3 claiming both
    // GUIDs; the 32 bytes 0 to 31 that follow give the object type 0 to 15 and the inherited type
    // 16 to 31, then the SID.
    std::vector<std::uint8_t> ace = {5, 0, 0, 0, 0x10, 0, 0, 0, 3, 0, 0, 0};
    for (int i = 0; i < 32; ++i)
        ace.push_back(static_cast<std::uint8_t>(i));
    ace.insert(ace.end(), sid.begin(), sid.end());
    ace[2] = static_cast<std::uint8_t>(ace.size());
    // The truncated entry declares 16 bytes and flags 3, but only 4 bytes follow its object flags,
    // so neither GUID nor a SID fits.
    std::vector<std::uint8_t> truncated = {5, 0, 16, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9, 9};
    bytes.insert(bytes.end(), ace.begin(), ace.end());
    bytes.insert(bytes.end(), truncated.begin(), truncated.end());
    // The list's total size goes in byte 2 and its entry count in byte 4.
    bytes[2] = static_cast<std::uint8_t>(bytes.size());
    bytes[4] = 2;
    const Ref<Acl> acl = MakeRef<Acl>(context, nullptr, std::optional<AclBytes>(bytes));
    ASSERT_EQ(acl->Count(), 2);
    const Ref<Ace> full = acl->Aces(0);
    EXPECT_TRUE(full->IsObjectAce());
    EXPECT_EQ(full->ObjectFlags(), 3u);
    EXPECT_EQ(full->ObjectType()[15], 15);
    EXPECT_EQ(full->InheritedObjectType()[0], 16);
    EXPECT_EQ(full->GetAccount()->SidString(), "S-1-1-0");
    // Turning an object entry into a plain one is refused.
    EXPECT_FALSE(full->SetAceType(0));
    EXPECT_EQ(full->ErrorCode(), kErrorAceKindChange);
    EXPECT_FALSE(full->SetObjectFlags(1));  // would drop a GUID and move the SID
    EXPECT_EQ(full->ErrorCode(), kErrorInvalidParameter);
    // The refused edits leave the list unmodified.
    EXPECT_FALSE(acl->IsModified());
    Guid type{};
    type.fill(0xAB);
    ASSERT_TRUE(full->SetObjectType(type));
    EXPECT_EQ(full->ObjectType(), type);
    // Changing the object type in place leaves the inherited GUID and the SID untouched.
    EXPECT_EQ(full->InheritedObjectType()[0], 16);
    EXPECT_EQ(full->GetAccount()->SidString(), "S-1-1-0");
    EXPECT_TRUE(acl->IsModified());
    const Ref<Ace> cut = acl->Aces(1);
    // In the truncated entry the GUIDs read as zero, edits are refused and the account is invalid.
    EXPECT_FALSE(cut->SetObjectType(type));
    EXPECT_EQ(cut->ObjectType(), Guid{});
    EXPECT_EQ(cut->InheritedObjectType(), Guid{});
    EXPECT_FALSE(cut->GetAccount()->IsValid());
    // NewAce refuses the object type 5 by throwing.
    EXPECT_THROW(NewAce(context, EveryoneAccount(context), 1, 5, 0), std::invalid_argument);
}

TEST_F(AclTest, EntriesRunningPastTheListMakeItInvalid)
{
    AclBytes bytes = MakeAclBytes({{0, 0, 1, "S-1-1-0"}});
    bytes[4] = 3;  // claims more entries than it holds
    const Ref<Acl> acl = MakeRef<Acl>(context, nullptr, std::optional<AclBytes>(bytes));
    // A count of 3 for one entry makes the list invalid, and Count reports only the one entry that
    // is there.
    EXPECT_FALSE(acl->IsValid());
    EXPECT_EQ(acl->Count(), 1);
}

TEST(AccountCache, ReturnsOneObjectUntilFlushed)
{
    FakeSecurityApi api;
    api.AddAccount("Users", "S-1-5-32-545", 4);
    SecurityContext context(api);
    const Ref<Account> first = AccountByName(context, "Users");
    EXPECT_EQ(AccountByName(context, "Users"), first);
    // A lookup by SID returns the same object the name lookup cached.
    EXPECT_EQ(AccountBySid(context, *StringToSid("S-1-5-32-545")), first);
    context.FlushAccountCache();
    const Ref<Account> second = AccountByName(context, "Users");
    EXPECT_NE(second, first);
    // After the flush the lookup builds a new object for the same account.
    EXPECT_TRUE(second->IsEqual(first.Get()));
    // A SID given as text in place of a name is parsed directly.
    const Ref<Account> bySid = AccountByName(context, "S-1-5-32-544");
    EXPECT_EQ(bySid->SidString(), "S-1-5-32-544");
    // The two lookups are those for "Users" before and after the flush.
    EXPECT_EQ(api.nameLookups, 2);  // the SID text needs no lookup
}

}  // namespace
}  // namespace setup::sysconfig::security
