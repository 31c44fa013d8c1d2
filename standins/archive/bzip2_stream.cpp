// BZip2 through libbz2. Several streams one after the other decode as one.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>

namespace standins::archive {
namespace {

// Each DecodeStep passes one chunk to libbz2 through m_stream, which keeps the decoder's state
// between steps. A step never reports the data as ended, so input after one stream's end is
// decoded as a new stream, and the end is left to the size the header gives.
class BZip2Stream : public SteppedCoderStream
{
public:
    BZip2Stream(CoderStreamPtr input, std::uint64_t size)
        : SteppedCoderStream(std::move(input), size)
    {
        // Started here so that the destructor's BZ2_bzDecompressEnd always meets an initialised
        // stream.
        Start();
    }
    ~BZip2Stream() override { BZ2_bzDecompressEnd(&m_stream); }

protected:
    Step DecodeStep(const std::uint8_t* input, std::size_t inputSize, std::uint8_t* output,
                    std::size_t outputSize) override
    {
        // Input after the end of a stream starts the next one.
        if (m_streamEnded) {
            BZ2_bzDecompressEnd(&m_stream);
            Start();
        }
        // bz_stream counts in unsigned int, so a larger buffer is simply used in parts.
        const auto in = static_cast<unsigned>(std::min<std::size_t>(inputSize, UINT_MAX));
        const auto out = static_cast<unsigned>(std::min<std::size_t>(outputSize, UINT_MAX));
        m_stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
        m_stream.avail_in = in;
        m_stream.next_out = reinterpret_cast<char*>(output);
        m_stream.avail_out = out;
        const int result = BZ2_bzDecompress(&m_stream);
        if (result == BZ_STREAM_END)
            m_streamEnded = true;
        else if (result != BZ_OK)
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
        // Taken and made are what libbz2 moved: 1000 bytes offered with 200 left over gives 800
        // taken.
        return {in - m_stream.avail_in, out - m_stream.avail_out, false};
    }

private:
    void Start()
    {
        m_stream = bz_stream{};
        m_streamEnded = false;
        // Zero verbosity and small = 0, the faster mode that uses more memory.
        if (BZ2_bzDecompressInit(&m_stream, 0, 0) != BZ_OK)
            throw ArchiveError(ErrorCode::General, "out of memory");
    }

    bz_stream m_stream{};
    bool m_streamEnded = false;
};

}  // namespace

CoderStreamPtr MakeBZip2Stream(CoderStreamPtr input, std::uint64_t size)
{
    return std::make_unique<BZip2Stream>(std::move(input), size);
}

}  // namespace standins::archive
