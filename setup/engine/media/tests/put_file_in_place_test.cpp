// Putting an extracted file in place of an old one, on one volume and across two, over files kept
// in memory whose drive letters are the volumes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "setup/engine/media/transfer_folder.h"

namespace {

using namespace setup::engine;

// A path-to-content map standing in for disks, where a path's first two characters name its
// volume. Listing is empty and folder calls succeed, so only the file calls PutFileInPlace makes
// carry state.
class VolumeFiles : public IMediaFiles
{
public:
    std::vector<FileEntry> List(const std::string&) override { return {}; }
    bool FolderExists(const std::string&) override { return true; }
    bool CreateFolder(const std::string&) override { return true; }
    // Succeeds only on an existing file and leaves the map unchanged.
    bool SetAttributes(const std::string& path, std::uint32_t) override { return FileExists(path); }
    bool RemoveFile(const std::string& path) override { return files.erase(path) != 0; }
    bool RemoveFolder(const std::string&) override { return true; }

    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    bool Move(const std::string& from, const std::string& to) override
    {
        // A plain rename never overwrites an existing target.
        if (!FileExists(from) || FileExists(to))
            return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool MoveReplacing(const std::string& from, const std::string& to) override
    {
        // A replacing rename works only within one volume. For example, "C:\tarq\app.exe" to
        // "D:\data\app.exe" compares "C:" with "D:" and fails, which sends PutFileInPlace to its
        // copy path. A target in inUse also refuses.
        if (!FileExists(from) || from.substr(0, 2) != to.substr(0, 2) || inUse.count(to) != 0)
            return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool Copy(const std::string& from, const std::string& to, bool overwrite) override
    {
        if (!FileExists(from) || (!overwrite && FileExists(to)))
            return false;
        // A failing copy still leaves a one-character partial file at the destination, so that
        // file must be removed for the case to pass.
        files[to] = copyFails ? files[from].substr(0, 1) : files[from];
        return !copyFails;
    }
    std::uint64_t Size(const std::string& path) override
    {
        return FileExists(path) ? files[path].size() : 0;
    }
    void Compress(const std::string&, bool) override {}

    std::map<std::string, std::string> files;
    std::set<std::string> inUse;  // open elsewhere: cannot be replaced
    bool copyFails = false;       // a copy stops part-way
};

TEST(PutFileInPlace, TheOldFileStaysUntilTheNewOneIsWholeInItsPlace)
{
    struct Case
    {
        const char* what;
        std::string from;
        std::map<std::string, std::string> extra;  // besides the old file
        bool copyFails;
        bool inUse;
        bool placed;
    };
    const std::string target = "D:\\data\\app.exe";
    // In the stranger's case, "~tarq0.tmp" must survive untouched: PutCopyInPlace skips that
    // existing name and copies under "~tarq1.tmp".
    const std::vector<Case> cases = {
        {"a rename on one volume", "D:\\tarq\\app.exe", {}, false, false, true},
        {"a copy from another volume", "C:\\tarq\\app.exe", {}, false, false, true},
        {"beside a stranger's file of the copy's first name",
         "C:\\tarq\\app.exe",
         {{"D:\\data\\~tarq0.tmp", "not ours"}},
         false,
         false,
         true},
        {"a copy that fails part-way", "C:\\tarq\\app.exe", {}, true, false, false},
        {"an old file in use", "D:\\tarq\\app.exe", {}, false, true, false},
        {"an old file in use, across volumes", "C:\\tarq\\app.exe", {}, false, true, false},
        {"no new file", "C:\\tarq\\gone.exe", {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolumeFiles files;
        files.files = c.extra;
        files.files[target] = "old";
        // The "gone" case has no source file, so both the rename and the copy path fail and
        // nothing may change.
        if (c.from.find("gone") == std::string::npos)
            files.files[c.from] = "new";
        files.copyFails = c.copyFails;
        if (c.inUse)
            files.inUse.insert(target);
        const std::map<std::string, std::string> before = files.files;

        EXPECT_EQ(PutFileInPlace(files, c.from, target), c.placed);
        std::map<std::string, std::string> expected = before;
        if (c.placed) {
            expected.erase(c.from);
            expected[target] = "new";
        }
        // The whole map is compared, so a leftover temporary copy, a stray source or a lost old
        // file each fail the case. When nothing is placed, every file must be as it started.
        EXPECT_EQ(files.files, expected);
    }
}

}  // namespace
