// Deflate through zlib's raw inflate.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace standins::archive {
namespace {

// Each DecodeStep passes one chunk to zlib's inflate through m_stream, which keeps the decoder's
// state between steps.
class DeflateStream : public SteppedCoderStream
{
public:
    DeflateStream(CoderStreamPtr input, std::uint64_t size)
        : SteppedCoderStream(std::move(input), size)
    {
        // Negative window bits select raw deflate with a 32 KiB window, so no zlib header or
        // checksum is expected.
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK)
            throw ArchiveError(ErrorCode::General, "out of memory");
    }
    ~DeflateStream() override { inflateEnd(&m_stream); }

protected:
    Step DecodeStep(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                    std::size_t outputSize) override
    {
        // zlib counts in 32 bits.
        const auto in = static_cast<uInt>(std::min<std::size_t>(inputSize, UINT_MAX));
        const auto out = static_cast<uInt>(std::min<std::size_t>(outputSize, UINT_MAX));
        m_stream.next_in = const_cast<Bytef*>(input);
        m_stream.avail_in = in;
        m_stream.next_out = output;
        m_stream.avail_out = out;
        // Z_BUF_ERROR only means that no progress was possible with these buffers, not damage. Any
        // other error throws.
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END)
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
        // Z_STREAM_END marks the data as ended, so no more input is asked for.
        return {in - m_stream.avail_in, out - m_stream.avail_out, result == Z_STREAM_END};
    }

private:
    // Zeroed so that zalloc, zfree and opaque are null and zlib uses its own allocation.
    z_stream m_stream{};
};

}  // namespace

CoderStreamPtr MakeDeflateStream(CoderStreamPtr input, std::uint64_t size)
{
    return std::make_unique<DeflateStream>(std::move(input), size);
}

}  // namespace standins::archive
