/*
 * Builds an HTML table from its attributes and from the rows, cells, columns and caption added to
 * it. Cells are placed on a grid that honours row and column spans, and column widths are measured
 * from each cell's content. Layout runs in two passes: each cell is laid out at the top of its
 * row, then moved, or laid out again, to fit its stretched row and its vertical alignment.
 * Painting draws the background colour and tiled picture, each cell's block clipped to its cell,
 * and then the 3D frames. Queries walk the caption and cell blocks in order, or use an index
 * rebuilt whenever layoutGeneration has changed.
 */
#include "setup/htmlview/layout/table.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "setup/htmlview/layout/background_tiles.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/frame_drawing.h"
#include "setup/htmlview/layout/layout_dump.h"
#include "setup/htmlview/layout/table_widths.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/util/text.h"
#include "setup/htmlview/util/win_math.h"

namespace htmlview {

namespace {

// A width for the table's own flow: so large a table still lays out in bounded room.
constexpr int kMaxTableWidth = 100000;

// A HEIGHT attribute: pixels, or a percentage from 0 to 100.
void ReadHeight(const Attribute& attribute, int& pixels, int& percent)
{
    // Only one of the two outputs is written; the other keeps whatever the caller had, such as a
    // row's zero.
    if (attribute.IsPercent())
        percent = std::clamp(attribute.number, 0, 100);
    else
        pixels = std::clamp(attribute.number, 0, kMaxTableWidth);
}

std::optional<std::uint32_t> ColorAttribute(const AttributeList& attributes, Sym symbol)
{
    const Attribute* attribute = attributes.Find(symbol);
    // A missing attribute and a value that cannot be parsed both come back empty, so callers keep
    // their defaults.
    return attribute ? ParseColor(attribute->value, false) : std::nullopt;
}

// System button highlight and shadow: the raised and sunken frames' default colours.
constexpr int kButtonHighlight = 20, kButtonShadow = 16;

}  // namespace

TableSection::TableSection(Document& document, const AttributeList& attributes)
    : SectionBase(document)
{
    // A BORDER without a value means 1; a value is clamped to 0 to 100.
    if (const Attribute* b = attributes.Find(Sym::Border))
        border = b->value.empty() ? 1 : std::clamp(b->number, 0, 100);
    // A negative CELLPADDING is ignored, and larger values are capped at 50.
    if (const Attribute* p = attributes.Find(Sym::Cellpadding); p && p->number >= 0)
        cellPadding = std::min(p->number, 50);
    // -1 is a spacing too: neighbouring cells overlap by a pixel, so their frames meet in one line.
    if (const Attribute* s = attributes.Find(Sym::Cellspacing); s && s->number >= -1)
        cellSpacing = std::min(s->number, 40);
    // A zero or negative WIDTH is ignored; a percentage is capped at 100 and a pixel width at
    // kMaxTableWidth.
    if (const Attribute* w = attributes.Find(Sym::Width); w && w->number > 0) {
        widthPercent = w->IsPercent();
        widthAttr = widthPercent ? std::min(w->number, 100) : std::min(w->number, kMaxTableWidth);
    }
    if (const Attribute* h = attributes.Find(Sym::Height); h && h->number > 0) {
        heightPercent = h->IsPercent();
        heightAttr = std::clamp(h->number, 0, heightPercent ? 100 : kMaxTableWidth);
    }
    // BORDERCOLOR sets both sides first, so BORDERCOLORLIGHT and BORDERCOLORDARK, read after it,
    // can each replace one side.
    if (const auto both = ColorAttribute(attributes, Sym::Bordercolor))
        lightColor = darkColor = *both;
    if (const auto light = ColorAttribute(attributes, Sym::Bordercolorlight))
        lightColor = *light;
    if (const auto dark = ColorAttribute(attributes, Sym::Bordercolordark))
        darkColor = *dark;
    // A BGCOLOR that parses to kNoColor leaves the background as it was.
    if (const auto color = ColorAttribute(attributes, Sym::Bgcolor); color && *color != kNoColor)
        background = *color;
    if (const Attribute* image = attributes.Find(Sym::Background))
        backgroundImage = Trim(image->value);
    // Clamped before the sign is dropped, so -50 gives 40 and the value stays within 0 to 40.
    if (const Attribute* h = attributes.Find(Sym::Hspace))
        hspace = std::abs(std::clamp(h->number, -40, 40));
    if (const Attribute* v = attributes.Find(Sym::Vspace))
        vspace = std::abs(std::clamp(v->number, -200, 200));
    if (const Attribute* a = attributes.Find(Sym::Align)) {
        const std::string value = LowerAscii(Trim(a->value));
        // CENTER and MIDDLE both centre; any other value gives None, which Layout places at the
        // left just like Left.
        align = value == "center" || value == "middle" ? Align::Middle
                : value == "right"                     ? Align::Right
                : value == "left"                      ? Align::Left
                                                       : Align::None;
    }
}

void TableSection::Changed()
{
    // Bumping both generations makes the query index, keyed on layoutGeneration, and the cached
    // cell widths, keyed on contentGeneration, be computed again.
    ++document.layoutGeneration;
    ++document.contentGeneration;
}

void TableSection::StartRow(const AttributeList* attributes)
{
    Changed();
    rows.emplace_back();
    RowFormat& format = rowFormats.emplace_back();
    // A row opened without attributes, as AddCell does, has no height request.
    if (const Attribute* h = attributes ? attributes->Find(Sym::Height) : nullptr)
        ReadHeight(*h, format.height, format.percent);
}

Block& TableSection::CaptionBlock(const Properties& properties, bool onTop)
{
    if (!caption) {
        Changed();
        caption = std::make_unique<Block>(document, properties);
        captionOnTop = onTop;
    }
    return *caption;
}

TableCell& TableSection::AddCell(std::unique_ptr<Block> block, const AttributeList& attributes,
                                 CellAlign vAlign)
{
    // A cell that comes before any row opens one, so rows and rowFormats always grow together and
    // keep the same length.
    if (rows.empty())
        StartRow();
    Changed();
    TableCell& cell = rows.back().emplace_back();
    cell.block = std::move(block);
    cell.vAlign = vAlign;
    // A span of 1 or less leaves the requested span as it was; larger spans are capped at kMaxSpan
    // here, and PlaceOnGrid clamps them further.
    if (const Attribute* span = attributes.Find(Sym::Colspan); span && span->number > 1)
        cell.askedColSpan = std::min(span->number, kMaxSpan);
    if (const Attribute* span = attributes.Find(Sym::Rowspan); span && span->number > 1)
        cell.askedRowSpan = std::min(span->number, kMaxSpan);
    if (const Attribute* w = attributes.Find(Sym::Width)) {
        // A percentage is stored times ten, so 50% becomes 500 with isPercent set; a pixel width
        // is capped at kMaxTableWidth.
        if (w->IsPercent() && w->number >= 1 && w->number <= 100) {
            cell.widthAttr = w->number * 10;
            cell.isPercent = true;
        } else if (!w->IsPercent() && w->number > 0) {
            cell.widthAttr = std::min(w->number, kMaxTableWidth);
        }
    }
    if (const Attribute* h = attributes.Find(Sym::Height))
        ReadHeight(*h, cell.requestedHeight, cell.requestedPercent);
    return cell;
}

void TableSection::AddColumns(const ColumnFormat& format, int span)
{
    Changed();
    // Appends one copy of the format for each column spanned, at least 1 and at most 100.
    for (int i = std::clamp(span, 1, 100); i > 0; --i)
        columnFormats.push_back(format);
}

int TableSection::FreeColumnOfOpenRow()
{
    // Placing the grid again sets m_nextColumn to the first column in the last row that no row
    // span from above has taken.
    PlaceOnGrid();
    // Past the described columns there is none to look up (and none to index).
    return m_nextColumn < static_cast<int>(columnFormats.size()) ? m_nextColumn : -1;
}

void TableSection::PlaceOnGrid()
{
    // Which grid places are taken, row by row; a row span reaches at most the last row.
    const int rowCount = static_cast<int>(rows.size());
    // Rebuilt from nothing on every call, so the grid always reflects every cell added so far.
    std::vector<std::vector<char>> taken(rowCount);
    m_columnCount = 0;
    m_nextColumn = 0;
    for (int r = 0; r < rowCount; ++r) {
        int column = 0;
        for (TableCell& cell : rows[r]) {
            std::vector<char>& here = taken[r];
            // Skips the places that cells from rows above have already taken with their row spans.
            while (column < static_cast<int>(here.size()) && here[column])
                ++column;
            cell.row = r;
            // The column is pinned below kMaxSpan, and colSpan is cut so the cell ends by then.
            // The row span is cut at the last row: ROWSPAN 5 in the fourth of five rows (r = 3)
            // gives 2.
            cell.column = std::min(column, kMaxSpan - 1);
            cell.colSpan = std::clamp(cell.askedColSpan, 1, kMaxSpan - cell.column);
            cell.rowSpan = std::clamp(cell.askedRowSpan, 1, rowCount - r);
            // Marks each place the cell covers in every row it spans, growing that row's vector
            // when needed.
            for (int rr = r; rr < r + cell.rowSpan; ++rr) {
                std::vector<char>& line = taken[rr];
                if (static_cast<int>(line.size()) < cell.column + cell.colSpan)
                    line.resize(cell.column + cell.colSpan, 0);
                std::fill(line.begin() + cell.column, line.begin() + cell.column + cell.colSpan, 1);
            }
            column = cell.column + cell.colSpan;
            m_columnCount = std::max(m_columnCount, column);
        }
        // Only for the last row: the column the next cell added would take.
        if (r == rowCount - 1) {
            const std::vector<char>& here = taken[r];
            while (column < static_cast<int>(here.size()) && here[column])
                ++column;
            m_nextColumn = column;
        }
    }
    // Cells without a width of their own take their column's.
    for (auto& row : rows)
        for (TableCell& cell : row)
            if (cell.widthAttr == 0 && cell.column < static_cast<int>(columnFormats.size()) &&
                columnFormats[cell.column].width > 0) {
                // A cell without a WIDTH takes its column's width, but only when the column has a
                // format with a positive width.
                cell.widthAttr = columnFormats[cell.column].width;
                cell.isPercent = columnFormats[cell.column].isPercent;
            }
}

ColumnWidths TableSection::MeasureColumnsFor(int available, bool& percentages)
{
    // The grid is placed again first, so columns and spans are current before measuring.
    PlaceOnGrid();
    std::vector<CellMeasure> measures;
    percentages = false;
    for (auto& row : rows)
        for (TableCell& cell : row) {
            // A cell's content is measured once a layout cycle, however deep the table lies:
            // each table around it asks again.
            if (cell.measuredCycle != document.cycleNumber ||
                cell.measuredContent != document.contentGeneration) {
                cell.block->MeasureWidths(cell.measuredMin, cell.measuredMax);
                cell.measuredCycle = document.cycleNumber;
                cell.measuredContent = document.contentGeneration;
            }
            measures.push_back({cell.column, cell.colSpan, cell.measuredMin, cell.measuredMax,
                                cellSpacing, cell.widthAttr, cell.isPercent});
            // One percentage cell is enough to send both the column measure and Layout's width
            // distribution down the percentage path.
            percentages = percentages || cell.isPercent;
        }
    return MeasureColumns(measures, m_columnCount, percentages, available);
}

void TableSection::MeasureWidths(int& min, int& max)
{
    bool percentages = false;
    // Measured with no room, so the result is the content's own widths; frame counts both borders
    // and the spacing after the last column.
    const ColumnWidths c = MeasureColumnsFor(0, percentages);
    const int frame = 2 * border + cellSpacing;
    min = std::max(0, c.TotalMin() + frame);
    max = std::max(min, c.TotalMax() + frame);
    // A pixel WIDTH fixes both bounds, but never below the content's minimum; a percentage WIDTH
    // has no effect here.
    if (widthAttr > 0 && !widthPercent)
        max = min = std::max(min, widthAttr);
    if (caption) {
        // A caption wider than the table widens the whole.
        int captionMin = 0, captionMax = 0;
        caption->MeasureWidths(captionMin, captionMax);
        min = std::max(min, captionMin);
        // Both bounds rise only to the caption's minimum, the same width Layout uses to widen
        // outerWidth.
        max = std::max(max, captionMin);
    }
}

int TableSection::LayoutCell(TableCell& cell, int top, int& pos)
{
    // Each cell is a formatting context of its own: floats inside stay inside.
    const int left = m_layoutX + cell.x;
    // Clear and then Reset give the cell fresh float edges exactly as wide as the cell before its
    // block is laid out.
    cell.indents.Clear();
    cell.indents.Reset(left, left + cell.width);
    LayoutArgs args;
    args.x = left;
    args.y = top;
    args.refX = args.refY = 1000;
    args.availWidth = cell.width;
    args.indents = &cell.indents;
    int maxWidth = 0;
    const int height = cell.block->Layout(args, maxWidth, pos);
    // A block reaching above the page's top counts as unmovable; Layout compares this counter
    // before and after the cell to decide whether the cell may be moved later rather than laid out
    // again.
    if (cell.block->AboveTop())
        ++document.unmovableLayouts;
    // Floats hanging below the last line still make the cell as tall as their bottom.
    return std::max(height, cell.indents.FloatBottom() - top);
}

bool TableSection::MoveCell(TableCell& cell, int dy)
{
    // The float edges, the recorded top and the block move together; the result is the block's own
    // answer on whether the move was exact.
    cell.indents.MoveBy(dy);
    cell.laidTop += dy;
    return cell.block->MoveBy(dy);
}

bool TableSection::MoveBy(int dy)
{
    // Every cell and the caption are moved even after one has answered false; the result is true
    // only when all of them answered true.
    bool exact = SectionBase::MoveBy(dy);
    gridTop += dy;
    for (auto& row : rows)
        for (TableCell& cell : row)
            exact = MoveCell(cell, dy) && exact;
    if (caption) {
        m_captionIndents.MoveBy(dy);
        exact = caption->MoveBy(dy) && exact;
    }
    // Positions have changed, so any query index built before the move is dropped.
    ++document.layoutGeneration;
    return exact;
}

int TableSection::LayoutCaption(int top, int& pos)
{
    m_captionIndents.Clear();
    // The caption gets outerWidth, which is at least as wide as the grid.
    m_captionIndents.Reset(m_captionX, m_captionX + outerWidth);
    LayoutArgs args;
    args.x = m_captionX;
    args.y = top;
    args.refX = args.refY = 1000;
    args.availWidth = outerWidth;
    args.indents = &m_captionIndents;
    int maxWidth = 0;
    const int height = caption->Layout(args, maxWidth, pos);
    if (caption->AboveTop())
        ++document.unmovableLayouts;
    return std::max(height, m_captionIndents.FloatBottom() - top);
}

int TableSection::HeightRequest(int availHeight) const
{
    if (heightAttr <= 0)
        return 0;
    // A percentage is taken of the available height, with a negative height counted as 0: 50% of
    // 600 gives 300. No HEIGHT, or zero, asks for nothing.
    return heightPercent ? MulDivWin(std::max(0, availHeight), heightAttr, 100) : heightAttr;
}

std::vector<RowNeed> TableSection::RowNeeds(int room) const
{
    std::vector<RowNeed> needs(rows.size());
    int maxSpan = 1;
    // The widest row span sets how many passes follow, one for each span length.
    ForEachCell([&](const TableCell& cell) { maxSpan = std::max(maxSpan, cell.rowSpan); });
    // Rows from cells of span 1 first, then the spanning cells spread what their rows lack.
    for (int span = 1; span <= maxSpan; ++span)
        ForEachCell([&](const TableCell& cell) {
            if (cell.rowSpan != span)
                return;
            const RowFormat& row = rowFormats[cell.row];
            const int pixels = std::max(cell.requestedHeight, row.height);
            const int percent = std::max(cell.requestedPercent, row.percent);
            // The spacing between the spanned rows already counts toward the height, so it is
            // taken off: span 3 with spacing 2 removes 4 pixels.
            const int between = (span - 1) * cellSpacing;
            int content = cell.contentHeight;
            int desired = 0;
            bool specified = false;
            // A pixel height from the cell or its row raises the content's need and marks it as
            // specified. Otherwise a percentage becomes desired pixels of the room, marked as
            // specified only when there is room.
            if (pixels > 0) {
                content = std::max(content, pixels);
                specified = true;
            } else if (percent > 0) {
                desired = MulDivWin(percent, std::max(0, room), 100);
                specified = room > 0;
            }
            SpreadSpanningCell(needs, cell.row, span, std::max(0, content - between),
                               std::max(0, desired - between), specified);
        });
    return needs;
}

int TableSection::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    // Bumped at both the start and the end, so no query index built during the layout is used
    // afterwards.
    ++document.layoutGeneration;
    firstPos = pos;
    const int available = std::clamp(args.availWidth, 0, kMaxTableWidth);
    const int frame = 2 * border + cellSpacing;
    int request = 0;
    // A percentage WIDTH is taken of the clamped available width: 50% of 800 gives 400.
    if (widthAttr > 0)
        request = widthPercent ? available * widthAttr / 100 : widthAttr;

