// The administrators' group as the owner rule asks it of an account other than the running one.
#include "core/administrators_group_win32.h"

#include <windows.h>

#include <lm.h>

#include <gtest/gtest.h>

#include <vector>

#include "core/unique_handle.h"

namespace core {
namespace {

std::vector<unsigned char> TokenInformation(TOKEN_INFORMATION_CLASS kind)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return {};
    const UniqueKernelHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), kind, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.Get(), kind, buffer.data(), size, &size))
        return {};
    return buffer;
}

// The group in this process's token, enabled or for deny only (an administrator not elevated).
bool TokenHoldsAdministrators()
{
    const std::vector<unsigned char> buffer = TokenInformation(TokenGroups);
    if (buffer.empty())
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (::IsWellKnownSid(groups->Groups[i].Sid, WinBuiltinAdministratorsSid))
            return true;
    }
    return false;
}

// Whether the system lists any member of the local administrators' group at all (Wine lists
// none, though its accounts hold the group).
bool SystemListsAdministrators()
{
    BYTE group[SECURITY_MAX_SID_SIZE] = {};
    DWORD groupSize = sizeof group;
    wchar_t name[256] = {};
    wchar_t domain[256] = {};
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, group, &groupSize) ||
        !::LookupAccountSidW(nullptr, group, name, &nameSize, domain, &domainSize, &use))
        return false;
    LPBYTE buffer = nullptr;
    DWORD read = 0;
    DWORD total = 0;
    const NET_API_STATUS status = ::NetLocalGroupGetMembers(
        nullptr, name, 0, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr);
    if (buffer != nullptr)
        ::NetApiBufferFree(buffer);
    return status == NERR_Success && read > 0;
}

// The lookup answers for an account at all: its libraries are bound from the system folder. For
// this process's own account the answer is whether its token holds the group, where the system
// lists the group's members; an account nobody has is no member.
TEST(AdministratorsGroup, TheMembershipOfAnAccountIsLookedUp)
{
    const std::vector<unsigned char> user = TokenInformation(TokenUser);
    ASSERT_FALSE(user.empty());
    const PSID account = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    const std::optional<bool> member = AdministratorsMembership(account);
    ASSERT_TRUE(member.has_value()) << "no lookup of the administrators' group answered";
    if (SystemListsAdministrators()) {
        EXPECT_EQ(*member, TokenHoldsAdministrators());
    } else {
        std::printf(
            "not checked: the running account's answer against its token (the system "
            "lists no members of the administrators' group)\n");
    }

    PSID nobody = nullptr;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    ASSERT_TRUE(::AllocateAndInitializeSid(&authority, 5, SECURITY_NT_NON_UNIQUE, 11, 22, 33, 4242,
                                           0, 0, 0, &nobody));
    EXPECT_FALSE(IsAdministratorsMember(nobody));
    ::FreeSid(nobody);
}

}  // namespace
}  // namespace core
