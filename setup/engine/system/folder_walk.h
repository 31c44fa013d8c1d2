// Folder trees: listing files and sub-folders, creating a folder with its parents while recording
// what was created, and emptying a tree. No walk descends through a reparse point (junction or
// symbolic link): it could lead outside the tree or back into it. Each call is one walk
// (IFileSystemView::NewWalk): a folder is judged once, so one swapped for a link while the walk
// runs is not walked into.
#pragma once

#include <string>
#include <vector>

#include "setup/engine/system/file_system_view.h"
#include "setup/rtl/string_list.h"

namespace setup::engine {

// Full paths of the files matching "folder\mask"; with recurse, each sub-folder's results
// (recursively) come before the folder's own files.
std::vector<std::string> GetFileList(IFileSystemView& fs, const std::string& folderAndMask,
                                     bool recurse);
std::vector<std::string> FindFiles(IFileSystemView& fs, const std::string& folderAndMask,
                                   bool recurse);
// Full paths (no trailing '\') of the sub-folders; with recurse each one's own sub-folders come
// before it. A linked folder is listed but not entered.
std::vector<std::string> ListSubFolders(IFileSystemView& fs, const std::string& folder,
                                        bool recurse);
// Deletes the folder's files (a file that does not go at once has its attributes reset to
// normal and is deleted again); with recurse empties and removes each
// sub-folder too. The folder itself stays. Links are removed, never followed. A folder that is
// not removable (the empty path, a drive's or share's root, the current folder), or that is itself
// a link or mount point, is left alone.
void DeleteFolderTree(IFileSystemView& fs, const std::string& folder, bool recurse);
// Whether the entry a full path names is listed as a link (see IFileSystemView::List).
bool IsListedAsLink(IFileSystemView& fs, const std::string& path);
// Creates the folder and its missing parents, appending each created folder (outermost first)
// to the list. An empty path raises EInOutError "Unable to create directory" (code 3).
bool ForceFoldersRecorded(IFileSystemView& fs, const std::string& path, rtl::TStringList& created);
// The path rebuilt from the long names of its components; unchanged from the first component
// that does not exist.
std::string GetLongPath(IFileSystemView& fs, const std::string& path);

}  // namespace setup::engine
