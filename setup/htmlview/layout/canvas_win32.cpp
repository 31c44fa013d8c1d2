/*
 * Turns a PaintPlan's commands into GDI drawing on a device context: solid fills, text runs with
 * per-character advances, borders in eight styles, ellipses, focus rectangles, and pictures with
 * optional masks. DrawPlan saves the DC state, clips it to the plan's rectangle, and then walks
 * the commands in order. Clip commands push and pop saved DC states so that nested clips are
 * undone in reverse, and everything is restored at the end. Colours pass through PALETTERGB so
 * that they map onto the selected palette. The brushes, pens, fonts and regions created for a
 * command are deleted before it ends; stock objects are never deleted.
 */
#include "setup/htmlview/layout/canvas_win32.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "setup/htmlview/util/font_win32.h"

namespace htmlview {

namespace {

// Values of a border command's per-side styles; 0 means that side has no border.
constexpr int kStyleSolid = 1, kStyleInset = 2, kStyleOutset = 3, kStyleGroove = 4, kStyleRidge = 5,
              kStyleDashed = 6, kStyleDotted = 7, kStyleDouble = 8;

// Colours are palette-relative: on a 256-colour screen they take the nearest colour of the
// selected palette instead of a dither or the nearest static colour.
COLORREF PaletteColor(std::uint32_t color)
{
    // Red is in the low byte and blue in bits 16..23: 0x336699 gives red 0x99, green 0x66 and blue
    // 0x33.
    return PALETTERGB(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Each channel is scaled to three quarters and rounded: 200 becomes 150 and 255 becomes 191.
COLORREF Dark(std::uint32_t color)
{
    auto channel = [&](int shift) {
        return static_cast<int>(std::lround(((color >> shift) & 0xFF) * 0.75));
    };
    return PALETTERGB(channel(0), channel(8), channel(16));
}

// Selects an object into the DC for one scope. On destruction it selects the previous object back
// before deleting, because GDI does not delete an object that is still selected. Copying is
// disabled so that the restore and the delete happen only once.
class GdiObject
{
public:
    GdiObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object), m_old(SelectObject(dc, object))
    {}
    ~GdiObject()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_object);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_old;
};

// FillRect leaves out the right and bottom edges of the rectangle.
void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void FillPolygon(HDC dc, const std::array<POINT, 4>& points, COLORREF color)
{
    // If the region cannot be created, nothing is drawn for that side.
    HRGN region = CreatePolygonRgn(points.data(), 4, WINDING);
    if (!region)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRgn(dc, region, brush);
    DeleteObject(brush);
    DeleteObject(region);
}

struct Quad
{
    RECT outer, inner;
};

// The trapezoid of one side between two rectangles; sides top, right, bottom, left.
std::array<POINT, 4> SideShape(const RECT& o, const RECT& i, int side)
{
    // Each shape runs along the outer edge and back along the inner edge, so the corners are split
    // diagonally between adjoining sides.
    switch (side) {
        case 0:
            return {{{o.left, o.top}, {o.right, o.top}, {i.right, i.top}, {i.left, i.top}}};
        case 1:
            return {{{o.right, o.top}, {o.right, o.bottom}, {i.right, i.bottom}, {i.right, i.top}}};
        case 2:
            return {
                {{o.right, o.bottom}, {o.left, o.bottom}, {i.left, i.bottom}, {i.right, i.bottom}}};
        default:
            return {{{o.left, o.bottom}, {o.left, o.top}, {i.left, i.top}, {i.left, i.bottom}}};
    }
}

// Moves each edge num/den of the way from the outer rectangle to the inner one, truncating: with
// outer.left 0 and inner.left 6, 1/3 gives 2 and 2/3 gives 4.
RECT Between(const RECT& o, const RECT& i, int num, int den)
{
    return {o.left + (i.left - o.left) * num / den, o.top + (i.top - o.top) * num / den,
            o.right - (o.right - i.right) * num / den,
            o.bottom - (o.bottom - i.bottom) * num / den};
}

RECT ToRect(const Rect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Each character's advance as the font measures the run, with the justified line's extra pixels
// shared out over its spaces: the run covers exactly the width the layout measured, so no
// character is drawn over the next run or lost under it.
std::vector<INT> Advances(HDC dc, const TextCommand& text)
{
    // char16_t and WCHAR are both 16-bit UTF-16 units on Windows.
    const auto* chars = reinterpret_cast<const WCHAR*>(text.text.data());
    const int count = static_cast<int>(text.text.size());
    std::vector<INT> extents(text.text.size()), advances(text.text.size());
    int fit = 0;
    SIZE size{};
    // Extents are cumulative widths from the run's start. If measuring fails, the empty result
    // makes DrawText fall back to the font's own spacing.
    if (!GetTextExtentExPointW(dc, chars, count, INT_MAX, &fit, extents.data(), &size))
        return {};
    int before = 0;
    // Differences of the cumulative extents: extents 7, 14, 18 give advances 7, 7, 4.
    for (std::size_t i = 0; i < extents.size(); ++i) {
        advances[i] = extents[i] - before;
        before = extents[i];
    }
    if (text.spaces > 0 && text.extra > 0) {
        // With extra 7 over 3 spaces: share 2 and rest 1, so the spaces widen by 3, 2 and 2. Both
        // the ordinary space and U+00A0 count, and only the first text.spaces of them are widened.
        const int share = text.extra / text.spaces;
        int rest = text.extra % text.spaces, spaces = 0;
        for (std::size_t i = 0; i < advances.size() && spaces < text.spaces; ++i)
            if (text.text[i] == u' ' || text.text[i] == 0xA0) {
                advances[i] += share + (rest > 0 ? 1 : 0);
                rest = std::max(0, rest - 1);
                ++spaces;
            }
    }
    return advances;
}

void DrawText(HDC dc, const TextCommand& text)
{
    GdiObject selected(dc, CreateRequestedFont(text.font));
    // Baseline alignment makes text.baseline the y of the baseline rather than of the cell's top.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    SetTextColor(dc, PaletteColor(text.color));
    if (text.background != kNoneColor) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, PaletteColor(text.background));
    } else {
        SetBkMode(dc, TRANSPARENT);
    }
    const auto* chars = reinterpret_cast<const WCHAR*>(text.text.data());
    const int count = static_cast<int>(text.text.size());
    std::vector<INT> advances = Advances(dc, text);
    // Explicit advances are passed only when there is one for every character; otherwise
    // ExtTextOutW spaces the run by the font.
    const INT* dx = advances.size() == text.text.size() && count > 0 ? advances.data() : nullptr;
    if (text.clipped) {
        const RECT clip = ToRect(text.clip);
        ExtTextOutW(dc, text.x, text.baseline, ETO_CLIPPED, &clip, chars, count, dx);
    } else {
        ExtTextOutW(dc, text.x, text.baseline, 0, nullptr, chars, count, dx);
    }
}

// Builds a top-down DIB header holding up to 256 palette entries and stretches the pixels onto
// rect with the given raster operation. COLORONCOLOR drops rows and columns when shrinking instead
// of blending them, which keeps palette and mask pixels exact.
void StretchPixelImage(HDC dc, const PixelImage& image, const Rect& rect, DWORD operation)
{
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = image.width;
    info.header.biHeight = -image.height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(image.bitsPerPixel);
    info.header.biCompression = BI_RGB;
    const std::size_t colors = std::min<std::size_t>(image.palette.size(), 256);
    info.header.biClrUsed = static_cast<DWORD>(colors);
    for (std::size_t i = 0; i < colors; ++i)
        info.colors[i] = {image.palette[i].blue, image.palette[i].green, image.palette[i].red, 0};
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, rect.left, rect.top, rect.Width(), rect.Height(), 0, 0, image.width,
                  image.height, image.pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
                  DIB_RGB_COLORS, operation);
}