    // The columns' room leaves out the frame: a request of 400 with border 1 and spacing 2 leaves
    // 400 - 4 = 396.
    const int room = std::max(0, (request > 0 ? request : available) - frame);
    bool percentages = false;
    ColumnWidths c = MeasureColumnsFor(room, percentages);
    if (percentages && request > 0)
        WidthsForTableWidth(c, room);
    else if (percentages)
        WidthsForAvailable(c, room, 0);
    else
        WidthsAbsolute(c, room, request > 0);
    columnWidths = c.widths;
    // columnX[i] is column i's left edge, starting after the left border; a cell starts one
    // cellSpacing to the right of its column's edge.
    std::vector<int> columnX(m_columnCount + 1, border);
    for (int i = 0; i < m_columnCount; ++i)
        columnX[i + 1] = columnX[i] + columnWidths[i];
    // The last column edge plus the trailing spacing and the right border. With border 1, spacing
    // 2 and columns of 100 and 50, that is 151 + 2 + 1 = 154.
    tableWidth = std::max(0, columnX[m_columnCount] + cellSpacing + border);

    // A caption wider than the table widens the whole; the table is centred under it.
    outerWidth = tableWidth;
    if (caption) {
        int captionMin = 0, captionMax = 0;
        caption->MeasureWidths(captionMin, captionMax);
        // Widened only to the caption's minimum width, capped at kMaxTableWidth.
        outerWidth = std::max(tableWidth, std::min(captionMin, kMaxTableWidth));
    }
    tableLeft = 0;
    // Centring and right alignment use the whole available width; the grid is then centred inside
    // outerWidth when a wider caption sets that width.
    if (align == Align::Middle)
        tableLeft = std::max(0, (available - outerWidth) / 2);
    else if (align == Align::Right)
        tableLeft = std::max(0, available - outerWidth);
    m_captionX = args.x + tableLeft;
    m_layoutX = m_captionX + (outerWidth - tableWidth) / 2;

