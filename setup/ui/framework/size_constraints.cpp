/*
 * Registers the four limits as form properties and keeps them non-negative. The control's change
 * callback is called whenever one of them actually changes.
 */
#include "setup/ui/framework/size_constraints.h"

#include "setup/forms/class_builder.h"

namespace setup::ui {

const forms::ClassInfo& TSizeConstraints::StaticClass()
{
    using C = TSizeConstraints;
    static const forms::ClassInfo info =
        forms::ClassBuilder<C>("TSizeConstraints", &forms::TPersistent::StaticClass())
            .Property("MaxHeight", &C::MaxHeight, &C::SetMaxHeight)
            .Property("MaxWidth", &C::MaxWidth, &C::SetMaxWidth)
            .Property("MinHeight", &C::MinHeight, &C::SetMinHeight)
            .Property("MinWidth", &C::MinWidth, &C::SetMinWidth)
            .Build();
    return info;
}

void TSizeConstraints::Assign(const forms::TPersistent& source)
{
    const auto* other = dynamic_cast<const TSizeConstraints*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    m_maxHeight = other->m_maxHeight;
    m_maxWidth = other->m_maxWidth;
    m_minHeight = other->m_minHeight;
    m_minWidth = other->m_minWidth;
    // The fields are copied directly, bypassing Set, and the callback runs once even when nothing
    // changed.
    if (m_changed)
        m_changed();
}

int TSizeConstraints::Constrained(int size, int minimum, int maximum)
{
    // The maximum is applied first and the minimum after it: with minimum 200 and maximum 100, a
    // size of 150 becomes 100 and then 200.
    if (maximum > 0 && size > maximum)
        size = maximum;
    if (minimum > 0 && size < minimum)
        size = minimum;
    return size;
}

void TSizeConstraints::Set(std::int32_t& field, std::int32_t value)
{
    // A negative limit is no limit, as 0 is.
    if (value < 0)
        value = 0;
    // An unchanged value sends no notification, so setting the same limit again does not make the
    // control size itself again.
    if (value == field)
        return;
    field = value;
    if (m_changed)
        m_changed();
}

}  // namespace setup::ui
