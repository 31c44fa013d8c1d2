/*
 * Decides whether an account SID belongs to the builtin Administrators group using two lookups:
 * first the groups an authorization context resolves for the account, then the group's direct
 * member list. Each lookup yields true, false, or nothing when it cannot answer.
 * AdministratorsMembership combines the two, and IsAdministratorsMember turns no answer into
 * false. The library functions are bound on the first call that needs them and kept in
 * function-level statics.
 */
#include "core/administrators_group_win32.h"

#include <windows.h>

#include <authz.h>
#include <lm.h>

#include <optional>
#include <vector>

#include "core/library_function_win32.h"
#include "core/scope_guard.h"

namespace core {
namespace {

// A null SID is never an administrator; any other SID is compared with the well-known builtin
// group.
bool IsAdministrators(PSID sid)
{
    return sid != nullptr && ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) != FALSE;
}

// The groups of a logon of the account as the system resolves them; nothing when no context can
// be made for it. Both libraries are bound from the system folder, and only in the runs that meet
// an owner that is neither a well-known one nor the running account.
std::optional<bool> MemberByLogonGroups(PSID account)
{
    using InitializeManager =
        BOOL(WINAPI*)(DWORD, PFN_AUTHZ_DYNAMIC_ACCESS_CHECK, PFN_AUTHZ_COMPUTE_DYNAMIC_GROUPS,
                      PFN_AUTHZ_FREE_DYNAMIC_GROUPS, PCWSTR, PAUTHZ_RESOURCE_MANAGER_HANDLE);
    using InitializeContext =
        BOOL(WINAPI*)(DWORD, PSID, AUTHZ_RESOURCE_MANAGER_HANDLE, PLARGE_INTEGER, LUID, PVOID,
                      PAUTHZ_CLIENT_CONTEXT_HANDLE);
    using GetInformation = BOOL(WINAPI*)(AUTHZ_CLIENT_CONTEXT_HANDLE,
                                         AUTHZ_CONTEXT_INFORMATION_CLASS, DWORD, PDWORD, PVOID);
    using FreeContext = BOOL(WINAPI*)(AUTHZ_CLIENT_CONTEXT_HANDLE);
    using FreeManager = BOOL(WINAPI*)(AUTHZ_RESOURCE_MANAGER_HANDLE);
    // These statics are bound only on first use, and C++ runs their initialization once even with
    // concurrent callers.
    static const auto initializeManager =
        LibraryFunction<InitializeManager>(L"authz.dll", "AuthzInitializeResourceManager");
    static const auto initializeContext =
        LibraryFunction<InitializeContext>(L"authz.dll", "AuthzInitializeContextFromSid");
    static const auto getInformation =
        LibraryFunction<GetInformation>(L"authz.dll", "AuthzGetInformationFromContext");
    static const auto freeContext = LibraryFunction<FreeContext>(L"authz.dll", "AuthzFreeContext");
    static const auto freeManager =
        LibraryFunction<FreeManager>(L"authz.dll", "AuthzFreeResourceManager");
    // If any one function is missing, this lookup cannot answer.
    if (!initializeManager || !initializeContext || !getInformation || !freeContext || !freeManager)
        return std::nullopt;
    AUTHZ_RESOURCE_MANAGER_HANDLE manager = nullptr;
    if (!initializeManager(AUTHZ_RM_FLAG_NO_AUDIT, nullptr, nullptr, nullptr, nullptr, &manager))
        return std::nullopt;
    // Guards run in reverse order of declaration, so on every return the context is freed before
    // its manager.
    const auto managerGuard = MakeScopeGuard([&] { freeManager(manager); });
    AUTHZ_CLIENT_CONTEXT_HANDLE context = nullptr;
    if (!initializeContext(0, account, manager, nullptr, LUID{}, nullptr, &context))
        return std::nullopt;
    const auto contextGuard = MakeScopeGuard([&] { freeContext(context); });
    DWORD size = 0;
    // The first call only asks for the size. A size too small for a TOKEN_GROUPS header means no
    // answer.
    getInformation(context, AuthzContextInfoGroupsSids, 0, &size, nullptr);
    if (size < sizeof(TOKEN_GROUPS))
        return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!getInformation(context, AuthzContextInfoGroupsSids, size, &size, buffer.data()))
        return std::nullopt;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (IsAdministrators(groups->Groups[i].Sid))
            return true;
    }
    // The context was made, but none of its groups is the administrators' group.
    return false;
}

// The group's direct members; nothing when they cannot be listed.
std::optional<bool> MemberDirectly(PSID account)
{
    using GetMembers = NET_API_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*, DWORD, LPDWORD,
                                               LPDWORD, PDWORD_PTR);
    using FreeBuffer = NET_API_STATUS(WINAPI*)(LPVOID);
    static const auto getMembers =
        LibraryFunction<GetMembers>(L"netapi32.dll", "NetLocalGroupGetMembers");
    static const auto freeBuffer = LibraryFunction<FreeBuffer>(L"netapi32.dll", "NetApiBufferFree");
    if (!getMembers || !freeBuffer)
        return std::nullopt;
    // The group goes by its name, which is the system language's.
    BYTE group[SECURITY_MAX_SID_SIZE] = {};
    DWORD groupSize = sizeof group;
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, group, &groupSize))
        return std::nullopt;
    // A name or domain longer than 255 characters makes the lookup fail, which gives no answer.
    wchar_t name[256] = {};
    wchar_t domain[256] = {};
    DWORD nameSize = 256;
    DWORD domainSize = 256;
    SID_NAME_USE use{};
    if (!::LookupAccountSidW(nullptr, group, name, &nameSize, domain, &domainSize, &use))
        return std::nullopt;
    LPBYTE buffer = nullptr;
    DWORD read = 0;
    DWORD total = 0;
    // Level 0 returns SIDs only, and MAX_PREFERRED_LENGTH asks for all members in one buffer,
    // which the guard frees once the call has succeeded.
    if (getMembers(nullptr, name, 0, &buffer, MAX_PREFERRED_LENGTH, &read, &total, nullptr) !=
        NERR_Success)
        return std::nullopt;
    const auto bufferGuard = MakeScopeGuard([&] { freeBuffer(buffer); });
    const auto* members = reinterpret_cast<const LOCALGROUP_MEMBERS_INFO_0*>(buffer);
    for (DWORD i = 0; i < read; ++i) {
        if (members[i].lgrmi0_sid != nullptr && ::EqualSid(members[i].lgrmi0_sid, account))
            return true;
    }
    return false;
}

}  // namespace

std::optional<bool> AdministratorsMembership(void* accountSid)
{
    const PSID account = static_cast<PSID>(accountSid);
    // A null or invalid SID gets no answer, and neither lookup is made.
    if (account == nullptr || !::IsValidSid(account))
        return std::nullopt;
    const std::optional<bool> byLogon = MemberByLogonGroups(account);
    // A true from the logon groups ends the search, and the direct lookup is skipped.
    if (byLogon.value_or(false))
        return true;
    // A direct member is one whatever the logon groups say (where no context could be made, or
    // one made without the domain's answer).
    const std::optional<bool> directly = MemberDirectly(account);
    if (directly.value_or(false))
        return true;
    // The result is false only when at least one lookup answered. For example, no answer from the
    // logon groups and false from the direct list gives false, while no answer from both gives
    // nothing.
    if (byLogon || directly)
        return false;
    return std::nullopt;
}

// A lookup with no answer counts the same as not being a member.
bool IsAdministratorsMember(void* accountSid)
{
    return AdministratorsMembership(accountSid).value_or(false);
}

}  // namespace core
