// What lies under a point of a painted text section, where a document position is painted, and
// which document position an HTML source index maps to.
#include <algorithm>

#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/parser/area_map.h"

namespace htmlview {

// Builds the index that the queries below use instead of walking the lines. Each query checks the
// index's array sizes against lines.size() and walks the lines when they differ.
void TextSection::IndexLines()
{
    LineIndex& index = m_lineIndex;
    const std::size_t count = lines.size();
    // Holds prefix sums of line heights, with one entry more than there are lines so the last
    // entry is the bottom; heights 10 and 12 give {0, 10, 22}.
    index.tops.assign(count + 1, 0);
    index.maxBottoms.assign(count, 0);
    index.ends.assign(count, 0);
    index.ordered = true;
    index.tallestText = 0;
    std::vector<Interval> painted(count);
    for (std::size_t i = 0; i < count; ++i) {
        const LineRec& line = lines[i];
        index.tops[i + 1] = index.tops[i] + line.Height();
        // A running maximum keeps this array from ever decreasing, even when a height is negative,
        // as upper_bound in LineBelow needs; the example above gives {10, 22}.
        index.maxBottoms[i] =
            i == 0 ? index.tops[1] : std::max(index.maxBottoms[i - 1], index.tops[i + 1]);
        index.ends[i] = line.start + line.charCount;
        // A negative count, or a line that starts before the previous one ends, turns off the
        // binary search in LineHolding.
        if (line.charCount < 0 || (i > 0 && line.start < index.ends[i - 1]))
            index.ordered = false;
        index.tallestText = std::max(index.tallestText, line.textHeight);
        // Painting puts a line's text top where the lines above it and its space before end.
        const std::int64_t textTop = index.tops[i] + line.spaceBefore;
        // Rows run from textTop+1 through textTop+textHeight, measured from the section's top, to
        // match PaintedLineAt's test paintTop < y <= paintTop + textHeight. Lines without text
        // keep a default Interval.
        if (line.textHeight > 0)
            painted[i] = {textTop + 1, textTop + line.textHeight};
    }
    index.paintedText.Build(painted);
    m_paintOrigins = PaintOrigin::None;
}

// Once two different origins have been seen, the state stays Several until the next IndexLines,
// and PaintedLineAt then walks the lines.
void TextSection::NotePaintOrigin()
{
    if (m_paintOrigins == PaintOrigin::None) {
        m_paintOrigins = PaintOrigin::One;
        m_paintOrigin = originY;
    } else if (m_paintOrigin != originY) {
        m_paintOrigins = PaintOrigin::Several;
    }
}

std::size_t TextSection::LineBelow(int y) const
{
    if (!document.indexedQueries || m_lineIndex.maxBottoms.size() != lines.size()) {
        std::int64_t top = boxTop;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (top + lines[i].Height() > y)
                return i;
            top += lines[i].Height();
        }
        return lines.size();
    }
    const std::int64_t below = static_cast<std::int64_t>(y) - boxTop;
    const auto& bottoms = m_lineIndex.maxBottoms;
    return static_cast<std::size_t>(std::upper_bound(bottoms.begin(), bottoms.end(), below) -
                                    bottoms.begin());
}

int TextSection::LineTop(std::size_t line) const
{
    if (document.indexedQueries && m_lineIndex.tops.size() == lines.size() + 1)
        return static_cast<int>(boxTop + m_lineIndex.tops[line]);
    int top = boxTop;
    for (std::size_t i = 0; i < line; ++i)
        top += lines[i].Height();
    return top;
}

int TextSection::LineHolding(int offset) const
{
    const std::size_t count = lines.size();
    // Empty lines hold nothing. Only the last line also claims the offset just past its end, which
    // is where a caret after the final character sits.
    auto holds = [&](std::size_t i) {
        const LineRec& line = lines[i];
        return line.charCount > 0 && offset >= line.start &&
               (offset < line.start + line.charCount ||
                (i + 1 == count && offset == line.start + line.charCount));
    };
    if (!document.indexedQueries || !m_lineIndex.ordered || m_lineIndex.ends.size() != count) {
        for (std::size_t i = 0; i < count; ++i)
            if (holds(i))
                return static_cast<int>(i);
        return -1;
    }
    // Lines in order hold their characters one after the other: only the first line ending
    // after the offset can hold it, and only the last its end.
    const auto& ends = m_lineIndex.ends;
    const std::size_t first =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), offset) - ends.begin());
    if (first < count && holds(first))
        return static_cast<int>(first);
    if (count > 0 && holds(count - 1))
        return static_cast<int>(count - 1);
    return -1;
}

