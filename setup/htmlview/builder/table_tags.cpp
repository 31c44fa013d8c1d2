// The table tags: TABLE opens a table section, TR a row, TD and TH its cells with their
// alignment, colours and pictures taken from the row, the column and the table; COL and COLGROUP
// describe columns and CAPTION the caption. The table's end hands it to the cell around it.
#include <optional>

#include "setup/htmlview/builder/open_element.h"
#include "setup/htmlview/builder/presentational.h"
#include "setup/htmlview/parser/tokenizer.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

void DocumentBuilder::TableTag(Sym s)
{
    if (m_stack.size() >= kMaxDepth)
        return;
    const AttributeList& attributes = m_tokenizer->Attributes();
    if (s == Sym::Table) {
        // Deeper tables are flattened: their rows and cells go to the table around them.
        if (m_tableDepth >= kMaxTableDepth)
            return;
        EndSection();
        Push(Sym::Table, "table");
        Open& opened = *m_stack.back();
        opened.table = std::make_unique<TableSection>(m_document, attributes);
        // A picture of the table's style wins over BACKGROUND, a colour over BGCOLOR (for the
        // cells that take the table's colour too).
        if (!BackgroundImageOf(opened.properties).empty())
            opened.table->backgroundImage.clear();
        if (const std::uint32_t styled = BackgroundColorOf(opened.properties); styled != kNoColor)
            opened.table->background = styled;
        opened.savedListLevel = m_listLevel;
        opened.savedNoBreak = m_noBreak;
        m_listLevel = 0;
        m_noBreak = 0;
        ++m_tableDepth;
        return;
    }
    std::size_t tableIndex = 0, rowIndex = 0;
    for (std::size_t i = m_stack.size(); i-- > 1 && tableIndex == 0;) {
        if (m_stack[i]->symbol == Sym::Table)
            tableIndex = i;
        else if (m_stack[i]->symbol == Sym::Tr && rowIndex == 0)
            rowIndex = i;
    }
    if (tableIndex == 0)
        return;    // row and cell tags outside a table are skipped
    EndSection();  // text before the first cell is shown before the table
    TableSection& table = *m_stack[tableIndex]->table;
    if (s == Sym::Col || s == Sym::Colgroup) {
        // Columns are described before the first row only.
        if (!table.rows.empty())
            return;
        Open& owner = *m_stack[tableIndex];
        int span = 1;
        const ColumnFormat format = ColumnFormatOf(attributes, owner.columnDefaults, span);
        if (s == Sym::Colgroup)
            owner.columnDefaults = format;
        else
            table.AddColumns(format, span);
        return;
    }
    if (s == Sym::Caption) {
        // The cell ends; the row stays open for the cells after the caption.
        Pop((rowIndex != 0 ? rowIndex : tableIndex) + 1);
        const Attribute* align = attributes.Find(Sym::Align);
        const bool onTop = !align || LowerAscii(Trim(align->value)) != "bottom";
        Properties& p = Push(Sym::Caption, "caption");
        FontFor(p);
        m_stack.back()->block = &table.CaptionBlock(p, onTop);
        return;
    }
    if (s == Sym::Tr || rowIndex == 0) {
        Pop(tableIndex + 1);
        table.StartRow(s == Sym::Tr ? &attributes : nullptr);
        Properties& row = Push(Sym::Tr, "tr");
        if (s == Sym::Tr) {
            ApplyBlockAlign(row, attributes);
            m_stack.back()->rowAlign = VerticalAlignOf(attributes, CellAlign::Middle);
            if (const Attribute* color = attributes.Find(Sym::Bgcolor))
                m_stack.back()->rowBackground =
                    ParseColor(color->value, false).value_or(kNoneColor);
            // The row's style colour wins over its BGCOLOR, as a cell's does.
            if (const std::uint32_t styled = BackgroundColorOf(row); styled != kNoColor)
                m_stack.back()->rowBackground = styled;
            if (const Attribute* image = attributes.Find(Sym::Background))
                m_stack.back()->rowImage = Trim(image->value);
        }
        rowIndex = m_stack.size() - 1;
        if (s == Sym::Tr)
            return;
    }
    Pop(rowIndex + 1);
    CellAlign vAlign = VerticalAlignOf(attributes, m_stack[rowIndex]->rowAlign);
    Properties& p = Push(s, s == Sym::Th ? "th" : "td");
    // A described column's alignment wins over the cell's own.
    if (const int column = table.columnFormats.empty() ? -1 : table.FreeColumnOfOpenRow();
        column >= 0) {
        const ColumnFormat& format = table.columnFormats[column];
        if (!format.align.empty())
            p.AssignPresentational(TextAlign, format.align);
        if (format.vAlign)
            vAlign = *format.vAlign;
    }
    ApplyBlockAlign(p, attributes);
    p.AssignPresentational(TextAlign, std::string(s == Sym::Th ? "center" : "left"));
    const bool framed = ApplyCellAttributes(p, attributes, table.cellPadding, table.border > 0);
    // Without a colour of its own a cell shows its row's, else its table's; not the table's
    // under a table picture, which shows through the cells instead.
    const bool tablePicture = !table.backgroundImage.empty() ||
                              !BackgroundImageOf(m_stack[tableIndex]->properties).empty();
    for (const std::uint32_t color :
         {m_stack[rowIndex]->rowBackground, tablePicture ? kNoneColor : table.background})
        if (color != kNoneColor && color != kNoColor)
            p.AssignPresentational(BackgroundColor, static_cast<int>(color));
    // A cell's BACKGROUND picture, else its row's; the style's own picture wins over both.
    const Attribute* image = attributes.Find(Sym::Background);
    const std::string picture =
        image ? std::string(Trim(image->value)) : m_stack[rowIndex]->rowImage;
    if (!picture.empty())
        p.AssignPresentational(BackgroundImage, "url(" + picture + ")");
    // The style's vertical-align wins over VALIGN.
    if (const std::string* align = p.Text(VerticalAlign); align && p.IsExplicit(VerticalAlign)) {
        const std::string a = LowerAscii(Trim(*align));
        if (a == "top" || a == "text-top")
            vAlign = CellAlign::Top;
        else if (a == "middle")
            vAlign = CellAlign::Middle;
        else if (a == "bottom" || a == "text-bottom")
            vAlign = CellAlign::Bottom;
    }
    FontFor(p);
    // A width in percent in the cell's style is its column's percentage (below 100), as WIDTH
    // gives one; the cell's content fills the cell.
    const std::optional<int> percent = CellWidthPercentOf(p, m_document.fonts);
    if (percent)
        p.SetValue(Width, std::string("auto"));
    auto block = std::make_unique<Block>(m_document, p);
    Block* raw = block.get();
    TableCell& cell = table.AddCell(std::move(block), attributes, vAlign);
    cell.framed = framed;
    if (percent && *percent > 0 && *percent < 100) {
        cell.widthAttr = *percent * 10;
        cell.isPercent = true;
    }
    m_stack.back()->block = raw;
    // NOWRAP keeps the cell's text on one line, unless the cell is given a width in pixels.
    const Attribute* width = attributes.Find(Sym::Width);
    if (attributes.Find(Sym::Nowrap) && (!width || width->value.find('%') != std::string::npos)) {
        m_stack.back()->noWrap = true;
        ++m_noBreak;
    }
}

}  // namespace htmlview
