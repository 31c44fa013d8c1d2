/*
 * Implements the ID-list list: a vector of list/object entries, kept either in the order added or
 * sorted by Compare. Compare uses the folder's comparison when one is set and a byte comparison
 * otherwise. SetSorted, Find, IndexOf and AddObject all order entries by it, so the comparison has
 * to be set before sorting. Find is a binary search whose answer only holds while the list is
 * sorted, and AddObject uses it both to place an entry and to apply the duplicates rule.
 */
#include "setup/ui/shell/pidl_list.h"

#include <algorithm>
#include <cstring>

#include "setup/rtl/exceptions.h"

namespace setup::ui {

int TNsPidlList::Compare(const IdList& a, const IdList& b) const
{
    if (m_compare)
        return m_compare(a, b);
    const std::size_t sizeA = IdListSize(a);
    const std::size_t sizeB = IdListSize(b);
    const std::size_t shorter = std::min(sizeA, sizeB);
    if (const int bytes = shorter ? std::memcmp(a.data(), b.data(), shorter) : 0)
        return bytes;
    // Equal prefixes order by size: lists of 6 and 8 bytes sharing their first 6 bytes give 6 - 8
    // = -2, so the shorter one comes first.
    return static_cast<int>(sizeA) - static_cast<int>(sizeB);
}

void TNsPidlList::SetSorted(bool sorted)
{
    // Stable, so equal lists keep their relative order. Turning sorting off leaves the order as it
    // is.
    if (sorted && !m_sorted)
        std::stable_sort(
            m_entries.begin(), m_entries.end(),
            [this](const Entry& a, const Entry& b) { return Compare(a.list, b.list) < 0; });
    m_sorted = sorted;
}

bool TNsPidlList::Find(const IdList& list, std::size_t& index) const
{
    std::size_t low = 0;
    std::size_t high = m_entries.size();
    bool found = false;
    while (low < high) {
        // Written this way rather than (low + high) / 2 so the sum cannot overflow.
        const std::size_t middle = low + (high - low) / 2;
        const int order = Compare(m_entries[middle].list, list);
        if (order < 0) {
            low = middle + 1;
            continue;
        }
        high = middle;
        if (order == 0) {
            found = true;
            // Accepted duplicates are looked for further left, down to the first equal one.
            if (duplicates != dupAccept) {
                low = middle;
                break;
            }
        }
    }
    // When nothing matched, low is the first entry greater than the list, which is where it would
    // be inserted.
    index = low;
    return found;
}

int TNsPidlList::IndexOf(const IdList& list) const
{
    if (m_sorted) {
        std::size_t index = 0;
        return Find(list, index) ? static_cast<int>(index) : -1;
    }
    // An unsorted list is searched in full, front to back, and the first equal entry is answered.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (Compare(m_entries[i].list, list) == 0)
            return static_cast<int>(i);
    return -1;
}

int TNsPidlList::AddObject(const IdList& list, void* object)
{
    // Unsorted lists always append. Sorted ones take the index Find gives, so with accepted
    // duplicates the new entry goes in front of the equal ones already held.
    std::size_t index = m_entries.size();
    if (m_sorted && Find(list, index)) {
        if (duplicates == dupIgnore)
            return static_cast<int>(index);
        if (duplicates == dupError)
            throw rtl::Exception("TNsPidlList: Duplicate PIDL");
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), Entry{list, object});
    return static_cast<int>(index);
}

void TNsPidlList::Delete(std::size_t i)
{
    if (i < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace setup::ui
