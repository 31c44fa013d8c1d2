// A folder of the run's own kept for the programs the run started without waiting: they have it as
// their TEMP and may still work there after the run. The run notes in it the programs it started
// (process id and creation time, which tell a process from a later one given the same id), and a
// later run removes it once all of them have ended. Decisions and the note's text only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setup::engine {

// A process as the system tells it apart: its id, and when it was made (in the system's 100 ns
// units), since an id is given again once its process has ended.
struct StartedProgram
{
    std::uint32_t id = 0;
    std::uint64_t created = 0;
    bool operator==(const StartedProgram&) const = default;
};

// The programs the run started without waiting, the run's part: such a program has the run's
// temporary folder as its TEMP and may still work there after the run has ended, so a folder of
// the run's own stays for it.
struct UnwaitedPrograms
{
    bool started = false;
    std::vector<StartedProgram> programs;
    // One started without waiting; nothing is known of it where the system gave no process (a
    // document the shell handed to a viewer that was running already, which is not the run's).
    void Note(const std::optional<StartedProgram>& program)
    {
        started = true;
        if (program)
            programs.push_back(*program);
    }
};

// The note's file in a kept folder, and its text: a first line that says what it is, then one
// line per program, its id and its creation time in decimal.
inline constexpr wchar_t kKeptNoteName[] = L"qbt.started";
std::string KeptNoteText(const std::vector<StartedProgram>& programs);
// The programs a note names; nothing where it is no such note (another text, a damaged line).
std::optional<std::vector<StartedProgram>> ParseKeptNote(std::string_view text);
// A note longer than this is none the run wrote.
inline constexpr std::size_t kKeptNoteMaximum = 64 * 1024;

}  // namespace setup::engine
