/*
 * Integer helpers the inspector grid calls for its geometry: row height, splitter limits,
 * drop-down list size and placement, level indents, tree-line and expand-box tests, and scroll
 * positions. No function keeps state, and every scroll helper ends in ClampTopIndex.
 */
#include "setup/ui/inspector/inspector_layout.h"

#include <algorithm>
#include <cstdlib>

namespace setup::ui::inspector_layout {

int RowHeight(int fontHeight)
{
    // One and a half times the font's height, with the sign dropped: a font height of -12 gives
    // 18.
    return 3 * std::abs(fontHeight) / 2;
}

bool SplitterChanges(int current, int value, int clientWidth)
{
    // The reserve is applied last, so on a client narrower than 80 the candidate is clientWidth -
    // 48, even below kMinSplitter.
    const int candidate = std::min(std::max(value, kMinSplitter), clientWidth - kValueReserve);
    return candidate != current;
}

int DragSplitter(int x, int clientWidth)
{
    // Here the minimum is applied last, so on a narrow client the drag stays at 32.
    return std::max(kMinSplitter, std::min(x, clientWidth - kValueReserve));
}

int DropDownHeight(int itemCount, int rowHeight)
{
    // An empty list still gets one row; 20 items of height 16 give 8 * 16 + 2 = 130.
    return std::max(1, std::min(itemCount, kDropDownRows)) * rowHeight + 2;
}

int DropDownWidth(int widestText, int itemCount, int scrollBarWidth, int clientWidth,
                  int splitter)
{
    int width = widestText + 6;
    if (itemCount > kDropDownRows)
        width += scrollBarWidth;
    return std::max(width, clientWidth - splitter);
}

int DropDownTop(int rowBottomOnScreen, int rowHeight, int listHeight, int screenHeight)
{
    const int below = rowBottomOnScreen - 2;
    if (below + listHeight > screenHeight)
        return below + 2 - rowHeight - listHeight;
    return below;
}

int LevelIndent(TPaintStyle style, int expandWidth)
{
    return expandWidth + (style == psTree ? 4 : style == psKelvorn ? 3 : 0);
}

bool TreeLineContinues(int row, int level, int rowCount, const std::function<int(int)>& levelOf)
{
    for (int next = row + 1; next < rowCount; ++next) {
        const int nextLevel = levelOf(next);
        // Deeper rows are skipped and the first row at the level or shallower decides: levels 2
        // then 1 after a level-1 row give true, while 2 then 0 give false.
        if (nextLevel <= level)
            return nextLevel == level;
    }
    return false;
}

bool HitsExpandBox(int x, int level, int indent)
{
    // Both ends are inclusive with 2 pixels of slack: indent 13 at level 1 answers x from 13 to
    // 28.
    return level * indent <= x && x <= (level + 1) * indent + 2;
}

int VisibleRows(int clientHeight, int rowHeight)
{
    return rowHeight > 0 ? std::max(1, clientHeight / rowHeight) : 1;
}

int ClampTopIndex(int top, int itemCount, int visibleRows)
{
    // The lower bound is applied last, so with fewer items than visible rows the top is 0; 20
    // items and 8 rows allow tops 0 to 12.
    return std::max(0, std::min(top, itemCount - visibleRows));
}

int ScrolledTop(int top, ScrollCode code, int thumb, int itemCount, int visibleRows)
{
    const int page = std::max(1, visibleRows - 1);
    switch (code) {
        case ScrollCode::LineUp:
            --top;
            break;
        case ScrollCode::LineDown:
            ++top;
            break;
        case ScrollCode::PageUp:
            top -= page;
            break;
        case ScrollCode::PageDown:
            top += page;
            break;
        case ScrollCode::Top:
            top = 0;
            break;
        case ScrollCode::Bottom:
            top = itemCount;
            break;
        case ScrollCode::Thumb:
            top = thumb;
            break;
    }
    return ClampTopIndex(top, itemCount, visibleRows);
}

int WheelTop(int top, int notches, int linesPerNotch, int itemCount, int visibleRows)
{
    // A setting of "one page per notch" comes as a huge line count.
    const int lines = std::min(std::max(linesPerNotch, 1), std::max(1, visibleRows - 1));
    // The product is taken in 64 bits so a huge notch count cannot overflow, then limited to
    // -1..itemCount so it fits an int again.
    const long long moved = static_cast<long long>(top) - static_cast<long long>(notches) * lines;
    const long long limited = std::max<long long>(std::min<long long>(moved, itemCount), -1);
    return ClampTopIndex(static_cast<int>(limited), itemCount, visibleRows);
}

int PageRow(int current, bool down, int itemCount, int visibleRows)
{
    if (itemCount <= 0)
        return -1;
    const int page = std::max(1, visibleRows - 1);
    const int row = down ? current + page : current - page;
    // With current 5, 10 visible rows and 12 items, Page Down gives 5 + 9 = 14, clamped to the
    // last row, 11.
    return std::max(0, std::min(row, itemCount - 1));
}

}  // namespace setup::ui::inspector_layout
