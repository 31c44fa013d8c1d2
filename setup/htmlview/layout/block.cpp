/*
 * Lays out, paints and queries one block box whose content lives in its cell. The constructor
 * turns the style into fixed flags: float side, clear, positioning, hidden, display none, border
 * presence and a stacking order. CollapseMargins must run before Layout, because the top and
 * bottom margins it stores override the style's margins in every later Resolve. Layout resolves
 * the box, sizes it with ResolveWidth and bounds the content with indent records while the cell
 * lays out. It then builds the draw list once, sorted by stacking order. Paint, CaretAtPoint and
 * DrawIndex walk that list, and the other queries pass to the cell but give nothing for a block
 * with display none.
 */
#include "setup/htmlview/layout/block.h"

#include <algorithm>

#include "setup/htmlview/layout/background_tiles.h"
#include "setup/htmlview/layout/clear_space.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/layout_dump.h"
#include "setup/htmlview/layout/layout_limits.h"
#include "setup/htmlview/layout/rule.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/style/colors.h"

namespace htmlview {

namespace {

// List content keeps this much room left of it for the markers, even beside a float.
constexpr int kMarkerRoom = 35;
// Margins are collapsed before layout knows the room; percentages are taken of this.
constexpr int kCollapseBase = 400;

// Auto and unset lengths count as zero wherever margins or widths are summed.
int OrZero(int value)
{
    return value == kAutoValue || value == kNotSet ? 0 : value;
}

// Two non-negative margins give the larger one, two negative margins give the more negative one,
// and mixed signs add. For example, 10 and 30 give 30, -4 and -10 give -10, and 20 and -5 give 15.
int CombineMargins(int above, int below)
{
    if (above >= 0 && below >= 0)
        return std::max(above, below);
    if (above < 0 && below < 0)
        return std::min(above, below);
    return above + below;
}

}  // namespace

// ownerTag falls back to "default", which CollapseMargins tests for alongside "body". tagClass
// joins the tag and class with a dot, which the list test there matches by prefix. The border loop
// reads the four side styles as the four Prop values from BorderTopStyle.
Block::Block(Document& document, const Properties& properties)
    : SectionBase(document), cell(document), style(properties)
{
    cell.owner = this;
    cell.ownerTag = properties.tag.empty() ? "default" : properties.tag;
    if (const auto side = FloatOf(properties))
        floatSide = *side;
    if (const auto c = ClearOf(properties))
        clear = *c;
    positioning = PositionOf(properties);
    hidden = IsHidden(properties);
    displayNone = IsDisplayNone(properties);
    for (int side = 0; side < 4; ++side) {
        const std::string* text = properties.Text(static_cast<Prop>(BorderTopStyle + side));
        hasBorderStyle = hasBorderStyle || (text && BorderStyleCode(*text) != 0);
    }
    blockTitle = properties.title;
    tagClass = properties.tag + "." + properties.cssClass;
    if (const auto color = properties.Integer(ColorProp); color && *color != kNotSet)
        textColor = static_cast<std::uint32_t>(*color);
    backgroundSource = BackgroundImageOf(properties);
    backgroundPlacement = BackgroundPlacementOf(
        properties, {document.fonts.PixelsPerInch(), properties.emSize, properties.exSize});
    // A z-index is scaled by 10, so unindexed absolute blocks and floats at order 1 sort above the
    // flow but below z-index 1 (order 10). A relative block with no z-index stays at 0.
    const int z = ZIndexOf(properties);
    if (positioning != Positioning::Static)
        stackOrder = z != 0 ? 10 * z : (positioning == Positioning::Absolute ? 1 : 0);
    else if (IsFloat())
        stackOrder = z != 0 ? 10 * z : 1;
}

// Percentages resolve against baseWidth and baseHeight. Padding and borders are kept within 0 and
// kMaxLayoutLength, margins may stay negative, and a set width or height is raised to at least 0.
// The collapsed margins stored by CollapseMargins then replace the style's top and bottom margins.
BoxPixels Block::Resolve(int baseWidth, int baseHeight) const
{
    BoxBases bases;
    bases.width = baseWidth;
    bases.height = baseHeight;
    bases.lengths.pixelsPerInch = document.fonts.PixelsPerInch();
    bases.lengths.emSize = style.emSize;
    bases.lengths.exSize = style.exSize;
    BoxPixels resolved = BoxPixelsOf(style, bases);
    for (int side = 0; side < 4; ++side) {
        resolved.margin[side] = ClampLength(resolved.margin[side]);
        resolved.padding[side] = std::clamp(resolved.padding[side], 0, kMaxLayoutLength);
        resolved.borderWidth[side] = std::clamp(resolved.borderWidth[side], 0, kMaxLayoutLength);
    }
    for (int* length : {&resolved.width, &resolved.height, &resolved.top, &resolved.left})
        *length = ClampLength(*length);
    if (resolved.width != kAutoValue)
        resolved.width = std::max(0, resolved.width);
    if (resolved.height != kAutoValue)
        resolved.height = std::max(0, resolved.height);
    if (m_marginTop)
        resolved.margin[SideTop] = *m_marginTop;
    if (m_marginBottom)
        resolved.margin[SideBottom] = *m_marginBottom;
    return resolved;
}

// Runs before the room is known, so percentages are taken of kCollapseBase: a 10% margin counts as
// 40. An absolute block only loses a collapsible top margin, and a float keeps both margins.
void Block::CollapseMargins(CellBasic& ownerCell, const Block* ownerBlock)
{
    const BoxPixels own = Resolve(kCollapseBase, kCollapseBase);
    const bool topAuto = own.collapsibleTop;
    if (positioning == Positioning::Absolute) {
        if (topAuto)
            m_marginTop = 0;
        return;
    }
    if (IsFloat())
        return;
    SectionBase* previous = nullptr;
    // Scans back for the nearest earlier section, skipping absolute blocks because they take no
    // flow space.
    for (auto it = ownerCell.sections.rbegin(); it != ownerCell.sections.rend(); ++it) {
        auto* block = dynamic_cast<Block*>(it->get());
        if (block && block->positioning == Positioning::Absolute)
            continue;
        previous = it->get();
        break;
    }
    // The combined margin becomes this block's top and the block above loses its bottom, so the
    // gap is counted once. For example, a bottom margin of 20 above a top margin of 10 gives a top
    // of 20 and a bottom of 0.
    if (auto* above = dynamic_cast<Block*>(previous)) {
        const BoxPixels aboveBox = above->Resolve(kCollapseBase, kCollapseBase);
        m_marginTop = CombineMargins(aboveBox.margin[SideBottom], own.margin[SideTop]);
        above->m_marginBottom = 0;
    } else if (previous) {
        const bool listItem = ownerCell.ownerTag == "li" &&
                              (tagClass.starts_with("ul.") || tagClass.starts_with("ol."));
        if (listItem && topAuto)
            m_marginTop = 0;
    } else if (topAuto) {
        m_marginTop = 0;
    } else if ((ownerCell.ownerTag == "default" || ownerCell.ownerTag == "body") && ownerBlock) {
        const int ownerTop = ownerBlock->Resolve(kCollapseBase, kCollapseBase).margin[SideTop];
        m_marginTop = std::max(0, own.margin[SideTop] - ownerTop);
    }
}

// Percentages resolve against 0 here. min is the sides plus the larger of the content minimum and
// the set width. Only an unset width (below 1) lets max grow to the content's preferred width. For
// example, with sides of 30 and an auto width, cell widths of 50 and 300 give 80 and 330. A width
// of 200 gives 230 for both.
void Block::MeasureWidths(int& min, int& max)
{
    min = max = 0;
    if (displayNone)
        return;
    int cellMin = 0, cellMax = 0;
    cell.MeasureWidths(cellMin, cellMax);
    const BoxPixels b = Resolve(0, 0);
    const int width = OrZero(b.width);
    const int sides = OrZero(b.margin[SideLeft]) + b.borderWidth[SideLeft] + b.padding[SideLeft] +
                      OrZero(b.margin[SideRight]) + b.borderWidth[SideRight] + b.padding[SideRight];
    min = sides + std::max(cellMin, width);
    max = width < 1 ? sides + std::max(cellMax, width) : min;
}

// Decides the content width and turns auto margins into numbers according to b.autoCount. It
// returns the width and leaves both margins free of auto markers, so Layout can add them up.
// Layout must set leftOffset first, because the absolute case in computed reads it.
int Block::ResolveWidth(int availWidth, BoxPixels& b)
{
    int contentMin = 0, contentMax = 0;
    cell.MeasureWidths(contentMin, contentMax);
    const int inner = b.padding[SideLeft] + b.padding[SideRight] + b.borderWidth[SideLeft] +
                      b.borderWidth[SideRight];
    int& ml = b.margin[SideLeft];
    int& mr = b.margin[SideRight];
    const bool widthAuto = b.width == kAutoValue;
    // Takes the room left by the sides and margins, never less than the content minimum. An
    // absolute block also gives up its left offset and grows no wider than its content's preferred
    // width.
    auto computed = [&] {
        const int margins = OrZero(ml) + OrZero(mr);
        int w = availWidth - inner - margins;
        if (positioning == Positioning::Absolute)
            w = std::min(contentMax, w - leftOffset);
        return std::max(w, contentMin);
    };
    int width = widthAuto ? 0 : b.width;
    switch (b.autoCount) {
        case 0:
            width = std::max(width, contentMin);
            break;
        // With the width set, the auto margin takes the leftover. For example, room 500, inner
        // sides 20, right margin 0 and width 300 give a left margin of 180. A float's auto right
        // margin gets 0 instead.
        case 1:
            if (widthAuto) {
                width = computed();
            } else {
                width = std::max(width, contentMin);
                if (mr != kAutoValue)
                    ml = std::max(0, availWidth - inner - mr - width);
                else if (!IsFloat())
                    mr = std::max(0, availWidth - inner - OrZero(ml) - width);
                else
                    mr = 0;
            }
            break;
        // With the width auto, whichever margin is auto becomes 0 before the width fills the room.
        // With the width set, both margins share the leftover: room 500, width 300 and sides 20
        // give 90 each.
        case 2:
            if (widthAuto) {
                (ml == kAutoValue ? ml : mr) = 0;
                width = computed();
            } else {
                width = std::max(width, contentMin);
                ml = mr = std::max(0, availWidth - width - inner) / 2;
            }
            break;
        default:
            ml = mr = 0;
            width = computed();
            break;
    }
    ml = OrZero(ml);
    mr = OrZero(mr);
    return width;
}

// The cell takes the indents before laying out, and the content extent is measured after it.
int Block::LayoutContent(const LayoutArgs& cellArgs, int& contentMax, int& pos)
{
    cell.indents = cellArgs.indents;
    const int height = cell.LayoutSections(cellArgs, contentMax, pos);
    NoteContentExtent();
    return height;
}

// The in-flow bottom skips absolute blocks, while ink covers every section. With no sections,
// inkTop stays kNotLaidOut and textBottom stays 0.
void Block::NoteContentExtent()
{
    cell.textBottom = 0;
    cell.inkTop = kNotLaidOut;
    cell.inkBottom = 0;
    for (const auto& section : cell.sections) {
        const auto* block = dynamic_cast<const Block*>(section.get());
        if (!block || block->positioning != Positioning::Absolute)
            cell.textBottom = std::max(cell.textBottom, section->boxBottom);
        cell.inkTop = std::min(cell.inkTop, section->inkTop);
        cell.inkBottom = std::max(cell.inkBottom, section->inkBottom);
    }
}

// Every section is moved even after one reports an inexact move, because the call is on the left
// of the &&.
bool Block::MoveBy(int dy)
{
    bool exact = SectionBase::MoveBy(dy);
    // A block not shown lays out nothing inside.
    if (displayNone)
        return exact;
    contentBottom += dy;
    cell.startY += dy;
    for (const auto& section : cell.sections)
        exact = section->MoveBy(dy) && exact;
    NoteContentExtent();
    return exact;
}

int Block::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    firstPos = pos;
    // A block with display none takes no height, no positions and no width, and sits at args.y.
    if (displayNone) {
        layoutHeight = paintHeight = 0;
        boxBottom = inkBottom = inkTop = boxTop = originY = args.y;
        maxWidth = 0;
        posCount = 0;
        return 0;
    }
    IndentManager& indents = *args.indents;
    int y = args.y;
    int x = args.x;
    originY = y;
    // The clear space is kept for PaintBlock and counted in layoutHeight, which is measured from
    // the y before it.
    clearAddon = ClearSpace(indents, clear, y);
    maxWidth = args.availWidth;
    box = Resolve(args.availWidth, args.availHeight);
    topOffset = leftOffset = 0;
    if (positioning != Positioning::Static) {
        topOffset = OrZero(box.top);
        leftOffset = OrZero(box.left);
    }
    // An absolute block counts in document.unmovableLayouts and starts from its offsets, with y
    // measured from the reference point's refY.
    if (positioning == Positioning::Absolute) {
        ++document.unmovableLayouts;
        x = leftOffset;
        y = args.refY + topOffset;
        originY = y;
    }
    contentWidth = ResolveWidth(args.availWidth, box);
    // The indents see this block as their owner during its layout, and the saved owner is restored
    // afterwards.
    const void* savedOwner = indents.currentOwner;
    indents.currentOwner = this;
    const int ml = box.margin[SideLeft], mr = box.margin[SideRight];
    const int mt = box.margin[SideTop], mb = box.margin[SideBottom];
    const int pl = box.padding[SideLeft], pr = box.padding[SideRight];
    const int pt = box.padding[SideTop], pb = box.padding[SideBottom];
    const int bl = box.borderWidth[SideLeft], br = box.borderWidth[SideRight];
    const int bt = box.borderWidth[SideTop], bb = box.borderWidth[SideBottom];
    const int boxWidth = ml + pl + bl + mr + pr + br + contentWidth;
    // A percentage width is cut so that the whole box fits the room. For example, room 400,
    // content 400 and sides 40 give 360.
    if (const std::string* w = style.Text(Width); w && w->find('%') != std::string::npos)
        contentWidth =
            std::max(0, std::min(contentWidth, args.availWidth - (boxWidth - contentWidth)));
    const int top = clearAddon + y;
    // A negative top margin pulls the ink above the box's top.
    inkTop = mt <= 0 ? top + mt : top;
    // A left float starts its content past the left indent edge, and a right float ends at the
    // right indent edge or the room, whichever is nearer. Other blocks indent by their left
    // margin, border and padding.
    if (floatSide == Align::Left)
        contentIndent = std::max(x, indents.LeftEdge(top)) + ml + pl + bl - x;
    else if (floatSide == Align::Right)
        contentIndent =
            std::min(args.availWidth, indents.RightEdge(top) - x) - mr - pr - br - contentWidth;
    else
        contentIndent = ml + pl + bl;
    x += contentIndent;
    // A list keeps kMarkerRoom clear of the left indent edge, shifting the content and narrowing
    // it by the same amount. With the edge at 0 and x at 20, the content moves 15 right.
    if (isListBlock && x < indents.LeftEdge(top) + kMarkerRoom) {
        const int shift = indents.LeftEdge(top) + kMarkerRoom - x;
        contentIndent += shift;
        x += shift;
        contentWidth = std::max(0, contentWidth - shift);
    }
    boxTop = top + mt + pt + bt;
    // These records bound the content column while the cell lays out. They are deleted in reverse
    // order once it is done.
    const std::size_t leftRec = indents.AddLeft(x - indents.leftOffset, boxTop);
    const std::size_t rightRec = indents.AddRight(x + contentWidth - indents.leftOffset, boxTop);
    boxLeft = x;
    const int specHeight = box.height == kAutoValue ? 0 : box.height;
    LayoutArgs cellArgs;
    cellArgs.x = x;
    cellArgs.availWidth = contentWidth;
    cellArgs.availHeight = specHeight;
    // Content gets the set height, or failing that the parent's available height, or failing that
    // the parent's block height.
    cellArgs.blockHeight = specHeight > 0         ? specHeight
                           : args.availHeight > 0 ? args.availHeight
                                                  : args.blockHeight;
    cellArgs.indents = &indents;
    cellArgs.refX = args.refX;
    cellArgs.refY = args.refY;
    cellArgs.y = boxTop;
    // Relative content is laid out shifted down by its top offset. An absolute block moves the
    // reference point to its border's inner edge for the blocks inside it.
    if (positioning == Positioning::Relative) {
        cellArgs.y = boxTop + topOffset;
        cellArgs.refY = boxTop + topOffset;
    } else if (positioning == Positioning::Absolute) {
        cellArgs.refX = args.refX + leftOffset + ml + bl;
        cellArgs.refY = args.refY + topOffset + mt + bt;
    }
    int contentMax = 0;
    LayoutContent(cellArgs, contentMax, pos);
    posCount = pos - firstPos;
    maxWidth = boxWidth - contentWidth + contentMax;
    if (positioning != Positioning::Static)
        maxWidth += leftOffset - mr;
    // The relative shift is taken back out, so the flow bottom ignores it.
    const int textBottom =
        positioning == Positioning::Relative ? cell.textBottom - topOffset : cell.textBottom;
    contentBottom = std::max(boxTop, textBottom);
    // A set height is a minimum: taller content still extends the box.
    if (contentBottom - boxTop < specHeight)
        contentBottom = boxTop + specHeight;
    boxBottom = contentBottom + pb + bb + mb;
    inkBottom = std::max(contentBottom, cell.inkBottom) + pb + bb;
    layoutHeight = boxBottom - y;
    indents.DeleteRight(rightRec);
    indents.DeleteLeft(leftRec);
    indents.currentOwner = savedOwner;

