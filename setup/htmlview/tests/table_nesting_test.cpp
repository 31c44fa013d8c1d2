#include <gtest/gtest.h>

#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/tests/nested_tables.h"
#include "setup/htmlview/tests/table_fixture.h"

namespace {

using namespace htmlview;

// The innermost paragraph's box lies inside every table around it, and each table inside the
// one around it.
void ExpectNestedInside(const std::vector<const TableSection*>& tables, const Block& paragraph)
{
    ASSERT_FALSE(tables.empty());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TableSection& t = *tables[i];
        SCOPED_TRACE("table " + std::to_string(i));
        const int top = t.originY, bottom = t.originY + t.layoutHeight;
        const int left = t.boxLeft, right = t.boxLeft + t.tableWidth;
        EXPECT_GE(paragraph.boxTop, top);
        EXPECT_LE(paragraph.contentBottom, bottom);
        EXPECT_GE(paragraph.boxLeft, left);
        EXPECT_LE(paragraph.boxLeft + paragraph.contentWidth, right);
        if (i + 1 < tables.size()) {
            const TableSection& inner = *tables[i + 1];
            EXPECT_GT(inner.originY, top);
            EXPECT_LT(inner.originY + inner.layoutHeight, bottom);
            EXPECT_GT(inner.boxLeft, left);
            EXPECT_LT(inner.boxLeft + inner.tableWidth, right);
        }
    }
}

// The paragraph holding the innermost text: the first block in the last cell of the table.
const Block* InnermostParagraph(const TableSection& innermost)
{
    if (innermost.rows.empty() || innermost.rows.back().empty())
        return nullptr;
    for (const auto& section : innermost.rows.back().back().block->cell.sections)
        if (const auto* block = dynamic_cast<const Block*>(section.get()))
            return block;
    return nullptr;
}

// Every table lays its cells out once, not once for each table around it: a page whose text
// lies 64 tables deep is laid out, its text inside all of them. The builder keeps ten tables of a
// page nested deeper; the deeper nesting is made from the same pieces.
TEST_F(TableLayoutTest, TextSixtyFourTablesDeepIsLaidOutInsideEveryTable)
{
    std::string html;
    for (int i = 0; i < 64; ++i)
        html += "<table><tr><td>";
    html += "<p>innermost words</p>";
    for (int i = 0; i < 64; ++i)
        html += "</td></tr></table>";
    Build(html, 600);
    const auto page = Tables();
    ASSERT_EQ(page.size(), 10u);
    const Block* paragraph = InnermostParagraph(*page.back());
    ASSERT_NE(paragraph, nullptr) << document.DumpLayout();
    ExpectNestedInside(page, *paragraph);

    Document deep{measurer, fonts};
    const std::vector<TableSection*> made = nested_tables::Build(
        deep, codePages, "<p>innermost words</p><p>and a second paragraph</p>", 64);
    ASSERT_EQ(made.size(), 64u);
    EXPECT_GT(deep.Layout(600, 0), 0);
    std::vector<const TableSection*> tables;
    Collect(deep.cell, tables);
    ASSERT_EQ(tables.size(), 64u);
    paragraph = InnermostParagraph(*tables.back());
    ASSERT_NE(paragraph, nullptr);
    ExpectNestedInside(tables, *paragraph);
    // Each level adds its cell's padding (1 on each side) and the spacing (2 on each side).
    for (std::size_t i = 0; i + 1 < tables.size(); ++i) {
        ExpectSound(*tables[i]);
        EXPECT_EQ(tables[i]->tableWidth - tables[i + 1]->tableWidth, 6) << i;
        EXPECT_EQ(tables[i]->layoutHeight - tables[i + 1]->layoutHeight, 6) << i;
    }
}

// A cell laid out in the first pass where it stays is not laid out again; one that moves (a
// shorter cell beside a taller one, centred) is, and ends where the rows put it.
TEST_F(TableLayoutTest, CellsThatMoveAfterTheirRowIsMeasuredAreLaidOutAgain)
{
    Build(
        "<table cellspacing=0 cellpadding=0><tr><td>a<td>b<br>c<br>d<td valign=bottom>"
        "<table cellspacing=0 cellpadding=0><tr><td>e</table></table>");
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 2u);
    const TableSection& outer = *tables[0];
    const TableSection& inner = *tables[1];
    ASSERT_EQ(outer.rowHeights, std::vector<int>{3 * 18});
    const TableCell& middle = outer.rows[0][0];
    EXPECT_EQ(middle.block->originY - outer.originY, 18) << document.DumpLayout();
    EXPECT_EQ(inner.originY - outer.originY, 2 * 18) << document.DumpLayout();
    const auto* text =
        dynamic_cast<const TextSection*>(inner.rows[0][0].block->cell.sections[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->originY, inner.originY);
    ExpectSound(outer);
    ExpectSound(inner);
}

}  // namespace
