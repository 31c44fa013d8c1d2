// A folder's way from its volume's root, every folder of it held as itself from before it is
// judged until it is let go (HoldWay: listing allowed, deletion not shared, where nobody else's
// open refuses that; else with no access to its data, which binds nobody, the handles held below
// it keeping it from being renamed on Windows): the way judged is, while held, the way the caller
// goes on to work in, and whatever is made there is made through the held folder above it. One
// type for every place the run holds: the installer cache's roots, the temporary folder, the trace
// log's folders and a file read alone.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/folder_rules.h"
#include "core/new_file_win32.h"
#include "core/own_names.h"
#include "core/own_names_win32.h"
#include "core/path_way.h"
#include "core/path_way_win32.h"
#include "core/unique_handle.h"

namespace core {

// One folder of a way, held: found there, or made (`path` to remove it by, `identity` to know it).
struct HeldFolder
{
    UniqueFile held;
    // A link the way goes through as given (a volume mounted in a folder), held as itself so that
    // it stays; `held` is then the folder it opens.
    UniqueFile link;
    bool made = false;
    std::wstring path;
    FileIdentity identity;
};

// How a way is held and judged.
struct WayAsk
{
    WayRule rule = WayRule::LinksAndOwners;
    // Who answers for owners, others' rights and links (the system, when none is given).
    IOwnerSource* owners = nullptr;
    // Missing folders are made, each through the held folder above it, with `rules` in the making
    // call (none: each takes its parent's); otherwise nothing is made.
    bool makeMissing = false;
    const FolderRules* rules = nullptr;
    // The folder itself, when made, with these instead: an account's own folder private below
    // shared ones (C:\Temp\NAME) whose other accounts' folders must still be made there.
    const FolderRules* lastRules = nullptr;
    FolderOnWayMaker maker = MakeFolderOnWay;
    // Each folder found known by its identity, for a caller that finds held folders by it
    // (Holding, LetGoFrom); reading one asks the volume too, which a caller that only works in the
    // way's top is spared.
    bool knowFound = true;
    // Whether a folder found on the way is one the caller made earlier (then it counts as made).
    std::function<bool(void* folder)> madeBefore;
    // Told of each folder made, with the held folder above it, before the walk goes on.
    std::function<void(const HeldFolder& above, const HeldFolder& made)> onMade;
};

class HeldWay
{
public:
    // Holds, then judges, the way to the full folder path `folder` by `ask.rule` (held and judged
    // again where the links the rule follows lead, once; a link nobody else may change that leads
    // nowhere else, gone through as given) and, when asked, makes its missing folders. One another
    // made meanwhile has the way held and judged again as it is now, once. False with `reason`
    // naming the folder and why; what was held and made stays held either way, for the caller to
    // keep or let go.
    bool Take(const std::wstring& folder, const WayAsk& ask, std::string& reason);

    // The folder judged: the one asked for, or where the links followed lead to it.
    const std::wstring& Judged() const { return m_judgment.judged; }
    // The way's last judgment: where it was refused and why, or what was missing.
    const WayJudgment& Judgment() const { return m_judgment; }
    // What the judgment refused the way for; None where it was sound (refused, if at all, for
    // its holding or its making).
    WayFault Fault() const { return m_judgment.fault; }
    // Every folder of the way held, down to the folder itself.
    bool Whole() const { return m_folders.size() == m_length; }
    // The deepest folder held; null when none is.
    void* Top() const;
    std::vector<HeldFolder>& Folders() { return m_folders; }
    const std::vector<HeldFolder>& Folders() const { return m_folders; }
    bool MadeAny() const;
    // The handle held to the folder `identity` names; null when it is not on the way.
    void* Holding(const FileIdentity& identity) const;
    // Lets go of the folder `identity` names and of those below it: a way is held from the
    // volume's root down, without a gap.
    void LetGoFrom(const FileIdentity& identity);

private:
    std::vector<HeldFolder> m_folders;
    WayJudgment m_judgment;
    std::size_t m_length = 0;  // the folders the whole way has
};

// Whether two paths are spelled alike but for case, as the system compares names.
bool SameSpelling(const std::wstring& a, const std::wstring& b);

}  // namespace core
