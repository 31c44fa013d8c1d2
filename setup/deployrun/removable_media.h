// The end of a run whose own removable media was taken out: the program cannot return through
// code on that media, so it records what it must and ends the process at once.
#pragma once

#include <string>

namespace setup::deployrun {

// What the check and the early end reach of the system.
class IRemovableMediaSystem
{
public:
    virtual ~IRemovableMediaSystem() = default;
    // The drive that holds the folder is a fixed disk.
    virtual bool IsOnFixedDrive(const std::string& folder) = 0;
    virtual bool FolderExists(const std::string& folder) = 0;
    // The installer cache's state file of the run, unless the run suppressed it.
    virtual void WriteStateFile() = 0;
    virtual void Trace(const std::string& line) = 0;
    virtual void RemoveSupportDir(const std::string& folder) = 0;
    // Ends the process; a fake may return.
    virtual void EndProcess(int exitCode) = 0;
};

// The program's folder lies on a drive that is not a fixed disk and is no longer there.
bool IsRemovableMediaGone(IRemovableMediaSystem& system, const std::string& exeDir);

// Writes the state file, closes the trace as start-up would and removes the support folder,
// then ends the process with the exit code.
void EndAfterMediaRemoved(IRemovableMediaSystem& system, const std::string& supportDir,
                          int exitCode);

}  // namespace setup::deployrun
