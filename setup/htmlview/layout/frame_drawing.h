// Drawing helpers the layout shares: 3-D frames of rules, table cells and missing pictures, and
// text wrapped into a rectangle (a missing picture's alternative text), as paint commands.
#pragma once

#include <string>
#include <vector>

#include "setup/htmlview/layout/paint_plan.h"

namespace htmlview {

class Document;
class ITextMeasurer;
class IFontCatalog;

struct FrameColors
{
    std::uint32_t light = 0xFFFFFF;
    std::uint32_t dark = 0x808080;
};

// Silver as the light colour on a white page (or white windows), else the system's button
// highlight; the button shadow as the dark colour.
FrameColors DefaultFrameColors(const Document& document);

// A frame `width` pixels wide inside `outer`: raised light on the left and top, sunken dark there.
void DrawBorder3D(std::vector<PaintCommand>& commands, const Rect& outer, int width, bool raised,
                  const FrameColors& colors);

// Draws `text` word by word in lines as high as the font's "A", from (left, top); a word that
// does not fit on the line starts the next one; lines below `bottom` are dropped and every line
// is clipped to the rectangle.
void WrapTextInRect(std::vector<PaintCommand>& commands, ITextMeasurer& measurer,
                    const FontRequest& font, std::uint32_t color, const Rect& rect,
                    const std::u16string& text);

}  // namespace htmlview