    boxTop = inkTop = args.y;
    captionHeight = 0;
    // A top caption is laid out first, and the grid starts below it.
    if (caption && captionOnTop)
        captionHeight = LayoutCaption(args.y, pos);
    gridTop = args.y + captionHeight;

    // First pass: each cell's content height in its width, laid out where it most likely stays:
    // at the top of its row, below the rows above as tall as their cells need. The second pass
    // moves a cell that moved down (centred, at the bottom, its row stretched) with everything
    // in it, laid out already for its width, so nested tables are laid out once each rather
    // than twice for every table around them.
    const int rowCount = static_cast<int>(rows.size());
    // Saved so the second pass can hand out positions again in the same order.
    const int startPos = pos;
    // Each row starts border + cellSpacing below the grid top; the first pass fills rowY using
    // each row's tallest single-row cell.
    std::vector<int> rowY(rowCount + 1, border + cellSpacing);
    for (int r = 0; r < rowCount; ++r) {
        int tallest = 0;
        for (TableCell& cell : rows[r]) {
            cell.x = columnX[cell.column] + cellSpacing;
            // A cell spans its columns minus one spacing. With border 1, spacing 2 and columns 100
            // and 50, columnX is 1, 101, 151, and a cell over both columns sits at 3 and is 148
            // wide.
            cell.width = std::max(
                0, columnX[cell.column + cell.colSpan] - columnX[cell.column] - cellSpacing);
            cell.laidTop = gridTop + rowY[r];
            cell.laidPos = pos;
            const unsigned unmovableBefore = document.unmovableLayouts;
            cell.contentHeight = LayoutCell(cell, cell.laidTop, pos);
            cell.laidEnd = pos;
            // The cell can be moved later only when its layout left the unmovable counter
            // unchanged.
            cell.movable = document.unmovableLayouts == unmovableBefore;
            // Spanning cells do not size a row here; RowNeeds spreads their height later.
            if (cell.rowSpan == 1)
                tallest = std::max(
                    {tallest, cell.contentHeight, cell.requestedHeight, rowFormats[r].height});
        }
        rowY[r + 1] = rowY[r] + tallest + cellSpacing;
    }
    // The rows' heights, stretched to a requested table height.
    const int heightRoom =
        std::max(0, HeightRequest(args.availHeight) - frame - rowCount * cellSpacing);
    rowHeights = RowHeightsFor(RowNeeds(heightRoom), heightRoom);