int TextSection::PaintedLineAt(int y) const
{
    auto painted = [&](std::size_t i) {
        const LineRec& line = lines[i];
        return line.paintTop < y && y <= line.paintTop + line.textHeight;
    };
    // A line not painted since the layout keeps a paintTop of 0, which the walk matches near
    // the page's top; lines painted from more than one origin lie anywhere.
    const bool indexed = document.indexedQueries && m_lineIndex.ends.size() == lines.size() &&
                         m_paintOrigins != PaintOrigin::Several &&
                         y > std::max(0, m_lineIndex.tallestText);
    // The index is used only for y past every line's text height. There, a never-painted line
    // (paintTop 0) cannot match, so both paths return the same line.
    if (!indexed) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (painted(i))
                return static_cast<int>(i);
        return -1;
    }
    if (m_paintOrigins == PaintOrigin::None)
        return -1;
    const IntervalSearch& search = m_lineIndex.paintedText;
    // Rows were indexed from the section's top, so y is shifted by the one recorded origin. Each
    // candidate is then confirmed with the walk's own test.
    const std::int64_t fromOrigin = static_cast<std::int64_t>(y) - m_paintOrigin;
    for (int i = search.Next(0, fromOrigin); i >= 0; i = search.Next(i + 1, fromOrigin))
        if (painted(static_cast<std::size_t>(i)))
            return i;
    return -1;
}

Interval TextSection::PositionReach() const
{
    if (text.empty() && posCount <= 0)
        return {};
    return {firstPos, static_cast<std::int64_t>(firstPos) + posCount};
}

bool TextSection::SourceReach(std::int64_t& first, std::int64_t& last) const
{
    if (text.empty() || positionMap.empty())
        return false;
    const PositionRun& end = positionMap.back();
    first = positionMap.front().sourceIndex;
    // The last run's source indexes continue one per position to the end. A last run at docOffset
    // 7 and sourceIndex 40, with posCount 10, ends at 42.
    last = static_cast<std::int64_t>(end.sourceIndex) + (posCount - end.docOffset) - 1;
    return true;
}

// Adds one justified share for each space or no-break space among the counted characters, except
// the line's final character; spaceIndex numbers these spaces for JustifiedShare.
int TextSection::LineWidthTo(const LineRec& line, int count) const
{
    int width = TextWidth(line.start, count, false);
    int spaceIndex = 0;
    for (int i = line.start; i < line.start + count && i < line.start + line.charCount - 1; ++i)
        if (text[i] == u' ' || text[i] == 0xA0)
            width += JustifiedShare(line, spaceIndex++);
    return width;
}

