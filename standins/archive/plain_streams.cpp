// Streams that only move bytes: the packed streams of the file, stored coders, AES decryption,
// and the size check every coder's output shares.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"

#include <algorithm>
#include <cstring>

namespace standins::archive {

// Every request is clamped to the bytes still due, so no coder yields more than its size: with 10
// bytes left, a 4096-byte buffer asks Produce for 10. Produce returning 0 while bytes are still
// due is the short-data error.
std::size_t SizedCoderStream::Read(std::uint8_t* buffer, std::size_t size)
{
    // The minimum is taken in 64 bits before narrowing, so a remainder above size_t's range cannot
    // wrap.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_remaining));
    if (wanted == 0)
        return 0;
    const std::size_t got = Produce(buffer, wanted);
    if (got == 0)
        throw ArchiveError(ErrorCode::DataCorrupt, "packed data ends early");
    m_remaining -= got;
    return got;
}

// DecodeStep is called until it makes output or reports the end, so steps that only take input do
// not look like a short stream.
std::size_t SteppedCoderStream::Produce(std::uint8_t* buffer, std::size_t size)
{
    std::size_t made = 0;
    while (made == 0 && !m_ended) {
        const std::size_t available = m_input.Available();
        // Returning 0 here makes SizedCoderStream::Read throw, since bytes are still due.
        if (available == 0)
            break;  // the data stopped before its end
        const Step step = DecodeStep(m_input.Data(), available, buffer, size);
        m_input.Consume(step.taken);
        made = step.made;
        m_ended = step.ended;
    }
    return made;
}

namespace {

class PackStream : public SizedCoderStream
{
public:
    PackStream(IByteSource& source, std::uint64_t offset, std::uint64_t size)
        : SizedCoderStream(size), m_source(source), m_offset(offset)
    {}

protected:
    // Reads exactly the requested bytes at the running offset; a read that cannot be completed
    // counts as damage, never as a short count.
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        if (!m_source.ReadAt(m_offset, buffer, size))
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data beyond the end of the file");
        m_offset += size;
        return size;
    }

private:
    IByteSource& m_source;
    std::uint64_t m_offset;
};

class CopyStream : public SizedCoderStream
{
public:
    CopyStream(CoderStreamPtr input, std::uint64_t size)
        : SizedCoderStream(size), m_input(std::move(input))
    {}

protected:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        // The inner stream keeps its own size check, so a short input throws there.
        return m_input->Read(buffer, size);
    }

private:
    CoderStreamPtr m_input;
};

// CBC works on whole blocks: the input is read in multiples of the block size.
class AesStream : public SizedCoderStream
{
public:
    AesStream(CoderStreamPtr input, const AesKey& key, const AesBlock& iv, std::uint64_t size)
        : SizedCoderStream(size), m_input(std::move(input)), m_aes(key, iv), m_buffer(1 << 16)
    {}

protected:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        // The buffer is refilled only after every decrypted byte has been handed out.
        if (m_used == m_size) {
            m_size = 0;
            m_used = 0;
            // Reading goes on until the buffer holds a non-zero whole number of AES blocks or the
            // input ends. 65536 is a multiple of the 16-byte block, so the buffer can never fill
            // at a ragged size. Example: reads of 20 and then 12 bytes stop at 32.
            while (m_size == 0 || m_size % sizeof(AesBlock) != 0) {
                const std::size_t got =
                    m_input->Read(m_buffer.data() + m_size, m_buffer.size() - m_size);
                if (got == 0)
                    break;
                m_size += got;
            }
            // An empty input passes this check with m_size 0; Produce then returns 0 and Read
            // throws that the data ends early.
            if (m_size % sizeof(AesBlock) != 0)
                throw ArchiveError(ErrorCode::DataCorrupt, "encrypted data is not whole blocks");
            m_aes.Decrypt(m_buffer.data(), m_size);
        }
        const std::size_t count = std::min(size, m_size - m_used);
        std::memcpy(buffer, m_buffer.data() + m_used, count);
        m_used += count;
        return count;
    }

private:
    CoderStreamPtr m_input;
    AesCbcDecryptor m_aes;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0, m_size = 0;
};

}  // namespace

CoderStreamPtr MakePackStream(IByteSource& source, std::uint64_t offset, std::uint64_t size)
{
    return std::make_unique<PackStream>(source, offset, size);
}

CoderStreamPtr MakeCopyStream(CoderStreamPtr input, std::uint64_t size)
{
    return std::make_unique<CopyStream>(std::move(input), size);
}

CoderStreamPtr MakeAesStream(CoderStreamPtr input, const AesKey& key, const AesBlock& iv,
                             std::uint64_t size)
{
    return std::make_unique<AesStream>(std::move(input), key, iv, size);
}

}  // namespace standins::archive
