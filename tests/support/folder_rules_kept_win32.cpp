#include "tests/support/folder_rules_kept_win32.h"

#include <windows.h>

#include <aclapi.h>

#include <cstdio>
#include <optional>

#include "core/folder_rules_win32.h"
#include "core/unique_handle.h"

namespace testsupport {
namespace {

// What a probe folder's access list reads back as.
struct ProbeRead
{
    bool read = false;
    bool systemAlone = false;  // the one protected entry it was made with
    bool everybody = false;    // an entry that lets everybody in
};

// Whether the access list holds an entry that allows everybody (the World group) any of `rights`.
bool AllowsEverybody(const ACL* acl, ACCESS_MASK rights = ~ACCESS_MASK{0})
{
    for (DWORD i = 0; acl != nullptr && i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(const_cast<ACL*>(acl), i, &entry))
            return false;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
            (allowed->Header.AceFlags & INHERIT_ONLY_ACE) == 0 && (allowed->Mask & rights) != 0 &&
            ::IsWellKnownSid(const_cast<DWORD*>(&allowed->SidStart), WinWorldSid))
            return true;
    }
    return false;
}

// The access list of the object at `path` through the system's own calls; `descriptor` holds it.
bool ReadAccessList(const std::wstring& path, PACL& acl, SECURITY_DESCRIPTOR_CONTROL& control,
                    core::UniqueHeapMemory& descriptor)
{
    // Its maker owns it, and an owner may always read its rules.
    const core::UniqueFile object(::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    PSECURITY_DESCRIPTOR read = nullptr;
    if (!object || ::GetSecurityInfo(object.Get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, &acl, nullptr, &read) != ERROR_SUCCESS)
        return false;
    descriptor.Reset(read);
    DWORD revision = 0;
    return ::GetSecurityDescriptorControl(read, &control, &revision) != FALSE;
}

ProbeRead ReadProbe(const std::wstring& path, const void* system)
{
    ProbeRead probe;
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    core::UniqueHeapMemory kept;
    if (!ReadAccessList(path, acl, control, kept))
        return probe;
    probe.read = true;
    probe.everybody = AllowsEverybody(acl);
    void* entry = nullptr;
    if (acl == nullptr || acl->AceCount != 1 || !::GetAce(acl, 0, &entry) ||
        (control & SE_DACL_PROTECTED) == 0)
        return probe;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    probe.systemAlone =
        allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
        (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS &&
        ::EqualSid(const_cast<DWORD*>(&allowed->SidStart), const_cast<void*>(system)) != FALSE;
    return probe;
}

// A new probe folder under `scratch` made with `attributes` (none: its parent's rules), read back
// and removed.
std::optional<ProbeRead> Probe(const std::wstring& scratch, SECURITY_ATTRIBUTES* attributes,
                               const void* system)
{
    for (int n = 1; n <= 100; ++n) {
        const std::wstring path = scratch + L"\\rules-probe-" + std::to_wstring(n);
        if (::CreateDirectoryW(path.c_str(), attributes)) {
            const ProbeRead read = ReadProbe(path, system);
            ::RemoveDirectoryW(path.c_str());
            return read;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return std::nullopt;
}

const char* Named(core::Trustee trustee)
{
    switch (trustee) {
        case core::Trustee::System:
            return "SYSTEM";
        case core::Trustee::Administrators:
            return "the administrators";
        case core::Trustee::RunningUser:
            return "the running account";
        case core::Trustee::DesktopUser:
            return "the desktop's user";
        case core::Trustee::Users:
            return "the users";
        case core::Trustee::Other:
            break;
    }
    return "another (everybody, or an account not named)";
}

std::string Shown(const core::FolderRules& rules)
{
    std::string shown = rules.inheritsNothing ? "{inherits nothing" : "{inherits its folder's";
    for (const core::AccessRule& rule : rules.rules) {
        shown += std::string("; ") + Named(rule.trustee) + ": ";
        shown += rule.access == core::Access::Full         ? "full"
                 : rule.access == core::Access::ReadAndRun ? "read and run"
                                                           : "other rights";
    }
    return shown + "}";
}

void NothingChecked(const std::string& what)
{
    std::printf(
        "not checked: the rules read back from %s (this system answers with rules that do not "
        "follow those given)\n",
        what.c_str());
}

}  // namespace

RulesAnswer RulesTheSystemAnswers(const std::wstring& scratch)
{
    // One entry, unlike anything made up from a file's modes: SYSTEM's full control, protected.
    BYTE system[SECURITY_MAX_SID_SIZE] = {};
    DWORD systemSize = sizeof system;
    alignas(DWORD) BYTE aclBuffer[128] = {};
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    SECURITY_DESCRIPTOR descriptor{};
    // Only probes made and read show the cause; anything else leaves the test to fail.
    if (!::CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize) ||
        !::InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION) ||
        !::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                 FILE_ALL_ACCESS, system) ||
        !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return RulesAnswer::WholeList;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const std::optional<ProbeRead> given = Probe(scratch, &attributes, system);
    if (!given || !given->read || given->systemAlone)
        return RulesAnswer::WholeList;
    // What the system makes up must tell the two apart: one made with rules of its own reads
    // back without an entry for everybody, one that took what the system hands down with one.
    const std::optional<ProbeRead> plain = Probe(scratch, nullptr, system);
    if (!plain || !plain->read)
        return RulesAnswer::WholeList;
    return !given->everybody && plain->everybody ? RulesAnswer::EverybodyOrNot
                                                 : RulesAnswer::Nothing;
}

std::string WrongRulesReadBack(const std::wstring& path, const std::wstring& scratch,
                               const core::FolderRules& expected, const std::string& what)
{
    const RulesAnswer answer = RulesTheSystemAnswers(scratch);
    if (answer == RulesAnswer::Nothing) {
        NothingChecked(what);
        return {};
    }
    const core::UniqueFile object(::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    core::FolderRules read;
    if (!object || !core::ReadFolderRules(object.Get(), read))
        return "the rules of " + what + " cannot be read back";
    if (answer == RulesAnswer::WholeList) {
        if (read == expected)
            return {};
        return what + " reads back with " + Shown(read) + ", not " + Shown(expected);
    }
    std::printf(
        "not checked: the whole list of rules read back from %s (this system answers "
        "only whether everybody has access)\n",
        what.c_str());
    // Read through the system's own calls as well: an entry for everybody is what an object that
    // took its folder's rules shows here, whatever the product's reading makes of it.
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    core::UniqueHeapMemory kept;
    if (!ReadAccessList(path, acl, control, kept))
        return "the rules of " + what + " cannot be read back";
    // Nothing else can differ here: whatever was given reads back as SYSTEM's and the running
    // account's entries (a group's rights not at all), and one for everybody where the host lets
    // others in, so that entry is the whole check.
    if (AllowsEverybody(acl))
        return what + " lets everybody in: " + Shown(read);
    return {};
}

std::string WrongInheritedRulesReadBack(const std::wstring& path, const std::wstring& scratch,
                                        const std::string& what)
{
    const RulesAnswer answer = RulesTheSystemAnswers(scratch);
    if (answer == RulesAnswer::Nothing) {
        NothingChecked(what);
        return {};
    }
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    core::UniqueHeapMemory kept;
    if (!ReadAccessList(path, acl, control, kept))
        return "the rules of " + what + " cannot be read back";
    if (answer == RulesAnswer::WholeList)
        return (control & SE_DACL_PROTECTED) != 0 ? what + " has rules of its own" : "";
    return AllowsEverybody(acl) ? "" : what + " reads back as made with rules of its own";
}

core::FolderRules TheRunsOwnRules()
{
    return {true,
            {{core::Trustee::System, core::Access::Full},
             {core::Trustee::Administrators, core::Access::Full},
             {core::Trustee::RunningUser, core::Access::Full}}};
}

bool OpenToEveryone(const std::wstring& path)
{
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    wchar_t everyone[] = L"Everyone";
    access.Trustee.ptstrName = everyone;
    PACL list = nullptr;
    if (::SetEntriesInAclW(1, &access, nullptr, &list) != ERROR_SUCCESS)
        return false;
    std::wstring named = path;
    const DWORD given =
        ::SetNamedSecurityInfoW(named.data(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, list, nullptr);
    ::LocalFree(list);
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    core::UniqueHeapMemory descriptor;
    return given == ERROR_SUCCESS && ReadAccessList(path, acl, control, descriptor) &&
           AllowsEverybody(acl);
}

bool LetsEverybodyAdd(const std::wstring& path)
{
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    core::UniqueHeapMemory descriptor;
    return ReadAccessList(path, acl, control, descriptor) &&
           AllowsEverybody(acl, FILE_ADD_FILE | GENERIC_ALL | GENERIC_WRITE);
}

}  // namespace testsupport
