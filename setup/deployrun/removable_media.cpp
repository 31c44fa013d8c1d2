#include "setup/deployrun/removable_media.h"

namespace setup::deployrun {

bool IsRemovableMediaGone(IRemovableMediaSystem& system, const std::string& exeDir)
{
    return !exeDir.empty() && !system.IsOnFixedDrive(exeDir) && !system.FolderExists(exeDir);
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