    // Second pass: the cells at their rows, moved down by their vertical alignment.
    for (int r = 0; r < rowCount; ++r)
        rowY[r + 1] = rowY[r] + rowHeights[r] + cellSpacing;
    // Positions are handed out again; a cell is kept only when pos reaches it at its original
    // laidPos.
    pos = startPos;
    for (auto& row : rows)
        for (TableCell& cell : row) {
            cell.y = rowY[cell.row];
            // A cell runs down to the bottom of its last spanned row, less the spacing below it.
            cell.height = rowY[cell.row + cell.rowSpan] - cellSpacing - cell.y;
            const int slack = std::max(0, cell.height - cell.contentHeight);
            // A cell 100 high with content 60 is offset 20 in the middle and 40 at the bottom.
            const int offset = cell.vAlign == CellAlign::Middle   ? slack / 2
                               : cell.vAlign == CellAlign::Bottom ? slack
                                                                  : 0;
            const int top = gridTop + cell.y + offset;
            // A list item around the table still waiting for its first baseline takes it from a
            // cell laid out.
            const bool movable = document.moveCells && cell.movable &&
                                 !(document.firstLineBaseline && *document.firstLineBaseline == 0);
            // Only down: what lay just below the top might reach above it.
            const bool moved = pos == cell.laidPos && movable && top > cell.laidTop &&
                               MoveCell(cell, top - cell.laidTop);
            if (moved)
                ++document.movedCells;
            // A cell is kept when nothing before it changed its positions and it already stands at
            // its top or has just been moved there; otherwise it is laid out again at its final
            // top, which also hands out its positions.
            if (pos == cell.laidPos && (top == cell.laidTop || moved))
                pos = cell.laidEnd;
            else
                LayoutCell(cell, top, pos);
        }
    // With no rows, the grid is still as tall as the frame plus one more border.
    gridHeight = std::max(0, rowCount > 0 ? rowY[rowCount] + border : frame + border);
    int height = captionHeight + gridHeight;
    if (caption && !captionOnTop) {
        // A bottom caption goes below the finished grid, and its height is added to the table's.
        captionHeight = LayoutCaption(gridTop + gridHeight, pos);
        height += captionHeight;
    }

