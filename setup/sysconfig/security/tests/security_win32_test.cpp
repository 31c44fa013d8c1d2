// Real round trips through Windows' security services: Wine keeps descriptors of registry keys
// and kernel objects, and resolves the well-known accounts.
#include <windows.h>

#include <aclapi.h>

#include <gtest/gtest.h>

#include <string>

#include "core/text_convert.h"
#include "setup/engine/testing/interpreter_test_support.h"
#include "setup/sysconfig/builtin/sysconfig_statements_win32.h"
#include "setup/sysconfig/security/os_record_win32.h"
#include "setup/sysconfig/security/security_api_win32.h"
#include "setup/sysconfig/security/security_object.h"
#include "setup/sysconfig/security/share_api_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::security {
namespace {

// A scratch key under HKEY_CURRENT_USER, deleted with everything below it afterwards.
class ScratchKey
{
public:
    // The name joins the process id and the tick count, so parallel or repeated runs each get
    // their own key under HKCU.
    ScratchKey()
        : m_path("Software\\VontarSecurityTest" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(GetTickCount()))
    {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        // Only creating the key matters here; the handle is closed at once and the tests reopen
        // the key by name.
        RegCloseKey(key);
    }
    // Removes the key with all its subkeys, so a failing test leaves nothing in the user's
    // registry.
    ~ScratchKey() { testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, m_path); }
    const std::string& Path() const { return m_path; }
    // The "HKCU\\" form is the name RegistrySecurityObject takes, widened from the ANSI path.
    std::wstring SecurityName() const { return core::AnsiToWide("HKCU\\" + m_path); }

private:
    std::string m_path;
};

class SecurityWin32Test : public ::testing::Test
{
protected:
    Win32SecurityApi api;
    // Declared after api because members are built in order: the context is bound to an api that
    // already exists.
    SecurityContext context{api};
};

TEST_F(SecurityWin32Test, WellKnownAccountsResolve)
{
    EXPECT_EQ(EveryoneAccount(context)->Name(), "Everyone");
    // AccountByName accepts SID text as well as an account name; both resolve to the same account.
    const Ref<Account> admins = AccountByName(context, "S-1-5-32-544");
    EXPECT_EQ(admins->SidString(), "S-1-5-32-544");
    EXPECT_FALSE(admins->Name().empty());
    const Ref<Account> everyone = AccountByName(context, "Everyone");
    EXPECT_EQ(everyone->SidString(), "S-1-1-0");
    EXPECT_TRUE(everyone->IsEqual(EveryoneAccount(context).Get()));
    EXPECT_FALSE(AuthenticatedUsersAccount(context)->Name().empty());
    const Ref<Account> me = CurrentUserAccount(context);
    EXPECT_TRUE(me->IsValid());
    EXPECT_FALSE(me->Name().empty());
    // An unknown name still returns an Account object, but an invalid one carrying
    // kErrorNoneMapped.
    const Ref<Account> nobody = AccountByName(context, "no-such-account-here");
    EXPECT_FALSE(nobody->IsValid());
    EXPECT_EQ(nobody->ErrorCode(), kErrorNoneMapped);
}

TEST_F(SecurityWin32Test, RegistryKeyDaclRoundTrips)
{
    const ScratchKey key;
    {
        const Ref<SecurityObject> object = RegistrySecurityObject(context, key.SecurityName());
        const Ref<Acl> dacl = object->Dacl();
        ASSERT_TRUE(dacl->IsValid()) << dacl->ErrorCode();
        // Cleared first so the list holds only the two grants below, which the read-back counts
        // exactly.
        dacl->Clear();
        ASSERT_TRUE(dacl->GrantFileRights(EveryoneAccount(context).Get(), false));
        // The true argument gives full access with object and container inheritance, as the
        // read-back checks; false gives the read mask.
        ASSERT_TRUE(dacl->GrantFileRights(CurrentUserAccount(context).Get(), true));
        ASSERT_TRUE(dacl->Flush()) << dacl->ErrorCode();
    }
    SecurityContext fresh(api);
    const Ref<SecurityObject> object = RegistrySecurityObject(fresh, key.SecurityName());
    const Ref<Acl> dacl = object->Dacl();
    ASSERT_EQ(dacl->Count(), 2);
    EXPECT_EQ(dacl->Aces(0)->GetAccount()->SidString(), "S-1-1-0");
    EXPECT_EQ(dacl->Aces(0)->Access(), kFileReadMask);
    EXPECT_EQ(dacl->Aces(1)->Access(), kFileFullMask);
    EXPECT_EQ(dacl->Aces(1)->AceFlags(), kObjectAndContainerInherit);

    // MakeAbsent removes the DACL entirely, which differs from an empty list: IsPresent reports
    // false afterwards.
    dacl->MakeAbsent();
    ASSERT_TRUE(dacl->Flush());
    SecurityContext again(api);
    EXPECT_FALSE(RegistrySecurityObject(again, key.SecurityName())->Dacl()->IsPresent());
}

