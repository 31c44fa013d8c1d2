// A panel with a collection of columns, as a designed form would hold one: what the collection
// editor edits in the tests and in the designer demo.
#pragma once

#include <cstdint>
#include <string>

#include "setup/forms/collection.h"
#include "setup/ui/controls/containers.h"

namespace setup::ui::testing {

class TSampleColumn : public forms::TCollectionItem
{
public:
    FORMS_CLASS_INFO()
    using TCollectionItem::TCollectionItem;
    std::string caption;
    std::int32_t width = 50;
    TAlignment alignment = taLeftJustify;
    std::string DisplayName() const override { return caption; }
};

class TColumnPanel : public TPanel
{
public:
    FORMS_CLASS_INFO()
    explicit TColumnPanel(forms::TComponent* owner);
    forms::TCollection* Columns() const { return const_cast<forms::TCollection*>(&m_columns); }

private:
    forms::TCollection m_columns;
};

}  // namespace setup::ui::testing