    posCount = pos - firstPos;
    originY = args.y;
    boxLeft = m_captionX;
    layoutHeight = paintHeight = height;
    boxBottom = inkBottom = args.y + height;
    maxWidth = outerWidth;
    // The picture's size is read only when images are shown and the document can report sizes;
    // otherwise it stays zero.
    m_backgroundWidth = m_backgroundHeight = 0;
    if (document.imagesShown && !backgroundImage.empty() && document.imageSize)
        if (const auto size = document.imageSize(backgroundImage)) {
            m_backgroundWidth = size->width;
            m_backgroundHeight = size->height;
        }
    ++document.layoutGeneration;
    return height;
}

const TableSection::QueryIndex& TableSection::Query() const
{
    QueryIndex& index = m_query;
    // The index is used only when it was built for the current layoutGeneration; otherwise it is
    // rebuilt from the blocks in query order.
    if (index.built && index.generation == document.layoutGeneration)
        return index;
    index.blocks = BlocksInOrder();
    const std::size_t count = index.blocks.size();
    index.sections.Build(
        document.layoutGeneration, count, [&](std::size_t i) { return index.blocks[i]; }, false);
    // A block answers a point with its title anywhere (the title's rectangle is where it was
    // last painted), and with a link only inside the ink of its cell's sections.
    std::vector<Interval> hits(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Block& block = *index.blocks[i];
        if (block.displayNone)
            continue;
        hits[i] = !block.blockTitle.empty() ? Interval::All() : block.cell.Index().ink.Hull();
    }
    index.hits.Build(hits);
    index.cells.clear();
    std::vector<Interval> cellRows;
    for (const auto& row : rows)
        for (const TableCell& cell : row) {
            index.cells.push_back(&cell);
            // Cell rows are stored relative to the grid top, as CaretAtPoint's fromGrid is; a cell
            // without height matches no Y.
            cellRows.push_back(cell.height > 0 ? Interval{cell.y, static_cast<std::int64_t>(cell.y) +
                                                                    cell.height - 1}
                                               : Interval{});
        }
    index.cellRows.Build(cellRows);
    index.generation = document.layoutGeneration;
    index.built = true;
    return index;
}

