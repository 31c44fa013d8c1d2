#include "setup/engine/media/transfer_folder.h"

#include "setup/engine/script/path_text.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/string_list.h"

namespace setup::engine {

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

bool PutFileInPlace(IMediaFiles& files, const std::string& from, const std::string& to)
{
    files.SetAttributes(to, kAttributeNormal);
    if (files.MoveReplacing(from, to))
        return true;
    if (!files.FileExists(from))
        return false;
    // Another volume: the copy is made whole under a name of its own first.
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
        files.RemoveFile(from);
        return true;
    }
    return false;
}

bool TransferFolder(IMediaFiles& files, const std::string& source, const std::string& target,
                    bool move)
{
    const std::string from = IncludeBackslash(source);
    const std::string to = IncludeBackslash(target);
    for (const std::string& file : GetFileList(files, from + "*.*", true)) {
        // A move or copy of a link reaches what it names: the media is not whole without it.
        if (IsListedAsLink(files, file))
            return false;
        const std::string relative = ExtractFilePath(file).substr(from.size());
        if (!ForceMediaFolder(files, to + relative))
            return false;
        const std::string placed = to + relative + ExtractFileName(file);
        if (move) {
            if (!PutFileInPlace(files, file, placed))
                return false;
        } else if (!files.Copy(file, placed, true)) {
            return false;
        }
    }
    if (move) {
        DeleteFolderTree(files, from, true);
        files.RemoveFolder(ExcludeBackslash(from));
    }
    return true;
}

}  // namespace setup::engine
