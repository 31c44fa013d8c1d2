// The way to a folder: every folder from its volume's root down to it. Whatever a later step makes,
// opens or removes there is reached through each of them, so each is judged first, outermost
// first: none may be a link, which would lead elsewhere; and where what the folder will hold is
// later run elevated, none may belong to another account or let another account delete, rename or
// replace what it holds, since that account could then put a folder of its own in the way. The
// volume's root is no link and may let users add folders (a drive's root does); its owner and
// others' right to replace its entries are judged as any folder's. Decisions only: the system side
// reads each folder's facts (path_way_win32).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/link_rule.h"
#include "core/own_names.h"

namespace core {

enum class WayRule
{
    // No link on the way: a log folder, a walk's top (ordinary work in a user's own folders).
    Links,
    // No link, and no other account's hand on it: the way of a place whose contents run elevated.
    LinksAndOwners,
    // One account's own place: a link the account, an administrator or the system made (as a
    // profile moved to another drive leaves) is followed, the way judged on from where it leads;
    // one another account made is refused. Only they could put a link into the account's folders.
    OwnLinks,
    // A system place whose contents run elevated (the system's temporary folder): as
    // LinksAndOwners, but a link nobody but the system, the administrators or the running account
    // may change (the Windows folder's Temp moved to a data volume) is followed, the way judged on
    // from where it leads as the place.
    KeptLinksAndOwners,
};

// The rule the way to a place of one account (`allUsers` false) or of all users is judged by, by
// where the place lies, not by whom the run is for: OwnLinks holds only where it lies in the
// account's own folders (its profile, its application data), where nobody else may add or
// replace a folder; anywhere else (a named root, a folder below the machine's common data, a
// drive's root) it is LinksAndOwners, as for all users. `place` is a full folder path with no
// link on it (where it lies); `isOwnFolder` tells whether a folder is one of the account's own
// by what it is, not how it is spelled, and is asked for the place and each folder above it.
WayRule WayRuleForPlace(bool allUsers, const std::wstring& place,
                        const std::function<bool(const std::wstring&)>& isOwnFolder);

// A folder as the way's judgment spells it: no trailing separators, a drive's root ("C:") too.
std::wstring AsJudged(std::wstring path);

// What the system side read of one folder of the way.
struct WayFolder
{
    bool present = true;  // false: it is missing, and so is every folder below it
    bool link = false;    // a link, something else than a folder, or not to be told
    // Read only under a rule that counts owners (LinksAndOwners, KeptLinksAndOwners).
    Owner owner = Owner::Unknown;
    bool othersMayReplace = true;
};

enum class WayFault
{
    None,
    Link,
    NotKept,  // on a volume that keeps no owners nor access rules
    ForeignOwner,
    OthersMayReplace,
};

WayFault JudgeWayFolder(const WayFolder& folder, WayRule rule);

// Whether a link's own facts (not its target's) keep it as it is: its owner is accepted and no
// other account may change it (point it elsewhere, or make it anew). A volume that keeps no owners
// tells nothing of who made it, and keeps nobody's rules on the account's folders either: its link
// counts as kept.
bool NobodyElseMayChange(const IOwnerSource::LinkFacts& link);

// Whether a link on the way is followed, by the link's own facts: under OwnLinks and
// KeptLinksAndOwners where nobody else may change it, under the other rules never.
bool FollowsLink(const IOwnerSource::LinkFacts& link, WayRule rule);

// What the judgment of a way does at a link on it.
enum class LinkStep
{
    Refused,
    // Judged on from where it leads, by that path: the link is no longer on the way.
    Followed,
    // Judged on through the link, by the path as given, as a folder of the way: a volume mounted in
    // a folder (a profile's disk mounted at C:\Users\NAME) that has no drive-letter path of its
    // own, or only the one through that folder, where following it would lead back to it. Only a
    // link nobody else may change, held by the run, keeps such a way the one judged.
    GoneThrough,
};

// The step at the link at the full path `link`, by its own facts and where it leads, read through
// `paths` (its final path with every link followed, in the drive-letter form, else in the system's
// form): Followed, with `leadsTo` that final path as a full path names it, where it leads elsewhere
// and `rule` follows it; GoneThrough where it has no drive-letter path, or one through the link
// itself, and nobody else may change it; Refused otherwise, and where it leads cannot be read.
LinkStep StepAtLink(const std::wstring& link, const IOwnerSource::LinkFacts& facts, WayRule rule,
                    IFinalPaths& paths, std::wstring& leadsTo);

// Where a folder lies, every link on its way followed, as a full path: its final path in the
// drive-letter form, or where its volume has none (mounted only in a folder), in the system's form
// reached through "\\?\GLOBALROOT"; nothing when neither can be read.
std::optional<std::wstring> WhereFolderLies(const std::wstring& folder, IFinalPaths& paths);

struct WayVerdict
{
    WayFault fault = WayFault::None;
    std::size_t at = 0;           // the folder that failed, with a fault
    std::size_t missingFrom = 0;  // the first missing folder; the count when none is
};

// Folder 0 is the volume's root, then the folders below it outermost first, down to the folder
// judged. `read` reads the facts of one of them; it is asked in that order, only until the first
// fault or the first missing folder.
WayVerdict JudgeWay(std::size_t count, WayRule rule,
                    const std::function<WayFolder(std::size_t)>& read);

// Why a folder of the way is refused, the end of a sentence after its name ("is a link ...");
// empty for None.
std::string WayFaultReason(WayFault fault);

}  // namespace core
