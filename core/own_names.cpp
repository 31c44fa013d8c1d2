/*
 * Makes the setup's ownership and access decisions from plain values, with no system calls. A
 * found object is judged from whether it is a link, whether it sits in a place every user writes
 * to, and who owns it. The rights checks build on one another: the file check drops the
 * child-delete bit and defers to the changing check, which adds the write bits to the replacing
 * check. OthersHold applies one of these checks to untrusted grants on the folder itself, while
 * OthersGetOnNewEntries looks only at what untrusted grants hand down. FreeNameTry produces the
 * names a caller tries in turn.
 */
#include "core/own_names.h"

namespace core {

ExistingObject JudgeExisting(bool link, bool allUsersPlace, Owner owner)
{
    // A link is refused first, wherever it is and whoever owns it.
    if (link)
        return ExistingObject::Link;
    // Outside a place every user writes to, only the folder's owner could have made the object, so
    // its owner is not checked.
    if (!allUsersPlace)
        return ExistingObject::Own;
    switch (owner) {
        case Owner::Administrators:
        case Owner::AdministratorAccount:
        case Owner::System:
        case Owner::TrustedInstaller:
        case Owner::RunningUser:
        case Owner::NotKept:
            return ExistingObject::Own;
        // Other and Unknown fall through to ForeignOwner, so an owner that could not be read is
        // refused rather than accepted.
        case Owner::Other:
        case Owner::Unknown:
            break;
    }
    return ExistingObject::ForeignOwner;
}

bool GivesReplacingRights(std::uint32_t rights)
{
    // DELETE, FILE_DELETE_CHILD, WRITE_DAC, WRITE_OWNER and GENERIC_ALL, as the system numbers
    // them.
    constexpr std::uint32_t kDelete = 0x00010000;
    constexpr std::uint32_t kDeleteChild = 0x00000040;
    constexpr std::uint32_t kWriteRules = 0x00040000;
    constexpr std::uint32_t kWriteOwner = 0x00080000;
    constexpr std::uint32_t kGenericAll = 0x10000000;
    return (rights & (kDelete | kDeleteChild | kWriteRules | kWriteOwner | kGenericAll)) != 0;
}

bool GivesChangingRights(std::uint32_t rights)
{
    // FILE_ADD_FILE (FILE_WRITE_DATA), FILE_ADD_SUBDIRECTORY (FILE_APPEND_DATA),
    // FILE_WRITE_ATTRIBUTES and GENERIC_WRITE, as the system numbers them.
    constexpr std::uint32_t kAddFile = 0x00000002;
    constexpr std::uint32_t kAddFolder = 0x00000004;
    constexpr std::uint32_t kWriteAttributes = 0x00000100;
    constexpr std::uint32_t kGenericWrite = 0x40000000;
    return (rights & (kAddFile | kAddFolder | kWriteAttributes | kGenericWrite)) != 0 ||
           GivesReplacingRights(rights);
}

bool GivesFileChangingRights(std::uint32_t rights)
{
    // FILE_DELETE_CHILD means nothing on a file.
    constexpr std::uint32_t kDeleteChild = 0x00000040;
    // For example, rights 0x40 alone give false here, while GivesChangingRights(0x40) is true
    // through the replacing check.
    return GivesChangingRights(rights & ~kDeleteChild);
}

namespace {

bool Trusted(const FolderGrant& grant)
{
    // A grantee is trusted exactly when an object it owns in a shared place would be accepted, so
    // grants and owners follow one list of accounts.
    return JudgeExisting(false, true, grant.grantee) == ExistingObject::Own;
}

// Whether a grant on the folder itself that the given rights count in is for someone an object
// found in a place every user writes to is not accepted from.
template <typename Counts>
bool OthersHold(const std::vector<FolderGrant>& grants, Counts counts)
{
    for (const FolderGrant& grant : grants) {
        if (grant.onFolder && !Trusted(grant) && counts(grant.rights))
            return true;
    }
    return false;
}

}  // namespace

HandedDown OthersGetOnNewEntries(const std::vector<FolderGrant>& grants)
{
    HandedDown handed;
    for (const FolderGrant& grant : grants) {
        if (Trusted(grant))
            continue;
        // The results are ORed over all untrusted grants, and onFolder is not looked at, so
        // inherit-only entries count here.
        handed.files = handed.files || (grant.toFiles && GivesFileChangingRights(grant.rights));
        handed.folders = handed.folders || (grant.toFolders && GivesChangingRights(grant.rights));
    }
    return handed;
}

bool OthersMayReplaceEntries(const std::vector<FolderGrant>& grants)
{
    return OthersHold(grants, GivesReplacingRights);
}

bool OthersMayReplaceRootEntries(const std::vector<FolderGrant>& grants)
{
    constexpr std::uint32_t kDelete = 0x00010000;
    // Only DELETE is masked off, so FILE_DELETE_CHILD, WRITE_DAC, WRITE_OWNER or GENERIC_ALL on
    // the root still count.
    return OthersHold(grants,
                      [](std::uint32_t rights) { return GivesReplacingRights(rights & ~kDelete); });
}

bool OthersMayChange(const std::vector<FolderGrant>& grants)
{
    return OthersHold(grants, GivesChangingRights);
}

std::string RefusalReason(ExistingObject verdict)
{
    switch (verdict) {
        case ExistingObject::Own:
            return {};
        case ExistingObject::Link:
            return "it is a link to another object";
        case ExistingObject::ForeignOwner:
            return "another user made it (its owner is not SYSTEM, TrustedInstaller, the "
                   "administrators or one of them, nor this account)";
    }
    // Reached only for a value outside the enumeration.
    return {};
}

std::wstring FreeNameTry(const std::wstring& stem, const std::wstring& extension, unsigned attempt)
{
    // With stem "tarq" and extension ".tmp", attempt 0 gives "tarq.tmp" and attempt 3 gives
    // "tarq3.tmp".
    return attempt == 0 ? stem + extension : stem + std::to_wstring(attempt) + extension;
}

std::string FreeNameTry(const std::string& stem, const std::string& extension, unsigned attempt)
{
    return attempt == 0 ? stem + extension : stem + std::to_string(attempt) + extension;
}

}  // namespace core
