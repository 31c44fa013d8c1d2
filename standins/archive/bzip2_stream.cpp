// BZip2 through libbz2. Several streams one after the other decode as one.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>

namespace standins::archive {
namespace {

class BZip2Stream : public SizedCoderStream
{
public:
    BZip2Stream(CoderStreamPtr input, std::uint64_t size)
        : SizedCoderStream(size), m_input(std::move(input))
    {
        Start();
    }
    ~BZip2Stream() override { BZ2_bzDecompressEnd(&m_stream); }

protected:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        const auto wanted = static_cast<unsigned>(std::min<std::size_t>(size, UINT_MAX));
        m_stream.next_out = reinterpret_cast<char*>(buffer);
        m_stream.avail_out = wanted;
        while (m_stream.avail_out == wanted) {
            const std::size_t available = std::min<std::size_t>(m_input.Available(), UINT_MAX);
            if (available == 0)
                break;  // the data stopped before its end
            if (m_streamEnded) {
                BZ2_bzDecompressEnd(&m_stream);
                Start();
                m_stream.next_out = reinterpret_cast<char*>(buffer);
                m_stream.avail_out = wanted;
            }
            m_stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(m_input.Data()));
            m_stream.avail_in = static_cast<unsigned>(available);
            const int result = BZ2_bzDecompress(&m_stream);
            m_input.Consume(available - m_stream.avail_in);
            if (result == BZ_STREAM_END)
                m_streamEnded = true;
            else if (result != BZ_OK)
                throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
        }
        return wanted - m_stream.avail_out;
    }

private:
    void Start()
    {
        m_stream = bz_stream{};
        m_streamEnded = false;
        if (BZ2_bzDecompressInit(&m_stream, 0, 0) != BZ_OK)
            throw ArchiveError(ErrorCode::General, "out of memory");
    }

    CoderInput m_input;
    bz_stream m_stream{};
    bool m_streamEnded = false;
};

}  // namespace

CoderStreamPtr MakeBZip2Stream(CoderStreamPtr input, std::uint64_t size)
{
    return std::make_unique<BZip2Stream>(std::move(input), size);
}

}  // namespace standins::archive
