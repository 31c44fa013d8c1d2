// The archive library beside a light setup: a whole new copy of the run's own, put in place by a
// rename that replaces the name (a link there is replaced as itself, never written through). What
// held the name waits under a free name of its own (".nox") and comes back when the copy goes; a
// link of Windows goes aside as itself, a link the system does not mark (opening as what it names)
// is left as it is and the copy is not placed.
#pragma once

#include <string>

#include "core/own_names_win32.h"
#include "core/unique_handle.h"

namespace setup::engine {

class LightLibrary
{
public:
    // Why the copy is not in place; empty when it is, or when the run's own library cannot be
    // read (the light setup then runs with none, as before), what held the name staying there.
    std::string Place(const std::string& source, const std::string& target);
    // Removes the copy while it is still the one placed, and moves back what waited.
    void Restore();

private:
    std::wstring m_path;
    core::FileIdentity m_made;
    // What held the name, open as itself under the name it waits under.
    core::UniqueFile m_saved;
};

}  // namespace setup::engine
