// The files an extraction writes, kept so that one that fails part-way leaves each old file as it
// was and nothing new: a new file (nothing at its name) is written under its own name and removed
// again on failure; an entry that replaces a file is written beside it under a temporary name and
// renamed onto it once every entry was written and checked. What is not put in place is removed
// when the owner ends, also on an exception.
#pragma once

#include "standins/archive/extractor.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standins::archive {

// The temporary name of the given try for a target: in the target's folder, so putting it in
// place is a rename on one volume, and short, so that a long target name still has room.
std::u16string TemporaryNameBeside(const std::u16string& target, std::uint32_t attempt);

class StagedFiles
{
public:
    explicit StagedFiles(IExtractTarget& target) : m_target(target) {}
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Opens the target itself when nothing is at its name; false when something is (nothing is
    // opened then). Throws ArchiveError (WriteFailed) when the file cannot be made.
    bool OpenNew(const std::u16string& target);
    // Opens a new temporary file beside the target for data that replaces it; throws ArchiveError
    // (WriteFailed) when none can be made.
    void OpenBeside(const std::u16string& target);
    // Whether this extraction made the file at the name (a later entry of that name replaces it
    // without asking).
    bool MadeHere(const std::u16string& target) const;
    // Closes the file being written, with its time.
    void Close(std::optional<std::uint64_t> modified);
    // Each file written beside its target replaces it, in the order written (of two entries of one
    // name, the later one stays), and the new files are kept. Throws ArchiveError (WriteFailed)
    // when one cannot: the replacements before it are done, the other temporary files and every
    // new file removed.
    void PutInPlace();

private:
    struct Written
    {
        std::u16string name;
        std::u16string replaces;  // empty for a new file, written under its own name
    };

    IExtractTarget& m_target;
    std::optional<Written> m_open;
    std::vector<Written> m_closed;
    std::set<std::u16string> m_made;  // the new files' names, as Windows compares them
    std::size_t m_placed = 0;         // m_closed before this are in place
    bool m_kept = false;
    std::uint32_t m_nextAttempt = 0;
};

}  // namespace standins::archive
