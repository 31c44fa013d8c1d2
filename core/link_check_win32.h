// Links the system does not mark as such: under Wine a host symbolic link is listed as an ordinary
// file or folder, and every open, move or deletion of it reaches what it names. Such an entry is
// told by opening it: the object opened is not its folder's entry of that name. Junctions and
// symbolic links of Windows open as themselves (without following) and pass the test; their
// reparse tag tells them.
#pragma once

#include <string>

namespace core {

// One folder's entries, judged against the folder's own final path (looked up once).
class FolderLinkCheck
{
public:
    explicit FolderLinkCheck(const std::wstring& folder);
    // Whether the entry `name` of the folder opens as another object. False when it cannot be
    // told (the entry or the folder cannot be opened).
    bool OpensElsewhere(const std::wstring& name) const;
    // The same for the entry already opened as `handle`.
    bool OpensElsewhere(void* handle, const std::wstring& name) const;

private:
    std::wstring m_folder;
    std::wstring m_finalFolder;  // empty: nothing can be told
};

// The check for the entries a full path or pattern names: those of its folder part (none without
// one).
FolderLinkCheck LinkCheckForEntriesOf(const std::wstring& pathOrPattern);

// Whether the object a full path names (a stream suffix addresses its file) opens as another
// object than its folder's entry.
bool OpensElsewhere(const std::wstring& path);

// The same for that object already opened as `handle`.
bool OpensElsewhere(void* handle, const std::wstring& path);

}  // namespace core
