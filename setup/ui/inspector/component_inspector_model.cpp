/*
 * Builds the rows of the component inspector. TCompInspList keeps one TCompInspPropertyList per
 * inspected object, and each list is filtered by mode and then sorted, with the model's onFilter
 * and onCompare hooks able to override each decision. BuildRows flattens the first list,
 * descending into items whose full name was expanded. With several objects it drops top-level name
 * rows and rows that another object's class lacks or types differently. m_rows holds raw pointers
 * into the lists, so every change to the lists clears or rebuilds the rows, and onRowsChanged
 * follows each rebuild, expand and collapse.
 */
#include "setup/ui/inspector/component_inspector_model.h"

#include <algorithm>
#include <cctype>

#include "setup/ui/framework/menus.h"
#include "setup/ui/framework/picture.h"

namespace setup::ui {
namespace {

// Case-insensitive, so "name", "Name" and "NAME" all match.
bool IsUpperName(const std::string& name)
{
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper == "NAME";
}

}  // namespace

std::string TCompInspProperty::DisplayText() const
{
    const forms::PropInfo* info = Info();
    if (info && Instance() && Kind() == forms::TypeKind::Class) {
        // The property is class-typed here, so its value is read as an object pointer; a null
        // object fails every cast below and falls through to the base text.
        const forms::TObject* object = std::get<forms::TObject*>(info->get(*Instance()));
        if (dynamic_cast<const TMenuItem*>(object))
            return "(Menu)";
        if (const auto* picture = dynamic_cast<const TPicture*>(object);
            picture && !picture->Graphic())
            return "(None)";
        if (const auto* graphic = dynamic_cast<const TGraphic*>(object); graphic && graphic->Empty())
            return "(None)";
    }
    return TProperty::DisplayText();
}

std::unique_ptr<forms::TProperty> TCompInspPropertyList::CreateItem(const forms::PropInfo* info)
{
    // Items take the list's current instance and root, which is why Add sets the root before the
    // instance.
    return std::make_unique<TCompInspProperty>(*this, info, Instance(), Root());
}

TCompInspPropertyList::TCompInspPropertyList(TCompInspList& model, TCompInspMode mode,
                                             forms::TProperty* parent)
    : TPropertyList(parent), m_model(model), m_mode(mode)
{}

void TCompInspPropertyList::SetMode(TCompInspMode mode)
{
    // An unchanged mode rebuilds nothing.
    if (mode == m_mode)
        return;
    m_mode = mode;
    Rebuild();
}

bool TCompInspPropertyList::Filter(const forms::TProperty& item) const
{
    const forms::PropInfo* info = item.Info();
    const auto kind = item.Kind();
    const bool method = kind == forms::TypeKind::Method;
    // An item is kept when it is a method exactly in events mode and is either class-typed or both
    // readable and writable. Example: a read-only integer property is dropped, while a read-only
    // class-typed one stays.
    bool keep = method == (m_mode == imEvents) &&
                (kind == forms::TypeKind::Class || (info && info->get && info->set));
    // The hook sees the default verdict and may flip it either way.
    if (m_model.onFilter)
        m_model.onFilter(item, keep);
    return keep;
}

bool TCompInspPropertyList::Less(const forms::TProperty& a, const forms::TProperty& b) const
{
    bool less = TPropertyList::Less(a, b);
    if (m_model.onCompare)
        m_model.onCompare(a, b, less);
    return less;
}

std::unique_ptr<forms::TPropertyList> TCompInspPropertyList::CreateChildList(
    forms::TProperty& parent)
{
    // Child lists share the model and the current mode, so the hooks apply at every nesting level.
    return std::make_unique<TCompInspPropertyList>(m_model, m_mode, &parent);
}

void TCompInspList::SetMode(TCompInspMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Each list rebuilds itself in the new mode before the rows are rebuilt.
    for (auto& list : m_lists)
        list->SetMode(mode);
    BuildRows();
}

void TCompInspList::SetRoot(forms::TComponent* root)
{
    m_root = root;
    for (auto& list : m_lists)
        list->SetRoot(root);
    BuildRows();
}

void TCompInspList::Rebuild()
{
    for (auto& list : m_lists)
        list->Rebuild();
    BuildRows();
}

void TCompInspList::Add(forms::TPersistent* object)
{
    // Null and already-inspected objects are ignored, so an object never gets a second list.
    if (!object || Inspects(object))
        return;
    auto list = std::make_unique<TCompInspPropertyList>(*this, m_mode);
    list->SetRoot(m_root);
    list->SetInstance(object);
    m_lists.push_back(std::move(list));
    Rebuild();
}

void TCompInspList::Remove(forms::TPersistent* object)
{
    const auto found = std::find_if(m_lists.begin(), m_lists.end(),
                                    [object](const auto& list) { return list->Instance() == object; });
    if (found == m_lists.end())
        return;
    // The rows point into the list: they go first.
    m_rows.clear();
    m_lists.erase(found);
    Rebuild();
}

void TCompInspList::SetInstance(forms::TPersistent* object)
{
    // Rows go before the lists free their items; with no object, BuildRows still runs so
    // onRowsChanged reports the empty grid.
    m_rows.clear();
    m_lists.clear();
    if (object)
        Add(object);
    else
        BuildRows();
}

void TCompInspList::Clear()
{
    SetInstance(nullptr);
}

forms::TPersistent* TCompInspList::InstanceObject() const
{
    return m_lists.empty() ? nullptr : Object(0);
}

forms::TComponent* TCompInspList::Instance() const
{
    return m_lists.empty() ? nullptr : Component(0);
}

forms::TComponent* TCompInspList::Component(std::size_t index) const
{
    return dynamic_cast<forms::TComponent*>(m_lists.at(index)->Instance());
}

bool TCompInspList::Inspects(const forms::TPersistent* object) const
{
    return std::any_of(m_lists.begin(), m_lists.end(),
                       [object](const auto& list) { return list->Instance() == object; });
}

forms::TProperty* TCompInspList::Row(int index) const
{
    // A negative or out-of-range index gives null rather than throwing.
    return index >= 0 && static_cast<std::size_t>(index) < m_rows.size()
               ? m_rows[static_cast<std::size_t>(index)]
               : nullptr;
}

int TCompInspList::FindRow(const std::string& fullName) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->FullName() == fullName)
            return static_cast<int>(i);
    return -1;
}

