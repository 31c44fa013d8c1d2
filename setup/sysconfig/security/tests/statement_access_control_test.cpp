/*
 * Tests the Set Access Control statement against FakeSecurityApi, which knows four accounts and a
 * C:\data folder whose list starts with read entries for Everyone and Users. Each test builds a
 * statement line from positional parameters, runs it, then either decodes the resulting DACL bytes
 * with Entries or checks the fake's read and write records and the host's trace log. Parameters
 * p12 to p16 each flag an object kind; the cases use p12 for folders, p13 for shares, p14 for
 * keys, p15 for services and p16 for printers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/engine/testing/statements_test_support.h"
#include "setup/engine/testing/system_info_fakes.h"
#include "setup/sysconfig/security/acl.h"
#include "setup/sysconfig/security/statement_access_control.h"
#include "setup/sysconfig/security/tests/fake_security_api.h"

namespace setup::sysconfig::security {
namespace {

using testing::FakeSecurityApi;
using testing::MakeAclBytes;
using testing::WidenLatin1;

// One ACE as the test reads it back: SID text, mask, flags.
struct Entry
{
    std::string sid;
    std::uint32_t mask;
    std::uint8_t flags;
    bool operator==(const Entry&) const = default;
};

// Walks the ACL by its Windows layout: an 8-byte header with the ACE count at byte 4, then each
// ACE's type, flags, 16-bit little-endian size and 32-bit mask, then the SID filling the rest of
// that ACE.
std::vector<Entry> Entries(const AclBytes& acl)
{
    std::vector<Entry> entries;
    std::size_t at = 8;
    for (int i = 0; i < acl[4]; ++i) {
        // An ACE of size 20 holds a 12-byte SID from offset 8; the next ACE starts 20 bytes
        // further on.
        const std::size_t size = acl[at + 2] | (acl[at + 3] << 8);
        const std::uint32_t mask = acl[at + 4] | (acl[at + 5] << 8) | (acl[at + 6] << 16) |
                                   (std::uint32_t{acl[at + 7]} << 24);
        entries.push_back(
            {SidToString(std::span(acl).subspan(at + 8, size - 8)), mask, acl[at + 1]});
        at += size;
    }
    return entries;
}

class SetAccessControlTest : public engine::testing::StatementTest
{
protected:
    void SetUp() override
    {
        // The last number given to each account is passed through to the fake unchanged; the tests
        // never read it.
        api.AddAccount("Everyone", "S-1-1-0", 5);
        api.AddAccount("Users", "S-1-5-32-545", 4);
        api.AddAccount("Authenticated Users", "S-1-5-11", 5);
        api.AddAccount("me", "S-1-5-21-7-7-7-1000", 1);
        api.objects[L"C:\\data"].dacl =
            MakeAclBytes({{0, 3, kFileReadMask, "S-1-1-0"}, {0, 3, kFileReadMask, "S-1-5-32-545"}});
        RegisterAccessControlStatement(handlers, {&api, &wow64, &WidenLatin1});
    }
    // p1 to p16 after the command name.
    void RunStatement(const std::vector<std::string>& params)
    {
        std::string line = "Set Access Control";
        for (const std::string& param : params)
            line += "|" + param;
        Run({line});
    }

    FakeSecurityApi api;
    engine::testing::FakeWow64Switch wow64;
};

TEST_F(SetAccessControlTest, GrantsReplaceTheAccountsEntries)
{
    const std::string T = "TRUE";
    const std::string F = "FALSE";
    struct Case
    {
        const char* name;
        std::vector<std::string> params;  // p2 to p16
        std::vector<Entry> expected;
    };
    // Each case's params run from p2 to p16; the granted access moves an account's entry to the
    // end, replacing any it had.
    const Case cases[] = {
        {"everyone full",
         {T, F, F, F, "", F, T, T, F, F, T, F, F, F, F},
         {{"S-1-5-32-545", kFileReadMask, 3}, {"S-1-1-0", kFileFullMask, 3}}},
        {"read and full: full wins",
         {T, F, F, F, "", T, T, T, F, F, T, F, F, F, F},
         {{"S-1-5-32-545", kFileReadMask, 3}, {"S-1-1-0", kFileFullMask, 3}}},
        {"current user and authenticated users read",
         {F, T, T, F, "", T, F, T, F, F, T, F, F, F, F},
         {{"S-1-1-0", kFileReadMask, 3},
          {"S-1-5-32-545", kFileReadMask, 3},
          {"S-1-5-21-7-7-7-1000", kFileReadMask, 3},
          {"S-1-5-11", kFileReadMask, 3}}},
        {"named account from a variable",
         {F, F, F, T, "$WHO$", F, T, T, F, F, T, F, F, F, F},
         {{"S-1-1-0", kFileReadMask, 3}, {"S-1-5-32-545", kFileFullMask, 3}}},
        {"named by SID text",
         {F, F, F, T, "S-1-5-32-545", T, F, T, F, F, T, F, F, F, F},
         {{"S-1-1-0", kFileReadMask, 3}, {"S-1-5-32-545", kFileReadMask, 3}}},
        {"unknown account changes nothing",
         {F, F, F, T, "nobody", F, T, T, F, F, T, F, F, F, F},
         {{"S-1-1-0", kFileReadMask, 3}, {"S-1-5-32-545", kFileReadMask, 3}}},
        {"printer masks",
         {F, F, F, T, "Users", F, T, T, F, F, F, F, F, F, T},
         {{"S-1-1-0", kFileReadMask, 3},
          {"S-1-5-32-545", kPrinterAdministerMask, 0},
          {"S-1-5-32-545", kPrinterJobsMask, kObjectInheritOnly}}},
        {"reset: empty list", {F, F, F, F, "", F, F, F, T, F, T, F, F, F, F}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again per case so each one starts from the two read entries, since SetUp
        // reassigns the folder's list.
        SetUp();
        engine.Variables.Set("WHO", "Users", "");
        std::vector<std::string> params{"C:\\\\data"};  // doubled backslashes collapse
        params.insert(params.end(), c.params.begin(), c.params.end());
        RunStatement(params);
        const std::optional<AclBytes>& dacl = api.objects[L"C:\\data"].dacl;
        ASSERT_TRUE(dacl.has_value());
        // "read and full" gives the same list as "full" alone: the stronger grant decides the
        // mask.
        EXPECT_EQ(Entries(*dacl), c.expected);
        EXPECT_EQ(wow64.disabled, 0);
    }
}

TEST_F(SetAccessControlTest, ResetWithoutEmptyListRemovesIt)
{
    // p11 with the folder flag removes the list: the object ends with no DACL rather than an empty
    // one.
    RunStatement({"C:\\data", "", "", "", "", "", "", "", "FALSE", "FALSE", "TRUE", "TRUE"});
    EXPECT_FALSE(api.objects[L"C:\\data"].dacl.has_value());
    // Present, absent, then present and cleared and flushed again for the empty-list reset.
    api.writes.clear();
    RunStatement({"C:\\data", "", "", "", "", "", "", "", "FALSE", "TRUE", "", "TRUE"});
    ASSERT_EQ(api.writes.size(), 4u);
    EXPECT_TRUE(api.writes[0].parts.dacl.has_value());
    EXPECT_FALSE(api.writes[1].parts.dacl.has_value());
    EXPECT_TRUE(api.objects[L"C:\\data"].dacl.has_value());
    // Byte 4 is the ACE count, so the list exists and holds no entries.
    EXPECT_EQ((*api.objects[L"C:\\data"].dacl)[4], 0);
}

TEST_F(SetAccessControlTest, TheLastKindFlagChoosesTheObject)
{
    // Both p12 and p14 are set; the later one, p14, makes the name a key, and HKLM is written as
    // MACHINE.
    RunStatement({"HKLM\\Software\\Probe", "TRUE", "", "", "", "", "", "TRUE", "TRUE", "", "",
                  "TRUE", "", "TRUE"});
    ASSERT_FALSE(api.writes.empty());
    EXPECT_EQ(api.writes.back().target.kind, 4);
    EXPECT_EQ(api.writes.back().target.name, L"MACHINE\\Software\\Probe");

    api.writes.clear();
    api.reads = 0;
    RunStatement({"C:\\data", "TRUE", "", "", "", "", "", "TRUE", "TRUE"});
    // With no kind flag the statement neither reads nor writes anything.
    EXPECT_EQ(api.reads, 0);  // no kind: nothing to work on
    EXPECT_TRUE(api.writes.empty());
}

// A name widened by a variable that is empty or names nothing, a root, a key Windows keeps and a
// folder every product or user shares (or one holding such a folder) get no list written, in any
// mode: the statement reads and writes nothing and says why in the trace log. A product's own
// folder or key still gets its list.
TEST_F(SetAccessControlTest, NamesLostToEmptyVariablesRootsAndSharedFoldersAreLeftAlone)
{
    const std::string T = "TRUE";
    const std::string F = "FALSE";
    const struct
    {
        const char* object;
        int kind;  // the kind flag's parameter
        bool refused;
    } cases[] = {
        {"$PROGRAMS$$APP$", 12, true},
        {"$PROGRAMS$$SLASH$", 12, true},
        {"C:\\", 12, true},
        {"C:\\Program Files", 12, true},
        {"C:\\Documents and Settings", 12, true},
        {"$PROGRAMS$Vendor", 12, false},
        {"MACHINE\\SOFTWARE\\$VENDOR$", 14, true},
        {"HKLM\\SOFTWARE\\$BLANK$", 14, true},
        {"MACHINE\\SOFTWARE", 14, true},
        {"HKEY_CURRENT_USER\\Software\\Microsoft", 14, true},
        {"CLASSES_ROOT\\CLSID", 14, true},
        {"MACHINE", 14, true},
        {"NOWHERE\\Vendor", 14, true},
        {"MACHINE\\SOFTWARE\\Vendor", 14, false},
        {"$SHARE$", 13, true},
        {"$SERVICE$", 15, true},
        {"\\\\server\\$PRINTER$", 16, true},
        {"Vendor Service", 15, false},
    };
    for (const auto& c : cases) {
        // Grant Everyone full access, reset to an empty list, reset to no list.
        const std::vector<std::string> modes[] = {
            {T, F, F, F, "", F, T, T, F, F},
            {F, F, F, F, "", F, F, F, T, F},
            {F, F, F, F, "", F, F, F, F, T},
        };
        for (const std::vector<std::string>& mode : modes) {
            // The pointer difference gives the mode's index, 0 to 2, for the trace.
            SCOPED_TRACE(std::string(c.object) + " mode " + std::to_string(&mode - modes));
            api.writes.clear();
            api.reads = 0;
            host.traces.clear();
            engine.Variables.Set("PROGRAMS", "C:\\Program Files\\", "");
            engine.Variables.Set("APP", "", "");
            engine.Variables.Set("SLASH", "/", "");
            engine.Variables.Set("VENDOR", "", "");
            engine.Variables.Set("BLANK", " ", "");
            engine.Variables.Set("SHARE", "", "");
            engine.Variables.Set("SERVICE", "", "");
            engine.Variables.Set("PRINTER", "", "");
            std::vector<std::string> params{c.object};
            params.insert(params.end(), mode.begin(), mode.end());
            // Appends p12 to p16 with only the case's kind set to TRUE.
            for (int kind = 12; kind <= 16; ++kind)
                params.push_back(kind == c.kind ? T : F);
            RunStatement(params);
            if (c.refused) {
                EXPECT_EQ(api.reads, 0);
                EXPECT_TRUE(api.writes.empty());
                // A refusal writes exactly one trace line that starts with the refusal tag and the
                // object's name.
                EXPECT_EQ(host.traces.size(), 1u);
                EXPECT_TRUE(!host.traces.empty() &&
                            host.traces[0].starts_with("    <Refused>Set Access Control of \""))
                    << ::testing::PrintToString(host.traces);
            } else {
                EXPECT_FALSE(api.writes.empty());
                EXPECT_TRUE(host.traces.empty()) << host.traces[0];
            }
        }
    }
}

}  // namespace
}  // namespace setup::sysconfig::security
