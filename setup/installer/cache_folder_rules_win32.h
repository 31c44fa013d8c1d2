// A cache folder found with an access list that lets other users add to it (made by hand, or by
// an earlier build with the rules ProgramData hands down) is taken only while it holds nothing:
// whatever is in it could have been put there by another user (a file moved or linked in keeps
// its owner, so no owner tells who put it there), and the run would take it as the product's own
// (an earlier state, a file Add/Remove Programs runs, a name a removal queues for the restart).
#pragma once

#include <functional>
#include <string>

#include "core/folder_rules.h"

namespace setup::sysconfig::installer {

// What sets an object's rules: core::SetFolderRules, or a test's that records what it is given.
using RulesSetter = std::function<bool(void* object, const core::FolderRules& rules)>;

// The empty folder open as `held` (with READ_CONTROL and WRITE_DAC) at `path` (no trailing
// separator) given the rules through its handle alone, so they reach nothing inside; then looked
// into again, and given back its earlier access list when something came in meanwhile. Empty when
// it was taken; else why not, naming what it holds. Nothing is changed in a folder holding
// anything.
std::string TakeOpenFolder(void* held, const std::wstring& path, const core::FolderRules& rules,
                           const RulesSetter& set);

}  // namespace setup::sysconfig::installer
