/*
 * Stores a complete binary tree in an array, with the leaves padded to a power of two, and finds
 * the first entry holding a value by searching down the tree. Build must run before Next. Padding
 * leaves are empty intervals that hold nothing. Descend tries the left half before the right half,
 * so the first match it finds has the lowest index.
 */
#include "setup/htmlview/layout/interval_search.h"

namespace htmlview {

void IntervalSearch::Build(const std::vector<Interval>& intervals)
{
    m_size = static_cast<int>(intervals.size());
    m_leaves = 1;
    // For 5 entries there are 8 leaves and a 16-node array, whose index 0 is left unused.
    while (m_leaves < m_size)
        m_leaves *= 2;
    m_nodes.assign(static_cast<std::size_t>(2 * m_leaves), Interval{});
    for (int i = 0; i < m_size; ++i)
        m_nodes[static_cast<std::size_t>(m_leaves + i)] = intervals[static_cast<std::size_t>(i)];
    // Parents are filled from the last inner node back to the root, so both children of a node are
    // complete before the node joins them.
    for (std::size_t node = static_cast<std::size_t>(m_leaves) - 1; node >= 1; --node) {
        m_nodes[node] = m_nodes[2 * node];
        m_nodes[node].Join(m_nodes[2 * node + 1]);
    }
}

int IntervalSearch::Next(int from, std::int64_t value) const
{
    if (from >= m_size)
        return -1;
    // A negative `from` starts the search at the first entry.
    return Descend(1, 0, m_leaves, from < 0 ? 0 : from, value);
}

int IntervalSearch::Descend(std::size_t node, int first, int end, int from,
                            std::int64_t value) const
{
    // A subtree is skipped when it ends before `from`, lies entirely in the padding, or its joined
    // interval does not hold the value.
    if (end <= from || first >= m_size || !m_nodes[node].Holds(value))
        return -1;
    if (end - first == 1)
        return first;
    const int middle = first + (end - first) / 2;
    const int found = Descend(2 * node, first, middle, from, value);
    return found >= 0 ? found : Descend(2 * node + 1, middle, end, from, value);
}

}  // namespace htmlview
