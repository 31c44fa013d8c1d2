// The first entries of a list, in the list's order, whose interval holds a value: what a walk
// over the list that tests each entry finds, without looking at the entries that cannot match.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace htmlview {

// Closed: both ends belong to it. Empty when `low` is above `high`.
struct Interval
{
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    std::int64_t high = std::numeric_limits<std::int64_t>::min();

    static Interval All()
    {
        return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    }
    bool Holds(std::int64_t value) const { return low <= value && value <= high; }
    bool Empty() const { return low > high; }
    // The smallest interval holding both.
    void Join(const Interval& other)
    {
        if (other.Empty())
            return;
        low = low < other.low ? low : other.low;
        high = high > other.high ? high : other.high;
    }
};

// A tree over the list: each node keeps the lowest start and the highest end below it, so a
// search skips every part whose entries all lie beside the value. Entries of a laid-out page
// follow each other down the page, and a search then looks at a few nodes per level.
class IntervalSearch
{
public:
    void Build(const std::vector<Interval>& intervals);
    // The first entry at or after `from` whose interval holds `value`; -1 when none does.
    int Next(int from, std::int64_t value) const;
    int Size() const { return m_size; }
    // The smallest interval holding every entry's.
    Interval Hull() const { return m_nodes.empty() ? Interval{} : m_nodes[1]; }

private:
    int Descend(std::size_t node, int first, int end, int from, std::int64_t value) const;

    int m_size = 0, m_leaves = 0;
    std::vector<Interval> m_nodes;  // 1 the root, 2n and 2n+1 the halves of n
};

}  // namespace htmlview
