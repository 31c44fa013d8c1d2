#include "standins/archive/ppmd_heap.h"

namespace standins::archive {
namespace {

// A free block while blocks are glued: a zero stamp where used units hold a non-zero count or
// symbol frequency, its length in units, and its neighbours in a list of all free blocks.
constexpr std::uint32_t kStamp = 0, kNodeUnits = 2, kNext = 4, kPrevious = 8;
// A merged block stays below this many units.
constexpr std::uint32_t kMaxGlued = 0x10000;

}  // namespace

PpmdHeap::PpmdHeap(std::uint32_t size, bool provisional)
    : m_size(size),
      m_provisional(provisional),
      m_origin(4 - (size & 3)),
      // One spare unit past the end heads the list of free blocks while they are glued.
      m_bytes(new std::uint8_t[std::size_t{m_origin} + size + kUnitSize])
{
    std::memset(m_bytes.get(), 0, m_origin);
    Reset();
}

void PpmdHeap::Reset()
{
    m_freeList.fill(0);
    m_text = m_origin;
    m_hiUnit = m_text + m_size;
    m_loUnit = m_unitsStart = m_hiUnit - m_size / 8 / kUnitSize * 7 * kUnitSize;
    m_glueCount = 0;
}

void PpmdHeap::Free(std::uint32_t block, unsigned index)
{
    Store32(block, m_freeList[index]);
    m_freeList[index] = block;
}

std::uint32_t PpmdHeap::RemoveNode(unsigned index)
{
    const std::uint32_t block = m_freeList[index];
    m_freeList[index] = Load32(block);
    return block;
}

void PpmdHeap::SplitBlock(std::uint32_t block, unsigned oldIndex, unsigned newIndex)
{
    const unsigned rest = UnitsOf(oldIndex) - UnitsOf(newIndex);
    block += UnitsOf(newIndex) * kUnitSize;
    unsigned index = IndexOf(rest);
    if (UnitsOf(index) != rest) {
        const unsigned first = UnitsOf(--index);
        Free(block + first * kUnitSize, rest - first - 1);
    }
    Free(block, index);
}

void PpmdHeap::GlueFreeBlocks()
{
    const std::uint32_t head = m_origin + m_size;
    m_glueCount = 255;

    // Every free block into one list, the last one taken first.
    std::uint32_t node = head;
    for (unsigned i = 0; i < kIndexCount; ++i) {
        std::uint32_t next = m_freeList[i];
        m_freeList[i] = 0;
        while (next != 0) {
            const std::uint32_t block = next;
            Store32(block + kNext, node);
            Store32(node + kPrevious, block);
            node = block;
            next = Load32(block);
            Store16(block + kStamp, 0);
            Store16(block + kNodeUnits, static_cast<std::uint16_t>(UnitsOf(i)));
        }
    }
    Store16(head + kStamp, 1);
    Store32(head + kNext, node);
    Store32(node + kPrevious, head);
    // The unused gap is no free block to glue to.
    if (m_loUnit != m_hiUnit)
        Store16(m_loUnit + kStamp, 1);

    // Each block swallows the free blocks that follow it in memory.
    while (node != head) {
        std::uint32_t units = Load16(node + kNodeUnits);
        for (;;) {
            const std::uint32_t after = node + units * kUnitSize;
            if (Load16(after + kStamp) != 0)
                break;
            units += Load16(after + kNodeUnits);
            if (units >= kMaxGlued)
                break;
            const std::uint32_t previous = Load32(after + kPrevious);
            const std::uint32_t next = Load32(after + kNext);
            Store32(previous + kNext, next);
            Store32(next + kPrevious, previous);
            Store16(node + kNodeUnits, static_cast<std::uint16_t>(units));
        }
        node = Load32(node + kNext);
    }

    // The glued blocks back into the lists, cut to the classes' sizes.
    for (node = Load32(head + kNext); node != head;) {
        const std::uint32_t next = Load32(node + kNext);
        std::uint32_t block = node;
        unsigned units = Load16(block + kNodeUnits);
        for (; units > 128; units -= 128, block += 128 * kUnitSize)
            Free(block, kIndexCount - 1);
        unsigned index = IndexOf(units);
        if (UnitsOf(index) != units) {
            const unsigned first = UnitsOf(--index);
            Free(block + first * kUnitSize, units - first - 1);
        }
        Free(block, index);
        node = next;
    }
}

std::uint32_t PpmdHeap::AllocUnitsRare(unsigned index)
{
    if (m_provisional)
        throw OutOfRoom{};
    if (m_glueCount == 0) {
        GlueFreeBlocks();
        if (m_freeList[index] != 0)
            return RemoveNode(index);
    }
    unsigned larger = index;
    do {
        if (++larger == kIndexCount) {
            // Last, units off the top of the text area.
            const std::uint32_t bytes = UnitsOf(index) * kUnitSize;
            --m_glueCount;
            if (m_unitsStart - m_text <= bytes)
                return 0;
            m_unitsStart -= bytes;
            return m_unitsStart;
        }
    } while (m_freeList[larger] == 0);
    const std::uint32_t block = RemoveNode(larger);
    SplitBlock(block, larger, index);
    return block;
}

std::uint32_t PpmdHeap::AllocUnits(unsigned index)
{
    if (m_freeList[index] != 0)
        return RemoveNode(index);
    const std::uint32_t bytes = UnitsOf(index) * kUnitSize;
    if (bytes <= m_hiUnit - m_loUnit) {
        const std::uint32_t block = m_loUnit;
        m_loUnit += bytes;
        return block;
    }
    return AllocUnitsRare(index);
}

std::uint32_t PpmdHeap::AllocContext()
{
    if (m_hiUnit != m_loUnit)
        return m_hiUnit -= kUnitSize;
    if (m_provisional)
        throw OutOfRoom{};
    if (m_freeList[0] != 0)
        return RemoveNode(0);
    return AllocUnitsRare(0);
}

std::uint32_t PpmdHeap::Shrink(std::uint32_t block, unsigned oldUnits, unsigned newUnits)
{
    const unsigned oldIndex = IndexOf(oldUnits);
    const unsigned newIndex = IndexOf(newUnits);
    if (oldIndex == newIndex)
        return block;
    if (m_freeList[newIndex] != 0) {
        const std::uint32_t moved = RemoveNode(newIndex);
        std::memmove(At(moved), At(block), std::size_t{newUnits} * kUnitSize);
        Free(block, oldIndex);
        return moved;
    }
    SplitBlock(block, oldIndex, newIndex);
    return block;
}

}  // namespace standins::archive
