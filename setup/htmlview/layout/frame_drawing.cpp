/*
 * Builds paint commands for bevelled frames, form control frames and wrapped text, appending them
 * to a list the caller owns. DefaultFrameColors chooses the light and dark colours from the
 * document's page, window and system colours. DrawBorder3D uses those two colours, while
 * DrawFormControlFrame picks its own from a font catalog's system colours. WrapTextInRect breaks
 * text at spaces and emits one clipped text command per line. The drawing functions only append,
 * never clear the list, and add nothing for an empty rectangle.
 */
#include "setup/htmlview/layout/frame_drawing.h"

#include "setup/htmlview/layout/document.h"

namespace htmlview {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kSilver = 0xC0C0C0;
constexpr std::uint32_t kBlack = 0x000000;
constexpr int kBtnFace = 15;  // system colour indexes
constexpr int kBtnShadow = 16;
constexpr int kBtnHighlight = 20;

}  // namespace

FrameColors DefaultFrameColors(const Document& document)
{
    FrameColors colors;
    // The page background or the window colour being exactly white is enough to pick silver. The
    // test is an exact match, so a near-white page keeps the system highlight.
    colors.light = document.background == kWhite || document.windowColor == kWhite
                       ? kSilver
                       : document.fonts.SystemColor(kBtnHighlight);
    colors.dark = document.fonts.SystemColor(kBtnShadow);
    return colors;
}

void DrawBorder3D(std::vector<PaintCommand>& commands, const Rect& outer, int width, bool raised,
                  const FrameColors& colors)
{
    // A zero or negative width, or an empty rectangle, adds no command.
    if (width <= 0 || outer.Width() <= 0 || outer.Height() <= 0)
        return;
    // Raised puts the light colour on the top and left edges; sunken swaps the two colours.
    const std::uint32_t topLeft = raised ? colors.light : colors.dark;
    const std::uint32_t bottomRight = raised ? colors.dark : colors.light;
    // A one-pixel frame is drawn as four thin fills. Top and left run the full length, so both
    // share the top-left pixel. The bottom strip starts one pixel in, so the bottom-left pixel
    // stays with the left strip, while the top and right strips both cover the top-right pixel.
    if (width == 1) {
        commands.push_back(
            FillCommand{{outer.left, outer.top, outer.right, outer.top + 1}, topLeft});
        commands.push_back(
            FillCommand{{outer.left, outer.top, outer.left + 1, outer.bottom}, topLeft});
        commands.push_back(
            FillCommand{{outer.right - 1, outer.top, outer.right, outer.bottom}, bottomRight});
        commands.push_back(FillCommand{
            {outer.left + 1, outer.bottom - 1, outer.right, outer.bottom}, bottomRight});
        return;
    }
    BorderCommand border;
    border.outer = outer;
    // The inner rectangle is inset by `width` on each side: an outer box 40 wide with width 3
    // leaves an inner box 34 wide.
    border.inner = {outer.left + width, outer.top + width, outer.right - width,
                    outer.bottom - width};
    border.styles.fill(1);  // solid
    border.colors = {topLeft, bottomRight, bottomRight, topLeft};
    commands.push_back(border);
}

void DrawFormControlFrame(std::vector<PaintCommand>& commands, const Rect& box, bool face,
                          bool monochrome, bool raised, const IFontCatalog& system)
{
    // An empty box adds nothing, not even the fill.
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    // The button face is used only when asked for and not monochrome; every other case gets a
    // white background.
    commands.push_back(
        FillCommand{box, face && !monochrome ? system.SystemColor(kBtnFace) : kWhite});
    // The edge thickness is 1 on a monochrome device and 2 otherwise. With pen 2 on a box from 10
    // to 30, the left strip covers 10 to 12 and the right strip 28 to 30.
    const int pen = monochrome ? 1 : 2;
    const std::uint32_t shadow = system.SystemColor(kBtnShadow);
    // On a monochrome device both edge colours are black, so raised and sunken look the same.
    const std::uint32_t topLeft = monochrome ? kBlack : raised ? kSilver : shadow;
    const std::uint32_t bottomRight = monochrome ? kBlack : raised ? shadow : kSilver;
    // Left and top are pushed first and every strip runs the full length, so the top-right and
    // bottom-left corners are covered by both colours.
    commands.push_back(FillCommand{{box.left, box.top, box.left + pen, box.bottom}, topLeft});
    commands.push_back(FillCommand{{box.left, box.top, box.right, box.top + pen}, topLeft});
    commands.push_back(FillCommand{{box.right - pen, box.top, box.right, box.bottom}, bottomRight});
    commands.push_back(
        FillCommand{{box.left, box.bottom - pen, box.right, box.bottom}, bottomRight});
}

void WrapTextInRect(std::vector<PaintCommand>& commands, ITextMeasurer& measurer,
                    const FontRequest& font, std::uint32_t color, const Rect& rect,
                    const std::u16string& text)
{
    // All lines share one height and one ascent taken from the font's metrics; a non-positive
    // height draws nothing.
    const FontMetrics metrics = measurer.Metrics(font);
    const int lineHeight = metrics.height;
    if (lineHeight <= 0)
        return;
    int top = rect.top;
    std::u16string line;
    // Emits the collected line only if a whole line still fits above rect.bottom. Either way it
    // empties the line and moves `top` down one line height, so a dropped line still uses up its
    // space.
    auto flush = [&] {
        if (!line.empty() && top + lineHeight <= rect.bottom) {
            TextCommand command;
            command.x = rect.left;
            // The baseline sits one ascent below the line's top.
            command.baseline = top + metrics.ascent;
            command.font = font;
            command.color = color;
            command.text = line;
            command.clipped = true;
            command.clip = rect;
            commands.push_back(std::move(command));
        }
        line.clear();
        top += lineHeight;
    };
    std::size_t at = 0;
    // The loop ends as soon as another line would pass the bottom. A 30-pixel-high rectangle with
    // 12-pixel lines gets lines at offsets 0 and 12; a third line would end at 36, so it is
    // dropped.
    while (at < text.size() && top + lineHeight <= rect.bottom) {
        // Runs of spaces are skipped here, so several spaces between words collapse to the one
        // appended after each word.
        at = text.find_first_not_of(u' ', at);
        if (at == std::u16string::npos)
            break;
        const std::size_t space = text.find(u' ', at);
        const std::u16string word =
            text.substr(at, space == std::u16string::npos ? std::u16string::npos : space - at);
        at = space == std::u16string::npos ? text.size() : space;
        // The first word of a line is never measured, so a word wider than the rectangle gets a
        // line of its own and is cut off by the clip. Otherwise the line so far, with its trailing
        // space, plus the new word is measured, and if that is too wide the line is flushed first.
        if (!line.empty() && measurer.TextWidth(font, line + word) > rect.Width())
            flush();
        // Every word is followed by a space, so each emitted line ends with one.
        line += word + u' ';
    }
    // The last, partial line is drawn only if it fits.
    if (top + lineHeight <= rect.bottom)
        flush();
}

}  // namespace htmlview
