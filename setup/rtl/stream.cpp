/*
 * Holds the stream code shared by both platforms: all-or-nothing buffer calls over the virtual
 * Read and Write, the growable memory stream, and the search for a free file name. TMemoryStream
 * keeps a byte vector and a cursor that may sit past its end; a write there grows the vector.
 */
#include "setup/rtl/stream.h"

#include <algorithm>
#include <cstring>

#include "core/own_names.h"
#include "setup/rtl/exceptions.h"

namespace setup::rtl {

void TStream::ReadBuffer(void* buffer, std::size_t count)
{
    // A zero count never calls Read, so it cannot raise.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::size_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError();
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    // SetPosition may leave the cursor past the end; reading there yields 0.
    if (m_position >= m_bytes.size())
        return 0;
    const std::size_t n = std::min(count, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    // Growing zero-fills any gap: size 4, position 10, writing 2 bytes gives size 12 with bytes 4
    // to 9 zero.
    if (m_position + count > m_bytes.size())
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position += count;
    return count;
}

void TMemoryStream::SetPosition(std::int64_t position)
{
    // Negative positions clamp to 0; there is no upper bound.
    m_position = position < 0 ? 0 : static_cast<std::size_t>(position);
}

std::unique_ptr<TStream> CreateFreeFileStream(const std::string& stem, const std::string& extension,
                                              std::string& path)
{
    // CreateNewFileStream's exceptions pass through; when every name is taken, path keeps the last
    // one tried.
    for (unsigned attempt = 0; attempt < core::kFreeNameTries; ++attempt) {
        path = core::FreeNameTry(stem, extension, attempt);
        if (auto stream = CreateNewFileStream(path))
            return stream;
    }
    throw EFCreateError(stem + extension);
}

}  // namespace setup::rtl
