// A list of ID lists, each with an object of the caller's, in the order added or sorted by a
// folder's comparison (bytes without one). The shell controls find what vanished from a folder
// and what arrived in it by comparing two of these.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "setup/ui/shell/shell_id_list.h"

namespace setup::ui {

class TNsPidlList
{
public:
    // What a sorted list does with a list it already holds.
    enum Duplicates
    {
        dupIgnore,
        dupAccept,
        dupError,
    };
    // Negative, 0 or positive, as a folder orders two of its items.
    using Comparison = std::function<int(const IdList&, const IdList&)>;

    Duplicates duplicates = dupError;
    // None compares the bytes over the shorter list, then the sizes.
    void SetCompareFolder(Comparison compare) { m_compare = std::move(compare); }
    bool Sorted() const { return m_sorted; }
    // Turned on, the list is sorted at once.
    void SetSorted(bool sorted);

    std::size_t Count() const { return m_entries.size(); }
    void SetCapacity(std::size_t capacity) { m_entries.reserve(capacity); }
    const IdList& Pidls(std::size_t i) const { return m_entries.at(i).list; }
    void* Objects(std::size_t i) const { return m_entries.at(i).object; }

    int Add(const IdList& list) { return AddObject(list, nullptr); }
    // Appended, or put in its sorted place; a duplicate in a sorted list is ignored (its index
    // answered), accepted, or refused with rtl::Exception "TNsPidlList: Duplicate PIDL".
    int AddObject(const IdList& list, void* object);
    // True when an equal list is held, with its index (with accepted duplicates the first
    // equal one); otherwise false with the index it would be inserted at.
    bool Find(const IdList& list, std::size_t& index) const;
    // -1 when not held.
    int IndexOf(const IdList& list) const;
    void Delete(std::size_t i);
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        IdList list;
        void* object = nullptr;
    };
    int Compare(const IdList& a, const IdList& b) const;

    std::vector<Entry> m_entries;
    Comparison m_compare;
    bool m_sorted = false;
};

}  // namespace setup::ui
