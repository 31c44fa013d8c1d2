// Links the system does not mark as such: under Wine a host symbolic link is listed as an ordinary
// file or folder, and every open, move or deletion of it reaches what it names. Such an entry is
// told by opening it: the object opened is not its folder's entry of that name. Junctions and
// symbolic links of Windows open as themselves (without following) and pass the test; their
// reparse tag tells them. A check that cannot tell (a final path that cannot be read, an entry
// that cannot be opened) answers that the object opens elsewhere: it is then left alone.
#pragma once

#include "core/link_rule.h"
#include "core/unique_handle.h"

#include <set>
#include <string>

namespace core {

// The system's final paths: a folder's read from the folder opened with links followed, an
// object's from its handle.
class Win32FinalPaths final : public IFinalPaths
{
public:
    std::optional<std::wstring> OfFolder(const std::wstring& folder) override;
    std::optional<std::wstring> OfObject(void* object) override;
    std::optional<std::wstring> ListedName(const std::wstring& path) override;
    bool Same(const std::wstring& a, const std::wstring& b) override;
    std::optional<std::wstring> OfFolderInSystemForm(const std::wstring& folder) override;
    std::optional<std::wstring> OfObjectInSystemForm(void* object) override;
};

// The link rule for one walk: every folder's final path is read once, when it is first judged.
class WalkLinkCheck
{
public:
    // Whether the object a full path names (a stream suffix addresses its file) opens as another
    // object than its folder's entry; true when it cannot be told.
    bool OpensElsewhere(const std::wstring& path);
    // The same for that object already opened as `handle`.
    bool OpensElsewhere(void* handle, const std::wstring& path);
    // Whether `folder`'s entry `name` opens elsewhere. A folder entry that does not is kept, so its
    // own entries are judged against the final path read here.
    bool EntryOpensElsewhere(const std::wstring& folder, const std::wstring& name, bool isFolder);
    // Whether a full path's folder, or one above it up to its root, is a link: a junction, a
    // symbolic link or a mount point of Windows, or one that opens as another object than its
    // parent's entry; true when it cannot be told (a folder missing among them). Each folder is
    // judged once and kept, so what lies below it is judged against the final path read then.
    bool LinkOnTheWay(const std::wstring& fullFolder);
    // The link at a full path counted as a folder of the way from now on (a volume mounted in a
    // folder, gone through as given): what lies below it is judged against the final path of the
    // folder it opens.
    void GoThrough(const std::wstring& link) { m_ownFolders.insert(link); }

private:
    bool IsOwnFolder(const std::wstring& folder);

    Win32FinalPaths m_paths;
    LinkRule m_rule;
    // The folders found their parents' own, as they were spelled.
    std::set<std::wstring> m_ownFolders;
};

// One folder's entries, judged against the folder's final path (looked up once).
class FolderLinkCheck
{
public:
    explicit FolderLinkCheck(const std::wstring& folder);
    // Whether the entry `name` of the folder opens as another object. True when it cannot be told
    // (the entry cannot be opened, a final path cannot be read).
    bool OpensElsewhere(const std::wstring& name) const;
    // The same for the entry already opened as `handle`.
    bool OpensElsewhere(void* handle, const std::wstring& name) const;

private:
    std::wstring m_folder;
    mutable Win32FinalPaths m_paths;
    mutable LinkRule m_rule;
};

// The check for the entries a full path or pattern names: those of its folder part (none without
// one: every entry then counts as opening elsewhere).
FolderLinkCheck LinkCheckForEntriesOf(const std::wstring& pathOrPattern);

// Whether the object a full path names (a stream suffix addresses its file) opens as another
// object than its folder's entry; true when it cannot be told.
bool OpensElsewhere(const std::wstring& path);

// The same for that object already opened as `handle`.
bool OpensElsewhere(void* handle, const std::wstring& path);

// Whether the object opened as `handle` (as itself: a link of Windows not followed) at a full path
// is a file of its own: no link, no folder, no other names (its data would be theirs too), and it
// opens as its folder's entry. False when it cannot be told.
bool IsSoleFile(void* handle, const std::wstring& path);

// The object a full path names opened as itself (a link of Windows is not followed), for `access`
// and reading its attributes, shared for all; nothing, with ERROR_ACCESS_DENIED, when it opens as
// another object than its folder's entry by the walk's check.
UniqueFile OpenCheckedEntry(WalkLinkCheck& links, const std::wstring& path, unsigned long access);

}  // namespace core
