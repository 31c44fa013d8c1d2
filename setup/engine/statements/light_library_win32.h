// The archive library beside a light setup: a whole new copy of the run's own, made with the
// run's own access rules and put in place by a rename once what held the name has gone aside (a
// link there goes as itself, never written through), then held for reading, sharing only reading,
// until the put-back: the light setup loads what the run wrote. What held the name waits under a
// free name of its own (".nox"), held, and comes back over the copy in one step; a link the
// system does not mark (opening as what it names) is left as it is and the copy is not placed.
// All of it is done in the library's folder held as itself.
#pragma once

#include <string>

#include "setup/engine/statements/held_name_win32.h"
#include "setup/engine/statements/light_setup.h"

namespace setup::engine {

class LightLibrary
{
public:
    // Why the copy is not in place and held as written; empty when it is, or when the run's own
    // library cannot be read (the light setup then runs with none, as before), what held the name
    // staying there. Restore brings back what was moved aside either way.
    std::string Place(const std::string& source, const std::string& target);
    // Lets go of the copy and moves back over it what waited, or removes it as the file placed
    // where nothing did (BorrowedName::PutBack).
    PutBackOutcome Restore(int tries = kPutBackTries);

private:
    BorrowedName m_name;
};

}  // namespace setup::engine
