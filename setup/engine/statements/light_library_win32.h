// The archive library beside a light setup: a whole new copy of the run's own (an empty file where
// the run has none, so that the light setup loads none), made with the run's own access rules and
// put in place by a rename once what held the name has gone aside (a link there goes as itself,
// never written through), then held for reading, sharing only reading, until the put-back: the
// light setup loads what the run wrote. What held the name waits under a free name of its own
// (".nox"), held, and comes back over the copy in one step; a link the system does not mark
// (opening as what it names) is left as it is and the copy is not placed. Where the name holds the
// run's own library already, held by another light setup (of this run, or the run's own light
// setup working in its own folder), it stays and is held as well: nothing is moved aside, and
// nothing is given back for it. All of it is done in the library's folder held as itself.
#pragma once

#include <string>

#include "core/unique_handle.h"
#include "setup/engine/statements/held_name_win32.h"
#include "setup/engine/statements/light_setup.h"

namespace setup::engine {

class LightLibrary
{
public:
    // Why the run's library is not in place and held as written, or left there held; empty when
    // it is. Restore brings back what was moved aside either way.
    std::string Place(const std::string& source, const std::string& target);
    // Lets go of the library and moves back over it what waited, or removes it as the file placed
    // where nothing did (BorrowedName::PutBack); a library left in place is only let go.
    PutBackOutcome Restore(int tries = kPutBackTries);

private:
    // Holds the file at the name when it is the run's library as `source` reads (none: empty),
    // a file of its own; whether it is.
    bool HoldWhenTheRunsOwn(void* source);

    BorrowedName m_name;
    core::UniqueFile m_leftInPlace;
};

}  // namespace setup::engine