// With a mask the background stays where the mask is white: AND the mask, then OR the picture,
// whose transparent pixels are black.
void DrawPicture(HDC dc, const MaskedImage& picture, const Rect& rect)
{
    // A mask is used only when its size matches the picture's; otherwise the picture is copied
    // opaquely over the whole rectangle.
    if (!picture.mask || picture.mask->width != picture.image->width ||
        picture.mask->height != picture.image->height) {
        StretchPixelImage(dc, *picture.image, rect, SRCCOPY);
        return;
    }
    StretchPixelImage(dc, *picture.mask, rect, SRCAND);
    StretchPixelImage(dc, *picture.image, rect, SRCPAINT);
}

}  // namespace

// Draws each side as a trapezoid between the outer and inner rectangles. Vertical coordinates are
// clamped to the -200..5000 range first. When any side is dashed, dotted or double and a
// background colour is given, the whole ring is filled with that colour first, so it shows through
// the gaps between dashes, dots and double lines.
void DrawBorder(HDC dc, const BorderCommand& border)
{
    RECT outer = ToRect(border.outer), inner = ToRect(border.inner);
    // Far outside the screen GDI coordinates are not worth their cost.
    outer.top = std::max<LONG>(outer.top, -200);
    inner.top = std::max<LONG>(inner.top, -200);
    outer.bottom = std::min<LONG>(outer.bottom, 5000);
    inner.bottom = std::min<LONG>(inner.bottom, 5000);
    const bool patterned = std::any_of(border.styles.begin(), border.styles.end(), [](int s) {
        return s == kStyleDashed || s == kStyleDotted || s == kStyleDouble;
    });
    if (border.background != kNoneColor && patterned) {
        for (int side = 0; side < 4; ++side)
            FillPolygon(dc, SideShape(outer, inner, side), PaletteColor(border.background));
    }
    // The rectangle halfway between the two edges: groove and ridge split there, and dashed and
    // dotted pens run along it.
    const RECT middle = Between(outer, inner, 1, 2);
    for (int side = 0; side < 4; ++side) {
        const int style = border.styles[side];
        if (style == 0 || border.colors[side] == kNoneColor)
            continue;
        const COLORREF color = PaletteColor(border.colors[side]);
        const COLORREF dark = Dark(border.colors[side]);
        // Sides are numbered top 0, right 1, bottom 2, left 3.
        const bool leftOrTop = side == 0 || side == 3;
        switch (style) {
            case kStyleSolid:
                FillPolygon(dc, SideShape(outer, inner, side), color);
                break;
            case kStyleInset:
                // Inset darkens the top and left, so the box looks pressed in; outset darkens the
                // bottom and right.
                FillPolygon(dc, SideShape(outer, inner, side), leftOrTop ? dark : color);
                break;
            case kStyleOutset:
                FillPolygon(dc, SideShape(outer, inner, side), leftOrTop ? color : dark);
                break;
            case kStyleGroove:
            case kStyleRidge: {
                // Groove on the top or left, or ridge on the bottom or right, puts the dark half
                // outside and the light half inside; the other two cases swap them.
                const bool outerDark = (style == kStyleGroove) == leftOrTop;
                FillPolygon(dc, SideShape(outer, middle, side), outerDark ? dark : color);
                FillPolygon(dc, SideShape(middle, inner, side), outerDark ? color : dark);
                break;
            }
            case kStyleDouble: {
                // The outer and inner thirds are filled and the middle third is left, showing the
                // background when one was filled.
                const RECT third = Between(outer, inner, 1, 3);
                const RECT twoThirds = Between(outer, inner, 2, 3);
                FillPolygon(dc, SideShape(outer, third, side), color);
                FillPolygon(dc, SideShape(twoThirds, inner, side), color);
                break;
            }
            default: {  // dashed and dotted: a wide pen along the middle line
                // The pen is as wide as the side's thickness, and at least 1.
                const int width = side == 0   ? inner.top - outer.top
                                  : side == 1 ? outer.right - inner.right
                                  : side == 2 ? outer.bottom - inner.bottom
                                              : inner.left - outer.left;
                LOGBRUSH brush{BS_SOLID, color, 0};
                const DWORD penStyle =
                    PS_GEOMETRIC | PS_JOIN_MITER |
                    (style == kStyleDashed ? PS_DASH | PS_ENDCAP_SQUARE : PS_DOT | PS_ENDCAP_ROUND);
                GdiObject pen(dc, ExtCreatePen(penStyle, std::max(1, width), &brush, 0, nullptr));
                // The shape between the middle rectangle and itself starts with the middle line's
                // two end points, such as middle.left to middle.right at middle.top for the top
                // side.
                const auto shape = SideShape(middle, middle, side);
                MoveToEx(dc, shape[0].x, shape[0].y, nullptr);
                LineTo(dc, shape[1].x, shape[1].y);
                break;
            }
        }
    }
}

