// What the position queries of a list of sections (a cell's sections, a block's drawing order, a
// table's cells) need to find their candidates without walking the list: each section's ink,
// the positions it holds or may answer for, and the source indexes it maps. Built on the first
// query after the document changed (a section added, a layout begun or ended).
#pragma once

#include <cstddef>

#include "setup/htmlview/layout/interval_search.h"
#include "setup/htmlview/layout/section.h"

namespace htmlview {

class SectionIndex
{
public:
    // Whether the index was built for this state of the document and a list of `count`.
    bool Current(unsigned generation, std::size_t count) const
    {
        return m_built && m_generation == generation && m_count == count;
    }
    // `at(i)` the i-th section in the order the queries walk; `prevReversed` when the searches
    // for a source index from the end walk the list backwards.
    template <class At>
    void Build(unsigned generation, std::size_t count, At at, bool prevReversed)
    {
        std::vector<Interval> ink(count), holders(count), reach(count), after(count), before(count);
        for (std::size_t i = 0; i < count; ++i) {
            const SectionBase& section = *at(i);
            if (section.inkBottom > section.inkTop)
                ink[i] = {section.inkTop, static_cast<std::int64_t>(section.inkBottom) - 1};
            if (section.posCount > 0)
                holders[i] = {section.firstPos,
                              static_cast<std::int64_t>(section.firstPos) + section.posCount - 1};
            reach[i] = section.PositionReach();
            std::int64_t first = 0, last = 0;
            if (section.SourceReach(first, last)) {
                after[i] = {Interval::All().low, last};
                before[prevReversed ? count - 1 - i : i] = {first, Interval::All().high};
            }
        }
        this->ink.Build(ink);
        this->holders.Build(holders);
        this->reach.Build(reach);
        sourceAfter.Build(after);
        sourceBefore.Build(before);
        m_generation = generation;
        m_count = count;
        m_built = true;
    }
    // The lowest first and the highest last source index of everything listed; false for none.
    bool SourceHull(std::int64_t& first, std::int64_t& last) const
    {
        if (sourceAfter.Hull().Empty())
            return false;
        first = sourceBefore.Hull().low;
        last = sourceAfter.Hull().high;
        return true;
    }

    IntervalSearch ink;           // the Y range painted
    IntervalSearch holders;       // the positions of its characters
    IntervalSearch reach;         // the positions it may answer for, its end included
    IntervalSearch sourceAfter;   // source indexes at or before its last
    IntervalSearch sourceBefore;  // source indexes at or after its first (walk order from the end)

private:
    bool m_built = false;
    unsigned m_generation = 0;
    std::size_t m_count = 0;
};

}  // namespace htmlview
