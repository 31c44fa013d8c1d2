/*
 * Applies the ownership rules to the real file system. It reads an object's owner and a folder's
 * access list through a handle, sorts each account into the Owner kinds, and passes the resulting
 * grants to the plain checks. New files and folders are made under free names by trying stem,
 * stem1, stem2 in turn, stopping at the first attempt that is created or that fails for a reason
 * other than a taken name. Found objects are opened without following reparse points, judged as
 * themselves, and may be kept open for the caller. File identities made of a volume serial and a
 * file index let RemoveIfSame delete an object only while the path still opens the very object
 * that was made.
 */
#include "core/own_names_win32.h"

#include <windows.h>

#include <aclapi.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/administrators_group_win32.h"
#include "core/folder_rules_win32.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"

namespace core {
namespace {

// Sharing read, write and delete lets these opens succeed while other handles are open on the
// object, and leaves those handles their access.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    // An empty folder yields the bare name, and a folder already ending in either separator gets
    // none added, so "C:\" with "x" gives "C:\x".
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
        return folder + name;
    return folder + L'\\' + name;
}

bool IsRunningUser(PSID owner)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return false;
    const UniqueKernelHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    // The first call only asks for the size; it fails for lack of a buffer but reports the size
    // needed, so a size of 0 means the query itself failed.
    if (size == 0)
        return false;
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return false;
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    return ::EqualSid(user->User.Sid, owner) != FALSE;
}

bool IsTrustedInstaller(PSID owner)
{
    // NT SERVICE\TrustedInstaller: S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID service = nullptr;
    if (!::AllocateAndInitializeSid(&authority, 6, SECURITY_SERVICE_ID_BASE_RID, 956008885,
                                    3418522649, 1831038044, 1853292631, 2271478464, 0, 0, &service))
        return false;
    const bool same = ::EqualSid(service, owner) != FALSE;
    ::FreeSid(service);
    return same;
}

// FAT and exFAT keep no security: every object there reads as owned by whoever asks, or by nobody.
bool VolumeKeepsOwners(HANDLE object)
{
    DWORD flags = 0;
    // When the volume's flags cannot be read, the volume is taken to keep owners, so the owner is
    // still checked rather than skipped.
    if (!::GetVolumeInformationByHandleW(object, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
        return true;  // not known: the owner is judged
    return (flags & FILE_PERSISTENT_ACLS) != 0;
}

}  // namespace

namespace {

// Who an account is, as the owner rule tells accounts apart.
Owner AccountKind(PSID account)
{
    // A null or malformed SID becomes Unknown, which JudgeExisting refuses in a place every user
    // writes to.
    if (account == nullptr || !::IsValidSid(account))
        return Owner::Unknown;
    if (::IsWellKnownSid(account, WinBuiltinAdministratorsSid))
        return Owner::Administrators;
    if (::IsWellKnownSid(account, WinLocalSystemSid))
        return Owner::System;
    if (IsTrustedInstaller(account))
        return Owner::TrustedInstaller;
    if (IsRunningUser(account))
        return Owner::RunningUser;
    // The checks run in order and the first match wins, so a running user who is also an
    // administrator comes out as RunningUser; both are accepted.
    return IsAdministratorsMember(account) ? Owner::AdministratorAccount : Owner::Other;
}

// CREATOR OWNER stands for whoever makes an object inside, which for what the run makes is its own
// account; on the folder itself it gives nobody anything. CREATOR GROUP stands for that maker's
// primary group, which others share: it counts where it is handed down.
bool IsCreatorOwner(PSID account)
{
    return ::IsWellKnownSid(account, WinCreatorOwnerSid);
}

bool IsCreatorGroup(PSID account)
{
    return ::IsWellKnownSid(account, WinCreatorGroupSid);
}

}  // namespace

bool GrantsOfAccessList(void* accessList, bool (*counts)(const FolderGrant&),
                        std::vector<FolderGrant>& grants)
{
    const auto list = static_cast<PACL>(accessList);
    // Entries are fetched by index, and one failed GetAce abandons the whole list, which callers
    // treat as unreadable.
    for (DWORD i = 0; i < list->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!::GetAce(list, i, reinterpret_cast<void**>(&header)))
            return false;
        // Both share the plain entry's layout; a denial only takes rights away.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
            header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE)
            continue;
        const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
        // The account's SID starts at SidStart inside the entry itself; the const_cast only makes
        // its address fit PSID.
        const PSID account = const_cast<DWORD*>(&allowed->SidStart);
        if (IsCreatorOwner(account))
            continue;
        FolderGrant grant;
        grant.rights = allowed->Mask;
        // CREATOR GROUP gives nothing on the folder itself.
        grant.onFolder = (header->AceFlags & INHERIT_ONLY_ACE) == 0 && !IsCreatorGroup(account);
        grant.toFiles = (header->AceFlags & OBJECT_INHERIT_ACE) != 0;
        grant.toFolders = (header->AceFlags & CONTAINER_INHERIT_ACE) != 0;
        if (!counts(grant))
            continue;
        // CREATOR GROUP stands for a group that others share, so it is kept as Other and never
        // taken as a trusted grantee.
        grant.grantee = IsCreatorGroup(account) ? Owner::Other : AccountKind(account);
        grants.push_back(grant);
    }
    return true;
}

