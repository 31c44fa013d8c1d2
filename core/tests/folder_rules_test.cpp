// The rules of the folders the product makes for its own work.
#include "core/folder_rules.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(FolderRules, OwnFoldersGiveFullControlToTheSystemAndAdministratorsAlone)
{
    const AccessRule system{Trustee::System, Access::Full};
    const AccessRule administrators{Trustee::Administrators, Access::Full};
    const AccessRule runningUser{Trustee::RunningUser, Access::Full};
    const AccessRule usersRead{Trustee::Users, Access::ReadAndRun};
    struct Case
    {
        bool administrator;
        UsersRead read;
        std::vector<AccessRule> expected;
    };
    // The system and the administrators always get full control, in that order. A
    // non-administrator is also given full control for the running user. Users get read-and-run
    // only with UsersRead::Yes, and that entry always comes last.
    const Case cases[] = {
        {true, UsersRead::No, {system, administrators}},
        {true, UsersRead::Yes, {system, administrators, usersRead}},
        {false, UsersRead::No, {system, administrators, runningUser}},
        {false, UsersRead::Yes, {system, administrators, runningUser, usersRead}},
    };
    for (const Case& c : cases) {
        const FolderRules rules = OwnFolderRules(c.administrator, c.read);
        // Every combination blocks inheritance from the parent folder.
        EXPECT_TRUE(rules.inheritsNothing);
        // The whole vector is compared, so the order of the rules matters as well as which rules
        // there are.
        EXPECT_EQ(rules.rules, c.expected) << c.administrator << static_cast<int>(c.read);
    }
}

}  // namespace
}  // namespace core
