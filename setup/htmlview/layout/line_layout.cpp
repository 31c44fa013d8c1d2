// Breaking a text section into lines for the room its cell's floats leave.
#include <algorithm>

#include "setup/htmlview/layout/clear_space.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/util/indent_manager.h"

namespace htmlview {

namespace {

// Characters at U+3000 and above count as wide, and a line may break before or after them.
bool IsWide(char16_t c)
{
    return c >= 0x3000;
}

// Floats belong to the whole formatting context, not to the block being laid out.
void PlaceFloat(InlineImage& image, IndentManager& indents, int y)
{
    // The owner is cleared while the indent is added, and restored afterwards, so the float's
    // indent does not belong to the block being laid out.
    const void* owner = indents.currentOwner;
    indents.currentOwner = nullptr;
    if (image.align == Align::Left) {
        // A left float starts at the current left edge. The indent it adds reaches past its whole
        // width, spacing included, and lasts for its total height.
        const int left = indents.LeftEdge(y) - indents.leftOffset;
        const std::size_t index = indents.AddLeft(left + image.TotalWidth(), y);
        indents.SetLeftBottom(index, y + image.TotalHeight());
        image.floatIndent = left + image.hspaceLeft;
    } else {
        // A right float ends at the right edge: with a right edge of 500, a leftOffset of 0 and a
        // total width of 120, it starts at 380 and its picture at 380 plus hspaceLeft.
        const int x = indents.RightEdge(y) - indents.leftOffset - image.TotalWidth();
        const std::size_t index = indents.AddRight(x, y);
        indents.SetRightBottom(index, y + image.TotalHeight());
        image.floatIndent = x + image.hspaceLeft;
    }
    indents.currentOwner = owner;
}

void PlaceAtLine(InlineImage& image, int y)
{
    // placedByLayout marks the image as placed by this pass, and MoveBy then shifts it and its
    // control along with the section.
    image.paintY = y;
    image.placedByLayout = true;
    if (image.control)
        image.control->layoutY = y;
}

}  // namespace

// The state of one layout pass over a section's text.
class LineBreaker
{
public:
    // `y` starts at the section's top and moves down as each line or blank line is completed.
    LineBreaker(TextSection& section, const LayoutArgs& args)
        : s(section), indents(*args.indents), x(args.x), y(args.y)
    {}

    // The first line break, or picture or control, at or after `from`. Lines are broken from the
    // start of the text on, so each search goes on from where the last one stopped, and a line
    // pays for what it holds, not for the text after it.
    int NextBreak(int from) { return NextOf(from, m_break, [](char16_t c) { return c == kBreakMark; }); }
    int NextPlaceholder(int from) { return NextOf(from, m_placeholder, IsPlaceholder); }

    int FitCount(int start, int max);
    void CompleteLine(int start, int count);
    // A line holding no characters, used for the space a clear needs and for moving down past
    // floats.
    void BlankLine(int height)
    {
        LineRec line;
        line.start = m_nextStart;
        line.textHeight = height;
        line.inkHeight = height;
        s.lines.push_back(line);
        s.layoutHeight += height;
        y += height;
    }
    // Fitting may be redone from the same start, for example after a blank line, so each float is
    // placed only once per pass.
    void PlaceOnce(InlineImage& image, int atY)
    {
        if (std::find(placed.begin(), placed.end(), &image) != placed.end())
            return;
        placed.push_back(&image);
        PlaceFloat(image, indents, atY);
    }

    TextSection& s;
    IndentManager& indents;
    int x, y;
    // The tallest float placed at the start of the current line; LayoutLines resets it before each
    // line.
    int floatHeight = 0;
    // The lowest bottom of any float, which lets paintHeight cover floats that reach below the
    // text.
    int lowestInk = 0;
    int m_nextStart = 0;
    // Floats met after other content on the line; CompleteLine places them below the line.
    std::vector<InlineImage*> deferred;
    std::vector<InlineImage*> placed;

private:
    struct Found
    {
        bool valid = false;
        // `at` equals the text length when the search found nothing.
        int from = 0, at = 0;  // the search from `from` found `at` (the length for none)
    };
    template <class Is>
    int NextOf(int from, Found& found, Is is)
    {
        // A search may start again a little before the last one (a line ends before where its
        // fitting stopped): only that stretch is looked at again.
        const int length = static_cast<int>(s.text.size());
        // If the last search is still valid and `from` is not past its result, only the text from
        // `from` up to where that search began is scanned. If no match is found there, the earlier
        // result is reused: after a search from 10 found 25, a search from 7 scans 7 to 9 and
        // otherwise returns 25.
        int end = length;
        if (found.valid && from <= found.at)
            end = std::max(from, found.from);
        int at = std::max(from, 0);
        while (at < end && !is(s.text[static_cast<std::size_t>(at)]))
            ++at;
        if (at == end && end < length)
            at = found.at;
        found = {true, from, at};
        return at;
    }

