/*
 * Builds a folder's access list in a fixed order: SYSTEM, then administrators, then the running
 * account and users as asked. == on FolderRules compares these vectors in order.
 */
#include "core/folder_rules.h"

namespace core {

FolderRules OwnFolderRules(bool runningAsAdministrator, UsersRead usersRead)
{
    FolderRules made;
    made.rules.push_back({Trustee::System, Access::Full});
    made.rules.push_back({Trustee::Administrators, Access::Full});
    if (!runningAsAdministrator)
        made.rules.push_back({Trustee::RunningUser, Access::Full});
    if (usersRead == UsersRead::Yes)
        made.rules.push_back({Trustee::Users, Access::ReadAndRun});
    return made;
}

FolderRules RunOwnRules()
{
    return OwnFolderRules(false, UsersRead::No);
}

}  // namespace core
