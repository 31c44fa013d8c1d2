/*
 * Puts acquired media files into the data folder through an IMediaFiles interface.
 * PlaceExtractedMedia walks the file table three lines at a time inside one OneTransfer view,
 * checks folders for links before any file passes through them, then moves the rest of the
 * extracted tree under the media's name. CopyToCache refreshes a cache copy when the sizes differ.
 * CopyOfflineMedia copies or moves the offline and mergemod trees file by file, reporting progress
 * and stopping when asked.
 */
#include "setup/engine/media/media_placement.h"

#include <map>

#include "setup/engine/media/transfer_folder.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/folder_walk.h"

namespace setup::engine {

namespace {

// Folds only ASCII A to Z; every other byte, including non-ASCII letters, is left as it is, so
// comparisons built on it are case-blind for ASCII alone.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool StartsWithFolder(const std::string& path, const std::string& folder)
{
    // The trailing backslash keeps sibling folders apart: for folder "C:\Temp" the prefix is
    // "c:\temp\", so "C:\Temp2\a.cab" does not match.
    const std::string prefix = Lower(IncludeBackslash(folder));
    // An empty folder matches no path, so with no temporary folder every file is copied rather
    // than moved.
    return folder.size() > 0 && Lower(path).rfind(prefix, 0) == 0;
}

}  // namespace

bool PlaceExtractedMedia(IMediaFiles& files, const std::vector<std::string>& fileTable,
                         const ExtractedMedia& media)
{
    const OneTransfer transfer(files);
    IMediaFiles& view = transfer.View();
    // For extractionFolder "C:\T\tarq1" and base "Core" this is "C:\T\tarq1\Core\".
    const std::string mediaFolder = IncludeBackslash(media.extractionFolder) + media.base + "\\";
    const std::string dataDir = IncludeBackslash(media.dataDir);
    // The extracted tree with every folder above it, judged once: no row's file comes from
    // elsewhere through a link.
    if (view.IsLinkedFolder(mediaFolder))
        return false;
    std::map<std::string, std::string> placed;  // source -> target, in lower case
    // Only whole rows count: with 7 lines, rows 0 and 3 are read and the lone seventh line is
    // ignored.
    for (std::size_t row = 0; row + 2 < fileTable.size(); row += 3) {
        if (Lower(fileTable[row]) != Lower(media.base))
            continue;
        const std::string& storedPath = fileTable[row + 1];
        // For dataDir "C:\Data\" and a third line "Bin" this gives "C:\Data\Bin\".
        const std::string targetFolder = IncludeBackslash(dataDir + fileTable[row + 2]);
        // A failure here ends the placement; files placed by earlier rows stay where they went.
        if (!ForceOwnMediaFolder(view, targetFolder))
            return false;
        // Only the stored path's file name is kept, so its subfolders do not reach the target.
        const std::string target = targetFolder + ExtractFileName(storedPath);
        const std::string source = mediaFolder + storedPath;
        if (view.IsLinkedFolder(ExtractFilePath(source)))
            return false;
        // A file named by two rows: the first row moved it away, so it comes back from there.
        if (!view.FileExists(source)) {
            // Keys are lower-cased, so two rows whose stored paths differ only in case count as
            // the same file.
            const auto earlier = placed.find(Lower(source));
            if (earlier != placed.end())
                view.Copy(earlier->second, source, false);
        }
        if (!PutFileInPlace(view, source, target))
            return false;
        // Records the latest target, which a later row naming the same file copies back from.
        placed[Lower(source)] = target;
    }
    // Whatever no row took moves whole into, for example, "C:\Data\Core".
    return TransferFolder(view, mediaFolder, dataDir + media.base, true);
}

bool CopyToCache(IMediaFiles& files, const std::string& source, const std::string& target,
                 bool compress)
{
    // With no drive in the target, or with equal sizes, nothing is copied and the call still
    // reports success.
    if (ExtractFileDrive(target).empty() || files.Size(source) == files.Size(target))
        return true;
    const std::string folder = ExtractFilePath(target);
    ForceMediaFolder(files, folder);
    files.Compress(ExcludeBackslash(folder), compress);
    // The folder's existence is checked here instead of the result of ForceMediaFolder.
    return files.FolderExists(ExcludeBackslash(folder)) && files.Copy(source, target, true);
}

bool CopyOfflineMedia(IMediaFiles& files, const OfflineMedia& media,
                      const OfflineCopyEvents& events)
{
    events.progress("$IGNORE$", 0);
    // An empty source stays empty: the folders are then found relative to the current folder.
    std::string source =
        media.sourceDataDir.empty() ? std::string() : IncludeBackslash(media.sourceDataDir);
    // For example, "D:\Pkg\Data\" without an "offline" folder becomes "D:\Pkg\".
    if (!source.empty() && !files.FolderExists(source + "offline"))
        source = IncludeBackslash(ExtractFilePath(ExcludeBackslash(source)));
    std::vector<std::string> list = GetFileList(files, source + "offline\\*.*", true);
    // Offline files come first in the list; this count marks where the mergemod files begin.
    const std::size_t offlineCount = list.size();
    for (std::string& file : GetFileList(files, source + "mergemod\\*.*", true))
        list.push_back(std::move(file));

    const std::string target = IncludeBackslash(media.targetDataDir);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool offline = i < offlineCount;
        const std::string prefix = source + (offline ? "offline\\" : "mergemod\\");
        const std::string targetBase = offline ? target + "offline\\" : target;
        // For 4 files the percents are 1, 26, 51 and 76.
        const auto percent =
            static_cast<std::int64_t>(std::min<std::size_t>(i * 100 / list.size() + 1, 100));
        events.progress("$IGNORE$", percent);
        // This is checked before each file, so files already placed stay placed.
        if (events.terminated && events.terminated())
            return false;
        const std::string& file = list[i];
        // For "D:\Pkg\offline\a\b.cab" with prefix "D:\Pkg\offline\" this gives "a\".
        const std::string relative = ExtractFilePath(file).substr(prefix.size());
        if (!ForceMediaFolder(files, targetBase + relative))
            return false;
        const std::string name = ExtractFileName(file);
        events.progress(name + ", " + std::to_string(percent) + events.percentComplete, percent);
        const std::string placed = targetBase + relative + name;
        // A file already at the target is left untouched and not compressed again.
        if (!files.FileExists(placed)) {
            files.SetAttributes(placed, kAttributeNormal);
            // If the move fails, the copy below is tried instead.
            const bool moved =
                StartsWithFolder(file, media.temporaryFolder) && files.Move(file, placed);
            if (!moved)
                files.Copy(file, placed, false);
            if (media.compress)
                files.Compress(placed, true);
        }
        // This catches a copy that failed, because the copy's own result is not checked.
        if (!files.FileExists(placed))
            return false;
    }
    return true;
}

}  // namespace setup::engine
