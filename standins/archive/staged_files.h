// Extracted entries written beside their targets under temporary names and put in place together
// once every entry was written and checked, so an extraction that fails part-way leaves each old
// file as it was. What is not put in place is removed when the owner ends, also on an exception.
#pragma once

#include "standins/archive/extractor.h"

#include <cstdint>
#include <optional>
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

    // Opens a new temporary file beside the target for its data; throws ArchiveError
    // (WriteFailed) when none can be made.
    void Open(const std::u16string& target);
    // Closes the file being written, with its time; it waits for PutInPlace.
    void Close(std::optional<std::uint64_t> modified);
    // Each closed file replaces its target, in the order written (of two entries of one name, the
    // later one stays). Throws ArchiveError (WriteFailed) when one cannot: the files before it are
    // in place, the others removed.
    void PutInPlace();

private:
    struct Staged
    {
        std::u16string temporary;
        std::u16string target;
    };

    IExtractTarget& m_target;
    std::optional<Staged> m_open;
    std::vector<Staged> m_closed;
    std::size_t m_placed = 0;  // m_closed before this are in place
    std::uint32_t m_nextAttempt = 0;
};

}  // namespace standins::archive
