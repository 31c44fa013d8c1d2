/*
 * Registers class information for a sample collection item with three published properties, and
 * for a panel that publishes its owned collection of those items as Columns.
 */
#include "setup/ui/tests/sample_columns.h"

#include "setup/forms/class_builder.h"

namespace setup::ui::testing {

const forms::ClassInfo& TSampleColumn::StaticClass()
{
    // Built once, on first call, from the item's three fields; the TCollectionItem base comes
    // first.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TSampleColumn>("TSampleColumn", &TCollectionItem::StaticClass())
            .Property("Caption", &TSampleColumn::caption)
            .Property("Width", &TSampleColumn::width)
            .Property("Alignment", &TSampleColumn::alignment)
            .Build();
    return info;
}

// The collection is given the item class it creates and this panel as its owner.
TColumnPanel::TColumnPanel(forms::TComponent* owner)
    : TPanel(owner), m_columns(TSampleColumn::StaticClass(), this)
{}

const forms::ClassInfo& TColumnPanel::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TColumnPanel>("TColumnPanel", &TPanel::StaticClass())
            .Property("Columns", &TColumnPanel::Columns)
            .Build();
    return info;
}

}  // namespace setup::ui::testing