    // The background size is looked up only when images are shown, a source is set and a lookup is
    // present. Otherwise it stays 0 by 0.
    backgroundWidth = backgroundHeight = 0;
    if (document.imagesShown && !backgroundSource.empty() && document.imageSize)
        if (const auto size = document.imageSize(backgroundSource)) {
            backgroundWidth = size->width;
            backgroundHeight = size->height;
        }

    int result = layoutHeight;
    // Floats and absolute blocks take no flow height. A float then adds an indent beside its box
    // that lasts until its ink bottom, so later content flows around it. An absolute block paints
    // no height of its own.
    if (IsFloat() || positioning == Positioning::Absolute) {
        paintHeight = IsFloat() ? layoutHeight : 0;
        indents.currentOwner = nullptr;
        if (floatSide == Align::Left) {
            const std::size_t rec =
                indents.AddLeft(x + contentWidth + mr + pr + br - indents.leftOffset, y);
            indents.SetLeftBottom(rec, inkBottom);
        } else if (floatSide == Align::Right) {
            const std::size_t rec =
                indents.AddRight(indents.RightEdge(y) - boxWidth - indents.leftOffset, y);
            indents.SetRightBottom(rec, inkBottom);
        }
        indents.currentOwner = savedOwner;
        layoutHeight = 0;
        result = 0;
    } else {
        // A block in the flow paints down to the lowest float bottom if that lies below its own
        // height.
        paintHeight = std::max(indents.FloatBottom() - y, layoutHeight);
    }
    // The draw list is built only once, so later layouts keep the first order.
    if (drawList.empty())
        BuildDrawList();
    return result;
}

