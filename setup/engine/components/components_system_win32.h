// The state file's store on the Windows calls, for a test that looks at its new files.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "setup/engine/components/component_state_file.h"

namespace setup::engine {

// A store of its own, as SystemStateFileStore's, with `whileHeld` called with a new file's path at
// each step that leaves it held: made, written and on the disk, and just before its rename.
std::unique_ptr<IStateFileStore> MakeWin32StateFileStore(
    std::function<void(const std::string& newFile)> whileHeld);

}  // namespace setup::engine
