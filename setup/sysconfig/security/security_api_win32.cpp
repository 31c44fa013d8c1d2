/*
 * Carries out the library's security calls on Windows: account lookups by SID or by name, the
 * current user's SID, and reading or writing the owner, group, DACL and SACL of an object given by
 * name, by handle, or of target kind 6, which goes through the kernel-object calls. What the
 * system returns is copied into owned byte vectors (Sid, AclBytes) before its buffers are freed,
 * and writes pass pointers back into the caller's vectors, which must stay unchanged for the call.
 * Every method returns 0 or a platform error code instead of throwing.
 */
#include "setup/sysconfig/security/security_api_win32.h"

#include <windows.h>

#include <aclapi.h>

#include <memory>

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/unique_handle.h"

namespace setup::sysconfig::security {

namespace {

// Frees blocks that came from LocalAlloc: the descriptor GetSecurityInfo or GetNamedSecurityInfoW
// hands back, and the buffer ReadKernelObject allocates.
struct LocalFreeDeleter
{
    void operator()(void* block) const { LocalFree(block); }
};
using LocalBlock = std::unique_ptr<void, LocalFreeDeleter>;

// A null or malformed SID gives an empty Sid; otherwise the bytes are copied at the length the SID
// states, so the copy outlives the descriptor it points into.
Sid CopySid(PSID sid)
{
    if (!sid || !::IsValidSid(sid))
        return {};
    const auto* bytes = static_cast<const std::uint8_t*>(sid);
    return Sid(bytes, bytes + GetLengthSid(sid));
}

// No ACL gives nullopt, which stays distinct from an empty vector.
std::optional<AclBytes> CopyAcl(PACL acl)
{
    if (!acl)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(acl);
    // AclSize is the header's own total, entries included, so the copy holds the whole list.
    return AclBytes(bytes, bytes + acl->AclSize);
}

// An empty Sid passes as null, meaning no SID; otherwise the pointer aims into the vector and is
// good only while it lives unchanged.
PSID SidPointer(const Sid& sid)
{
    return sid.empty() ? nullptr : const_cast<std::uint8_t*>(sid.data());
}

// Both nullopt and an empty vector pass as null.
PACL AclPointer(const std::optional<AclBytes>& acl)
{
    return acl && !acl->empty() ? reinterpret_cast<PACL>(const_cast<std::uint8_t*>(acl->data()))
                                : nullptr;
}

// A file's or folder's rights are written through the object its name opens as itself: a link
// at the name, of Windows or one Wine does not mark, is refused rather than followed, so the
// rights never land on what the link names.
DWORD WriteFileSecurity(const std::wstring& name, SECURITY_INFORMATION information, PSID owner,
                        PSID group, PACL dacl, PACL sacl)
{
    // Each requested part adds only the right it needs: owner or group WRITE_OWNER, DACL
    // WRITE_DAC, SACL ACCESS_SYSTEM_SECURITY.
    DWORD access = READ_CONTROL;
    if (information & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION))
        access |= WRITE_OWNER;
    if (information & DACL_SECURITY_INFORMATION)
        access |= WRITE_DAC;
    if (information & SACL_SECURITY_INFORMATION)
        access |= ACCESS_SYSTEM_SECURITY;
    std::wstring full = core::FullPathName(name);
    // Trailing separators go except on a drive root: "C:\data\" opens as "C:\data", while "C:\"
    // stays at its three characters.
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    if (full.empty())
        return ERROR_INVALID_NAME;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target, backup semantics
    // lets a folder open, and full sharing keeps files others hold open from blocking the write.
    const core::UniqueFile object(::CreateFileW(
        full.c_str(), access | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!object)
        return ::GetLastError();
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // The tag is read from this handle, so the check covers the very object the write goes
    // through.
    if (!::GetFileInformationByHandleEx(object.Get(), FileAttributeTagInfo, &tag, sizeof tag))
        return ::GetLastError();
    // Only reparse tags that are name surrogates count here as links.
    const bool windowsLink = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                             IsReparseTagNameSurrogate(tag.ReparseTag);
    // A drive's root is no folder's entry, and no link.
    const bool root = full.size() == 3 && full[1] == L':';
    if (windowsLink || (!root && core::OpensElsewhere(object.Get(), full)))
        return ERROR_ACCESS_DENIED;
    // Written through the handle, not the name, so the object checked is the object changed.
    return ::SetSecurityInfo(object.Get(), SE_FILE_OBJECT, information, owner, group, dacl, sacl);
}

HANDLE TargetHandle(const SecurityTarget& target)
{
    return reinterpret_cast<HANDLE>(target.handle);
}

std::uint32_t ReadKernelObject(const SecurityTarget& target, std::uint32_t parts,
                               SecurityParts& read)
{
    // The first call, with no buffer, only learns the size; a needed size left at 0 means the call
    // failed outright.
    DWORD needed = 0;
    GetKernelObjectSecurity(TargetHandle(target), parts, nullptr, 0, &needed);
    if (needed == 0)
        return GetLastError();
    LocalBlock block(LocalAlloc(LPTR, needed));
    if (!block)
        return GetLastError();
    const PSECURITY_DESCRIPTOR descriptor = block.get();
    if (!GetKernelObjectSecurity(TargetHandle(target), parts, descriptor, needed, &needed))
        return GetLastError();
    PSID sid = nullptr;
    BOOL defaulted = FALSE;
    // Owner and group are copied only when requested and readable; a failing getter leaves that
    // part of read as it was.
    if ((parts & kOwnerPart) && GetSecurityDescriptorOwner(descriptor, &sid, &defaulted))
        read.owner = CopySid(sid);
    if ((parts & kGroupPart) && GetSecurityDescriptorGroup(descriptor, &sid, &defaulted))
        read.group = CopySid(sid);
    BOOL present = FALSE;
    PACL acl = nullptr;
    if (parts & kDaclPart) {
        if (!GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted))
            return GetLastError();
        // An ACL the descriptor marks as not present becomes nullopt; a failing DACL or SACL
        // getter aborts the read.
        read.dacl = present ? CopyAcl(acl) : std::nullopt;
    }
    if (parts & kSaclPart) {
        if (!GetSecurityDescriptorSacl(descriptor, &present, &acl, &defaulted))
            return GetLastError();
        read.sacl = present ? CopyAcl(acl) : std::nullopt;
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(descriptor, &control, &revision))
        read.control = control;
    return 0;
}

std::uint32_t WriteKernelObject(const SecurityTarget& target, std::uint32_t information,
                                const SecurityParts& parts)
{
    // An absolute descriptor on the stack that only points into parts' vectors; nothing here is
    // freed.
    SECURITY_DESCRIPTOR descriptor;
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION))
        return GetLastError();
    if ((information & kOwnerPart) &&
        !SetSecurityDescriptorOwner(&descriptor, SidPointer(parts.owner), FALSE))
        return GetLastError();
    if ((information & kGroupPart) &&
        !SetSecurityDescriptorGroup(&descriptor, SidPointer(parts.group), FALSE))
        return GetLastError();
    // has_value sets the present flag, so nullopt writes the DACL as not present rather than as an
    // empty list.
    if ((information & kDaclPart) && !SetSecurityDescriptorDacl(&descriptor, parts.dacl.has_value(),
                                                                AclPointer(parts.dacl), FALSE))
        return GetLastError();
    if ((information & kSaclPart) && !SetSecurityDescriptorSacl(&descriptor, parts.sacl.has_value(),
                                                                AclPointer(parts.sacl), FALSE))
        return GetLastError();
    // Only the low four bits of information are passed on.
    if (!SetKernelObjectSecurity(TargetHandle(target), information & 0xF, &descriptor))
        return GetLastError();
    return 0;
}

}  // namespace

