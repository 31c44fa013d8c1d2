// The memory of a PPMd model: one block of the size the coder's properties give, text growing up
// from its bottom and 12-byte units above it. Units come in 38 size classes, each with a free
// list; when the lists and the gap between the low and high ends run dry, neighbouring free blocks
// are glued and, last, units are taken off the top of the text area. The decoder must run out of
// memory exactly where the encoder did (the model then starts afresh), so every step here follows
// the algorithm's own rules, not merely some allocator's.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace standins::archive {

namespace ppmd_units {

constexpr unsigned kIndexCount = 38;

// The 38 size classes of blocks: 1 to 4 units, then steps of 2, 3 and 4 units up to 128.
struct Tables
{
    std::array<std::uint8_t, kIndexCount> indexToUnits{};
    std::array<std::uint8_t, 128> unitsToIndex{};
};

constexpr Tables MakeTables()
{
    Tables tables;
    unsigned units = 0;
    for (unsigned i = 0; i < kIndexCount; ++i) {
        for (unsigned step = i >= 12 ? 4 : i / 4 + 1; step != 0; --step)
            tables.unitsToIndex[units++] = static_cast<std::uint8_t>(i);
        tables.indexToUnits[i] = static_cast<std::uint8_t>(units);
    }
    return tables;
}

inline constexpr Tables kTables = MakeTables();

}  // namespace ppmd_units

class PpmdHeap
{
public:
    static constexpr std::uint32_t kUnitSize = 12;
    static constexpr unsigned kIndexCount = ppmd_units::kIndexCount;
    static constexpr std::uint32_t kMinSize = 1u << 11;
    static constexpr std::uint32_t kMaxSize = 0xFFFFFFFFu - 3 * kUnitSize;

    // Thrown by a provisional heap where it runs out: a larger one would not have yet, so
    // from here on the two would differ.
    struct OutOfRoom
    {
    };

    // Throws std::bad_alloc when the system has not this much. A provisional heap stands in for
    // a larger one: it behaves the same until it throws OutOfRoom.
    PpmdHeap(std::uint32_t size, bool provisional);

    // All memory free: the text starts over at the bottom, units above it.
    void Reset();

    static unsigned IndexOf(unsigned units) { return ppmd_units::kTables.unitsToIndex[units - 1]; }
    static unsigned UnitsOf(unsigned index) { return ppmd_units::kTables.indexToUnits[index]; }

    // Each returns the block's offset, or 0 when memory is used up.
    std::uint32_t AllocUnits(unsigned index);
    std::uint32_t AllocContext();
    // A block of UnitsOf(index) units given back.
    void Free(std::uint32_t block, unsigned index);
    // A block of oldUnits cut down to newUnits, perhaps moved.
    std::uint32_t Shrink(std::uint32_t block, unsigned oldUnits, unsigned newUnits);

    // The text: the symbols seen, which successors point into before their contexts exist.
    std::uint32_t Text() const { return m_text; }
    // Appends a symbol; false when the text has reached the units.
    bool PutText(std::uint8_t symbol)
    {
        m_bytes[m_text++] = symbol;
        if (m_text < m_unitsStart)
            return true;
        if (m_provisional)
            throw OutOfRoom{};
        return false;
    }
    void UnputText() { --m_text; }

    std::uint8_t* At(std::uint32_t offset) { return m_bytes.get() + offset; }
    std::uint8_t& Byte(std::uint32_t offset) { return m_bytes[offset]; }
    std::uint16_t Load16(std::uint32_t offset) const
    {
        std::uint16_t value;
        std::memcpy(&value, m_bytes.get() + offset, sizeof value);
        return value;
    }
    std::uint32_t Load32(std::uint32_t offset) const
    {
        std::uint32_t value;
        std::memcpy(&value, m_bytes.get() + offset, sizeof value);
        return value;
    }
    void Store16(std::uint32_t offset, std::uint16_t value)
    {
        std::memcpy(m_bytes.get() + offset, &value, sizeof value);
    }
    void Store32(std::uint32_t offset, std::uint32_t value)
    {
        std::memcpy(m_bytes.get() + offset, &value, sizeof value);
    }

private:
    std::uint32_t RemoveNode(unsigned index);
    std::uint32_t AllocUnitsRare(unsigned index);
    void SplitBlock(std::uint32_t block, unsigned oldIndex, unsigned newIndex);
    void GlueFreeBlocks();

    std::uint32_t m_size;
    bool m_provisional;
    // Offset 0 means "none", so the memory starts a little way in; the units' end is aligned.
    std::uint32_t m_origin;
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::array<std::uint32_t, kIndexCount> m_freeList{};
    std::uint32_t m_text = 0, m_unitsStart = 0, m_loUnit = 0, m_hiUnit = 0;
    std::uint32_t m_glueCount = 0;
};

}  // namespace standins::archive
