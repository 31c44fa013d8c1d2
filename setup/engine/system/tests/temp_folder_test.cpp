// Which temporary folders the run works in as found, and which places a folder of the run's own
// may be made in.
#include "setup/engine/system/temp_folder.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

// The temporary folder serves only where nobody else may replace what it holds nor gets, by what
// it hands down, a right to change what is made there; a place for a folder of the run's own is
// asked the same but for what it hands down, since that folder inherits nothing.
TEST(TempFolderUse, ATemporaryFolderServesOnlyWhereNobodyElseMayChangeWhatIsMadeThere)
{
    using core::Owner;
    using enum PlaceFault;
    constexpr core::HandedDown kNothing{false, false};
    constexpr core::HandedDown kToFiles{true, false};
    constexpr core::HandedDown kToFolders{false, true};
    struct Case
    {
        const char* place;
        PlaceFacts facts;
        PlaceFault asFound;
        PlaceFault forOwnFolder;
    };
    const Case cases[] = {
        {"the account's own, in its profile", {Owner::RunningUser, false, kNothing}, None, None},
        {"the administrators' C:\\Temp", {Owner::Administrators, false, kNothing}, None, None},
        {"an administrator's C:\\Temp", {Owner::AdministratorAccount, false, kNothing}, None, None},
        {"TrustedInstaller's", {Owner::TrustedInstaller, false, kNothing}, None, None},
        {"the Windows folder's Temp: users' folders may be added to",
         {Owner::System, false, kToFolders},
         HandsDownToFolders,
         None},
        {"a drive's root: Modify for Authenticated Users, inherit-only",
         {Owner::TrustedInstaller, false, {true, true}},
         HandsDownToFiles,
         None},
        {"a folder whose files others may write",
         {Owner::Administrators, false, kToFiles},
         HandsDownToFiles,
         None},
        {"a C:\\Temp a user made", {Owner::Other, false, kNothing}, ForeignOwner, ForeignOwner},
        {"an owner that cannot be read",
         {Owner::Unknown, false, kNothing},
         ForeignOwner,
         ForeignOwner},
        {"the administrators' C:\\Temp open to users",
         {Owner::Administrators, true, kNothing},
         OthersMayReplace,
         OthersMayReplace},
        {"the account's own, open to others",
         {Owner::RunningUser, true, {true, true}},
         OthersMayReplace,
         OthersMayReplace},
        {"a volume that keeps no rules (FAT)",
         {Owner::NotKept, false, kNothing},
         KeepsNoRules,
         KeepsNoRules},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeTempFolder(c.facts), c.asFound) << c.place;
        EXPECT_EQ(JudgeOwnFolderPlace(c.facts), c.forOwnFolder) << c.place;
        EXPECT_EQ(PlaceFaultReason(c.asFound).empty(), c.asFound == None) << c.place;
    }
}

}  // namespace
}  // namespace setup::engine
