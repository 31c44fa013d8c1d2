/*
 * Keeps a collection's item list and each item's back pointer in step. An item attaches itself in
 * its constructor and detaches in its destructor, so deleting an item is how it leaves the list,
 * and Add creates items through the item class's type information. Every attach, detach, move and
 * item change goes through Changed, which calls OnUpdate only while no BeginUpdate is open; the
 * EndUpdate that closes the last open one sends a single whole-collection notice.
 */
#include "setup/forms/collection.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"

namespace setup::forms {

const ClassInfo& TCollectionItem::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCollectionItem>("TCollectionItem", &TPersistent::StaticClass()).Build();
    return info;
}

const ClassInfo& TCollection::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TCollection>("TCollection", &TPersistent::StaticClass()).Build();
    return info;
}

TCollectionItem::TCollectionItem(TCollection* collection)
{
    if (collection)
        collection->Attach(this);
}

TCollectionItem::~TCollectionItem()
{
    if (m_collection)
        m_collection->Detach(this);
}

int TCollectionItem::Index() const
{
    if (!m_collection)
        return -1;
    const auto& items = m_collection->m_items;
    // A linear search; an item without a collection gives -1.
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index)
{
    const int from = Index();
    if (from < 0 || index < 0 || index == from)
        return;
    auto& items = m_collection->m_items;
    // The target is clamped to the last place: with three items, SetIndex(10) on the first gives
    // to = 2, the end of the list after the erase.
    const std::size_t to = std::min(static_cast<std::size_t>(index), items.size() - 1);
    items.erase(items.begin() + from);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), this);
    m_collection->Changed(nullptr);
}

void TCollectionItem::Changed(bool allItems)
{
    if (m_collection)
        m_collection->Changed(allItems ? nullptr : this);
}

TCollection::TCollection(const ClassInfo& itemClass, TPersistent* owner)
    : m_itemClass(itemClass), m_owner(owner)
{}

TCollection::~TCollection()
{
    // Each delete below runs Detach, which would otherwise call OnUpdate once per item while the
    // collection is being destroyed.
    m_updateCount = 1;  // no notices while the collection goes away
    // The item's destructor removes it from m_items, so the loop shrinks the list until it is
    // empty.
    while (!m_items.empty())
        delete m_items.back();
}

TCollectionItem* TCollection::Add()
{
    TObject* created = m_itemClass.Create(this);
    auto* item = dynamic_cast<TCollectionItem*>(created);
    // An object of another class is freed at once, before the exception leaves Add.
    if (!item) {
        delete created;
        throw rtl::Exception("Class " + m_itemClass.Name() + " cannot be a collection item");
    }
    return item;
}

void TCollection::Delete(std::size_t index)
{
    // at() throws for an index past the end, before anything is deleted.
    delete m_items.at(index);
}

void TCollection::Clear()
{
    if (m_items.empty())
        return;
    // Bracketing the deletes turns one notice per item into a single notice at EndUpdate.
    BeginUpdate();
    while (!m_items.empty())
        delete m_items.back();
    EndUpdate();
}

void TCollection::BeginUpdate()
{
    ++m_updateCount;
}

void TCollection::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing.
    if (m_updateCount > 0 && --m_updateCount == 0)
        Changed(nullptr);
}

void TCollection::Attach(TCollectionItem* item)
{
    m_items.push_back(item);
    item->m_collection = this;
    // IDs come from a counter that is never reset: items get 0, 1, 2, and a deleted item's ID is
    // not reused.
    item->m_id = m_nextId++;
    Changed(nullptr);
}

void TCollection::Detach(TCollectionItem* item)
{
    std::erase(m_items, item);
    item->m_collection = nullptr;
    Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* item)
{
    if (m_updateCount == 0 && OnUpdate)
        OnUpdate(item);
}

}  // namespace setup::forms
