// The read-ahead stream hands on its source's bytes in order, in whatever pieces they are asked
// for, and its source's failure only after every byte that came before it.
#include "standins/archive/read_ahead_stream.h"
#include "standins/archive/archive_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace standins::archive {
namespace {

std::uint8_t ByteAt(std::size_t position)
{
    return static_cast<std::uint8_t>(position * 7 + position / 251);
}

// Gives `total` bytes in pieces of at most `piece`, then ends or fails.
class CountingSource : public ICoderStream
{
public:
    CountingSource(std::size_t total, std::size_t piece, bool fails)
        : m_total(total), m_piece(piece), m_fails(fails)
    {}
    std::size_t Read(std::uint8_t* buffer, std::size_t size) override
    {
        const std::size_t count = std::min({size, m_piece, m_total - m_position});
        if (count == 0 && m_fails)
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
        for (std::size_t i = 0; i < count; ++i)
            buffer[i] = ByteAt(m_position++);
        return count;
    }

private:
    std::size_t m_total, m_piece, m_position = 0;
    bool m_fails;
};

TEST(ReadAheadStream, HandsOnEveryByteInOrderThenTheSourcesFailure)
{
    struct Case
    {
        std::size_t total, piece, chunk, depth, read;
        bool fails;
    };
    const Case cases[] = {
        {0, 1, 16, 2, 5, false},         // empty
        {0, 1, 16, 2, 5, true},          // fails at once
        {100, 7, 16, 2, 5, false},       // reads smaller than chunks
        {100, 7, 16, 2, 64, false},      // reads across chunks
        {1000, 1000, 64, 1, 999, true},  // failure after all but the last read's bytes
        {4096, 3, 4096, 4, 4096, true},  // one full chunk, then the failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " bytes, chunk " << c.chunk << ", reads of "
                                          << c.read << (c.fails ? ", failing" : ""));
        ReadAheadStream stream(std::make_unique<CountingSource>(c.total, c.piece, c.fails), c.chunk,
                               c.depth);
        std::vector<std::uint8_t> buffer(c.read);
        std::size_t position = 0;
        std::optional<ErrorCode> failure;
        for (;;) {
            std::size_t got = 0;
            try {
                got = stream.Read(buffer.data(), buffer.size());
            } catch (const ArchiveError& error) {
                failure = error.Code();
                break;
            }
            if (got == 0)
                break;
            for (std::size_t i = 0; i < got; ++i)
                ASSERT_EQ(buffer[i], ByteAt(position + i)) << "at " << position + i;
            position += got;
        }
        EXPECT_EQ(position, c.total);
        EXPECT_EQ(failure.has_value(), c.fails);
        if (c.fails) {
            EXPECT_THROW(stream.Read(buffer.data(), buffer.size()), ArchiveError);
        }
    }
}

TEST(ReadAheadStream, StopsItsThreadWhenDroppedBeforeTheEnd)
{
    // A source far longer than anyone reads: dropping the stream must not wait for its end.
    auto stream = std::make_unique<ReadAheadStream>(
        std::make_unique<CountingSource>(SIZE_MAX, 1 << 12, false), 1 << 12, 2);
    std::vector<std::uint8_t> buffer(100);
    EXPECT_EQ(stream->Read(buffer.data(), buffer.size()), buffer.size());
    stream.reset();
}

}  // namespace
}  // namespace standins::archive