TEST_F(SecurityWin32Test, EventObjectDaclRoundTrips)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // The kernel object is named by its handle value, passed as an integer.
    const auto handle = reinterpret_cast<std::uintptr_t>(event);
    {
        const Ref<SecurityObject> object = KernelSecurityObject(context, handle);
        const Ref<Acl> dacl = object->Dacl();
        ASSERT_TRUE(dacl->IsValid()) << object->ErrorCode();
        dacl->Clear();
        // No Flush here: the list is written when the last reference to it goes at the end of the
        // block.
        dacl->AddNewAce(EveryoneAccount(context), 0x1F0003, 0, 0);
    }  // written when released
    SecurityContext fresh(api);
    const Ref<Acl> dacl = KernelSecurityObject(fresh, handle)->Dacl();
    ASSERT_EQ(dacl->Count(), 1);
    EXPECT_EQ(dacl->Aces(0)->Access(), 0x1F0003u);
    EXPECT_EQ(dacl->Aces(0)->GetAccount()->SidString(), "S-1-1-0");
    CloseHandle(event);
}

// A DACL granting Everyone full control, as a script's statement would write it.
AclBytes EveryoneFullControl()
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    EXPECT_TRUE(
        ::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    // 256 bytes is ample for the header and one allowed ACE with a single-subauthority SID.
    AclBytes acl(256);
    auto* header = reinterpret_cast<PACL>(acl.data());
    EXPECT_TRUE(::InitializeAcl(header, static_cast<DWORD>(acl.size()), ACL_REVISION));
    EXPECT_TRUE(::AddAccessAllowedAce(header, ACL_REVISION, GENERIC_ALL, everyone));
    ::FreeSid(everyone);
    return acl;
}

// A file's rights are written to the object its name opens as itself: a link another user put
// at the name is refused, not followed to the file it names.
TEST_F(SecurityWin32Test, FileRightsAreNotWrittenThroughALink)
{
    // Creating links may need rights the test account lacks; the test is skipped rather than
    // failed then.
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const testsupport::ScratchFolder scratch;
    scratch.Write("victim.ini", "theirs");
    // "data" is a link to victim.ini, standing for a link another user planted at the name.
    const testsupport::HostLink link(scratch / L"data", scratch / L"victim.ini");
    ASSERT_TRUE(link.Made());
    scratch.Write("own.ini", "ours");
    SecurityParts parts;
    parts.dacl = EveryoneFullControl();
    // WriteSecurity refuses the link with ERROR_ACCESS_DENIED instead of writing Everyone full
    // control onto victim.ini.
    EXPECT_EQ(api.WriteSecurity({SE_FILE_OBJECT, scratch / L"data", 0}, kDaclPart, parts),
              static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
    // The refusal leaves the link itself in place.
    EXPECT_TRUE(link.Present());
    // An ordinary file at the name gets its rights.
    EXPECT_EQ(api.WriteSecurity({SE_FILE_OBJECT, scratch / L"own.ini", 0}, kDaclPart, parts), 0u);
}

TEST(CurrentOs, DescribesTheRunningWindows)
{
    const OsRecord os = CurrentOs();
    EXPECT_TRUE(os.isNt);
    EXPECT_GE(os.major, 5u);
    EXPECT_FALSE(os.description.empty());
}

// The spooler is bound when a printer is first shared: a printer that does not exist is refused
// by the spooler itself, not for want of its functions.
TEST(Win32ShareApi, PrinterSharingReachesTheSpooler)
{
    Win32ShareApi api;
    // The process id makes the printer name one that cannot exist, so the spooler itself must
    // reject it.
    const std::uint32_t result = api.SetPrinterShare(
        L"Vontar missing printer " + std::to_wstring(GetCurrentProcessId()), L"share");
    EXPECT_NE(result, 0u);
    // Any code but ERROR_PROC_NOT_FOUND shows the spooler's functions were found and called.
    EXPECT_NE(result, static_cast<std::uint32_t>(ERROR_PROC_NOT_FOUND));
}

class SetAccessControlScriptTest : public engine::testing::InterpreterTest
{
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        // The table the setup program runs scripts with.
        RegisterSystemConfigurationStatements(handlers);
    }
};

TEST_F(SetAccessControlScriptTest, ScriptGrantsEveryoneFullAccessOnAKey)
{
    const ScratchKey key;
    // The first line widens KEYPATH into the statement; p2 grants Everyone, p8 and p9 set its
    // access, p14 says the object is a registry key.
    Run({"Set Variable|KEYPATH|HKCU\\" + key.Path(),
         "Set Access Control|$KEYPATH$|TRUE||||||TRUE|TRUE|||||TRUE"});
    Win32SecurityApi api;
    SecurityContext context(api);
    const Ref<Acl> dacl = RegistrySecurityObject(context, key.SecurityName())->Dacl();
    int everyoneEntries = 0;
    // Walks every entry so that a duplicate Everyone entry would also be counted.
    for (int i = 0; i < dacl->Count(); ++i) {
        const Ref<Ace> ace = dacl->Aces(i);
        if (ace->GetAccount()->SidString() != "S-1-1-0")
            continue;
        ++everyoneEntries;
        EXPECT_EQ(ace->Access(), kFileFullMask);
        // The new Everyone entry is appended, so it is the last one in the list.
        EXPECT_EQ(i, dacl->Count() - 1);
    }
    EXPECT_EQ(everyoneEntries, 1);
}

}  // namespace
}  // namespace setup::sysconfig::security