// The draw order puts negative orders first, then order zero in document order, then positive
// orders. The stable sorts keep document order among equal values, so orders 0, 20, -10, 1, 0
// become -10, 0, 0, 1, 20. Text sections learn their owner block here, and the generation bump
// makes DrawIndex rebuild.
void Block::BuildDrawList()
{
    std::vector<SectionBase*> negative, zero, positive;
    for (const auto& section : cell.sections) {
        if (auto* text = dynamic_cast<TextSection*>(section.get()))
            text->ownerBlock = this;
        const int order = section->stackOrder;
        (order < 0 ? negative : order == 0 ? zero : positive).push_back(section.get());
    }
    auto byOrder = [](const SectionBase* a, const SectionBase* b) {
        return a->stackOrder < b->stackOrder;
    };
    std::stable_sort(negative.begin(), negative.end(), byOrder);
    std::stable_sort(positive.begin(), positive.end(), byOrder);
    drawList = negative;
    drawList.insert(drawList.end(), zero.begin(), zero.end());
    drawList.insert(drawList.end(), positive.begin(), positive.end());
    ++document.layoutGeneration;
}

int Block::Paint(const PaintArgs& args)
{
    if (displayNone)
        return 0;
    // A hidden block still answers with its bottom so that it keeps its space, but it paints
    // neither itself nor its content.
    const int result = originY + layoutHeight;
    if (hidden)
        return result;
    if (positioning == Positioning::Relative)
        PaintBlock(args, args.x + leftOffset, originY + topOffset);
    else if (positioning == Positioning::Absolute)
        PaintBlock(args, args.refX + leftOffset, args.refY + topOffset);
    else
        PaintBlock(args, args.x, originY);
    return result;
}

