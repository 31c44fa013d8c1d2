// The grid's pictures: the button kinds' (bitmaps DROPDOWN, UPDOWN, DIALOG) and the expand and
// collapse boxes (EXPAND, COLLAPSE), the program's own bitmaps asked of the system. The boxes are
// cut to the 16 standard colours and the inside of the box takes the window colour. A picture the
// program does not carry is drawn with lines instead, so the grid stays usable without them.
#pragma once

#include <array>
#include <optional>

#include "setup/htmlview/images/pixel_image.h"
#include "setup/ui/framework/canvas.h"
#include "setup/ui/inspector/inspector_layout.h"

namespace setup::ui {

class IInspectorSystem;

namespace inspector_pictures {

// Every colour snapped to the nearest of the 16 standard colours, 24 bits per pixel.
htmlview::PixelImage ToSixteenColors(const htmlview::PixelImage& image);
// Paints `fill` over the pixels reached from `start` in the four directions without crossing a
// `border` pixel (the start itself on the border, or outside, paints nothing).
void FloodFill(htmlview::PixelImage& image, TPoint start, htmlview::Rgb border, htmlview::Rgb fill);

class Pictures
{
public:
    // Asks the system for the bitmaps; an empty or undecodable one stays missing.
    void Load(const IInspectorSystem& system);
    bool LoadedFrom(const IInspectorSystem& system) const { return m_system == &system; }

    // Null when the program has no picture for the kind.
    const htmlview::PixelImage* Button(TButtonType kind) const;
    // The box of an expandable (esExpand) or expanded (esCollapse) row with its inside in the
    // window colour; null for esNone or a missing picture.
    const htmlview::PixelImage* Box(TExpandState state, htmlview::Rgb window);
    // The width of EXPAND, or of the drawn box when there is none.
    int BoxWidth() const;

private:
    const IInspectorSystem* m_system = nullptr;
    std::array<std::optional<htmlview::PixelImage>, 3> m_buttons;
    // As loaded (16 colours), and with the inside painted for the last window colour asked.
    std::array<std::optional<htmlview::PixelImage>, 2> m_boxes;
    std::array<std::optional<htmlview::PixelImage>, 2> m_filled;
    htmlview::Rgb m_filledWith{};
};

// A button's picture centred in the rectangle, or the kind's drawn arrows or dots without one.
void DrawButtonPicture(TCanvas& canvas, const TRect& rect, TButtonType kind,
                       const htmlview::PixelImage* picture);
// The box with its left edge at `left`, centred on the row's height, or a drawn box without a
// picture. Pictures leave out their bottom-left pixel's colour.
void DrawBox(TCanvas& canvas, int left, const TRect& row, TExpandState state,
             const htmlview::PixelImage* picture);

}  // namespace inspector_pictures
}  // namespace setup::ui