void DrawPlan(HDC dc, const PaintPlan& plan, const ImageLookup& images)
{
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, plan.clip.left, plan.clip.top, plan.clip.right, plan.clip.bottom);
    // A restore with nothing on the stack is ignored.
    std::vector<int> clips;  // the states saved by the clip commands still in force
    for (const PaintCommand& command : plan.commands) {
        if (const auto* clip = std::get_if<ClipCommand>(&command)) {
            if (clip->restore) {
                if (!clips.empty()) {
                    RestoreDC(dc, clips.back());
                    clips.pop_back();
                }
            } else {
                clips.push_back(SaveDC(dc));
                // Coordinates past what older systems keep in 16 bits are cut.
                IntersectClipRect(dc, clip->rect.left, std::clamp(clip->rect.top, -32000, 32000),
                                  clip->rect.right, std::clamp(clip->rect.bottom, -32000, 32000));
            }
            continue;
        }
        if (const auto* fill = std::get_if<FillCommand>(&command)) {
            Fill(dc, ToRect(fill->rect), PaletteColor(fill->color));
        } else if (const auto* text = std::get_if<TextCommand>(&command)) {
            DrawText(dc, *text);
        } else if (const auto* border = std::get_if<BorderCommand>(&command)) {
            DrawBorder(dc, *border);
        } else if (const auto* ellipse = std::get_if<EllipseCommand>(&command)) {
            // A one-pixel outline in the fill colour. A hollow ellipse uses the stock null brush,
            // which is not deleted.
            GdiObject pen(dc, CreatePen(PS_SOLID, 1, PaletteColor(ellipse->color)));
            HGDIOBJ brush = ellipse->filled ? CreateSolidBrush(PaletteColor(ellipse->color))
                                            : GetStockObject(NULL_BRUSH);
            HGDIOBJ old = SelectObject(dc, brush);
            Ellipse(dc, ellipse->rect.left, ellipse->rect.top, ellipse->rect.right,
                    ellipse->rect.bottom);
            SelectObject(dc, old);
            if (ellipse->filled)
                DeleteObject(brush);
        } else if (const auto* focus = std::get_if<FocusCommand>(&command)) {
            const RECT r = ToRect(focus->rect);
            // DrawFocusRect draws by XOR. Fixed black text and white background colours make its
            // dots come out the same whatever earlier commands left set.
            SetTextColor(dc, 0);
            SetBkColor(dc, 0xFFFFFF);
            DrawFocusRect(dc, &r);
        } else if (const auto* image = std::get_if<ImageCommand>(&command)) {
            // Without an image lookup, or when the lookup returns no picture, nothing is drawn.
            const MaskedImage picture = images ? images(*image) : MaskedImage{};
            if (picture.image && image->clipped) {
                // The image's own clip is applied in a saved state of its own, so it ends with
                // this image.
                const int inner = SaveDC(dc);
                IntersectClipRect(dc, image->clip.left, image->clip.top, image->clip.right,
                                  image->clip.bottom);
                DrawPicture(dc, picture, image->rect);
                RestoreDC(dc, inner);
            } else if (picture.image) {
                DrawPicture(dc, picture, image->rect);
            }
        }
    }
    // Restoring the state saved first also drops any clip states that unmatched clip commands left
    // on the stack.
    RestoreDC(dc, saved);
}

}  // namespace htmlview
