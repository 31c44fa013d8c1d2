/*
 * Walks folder trees through an IFileSystemView: it lists files or sub-folders, empties a tree,
 * creates missing parents and rebuilds long names. Each public entry wraps the view in a OneWalk
 * and hands its View() down to the recursive helpers, so the whole call runs as one walk. The
 * helpers list with "*.*" and judge each entry by its attribute bits. A reparse point is never
 * recursed into, only removed or listed, and "." and ".." never count as folders.
 */
#include "setup/engine/system/folder_walk.h"

#include "setup/engine/script/path_text.h"
#include "setup/engine/system/removal_target.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {
namespace {

// The code that EInOutError carries for an empty path, matching ERROR_PATH_NOT_FOUND.
constexpr int kErrorPathNotFound = 3;

bool IsDotEntry(const FileEntry& entry)
{
    return entry.name == "." || entry.name == "..";
}

bool IsFolder(const FileEntry& entry)
{
    // A folder that is a link still passes here; callers check IsLink on their own.
    return (entry.attributes & kAttributeDirectory) != 0 && !IsDotEntry(entry);
}

bool IsLink(const FileEntry& entry)
{
    return (entry.attributes & kAttributeReparsePoint) != 0;
}

std::vector<FileEntry> SubFolders(IFileSystemView& fs, const std::string& folder)
{
    std::vector<FileEntry> folders;
    // Every entry is listed here instead of using the caller's mask, since a mask such as "*.txt"
    // would hide the sub-folders.
    for (FileEntry& entry : fs.List(IncludeBackslash(folder) + "*.*")) {
        if (IsFolder(entry))
            folders.push_back(std::move(entry));
    }
    return folders;
}

void AppendOwnFiles(IFileSystemView& fs, const std::string& folder, const std::string& mask,
                    std::vector<std::string>& files)
{
    for (const FileEntry& entry : fs.List(folder + mask)) {
        // Any directory entry is kept out of the files, "." and ".." included.
        if ((entry.attributes & kAttributeDirectory) == 0)
            files.push_back(folder + entry.name);
    }
}

void CollectFiles(IFileSystemView& fs, const std::string& folder, const std::string& mask,
                  bool recurse, std::vector<std::string>& files)
{
    if (recurse) {
        // Sub-folders are gathered before the folder's own files, so deeper results come first:
        // for A\B\x and A\y the list is A\B\x, then A\y.
        for (const FileEntry& sub : SubFolders(fs, folder)) {
            if (!IsLink(sub))
                CollectFiles(fs, folder + sub.name + "\\", mask, true, files);
        }
    }
    AppendOwnFiles(fs, folder, mask, files);
}

// Below the top, links are seen in their parent's listing and removed without being entered.
void EmptyFolder(IFileSystemView& fs, const std::string& folder, bool recurse)
{
    const std::string base = IncludeBackslash(folder);
    // The entries are listed once before any is removed, and the loop works through that list.
    for (const FileEntry& entry : fs.List(base + "*.*")) {
        if (IsDotEntry(entry))
            continue;
        const std::string path = base + entry.name;
        if ((entry.attributes & kAttributeDirectory) == 0) {
            // The attributes are reset only where they are in the way (or the file stays): a
            // file that goes at once ends the same, at less than half the calls. A link's own
            // are never what keeps it.
            if (!fs.RemoveFile(path) && !IsLink(entry)) {
                fs.SetAttributes(path, kAttributeNormal);
                fs.RemoveFile(path);
            }
        } else if (recurse) {
            if (!IsLink(entry))
                EmptyFolder(fs, path, true);
            // RemoveFolder's result is ignored: a sub-folder that stays does not stop the rest of
            // the walk.
            fs.RemoveFolder(path);  // for a link: the link only
        }
    }
}

std::vector<std::string> FindFilesIn(IFileSystemView& fs, const std::string& folderAndMask,
                                     bool recurse)
{
    // The folder part is joined straight to the names that follow, so it is expected to keep its
    // trailing '\'.
    const std::string folder = ExtractFilePath(folderAndMask);
    const std::string mask = ExtractFileName(folderAndMask);
    std::vector<std::string> files;
    if (recurse) {
        for (const FileEntry& sub : SubFolders(fs, folder)) {
            if (IsLink(sub))
                continue;
            // Each sub-folder gets its own path with the mask, and its results are moved in before
            // the folder's own files.
            for (std::string& file : FindFilesIn(fs, folder + sub.name + "\\" + mask, true))
                files.push_back(std::move(file));
        }
    }
    AppendOwnFiles(fs, folder, mask, files);
    return files;
}

std::vector<std::string> SubFoldersIn(IFileSystemView& fs, const std::string& folder, bool recurse)
{
    const std::string base = IncludeBackslash(folder);
    std::vector<std::string> folders;
    for (const FileEntry& sub : SubFolders(fs, base)) {
        const std::string path = base + sub.name;
        // A linked sub-folder is still listed but not entered. Each folder comes after its own
        // sub-folders, so A\B\C comes before A\B.
        if (recurse && !IsLink(sub)) {
            for (std::string& inner : SubFoldersIn(fs, path, true))
                folders.push_back(std::move(inner));
        }
        folders.push_back(path);
    }
    return folders;
}

}  // namespace