void TableSection::PrepareQueries() const
{
    for (const Block* block : Query().blocks)
        block->PrepareQueries();
}

Interval TableSection::PositionReach() const
{
    return Query().sections.reach.Hull();
}

bool TableSection::SourceReach(std::int64_t& first, std::int64_t& last) const
{
    return Query().sections.SourceHull(first, last);
}

std::vector<Block*> TableSection::BlocksInOrder() const
{
    std::vector<Block*> blocks;
    if (caption && captionOnTop)
        blocks.push_back(caption.get());
    ForEachCell([&](const TableCell& cell) { blocks.push_back(cell.block.get()); });
    if (caption && !captionOnTop)
        blocks.push_back(caption.get());
    return blocks;
}

void TableSection::PaintFrames(const PaintArgs& args, int left, int top) const
{
    // Without an explicit border colour, the raised and sunken sides fall back to the system
    // button highlight and shadow.
    const std::uint32_t light = ResolveColor(
        lightColor != kNoneColor ? lightColor : 0xFF000000u + kButtonHighlight, document.fonts);
    const std::uint32_t dark = ResolveColor(
        darkColor != kNoneColor ? darkColor : 0xFF000000u + kButtonShadow, document.fonts);
    const FrameColors colors{light, dark};
    auto frame = [&](const Rect& outer, int width, bool raised) {
        DrawBorder3D(args.plan->commands, outer, width, raised, colors);
    };
    // The outer frame is raised and as wide as BORDER; with BORDER 0 no frame is drawn at all, not
    // even the cell lines.
    if (border > 0)
        frame({left, top, left + tableWidth, top + gridHeight}, border, true);
    if (border <= 0)
        return;
    // A sunken line around every cell that shows something; empty cells get none.
    for (const auto& row : rows)
        for (const TableCell& cell : row)
            if (cell.framed && !cell.block->cell.sections.empty())
                frame({left + cell.x, top + cell.y, left + cell.x + cell.width,
                       top + cell.y + cell.height},
                      1, false);
}

