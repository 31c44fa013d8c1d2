/*
 * Builds the folders of one profile that a removal must leave: the profile itself, a fixed list of
 * usual sub-folders, and the running account's own folders moved across by their part below its
 * own profile. Names are joined to the profile with '\', and a name already listed by the same
 * text is not added again.
 */
#include "setup/engine/system/profile_folders.h"

#include <algorithm>

#include "setup/engine/system/removal_target.h"

namespace setup::engine {
namespace {

// These are relative to the profile root. Both the Vista and later layout and the XP layout are
// listed.
constexpr const char* kUsualSubFolders[] = {
    // Vista and later.
    "AppData",
    "AppData\\Local",
    "AppData\\Local\\Temp",
    "AppData\\Local\\Microsoft\\Windows\\INetCache",
    "AppData\\Local\\Microsoft\\Windows\\History",
    "AppData\\LocalLow",
    "AppData\\Roaming",
    "AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch",
    "AppData\\Roaming\\Microsoft\\Windows\\Cookies",
    "AppData\\Roaming\\Microsoft\\Windows\\Network Shortcuts",
    "AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts",
    "AppData\\Roaming\\Microsoft\\Windows\\Recent",
    "AppData\\Roaming\\Microsoft\\Windows\\SendTo",
    "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
    "AppData\\Roaming\\Microsoft\\Windows\\Templates",
    "Contacts",
    "Desktop",
    "Documents",
    "Downloads",
    "Favorites",
    "Links",
    "Music",
    "OneDrive",
    "Pictures",
    "Saved Games",
    "Searches",
    "Videos",
    // Windows XP.
    "Application Data",
    "Cookies",
    "Local Settings\\Application Data",
    "Local Settings\\History",
    "Local Settings\\Temp",
    "Local Settings\\Temporary Internet Files",
    "My Documents\\My Music",
    "My Documents\\My Pictures",
    "My Documents\\My Videos",
    "NetHood",
    "PrintHood",
    "Recent",
    "SendTo",
    "Start Menu\\Programs\\Startup",
    "Templates",
};

std::string_view WithoutTrailingSeparators(std::string_view path)
{
    // Every trailing '\' or '/' is stripped, so "C:\Users\x\\" becomes "C:\Users\x", and a profile
    // made only of separators becomes empty and yields no folders.
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.remove_suffix(1);
    return path;
}

}  // namespace

std::vector<std::string> ProfileSharedFolders(const std::string& profile,
                                              std::string_view ownProfile,
                                              const std::vector<std::string>& ownFolders)
{
    const std::string base(WithoutTrailingSeparators(profile));
    if (base.empty())
        return {};
    // The profile root always comes first in the list.
    std::vector<std::string> folders{base};
    const auto add = [&](std::string_view relative) {
        std::string folder = base + "\\" + std::string(relative);
        // Duplicates are caught by exact text, so "Documents" and "documents" would both be kept.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    for (const char* relative : kUsualSubFolders)
        add(relative);
    for (const std::string& own : ownFolders) {
        const std::string_view relative = PartBelow(own, ownProfile);
        // An own folder with no part below ownProfile is skipped.
        if (!relative.empty())
            add(relative);
    }
    return folders;
}

}  // namespace setup::engine
