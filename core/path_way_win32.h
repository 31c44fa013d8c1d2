// The way to a folder judged on the system, as path_way decides: whether each folder is there, a
// link by the walk's own check (so the final paths read stay with the walk that judges below
// them), and, where the rule counts owners, its owner and access list through the owner source. One
// judgment for every place the product is given: the installer cache's root, the trace log's
// folder, a walk's top.
#pragma once

#include <string>
#include <vector>

#include "core/link_check_win32.h"
#include "core/own_names.h"
#include "core/path_way.h"
#include "core/unique_handle.h"

namespace core {

struct WayJudgment
{
    WayFault fault = WayFault::None;
    std::wstring failed;                // the folder refused; empty when the way is sound
    std::vector<std::wstring> missing;  // below a sound part, outermost first
    // The folder judged: the one asked for, or where the links followed lead to it.
    std::wstring judged;
    // The links on a sound way judged on through, by the path as given (LinkStep::GoneThrough),
    // outermost first.
    std::vector<std::wstring> goneThrough;
    bool Sound() const { return fault == WayFault::None; }
    // Sound, with every folder there.
    bool Whole() const { return Sound() && missing.empty(); }
};

// The way to a full folder path (its trailing separators aside). Where the rule counts owners
// `owners` answers for each folder, and for each link's own owner and rights (the system's when
// none is given); a link is followed, refused or gone through as StepAtLink decides, gone through
// only where the caller holds the way (`heldWay`, HoldWay: the link held as itself, so that it
// stays the one judged), where it counts as a folder and where owners count the folder it opens is
// judged.
WayJudgment JudgeWay(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                     IOwnerSource* owners = nullptr, bool heldWay = false);

// The folders of the way to a full folder path, its volume's root first, each opened as itself (a
// link of Windows is not followed) and held (HoldFolder: so that even Wine cannot rename it where
// nobody else holds it open, else so that no one else's open refuses or is refused by it; on
// Windows the handles held below a folder keep it from being renamed either way): a way held
// before it is judged is, until let go, the way judged, and what is made through the last folder's
// handle is made in it. Stops at the first folder that does not open (a missing one): the count
// tells how far it reached.
std::vector<UniqueFile> HoldWay(const std::wstring& fullFolder);

// The rule the way to a full folder path is judged by for the kind of run, by where it lies
// (WayRuleForPlace): the folders above it that are there, with every link followed, compared by
// identity with `ownFolders`, the account's own (as an open follows their links). Where it lies
// cannot be read: LinksAndOwners.
WayRule WayRuleAt(const std::wstring& fullFolder, bool allUsers,
                  const std::vector<std::wstring>& ownFolders);

// How many folders the way to a full folder path has, its volume's root among them.
std::size_t WayLength(const std::wstring& fullFolder);

// "\"C:\x\" is a link ...", the refused folder by its own ANSI form or short form; empty when the
// way is sound.
std::string WayRefusal(const WayJudgment& way);

}  // namespace core
