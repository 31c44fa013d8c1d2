// Which temporary folders the run works in as found, and which places a folder of the run's own
// may be made in.
#include "setup/engine/system/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace setup::engine {
namespace {

// The temporary folder serves only where nobody else may add names to it, replace what it holds
// nor gets, by what it hands down, a right to change what is made there; a place for a folder of
// the run's own is asked only the first two, since that folder is made new and inherits nothing.
TEST(TempFolderUse, ATemporaryFolderServesOnlyWhereNobodyElseMayChangeWhatIsMadeThere)
{
    using core::Owner;
    using enum PlaceFault;
    constexpr core::HandedDown kNothing{false, false};
    constexpr core::HandedDown kToFiles{true, false};
    constexpr core::HandedDown kToFolders{false, true};
    constexpr bool kAdd = true;  // others may add names
    struct Case
    {
        const char* place;
        PlaceFacts facts;
        PlaceFault asFound;
        PlaceFault forOwnFolder;
    };
    const Case cases[] = {
        {"the account's own, in its profile",
         {Owner::RunningUser, false, !kAdd, kNothing},
         None,
         None},
        {"the administrators' C:\\Temp",
         {Owner::Administrators, false, !kAdd, kNothing},
         None,
         None},
        {"an administrator's C:\\Temp",
         {Owner::AdministratorAccount, false, !kAdd, kNothing},
         None,
         None},
        {"TrustedInstaller's", {Owner::TrustedInstaller, false, !kAdd, kNothing}, None, None},
        {"a drop folder: users create files and folders, CREATOR OWNER full control",
         {Owner::Administrators, false, kAdd, kNothing},
         OthersMayAddNames,
         None},
        {"the Windows folder's Temp: users add folders, which they may change",
         {Owner::System, false, kAdd, kToFolders},
         OthersMayAddNames,
         None},
        {"a folder whose new sub-folders users may change",
         {Owner::System, false, !kAdd, kToFolders},
         HandsDownToFolders,
         None},
        {"a drive's root: Modify for Authenticated Users, inherit-only",
         {Owner::TrustedInstaller, false, !kAdd, {true, true}},
         HandsDownToFiles,
         None},
        {"a folder whose files others may write",
         {Owner::Administrators, false, !kAdd, kToFiles},
         HandsDownToFiles,
         None},
        {"a C:\\Temp a user made",
         {Owner::Other, false, !kAdd, kNothing},
         ForeignOwner,
         ForeignOwner},
        {"an owner that cannot be read",
         {Owner::Unknown, false, !kAdd, kNothing},
         ForeignOwner,
         ForeignOwner},
        {"the administrators' C:\\Temp open to users",
         {Owner::Administrators, true, kAdd, kNothing},
         OthersMayReplace,
         OthersMayReplace},
        {"the account's own, open to others",
         {Owner::RunningUser, true, kAdd, {true, true}},
         OthersMayReplace,
         OthersMayReplace},
        {"a volume that keeps no rules (FAT)",
         {Owner::NotKept, false, kAdd, kNothing},
         KeepsNoRules,
         KeepsNoRules},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeTempFolder(c.facts), c.asFound) << c.place;
        EXPECT_EQ(JudgeOwnFolderPlace(c.facts), c.forOwnFolder) << c.place;
        EXPECT_EQ(PlaceFaultReason(c.asFound).empty(), c.asFound == None) << c.place;
    }
}

// An elevated run tries SystemTemp, then the system's environment's TEMP, then the Windows
// folder's Temp, which serves on every Windows (a RAM disk's FAT volume named by the environment
// leaves it); the last two, where every user may add names, only through a container of the run's
// own. A run without elevation keeps to the account's own folders.
TEST(TempFolderUse, AnElevatedRunTriesEverySystemPlaceAndWorksInAContainerWhereUsersAddNames)
{
    using enum PrivatePlace;
    EXPECT_EQ(PrivatePlacesFor(true),
              (std::vector<PrivatePlace>{SystemTemp, SystemEnvironmentTemp, WindowsTemp}));
    EXPECT_EQ(PrivatePlacesFor(false), (std::vector<PrivatePlace>{LocalAppData, TempItself}));
    struct Case
    {
        PrivatePlace place;
        bool inContainer;
    };
    const Case cases[] = {
        {SystemTemp, false},   {SystemEnvironmentTemp, true}, {WindowsTemp, true},
        {LocalAppData, false}, {TempItself, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InOwnContainer(c.place), c.inContainer) << static_cast<int>(c.place);
}

// A folder found at the container's name is worked in only where the system, the administrators or
// the running account own it and nobody else may add names to it or change it: anything another
// account made there first, or left open, is passed over for the next name.
TEST(TempFolderUse, AContainerFoundIsWorkedInOnlyWhereNobodyElseMayChangeIt)
{
    using core::Owner;
    struct Case
    {
        const char* found;
        ContainerFacts facts;
        bool serves;
    };
    const Case cases[] = {
        {"made by an earlier elevated run", {false, Owner::Administrators, false}, true},
        {"made by an earlier run as SYSTEM", {false, Owner::System, false}, true},
        {"made by an administrator's account", {false, Owner::AdministratorAccount, false}, true},
        {"made by the running account", {false, Owner::RunningUser, false}, true},
        {"made first by a user", {false, Owner::Other, false}, false},
        {"its owner unread", {false, Owner::Unknown, false}, false},
        {"the administrators', but users may add to it",
         {false, Owner::Administrators, true},
         false},
        {"a link a user put there", {true, Owner::Administrators, false}, false},
        {"on a volume that keeps no rules", {false, Owner::NotKept, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServesAsContainer(c.facts), c.serves) << c.found;
}

}  // namespace
}  // namespace setup::engine
