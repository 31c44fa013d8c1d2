// Which temporary folders the run works in as found, and which get a folder of the run's own.
#include "setup/engine/system/temp_folder.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

TEST(TempFolderUse, OnlyAFolderOfAnAcceptedOwnerThatNobodyElseMayReplaceInIsUsedAsFound)
{
    using core::Owner;
    struct Case
    {
        const char* place;
        Owner owner;
        bool othersMayReplace;
        TempFolderUse use;
    };
    const Case cases[] = {
        {"the account's own, in its profile", Owner::RunningUser, false, TempFolderUse::AsFound},
        {"the system's, where users may add", Owner::System, false, TempFolderUse::AsFound},
        {"the administrators' C:\\Temp", Owner::Administrators, false, TempFolderUse::AsFound},
        {"an administrator's C:\\Temp", Owner::AdministratorAccount, false, TempFolderUse::AsFound},
        {"TrustedInstaller's", Owner::TrustedInstaller, false, TempFolderUse::AsFound},
        {"a C:\\Temp a user made", Owner::Other, false, TempFolderUse::OwnFolderBelow},
        {"an owner that cannot be read", Owner::Unknown, false, TempFolderUse::OwnFolderBelow},
        {"the administrators' C:\\Temp open to users", Owner::Administrators, true,
         TempFolderUse::OwnFolderBelow},
        {"the account's own, open to others", Owner::RunningUser, true,
         TempFolderUse::OwnFolderBelow},
        {"a volume that keeps no rules", Owner::NotKept, true, TempFolderUse::OwnFolderBelow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeTempFolder(c.owner, c.othersMayReplace), c.use) << c.place;
}

}  // namespace
}  // namespace setup::engine
