/*
 * Keeps a growable array of counted objects, with a parallel array of membership records that
 * store each item's index, previous index and change type. Add and Insert join an item to the list
 * and Delete makes it leave, with listeners told before and after each change. An optional
 * comparator keeps Add's placement in order and lets Sort reorder items and records together. Each
 * public operation holds the list's lock for its whole run.
 */
#include "setup/sysconfig/security/basic_list.h"

#include <algorithm>
#include <utility>

namespace setup::sysconfig::security {

namespace {

// Holds the list's lock for one operation.
class ListLock
{
public:
    // Add calls Insert, and SetCapacity, Pack and RemoveDeleted call Delete, while already holding
    // this lock, so the lock must allow the same thread to take it again.
    explicit ListLock(BasicList& list) : m_list(list) { m_list.Lock(); }
    ~ListLock() { m_list.Unlock(); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    BasicList& m_list;
};

}  // namespace

// Each list gets its own lock object.
BasicList::BasicList(bool valid, std::uint32_t errorCode, std::string errorText)
    : BasicObject(valid, errorCode, std::move(errorText)), m_lock(MakeRef<CriticalSection>())
{}

BasicList::~BasicList()
{
    // No listener hears of a dying list.
    m_notifyProcs.clear();
    m_changeEvents.clear();
    for (int i = m_count - 1; i >= 0; --i) {
        const auto slot = static_cast<std::size_t>(i);
        // Records are given back from the last slot down; empty slots have nothing to leave.
        if (m_items[slot])
            m_items[slot]->Leave(m_records[slot]);
    }
}

void BasicList::Notify(BasicObject* item, bool before, ChangeType change, int oldIndex, int index)
{
    // Both loops run over copies, so a listener may add or remove listeners during its call
    // without breaking the iteration.
    for (const ListNotifyProc proc : std::vector<ListNotifyProc>(m_notifyProcs))
        proc(*this, item, before, change, oldIndex, index);
    for (const ListChangeEvent& event : std::vector<ListChangeEvent>(m_changeEvents))
        event.method(event.object, *this, item, before, change, oldIndex, index);
}

void BasicList::Grow()
{
    if (m_count < Capacity())
        return;
    // Capacity starts at 16 and then grows by half: 16 becomes 24, then 36.
    const int capacity = Capacity() < 8 ? 16 : Capacity() + Capacity() / 2;
    m_items.resize(static_cast<std::size_t>(capacity));
    m_records.resize(static_cast<std::size_t>(capacity), nullptr);
}

void BasicList::Renumber(int from)
{
    // Each record keeps its previous index in oldIndex before taking its new slot.
    for (int i = from; i < m_count; ++i) {
        if (ListMembership* record = m_records[static_cast<std::size_t>(i)]) {
            record->oldIndex = record->index;
            record->index = i;
        }
    }
}

Ref<BasicObject> BasicList::Items(int index)
{
    const ListLock lock(*this);
    // Out-of-range access throws rather than returning an empty reference.
    if (index < 0 || index >= m_count)
        throw KroException("Index out of range.");
    return m_items[static_cast<std::size_t>(index)];
}

int BasicList::Add(BasicObject* item)
{
    const ListLock lock(*this);
    if (!CheckObject())
        return -1;
    if (!item) {
        SetErrorCode(kErrorInvalidParameter);
        return -1;
    }
    // An item already in the list is not added again; its current index is returned.
    if (const ListMembership* record = item->FindMembership(*this))
        return record->index;
    // With a comparator the item goes before the first item that compares greater than or equal:
    // adding 5 to [2, 5, 8] inserts at index 1.
    if (m_compare && m_count > 0) {
        int at = m_count;
        for (int i = 0; i < m_count; ++i) {
            BasicObject* present = m_items[static_cast<std::size_t>(i)].Get();
            // An empty slot stops the scan, and the item is placed at that slot.
            if (!present)
                break;
            if (Compare(present, item) >= 0) {
                at = i;
                break;
            }
        }
        return Insert(item, at);
    }
    return Insert(item, m_count);
}

int BasicList::Insert(BasicObject* item, int index)
{
    const ListLock lock(*this);
    if (!CheckObject())
        return -1;
    if (!item) {
        SetErrorCode(kErrorInvalidParameter);
        return -1;
    }
    if (index < 0) {
        SetErrorCode(kErrorInvalidIndex);
        return -1;
    }
    if (const ListMembership* record = item->FindMembership(*this))
        return record->index;
    index = std::min(index, m_count);
    // The extra reference keeps the item alive while listeners run, even if one of them releases
    // it.
    const Ref<BasicObject> held(item);  // alive while the listeners run
    Notify(item, true, ChangeType::New, -1, index);
    Grow();
    // Items and records shift up together, so each record stays next to its item.
    for (int i = m_count; i > index; --i) {
        const auto slot = static_cast<std::size_t>(i);
        m_items[slot] = std::move(m_items[slot - 1]);
        m_records[slot] = m_records[slot - 1];
    }
    // Join supplies the record this list stores for the item; Leave hands it back later.
    ListMembership& record = item->Join(*this);
    record.index = index;
    m_items[static_cast<std::size_t>(index)] = held;
    m_records[static_cast<std::size_t>(index)] = &record;
    ++m_count;
    // Only items after the insertion point change index.
    Renumber(index + 1);
    Notify(item, false, ChangeType::New, -1, index);
    SetErrorCode(0);
    return index;
}

bool BasicList::Delete(int index)
{
    const ListLock lock(*this);
    // A bad index yields the result of SetErrorCode with the invalid-index code.
    if (index < 0 || index >= m_count)
        return SetErrorCode(kErrorInvalidIndex);
    const auto slot = static_cast<std::size_t>(index);
    const Ref<BasicObject> item = m_items[slot];
    ListMembership* record = m_records[slot];
    if (item) {
        Notify(item.Get(), true, ChangeType::Deleted, index, -1);
        // The item's selected, focused and marked states in this list are cleared before it goes.
        item->SetSelectedIn(*this, false);
        item->SetFocusedIn(*this, false);
        item->SetMarkedIn(*this, false);
        record->changeType = ChangeType::Deleted;
        record->oldIndex = index;
        record->index = -1;
    }
    for (int i = index; i + 1 < m_count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_items[at] = std::move(m_items[at + 1]);
        m_records[at] = m_records[at + 1];
    }
    --m_count;
    // The freed last slot is emptied, so the list no longer holds a reference there.
    m_items[static_cast<std::size_t>(m_count)].Reset();
    m_records[static_cast<std::size_t>(m_count)] = nullptr;
    Renumber(index);
    if (item) {
        Notify(item.Get(), false, ChangeType::Deleted, index, -1);
        // The item leaves only after the after-change listeners ran, so they still see its record,
        // which says Deleted, old index, index -1.
        item->Leave(record);
    }
    return SetErrorCode(0);
}

void BasicList::SetCapacity(int capacity)
{
    const ListLock lock(*this);
    capacity = std::max(capacity, 0);
    if (capacity == Capacity())
        return;
    // Items beyond the new capacity are deleted from the end, with the usual notifications.
    for (int i = m_count - 1; i >= capacity; --i)
        Delete(i);
    m_items.resize(static_cast<std::size_t>(capacity));
    m_records.resize(static_cast<std::size_t>(capacity), nullptr);
    m_count = std::min(m_count, capacity);
}

void BasicList::Pack()
{
    const ListLock lock(*this);
    // Empty slots are deleted, then capacity is trimmed to the count.
    for (int i = m_count - 1; i >= 0; --i) {
        if (!m_items[static_cast<std::size_t>(i)])
            Delete(i);
    }
    SetCapacity(m_count);
}

int BasicList::Compare(BasicObject* a, BasicObject* b)
{
    // Descending order just swaps the comparator's arguments.
    return m_ascending ? m_compare(*this, a, b, m_sortParam) : m_compare(*this, b, a, m_sortParam);
}

void BasicList::QuickSort(int left, int right, bool& swapped)
{
    int i = left;
    do {
        i = left;
        int j = right;
        // Quicksort on the slots from left to right; the pivot is tracked by index because the
        // pivot item itself may be swapped.
        int pivot = (left + right) / 2;
        do {
            while (Compare(m_items[static_cast<std::size_t>(i)].Get(),
                           m_items[static_cast<std::size_t>(pivot)].Get()) < 0)
                ++i;
            while (Compare(m_items[static_cast<std::size_t>(j)].Get(),
                           m_items[static_cast<std::size_t>(pivot)].Get()) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    std::swap(m_items[static_cast<std::size_t>(i)],
                              m_items[static_cast<std::size_t>(j)]);
                    // Records move with their items, so each record stays paired with its own
                    // item.
                    std::swap(m_records[static_cast<std::size_t>(i)],
                              m_records[static_cast<std::size_t>(j)]);
                    swapped = true;
                    // The pivot moves with its item.
                    if (pivot == i)
                        pivot = j;
                    else if (pivot == j)
                        pivot = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part recurses and the right part loops, keeping recursion depth to one side.
        if (left < j)
            QuickSort(left, j, swapped);
        left = i;
    } while (i < right);
}

void BasicList::Sort()
{
    if (!m_compare || m_count < 2)
        return;
    for (int i = 0; i < m_count; ++i) {
        // An empty slot cannot be compared, so the list stays unsorted.
        if (!m_items[static_cast<std::size_t>(i)])
            return;  // empty slots cannot be compared
    }
    bool swapped = false;
    QuickSort(0, m_count - 1, swapped);
    // Indexes are renumbered only when a swap happened; otherwise the records are already right.
    if (swapped)
        Renumber(0);
}

bool BasicList::SetSort(ListCompareFunc compare, bool ascending, std::int32_t param)
{
    const ListLock lock(*this);
    if (!CheckObject())
        return false;
    // The list is sorted at once; a null comparator leaves the order as it is and makes Add
    // append.
    m_compare = compare;
    m_ascending = ascending;
    m_sortParam = param;
    Sort();
    return true;
}

bool BasicList::AddNotifyProc(ListNotifyProc proc)
{
    const ListLock lock(*this);
    // A procedure that is already registered is not added twice, so each change notifies it once.
    if (std::find(m_notifyProcs.begin(), m_notifyProcs.end(), proc) == m_notifyProcs.end())
        m_notifyProcs.push_back(proc);
    return SetErrorCode(0);
}

bool BasicList::RemoveNotifyProc(ListNotifyProc proc)
{
    const ListLock lock(*this);
    // Removing a procedure that was not registered sets the not-found code.
    const auto removed = std::erase(m_notifyProcs, proc);
    return SetErrorCode(removed ? 0 : kErrorFileNotFound);
}

bool BasicList::AddChangeEvent(ListChangeEvent event)
{
    const ListLock lock(*this);
    if (std::find(m_changeEvents.begin(), m_changeEvents.end(), event) == m_changeEvents.end())
        m_changeEvents.push_back(event);
    return SetErrorCode(0);
}

bool BasicList::RemoveChangeEvent(ListChangeEvent event)
{
    const ListLock lock(*this);
    const auto removed = std::erase(m_changeEvents, event);
    return SetErrorCode(removed ? 0 : kErrorFileNotFound);
}

void BasicList::MarkAllDeleted()
{
    const ListLock lock(*this);
    // Marking alone moves nothing; RemoveDeleted later deletes every item whose record still says
    // Deleted.
    for (int i = 0; i < m_count; ++i) {
        if (ListMembership* record = m_records[static_cast<std::size_t>(i)])
            record->changeType = ChangeType::Deleted;
    }
}

void BasicList::RemoveDeleted()
{
    const ListLock lock(*this);
    for (int i = m_count - 1; i >= 0; --i) {
        const ListMembership* record = m_records[static_cast<std::size_t>(i)];
        // Slots without a record are removed as well; walking from the end keeps unvisited indexes
        // stable.
        if (!record || record->changeType == ChangeType::Deleted)
            Delete(i);
    }
}

}  // namespace setup::sysconfig::security