std::vector<std::string> GetFileList(IFileSystemView& fs, const std::string& folderAndMask,
                                     bool recurse)
{
    const OneWalk walk(fs);
    std::vector<std::string> files;
    CollectFiles(walk.View(), ExtractFilePath(folderAndMask), ExtractFileName(folderAndMask),
                 recurse, files);
    return files;
}

std::vector<std::string> FindFiles(IFileSystemView& fs, const std::string& folderAndMask,
                                   bool recurse)
{
    const OneWalk walk(fs);
    return FindFilesIn(walk.View(), folderAndMask, recurse);
}

std::vector<std::string> ListSubFolders(IFileSystemView& fs, const std::string& folder,
                                        bool recurse)
{
    const OneWalk walk(fs);
    return SubFoldersIn(walk.View(), folder, recurse);
}

void DeleteFolderTree(IFileSystemView& fs, const std::string& folder, bool recurse)
{
    // A link or mount point as the top would lead the removal out of the tree it was given.
    const OneWalk walk(fs);
    // IsRemovableFolder turns away the empty path, roots and the current folder. The link check
    // runs inside the same walk that empties the tree.
    if (!IsRemovableFolder(folder) || walk.View().IsLinkedFolder(folder))
        return;
    EmptyFolder(walk.View(), folder, recurse);
}

bool IsListedAsLink(IFileSystemView& fs, const std::string& path)
{
    const std::vector<FileEntry> entries = fs.List(path);
    // Listing a full path gives the entry itself. A missing entry, or a wildcard that matches
    // several, does not give exactly one entry and so answers false.
    return entries.size() == 1 && IsLink(entries.front());
}

bool ForceFoldersRecorded(IFileSystemView& fs, const std::string& path, rtl::TStringList& created)
{
    if (path.empty())
        throw rtl::EInOutError("Unable to create directory", kErrorPathNotFound);
    const std::string folder = ExcludeBackslash(path);
    const std::string parent = ExtractFilePath(folder);
    // A name of two characters or fewer, such as "C:", counts as existing, and a parent equal to
    // the folder means a root that cannot be stripped further.
    if (folder.size() <= 2 || fs.FolderExists(folder) || parent == folder)
        return true;
    // A relative name without a folder part lies in the current folder, which exists.
    if (!parent.empty() && !ForceFoldersRecorded(fs, parent, created))
        return false;
    // When a parent fails, this folder is never tried. The parents already created stay in the
    // list even when the call answers false.
    if (!fs.CreateFolder(folder))
        return false;
    // Folders are added on the way back out of the recursion, so the outermost comes first: for
    // C:\A\B with neither present, the list gets C:\A, then C:\A\B.
    created.Add(folder);
    return true;
}

std::string GetLongPath(IFileSystemView& fs, const std::string& path)
{
    const std::string p = CleanPathEnd(path);
    const std::string folder = ExtractFilePath(p);
    // A root, whose folder part is itself, ends the recursion.
    if (folder == p)
        return p;
    const std::vector<FileEntry> found = fs.List(p);
    // A component that is not found leaves the path as given from that point on; otherwise the
    // first listed entry supplies the long name.
    if (found.empty())
        return p;
    // A relative name has no folder to rebuild; joining it to an empty one would make it rooted.
    if (folder.empty())
        return found.front().name;
    return GetLongPath(fs, folder) + "\\" + found.front().name;
}

}  // namespace setup::engine
