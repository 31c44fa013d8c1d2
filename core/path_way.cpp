#include "core/path_way.h"

#include <vector>

#include "core/link_rule.h"

namespace core {

WayFault JudgeWayFolder(const WayFolder& folder, WayRule rule)
{
    if (folder.link)
        return WayFault::Link;
    if (rule != WayRule::LinksAndOwners)
        return WayFault::None;
    if (folder.owner == Owner::NotKept)
        return WayFault::NotKept;
    if (JudgeExisting(false, true, folder.owner) != ExistingObject::Own)
        return WayFault::ForeignOwner;
    if (folder.othersMayReplace)
        return WayFault::OthersMayReplace;
    return WayFault::None;
}

bool FollowsLink(const IOwnerSource::LinkFacts& link, WayRule rule)
{
    if (rule != WayRule::OwnLinks)
        return false;
    if (link.owner == Owner::NotKept)
        return true;
    return JudgeExisting(false, true, link.owner) == ExistingObject::Own && !link.othersMayChange;
}

WayRule WayRuleForPlace(bool allUsers, const std::wstring& place,
                        const std::function<bool(const std::wstring&)>& isOwnFolder)
{
    if (allUsers || place.empty())
        return WayRule::LinksAndOwners;
    std::vector<std::wstring> folders = FoldersBelowRoot(place);
    folders.insert(folders.begin(), folders.empty() ? place : FolderOf(folders.front()));
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        if (isOwnFolder(*folder))
            return WayRule::OwnLinks;
    }
    return WayRule::LinksAndOwners;
}

WayVerdict JudgeWay(std::size_t count, WayRule rule,
                    const std::function<WayFolder(std::size_t)>& read)
{
    WayVerdict verdict;
    for (std::size_t i = 0; i < count; ++i) {
        const WayFolder folder = read(i);
        if (!folder.present) {
            verdict.missingFrom = i;
            return verdict;
        }
        verdict.fault = JudgeWayFolder(folder, rule);
        if (verdict.fault != WayFault::None) {
            verdict.at = i;
            verdict.missingFrom = count;
            return verdict;
        }
    }
    verdict.missingFrom = count;
    return verdict;
}

std::string WayFaultReason(WayFault fault)
{
    switch (fault) {
        case WayFault::None:
            return {};
        case WayFault::Link:
            return "is a link, or no folder of its own";
        case WayFault::NotKept:
            return "is on a volume that keeps no access rules: every user may change what it "
                   "holds";
        case WayFault::ForeignOwner:
            return "belongs to another user, who may change what it holds";
        case WayFault::OthersMayReplace:
            return "lets other users delete or replace what it holds";
    }
    return {};
}

}  // namespace core
