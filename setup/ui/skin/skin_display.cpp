/*
 * Turns form-file colours into RGB and finds the display that a control draws with. When the
 * control's form belongs to an application with a display, that display answers; otherwise one
 * shared fixed scheme of 25 colours does.
 */
#include "setup/ui/skin/skin_display.h"

#include <array>

#include "setup/ui/framework/application.h"
#include "setup/ui/framework/form.h"

namespace setup::ui::skin {

Rgb32 StandardSkinDisplay::SystemColor(int index) const
{
    static constexpr std::array<Rgb32, 25> kScheme = {
        MakeRgb(212, 208, 200), MakeRgb(58, 110, 165),  MakeRgb(10, 36, 106),
        MakeRgb(128, 128, 128), MakeRgb(212, 208, 200), MakeRgb(255, 255, 255),
        MakeRgb(0, 0, 0),       MakeRgb(0, 0, 0),       MakeRgb(0, 0, 0),
        MakeRgb(255, 255, 255), MakeRgb(212, 208, 200), MakeRgb(212, 208, 200),
        MakeRgb(128, 128, 128), MakeRgb(10, 36, 106),   MakeRgb(255, 255, 255),
        MakeRgb(212, 208, 200), MakeRgb(128, 128, 128), MakeRgb(128, 128, 128),
        MakeRgb(0, 0, 0),       MakeRgb(212, 208, 200), MakeRgb(255, 255, 255),
        MakeRgb(64, 64, 64),    MakeRgb(212, 208, 200), MakeRgb(0, 0, 0),
        MakeRgb(255, 255, 225),
    };
    // An index outside 0 to 24 yields 0 rather than reading past the table.
    return index >= 0 && index < static_cast<int>(kScheme.size())
               ? kScheme[static_cast<std::size_t>(index)]
               : 0;
}

Rgb32 ResolveColor(forms::TColor color, const ISkinDisplay& display)
{
    const auto value = static_cast<std::uint32_t>(color);
    // A value whose top byte is all ones names a system colour by its low byte, so 0xFF000005 asks
    // the display for index 5. Any other value keeps only its low 24 bits.
    if ((value & 0xFF000000u) == 0xFF000000u)
        return display.SystemColor(static_cast<int>(value & 0xFF));
    return value & 0xFFFFFFu;
}

const ISkinDisplay& DisplayOf(const TControl& control)
{
    static const StandardSkinDisplay standard;
    const TControl* top = &control;
    // Walks up to the topmost parent, so a control nested in panels still finds its form.
    while (top->Parent())
        top = top->Parent();
    // A top control that is not a form, or a form with no application or no display, gets the
    // standard display.
    if (auto* form = dynamic_cast<const TCustomForm*>(top);
        form && form->Application() && form->Application()->skinDisplay)
        return *form->Application()->skinDisplay;
    return standard;
}

}  // namespace setup::ui::skin
