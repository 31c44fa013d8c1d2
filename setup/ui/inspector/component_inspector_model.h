// The rows a component inspector shows: one property list per inspected component, the first
// list's items flattened with the children of expanded rows, and with several components only the
// rows every one of them has with the same type (never "Name").
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "setup/forms/property_list.h"

namespace setup::ui {

enum TCompInspMode
{
    imProperties,
    imEvents,
};

class TCompInspList;

// A property as the inspector shows it: a menu item as "(Menu)", an empty picture or graphic as
// "(None)".
class TCompInspProperty : public forms::TProperty
{
public:
    using TProperty::TProperty;
    std::string DisplayText() const override;
};

// Properties or events of one object, sorted by name.
class TCompInspPropertyList : public forms::TPropertyList
{
public:
    TCompInspPropertyList(TCompInspList& model, TCompInspMode mode,
                          forms::TProperty* parent = nullptr);
    TCompInspMode Mode() const { return m_mode; }
    void SetMode(TCompInspMode mode);

protected:
    std::unique_ptr<forms::TProperty> CreateItem(const forms::PropInfo* info) override;
    bool Filter(const forms::TProperty& item) const override;
    bool Less(const forms::TProperty& a, const forms::TProperty& b) const override;
    std::unique_ptr<forms::TPropertyList> CreateChildList(forms::TProperty& parent) override;

private:
    TCompInspList& m_model;
    TCompInspMode m_mode;
};

class TCompInspList
{
public:
    TCompInspMode Mode() const { return m_mode; }
    void SetMode(TCompInspMode mode);
    forms::TComponent* Root() const { return m_root; }
    void SetRoot(forms::TComponent* root);

    // The lists again from the components, then the rows.
    void Rebuild();
    // Adds an object not yet inspected; removing frees its list. Both rebuild. Besides
    // components, the items of a collection are inspected this way.
    void Add(forms::TPersistent* object);
    void Remove(forms::TPersistent* object);
    // That object alone (none: nothing).
    void SetInstance(forms::TPersistent* object);
    void Clear();
    // The first inspected object, and the same when it is a component.
    forms::TPersistent* InstanceObject() const;
    forms::TComponent* Instance() const;
    bool Inspects(const forms::TPersistent* object) const;
    std::size_t ListCount() const { return m_lists.size(); }
    forms::TPersistent* Object(std::size_t index) const { return m_lists.at(index)->Instance(); }
    // None for an inspected object that is not a component.
    forms::TComponent* Component(std::size_t index) const;
    TCompInspPropertyList& List(std::size_t index) const { return *m_lists.at(index); }

    const std::vector<forms::TProperty*>& Rows() const { return m_rows; }
    forms::TProperty* Row(int index) const;
    // Row index of a full name, -1 when none shows.
    int FindRow(const std::string& fullName) const;
    bool IsExpanded(const std::string& fullName) const { return m_expanded.count(fullName) != 0; }
    // Shows a row's children under it; returns how many rows were added.
    int Expand(int row);
    void Collapse(int row);

    // The inspector's say on filtering and sorting.
    std::function<void(const forms::TProperty& item, bool& keep)> onFilter;
    std::function<void(const forms::TProperty& a, const forms::TProperty& b, bool& less)>
        onCompare;
    // The number of rows changed.
    std::function<void()> onRowsChanged;

private:
    void BuildRows();
    void AddRows(forms::TPropertyList& list);
    bool AllHave(const forms::TProperty& row) const;

    TCompInspMode m_mode = imProperties;
    forms::TComponent* m_root = nullptr;
    std::vector<std::unique_ptr<TCompInspPropertyList>> m_lists;
    std::vector<forms::TProperty*> m_rows;
    std::set<std::string> m_expanded;
};

}  // namespace setup::ui