void TCompInspList::AddRows(forms::TPropertyList& list)
{
    for (std::size_t i = 0; i < list.Count(); ++i) {
        forms::TProperty* item = list.Item(i);
        m_rows.push_back(item);
        // Expansion is remembered by full name, so it survives rebuilds; children follow their
        // parent depth-first.
        if (IsExpanded(item->FullName()))
            AddRows(item->Properties());
    }
}

bool TCompInspList::AllHave(const forms::TProperty& row) const
{
    const std::string fullName = row.FullName();
    std::vector<const forms::ClassInfo*> seen;
    // List 0 supplied the row, so only the others are checked, once per class. Example: lists
    // Button, Button, Button, Label look up lists 1 and 3 only.
    for (std::size_t i = 1; i < m_lists.size(); ++i) {
        const forms::TPersistent* instance = m_lists[i]->Instance();
        const forms::ClassInfo* type = instance ? &instance->ClassType() : nullptr;
        if (std::find(seen.begin(), seen.end(), type) != seen.end())
            continue;
        seen.push_back(type);
        const forms::TProperty* other = m_lists[i]->Find(fullName);
        // A missing property or one of another type hides the row.
        if (!other || other->Type() != row.Type())
            return false;
    }
    return true;
}

void TCompInspList::BuildRows()
{
    m_rows.clear();
    if (!m_lists.empty()) {
        AddRows(*m_lists.front());
        if (m_lists.size() > 1)
            std::erase_if(m_rows, [this](const forms::TProperty* row) {
                // Only top-level name rows are removed; a nested one stays if all objects share
                // it.
                return (row->Level() == 0 && IsUpperName(row->GetName())) || !AllHave(*row);
            });
    }
    if (onRowsChanged)
        onRowsChanged();
}

int TCompInspList::Expand(int row)
{
    forms::TProperty* item = Row(row);
    if (!item)
        return 0;
    // Remembered before inserting, so a later BuildRows keeps the row open.
    m_expanded.insert(item->FullName());
    forms::TPropertyList& children = item->Properties();
    std::vector<forms::TProperty*> added;
    // Only direct children are inserted here, even ones remembered as expanded; with several
    // objects each must pass AllHave.
    for (std::size_t i = 0; i < children.Count(); ++i)
        if (m_lists.size() < 2 || AllHave(*children.Item(i)))
            added.push_back(children.Item(i));
    // Example: expanding row 3 with two children puts them at rows 4 and 5 and shifts every later
    // row down by two.
    m_rows.insert(m_rows.begin() + row + 1, added.begin(), added.end());
    if (onRowsChanged)
        onRowsChanged();
    return static_cast<int>(added.size());
}

void TCompInspList::Collapse(int row)
{
    forms::TProperty* item = Row(row);
    if (!item)
        return;
    m_expanded.erase(item->FullName());
    const int level = item->Level();
    auto end = m_rows.begin() + row + 1;
    // Every following deeper row is the collapsed row's subtree. Example: row 2 at level 0
    // followed by levels 1, 2, 1, 0 loses rows 3 to 5. Descendants stay in m_expanded.
    while (end != m_rows.end() && (*end)->Level() > level)
        ++end;
    m_rows.erase(m_rows.begin() + row + 1, end);
    if (onRowsChanged)
        onRowsChanged();
}

}  // namespace setup::ui
