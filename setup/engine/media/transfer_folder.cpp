#include "setup/engine/media/transfer_folder.h"

#include <vector>

#include "setup/engine/script/path_text.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/string_list.h"

namespace setup::engine {

namespace {

bool IsDotEntry(const FileEntry& entry)
{
    return entry.name == "." || entry.name == "..";
}

bool IsFolder(const FileEntry& entry)
{
    return (entry.attributes & kAttributeDirectory) != 0;
}

// The files of one listed folder, its sub-folders' first; `from` and `to` end with '\'.
bool TransferTree(IMediaFiles& files, const std::string& from, const std::string& to, bool move)
{
    std::vector<FileEntry> entries = files.List(from + "*.*");
    std::erase_if(entries, IsDotEntry);
    // A move or copy of a link reaches what it names: the media is not whole without it.
    for (const FileEntry& entry : entries) {
        if ((entry.attributes & kAttributeReparsePoint) != 0)
            return false;
    }
    for (const FileEntry& entry : entries) {
        if (IsFolder(entry) &&
            !TransferTree(files, from + entry.name + "\\", to + entry.name + "\\", move))
            return false;
    }
    bool targetReady = false;
    for (const FileEntry& entry : entries) {
        if (IsFolder(entry))
            continue;
        if (!targetReady && !ForceOwnMediaFolder(files, to))
            return false;
        targetReady = true;
        const std::string placed = to + entry.name;
        if (move ? !PutFileInPlace(files, from + entry.name, placed)
                 : !files.Copy(from + entry.name, placed, true))
            return false;
    }
    return true;
}

}  // namespace

bool ForceMediaFolder(IMediaFiles& files, const std::string& folder)
{
    const std::string path = ExcludeBackslash(folder);
    if (path.empty())
        return false;
    rtl::TStringList created;
    try {
        ForceFoldersRecorded(files, path, created);
    } catch (const rtl::Exception&) {
        return false;
    }
    return files.FolderExists(path);
}

bool ForceOwnMediaFolder(IMediaFiles& files, const std::string& folder)
{
    // What exists of it is judged first, so that no folder is made through a link.
    // A drive ("C:", two characters) is its root here, never its current folder.
    std::string existing = ExcludeBackslash(folder);
    while (existing.size() > 2 && !files.FolderExists(existing)) {
        const std::string parent = ExcludeBackslash(ExtractFilePath(existing));
        if (parent.size() >= existing.size())
            break;
        existing = parent;
    }
    if (existing.size() > 2 && files.IsLinkedFolder(existing))
        return false;
    return ForceMediaFolder(files, folder) && !files.IsLinkedFolder(folder);
}

bool PutCopyInPlace(IMediaFiles& files, const std::string& from, const std::string& to)
{
    const std::string folder = ExtractFilePath(to);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string copy = folder + "~tarq" + std::to_string(attempt) + ".tmp";
        if (files.FileExists(copy))
            continue;
        if (!files.Copy(from, copy, false)) {
            files.RemoveFile(copy);
            return false;
        }
        if (!files.MoveReplacing(copy, to)) {
            files.RemoveFile(copy);
            return false;
        }
        return true;
    }
    return false;
}

bool PutFileInPlace(IMediaFiles& files, const std::string& from, const std::string& to)
{
    files.SetAttributes(to, kAttributeNormal);
    if (files.MoveReplacing(from, to))
        return true;
    if (!files.FileExists(from))
        return false;
    // Another volume: the copy is made whole under a name of its own first.
    if (!PutCopyInPlace(files, from, to))
        return false;
    files.RemoveFile(from);
    return true;
}

bool TransferFolder(IMediaFiles& files, const std::string& source, const std::string& target,
                    bool move)
{
    const OneTransfer transfer(files);
    IMediaFiles& view = transfer.View();
    const std::string from = IncludeBackslash(source);
    const std::string to = IncludeBackslash(target);
    // A link at the source or above it leads to another tree than the one named.
    if (view.IsLinkedFolder(from) || !TransferTree(view, from, to, move))
        return false;
    if (move) {
        DeleteFolderTree(view, from, true);
        view.RemoveFolder(ExcludeBackslash(from));
    }
    return true;
}

}  // namespace setup::engine
