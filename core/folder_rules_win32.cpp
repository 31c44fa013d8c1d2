/*
 * Translates between FolderRules, a list of trustee and access pairs plus an inherits-nothing
 * flag, and Windows security descriptors. RulesDescriptor builds an absolute descriptor whose
 * access list holds one inheritable allow entry per rule. The SID bytes, the list buffer and the
 * descriptor all live in its own members, so the pointers SECURITY_ATTRIBUTES hands out stay valid
 * as long as the object does. ReadDescriptorRules turns an access list back into rules, both for a
 * built descriptor (ReadBack) and for an open object (ReadFolderRules). Trustees resolve to
 * well-known groups, or to the token users of this process and of the shell's process.
 */
#include "core/folder_rules_win32.h"

#include <aclapi.h>

#include "core/unique_handle.h"

namespace core {
namespace {

constexpr DWORD kFullAccess = FILE_ALL_ACCESS;
constexpr DWORD kReadAndRun = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

std::vector<unsigned char> WellKnownSid(WELL_KNOWN_SID_TYPE type)
{
    // SECURITY_MAX_SID_SIZE is as large as any SID gets, so one call suffices; on success `size`
    // becomes the real length and the buffer is trimmed to it. An empty result means the SID could
    // not be made.
    DWORD size = SECURITY_MAX_SID_SIZE;
    std::vector<unsigned char> sid(size);
    if (!::CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

std::vector<unsigned char> TokenUserSid(HANDLE process)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &raw))
        return {};
    const UniqueKernelHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    // The first call, with no buffer, only reports the size it needs and fails by design; a size
    // of zero means the query itself failed.
    if (size == 0)
        return {};
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return {};
    const PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    const DWORD length = ::GetLengthSid(user);
    // User.Sid points into `buffer`, which dies on return, so the SID is copied into a vector of
    // its own.
    std::vector<unsigned char> sid(length);
    if (!::CopySid(length, sid.data(), user))
        return {};
    return sid;
}

std::vector<unsigned char> RunningUserSid()
{
    return TokenUserSid(::GetCurrentProcess());
}

// The account of the desktop's shell: programs started with its token and documents it opens
// read what the run hands them as that account.
std::vector<unsigned char> DesktopUserSid()
{
    DWORD processId = 0;
    // Empty when there is no shell window, its process id cannot be read, or its process cannot be
    // opened for a token query.
    const HWND shell = ::GetShellWindow();
    if (shell == nullptr || ::GetWindowThreadProcessId(shell, &processId) == 0 || processId == 0)
        return {};
    const UniqueKernelHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process ? TokenUserSid(process.Get()) : std::vector<unsigned char>();
}

bool SameSid(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    // Empty vectors never compare equal, so two accounts that both failed to resolve are not taken
    // as the same account. EqualSid takes a non-const PSID, hence the casts.
    return !a.empty() && !b.empty() &&
           ::EqualSid(const_cast<unsigned char*>(a.data()), const_cast<unsigned char*>(b.data()));
}

// Trustee::Other and any failed lookup both give an empty SID, which the constructor treats as
// unbuildable.
std::vector<unsigned char> SidOf(Trustee trustee)
{
    switch (trustee) {
        case Trustee::System:
            return WellKnownSid(WinLocalSystemSid);
        case Trustee::Administrators:
            return WellKnownSid(WinBuiltinAdministratorsSid);
        case Trustee::Users:
            return WellKnownSid(WinBuiltinUsersSid);
        case Trustee::RunningUser:
            return RunningUserSid();
        case Trustee::DesktopUser:
            return DesktopUserSid();
        case Trustee::Other:
            break;
    }
    return {};
}

// Zero for Access::Other; the constructor refuses a zero mask.
DWORD MaskOf(Access access)
{
    switch (access) {
        case Access::Full:
            return kFullAccess;
        case Access::ReadAndRun:
            return kReadAndRun;
        case Access::Other:
            break;
    }
    return 0;
}

// The order matters: well-known groups are tested first. A process running as SYSTEM therefore
// reads back its own entry as System, never as RunningUser.
Trustee TrusteeOf(PSID sid, const std::vector<unsigned char>& runningUser,
                  const std::vector<unsigned char>& desktopUser)
{
    if (::IsWellKnownSid(sid, WinLocalSystemSid))
        return Trustee::System;
    if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
        return Trustee::Administrators;
    if (::IsWellKnownSid(sid, WinBuiltinUsersSid))
        return Trustee::Users;
    if (!runningUser.empty() &&
        ::EqualSid(sid, const_cast<unsigned char*>(runningUser.data())) != FALSE)
        return Trustee::RunningUser;
    if (!desktopUser.empty() &&
        ::EqualSid(sid, const_cast<unsigned char*>(desktopUser.data())) != FALSE)
        return Trustee::DesktopUser;
    return Trustee::Other;
}

Access AccessOf(DWORD mask)
{
    // GENERIC_ALL counts as Full, but other generic bits do not: a mask of GENERIC_READ alone
    // lacks the specific read bits and gives Other. FILE_GENERIC_READ | FILE_GENERIC_EXECUTE |
    // FILE_WRITE_DATA also gives Other, because it grants a write bit.
    if ((mask & kFullAccess) == kFullAccess || (mask & GENERIC_ALL) != 0)
        return Access::Full;
    if ((mask & kReadAndRun) == kReadAndRun &&
        (mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                 FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER)) == 0)
        return Access::ReadAndRun;
    return Access::Other;
}

}  // namespace

