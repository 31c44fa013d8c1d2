// Whether the run works in its temporary folder as the system names it. Files the run writes whole
// there are closed once in place and then used by name: where another account owns the folder (a
// TEMP set by policy to a C:\Temp a user made), or may delete, rename or replace what it holds,
// that account could swap them in between. Decisions only: the system's answers come through the
// owner source.
#pragma once

#include "core/own_names.h"

namespace setup::engine {

enum class TempFolderUse
{
    AsFound,         // the account's own, or the system's as Windows sets it up (users may add)
    OwnFolderBelow,  // a new folder of the run's own made in it, which the run works in instead
};

// `owner`: the temporary folder's; `othersMayReplaceEntries`: whether its rules let anyone but the
// accepted owners delete, rename or replace what it holds.
TempFolderUse JudgeTempFolder(core::Owner owner, bool othersMayReplaceEntries);

// Whether the run started a program it did not wait for: that program has the run's temporary
// folder as its TEMP and may still work there after the run has ended, so a folder of the run's
// own below the temporary folder stays (empty, its rules the run's). The run's part.
struct UnwaitedPrograms
{
    bool started = false;
};

}  // namespace setup::engine