int TableSection::Paint(const PaintArgs& args)
{
    // The distance from the x the table was laid out at (m_captionX - tableLeft) to the x of this
    // paint, so the whole table follows the caller's x.
    const int shift = args.x - (m_captionX - tableLeft);
    const int left = m_layoutX + shift;
    const int top = gridTop - document.scrollY;
    // A table lying wholly outside the clip adds nothing but still returns its bottom.
    if (originY - document.scrollY > args.plan->clip.bottom ||
        originY + layoutHeight - document.scrollY < args.plan->clip.top)
        return originY + layoutHeight;
    if (caption) {
        // The caption's float edges are reset to where it is painted now.
        m_captionIndents.Reset(m_captionX + shift, m_captionX + shift + outerWidth);
        PaintArgs child = args;
        child.indents = &m_captionIndents;
        child.x = m_captionX + shift;
        caption->Paint(child);
    }
    const Rect grid{left, top, left + tableWidth, top + gridHeight};
    if (background != kNoneColor)
        args.plan->commands.push_back(FillCommand{grid, ResolveColor(background, document.fonts)});
    // The picture inside the frame, its first copy at the top left corner.
    const Rect inside{grid.left + border, grid.top + border, grid.right - border,
                      grid.bottom - border};
    for (const Rect& tile : BackgroundTiles(inside, m_backgroundWidth, m_backgroundHeight,
                                            BackgroundPlacement{}, args.plan->clip))
        args.plan->commands.push_back(ImageCommand{tile, backgroundImage, true, inside});
    for (auto& row : rows)
        for (TableCell& cell : row) {
            // Cells wholly outside the clip are skipped.
            if (gridTop + cell.y - document.scrollY > args.plan->clip.bottom ||
                gridTop + cell.y + cell.height - document.scrollY < args.plan->clip.top)
                continue;
            cell.indents.Reset(left + cell.x, left + cell.x + cell.width);
            PaintArgs child = args;
            child.indents = &cell.indents;
            child.x = left + cell.x;
            // What does not fit its cell (a long preformatted line, a negative margin) is cut at
            // the cell's edges.
            const Rect box{left + cell.x, top + cell.y, left + cell.x + cell.width,
                           top + cell.y + cell.height};
            // Every clip is paired with a restore after the block, so the clip after each cell is
            // the same as before it.
            args.plan->commands.push_back(ClipCommand{box});
            cell.block->Paint(child);
            args.plan->commands.push_back(ClipCommand{{}, true});
        }
    // Frames are drawn last, over the cells' content.
    PaintFrames(args, left, top);
    return originY + layoutHeight;
}

int TableSection::HitLink(int x, int y, LinkHit& hit)
{
    if (document.indexedQueries) {
        const QueryIndex& index = Query();
        // Only blocks whose hit interval holds the Y are asked, in the order of BlocksInOrder; the
        // first nonzero flags win.
        for (int i = index.hits.Next(0, y); i >= 0; i = index.hits.Next(i + 1, y))
            if (const int flags = index.blocks[static_cast<std::size_t>(i)]->HitLink(x, y, hit))
                return flags;
        return 0;
    }
    for (Block* block : BlocksInOrder())
        if (const int flags = block->HitLink(x, y, hit))
            return flags;
    return 0;
}

int TableSection::CaretAtPoint(int x, int y, CaretHit& caret)
{
    // The caption is asked first, and only within its band, top or bottom.
    if (caption) {
        const int top = captionOnTop ? originY : gridTop + gridHeight;
        if (y >= top && y < top + captionHeight)
            if (const int pos = caption->CaretAtPoint(x, y, caret); pos >= 0)
                return pos;
    }
    if (document.indexedQueries) {
        const QueryIndex& index = Query();
        // Taken relative to the grid top to match cellRows; a cell is asked only when its row band
        // holds the Y.
        const std::int64_t fromGrid = static_cast<std::int64_t>(y) - gridTop;
        for (int i = index.cellRows.Next(0, fromGrid); i >= 0;
             i = index.cellRows.Next(i + 1, fromGrid))
            if (const int pos =
                    index.cells[static_cast<std::size_t>(i)]->block->CaretAtPoint(x, y, caret);
                pos >= 0)
                return pos;
        return -1;
    }
    for (auto& row : rows)
        for (TableCell& cell : row) {
            const int top = gridTop + cell.y;
            if (y >= top && y < top + cell.height)
                if (const int pos = cell.block->CaretAtPoint(x, y, caret); pos >= 0)
                    return pos;
        }
    return -1;
}

