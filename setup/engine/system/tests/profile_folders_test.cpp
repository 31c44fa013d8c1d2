#include "setup/engine/system/profile_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace setup::engine {
namespace {

bool Holds(const std::vector<std::string>& folders, const std::string& folder)
{
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

// Another account's profile gets the folders every profile has and the running account's own
// folders at the same place inside it; folders outside the running profile stay its own.
TEST(ProfileFolders, AnotherProfileGetsTheUsualAndTheRunningAccountsFolders)
{
    const std::vector<std::string> own = {
        "C:\\Users\\Admin\\Favoriten\\",               // a localised name
        "c:/users/admin/AppData/Roaming/Vendor Data",  // either case and separator
        "C:\\Users\\Admin",                            // the profile itself adds nothing
        "C:\\Users\\Administrator\\Music",             // another profile whose name begins the same
        "D:\\Redirected\\Documents",                   // outside the profile
    };
    const std::vector<std::string> folders =
        ProfileSharedFolders("C:\\Users\\Owner\\", "C:\\Users\\Admin\\", own);
    const struct
    {
        const char* folder;
        bool listed;
    } cases[] = {
        {"C:\\Users\\Owner", true},
        {"C:\\Users\\Owner\\Favorites", true},
        {"C:\\Users\\Owner\\Downloads", true},
        {"C:\\Users\\Owner\\Saved Games", true},
        {"C:\\Users\\Owner\\AppData\\Roaming\\Microsoft\\Windows\\SendTo", true},
        {"C:\\Users\\Owner\\Cookies", true},
        {"C:\\Users\\Owner\\Favoriten", true},
        {"C:\\Users\\Owner\\AppData/Roaming/Vendor Data", true},
        {"C:\\Users\\Owner\\istrator\\Music", false},
        {"C:\\Users\\Owner\\Documents\\Redirected", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Holds(folders, c.folder), c.listed) << c.folder;
    EXPECT_EQ(std::count(folders.begin(), folders.end(), "C:\\Users\\Owner"), 1);
    EXPECT_TRUE(ProfileSharedFolders("", "C:\\Users\\Admin", own).empty());
}

}  // namespace
}  // namespace setup::engine
