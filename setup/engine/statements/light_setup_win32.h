// A light setup: a copy of the running setup engine's image that carries a given file as its
// trailing data, written in that file's place while the file itself waits beside it under a new
// name of its own (file + ".nox", else the next free one) until the light setup has run. The file
// is held from its move aside until it is back at its name, through that handle: nobody else can
// rename, replace or delete it meanwhile. The light setup is made with the run's own access rules
// and held for reading, sharing only reading, from its writing until the put-back, so that what
// starts is what the run wrote; the saved file then replaces it in one step.
#pragma once

#include <string>

#include "setup/engine/statements/held_name_win32.h"
#include "setup/engine/statements/light_setup.h"

namespace setup::engine {

class LightSetup
{
public:
    // Whether the light setup is in the file's place, held as it was written; false, the file
    // left as it was, when the program's image or the file (itself, not a link or folder) cannot
    // be read, or the light setup cannot be written. False with `refusal` said when the light
    // setup written could not be put in place and held as written: PutBack then brings the file
    // back.
    bool Build(const std::string& program, const std::string& file, std::string& refusal);
    // The file's own path, and where it waits while the light setup runs.
    std::string Path() const;
    std::string SavedPath() const;
    // Once the light setup has ended: removes it as the file made and moves the file back to its
    // name, what another put there meanwhile moved aside (BorrowedName::PutBack).
    PutBackOutcome PutBack(int tries = kPutBackTries);

private:
    BorrowedName m_name;
};

}  // namespace setup::engine
