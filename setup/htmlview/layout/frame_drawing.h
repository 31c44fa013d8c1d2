// Drawing helpers the layout shares: 3-D frames of rules, table cells and missing pictures, the
// frame of a form control drawn on the page, and text wrapped into a rectangle (a missing
// picture's alternative text), as paint commands.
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

// The frame of a list, drop-down or text area drawn as part of a page rather than as a window:
// the box filled with the button face (`face`, not on a monochrome device) or white, and a frame
// two pixels wide (one on a monochrome device, in black) whose left and top edges are silver when
// raised and the button shadow when not, the right and bottom edges the other way round.
void DrawFormControlFrame(std::vector<PaintCommand>& commands, const Rect& box, bool face,
                          bool monochrome, bool raised, const IFontCatalog& system);

// Draws `text` word by word in lines as high as the font's "A", from (left, top); a word that
// does not fit on the line starts the next one; lines below `bottom` are dropped and every line
// is clipped to the rectangle.
void WrapTextInRect(std::vector<PaintCommand>& commands, ITextMeasurer& measurer,
                    const FontRequest& font, std::uint32_t color, const Rect& rect,
                    const std::u16string& text);

}  // namespace htmlview
