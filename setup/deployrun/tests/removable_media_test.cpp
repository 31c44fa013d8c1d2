/*
 * Checks how a setup run notices that the media it started from was taken out, and what it does
 * then. FakeMediaSystem answers from two sets: fixedDrives, keyed by drive letter and colon, and
 * folders, keyed by full path. It counts each fixed-drive question and logs every state write,
 * trace line, removal and end into steps, so one vector shows the order of calls. The first test
 * runs IsRemovableMediaGone over a table of cases, and the second checks the whole step list of
 * EndAfterMediaRemoved.
 */
#include "setup/deployrun/removable_media.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace setup::deployrun {
namespace {

// Drives by letter, folders that exist, and every step in order.
class FakeMediaSystem : public IRemovableMediaSystem
{
public:
    bool IsOnFixedDrive(const std::string& folder) override
    {
        ++driveQuestions;
        // The first two characters are taken as the drive, so "D:\Setup\" is looked up as "D:". An
        // empty path gives an empty key, which is never in the set, so it counts as not fixed.
        return fixedDrives.count(folder.substr(0, 2)) != 0;
    }
    bool FolderExists(const std::string& folder) override { return folders.count(folder) != 0; }
    void WriteStateFile() override { steps.push_back("state file"); }
    void Trace(const std::string& line) override { steps.push_back(line); }
    void RemoveSupportDir(const std::string& folder) override
    {
        steps.push_back("remove " + folder);
        // Erasing the folder lets a later FolderExists call see it as gone, as a real removal
        // would.
        folders.erase(folder);
    }
    void EndProcess(int exitCode) override { steps.push_back("end " + std::to_string(exitCode)); }

    // Only C: is a fixed disk unless a test changes the set, so every D: path counts as removable
    // media.
    std::set<std::string> fixedDrives{"C:"};
    std::set<std::string> folders;
    std::vector<std::string> steps;
    int driveQuestions = 0;
};

TEST(RemovableMedia, GoneOnlyWhenTheProgramsFolderLeftADriveThatIsNoFixedDisk)
{
    struct Case
    {
        const char* exeDir;
        bool exists;
        bool gone;
    };
    const Case cases[] = {
        {"D:\\Setup\\", false, true},   // the disc was taken out
        {"D:\\Setup\\", true, false},   // still in the drive
        {"C:\\Setup\\", false, false},  // a fixed disk: a folder removed by other means
        {"C:\\Setup\\", true, false},  {"", false, false},
    };
    for (const Case& c : cases) {
        FakeMediaSystem system;
        if (c.exists)
            system.folders.insert(c.exeDir);
        EXPECT_EQ(IsRemovableMediaGone(system, c.exeDir), c.gone) << c.exeDir << " " << c.exists;
        // The drive is asked about only when the folder is gone: every other run is spared it.
        EXPECT_EQ(system.driveQuestions, !c.exists && *c.exeDir ? 1 : 0) << c.exeDir;
    }
}

TEST(RemovableMedia, TheEarlyEndRecordsTheStateClosesTheTraceAndRemovesTheSupportFolder)
{
    FakeMediaSystem system;
    system.folders.insert("C:\\Temp\\qbr1\\");
    // The exit code 7 must come out unchanged in the last step, "end 7".
    EndAfterMediaRemoved(system, "C:\\Temp\\qbr1\\", 7);
    // The state file is written before any trace line. The support folder's removal sits between
    // the CachedSupportDir marks, and the process ends only after the closing </Quillbay>.
    const std::vector<std::string> expected = {"state file",
                                               "  </RunScript>",
                                               "  <Free>",
                                               "  </Free>",
                                               "  <CachedSupportDir>",
                                               "remove C:\\Temp\\qbr1\\",
                                               "  </CachedSupportDir>",
                                               "  <RemovableMediaPrematureEject>",
                                               "  </RemovableMediaPrematureEject>",
                                               "</Quillbay>",
                                               "end 7"};
    EXPECT_EQ(system.steps, expected);
}

}  // namespace
}  // namespace setup::deployrun
