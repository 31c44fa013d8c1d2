// The places a folder of the run's own may lie in (PrivatePlacesFor), as the running system names
// them, the account's own folders, and whether the run is elevated: a test gives its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "setup/engine/system/temp_folder.h"

namespace setup::engine {

struct TempPlaces
{
    // Whether the run is elevated.
    std::function<bool()> elevated;
    // The full path of a place other than TempItself; empty where the system names none.
    std::function<std::wstring(PrivatePlace)> folder;
    // The account's own folders (its profile, its local application data): only a missing
    // temporary folder that lies in one of them is the account's to make.
    std::function<std::vector<std::wstring>()> accountFolders;
};

// The running system's: asked only where the temporary folder does not serve.
TempPlaces SystemTempPlaces();

// Whether the process token is elevated; nothing where the system does not tell (before Vista).
std::optional<bool> ProcessTokenElevation();

// An elevated token, or SYSTEM's; before Vista, a token holding the administrators' group.
bool RunsElevated();

}  // namespace setup::engine