Owner Win32OwnerSource::OwnerOf(void* object)
{
    // On FAT or exFAT no owner is read; NotKept makes JudgeExisting accept the object, leaving
    // only the link check.
    if (!VolumeKeepsOwners(static_cast<HANDLE>(object)))
        return Owner::NotKept;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(static_cast<HANDLE>(object), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                          &owner, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return Owner::Unknown;
    // The owner SID points into the descriptor, so the descriptor is kept alive until AccountKind
    // has finished with the SID.
    const UniqueHeapMemory kept(descriptor);
    return AccountKind(owner);
}

namespace {

// The grants of the folder's access list that `counts` takes for the decision (asked of each
// entry's rights and where it applies, before whom it is for, since that lookup may ask a
// domain); false when the list cannot be read or there is none (which lets everybody do
// everything).
bool ReadGrants(HANDLE folder, bool (*counts)(const FolderGrant&), std::vector<FolderGrant>& grants)
{
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          &list, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const UniqueHeapMemory kept(descriptor);
    // A null access list lets everyone do everything, so it is reported false, the same as an
    // unreadable list.
    return list != nullptr && GrantsOfAccessList(list, counts, grants);
}

bool OnFolderReplacing(const FolderGrant& grant)
{
    // Keeps only grants on the folder itself that carry replacing rights, so the onFolder test in
    // OthersHold always passes for what is kept.
    return grant.onFolder && GivesReplacingRights(grant.rights);
}

bool OnFolderChanging(const FolderGrant& grant)
{
    return grant.onFolder && GivesChangingRights(grant.rights);
}

bool HandedDownChanging(const FolderGrant& grant)
{
    // Keeps a grant when it reaches new files with file-changing rights or new sub-folders with
    // changing rights, matching what OthersGetOnNewEntries checks.
    return (grant.toFiles && GivesFileChangingRights(grant.rights)) ||
           (grant.toFolders && GivesChangingRights(grant.rights));
}

// The path of a volume's root, without its volume, is its separator alone.
bool IsVolumeRoot(HANDLE folder)
{
    wchar_t path[4] = {};
    // With VOLUME_NAME_NONE, a root's path is "\", returned as length 1 without its terminator. A
    // longer path returns the size it needs, which is more than 4, so the test fails.
    return ::GetFinalPathNameByHandleW(folder, path, 4, FILE_NAME_NORMALIZED | VOLUME_NAME_NONE) ==
               1 &&
           path[0] == L'\\';
}

}  // namespace

bool Win32OwnerSource::OthersMayReplaceEntries(void* folder)
{
    std::vector<FolderGrant> grants;
    // What cannot be read cannot be trusted.
    if (!ReadGrants(static_cast<HANDLE>(folder), OnFolderReplacing, grants))
        return true;
    // A root is judged by the rule that ignores DELETE on the folder itself.
    return IsVolumeRoot(static_cast<HANDLE>(folder)) ? core::OthersMayReplaceRootEntries(grants)
                                                     : core::OthersMayReplaceEntries(grants);
}

bool Win32OwnerSource::OthersMayChange(void* object)
{
    std::vector<FolderGrant> grants;
    // An unreadable or null list answers true; otherwise only the grants on the object itself are
    // judged.
    return !ReadGrants(static_cast<HANDLE>(object), OnFolderChanging, grants) ||
           core::OthersMayChange(grants);
}

HandedDown Win32OwnerSource::OthersGetOnNewEntries(void* folder)
{
    std::vector<FolderGrant> grants;
    if (!ReadGrants(static_cast<HANDLE>(folder), HandedDownChanging, grants))
        return {true, true};
    return core::OthersGetOnNewEntries(grants);
}

NewFileResult CreateNewFolder(const std::wstring& path, UniqueFile& folder,
                              const FolderRules* rules)
{
    // The reset comes first, so that on every failure path folder holds nothing.
    folder.Reset();
    std::optional<RulesDescriptor> descriptor;
    // When rules are given but their descriptor cannot be built, no folder is made; without rules
    // the descriptor stays empty and the parent's rules are inherited.
    if (!DescriptorOf(rules, descriptor))
        return NewFileResult::Failed;
    if (!::CreateDirectoryW(path.c_str(), descriptor ? descriptor->Attributes() : nullptr)) {
        const DWORD error = ::GetLastError();
        // Both codes mean the name is taken, which sends MakeUnderFreeName on to the next name;
        // any other error ends the tries.
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? NewFileResult::Taken
                                                                           : NewFileResult::Failed;
    }
    // No delete access of its own either: listing the folder (which shares no deletion) must work.
    folder.Reset(::CreateFileW(
        path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // A folder that was made but cannot be opened is removed again, so none is left unheld; the
    // result of the removal is not checked.
    if (!folder) {
        ::RemoveDirectoryW(path.c_str());
        return NewFileResult::Failed;
    }
    return NewFileResult::Created;
}

std::wstring MakeUnderFreeName(const std::wstring& folder, const std::wstring& stem,
                               const std::wstring& extension,
                               const std::function<NewFileResult(const std::wstring&)>& make,
                               unsigned firstAttempt)
{
    // From firstAttempt 0 with stem "tarq", the tries run "tarq", "tarq1" up to "tarq999", which
    // is 1000 tries; a firstAttempt of 1000 or more makes no try and returns empty.
    for (unsigned attempt = firstAttempt; attempt < kFreeNameTries; ++attempt) {
        const std::wstring path = InFolder(folder, FreeNameTry(stem, extension, attempt));
        switch (make(path)) {
            case NewFileResult::Created:
                return path;
            case NewFileResult::Taken:
                continue;
            case NewFileResult::Failed:
                return {};
        }
    }
    // When every name is taken, the result is an empty path, the same as a failure.
    return {};
}

std::wstring CreateNewFileUnderFreeName(const std::wstring& folder, const std::wstring& stem,
                                        const std::wstring& extension, UniqueFile& file)
{
    // The file is captured by reference, so after Created it holds the handle for the path that is
    // returned.
    return MakeUnderFreeName(folder, stem, extension,
                             [&](const std::wstring& path) { return CreateNewFile(path, file); });
}

std::wstring CreateNewFolderUnderFreeName(const std::wstring& parent, const std::wstring& stem,
                                          UniqueFile& folder, const FolderRules* rules)
{
    return MakeUnderFreeName(parent, stem, L"", [&](const std::wstring& path) {
        return CreateNewFolder(path, folder, rules);
    });
}

bool DeleteByHandle(void* object)
{
    // TRUE marks the object for deletion when its last handle closes; the handle must have been
    // opened with DELETE.
    FILE_DISPOSITION_INFO disposition{TRUE};
    return ::SetFileInformationByHandle(static_cast<HANDLE>(object), FileDispositionInfo,
                                        &disposition, sizeof disposition) != FALSE;
}

ExistingObject JudgeExistingAt(const std::wstring& path, bool allUsersPlace, IOwnerSource& owners,
                               UniqueFile* opened)
{
    constexpr DWORD kFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    constexpr DWORD kLook = FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
    // The first open also asks for DELETE so that a kept handle can remove the object; if that is
    // refused, a second open without DELETE still allows judging.
    UniqueFile object(::CreateFileW(path.c_str(), kLook | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                    kFlags, nullptr));
    if (!object)
        object.Reset(
            ::CreateFileW(path.c_str(), kLook, kShareAll, nullptr, OPEN_EXISTING, kFlags, nullptr));
    if (!object)
        return ExistingObject::Link;
    BY_HANDLE_FILE_INFORMATION information{};
    // An unreadable file information, a reparse point, or a handle that OpensElsewhere reports as
    // not this entry each counts as a link.
    const bool link = !::GetFileInformationByHandle(object.Get(), &information) ||
                      (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                      OpensElsewhere(object.Get(), path);
    const ExistingObject verdict =
        JudgeExisting(link, allUsersPlace, link ? Owner::Unknown : owners.OwnerOf(object.Get()));
    if (opened != nullptr)
        *opened = std::move(object);
    return verdict;
}

FileIdentity IdentityOf(void* object)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(static_cast<HANDLE>(object), &information))
        return {};
    // The volume serial and the two halves of the file index together name one file; known marks
    // that the read succeeded.
    return {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow,
            true};
}

FileIdentity IdentityAt(const std::wstring& path)
{
    // Without FILE_FLAG_OPEN_REPARSE_POINT the open follows links, so this identifies the object a
    // link leads to.
    const UniqueFile opened(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return opened ? IdentityOf(opened.Get()) : FileIdentity{};
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b)
{
    // Two unknown identities never match, so a failed read cannot pass for the same file.
    return a.known && b.known && a.volume == b.volume && a.indexHigh == b.indexHigh &&
           a.indexLow == b.indexLow;
}

bool RemoveIfSame(const std::wstring& path, const FileIdentity& made)
{
    // With an unknown identity nothing can be matched, so nothing is deleted.
    if (!made.known)
        return false;
    // Opened without following reparse points, so a link put at the path is read as itself, and
    // its identity differs from made.
    const UniqueFile object(::CreateFileW(
        path.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!object)
        return false;
    if (!SameIdentity(IdentityOf(object.Get()), made))
        return false;
    // Deletion goes through the same handle whose identity was just checked, so the check and the
    // delete concern one object; a folder that is not empty is not deleted.
    return DeleteByHandle(object.Get());
}

}  // namespace core
