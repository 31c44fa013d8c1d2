// Who may do what in a folder the product makes for its own work. Where other users may create
// names (ProgramData, the system's temporary folder, a drive's root), a folder that took its
// parent's rules would let them add or swap files in it; such a folder is made with rules of its
// own that inherit nothing. Decisions only: the system's descriptor is built in folder_rules_win32.
#pragma once

#include <vector>

namespace core {

enum class Trustee
{
    System,
    Administrators,
    RunningUser,
    DesktopUser,  // the account of the desktop's shell, where it is not the running one
    Users,
    Other,  // read back only: an entry for anybody else
};

// Whose the desktop is, to a run: the account of the shell's process in the run's session. None
// where no shell runs there (a run as SYSTEM by a deployment service).
enum class DesktopUser
{
    None,
    RunningAccount,
    OtherAccount,
};

enum class Access
{
    Full,
    ReadAndRun,
    Other,  // read back only: any other set of rights, or a denial
};

struct AccessRule
{
    Trustee trustee = Trustee::Other;
    Access access = Access::Other;
    bool operator==(const AccessRule&) const = default;
};

struct FolderRules
{
    bool inheritsNothing = true;  // the parent's rules do not reach into the folder
    std::vector<AccessRule> rules;
    bool operator==(const FolderRules&) const = default;
};

// Whether users other than the administrators must read the folder: the installer cache, from
// which Add/Remove Programs runs the setup, must be readable; a run's working folders need not.
enum class UsersRead
{
    No,
    Yes,
};

// Full control for SYSTEM and the administrators, and for the running account where it is not an
// administrator (an elevated run's account holds the administrators' rights already); read and
// run for users where they must read the folder.
FolderRules OwnFolderRules(bool runningAsAdministrator, UsersRead usersRead);

// What a run makes for its own use where others may read what takes the folder's rules (its
// temporary folder, the trace log, the hand-off file): full control for SYSTEM, the administrators
// and the running account, elevated or not (its own programs, an editor opening the log, run
// without the administrators' rights), nothing inherited.
FolderRules RunOwnRules();

}  // namespace core
