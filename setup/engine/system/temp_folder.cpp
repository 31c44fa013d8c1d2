#include "setup/engine/system/temp_folder.h"

namespace setup::engine {

TempFolderUse JudgeTempFolder(core::Owner owner, bool othersMayReplaceEntries)
{
    // Every user may make names in a temporary folder: its owner is judged as in any such place.
    const bool ownersAccepted =
        core::JudgeExisting(false, true, owner) == core::ExistingObject::Own;
    return ownersAccepted && !othersMayReplaceEntries ? TempFolderUse::AsFound
                                                      : TempFolderUse::OwnFolderBelow;
}

}  // namespace setup::engine
