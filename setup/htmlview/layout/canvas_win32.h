// Carries a paint plan out on a Windows device context.
#pragma once

#include <windows.h>

#include <functional>

#include "setup/htmlview/images/pixel_image.h"
#include "setup/htmlview/layout/paint_plan.h"

namespace htmlview {

// The decoded picture an image command names (its source, the frame a hover picture shows, the
// transparency it asks for) and its mask, or none.
using ImageLookup = std::function<MaskedImage(const ImageCommand& image)>;

// Draws every command clipped to the plan's clip rectangle; the device context's state is
// restored afterwards.
void DrawPlan(HDC dc, const PaintPlan& plan, const ImageLookup& images = {});

// A CSS border between two rectangles (sides top, right, bottom, left).
void DrawBorder(HDC dc, const BorderCommand& border);

}  // namespace htmlview
