// The screen's system colours and colour depth for the skinned controls.
#pragma once

#include <optional>

#include "setup/ui/skin/skin_display.h"

namespace setup::ui::skin {

class Win32SkinDisplay final : public ISkinDisplay
{
public:
    Rgb32 SystemColor(int index) const override;
    // The colour depth is read once, when the first skinned control asks: a run that shows no
    // page never needs the screen.
    bool FullColor() const override;
    // The theme the user chose is in force for this program.
    bool VisualStylesActive() const override;
    // The theme's button parts, or the classic frame control.
    std::optional<htmlview::PixelImage> SystemGlyph(
        const SystemGlyphRequest& request) const override;

private:
    mutable std::optional<bool> m_fullColor;
};

}  // namespace setup::ui::skin
