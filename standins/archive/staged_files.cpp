/*
 * Names the temporary files and tracks every file an extraction writes, so that only a finished
 * extraction changes the target. OpenNew or OpenBeside opens a file, Close records it in m_closed,
 * and this repeats for each entry. PutInPlace then renames each temporary onto its target in the
 * order written. The destructor removes whatever was not kept, and m_placed marks how far the
 * renaming got, so a replacement already made is not undone.
 */
#include "standins/archive/staged_files.h"

#include "standins/archive/archive_error.h"

namespace standins::archive {
namespace {

// Names left by an extraction that was killed are skipped, never reused; this many in one folder
// means something else is wrong there.
constexpr std::uint32_t kMaxAttempts = 1u << 16;

// Windows finds "A.txt" at "a.txt" and "docs/a" at "docs\a".
std::u16string NameKey(const std::u16string& name)
{
    // Only ASCII A to Z are folded; for example, "Docs/A.txt" becomes "docs\a.txt".
    std::u16string key = name;
    for (char16_t& unit : key) {
        if (unit == u'/') {
            unit = u'\\';
        } else if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return key;
}

}  // namespace

// Keeps the target's folder up to its last backslash and appends "~qbr", the try number in
// lowercase hex and ".tmp". For "docs\a.txt" and try 26, this gives "docs\~qbr1a.tmp"; the do loop
// makes try 0 give "0".
std::u16string TemporaryNameBeside(const std::u16string& target, std::uint32_t attempt)
{
    const std::size_t slash = target.find_last_of(u'\\');
    std::u16string name =
        slash == std::u16string::npos ? std::u16string() : target.substr(0, slash + 1);
    name += u"~qbr";
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string digits;
    do {
        digits.insert(digits.begin(), kDigits[attempt & 0xF]);
        attempt >>= 4;
    } while (attempt != 0);
    return name + digits + u".tmp";
}

// If not kept, every new file is removed, along with each temporary at or after m_placed, which
// was never renamed.
StagedFiles::~StagedFiles()
{
    if (m_open) {
        m_target.DiscardFile();
    }
    if (m_kept) {
        return;
    }
    for (std::size_t i = 0; i < m_closed.size(); ++i) {
        // A replacement done stays done: its old file is gone.
        if (m_closed[i].replaces.empty() || i >= m_placed) {
            m_target.RemoveFile(m_closed[i].name);
        }
    }
}

// Taken opens nothing; Failed leaves the switch and throws.
bool StagedFiles::OpenNew(const std::u16string& target)
{
    switch (m_target.CreateNewFile(target)) {
        case NewFile::Created:
            m_open = Written{target, {}};
            return true;
        case NewFile::Taken:
            return false;
        case NewFile::Failed:
            break;
    }
    throw ArchiveError(ErrorCode::WriteFailed, "cannot create a file");
}

void StagedFiles::OpenBeside(const std::u16string& target)
{
    // The try counter is never reset, so each number is tried once per object across all targets.
    // After 65536 tries in all, every call throws.
    while (m_nextAttempt < kMaxAttempts) {
        std::u16string temporary = TemporaryNameBeside(target, m_nextAttempt++);
        switch (m_target.CreateNewFile(temporary)) {
            case NewFile::Created:
                m_open = Written{std::move(temporary), target};
                return;
            case NewFile::Taken:
                continue;
            case NewFile::Failed:
                // This break only leaves the switch; the one after it leaves the loop.
                break;
        }
        break;
    }
    throw ArchiveError(ErrorCode::WriteFailed, "cannot create a file");
}

bool StagedFiles::MadeHere(const std::u16string& target) const
{
    return m_made.count(NameKey(target)) != 0;
}

// Must follow a successful open. Only new files join m_made; temporaries do not.
void StagedFiles::Close(std::optional<std::uint64_t> modified)
{
    // Recorded first: a file closed and not recorded would be left behind.
    m_closed.push_back(*m_open);
    if (m_open->replaces.empty()) {
        m_made.insert(NameKey(m_open->name));
    }
    m_target.CloseFile(modified);
    m_open.reset();
}

void StagedFiles::PutInPlace()
{
    // m_placed moves past an entry only after its rename worked. On a throw, it points at the
    // failed one, so the destructor removes that temporary and the ones after it.
    for (; m_placed < m_closed.size(); ++m_placed) {
        const Written& written = m_closed[m_placed];
        if (!written.replaces.empty() && !m_target.MoveReplacing(written.name, written.replaces)) {
            throw ArchiveError(ErrorCode::WriteFailed, "cannot put a file in place");
        }
    }
    m_kept = true;
}

}  // namespace standins::archive