void Block::PaintBlock(const PaintArgs& args, int x, int y)
{
    const int scrollY = document.scrollY;
    const int ml = box.margin[SideLeft], mt = box.margin[SideTop], mb = box.margin[SideBottom];
    // A float's box does not begin at x, so it is found back from contentIndent.
    const int boxX =
        IsFloat() ? x + contentIndent - ml - box.padding[SideLeft] - box.borderWidth[SideLeft] : x;
    Rect border;
    border.left = boxX + ml;
    border.right = border.left + box.borderWidth[SideLeft] + box.padding[SideLeft] + contentWidth +
                   box.padding[SideRight] + box.borderWidth[SideRight];
    border.top = y + clearAddon + mt - scrollY;
    // A relative box moves down by its offset. A float's border reaches its ink bottom, because mb
    // is added here and taken off below.
    const int bottom = positioning == Positioning::Relative ? boxBottom + topOffset
                       : IsFloat()                          ? inkBottom + mb
                                                            : boxBottom;
    border.bottom = bottom - mb - scrollY;
    Rect padding{border.left + box.borderWidth[SideLeft], border.top + box.borderWidth[SideTop],
                 border.right - box.borderWidth[SideRight],
                 border.bottom - box.borderWidth[SideBottom]};
    // The title area is kept in scrolled view coordinates, so HitLink subtracts scrollY from the
    // point.
    titleRect = border;
    const Rect& clip = args.plan->clip;
    // Background and border are emitted only when the border box crosses the clip vertically. The
    // content is painted either way.
    if (border.top < clip.bottom && border.bottom > clip.top) {
        if (box.background != kNoneColor) {
            Rect visible = padding;
            // The fill stops 2 pixels outside the clip, so very tall blocks do not produce huge
            // rectangles.
            visible.top = std::max(padding.top, clip.top - 2);
            visible.bottom = std::min(padding.bottom, clip.bottom + 2);
            if (visible.bottom > visible.top)
                args.plan->commands.push_back(
                    FillCommand{visible, ResolveColor(box.background, document.fonts)});
        }
        for (const Rect& tile :
             BackgroundTiles(padding, backgroundWidth, backgroundHeight, backgroundPlacement, clip))
            args.plan->commands.push_back(ImageCommand{tile, backgroundSource, true, padding});
        if (hasBorderStyle) {
            BorderCommand command{border, padding};
            for (int side = 0; side < 4; ++side) {
                command.styles[side] = box.sideStyle[side];
                std::uint32_t color = box.sideColor[side];
                // A side with no colour of its own uses the box's border colour, or else the text
                // colour.
                if (color == kNoneColor)
                    color = box.borderColor != kNoneColor ? box.borderColor : textColor;
                command.colors[side] = ResolveColor(color, document.fonts);
            }
            command.background = box.background == kNoneColor
                                     ? kNoneColor
                                     : ResolveColor(box.background, document.fonts);
            args.plan->commands.push_back(command);
        }
    }
    PaintArgs child = args;
    child.x = x + contentIndent;
    // Inside a relative block, the content edge becomes the reference point. Inside an absolute
    // block, the padding box's corner does.
    if (positioning == Positioning::Relative) {
        child.refX = boxX + ml + box.borderWidth[SideLeft] + box.padding[SideLeft];
        child.refY = y + mt + box.borderWidth[SideTop] + box.padding[SideTop];
    } else if (positioning == Positioning::Absolute) {
        child.refX = boxX + ml + box.borderWidth[SideLeft];
        child.refY = y + mt + box.borderWidth[SideTop];
    }
    for (SectionBase* section : drawList)
        section->Paint(child);
}

