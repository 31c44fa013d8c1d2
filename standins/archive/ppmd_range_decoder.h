// The range decoder 7z uses under PPMd: a 32-bit range and code, refilled a byte at a time
// whenever the range falls below 2^24; the stream starts with a zero byte.
#pragma once

#include "standins/archive/archive_error.h"
#include "standins/archive/coder_stream.h"

#include <cstdint>
#include <vector>

namespace standins::archive {

// The packed bytes, kept from the start while the model may have to be built again and the
// stream decoded once more from there.
class PpmdInput
{
public:
    explicit PpmdInput(CoderInput& input) : m_input(input) {}

    bool Next(std::uint8_t& byte)
    {
        if (m_replayed < m_kept.size()) {
            byte = m_kept[m_replayed++];
            return true;
        }
        if (!m_input.Next(byte))
            return false;
        if (m_keeping) {
            m_kept.push_back(byte);
            ++m_replayed;
        } else if (!m_kept.empty()) {
            m_kept = {};  // replayed to its end for the last time
            m_replayed = 0;
        }
        return true;
    }
    // From the start again, keeping (or no longer keeping) what is read next.
    void Rewind(bool keeping)
    {
        m_replayed = 0;
        m_keeping = keeping;
    }

private:
    CoderInput& m_input;
    std::vector<std::uint8_t> m_kept;
    std::size_t m_replayed = 0;
    bool m_keeping = false;
};

class PpmdRangeDecoder
{
public:
    explicit PpmdRangeDecoder(PpmdInput& input) : m_input(input) {}

    // Reads the first five bytes; false when they cannot start a stream.
    bool Start()
    {
        m_range = 0xFFFFFFFF;
        m_code = 0;
        m_overrun = 0;
        if (NextByte() != 0)
            return false;
        for (int i = 0; i < 4; ++i)
            m_code = (m_code << 8) | NextByte();
        return m_code != 0xFFFFFFFF;
    }

    // Where the code falls among `total` counts; the caller checks it is below total.
    std::uint32_t Threshold(std::uint32_t total)
    {
        m_range /= total;
        if (m_range == 0)
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
        return m_code / m_range;
    }

    // Takes the counts [start, start + size) after Threshold.
    void Decode(std::uint32_t start, std::uint32_t size)
    {
        m_code -= start * m_range;
        m_range *= size;
        Normalize();
    }

    // A bit whose 0 has probability size0 / 2^totalBits.
    unsigned DecodeBit(std::uint32_t size0, unsigned totalBits)
    {
        const std::uint32_t bound = (m_range >> totalBits) * size0;
        unsigned bit;
        if (m_code < bound) {
            bit = 0;
            m_range = bound;
        } else {
            bit = 1;
            m_code -= bound;
            m_range -= bound;
        }
        Normalize();
        return bit;
    }

private:
    static constexpr std::uint32_t kTop = 1u << 24;
    // The encoder's last bytes cover every read; a few more of damaged data read as zeros.
    static constexpr unsigned kOverrunAllowed = 4;

    void Normalize()
    {
        if (m_range < kTop) {
            Shift();
            if (m_range < kTop)
                Shift();
        }
    }
    void Shift()
    {
        m_code = (m_code << 8) | NextByte();
        m_range <<= 8;
    }
    std::uint8_t NextByte()
    {
        std::uint8_t byte = 0;
        if (!m_input.Next(byte) && ++m_overrun > kOverrunAllowed)
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data ends early");
        return byte;
    }

    PpmdInput& m_input;
    std::uint32_t m_range = 0xFFFFFFFF, m_code = 0;
    unsigned m_overrun = 0;
};

}  // namespace standins::archive
