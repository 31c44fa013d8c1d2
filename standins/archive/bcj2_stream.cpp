// BCJ2: x86 code whose CALL (E8) and JMP/Jcc (E9, 0F 8x) targets were taken out into two
// streams of absolute big-endian addresses, with a range-coded bit per candidate opcode telling
// whether it was converted. Decoding puts the targets back as relative little-endian offsets.
#include "standins/archive/archive_error.h"
#include "standins/archive/coder_streams.h"

#include <array>

namespace standins::archive {
namespace {

constexpr unsigned kProbabilityBits = 11;
constexpr std::uint32_t kProbabilityOne = 1u << kProbabilityBits;
constexpr unsigned kAdaptShift = 5;
constexpr std::uint32_t kRangeTop = 1u << 24;

bool IsBranch(std::uint8_t previous, std::uint8_t current)
{
    return (current & 0xFE) == 0xE8 || (previous == 0x0F && (current & 0xF0) == 0x80);
}

class Bcj2Stream : public SizedCoderStream
{
public:
    Bcj2Stream(std::array<CoderStreamPtr, 4> inputs, std::uint64_t size)
        : SizedCoderStream(size),
          m_main(std::move(inputs[0])),
          m_call(std::move(inputs[1]), 1 << 14),
          m_jump(std::move(inputs[2]), 1 << 14),
          m_rangeInput(std::move(inputs[3]), 1 << 14)
    {
        m_probabilities.fill(kProbabilityOne / 2);
    }

protected:
    std::size_t Produce(std::uint8_t* buffer, std::size_t size) override
    {
        std::size_t done = 0;
        while (done < size) {
            // The bytes of a converted target still owed from the last call.
            if (m_pendingCount != 0) {
                buffer[done++] = m_pending[4 - m_pendingCount--];
                continue;
            }
            if (m_decidePending) {
                m_decidePending = false;
                Decide(m_previous, m_current);
                continue;
            }
            // Plain bytes up to the next candidate opcode.
            const std::size_t available = m_main.Available();
            if (available == 0)
                break;
            const std::uint8_t* data = m_main.Data();
            const std::size_t limit = std::min(available, size - done);
            std::size_t i = 0;
            std::uint8_t previous = m_previous;
            bool branch = false;
            while (i < limit) {
                const std::uint8_t byte = data[i];
                buffer[done + i] = byte;
                ++i;
                if (IsBranch(previous, byte)) {
                    branch = true;
                    m_current = byte;
                    break;
                }
                previous = byte;
            }
            m_main.Consume(i);
            done += i;
            m_position += i;
            m_previous = branch ? previous : data[i - 1];
            if (branch) {
                // The opcode that ends the data decides nothing.
                if (Remaining() == done)
                    break;
                m_decidePending = true;
            }
        }
        return done;
    }

private:
    // After a candidate opcode `current`, following `previous`: either its target comes from
    // the call or jump stream, or the opcode was left alone.
    void Decide(std::uint8_t previous, std::uint8_t current)
    {
        std::uint16_t& probability = m_probabilities[current == 0xE8   ? previous
                                                     : current == 0xE9 ? 256
                                                                       : 257];
        if (!DecodeBit(probability)) {
            m_previous = current;
            return;
        }
        CoderInput& targets = current == 0xE8 ? m_call : m_jump;
        std::uint32_t absolute = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!targets.Next(byte))
                throw ArchiveError(ErrorCode::DataCorrupt, "packed data ends early");
            absolute = (absolute << 8) | byte;
        }
        const std::uint32_t relative = absolute - static_cast<std::uint32_t>(m_position + 4);
        for (int i = 0; i < 4; ++i)
            m_pending[i] = static_cast<std::uint8_t>(relative >> (8 * i));
        m_pendingCount = 4;
        m_position += 4;
        m_previous = m_pending[3];
    }

    bool DecodeBit(std::uint16_t& probability)
    {
        if (!m_rangeStarted) {
            m_rangeStarted = true;
            for (int i = 0; i < 5; ++i)
                m_code = (m_code << 8) | NextRangeByte();
        }
        if (m_range < kRangeTop) {
            m_range <<= 8;
            m_code = (m_code << 8) | NextRangeByte();
        }
        const std::uint32_t bound = (m_range >> kProbabilityBits) * probability;
        if (m_code < bound) {
            m_range = bound;
            probability = static_cast<std::uint16_t>(probability +
                                                     ((kProbabilityOne - probability) >> kAdaptShift));
            return false;
        }
        m_range -= bound;
        m_code -= bound;
        probability = static_cast<std::uint16_t>(probability - (probability >> kAdaptShift));
        return true;
    }

    std::uint8_t NextRangeByte()
    {
        std::uint8_t byte = 0;
        if (!m_rangeInput.Next(byte))
            throw ArchiveError(ErrorCode::DataCorrupt, "packed data ends early");
        return byte;
    }

    CoderInput m_main, m_call, m_jump, m_rangeInput;
    // One per byte before an E8, then E9, then the Jcc opcodes.
    std::array<std::uint16_t, 258> m_probabilities{};
    std::uint32_t m_range = 0xFFFFFFFF, m_code = 0;
    bool m_rangeStarted = false;
    std::uint64_t m_position = 0;  // of the output, from the block's start
    std::uint8_t m_previous = 0, m_current = 0;
    bool m_decidePending = false;
    std::array<std::uint8_t, 4> m_pending{};
    int m_pendingCount = 0;
};

}  // namespace

CoderStreamPtr MakeBcj2Stream(std::array<CoderStreamPtr, 4> inputs, std::uint64_t size)
{
    return std::make_unique<Bcj2Stream>(std::move(inputs), size);
}

}  // namespace standins::archive
