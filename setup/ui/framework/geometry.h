// Points and rectangles in pixels, as windows and canvases use them.
#pragma once

namespace setup::ui {

struct TPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const TPoint&) const = default;
};

// Edges are half-open: left and top lie inside, right and bottom outside, so Width is right minus
// left and Contains is false on the right edge.
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Inverted rectangles also count as empty, e.g. left 10 and right 5.
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const TRect&) const = default;
    static TRect Bounds(int left, int top, int width, int height)
    {
        return {left, top, left + width, top + height};
    }
    // Negative deltas shrink; Inflated(1, 1) of {0, 0, 10, 10} gives {-1, -1, 11, 11}.
    TRect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    TRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool Contains(TPoint p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
};

}  // namespace setup::ui