int TableSection::DocIndexOf(int sourceIndex, bool prev) const
{
    if (document.indexedQueries) {
        // The cells in order for both directions.
        const QueryIndex& index = Query();
        // For a previous index, the candidates are blocks whose first source index is at or below
        // it; otherwise, blocks whose last is at or above it.
        const IntervalSearch& search = prev ? index.sections.sourceBefore : index.sections.sourceAfter;
        for (int i = search.Next(0, sourceIndex); i >= 0; i = search.Next(i + 1, sourceIndex))
            if (const int found = index.blocks[static_cast<std::size_t>(i)]->DocIndexOf(sourceIndex, prev);
                found >= 0)
                return found;
        return -1;
    }
    for (const Block* block : BlocksInOrder())
        if (const int found = block->DocIndexOf(sourceIndex, prev); found >= 0)
            return found;
    return -1;
}

bool TableSection::PointOfCaret(int pos, bool measure, int& x, int& y)
{
    // As in a cell: the cell holding the position's character first, then an end.
    if (document.indexedQueries) {
        const QueryIndex& index = Query();
        // Holders come first, so the block whose character it is wins over one whose reach only
        // ends there.
        for (const IntervalSearch* search : {&index.sections.holders, &index.sections.reach})
            for (int i = search->Next(0, pos); i >= 0; i = search->Next(i + 1, pos))
                if (index.blocks[static_cast<std::size_t>(i)]->PointOfCaret(pos, measure, x, y))
                    return true;
        return false;
    }
    // Without an index, the same two passes walk every block: holders first, then any block that
    // answers.
    for (Block* block : BlocksInOrder())
        if (HoldsPosition(*block, pos) && block->PointOfCaret(pos, measure, x, y))
            return true;
    for (Block* block : BlocksInOrder())
        if (block->PointOfCaret(pos, measure, x, y))
            return true;
    return false;
}

const SectionBase* TableSection::SectionHolding(int pos) const
{
    if (document.indexedQueries) {
        const QueryIndex& index = Query();
        const IntervalSearch& reach = index.sections.reach;
        for (int i = reach.Next(0, pos); i >= 0; i = reach.Next(i + 1, pos))
            if (const SectionBase* found = index.blocks[static_cast<std::size_t>(i)]->SectionHolding(pos))
                return found;
        return nullptr;
    }
    for (const Block* block : BlocksInOrder())
        if (const SectionBase* found = block->SectionHolding(pos))
            return found;
    return nullptr;
}

bool TableSection::CharAt(int pos, char16_t& ch) const
{
    if (document.indexedQueries) {
        const QueryIndex& index = Query();
        const IntervalSearch& reach = index.sections.reach;
        for (int i = reach.Next(0, pos); i >= 0; i = reach.Next(i + 1, pos))
            if (index.blocks[static_cast<std::size_t>(i)]->CharAt(pos, ch))
                return true;
        return false;
    }
    for (const Block* block : BlocksInOrder())
        if (block->CharAt(pos, ch))
            return true;
    return false;
}

void TableSection::RegisterPositions(std::vector<SectionBase*>& list)
{
    // Cells and caption register in query order, each through its own block.
    for (Block* block : BlocksInOrder())
        block->RegisterPositions(list);
}

void TableSection::Dump(std::string& out, int depth) const
{
    DumpBox(out, depth, "table");
    if (caption && captionOnTop) {
        DumpLine(out, depth + 1, "caption", {{"h", captionHeight}});
        caption->Dump(out, depth + 2);
    }
    std::string widths;
    // The column widths go into the dump line separated by spaces, and the row heights the same
    // way below.
    for (int w : columnWidths)
        widths += (widths.empty() ? "" : " ") + std::to_string(w);
    std::string heights;
    for (int h : rowHeights)
        heights += (heights.empty() ? "" : " ") + std::to_string(h);
    DumpLine(out, depth + 1, "columns", {{"width", tableWidth}}, widths);
    DumpLine(out, depth + 1, "rows", {{"count", static_cast<int>(rows.size())}}, heights);
    ForEachCell([&](const TableCell& cell) {
        DumpLine(out, depth + 1, "cell",
                 {{"row", cell.row},
                  {"col", cell.column},
                  {"x", cell.x},
                  {"y", cell.y},
                  {"w", cell.width},
                  {"h", cell.height}});
        cell.block->Dump(out, depth + 2);
    });
    if (caption && !captionOnTop) {
        DumpLine(out, depth + 1, "caption", {{"h", captionHeight}});
        caption->Dump(out, depth + 2);
    }
}

}  // namespace htmlview
