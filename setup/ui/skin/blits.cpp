/*
 * Pixel helpers for skinned drawing: copies that leave out every pixel equal to a key colour,
 * stretched or tiled into a rectangle or drawn onto a canvas, plus an embossed image and a
 * checkered fill. The key is masked to its low 24 bits before comparison, and the canvas versions
 * draw each row's visible runs as separate one-pixel-high crops.
 */
#include "setup/ui/skin/blits.h"

#include <algorithm>

#include "setup/ui/skin/flat_glyphs.h"

namespace setup::ui::skin {

void DrawStretchedTransparent(htmlview::PixelImage& dest, const TRect& rect,
                              const htmlview::PixelImage& source, Rgb32 key)
{
    if (source.width <= 0 || source.height <= 0 || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Pixels read by PixelAt are compared with the masked key as they are.
    key &= 0xFFFFFF;
    for (int y = 0; y < rect.Height(); ++y) {
        // Nearest-neighbour scaling rounding down: a source 10 rows high stretched to 20 rows
        // reads source row 0 for rows 0 and 1.
        const int sy = y * source.height / rect.Height();
        for (int x = 0; x < rect.Width(); ++x) {
            const Rgb32 c = PixelAt(source, x * source.width / rect.Width(), sy);
            if (c != key)
                SetPixel(dest, rect.left + x, rect.top + y, c);
        }
    }
}

void DrawTiledTransparent(htmlview::PixelImage& dest, const TRect& rect,
                          const htmlview::PixelImage& source, Rgb32 key)
{
    if (source.width <= 0 || source.height <= 0)
        return;
    key &= 0xFFFFFF;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            // The modulo restarts the source at each multiple of its size, counted from the
            // rectangle's corner.
            const Rgb32 c =
                PixelAt(source, (x - rect.left) % source.width, (y - rect.top) % source.height);
            if (c != key)
                SetPixel(dest, x, y, c);
        }
}

void DrawTransparentOnCanvas(TCanvas& canvas, TPoint at, const htmlview::PixelImage& source,
                             Rgb32 key)
{
    if (!canvas.Device())
        return;
    key &= 0xFFFFFF;
    for (int y = 0; y < source.height; ++y) {
        int x = 0;
        // Key pixels are skipped one by one; each unbroken run of other pixels becomes one draw
        // call.
        while (x < source.width) {
            if (PixelAt(source, x, y) == key) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < source.width && PixelAt(source, x, y) != key)
                ++x;
            const TRect part{start, y, x, y + 1};
            canvas.Device()->DrawImage(part.Offset(at.x, at.y), CropPixels(source, part));
        }
    }
}

void DrawCornerKeyedOnCanvas(TCanvas& canvas, TPoint at, const htmlview::PixelImage& source)
{
    if (source.width <= 0 || source.height <= 0)
        return;
    // The bottom-left pixel supplies the key colour.
    const htmlview::Rgb key = source.ColorAt(0, source.height - 1);
    DrawTransparentOnCanvas(canvas, at, source, MakeRgb(key.red, key.green, key.blue));
}

htmlview::PixelImage EmbossedImage(const htmlview::PixelImage& source, Rgb32 key, Rgb32 face,
                                   Rgb32 highlight, Rgb32 shadow)
{
    key &= 0xFFFFFF;
    htmlview::PixelImage image = NewPixels(source.width, source.height, face);
    // The highlight is drawn shifted one pixel right and down, then the shadow unshifted on top,
    // so the highlight shows only along the lower-right edges.
    for (const auto& [offset, colour] : {std::pair{1, highlight}, std::pair{0, shadow}})
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                if (PixelAt(source, x, y) != key)
                    SetPixel(image, x + offset, y + offset, colour);
    return image;
}

htmlview::PixelImage DownPattern(Rgb32 face, int width, int height)
{
    htmlview::PixelImage image = NewPixels(width, height, face);
    // Pixels whose x and y share parity turn white, giving a checkerboard with (0, 0) white and
    // (1, 0) in the face colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x % 2 == y % 2)
                SetPixel(image, x, y, MakeRgb(255, 255, 255));
    return image;
}

}  // namespace setup::ui::skin