std::uint32_t Win32SecurityApi::AccountOfSid(const Sid& sid, AccountNames& names)
{
    DWORD nameSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use = SidTypeUnknown;
    // Sizing call on the local system; nameSize stays 0 when the SID cannot be looked up.
    LookupAccountSidA(nullptr, SidPointer(sid), nullptr, &nameSize, nullptr, &domainSize, &use);
    if (nameSize == 0)
        return GetLastError();
    std::string name(nameSize, '\0');
    // The domain buffer gets one more character than the first call asked for.
    std::string domain(domainSize + 1, '\0');
    if (!LookupAccountSidA(nullptr, SidPointer(sid), name.data(), &nameSize, domain.data(),
                           &domainSize, &use))
        return GetLastError();
    // Assigning through c_str() cuts each buffer at its first null, dropping the unused tail.
    names.name = name.c_str();
    names.domain = domain.c_str();
    names.sid = sid;
    // The SID_NAME_USE value is kept as a byte.
    names.type = static_cast<std::uint8_t>(use);
    return 0;
}

std::uint32_t Win32SecurityApi::AccountOfName(const std::string& name, AccountNames& names)
{
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use = SidTypeUnknown;
    // As in AccountOfSid, the first call only learns the sizes.
    LookupAccountNameA(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0)
        return GetLastError();
    Sid sid(sidSize, 0);
    std::string domain(domainSize + 1, '\0');
    if (!LookupAccountNameA(nullptr, name.c_str(), sid.data(), &sidSize, domain.data(), &domainSize,
                            &use))
        return GetLastError();
    // The name is kept as the caller gave it.
    names.name = name;
    names.domain = domain.c_str();
    // Copied again through CopySid so the result is checked and cut to the SID's stated length.
    names.sid = CopySid(sid.data());
    names.type = static_cast<std::uint8_t>(use);
    return 0;
}

