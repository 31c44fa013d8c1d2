// A folder of the run's own kept for the programs the run started: they have it as their TEMP and
// may still work there after the run. The run notes in it the programs that may (process id and
// creation time, which tell a process from a later one given the same id), and a later run removes
// it once all of them have ended and nothing in it is in use. Decisions and the note's text only.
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

// What the run's end keeps its folder for: the programs started without waiting, and those of the
// run's group of programs still running (a program a waited launcher started, which outlives it).
// Where the group could not be formed (`everyStartKnown` false), a program the run started may
// have started others nobody knows of: the folder stays for them too whenever any program was
// started, left to the later run's judgment of its contents.
struct ProgramsAtTheEnd
{
    bool everyStartKnown = true;
    bool anyStarted = false;
    std::vector<StartedProgram> stillRunning;
};
UnwaitedPrograms KeptFor(const UnwaitedPrograms& unwaited, const ProgramsAtTheEnd& group);

// Whether each program a note names has ended, as the system tells.
class IProgramStates
{
public:
    virtual ~IProgramStates() = default;
    virtual bool HasEnded(const StartedProgram& program) = 0;
};

// What a later run finds in a kept folder. Times are the system's 100 ns units.
struct KeptFolderFacts
{
    bool programsEnded = false;
    bool onlyNote = false;     // nothing in it but its note
    bool readWhole = false;    // every entry's times were read
    std::uint64_t newest = 0;  // the latest writing of it or anything in it
    std::uint64_t now = 0;
};
// Unused as Windows' own clean-up of temporary files judges: nothing written for a week.
inline constexpr std::uint64_t kKeptFolderUnusedAfter = 7ull * 24 * 60 * 60 * 10'000'000;
// A kept folder goes once every program noted has ended and nothing in it is in use: it holds
// nothing but its note, or nothing in it has been written for seven days. A program noted by
// nobody (a document the shell handed to a viewer) may still write there, so an ended note alone
// is not enough.
bool KeptFolderMayGo(const KeptFolderFacts& facts);

}  // namespace setup::engine
