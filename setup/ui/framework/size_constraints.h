// The smallest and largest size a control may take; 0 leaves a side free. Each change is told to
// the control, which sizes itself again within the new limits.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "setup/forms/persistent.h"

namespace setup::ui {

class TSizeConstraints : public forms::TPersistent
{
public:
    FORMS_CLASS_INFO()
    explicit TSizeConstraints(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void Assign(const forms::TPersistent& source) override;

    std::int32_t MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(std::int32_t value) { Set(m_maxHeight, value); }
    std::int32_t MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(std::int32_t value) { Set(m_maxWidth, value); }
    std::int32_t MinHeight() const { return m_minHeight; }
    void SetMinHeight(std::int32_t value) { Set(m_minHeight, value); }
    std::int32_t MinWidth() const { return m_minWidth; }
    void SetMinWidth(std::int32_t value) { Set(m_minWidth, value); }

    // The size within the limits; a minimum wins over a smaller maximum.
    int ConstrainedWidth(int width) const { return Constrained(width, m_minWidth, m_maxWidth); }
    int ConstrainedHeight(int height) const
    {
        return Constrained(height, m_minHeight, m_maxHeight);
    }

private:
    static int Constrained(int size, int minimum, int maximum);
    void Set(std::int32_t& field, std::int32_t value);

    std::function<void()> m_changed;
    std::int32_t m_maxHeight = 0;
    std::int32_t m_maxWidth = 0;
    std::int32_t m_minHeight = 0;
    std::int32_t m_minWidth = 0;
};

}  // namespace setup::ui
