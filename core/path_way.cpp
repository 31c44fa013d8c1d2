/*
 * Judges the folders on the way from a volume's root down to a folder, using facts a caller reads,
 * and decides what happens at each link on that way. JudgeWay asks its read callback for one
 * folder at a time, outermost first, and hands each to JudgeWayFolder; it stops at the first
 * missing folder or the first fault. StepAtLink and WhereFolderLies read final paths through
 * IFinalPaths and trim them with AsJudged. FollowsLink and NobodyElseMayChange decide from a
 * link's own facts, WayRuleForPlace picks the rule from where a place lies, and WayFaultReason
 * turns a fault into text.
 */
#include "core/path_way.h"

#include <vector>

#include "core/link_rule.h"

namespace core {

WayFault JudgeWayFolder(const WayFolder& folder, WayRule rule)
{
    // A link is refused under every rule, before any owner is looked at; only the two
    // owner-counting rules go on past this point.
    if (folder.link)
        return WayFault::Link;
    if (rule != WayRule::LinksAndOwners && rule != WayRule::KeptLinksAndOwners)
        return WayFault::None;
    if (folder.owner == Owner::NotKept)
        return WayFault::NotKept;
    // The owner must be one that JudgeExisting answers Own for; any other answer, Unknown
    // included, counts as a foreign owner.
    if (JudgeExisting(false, true, folder.owner) != ExistingObject::Own)
        return WayFault::ForeignOwner;
    if (folder.othersMayReplace)
        return WayFault::OthersMayReplace;
    return WayFault::None;
}

std::wstring AsJudged(std::wstring path)
{
    // Trailing separators go, but never the last character: "C:\x\/" becomes "C:\x", "C:\" becomes
    // "C:", and "\" stays as it is.
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool NobodyElseMayChange(const IOwnerSource::LinkFacts& link)
{
    if (link.owner == Owner::NotKept)
        return true;
    return JudgeExisting(false, true, link.owner) == ExistingObject::Own && !link.othersMayChange;
}

bool FollowsLink(const IOwnerSource::LinkFacts& link, WayRule rule)
{
    // OwnLinks and KeptLinksAndOwners follow a link only where nobody else may change it; Links
    // and LinksAndOwners fall through to false.
    switch (rule) {
        case WayRule::OwnLinks:
        case WayRule::KeptLinksAndOwners:
            return NobodyElseMayChange(link);
        case WayRule::Links:
        case WayRule::LinksAndOwners:
            break;
    }
    return false;
}

namespace {

// Whether the way to `path` passes through the folder `link` (or is it).
bool PassesThrough(const std::wstring& path, const std::wstring& link, IFinalPaths& paths)
{
    for (const std::wstring& folder : FoldersBelowRoot(path)) {
        // Folders are compared through paths.Same, not as strings, so two spellings of one folder
        // still match.
        if (paths.Same(folder, link))
            return true;
    }
    return false;
}

}  // namespace

LinkStep StepAtLink(const std::wstring& link, const IOwnerSource::LinkFacts& facts, WayRule rule,
                    IFinalPaths& paths, std::wstring& leadsTo)
{
    const std::optional<std::wstring> driveForm = paths.OfFolder(link);
    if (driveForm) {
        const std::wstring target = AsJudged(WithoutVerbatimPrefix(*driveForm));
        // A final path that does not pass through the link leads elsewhere, so it is followed or
        // refused. One that passes through it, such as a volume mounted at C:\Users\NAME whose
        // only drive path is that folder, falls through to the GoneThrough check.
        if (!PassesThrough(target, AsJudged(link), paths)) {
            if (!FollowsLink(facts, rule))
                return LinkStep::Refused;
            // leadsTo is written only on Followed, so a refused link leaves the caller's value as
            // it was.
            leadsTo = target;
            return LinkStep::Followed;
        }
    } else if (!paths.OfFolderInSystemForm(link)) {
        return LinkStep::Refused;
    }
    // Reached when the final path leads back through the link, or when only the system form
    // exists.
    return NobodyElseMayChange(facts) ? LinkStep::GoneThrough : LinkStep::Refused;
}

std::optional<std::wstring> WhereFolderLies(const std::wstring& folder, IFinalPaths& paths)
{
    if (const std::optional<std::wstring> driveForm = paths.OfFolder(folder))
        return AsJudged(WithoutVerbatimPrefix(*driveForm));
    if (const std::optional<std::wstring> systemForm = paths.OfFolderInSystemForm(folder))
        return AsJudged(L"\\\\?\\GLOBALROOT" + *systemForm);
    return std::nullopt;
}

WayRule WayRuleForPlace(bool allUsers, const std::wstring& place,
                        const std::function<bool(const std::wstring&)>& isOwnFolder)
{
    // isOwnFolder is never asked here, so an empty place or an all-users run gets the stricter
    // rule.
    if (allUsers || place.empty())
        return WayRule::LinksAndOwners;
    std::vector<std::wstring> folders = FoldersBelowRoot(place);
    // The volume's root with its separator: without, a device's ("\\?\GLOBALROOT\Device\X")
    // names the volume itself, not its root folder.
    std::wstring root = folders.empty() ? place : FolderOf(folders.front());
    if (!root.empty() && root.back() != L'\\')
        root += L'\\';
    folders.insert(folders.begin(), root);
    // Asked from the place itself upward, the root last. The first own folder found decides, so a
    // place anywhere below an own folder gets OwnLinks.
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
            // A missing folder is no fault: fault stays None, at stays 0, and everything from i
            // down counts as missing.
            verdict.missingFrom = i;
            return verdict;
        }
        verdict.fault = JudgeWayFolder(folder, rule);
        if (verdict.fault != WayFault::None) {
            verdict.at = i;
            // On a fault, missingFrom is count, so nothing is listed as missing.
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
    // Reached only for a value outside the named enumerators.
    return {};
}

}  // namespace core
