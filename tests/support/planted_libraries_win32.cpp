/*
 * Sets up and measures planted libraries. Copies of the built library go into a folder under
 * system library names, and each copy leaves a mark file when loaded. ControlReach runs a copied
 * control program first with no names and then with all of them, clearing the marks before each
 * run and reading back which names loaded. Names that did not load and names a test sets apart are
 * printed, and only the rest are checked.
 */
#include "tests/support/planted_libraries_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/unique_handle.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace testsupport {
namespace {

constexpr char kMarkEnd[] = ".dll.loaded";

// E.g. {"version", "winmm"} gives "version.dll winmm.dll"; no names give an empty string.
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name + ".dll";
    return text;
}

}  // namespace

std::string PlantedLibraryBuilt()
{
    return TestProgramFolder() + "planted_system_library.dll";
}

bool PlantLibraries(const std::string& folder, const std::vector<std::string>& names)
{
    bool copied = true;
    // The copy call is the left operand, so every name is still tried after a failure; TRUE makes
    // a copy fail where the target already exists.
    for (const std::string& name : names)
        copied =
            ::CopyFileA(PlantedLibraryBuilt().c_str(), (folder + name + ".dll").c_str(), TRUE) &&
            copied;
    return copied;
}

void PlantedLibraryMarks::Clear() const
{
    RemoveScratchTree(m_folder);
    ::CreateDirectoryA(m_folder.c_str(), nullptr);
}

std::vector<std::string> PlantedLibraryMarks::Loaded() const
{
    std::vector<std::string> loaded;
    WIN32_FIND_DATAA found{};
    // A missing folder or no mark gives an invalid search and an empty list.
    const core::UniqueFind search(::FindFirstFileA((m_folder + "\\*" + kMarkEnd).c_str(), &found));
    if (!search)
        return loaded;
    do {
        const std::string name = found.cFileName;
        // sizeof counts the terminating null, hence the - 1; e.g. "version.dll.loaded" gives
        // "version".
        loaded.push_back(name.substr(0, name.size() - (sizeof kMarkEnd - 1)));
    } while (::FindNextFileA(search.Get(), &found));
    // Sorted for the set differences in ControlReach and CheckedNames.
    std::sort(loaded.begin(), loaded.end());
    return loaded;
}

void PlantedLibraryMarks::PassTo(ProcessOptions& options) const
{
    options.environment.emplace_back("PLANTED_LIBRARY_MARKS", m_folder);
}

PlantedReach ControlReach(const std::string& folder, const std::vector<std::string>& names,
                          const PlantedLibraryMarks& marks)
{
    PlantedReach reach;
    const std::string control = folder + "planted_library_control.exe";
    if (!::CopyFileA((TestProgramFolder() + "planted_library_control.exe").c_str(), control.c_str(),
                     TRUE)) {
        reach.failure = "the control program was not copied to " + control;
        return reach;
    }
    // Each run clears the marks first, so its list holds that run's loads alone; a start failure
    // is recorded, and a later run's failure replaces an earlier one.
    const auto run = [&](const std::vector<std::string>& loading) {
        marks.Clear();
        ProcessOptions options;
        options.arguments = Joined(loading);
        marks.PassTo(options);
        const ProcessResult result = RunProcess(control, options);
        if (!result.started)
            reach.failure = result.startFailure;
        return marks.Loaded();
    };
    reach.controlStart = run({});
    reach.reached = run(names);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    // Both ranges are sorted; e.g. names {"winmm", "version"} with reached {"version"} give missed
    // {"winmm"}.
    std::set_difference(sorted.begin(), sorted.end(), reach.reached.begin(), reach.reached.end(),
                        std::back_inserter(reach.missed));
    if (!reach.missed.empty()) {
        std::printf(
            "not checked: %s, which the search by bare name does not look for beside "
            "the program (Wine: WINEDLLOVERRIDES at start)\n",
            Joined(reach.missed).c_str());
        std::fflush(stdout);
    }
    return reach;
}

std::vector<std::string> CheckedNames(const std::vector<std::string>& reached,
                                      const std::vector<std::string>& setApart,
                                      const std::string& reason)
{
    // `reached` must already be sorted, as Loaded returns it.
    std::vector<std::string> apart = setApart;
    std::sort(apart.begin(), apart.end());
    std::vector<std::string> checked;
    std::set_difference(reached.begin(), reached.end(), apart.begin(), apart.end(),
                        std::back_inserter(checked));
    if (!apart.empty()) {
        std::printf("not checked: %s, %s\n", Joined(apart).c_str(), reason.c_str());
        std::fflush(stdout);
    }
    return checked;
}

}  // namespace testsupport
