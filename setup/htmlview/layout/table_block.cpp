#include "setup/htmlview/layout/table_block.h"

#include <algorithm>

#include "setup/htmlview/style/box_values.h"
#include "setup/htmlview/style/keywords.h"

namespace htmlview {

TableBlock::TableBlock(Document& document, const Properties& properties,
                       std::unique_ptr<TableSection> section, Align inherited)
    : Block(document, properties), table(*section)
{
    tagClass = "table." + properties.cssClass;
    if ((table.align == Align::Left || table.align == Align::Right) && !IsFloat())
        floatSide = table.align;
    if (IsFloat()) {
        table.align = Align::None;  // the float box is the table's own width
        if (stackOrder == 0)
            stackOrder = 1;
    } else if (table.align != Align::Middle &&
               (inherited == Align::Middle || inherited == Align::Right)) {
        table.align = inherited;
    }
    // Under a picture of the table's style the table's colour is the block's, painted beneath
    // the picture rather than over it.
    if (!backgroundSource.empty() && table.background != kNoneColor) {
        if (BackgroundColorOf(style) == kNoColor)
            style.SetValue(BackgroundColor, static_cast<int>(table.background));
        table.background = kNoneColor;
    }
    cell.Add(std::move(section));
}

int TableBlock::ResolveWidth(int availWidth, BoxPixels& b)
{
    if (IsFloat()) {
        // HSPACE and VSPACE stand for the margins a floated table's style leaves at zero.
        for (int side : {SideLeft, SideRight}) {
            if (b.margin[side] == kAutoValue) {
                b.margin[side] = 0;
                --b.autoCount;
            }
            if (b.margin[side] == 0)
                b.margin[side] = table.hspace;
        }
        for (int side : {SideTop, SideBottom})
            if (b.margin[side] == 0 || b.margin[side] == kAutoValue)
                b.margin[side] = table.vspace;
    }
    const bool widthAuto = b.width == kAutoValue;
    const int width = Block::ResolveWidth(availWidth, b);
    // A width in the table's style is the width the table asks for.
    if (!widthAuto) {
        table.widthAttr = width;
        table.widthPercent = false;
        return width;
    }
    if (!IsFloat())
        return width;
    int contentMin = 0, contentMax = 0;
    cell.MeasureWidths(contentMin, contentMax);
    return std::max(contentMin, std::min(width, contentMax));
}

int TableBlock::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    if (IsFloat() || positioning == Positioning::Absolute || !args.indents)
        return Block::Layout(args, maxWidth, pos);
    // Beside floats the table takes the room between them, not the space under them.
    LayoutArgs narrowed = args;
    const int left = std::max(args.x, args.indents->LeftEdge(args.y));
    const int right = std::min(args.x + args.availWidth, args.indents->RightEdge(args.y));
    if (right > left) {
        narrowed.x = left;
        narrowed.availWidth = right - left;
    }
    const int height = Block::Layout(narrowed, maxWidth, pos);
    maxWidth += narrowed.x - args.x;
    return height;
}

}  // namespace htmlview
