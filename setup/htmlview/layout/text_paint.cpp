// Painting the lines of a text section: runs in their fonts and colours, the selection,
// sub- and superscripts, justification, images and the dummy caret.
#include <algorithm>

#include "setup/htmlview/images/standard_pictures.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/frame_drawing.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/util/indent_manager.h"

namespace htmlview {

namespace {

// Sections and lines this close outside the clip rectangle still paint (italic overhang, images).
constexpr int kCullSlack = 40;
// Caps how many characters a single text command can cover; an unselected SelectionRun defaults to
// this length.
constexpr int kMaxRun = 32000;

struct SelectionRun
{
    bool selected = false;
    int length = kMaxRun;
};

// Gives, for a section offset, whether it is selected and how many characters stay that way. An
// empty selection matters only with the dummy caret, so text runs break at the caret position.
// Example: with selection 5 to 9, offset 2 gives unselected for 3, and offset 6 gives selected for
// 3.
SelectionRun SelectionAt(int offset, int selA, int selB, bool dummyCaret)
{
    if (selB < selA || (selA == selB && !dummyCaret))
        return {};
    if (offset >= selA && offset < selB)
        return {true, std::min(kMaxRun, selB - offset)};
    if (offset < selA)
        return {false, std::min(kMaxRun, selA - offset)};
    return {};
}

// A missing picture: the standard picture for a failed load (or for images turned off, or for a
// picture still to come) inside a box big enough for it, the ALT text beside it, and a sunken
// frame unless the link frames it.
void PaintPlaceholder(std::vector<PaintCommand>& commands, Document& document,
                      const InlineImage& image, const FontRun& run, int left, int top)
{
    // The box is the object's laid-out size. The standard picture is drawn inset only when both
    // sides reach kPlaceholderMin.
    const Rect box{left, top, left + image.objWidth, top + image.objHeight};
    constexpr int kInset = InlineImage::kPlaceholderInset;
    if (image.objWidth >= InlineImage::kPlaceholderMin &&
        image.objHeight >= InlineImage::kPlaceholderMin)
        commands.push_back(ImageCommand{
            {left + kInset, top + kInset, left + kInset + kStandardPictureSide,
             top + kInset + kStandardPictureSide},
            image.imagesOff || image.pending ? kDefaultPictureSource : kErrorPictureSource,
            true,
            box});
    // The ALT text wraps inside the box, right of the picture area, in the run's font colour.
    if (!image.alt.empty())
        WrapTextInRect(
            commands, document.measurer, InlineImage::AltFont(),
            ResolveColor(run.font.color, document.fonts),
            {left + InlineImage::kPlaceholderMin, top + 2, box.right - 2, box.bottom - 1},
            image.alt);
    if (!image.hasLinkFrame)
        DrawBorder3D(commands, box, 1, false, DefaultFrameColors(document));
}

}  // namespace

void PaintInlineImage(std::vector<PaintCommand>& commands, Document& document,
                      const InlineImage& image, const FontRun& run)
{
    // Image positions are document coordinates, and painting shifts them up by the scroll offset.
    // A link frame moves the picture one pixel in on each side.
    const int scrollY = document.scrollY;
    const int frame = image.hasLinkFrame ? 1 : 0;
    const int left = image.paintX + frame;
    const int top = image.paintY + frame - scrollY;
    // An image backed by a control only shows the control at that spot, so no frame or focus
    // rectangle is drawn for it.
    if (image.control) {
        image.control->Show(left, top);
        return;
    }
    if (image.placeholder)
        PaintPlaceholder(commands, document, image, run, left, top);
    else
        commands.push_back(ImageCommand{{left, top, left + image.objWidth, top + image.objHeight},
                                        image.source,
                                        false,
                                        {},
                                        document.PaintFrame(image),
                                        image.cornerKey});
    // The frame and focus box span the image's full size from its unframed corner. The link frame
    // is a one-pixel border in the run's font colour.
    const Rect box{image.paintX, image.paintY - scrollY, image.paintX + image.imageWidth,
                   image.paintY - scrollY + image.imageHeight};
    if (image.hasLinkFrame) {
        const std::uint32_t color = ResolveColor(run.font.color, document.fonts);
        commands.push_back(BorderCommand{box,
                                         {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                                         {1, 1, 1, 1},
                                         {color, color, color, color}});
    }
    if (run.linkFocused || (image.clickTarget && image.clickTarget->Focused()))
        commands.push_back(FocusCommand{box});
}

// Rebuilds the line's borders from the document's inline border records that overlap it, turning
// document offsets into section offsets by subtracting firstPos. A record that starts before the
// line or ends after it is clipped to the line and marked open on that side. Clearing
// bordersPending keeps the list until something sets the flag again.
void TextSection::CollectLineBorders(LineRec& line)
{
    line.bordersPending = false;
    line.borders.clear();
    const int lineFirst = firstPos + line.start;
    const int lineEnd = lineFirst + line.charCount;
    for (const InlineRec& rec : document.inlineBorders.Records(document)) {
        if (rec.end <= lineFirst || rec.start >= lineEnd)
            continue;
        BorderRec border;
        border.box = rec.box;
        if (rec.start < lineFirst) {
            border.openStart = true;
            border.borderStart = line.start;
        } else {
            border.borderStart = rec.start - firstPos;
        }
        if (lineEnd < rec.end) {
            border.openEnd = true;
            border.borderEnd = line.start + line.charCount;
        } else {
            border.borderEnd = rec.end - firstPos;
        }
        line.borders.push_back(border);
    }
}

int TextSection::JustifiedShare(const LineRec& line, int spaceIndex) const
{
    // Spreads the line's extra width over its spaces, giving one more pixel to the first spaces
    // while the remainder lasts. Example: 10 pixels over 4 spaces give 3, 3, 2, 2.
    if (line.spaceCount <= 0 || spaceIndex >= line.spaceCount)
        return 0;
    const int base = line.extraWidth / line.spaceCount;
    return base + (spaceIndex < line.extraWidth % line.spaceCount ? 1 : 0);
}

int TextSection::Paint(const PaintArgs& args)
{
    paintX = args.x;
    // The section's layout bottom is returned whether or not anything is painted, so callers can
    // always move past the section.
    const int result = originY + layoutHeight;
    const int scrollY = document.scrollY;
    const Rect& clip = args.plan->clip;
    // A section that is empty or wholly outside the clip, allowing kCullSlack, paints nothing.
    if (text.empty() || originY + paintHeight - scrollY + kCullSlack < clip.top ||
        originY - scrollY - kCullSlack >= clip.bottom)
        return result;
    NotePaintOrigin();
    // The selection is made relative to this section, so it compares directly with indexes into
    // `text`.
    const int selA = document.selFrom - firstPos;
    const int selB = document.selTo - firstPos;
    auto& commands = args.plan->commands;
    int y = originY;
    for (LineRec& line : lines) {
        // Lines outside the clip are skipped, but `y` still advances so later lines land in place.
        if (y + line.inkHeight - scrollY + kCullSlack < clip.top ||
            y - scrollY - kCullSlack >= clip.bottom) {
            y += line.Height();
            continue;
        }
        const int bottom = y + line.spaceBefore + line.textHeight;
        const int base = bottom - line.descent;
        int xx = args.x + line.indent;
        // The line's top and start x are stored on the line on each paint.
        line.paintTop = bottom - line.textHeight;
        line.startX = xx;
        const int end = line.start + line.charCount;
        // Borders are collected lazily, and their started and ended flags are reset on every
        // paint.
        if (line.bordersPending)
            CollectLineBorders(line);
        for (BorderRec& border : line.borders)
            border.started = border.ended = false;
        // Border commands are inserted at this index once the line is done, so they paint beneath
        // the line's text and images.
        const std::size_t lineCommands = commands.size();
        int spaceIndex = 0;
        bool atStart = true;
        for (int i = line.start; i < end;) {
            const char16_t c = text[i];
            if (c == kImageMark || c == kControlMark) {
                // Each picture or control has its own mark, so one image at most stands here.
                InlineImage* image = const_cast<InlineImage*>(ImageAt(i));
                // A floating image is placed at the left indent plus its float indent. It sits at
                // the line's top when nothing precedes it on the line, and below the line
                // otherwise. It is queued with its font on the document instead of being painted
                // here.
                if (image && image->IsFloat()) {
                    const int top = atStart ? y + line.spaceBefore : bottom;
                    image->paintX = args.indents->leftOffset + image->floatIndent;
                    image->paintY = top + image->vspaceTop;
                    document.deferredImages.push_back({image, &FontAt(i)});
                } else if (image) {
                    const FontRun& run = FontAt(i);
                    image->paintX = xx + image->hspaceLeft;
                    // Top aligns to the line's top, and Middle centres the picture on the middle
                    // of the run's characters. Any other value stands the picture on the baseline
                    // above its bottom space.
                    switch (image->align) {
                        case Align::Top:
                            image->paintY = line.paintTop + image->vspaceTop;
                            break;
                        case Align::Middle:
                            image->paintY =
                                base + run.descent - run.charHeight / 2 -
                                (image->imageHeight + image->vspaceBottom - image->vspaceTop) / 2;
                            break;
                        default:
                            image->paintY = base - image->imageHeight - image->vspaceBottom;
                            break;
                    }
                    PaintInlineImage(commands, document, *image, run);
                    xx += image->TotalWidth();
                    atStart = false;
                }
                // A mark always takes exactly one character, even when no image is found for it.
                ++i;
                continue;
            }
            const FontRun& run = FontAt(i);
            // A text run ends at the next object mark, at any border start or end inside it, and
            // at a selection change, so that each command has one font, one selection state and
            // one border state.
            int runEnd = std::min(NextObjectOffset(i, end), end);
            for (BorderRec& border : line.borders) {
                if (border.borderStart > i && border.borderStart < runEnd)
                    runEnd = border.borderStart;
                if (border.borderEnd > i && border.borderEnd < runEnd)
                    runEnd = border.borderEnd;
                // A border ending here takes the current x as its right edge before this run is
                // measured.
                if (border.borderEnd == i && border.started && !border.ended) {
                    border.measured.right = xx;
                    border.ended = true;
                }
                // The run's font box in screen coordinates: a border starting here begins with it,
                // and a started border grows to enclose every later run.
                const int top = base - (run.fontHeight - run.descent) + 1 - scrollY;
                const int runBottom = base + run.descent - scrollY;
                if (border.borderStart == i && !border.started) {
                    border.started = true;
                    border.measured = {xx, top, xx, runBottom};
                    // A border without a background of its own takes the background of the run it
                    // starts in.
                    if (border.box.background == kNoneColor)
                        border.box.background = run.font.background;
                } else if (border.started && !border.ended) {
                    border.measured.top = std::min(border.measured.top, top);
                    border.measured.bottom = std::max(border.measured.bottom, runBottom);
                }
            }
            const SelectionRun selection = SelectionAt(i, selA, selB, document.showDummyCaret);
            runEnd = std::min(runEnd, i + selection.length);
            int drawEnd = runEnd;
            // A trailing space or break mark at the line's end still counts for the run's extent
            // but is not drawn.
            if (runEnd == end && drawEnd > i &&
                (text[drawEnd - 1] == kBreakMark || text[drawEnd - 1] == u' '))
                --drawEnd;
            // A superscript rises by a third of the font height, and a subscript drops by half the
            // descent plus one pixel.
            const int shift = run.shift == ScriptShift::Super ? -run.fontHeight / 3
                              : run.shift == ScriptShift::Sub ? run.descent / 2 + 1
                                                              : 0;
            TextCommand command;
            command.x = xx;
            command.baseline = base + shift - scrollY;
            command.font = run.font.request;
            const std::uint32_t fontColor = ResolveColor(run.font.color, document.fonts);
            // Selected text is drawn inverted. The font colour becomes the background, and the
            // text takes the run's background or, without one, the font colour with its RGB bits
            // flipped.
            if (selection.selected) {
                command.background = fontColor;
                command.color = run.font.background != kNoneColor
                                    ? ResolveColor(run.font.background, document.fonts)
                                    : fontColor ^ 0xFFFFFF;
            } else {
                command.color = fontColor;
                if (run.font.background != kNoneColor)
                    command.background = ResolveColor(run.font.background, document.fonts);
            }
            for (int k = i; k < drawEnd; ++k)
                if (text[k] != kBreakMark)
                    command.text.push_back(text[k]);
            // Every space or no-break space except the line's last character takes its justified
            // share. spaceIndex counts across the whole line, so the rounding pixels fall on the
            // line's first spaces.
            int spaces = 0;
            for (int k = i; k < runEnd; ++k)
                if (k < line.start + line.charCount - 1 && (text[k] == u' ' || text[k] == 0xA0)) {
                    command.extra += JustifiedShare(line, spaceIndex + spaces);
                    ++spaces;
                }
            // A run without extra width is sent as having no spaces to stretch.
            command.spaces = command.extra > 0 ? spaces : 0;
            if (command.spaces == 0)
                command.extra = 0;
            // Text of a preformatted section is clipped to the indent area's width and the line's
            // band.
            if (dynamic_cast<const PreformattedSection*>(this)) {
                command.clipped = true;
                command.clip = {args.indents->leftOffset, line.paintTop - scrollY,
                                args.indents->leftOffset + args.indents->width,
                                bottom + 1 - scrollY};
            }
            // The run's advance includes its justification pixels, so the next run and any border
            // edge follow on from it.
            const int width =
                document.measurer.TextWidth(command.font, command.text) + command.extra;
            // The dummy caret is a one-pixel bar at the selection start. SelectionAt breaks runs
            // there, so `i` can equal selA.
            if (document.showDummyCaret && !selection.selected && i == selA) {
                const int caretBottom = base + run.descent + shift - scrollY;
                commands.push_back(FillCommand{
                    {xx, caretBottom - run.fontHeight, xx + 1, caretBottom}, fontColor});
            }
            if (!command.text.empty())
                commands.push_back(std::move(command));
            // A focused link gets a focus rectangle over the run's full width, one pixel wider.
            if (run.linkFocused) {
                const int focusBottom = base + run.descent + shift - scrollY;
                commands.push_back(
                    FocusCommand{{xx, focusBottom - run.fontHeight, xx + width + 1, focusBottom}});
            }
            spaceIndex += spaces;
            xx += width;
            atStart = false;
            i = runEnd;
        }
        // A border still open at the line's end closes at the final x.
        std::vector<PaintCommand> borderCommands;
        for (BorderRec& border : line.borders) {
            if (!border.started)
                continue;
            if (!border.ended)
                border.measured.right = xx;
            PaintInlineBorder(border, borderCommands, document.fonts);
        }
        commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(lineCommands),
                        borderCommands.begin(), borderCommands.end());
        y += line.Height();
    }
    return result;
}

}  // namespace htmlview
