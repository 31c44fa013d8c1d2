#include "setup/engine/system/temp_folder.h"

namespace setup::engine {

PlaceFault JudgeOwnFolderPlace(const PlaceFacts& facts)
{
    if (facts.owner == core::Owner::NotKept)
        return PlaceFault::KeepsNoRules;
    // Every user may make names in a temporary folder: its owner is judged as in any such place.
    if (core::JudgeExisting(false, true, facts.owner) != core::ExistingObject::Own)
        return PlaceFault::ForeignOwner;
    return facts.othersMayReplaceEntries ? PlaceFault::OthersMayReplace : PlaceFault::None;
}

PlaceFault JudgeTempFolder(const PlaceFacts& facts)
{
    const PlaceFault fault = JudgeOwnFolderPlace(facts);
    if (fault != PlaceFault::None)
        return fault;
    if (facts.othersMayAddNames)
        return PlaceFault::OthersMayAddNames;
    if (facts.handedDown.files)
        return PlaceFault::HandsDownToFiles;
    return facts.handedDown.folders ? PlaceFault::HandsDownToFolders : PlaceFault::None;
}

bool OthersMayRenameOnWay(const std::vector<core::WayFolder>& way)
{
    // Judged as the way to a place whose contents run elevated: owners accepted, nobody else's
    // right to delete, rename or replace (a volume that keeps no rules lets everybody).
    for (core::WayFolder folder : way) {
        folder.link = false;  // where a link led is judged; re-pointing it steers no path held
        if (core::JudgeWayFolder(folder, core::WayRule::LinksAndOwners) != core::WayFault::None)
            return true;
    }
    return false;
}

std::string PlaceFaultReason(PlaceFault fault)
{
    switch (fault) {
        case PlaceFault::None:
            return {};
        case PlaceFault::KeepsNoRules:
            return "is on a volume that keeps no access rules, where every user may change what "
                   "is made there";
        case PlaceFault::ForeignOwner:
            return "belongs to another account, or its owner cannot be read";
        case PlaceFault::OthersMayReplace:
            return "lets other accounts delete, rename or replace what it holds";
        case PlaceFault::OthersMayAddNames:
            return "lets other accounts add names to it, which they then hold before the programs "
                   "the run starts use them";
        case PlaceFault::HandsDownToFiles:
            return "gives other accounts the right to change the files made in it";
        case PlaceFault::HandsDownToFolders:
            return "gives other accounts the right to change the folders made in it";
    }
    return {};
}

std::vector<PrivatePlace> PrivatePlacesFor(bool elevated)
{
    if (elevated)
        return {PrivatePlace::SystemTemp, PrivatePlace::SystemEnvironmentTemp,
                PrivatePlace::WindowsTemp};
    return {PrivatePlace::LocalAppData, PrivatePlace::TempItself};
}

bool InOwnContainer(PrivatePlace place)
{
    return place == PrivatePlace::SystemEnvironmentTemp || place == PrivatePlace::WindowsTemp;
}

bool ServesAsContainer(const ContainerFacts& facts)
{
    return facts.owner != core::Owner::NotKept &&
           core::JudgeExisting(facts.link, true, facts.owner) == core::ExistingObject::Own &&
           !facts.othersMayChange;
}

}  // namespace setup::engine