    Found m_break, m_placeholder;
};

namespace {

// The items (font runs, images; kept in the order of their offsets) from `start` to `end`.
template <class Items>
auto ItemsWithin(Items& items, int start, int end)
{
    // Both bounds are binary searches on `pos`, which gives the half-open range [start, end) and
    // needs the items sorted by offset.
    auto first = std::lower_bound(items.begin(), items.end(), start,
                                  [](const auto& item, int value) { return item->pos < value; });
    auto last = std::lower_bound(first, items.end(), end,
                                 [](const auto& item, int value) { return item->pos < value; });
    return std::make_pair(first, last);
}

}  // namespace

int LineBreaker::FitCount(int start, int max)
{
    const std::u16string& text = s.text;
    bool mark = false;
    // A break mark within reach shortens the line to end at it. The mark itself is counted only if
    // everything before it fits, and a line that starts at a mark holds just that mark.
    if (const int d = NextBreak(start) - start; d < max) {
        if (d == 0)
            return 1;
        max = d;
        mark = true;
    }
    // The first-line indent applies only to the section's first line.
    const int left = indents.LeftEdge(y) + (start == 0 ? s.firstLineIndent : 0);
    const int width = indents.RightEdge(y) - left;
    // For a single-font first line without images, if the widest character times the count fits,
    // everything fits without measuring: 40 characters at 8 pixels need 320, and a width of 400 is
    // enough.
    if (start == 0 && s.images.empty() &&
        static_cast<long long>(width) >= static_cast<long long>(max) * s.fonts[0]->maxCharWidth &&
        s.fonts.size() == 1)
        return max + (mark ? 1 : 0);

    int sum = 0, result = 0;
    bool lineStart = true;
    for (int i = start; result < max;) {
        const char16_t c = text[i];
        if (IsPlaceholder(c)) {
            InlineImage* image = const_cast<InlineImage*>(s.ImageAt(i));
            if (image && image->IsFloat()) {
                PlaceAtLine(*image, y);
                // A float counts against the width only while nothing else is on the line. If it
                // does not fit and there is content before it, or the room widens further down,
                // the line stops before it. Otherwise it is placed here, and if it is still too
                // wide it fills the line alone.
                if (lineStart) {
                    sum += image->TotalWidth();
                    if (width < sum && (result > 0 || indents.NextWiderY(y) > y))
                        break;
                    PlaceOnce(*image, y);
                    floatHeight = std::max(floatHeight, image->TotalHeight());
                    if (width < sum)
                        return 1;
                } else {
                    // A float after other content on the line takes no width now and is placed
                    // beneath the line.
                    deferred.push_back(image);
                }
            } else if (image) {
                // An inline picture or control takes its total width, and floats after it are
                // deferred.
                sum += image->TotalWidth();
                lineStart = false;
            }
            if (width < sum)
                break;
            ++result;
            ++i;
            continue;
        }
        // As NextObjectOffset finds it: the next font change, picture or control.
        int runEnd = std::min(start + max, i + s.FontCountAt(i));
        if (const int object = NextPlaceholder(i); object < runEnd)
            runEnd = object == i ? i + 1 : object;
        const FontRun& run = s.FontAt(i);
        int runWidth = 0;
        const std::u16string_view piece(text.data() + i, static_cast<std::size_t>(runEnd - i));
        // The measurer reports how many characters of the piece fit in the remaining width and, in
        // runWidth, how wide they are.
        const int fit =
            s.document.measurer.FitCount(run.font.request, piece, width - sum, runWidth);
        result += fit;
        if (result >= max) {
            result = max;
            break;
        }
        // A run that only partly fits ends the line; the break position is chosen afterwards by
        // LayoutLines.
        if (fit < runEnd - i)
            break;
        lineStart = false;
        sum += runWidth;
        i = runEnd;
    }
    return result + (mark && result == max ? 1 : 0);
}

void LineBreaker::CompleteLine(int start, int count)
{
    const std::u16string& text = s.text;
    LineRec line;
    line.start = start;
    line.charCount = count;
    line.bordersPending = !s.document.inlineBorders.Empty();
    // A line of only placeholders and break marks takes no font height, so an image alone sets the
    // height. A line that is a single break mark is excluded, so an empty line keeps the height of
    // its font.
    bool onlyMarks = !(count == 1 && text[start] == kBreakMark);
    for (int i = start; i < start + count && onlyMarks; ++i)
        onlyMarks = IsPlaceholder(text[i]) || text[i] == kBreakMark;
    if (!onlyMarks) {
        // The line is as tall as its tallest font run, stepping a whole run at a time and at least
        // one character each step.
        for (int i = start; i < start + count;) {
            const FontRun& run = s.FontAt(i);
            line.textHeight = std::max(line.textHeight, run.fontHeight);
            line.descent = std::max(line.descent, run.descent);
            i += std::max(1, s.FontCountAt(i));
        }
    }
    if (s.lineHeight >= 0) {
        const int extra = s.lineHeight - line.textHeight;
        // The leftover from a set line height is split with the larger half below: a line height
        // of 20 over 15-pixel text gives 2 above and 3 below. A negative leftover shrinks the line
        // the same way.
        line.spaceAfter = extra - extra / 2;
        line.spaceBefore = extra / 2;
    }
    const auto [firstImage, endImage] = ItemsWithin(s.images, start, start + count);
    for (auto it = firstImage; it != endImage; ++it) {
        const auto& image = *it;
        if (image->IsFloat())
            continue;
        const int h = image->TotalHeight();
        PlaceAtLine(*image, y);
        // A top-aligned image hangs below the text. A middle image is centred on the text: a
        // difference of 17 gives 9 above and 8 below. Any other alignment sits the image's bottom
        // on the baseline: an image 40 high over 15-pixel text with a descent of 3 needs 28 above.
        switch (image->align) {
            case Align::Top:
                line.spaceAfter = std::max(line.spaceAfter, h - line.textHeight);
                break;
            case Align::Middle: {
                // On a line with no text, the font at the image sets the height the image is
                // centred on.
                if (line.textHeight == 0) {
                    const FontRun& run = s.FontAt(image->pos);
                    line.textHeight = run.fontHeight;
                    line.descent = run.descent;
                }
                const int d = h - line.textHeight;
                line.spaceAfter = std::max(line.spaceAfter, d / 2);
                line.spaceBefore = std::max(line.spaceBefore, d - d / 2);
                break;
            }
            default:
                line.spaceBefore = std::max(line.spaceBefore, h + line.descent - line.textHeight);
                break;
        }
    }
    const auto [firstRun, endRun] = ItemsWithin(s.fonts, start, start + count);
    // Each link run starting in this line takes the line's top as its Y.
    for (auto it = firstRun; it != endRun; ++it)
        if ((*it)->IsLink())
            (*it)->linkY = y;

    const int left = indents.LeftEdge(y) + (start == 0 ? s.firstLineIndent : 0);
    const int right = indents.RightEdge(y);
    const int w = s.TextWidth(start, count, true);
    switch (s.justify) {
        case Justify::Center:
            // Indents are relative to the section's x. Centring 100 pixels between a left edge of
            // 0 and a right edge of 400, with x at 0, gives 150.
            line.indent = (right + left - w) / 2 - x;
            break;
        case Justify::Right:
            line.indent = right - x - w;
            break;
        default:
            line.indent = left - x;
            break;
    }
    const bool lastLine = start + count >= static_cast<int>(text.size());
    // Full justification skips the last line. It spreads the free width over the ordinary and
    // no-break spaces before the line's last character, leaving out a trailing space.
    if (s.justify == Justify::Full && !lastLine) {
        line.extraWidth = std::max(0, right - left - w);
        for (int i = start; i < start + count - 1; ++i)
            if (text[i] == u' ' || text[i] == 0xA0)
                ++line.spaceCount;
    }
    line.availWidth = right - left;
    const int total = line.Height();
    // The ink covers floats begun at the line's start as well as the line itself.
    line.inkHeight = std::max(total, floatHeight);
    s.layoutHeight += total;
    y += total;
    // Deferred floats are placed below the finished line, at the new y, and extend its ink and the
    // section's lowest ink.
    for (InlineImage* image : deferred) {
        PlaceOnce(*image, y);
        PlaceAtLine(*image, y);
        line.inkHeight = std::max(line.inkHeight, total + image->TotalHeight());
        lowestInk = std::max(lowestInk, y + image->TotalHeight());
    }
    deferred.clear();
    s.lines.push_back(line);
}

int TextSection::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    // Progress is reported before the pass; IndexLines runs after the lines are complete.
    document.ReportLayoutProgress(sectionNumber, m_progressCycle);
    const int height = LayoutLines(args, maxWidth, pos, true);
    IndexLines();
    return height;
}