std::uint32_t Win32SecurityApi::CurrentUserSid(Sid& sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return GetLastError();
    // Closes the token on every return after it opened.
    const std::unique_ptr<void, decltype(&CloseHandle)> tokenOwner(token, &CloseHandle);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return GetLastError();
    // Twice the size the first call reported.
    std::vector<std::uint8_t> buffer(2 * std::size_t{size});
    if (!GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()),
                             &size))
        return GetLastError();
    sid = CopySid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
    return 0;
}

std::uint32_t Win32SecurityApi::ReadSecurity(const SecurityTarget& target, std::uint32_t parts,
                                             SecurityParts& read)
{
    // Kind 6 goes through the kernel-object calls on the handle; every other kind is cast to
    // SE_OBJECT_TYPE and read by name, or by handle when the name is empty.
    if (target.kind == 6)
        return ReadKernelObject(target, parts, read);
    PSID owner = nullptr;
    PSID group = nullptr;
    PACL dacl = nullptr;
    PACL sacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const auto kind = static_cast<SE_OBJECT_TYPE>(target.kind);
    const DWORD result = target.name.empty()
                             ? GetSecurityInfo(TargetHandle(target), kind, parts, &owner, &group,
                                               &dacl, &sacl, &descriptor)
                             : GetNamedSecurityInfoW(target.name.c_str(), kind, parts, &owner,
                                                     &group, &dacl, &sacl, &descriptor);
    if (result != ERROR_SUCCESS)
        return result;
    // The owner, group and ACL pointers aim into this block, so all copies are made before it
    // frees it at return.
    const LocalBlock block(descriptor);
    read.owner = CopySid(owner);
    read.group = CopySid(group);
    read.dacl = CopyAcl(dacl);
    read.sacl = CopyAcl(sacl);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (descriptor && GetSecurityDescriptorControl(descriptor, &control, &revision))
        read.control = control;
    return 0;
}

std::uint32_t Win32SecurityApi::WriteSecurity(const SecurityTarget& target,
                                              std::uint32_t information, const SecurityParts& parts)
{
    if (target.kind == 6)
        return WriteKernelObject(target, information, parts);
    const auto kind = static_cast<SE_OBJECT_TYPE>(target.kind);
    // Parts not asked for in information pass as null.
    PSID owner = (information & kOwnerPart) ? SidPointer(parts.owner) : nullptr;
    PSID group = (information & kGroupPart) ? SidPointer(parts.group) : nullptr;
    PACL dacl = (information & kDaclPart) ? AclPointer(parts.dacl) : nullptr;
    PACL sacl = (information & kSaclPart) ? AclPointer(parts.sacl) : nullptr;
    if (target.name.empty())
        return SetSecurityInfo(TargetHandle(target), kind, information, owner, group, dacl, sacl);
    // A file or folder named goes through the link check in WriteFileSecurity instead of
    // SetNamedSecurityInfoW.
    if (kind == SE_FILE_OBJECT)
        return WriteFileSecurity(target.name, information, owner, group, dacl, sacl);
    // Copied because SetNamedSecurityInfoW takes a non-const name.
    std::wstring name = target.name;
    return SetNamedSecurityInfoW(name.data(), kind, information, owner, group, dacl, sacl);
}

}  // namespace setup::sysconfig::security