int Block::HitLink(int x, int y, LinkHit& hit)
{
    if (displayNone)
        return 0;
    int flags = 0;
    if (!blockTitle.empty() && titleRect.Contains(x, y - document.scrollY)) {
        hit.title = blockTitle;
        flags |= kHitTitle;
    }
    return flags | cell.HitLink(x, y, hit);
}

// Returns the first caret position found from the sections painted last to those painted first, or
// -1 if none has one.
int Block::CaretAtPoint(int x, int y, CaretHit& caret)
{
    if (displayNone)
        return -1;
    if (document.indexedQueries) {
        // The sections painted last lie on top.
        const std::size_t count = drawList.size();
        const IntervalSearch& ink = DrawIndex().ink;
        // DrawIndex stores drawList reversed, so index i maps back to drawList[count - 1 - i].
        // Rising i therefore visits the last-painted sections first.
        for (int i = ink.Next(0, y); i >= 0; i = ink.Next(i + 1, y))
            if (const int pos =
                    drawList[count - 1 - static_cast<std::size_t>(i)]->CaretAtPoint(x, y, caret);
                pos >= 0)
                return pos;
        return -1;
    }
    // Without the index, the same top-first order is walked directly, limited to sections whose
    // ink spans y.
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it)
        if ((*it)->inkTop <= y && y < (*it)->inkBottom)
            if (const int pos = (*it)->CaretAtPoint(x, y, caret); pos >= 0)
                return pos;
    return -1;
}

