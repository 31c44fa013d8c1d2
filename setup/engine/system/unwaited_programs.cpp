/*
 * Writes and reads the note a kept folder holds, and makes the two decisions about such folders.
 * The note's text is a header line, then one "id created" line per program, each ended by "\r\n",
 * and the parser refuses any text that writer could not have produced. KeptFor merges the group's
 * still-running programs into the unwaited ones, and KeptFolderMayGo judges a folder from facts
 * gathered elsewhere.
 */
#include "setup/engine/system/unwaited_programs.h"

#include <algorithm>
#include <charconv>

namespace setup::engine {
namespace {

constexpr std::string_view kHeader = "qbt kept for programs";

template <typename Number>
bool ReadNumber(std::string_view text, Number& number)
{
    if (text.empty())
        return false;
    // For unsigned types a sign fails to parse and overflow is an error, so "-12" and "4294967296"
    // are refused; requiring the parse to end at the text's end refuses "34 56" and, with the
    // single split at the first blank, " 34".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string KeptNoteText(const std::vector<StartedProgram>& programs)
{
    std::string text(kHeader);
    text += "\r\n";
    for (const StartedProgram& program : programs)
        text += std::to_string(program.id) + " " + std::to_string(program.created) + "\r\n";
    return text;
}

UnwaitedPrograms KeptFor(const UnwaitedPrograms& unwaited, const ProgramsAtTheEnd& group)
{
    UnwaitedPrograms kept = unwaited;
    for (const StartedProgram& program : group.stillRunning) {
        // A program both unwaited and still running is noted once.
        if (std::find(kept.programs.begin(), kept.programs.end(), program) == kept.programs.end())
            kept.programs.push_back(program);
    }
    // With no group formed, any start keeps the folder even though no program is noted, e.g.
    // started true, programs empty.
    kept.started = unwaited.started || !group.stillRunning.empty() ||
                   (!group.everyStartKnown && group.anyStarted);
    return kept;
}

bool KeptFolderMayGo(const KeptFolderFacts& facts)
{
    if (!facts.programsEnded)
        return false;
    if (facts.onlyNote)
        return true;
    // A time ahead of the clock is a write not yet a week old.
    return facts.readWhole && facts.newest <= facts.now &&
           facts.now - facts.newest >= kKeptFolderUnusedAfter;
}

std::optional<std::vector<StartedProgram>> ParseKeptNote(std::string_view text)
{
    if (text.size() > kKeptNoteMaximum)
        return std::nullopt;
    std::vector<StartedProgram> programs;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos)
            return std::nullopt;  // every line the run writes ends so
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        if (header) {
            if (line != kHeader)
                return std::nullopt;
            header = false;
            continue;
        }
        const std::size_t blank = line.find(' ');
        StartedProgram program;
        if (blank == std::string_view::npos || !ReadNumber(line.substr(0, blank), program.id) ||
            !ReadNumber(line.substr(blank + 1), program.created))
            return std::nullopt;
        programs.push_back(program);
    }
    // Still true only for empty text, which has no header.
    if (header)
        return std::nullopt;
    return programs;
}

}  // namespace setup::engine
