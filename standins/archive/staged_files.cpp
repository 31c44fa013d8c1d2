#include "standins/archive/staged_files.h"

#include "standins/archive/archive_error.h"

namespace standins::archive {
namespace {

// Names left by an extraction that was killed are skipped, never reused; this many in one folder
// means something else is wrong there.
constexpr std::uint32_t kMaxAttempts = 1u << 16;

}  // namespace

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

StagedFiles::~StagedFiles()
{
    if (m_open) {
        m_target.DiscardFile();
    }
    for (std::size_t i = m_placed; i < m_closed.size(); ++i) {
        m_target.RemoveFile(m_closed[i].temporary);
    }
}

void StagedFiles::Open(const std::u16string& target)
{
    while (m_nextAttempt < kMaxAttempts) {
        std::u16string temporary = TemporaryNameBeside(target, m_nextAttempt++);
        switch (m_target.CreateNewFile(temporary)) {
            case NewFile::Created:
                m_open = Staged{std::move(temporary), target};
                return;
            case NewFile::Taken:
                continue;
            case NewFile::Failed:
                break;
        }
        break;
    }
    throw ArchiveError(ErrorCode::WriteFailed, "cannot create a file");
}

void StagedFiles::Close(std::optional<std::uint64_t> modified)
{
    // Recorded first: a file closed and not recorded would be left behind.
    m_closed.push_back(*m_open);
    m_target.CloseFile(modified);
    m_open.reset();
}

void StagedFiles::PutInPlace()
{
    for (; m_placed < m_closed.size(); ++m_placed) {
        const Staged& staged = m_closed[m_placed];
        if (!m_target.MoveReplacing(staged.temporary, staged.target)) {
            throw ArchiveError(ErrorCode::WriteFailed, "cannot put a file in place");
        }
    }
}

}  // namespace standins::archive
