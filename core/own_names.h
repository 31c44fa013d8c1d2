// What the setup makes for its own work is made new, under a name nobody holds yet; a name the
// product's contract fixes (a cache folder under its id, a hand-off file) may be found taken, and
// is used then only when what holds it is no link and, where every user may create names, belongs
// to the system (SYSTEM, TrustedInstaller), the administrators (the group or one of its accounts)
// or the account running now. Decisions only: the system's answers come through the owner source
// (the system's, or a test's stand-in).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// Who owns an object, as far as the decision needs to know.
enum class Owner
{
    Administrators,        // the administrators' group
    AdministratorAccount,  // an account of the administrators' group
    System,
    TrustedInstaller,
    RunningUser,
    Other,
    Unknown,  // the owner could not be read
    NotKept,  // the volume keeps no owners nor access rules (FAT, exFAT): only links are judged
};

// Whether anyone but the accounts an owner is accepted from gets, on what is made in a folder,
// the rights to change it: on a new file to write it, delete it or change its rules; on a new
// sub-folder also to add to it. A drive's root hands Modify down to Authenticated Users by
// inherit-only entries alone, which give nothing on the root itself.
struct HandedDown
{
    bool files = false;
    bool folders = false;
};

class IOwnerSource
{
public:
    virtual ~IOwnerSource() = default;
    // The owner of the object open as `object`.
    virtual Owner OwnerOf(void* object) = 0;
    // Whether the access list of the folder open as `folder` lets anyone but the accounts an owner
    // is accepted from delete, rename or replace what it holds (OthersMayReplaceEntries).
    virtual bool OthersMayReplaceEntries(void* folder) = 0;
    // Whether the access list of the object open as `object` lets anyone but those accounts change
    // it: add entries to it, write its data or attributes (a folder made a mount point), delete or
    // rename it, or change its rules (OthersMayChange).
    virtual bool OthersMayChange(void* object) = 0;
    // What the access list of the folder open as `folder` hands down to the files and the
    // sub-folders made in it, inherit-only entries included (OthersGetOnNewEntries). A source that
    // reads no lists answers that everything is handed down: nothing is known to be closed.
    virtual HandedDown OthersGetOnNewEntries(void* folder)
    {
        (void)folder;
        return {true, true};
    }

    // The link at the full path `path`, open as itself as `link`: its own owner, and whether anyone
    // but those accounts may change it. The system's answer is the handle's; a stand-in that
    // answers by where a handle leads answers here by the link's own name.
    struct LinkFacts
    {
        Owner owner = Owner::Unknown;
        bool othersMayChange = true;
    };
    virtual LinkFacts LinkOf(const std::wstring& path, void* link)
    {
        (void)path;
        return {OwnerOf(link), OthersMayChange(link)};
    }
};

// What a name fixed by the product is found to hold.
enum class ExistingObject
{
    Own,           // may be used
    Link,          // opens as another object than its folder's entry, or is a reparse point
    ForeignOwner,  // made by someone else in a place every user may write to
};

// `allUsersPlace`: a folder every user may create names in (ProgramData, the system's temporary
// folder); elsewhere the folder's owner alone could have made the object.
ExistingObject JudgeExisting(bool link, bool allUsersPlace, Owner owner);

// An entry of a folder's access list that allows rights: whom it is for, told apart as owners
// are, the rights' mask, and where it applies: to the folder itself (not where it is inherit-only)
// and to the files and the sub-folders made in it (where it is inheritable by them).
struct FolderGrant
{
    Owner grantee = Owner::Other;
    std::uint32_t rights = 0;
    bool onFolder = true;
    bool toFiles = false;
    bool toFolders = false;
};

// The grants of a folder's access list that reach what is made in it, and with which rights.
HandedDown OthersGetOnNewEntries(const std::vector<FolderGrant>& grants);

// Whether rights on a file let their holder write it, delete it, or change its rules or owner.
bool GivesFileChangingRights(std::uint32_t rights);

// Whether rights on a folder let their holder delete, rename or replace what it holds, or give
// themselves that right.
bool GivesReplacingRights(std::uint32_t rights);

// Whether the grants on the folder itself let someone other than SYSTEM, TrustedInstaller, the
// administrators or the running account delete, rename or replace what the folder holds (deleting
// its entries, or the folder itself), or give themselves that right (its access list, its owner).
// Creating names in it is no such right: ProgramData lets every user make folders, none take
// another's.
bool OthersMayReplaceEntries(const std::vector<FolderGrant>& grants);

// The same for a volume's root, which nobody deletes or renames: the right to delete the folder
// itself counts for nothing there (a data volume's root gives users Modify).
bool OthersMayReplaceRootEntries(const std::vector<FolderGrant>& grants);

// Whether rights on an object let their holder add files or folders to it, write its data or
// attributes (which is all it takes to make an empty folder a mount point), or replace what it
// holds, delete it or change its rules (GivesReplacingRights).
bool GivesChangingRights(std::uint32_t rights);

// Whether the grants let someone other than those OthersMayReplaceEntries trusts change the object
// (GivesChangingRights): the rule for a folder whose every entry is run or read as the product's
// own (a cache folder), where a name someone else made would be taken too, and for a link a way
// follows, which another could point elsewhere.
bool OthersMayChange(const std::vector<FolderGrant>& grants);

// Why a judged object is refused, for the trace log and the script's error text; empty for Own.
std::string RefusalReason(ExistingObject verdict);

// The tries of a new name: at most this many before making it is given up.
inline constexpr unsigned kFreeNameTries = 1000;

// The name of try `attempt` for a new object: stem + extension first, then stem + attempt +
// extension ("tarq", "tarq1", ...).
std::wstring FreeNameTry(const std::wstring& stem, const std::wstring& extension, unsigned attempt);
std::string FreeNameTry(const std::string& stem, const std::string& extension, unsigned attempt);

}  // namespace core
