// The folders of a user profile that a removal must leave, for every profile on the machine and
// not only the running account's: a setup run as SYSTEM or under another administrator's
// credentials still meets the logged-on user's folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup::engine {

// The profile folder itself, the sub-folders Windows makes in every profile (under their names
// from Windows XP on), and each of the running account's folders that lies inside its own
// profile, taken to the same place inside this one (a renamed or localised folder included).
std::vector<std::string> ProfileSharedFolders(const std::string& profile,
                                              std::string_view ownProfile,
                                              const std::vector<std::string>& ownFolders);

}  // namespace setup::engine
