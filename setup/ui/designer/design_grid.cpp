/*
 * Works out the grid's colours and builds a single dotted tile, then lists where copies of it go
 * to cover a client rectangle. GridTileSize fixes the tile's dimensions, MakeGridTile fills it,
 * and GridTileOrigins steps across the client area by the tile's size.
 */
#include "setup/ui/designer/design_grid.h"

#include <algorithm>

#include "setup/ui/framework/form.h"

namespace setup::ui {

GridColors ResolveGridColors(TColor designerColor, TColor gridColor, const TCustomForm* form)
{
    GridColors colors;
    // clNone in either designer colour falls back to the form: the background takes the form's
    // colour and the dots take its font colour.
    colors.background = designerColor != clNone ? designerColor
                        : form                  ? form->Color()
                                                : clBtnFace;
    colors.dots = gridColor != clNone ? gridColor : form ? form->Font()->Color() : clBlack;
    return colors;
}

TPoint GridTileSize(int screenWidth, int step)
{
    // A step below 1 is raised to 1, so the divisions below never divide by zero.
    step = std::max(step, 1);
    // A few rows of steps keep the copies few without a large tile.
    const int height = step * std::max(1, 64 / step);
    // A 1366-pixel screen with step 8 gives a width of 1360. A screen narrower than one step still
    // gets a tile one step wide.
    return {std::max(step, screenWidth / step * step), height};
}

htmlview::PixelImage MakeGridTile(int screenWidth, int step, htmlview::Rgb background,
                                  htmlview::Rgb dots)
{
    step = std::max(step, 1);
    const TPoint size = GridTileSize(screenWidth, step);
    htmlview::PixelImage tile;
    tile.Allocate(size.x, size.y, 24, 64u << 20);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            tile.SetColor(x, y, background);
    // Dots sit at every multiple of the step. The bound check drops the row and column that would
    // fall exactly on the far edge.
    for (int row = 0; row <= size.y / step; ++row)
        for (int column = 0; column <= size.x / step; ++column)
            if (column * step < size.x && row * step < size.y)
                tile.SetColor(column * step, row * step, dots);
    return tile;
}

std::vector<TPoint> GridTileOrigins(TPoint tileSize, const TRect& client)
{
    std::vector<TPoint> origins;
    // A tile with no area yields no origins.
    if (tileSize.x <= 0 || tileSize.y <= 0)
        return origins;
    // The loops run to the quotient inclusive, so a partial tile covers the remainder. A client
    // 100 wide with 64-wide tiles gets columns at 0 and 64.
    for (int row = 0; row <= client.Height() / tileSize.y; ++row)
        for (int column = 0; column <= client.Width() / tileSize.x; ++column)
            origins.push_back({client.left + column * tileSize.x, client.top + row * tileSize.y});
    return origins;
}

}  // namespace setup::ui
