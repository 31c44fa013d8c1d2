#include "setup/deployrun/removable_media.h"

namespace setup::deployrun {

bool IsRemovableMediaGone(IRemovableMediaSystem& system, const std::string& exeDir)
{
    // Asking for the drive's type can reach another process (the mount manager under Wine) and
    // costs far more than looking for the folder, which is there on nearly every run.
    return !exeDir.empty() && !system.FolderExists(exeDir) && !system.IsOnFixedDrive(exeDir);
}

void EndAfterMediaRemoved(IRemovableMediaSystem& system, const std::string& supportDir,
                          int exitCode)
{
    system.WriteStateFile();
    system.Trace("  </RunScript>");
    system.Trace("  <Free>");
    system.Trace("  </Free>");
    system.Trace("  <CachedSupportDir>");
    if (!supportDir.empty() && system.FolderExists(supportDir))
        system.RemoveSupportDir(supportDir);
    system.Trace("  </CachedSupportDir>");
    system.Trace("  <RemovableMediaPrematureEject>");
    system.Trace("  </RemovableMediaPrematureEject>");
    system.Trace("</Quillbay>");
    system.EndProcess(exitCode);
}

}  // namespace setup::deployrun