int TextSection::LayoutLines(const LayoutArgs& args, int& maxWidth, int& pos, bool wrap)
{
    IndentManager& indents = *args.indents;
    originY = boxTop = inkTop = args.y;
    firstPos = pos;
    layoutHeight = 0;
    lines.clear();
    // Cleared so that MoveBy only shifts images that this pass placed.
    for (const auto& image : images)
        image->placedByLayout = false;
    // Empty text takes only the space its clear needs.
    if (text.empty()) {
        const int height = ClearSpace(indents, clear, args.y);
        layoutHeight = paintHeight = height;
        boxBottom = inkBottom = args.y + height;
        maxWidth = 0;
        availRight = 0;
        return height;
    }
    if (firstLineIndentPercent > 0)
        firstLineIndent = args.availWidth * firstLineIndentPercent / 100;
    availRight = indents.RightEdge(args.y) - args.x;
    // Images are sized against the narrower of the room between the floats at the top and the room
    // given.
    const int availWidth =
        std::min(indents.RightEdge(args.y) - indents.LeftEdge(args.y), args.availWidth);
    maxWidth = availWidth;
    // Every image is sized before any line is broken, because fitting needs their widths. When no
    // available height is given, the block's height is used for percentages.
    for (const auto& image : images) {
        image->ResolveSize(document, availWidth,
                           args.availHeight != 0 ? args.availHeight : args.blockHeight,
                           FontAt(image->pos).IsLink());
        maxWidth = std::max(maxWidth, image->imageWidth);
    }

    LineBreaker breaker(*this, args);
    const int length = static_cast<int>(text.size());
    bool clearChecked = false;
    for (int start = 0; start < length;) {
        const int remaining = length - start;
        breaker.m_nextStart = start;
        // The clear is checked once, before the first line. If it needs space, a blank line of
        // that height is added and the loop tries the same start again.
        if (!clearChecked) {
            clearChecked = true;
            const int space = ClearSpace(indents, clear, breaker.y);
            if (clear != ClearSide::None && space > 0) {
                breaker.BlankLine(space);
                continue;
            }
        }
        breaker.floatHeight = 0;
        int fits = remaining;
        // Without wrapping, lines end only at break marks or at the end of the text.
        if (!wrap) {
            for (int i = start; i < length; ++i)
                if (text[i] == kBreakMark) {
                    fits = i - start + 1;
                    break;
                }
        } else {
            fits = breaker.FitCount(start, remaining);
        }
        // At least one character is taken each time, so the loop always moves forward.
        int n = std::max(fits, 1);
        breaker.lowestInk = std::max(breaker.lowestInk, breaker.y + breaker.floatHeight);
        // When nothing fits at this Y and the room widens further down, the line moves down to
        // there instead.
        if (fits == 0) {
            const int gap = indents.NextWiderY(breaker.y) - breaker.y;
            if (gap > 0) {
                breaker.BlankLine(gap);
                continue;
            }
        }
        if (n < remaining) {
            const int b = start + n - 1;  // the character before the candidate break
            const char16_t before = text[b];
            const char16_t after = text[b + 1];
            auto takeSpaces = [&] {
                while (start + n < length && text[start + n] == u' ')
                    ++n;
            };
            // After a breakable space, a breakable placeholder, a break mark or a wide character,
            // the line ends where fitting stopped and swallows the spaces that follow.
            if ((IsPlaceholder(before) && breakFlags[b] == 'y') ||
                (before == u' ' && breakFlags[b] == 'y') || before == kBreakMark ||
                IsWide(before)) {
                takeSpaces();
            } else if (after == u' ' && breakFlags[b] == 'y') {
                takeSpaces();
            } else if (IsPlaceholder(after) && breakFlags[b + 1] == 'y') {
                // the line ends before the placeholder
            } else {
                // Otherwise the line goes back to its last allowed break: a space, hyphen, '?',
                // placeholder, or a point before or after a wide character.
                int found = -1;
                for (int i = b; i >= start; --i) {
                    const char16_t c = text[i];
                    const bool breakable = c == kControlMark || c == kImageMark || c == u' ' ||
                                           c == u'-' || c == u'?' || IsWide(c) ||
                                           (i + 1 < length && IsWide(text[i + 1]));
                    if (breakable && breakFlags[i] == 'y') {
                        found = i;
                        break;
                    }
                }
                if (found >= 0) {
                    n = found - start + 1;
                    takeSpaces();
                } else {
                    // One word wider than the line: it stays whole.
                    int j = b;
                    while (j + 1 < length) {
                        const char16_t c = text[j];
                        const char16_t next = text[j + 1];
                        if (c == u'-' || c == u'?')
                            break;
                        if ((IsPlaceholder(next) || next == kBreakMark || next == u' ' ||
                             IsWide(next)) &&
                            breakFlags[j + 1] == 'y')
                            break;
                        ++j;
                    }
                    n = j - start + 1;
                    takeSpaces();
                    if (start + n < length && text[start + n] == kBreakMark)
                        ++n;
                    // Before overflowing, the line moves down if the room widens further down. A
                    // word that stays too wide still widens maxWidth.
                    const int gap = indents.NextWiderY(breaker.y) - breaker.y;
                    if (gap > 0) {
                        breaker.BlankLine(gap);
                        continue;
                    }
                    maxWidth = std::max(maxWidth, TextWidth(start, n, true));
                }
            }
        }
        breaker.CompleteLine(start, n);
        start += n;
    }
    pos = firstPos + posCount;
    // The first-line baseline is recorded only when the document asks for it and has none yet,
    // using the first line that holds characters.
    if (document.firstLineBaseline && *document.firstLineBaseline == 0) {
        for (const LineRec& line : lines) {
            if (line.charCount == 0)
                continue;
            *document.firstLineBaseline =
                originY + line.spaceBefore + line.textHeight - line.descent;
            break;
        }
    }
    // The paint height reaches down to the lowest float, even when floats end below the last line.
    paintHeight = std::max(breaker.lowestInk - originY, layoutHeight);
    boxBottom = originY + layoutHeight;
    inkBottom = originY + paintHeight;
    return layoutHeight;
}

