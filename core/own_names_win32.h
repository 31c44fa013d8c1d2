// The system's side of the setup's own names: new files and folders under a free name, held by
// the handle that made them and removed through it; an object found at a name the product fixes,
// judged as itself; and the owner read from an object's security.
#pragma once

#include "core/folder_rules.h"
#include "core/new_file.h"
#include "core/own_names.h"
#include "core/unique_handle.h"

#include <functional>
#include <string>
#include <vector>

namespace core {

// The owner in the object's security descriptor, against the well-known accounts, the token of the
// process and the members of the local administrators' group; NotKept on a volume that keeps no
// access rules. A folder's access list is read the same way, each entry's account told apart as
// an owner is.
class Win32OwnerSource final : public IOwnerSource
{
public:
    Owner OwnerOf(void* object) override;
    bool OthersMayReplaceEntries(void* folder) override;
    bool OthersMayChange(void* object) override;
    HandedDown OthersGetOnNewEntries(void* folder) override;
};

// The allowing entries of an access list (an ACL) that `counts` takes, asked of each grant's
// rights and where it applies before whom it is for is read; CREATOR OWNER is left out (it stands
// for the maker of what is made inside). False when the list cannot be read.
bool GrantsOfAccessList(void* accessList, bool (*counts)(const FolderGrant&),
                        std::vector<FolderGrant>& grants);

// What makes a new folder, given the rules it is to have: core::CreateNewFolder, or a test's that
// records what it is given.
using NewFolderMaker =
    std::function<NewFileResult(const std::wstring& path, UniqueFile& folder, const FolderRules*)>;

// A new folder where nothing is yet, held open without sharing its deletion: while held nobody can
// move or delete it, so its path keeps naming it, and it can still be listed. folder holds it only
// when Created; once released, RemoveIfSame with its identity deletes it when empty. With `rules`
// the folder is made with those and nothing of its parent's (not made when they cannot be built);
// without, it takes its parent's. The handle may read the folder's security.
NewFileResult CreateNewFolder(const std::wstring& path, UniqueFile& folder,
                              const FolderRules* rules = nullptr);

// The first free name stem[N]extension in `folder` from try `firstAttempt` on (0 is the name
// itself, then stem1, stem2, ...) that `make` makes; the path made, empty when none could be made
// (a failure other than a taken name ends the tries).
std::wstring MakeUnderFreeName(const std::wstring& folder, const std::wstring& stem,
                               const std::wstring& extension,
                               const std::function<NewFileResult(const std::wstring&)>& make,
                               unsigned firstAttempt = 0);

// A new file or folder under the first free name stem[N]extension in `folder`; the path made,
// empty when none could be made (a failure other than a taken name ends the tries).
std::wstring CreateNewFileUnderFreeName(const std::wstring& folder, const std::wstring& stem,
                                        const std::wstring& extension, UniqueFile& file);
std::wstring CreateNewFolderUnderFreeName(const std::wstring& parent, const std::wstring& stem,
                                          UniqueFile& folder, const FolderRules* rules = nullptr);

// Deletes the object open as `object` (opened with DELETE access; a folder only when empty) when
// its last handle closes.
bool DeleteByHandle(void* object);

// The object at a full path (no trailing separator) opened as itself, with the access to delete
// it where that is granted, and judged; `opened` keeps the handle when given. A path that cannot
// be opened is judged a link: nothing is known of what holds it.
ExistingObject JudgeExistingAt(const std::wstring& path, bool allUsersPlace, IOwnerSource& owners,
                               UniqueFile* opened = nullptr);

// What makes one file that file wherever its name leads: its volume and index.
struct FileIdentity
{
    unsigned long volume = 0;
    unsigned long indexHigh = 0;
    unsigned long indexLow = 0;
    bool known = false;
};
FileIdentity IdentityOf(void* object);
// The identity of the file or folder a path opens, links followed as an open follows them; not
// known when it cannot be opened.
FileIdentity IdentityAt(const std::wstring& path);
// Whether both are known and name one file.
bool SameIdentity(const FileIdentity& a, const FileIdentity& b);

// Deletes the file (or empty folder) at a full path through a handle, only while it is the object
// `made` names (a link or another object put there since is left alone). True when it was deleted.
bool RemoveIfSame(const std::wstring& path, const FileIdentity& made);

}  // namespace core