int TextSection::FitCountAt(const LineRec& line, int width) const
{
    // Widths grow with the count, so the largest count that fits is found by halving.
    int low = 0, high = line.charCount;
    while (low < high) {
        // Rounding mid up means low = mid always makes progress. The result is 0 when no character
        // fits and charCount when the whole line fits.
        const int mid = low + (high - low + 1) / 2;
        if (LineWidthTo(line, mid) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The first image under the point decides the result and sets the document's hoverImage. Only when
// no image holds the point is the painted text line under y tested.
int TextSection::HitLink(int x, int y, LinkHit& hit)
{
    for (const auto& image : images) {
        // A link frame makes the hit area 2 pixels narrower and shorter; dx and dy are measured
        // from the painted corner.
        const int frame = image->hasLinkFrame ? 2 : 0;
        const int dx = x - image->paintX, dy = y - image->paintY;
        if (dx < 0 || dy < 0 || dx >= image->imageWidth - frame || dy >= image->imageHeight - frame)
            continue;
        int flags = 0;
        hit.image = image.get();
        document.hoverImage = image.get();
        hit.imageX = dx;
        hit.imageY = dy;
        if (!image->title.empty()) {
            hit.title = image->title;
            flags |= kHitTitle;
        }
        if (image->clickTarget) {
            hit.imageButton = image->clickTarget;
            flags |= kHitControl;
        }
        if (image->clickTarget)
            return flags;
        // A client-side map that is found decides the result alone: a point outside all of its
        // areas returns here with no link.
        if (const MapItem* map = image->useMap ? document.FindMap(image->mapName) : nullptr) {
            if (const std::optional<AreaLink> area = map->LinkAt(dx, dy)) {
                hit.target.url = area->href;
                hit.target.target = area->target;
                flags |= kHitLink;
                if (!area->title.empty()) {
                    hit.title = area->title;
                    flags |= kHitTitle;
                }
            }
            return flags;
        }
        FontRun& run = const_cast<FontRun&>(FontAt(image->pos));
        if (run.IsLink()) {
            hit.target = run.link;
            // For a server-side map, the point within the image is appended as a query, such as
            // ?12,30.
            if (image->isMap)
                hit.target.url += "?" + std::to_string(dx) + "," + std::to_string(dy);
            document.hoverLink = &run;
            flags |= kHitLink;
        }
        return flags;
    }
    const int painted = PaintedLineAt(y);
    if (painted < 0)
        return 0;
    const LineRec& line = lines[static_cast<std::size_t>(painted)];
    if (x < line.startX)
        return 0;
    // n characters fit before x, so character n is the one under the point. Past the line's
    // characters, or on an image mark, there is nothing to report.
    const int n = FitCountAt(line, x - line.startX);
    if (n >= line.charCount || text[line.start + n] == kImageMark)
        return 0;
    FontRun& run = const_cast<FontRun&>(FontAt(line.start + n));
    int flags = 0;
    if (run.IsLink()) {
        hit.target = run.link;
        document.hoverLink = &run;
        flags |= kHitLink;
    }
    if (!run.title.empty()) {
        hit.title = run.title;
        flags |= kHitTitle;
    }
    return flags;
}

// Returns the document position nearest the point and fills caret. It returns -1 when the point is
// left of the section, below every line or past the line's room.
int TextSection::CaretAtPoint(int x, int y, CaretHit& caret)
{
    if (x < paintX)
        return -1;
    const std::size_t below = LineBelow(y);
    if (below >= lines.size())
        return -1;
    const LineRec& line = lines[below];
    if (x > line.startX + line.availWidth)
        return -1;
    const int top = LineTop(below);
    caret.height = line.textHeight;
    caret.y = top + line.spaceBefore;
    caret.inText = true;
    if (x < line.startX) {
        caret.x = line.startX;
        caret.inText = false;
        return firstPos + line.start;
    }
    int n = FitCountAt(line, x - line.startX);
    const int widthN = LineWidthTo(line, n);
    caret.x = line.startX + widthN;
    if (n < line.charCount) {
        const int w = LineWidthTo(line, n + 1) - widthN;
        // The caret moves past the next character when x is beyond that character's middle. With
        // widthN 20, a next width of 8 and x 25 from the line start, 24 < 25, so n grows by one.
        if (widthN + w / 2 < x - line.startX) {
            caret.x += w;
            ++n;
        }
    }
    if (n >= line.charCount)
        caret.inText = false;
    return firstPos + line.start + n;
}

bool TextSection::PointOfCaret(int pos, bool measure, int& x, int& y)
{
    // pos may be the position after the last character, which LineHolding gives to the last line.
    // y is the top of the line box, and x is measured only when asked.
    if (text.empty() || pos < firstPos || pos > firstPos + posCount)
        return false;
    const int offset = pos - firstPos;
    const int holding = LineHolding(offset);
    if (holding < 0)
        return false;
    const std::size_t at = static_cast<std::size_t>(holding);
    const LineRec& line = lines[at];
    y = LineTop(at);
    x = measure ? line.startX + LineWidthTo(line, offset - line.start) : line.startX;
    return true;
}

bool TextSection::CharAt(int pos, char16_t& ch) const
{
    if (pos < firstPos || pos >= firstPos + posCount)
        return false;
    ch = text[static_cast<std::size_t>(pos - firstPos)];
    return true;
}

// A source index that falls between runs has no character of its own. With prev it maps to the
// position before the gap; otherwise it maps to the position after it.
int TextSection::DocIndexOf(int sourceIndex, bool prev) const
{
    if (text.empty() || positionMap.empty())
        return -1;
    const PositionRun& last = positionMap.back();
    const int lastSource = last.sourceIndex + (posCount - last.docOffset) - 1;
    if (prev && sourceIndex < positionMap.front().sourceIndex)
        return -1;
    if (sourceIndex > lastSource)
        return prev ? firstPos + posCount - 1 : -1;
    if (!prev && sourceIndex <= positionMap.front().sourceIndex)
        return firstPos;
    std::size_t i = 0;
    if (document.indexedQueries && m_mapAscending) {
        // Only the run before the first one starting after the index can hold it.
        const auto after = std::upper_bound(
            positionMap.begin(), positionMap.end(), sourceIndex,
            [](int value, const PositionRun& run) { return value < run.sourceIndex; });
        i = after == positionMap.begin() ? positionMap.size()
                                         : static_cast<std::size_t>(after - positionMap.begin()) - 1;
    }
    // With ascending runs, the walk starts at the only run that can hold the index; otherwise it
    // starts at the first run. An index inside the last run falls through to the formula below.
    for (; i + 1 < positionMap.size(); ++i) {
        const PositionRun& run = positionMap[i];
        const PositionRun& next = positionMap[i + 1];
        if (sourceIndex >= run.sourceIndex && sourceIndex < next.sourceIndex) {
            // Runs {0, 10} and {3, 20} with source index 15 give candidate 5, which is past the
            // next run's start. So prev returns firstPos + 2, and otherwise the result is firstPos
            // + 3.
            const int candidate = sourceIndex + run.docOffset - run.sourceIndex;
            if (candidate < next.docOffset)
                return firstPos + candidate;
            return prev ? firstPos + next.docOffset - 1 : firstPos + next.docOffset;
        }
    }
    return firstPos + last.docOffset + sourceIndex - last.sourceIndex;
}

}  // namespace htmlview