bool TextSection::MoveBy(int dy)
{
    // Images placed by the last layout move with the section, and so do their controls' layout
    // positions.
    SectionBase::MoveBy(dy);
    for (const auto& image : images)
        if (image->placedByLayout) {
            image->paintY += dy;
            if (image->control)
                image->control->layoutY += dy;
        }
    // The lines cover the whole text and set the Y of each link starting in them.
    const int length = static_cast<int>(text.size());
    // Only runs that start within the text are moved, since only those had their Y set by a line.
    for (const auto& run : fonts)
        if (run->IsLink() && run->pos < length)
            run->linkY += dy;
    return true;
}

int PreformattedSection::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    // Empty preformatted text still takes the height of one line of its first font, but records no
    // line.
    if (text.empty()) {
        originY = boxTop = inkTop = args.y;
        firstPos = pos;
        lines.clear();
        layoutHeight = paintHeight = fonts.front()->fontHeight;
        boxBottom = inkBottom = args.y + layoutHeight;
        maxWidth = 0;
        IndexLines();
        return layoutHeight;
    }
    // Lines end only at break marks, and the width is then set by MeasureWidths, whose minimum
    // width is not used here.
    LayoutLines(args, maxWidth, pos, false);
    IndexLines();
    int min = 0;
    MeasureWidths(min, maxWidth);
    return layoutHeight;
}

}  // namespace htmlview
