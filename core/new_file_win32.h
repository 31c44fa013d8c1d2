// A new file opened for writing where nothing is yet (CREATE_NEW), with the access to read its
// identity and to delete it through its handle.
#pragma once

#include "core/folder_rules.h"
#include "core/new_file.h"
#include "core/unique_handle.h"

#include <functional>
#include <string>
#include <string_view>

namespace core {

// What CreateNewFile opens a new file for: writing, its identity and its removal by its handle.
inline constexpr unsigned long kNewFileAccess = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES;

// file holds the new file only when Created, open for writing and for its removal by its handle,
// with `extraAccess` beside. With `rules` the file is made with those and nothing of its folder's
// (not made when they cannot be built); without, it takes its folder's.
NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file,
                            unsigned long extraAccess = 0, const FolderRules* rules = nullptr);

// The same with the handle's access and sharing the caller's: a file held while others add to it.
// With `folder` (a folder held open as itself) the file is made in that folder through its
// handle, under the last part of `path`: a folder put at the path's folder name since it was
// opened (a link moved in for it) is not reached.
NewFileResult CreateNewFileOpenedAs(const std::wstring& path, UniqueFile& file,
                                    unsigned long access, unsigned long share,
                                    const FolderRules* rules, void* folder = nullptr);

// What makes a new file, given its handle's access and sharing, the rules it is to have and the
// folder held to make it in (none: by path): CreateNewFileOpenedAs, or a test's that records what
// it is given.
using NewFileMaker =
    std::function<NewFileResult(const std::wstring& path, UniqueFile& file, unsigned long access,
                                unsigned long share, const FolderRules* rules, void* folder)>;

// The object named `name` in the folder held open as `folder`, opened through that handle as
// itself (a link of Windows is not followed), with `access` and reading its attributes; nothing
// when it cannot be opened (the last error says why).
UniqueFile OpenInFolder(void* folder, const std::wstring& name, unsigned long access,
                        unsigned long share);

// An entry a folder lists: its name, attributes and last writing (the system's 100 ns units).
struct ListedEntry
{
    std::wstring_view name;
    unsigned long attributes = 0;
    long long lastWrite = 0;
};
// Each entry the folder open as `folder` (listing, synchronous) lists but its own two, until
// `visit` answers false; false only when the listing failed.
bool ForEachListed(void* folder, const std::function<bool(const ListedEntry&)>& visit);

// A folder opened to be held: listing it is access to its data, so a handle that does not share
// deletion keeps it from being renamed or deleted while it is held.
inline constexpr unsigned long kHeldFolderAccess =
    FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
inline constexpr unsigned long kHeldFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A folder held where another's open refuses that hold for sharing (it lists the folder sharing
// nothing, or has it open to rename): no access to its data, which the system checks against no
// sharing and which refuses nobody's open. What keeps such a folder from being renamed on Windows
// is a handle held below it, as for any folder held (Wine renames it all the same).
inline constexpr unsigned long kWeakHeldFolderAccess = FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// What opens one folder as itself with the access and sharing given (by its path, or through a
// held folder's handle).
using FolderOpener = std::function<UniqueFile(unsigned long access, unsigned long share)>;

// A folder opened by `open` to be held, its rules readable where they may be read: listing it
// without sharing its deletion (kHeldFolderAccess, kHeldFolderShare), or only passing through it
// where listing is denied (C:\Windows\Temp for a standard user), which counts in the checks of
// sharing as listing does; where another's open refuses that for sharing, kWeakHeldFolderAccess
// shared for all, so that nothing another account holds open stops the run. Nothing when it does
// not open (the last error says why).
UniqueFile HoldFolder(const FolderOpener& open);

// A new folder `name` made in the folder held open as `folder`, through its handle, and opened as
// `made` to be held (kHeldFolderAccess, kHeldFolderShare, with its rules readable); Taken when
// something is at the name. With `rules` it is made with those and nothing of its parent's (not
// made when they cannot be built); without, it takes its parent's.
NewFileResult CreateNewFolderIn(void* folder, const std::wstring& name, UniqueFile& made,
                                const FolderRules* rules = nullptr);

// What became of a folder made on a way.
enum class FolderOnWay
{
    Made,
    Taken,      // something is at the name already
    Elsewhere,  // made, but its path leads elsewhere now (a folder above it swapped for a link):
                // removed again
    Failed,
};

// The folder at the full path `path` (no trailing separator) made new in `parent`, the held handle
// of the folder above it, as CreateNewFolderIn makes it (its rules in the making call), then
// checked to be the folder its path names: where the path opens another object or none, what was
// made is removed through its parent's handle and Elsewhere answered. `made` holds it when Made.
FolderOnWay MakeFolderOnWay(void* parent, const std::wstring& path, UniqueFile& made,
                            const FolderRules* rules);

// A folder made on a way as a new file's making answers: Elsewhere, made and removed again, is a
// failure to its caller.
NewFileResult AsNewFileResult(FolderOnWay made);

// What makes a folder on a way as MakeFolderOnWay does: that, or a test's that acts between two
// makings.
using FolderOnWayMaker = std::function<FolderOnWay(void* parent, const std::wstring& path,
                                                   UniqueFile& made, const FolderRules* rules)>;

}  // namespace core
