/*
 * Loads the program's button and box bitmaps through IInspectorSystem as 24-bit copies and draws
 * them with lines when a bitmap is missing. Pictures::Load must run before Button, Box or BoxWidth
 * return any picture. Box keeps a cache of the boxes with their inside flood-filled in one window
 * colour, rebuilt when that colour changes or Load runs again.
 */
#include "setup/ui/inspector/inspector_pictures.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "setup/ui/framework/picture.h"
#include "setup/ui/inspector/inspector_system.h"
#include "setup/ui/skin/blits.h"

namespace setup::ui::inspector_pictures {
namespace {

using htmlview::PixelImage;
using htmlview::Rgb;

// The 16 standard colours as 0xRRGGBB.
constexpr std::uint32_t kStandardColors[] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Far more than a picture for a row or a button needs.
constexpr std::uint64_t kMaxPictureBytes = 1 << 20;

// This is the squared distance, which is enough for comparing; black to white is 3 * 255 * 255 =
// 195075, which fits an int.
int Distance(Rgb a, Rgb b)
{
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

PixelImage TrueColor(const PixelImage& image)
{
    PixelImage copy;
    // Every pixel is read and written again through ColorAt and SetColor, whatever the source's
    // bits per pixel.
    copy.Allocate(image.width, image.height, 24, kMaxPictureBytes);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            copy.SetColor(x, y, image.ColorAt(x, y));
    return copy;
}

// The program's bitmap of that name, 24 bits per pixel; none when missing or damaged.
std::optional<PixelImage> Decoded(const IInspectorSystem& system, const char* name)
{
    std::string file = system.BitmapResource(name);
    if (file.empty())
        return std::nullopt;
    // Any std::exception from decoding or from TrueColor becomes a missing picture.
    try {
        TBitmap bitmap;
        bitmap.LoadFromBytes(std::move(file));
        const PixelImage* pixels = bitmap.Pixels();
        // A bitmap with no pixels or no area counts as missing too.
        if (!pixels || pixels->width <= 0 || pixels->height <= 0)
            return std::nullopt;
        return TrueColor(*pixels);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void DrawnButton(TCanvas& canvas, const TRect& rect, TButtonType kind)
{
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    canvas.Pen().SetColor(clBlack);
    if (kind == btDropDown || kind == btUpDown) {
        // Arrows 5 pixels wide: one pointing down, or one up above one down.
        const int gap = kind == btUpDown ? 1 : 0;
        for (int i = 0; i < 3; ++i) {
            canvas.MoveTo(cx - 2 + i, cy - 1 + i + gap);
            canvas.LineTo(cx + 3 - i, cy - 1 + i + gap);
            if (gap) {
                canvas.MoveTo(cx - 2 + i, cy - 2 - i);
                canvas.LineTo(cx + 3 - i, cy - 2 - i);
            }
        }
    } else {
        // Any other kind, btDialog among them, gets three short dashes at cx - 4, cx and cx + 4,
        // two rows below the centre.
        for (int dot = -4; dot <= 4; dot += 4) {
            canvas.MoveTo(cx + dot, cy + 2);
            canvas.LineTo(cx + dot + 2, cy + 2);
        }
    }
}

void DrawnBox(TCanvas& canvas, const TRect& square, TExpandState state)
{
    const int box = square.Width();
    canvas.Pen().SetColor(clBtnShadow);
    canvas.Brush().SetColor(clWindow);
    // The square is framed in the shadow colour and filled with the window colour, then gets a
    // minus inset 2 pixels; esExpand adds the vertical stroke to make a plus.
    canvas.Rectangle(square);
    const int middle = square.top + box / 2;
    canvas.Pen().SetColor(clWindowText);
    canvas.MoveTo(square.left + 2, middle);
    canvas.LineTo(square.right - 2, middle);
    if (state == esExpand) {
        const int centre = square.left + box / 2;
        canvas.MoveTo(centre, square.top + 2);
        canvas.LineTo(centre, square.bottom - 2);
    }
}

}  // namespace

PixelImage ToSixteenColors(const PixelImage& image)
{
    PixelImage snapped = TrueColor(image);
    for (int y = 0; y < snapped.height; ++y)
        for (int x = 0; x < snapped.width; ++x) {
            const Rgb colour = snapped.ColorAt(x, y);
            // The search starts at black, the table's first entry, and replaces it only on a
            // strictly smaller distance, so a tie keeps the earlier entry.
            Rgb nearest{};
            for (const std::uint32_t value : kStandardColors) {
                const Rgb candidate{static_cast<std::uint8_t>(value >> 16),
                                    static_cast<std::uint8_t>(value >> 8),
                                    static_cast<std::uint8_t>(value)};
                if (Distance(colour, candidate) < Distance(colour, nearest))
                    nearest = candidate;
            }
            snapped.SetColor(x, y, nearest);
        }
    return snapped;
}

void FloodFill(PixelImage& image, TPoint start, Rgb border, Rgb fill)
{
    const auto inside = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width && y < image.height;
    };
    if (!inside(start.x, start.y) || image.ColorAt(start.x, start.y) == border)
        return;
    // Pixels already filled are marked apart from their colour: the fill may equal the colour
    // they had.
    std::vector<bool> done(static_cast<std::size_t>(image.width) * image.height);
    // An explicit stack is used instead of recursion. Neighbours are pushed unchecked and tested
    // when popped, so a pixel may be pushed several times but is filled once.
    std::vector<TPoint> pending{start};
    while (!pending.empty()) {
        const TPoint p = pending.back();
        pending.pop_back();
        if (!inside(p.x, p.y))
            continue;
        const std::size_t index = static_cast<std::size_t>(p.y) * image.width + p.x;
        if (done[index] || image.ColorAt(p.x, p.y) == border)
            continue;
        done[index] = true;
        image.SetColor(p.x, p.y, fill);
        pending.insert(pending.end(),
                       {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }
}

void Pictures::Load(const IInspectorSystem& system)
{
    // This is recorded only for LoadedFrom, so a caller can tell when to load again for a
    // different system.
    m_system = &system;
    const char* buttons[] = {"DROPDOWN", "UPDOWN", "DIALOG"};
    // The names line up with TButtonType from btDropDown on, which Button relies on when it
    // indexes kind - 1.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = Decoded(system, buttons[i]);
    const char* boxes[] = {"EXPAND", "COLLAPSE"};
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = Decoded(system, boxes[i]);
        if (m_boxes[i])
            m_boxes[i] = ToSixteenColors(*m_boxes[i]);
        // Filled copies came from the previous boxes, so they are dropped and rebuilt on the next
        // Box call.
        m_filled[i].reset();
    }
}

const PixelImage* Pictures::Button(TButtonType kind) const
{
    if (kind == btNone)
        return nullptr;
    const auto& picture = m_buttons[static_cast<std::size_t>(kind) - 1];
    return picture ? &*picture : nullptr;
}

const PixelImage* Pictures::Box(TExpandState state, Rgb window)
{
    if (state == esNone)
        return nullptr;
    const std::size_t i = state == esExpand ? 0 : 1;
    if (!m_boxes[i])
        return nullptr;
    // A new window colour empties both filled copies; each is refilled only when its state is next
    // asked for.
    if (!(m_filledWith == window)) {
        m_filled = {};
        m_filledWith = window;
    }
    if (!m_filled[i]) {
        m_filled[i] = *m_boxes[i];
        // The fill starts at (2, 2) inside the frame and stops at black pixels; a picture smaller
        // than 3 by 3 stays unfilled because the start lies outside it.
        FloodFill(*m_filled[i], {2, 2}, {0, 0, 0}, window);
    }
    return &*m_filled[i];
}

int Pictures::BoxWidth() const
{
    return m_boxes[0] ? m_boxes[0]->width : inspector_layout::kExpandBoxSize;
}

void DrawButtonPicture(TCanvas& canvas, const TRect& rect, TButtonType kind,
                       const PixelImage* picture)
{
    if (!picture) {
        DrawnButton(canvas, rect, kind);
        return;
    }
    // Centred by integer division: a 7-pixel picture in a 16-pixel button starts 4 pixels in.
    skin::DrawCornerKeyedOnCanvas(canvas,
                                  {rect.left + (rect.Width() - picture->width) / 2,
                                   rect.top + (rect.Height() - picture->height) / 2},
                                  *picture);
}

void DrawBox(TCanvas& canvas, int left, const TRect& row, TExpandState state,
             const PixelImage* picture)
{
    if (!picture) {
        const int box = inspector_layout::kExpandBoxSize;
        DrawnBox(canvas, TRect::Bounds(left, row.top + (row.Height() - box) / 2, box, box), state);
        return;
    }
    // Only the vertical position is centred; the left edge is the caller's indent.
    skin::DrawCornerKeyedOnCanvas(canvas, {left, row.top + (row.Height() - picture->height) / 2},
                                  *picture);
}

}  // namespace setup::ui::inspector_pictures
