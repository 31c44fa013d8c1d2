// Deflate through zlib's raw inflate.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace standins::archive {
namespace {

class DeflateStream : public SizedCoderStream
{
public:
    DeflateStream(CoderStreamPtr input, std::uint64_t size)
        : SizedCoderStream(size), m_input(std::move(input))
    {
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            throw ArchiveError(ErrorCode::General, "out of memory");
    }
    ~DeflateStream() override { inflateEnd(&m_stream); }

protected:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        // zlib counts in 32 bits.
        const auto wanted = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
        m_stream.next_out = buffer;
        m_stream.avail_out = wanted;
        while (m_stream.avail_out == wanted && !m_ended) {
            const std::size_t available = std::min<std::size_t>(m_input.Available(), UINT_MAX);
            if (available == 0)
                break;  // the data stopped before its end
            m_stream.next_in = const_cast<Bytef*>(m_input.Data());
            m_stream.avail_in = static_cast<uInt>(available);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            m_input.Consume(available - m_stream.avail_in);
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
        }
        return wanted - m_stream.avail_out;
    }

private:
    CoderInput m_input;
    z_stream m_stream{};
    bool m_ended = false;
};

}  // namespace

CoderStreamPtr MakeDeflateStream(CoderStreamPtr input, std::uint64_t size)
{
    return std::make_unique<DeflateStream>(std::move(input), size);
}

}  // namespace standins::archive