RulesDescriptor::RulesDescriptor(const FolderRules& rules)
{
    // The ACL header plus one entry per rule. ACCESS_ALLOWED_ACE ends in a DWORD placeholder that
    // the SID overlays, so that DWORD is subtracted and the SID's own length is added.
    DWORD aclSize = sizeof(ACL);
    for (const AccessRule& rule : rules.rules) {
        std::vector<unsigned char> sid = SidOf(rule.trustee);
        // A single rule that cannot be resolved leaves m_valid false, so no descriptor is ever
        // built from only part of the rules.
        if (sid.empty() || MaskOf(rule.access) == 0)
            return;
        aclSize += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size());
        m_sids.push_back(std::move(sid));
    }
    // Rounded up to a multiple of four, as an ACL's size must be DWORD-aligned.
    m_acl.resize((aclSize + 3) & ~3u);
    auto* acl = reinterpret_cast<ACL*>(m_acl.data());
    if (!::InitializeAcl(acl, static_cast<DWORD>(m_acl.size()), ACL_REVISION))
        return;
    // m_sids[i] belongs to rules.rules[i]: the first loop pushed one SID per rule or returned
    // early. Each entry carries object and container inherit flags, so files and folders made
    // inside receive it.
    for (size_t i = 0; i < rules.rules.size(); ++i) {
        if (!::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                     MaskOf(rules.rules[i].access), m_sids[i].data()))
            return;
    }
    // The DACL is marked present and not defaulted. The descriptor keeps a pointer into m_acl, so
    // the buffer must not be resized after this.
    if (!::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE))
        return;
    // SE_DACL_PROTECTED keeps the parent's inheritable entries out of the folder's list.
    if (rules.inheritsNothing &&
        !::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return;
    // m_valid is set only after every step succeeded, so Attributes() and AccessList() return null
    // for a half-built descriptor.
    m_attributes.nLength = sizeof m_attributes;
    m_attributes.lpSecurityDescriptor = &m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    m_valid = true;
}

namespace {

bool ReadDescriptorRules(PSECURITY_DESCRIPTOR descriptor, FolderRules& read)
{
    // `read` starts empty, but a failing GetAce can leave it with the entries read before the
    // failure.
    read = {};
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    if (!::GetSecurityDescriptorControl(descriptor, &control, &revision) ||
        !::GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted))
        return false;
    read.inheritsNothing = (control & SE_DACL_PROTECTED) != 0;
    if (!present || acl == nullptr) {
        // No access list: everybody may do everything, which no rule says.
        read.rules.push_back({Trustee::Other, Access::Full});
        return true;
    }
    // Both accounts are resolved once per read rather than once per entry.
    const std::vector<unsigned char> runningUser = RunningUserSid();
    const std::vector<unsigned char> desktopUser = DesktopUserSid();
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(acl, i, &ace))
            return false;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Inherit-only entries apply only to what is made inside, not to the object itself, so
        // they are left out.
        if (header->AceFlags & INHERIT_ONLY_ACE)
            continue;
        // Deny entries and every other entry type are listed as Other/Other, so they still appear
        // in the rules read.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            read.rules.push_back({Trustee::Other, Access::Other});
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        read.rules.push_back(
            {TrusteeOf(&allowed->SidStart, runningUser, desktopUser), AccessOf(allowed->Mask)});
    }
    return true;
}

}  // namespace

bool RulesDescriptor::ReadBack(FolderRules& read)
{
    // False without reading anything when the descriptor was never built.
    return m_valid && ReadDescriptorRules(&m_descriptor, read);
}

bool ReadFolderRules(void* object, FolderRules& read)
{
    read = {};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(static_cast<HANDLE>(object), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // The descriptor GetSecurityInfo allocated is released through `kept` when the function
    // returns.
    const UniqueHeapMemory kept(descriptor);
    return ReadDescriptorRules(descriptor, read);
}

bool RunningAsAdministrator()
{
    const std::vector<unsigned char> group = WellKnownSid(WinBuiltinAdministratorsSid);
    BOOL member = FALSE;
    // With a null token, CheckTokenMembership tests the caller's effective token and counts only
    // groups that are enabled in it. Failing to build the SID or to make the check gives false.
    if (group.empty() ||
        !::CheckTokenMembership(nullptr, const_cast<unsigned char*>(group.data()), &member))
        return false;
    return member != FALSE;
}

DesktopUser DesktopUserOfSession()
{
    const std::vector<unsigned char> desktop = DesktopUserSid();
    if (desktop.empty())
        return DesktopUser::None;
    // RunningAccount only when both SIDs resolve and match; a running SID that cannot be read
    // gives OtherAccount.
    return SameSid(desktop, RunningUserSid()) ? DesktopUser::RunningAccount
                                              : DesktopUser::OtherAccount;
}

bool DescriptorOf(const FolderRules* rules, std::optional<RulesDescriptor>& descriptor)
{
    // No rules means no descriptor is needed: success, with `descriptor` left untouched.
    if (rules == nullptr)
        return true;
    descriptor.emplace(*rules);
    return descriptor->Valid();
}

}  // namespace core
