#include "tests/support/folder_rules_kept_win32.h"

#include <windows.h>

#include <aclapi.h>

#include <cstdio>

#include "core/folder_rules_win32.h"
#include "core/unique_handle.h"

namespace testsupport {

bool FolderRulesKept(const std::wstring& scratch)
{
    // One entry, unlike anything made up from a file's modes: SYSTEM's full control, protected.
    BYTE system[SECURITY_MAX_SID_SIZE] = {};
    DWORD systemSize = sizeof system;
    alignas(DWORD) BYTE aclBuffer[128] = {};
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    SECURITY_DESCRIPTOR descriptor{};
    // Only a probe made and read shows the cause; anything else leaves the test to fail.
    if (!::CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &systemSize) ||
        !::InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION) ||
        !::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                 FILE_ALL_ACCESS, system) ||
        !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return true;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const std::wstring probe = scratch + L"\\folder-rules-probe";
    if (!::CreateDirectoryW(probe.c_str(), &attributes))
        return true;
    // Its maker owns it, and an owner may always read its rules.
    const core::UniqueFile folder(::CreateFileW(
        probe.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    PACL read = nullptr;
    PSECURITY_DESCRIPTOR readDescriptor = nullptr;
    if (!folder ||
        ::GetSecurityInfo(folder.Get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          &read, nullptr, &readDescriptor) != ERROR_SUCCESS)
        return true;
    const core::UniqueHeapMemory kept(readDescriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    void* entry = nullptr;
    if (!::GetSecurityDescriptorControl(readDescriptor, &control, &revision))
        return true;
    if (read == nullptr || read->AceCount != 1 || !::GetAce(read, 0, &entry) ||
        (control & SE_DACL_PROTECTED) == 0)
        return false;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    return allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
           (allowed->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS &&
           ::EqualSid(const_cast<DWORD*>(&allowed->SidStart), system) != FALSE;
}

std::optional<core::FolderRules> RulesReadBack(const std::wstring& path,
                                               const std::wstring& scratch, const std::string& what)
{
    if (!FolderRulesKept(scratch)) {
        std::printf(
            "not checked: the rules read back from %s (this system keeps no access rules)\n",
            what.c_str());
        return std::nullopt;
    }
    const core::UniqueFile object(::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    core::FolderRules read;
    if (!object || !core::ReadFolderRules(object.Get(), read))
        return core::FolderRules{false, {{core::Trustee::Other, core::Access::Other}}};
    return read;
}

core::FolderRules TheRunsOwnRules()
{
    return {true,
            {{core::Trustee::System, core::Access::Full},
             {core::Trustee::Administrators, core::Access::Full},
             {core::Trustee::RunningUser, core::Access::Full}}};
}

}  // namespace testsupport