int Block::DocIndexOf(int sourceIndex, bool prev) const
{
    return displayNone ? -1 : cell.DocIndexOf(sourceIndex, prev);
}

bool Block::PointOfCaret(int pos, bool measure, int& x, int& y)
{
    return !displayNone && cell.PointOfCaret(pos, measure, x, y);
}

const SectionBase* Block::SectionHolding(int pos) const
{
    return displayNone ? nullptr : cell.SectionHolding(pos);
}

bool Block::CharAt(int pos, char16_t& ch) const
{
    return !displayNone && cell.CharAt(pos, ch);
}

void Block::RegisterPositions(std::vector<SectionBase*>& list)
{
    if (!displayNone)
        cell.RegisterPositions(list);
}

// Rebuilds the cached index only when the layout generation or the number of sections has changed
// since it was built.
const SectionIndex& Block::DrawIndex() const
{
    const std::size_t count = drawList.size();
    if (!m_drawIndex.Current(document.layoutGeneration, count))
        m_drawIndex.Build(
            document.layoutGeneration, count,
            [this, count](std::size_t i) { return drawList[count - 1 - i]; }, false);
    return m_drawIndex;
}

// Builds the indexes ahead of time, so later queries find them current.
void Block::PrepareQueries() const
{
    if (displayNone)
        return;
    DrawIndex();
    cell.PrepareQueries();
}

Interval Block::PositionReach() const
{
    return displayNone ? Interval{} : cell.Index().reach.Hull();
}

bool Block::SourceReach(std::int64_t& first, std::int64_t& last) const
{
    return !displayNone && cell.Index().SourceHull(first, last);
}

void Block::Dump(std::string& out, int depth) const
{
    DumpLine(out, depth, "block " + tagClass,
             {{"y", originY},
              {"h", layoutHeight},
              {"paint", paintHeight},
              {"left", boxLeft},
              {"top", boxTop},
              {"width", contentWidth},
              {"bottom", boxBottom},
              {"ml", box.margin[SideLeft]},
              {"mt", box.margin[SideTop]},
              {"mr", box.margin[SideRight]},
              {"mb", box.margin[SideBottom]}});
    cell.Dump(out, depth + 1);
}

}  // namespace htmlview
