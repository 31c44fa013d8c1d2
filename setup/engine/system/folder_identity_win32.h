// Folders told by what they are rather than how they are spelled: a name's full form, the final
// path of the folder it opens, and the identity (volume serial and file id) of that folder and of
// the folders above it.
#pragma once

#include <string>
#include <vector>

#include "setup/engine/system/removal_target.h"

namespace setup::engine {

// The folder a name reaches, links on the way followed as an open of it follows them; only its
// full form when it cannot be opened.
ResolvedFolder ResolveFolderName(const std::string& folder);

// Each shared folder the same way, with the identities of the folders above it; a name that is
// not a full path (a drive and root, or a share) is left out.
std::vector<ResolvedFolder> ResolveSharedFolders(const std::vector<std::string>& folders);

}  // namespace setup::engine
