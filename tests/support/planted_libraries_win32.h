// Libraries named like the system's, planted beside a program where a search by bare name looks
// first (Windows for every name that is no known system library; Wine only for the names
// WINEDLLOVERRIDES sets native first in the environment Wine starts with). Each planted copy
// leaves "<name>.dll.loaded" in a marks folder when loaded; a control program beside them shows
// which names such a search reaches there, so a test checks exactly those.
#pragma once

#include <string>
#include <vector>

#include "tests/support/process_runner_win32.h"

namespace testsupport {

// The planted library as the build made it, beside the test program.
std::string PlantedLibraryBuilt();

// Copies the planted library into `folder` (with a trailing '\') under each name ("version"
// as version.dll); false when a copy failed.
bool PlantLibraries(const std::string& folder, const std::vector<std::string>& names);

// The folder the planted copies leave their marks in.
class PlantedLibraryMarks
{
public:
    explicit PlantedLibraryMarks(std::string folder) : m_folder(std::move(folder)) {}
    // Empties the folder (makes it when missing).
    void Clear() const;
    // The planted names loaded since the last Clear, sorted ("version" for version.dll).
    std::vector<std::string> Loaded() const;
    // Tells the planted copies a process loads where to leave their marks.
    void PassTo(ProcessOptions& options) const;

private:
    std::string m_folder;
};

// What a search by bare name reaches of the names planted in a program's folder.
struct PlantedReach
{
    // Loaded by the control program before it ran any code of its own, by the system's own
    // libraries' imports: what a program of the same imports loads at every start.
    std::vector<std::string> controlStart;
    // Loaded by the control program's start or search: the folder is searched for them.
    std::vector<std::string> reached;
    // Not loaded: the search does not look in the program's folder for them.
    std::vector<std::string> missed;
    // Why the control program did not run; empty when it did.
    std::string failure;
};

// Copies the control program into `folder` (with a trailing '\', beside the planted names) and
// runs it with no name, then with every name. The names missed are printed as a "not checked"
// line, so the list after a run shows them.
PlantedReach ControlReach(const std::string& folder, const std::vector<std::string>& names,
                          const PlantedLibraryMarks& marks);

// The names of `reached` that are not in `setApart`; those set apart are printed as a "not
// checked" line with the reason.
std::vector<std::string> CheckedNames(const std::vector<std::string>& reached,
                                      const std::vector<std::string>& setApart,
                                      const std::string& reason);

}  // namespace testsupport
