// What the skinned controls ask of the screen: the RGB value of a system colour, whether the
// screen shows more than 256 colours (the smooth parts of the flat glyphs are drawn only then),
// whether visual styles are active, and the system's own check box and radio button glyphs.
#pragma once

#include <optional>

#include "setup/forms/property_types.h"
#include "setup/htmlview/images/pixel_image.h"
#include "setup/ui/skin/colors.h"

namespace setup::ui {
class TControl;
}

namespace setup::ui::skin {

// A check box or radio button glyph as the system draws it: through the visual-styles engine
// (`themed`) or as the classic control, on a cell filled with `background` first.
struct SystemGlyphRequest
{
    bool radio = false;
    // 0 unchecked, 1 checked, 2 grayed (check boxes only).
    int state = 0;
    bool disabled = false;
    bool pressed = false;
    bool hot = false;
    bool themed = false;
    int width = 13;
    int height = 13;
    Rgb32 background = 0;
};

class ISkinDisplay
{
public:
    virtual ~ISkinDisplay() = default;
    virtual Rgb32 SystemColor(int index) const = 0;
    virtual bool FullColor() const = 0;
    virtual bool VisualStylesActive() const { return false; }
    // None when the system cannot draw it: the controls then draw the look themselves.
    virtual std::optional<htmlview::PixelImage> SystemGlyph(const SystemGlyphRequest& request) const
    {
        return std::nullopt;
    }
};

// The classic Windows scheme on a full-colour screen: what a control without a display uses.
class StandardSkinDisplay final : public ISkinDisplay
{
public:
    Rgb32 SystemColor(int index) const override;
    bool FullColor() const override { return true; }
};

// A form-file colour as RGB: system colours through the display.
Rgb32 ResolveColor(forms::TColor color, const ISkinDisplay& display);
// The display of the application the control's form belongs to, else the standard one.
const ISkinDisplay& DisplayOf(const TControl& control);

}  // namespace setup::ui::skin
