// A cache folder found with an access list that lets other users add to it (made by hand, or by
// an earlier build with the rules ProgramData hands down) is given the cache's own rules, where
// its owner is accepted: only when everything in it is an accepted owner's and no link, since the
// run would take whatever another user put there as the product's own (an earlier state, a file
// Add/Remove Programs runs, a name a removal queues for the restart).
#pragma once

#include <functional>
#include <string>

#include "core/folder_rules.h"
#include "core/own_names.h"

namespace setup::sysconfig::installer {

// What sets an object's rules: core::SetFolderRules, or a test's that records what it is given.
using RulesSetter = std::function<bool(void* object, const core::FolderRules& rules)>;

// Gives the folder open as `held` (with WRITE_DAC) at `path` (no trailing separator), and every
// file and folder it holds, the rules through handles opened as themselves: each folder first, so
// nobody adds to it meanwhile, then each of its entries once found an accepted owner's and no
// link. Empty when all were given; else why not, naming what stood in the way.
std::string GiveCacheRules(void* held, const std::wstring& path, const core::FolderRules& rules,
                           core::IOwnerSource& owners, const RulesSetter& set);

}  // namespace setup::sysconfig::installer
