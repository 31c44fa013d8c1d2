// The engine's random source: the classic C library generator (seed, then draws of 15 bits), kept
// per engine call so that a seeded run is reproducible.
#pragma once

#include <cstdint>

namespace shred {

class CrtRandom
{
public:
    void Seed(std::uint32_t seed) noexcept { m_state = seed; }
    int Next() noexcept
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7fff);
    }
    std::uint8_t NextByte() noexcept { return static_cast<std::uint8_t>(Next() & 0xff); }
    // Moves on as `count` draws would, in a number of steps that grows with count's bits only.
    void Skip(std::uint32_t count) noexcept
    {
        std::uint32_t multiplier = 214013u;  // one draw: state * multiplier + increment
        std::uint32_t increment = 2531011u;
        std::uint32_t skipMultiplier = 1;
        std::uint32_t skipIncrement = 0;
        for (; count != 0; count >>= 1) {
            if (count & 1) {
                skipMultiplier *= multiplier;
                skipIncrement = skipIncrement * multiplier + increment;
            }
            increment *= multiplier + 1;  // the step doubled: twice as many draws
            multiplier *= multiplier;
        }
        m_state = m_state * skipMultiplier + skipIncrement;
    }

private:
    std::uint32_t m_state = 1;
};

}  // namespace shred
