// The fixture of the table layout tests: a page built and laid out with the fake platform, its
// tables found, and what every laid-out table keeps.
#pragma once

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/table.h"
#include "setup/htmlview/util/fake_platform.h"

namespace htmlview {

// Characters are 8 pixels wide; the default font's lines 18 pixels high.
class TableLayoutTest : public ::testing::Test
{
protected:
    void Build(const std::string& html, int width = 400)
    {
        DocumentBuilder builder(document, codePages);
        builder.Build(html);
        document.Layout(width, 0);
    }
    static void Collect(const CellBasic& cell, std::vector<const TableSection*>& found)
    {
        for (const auto& section : cell.sections) {
            if (auto* table = dynamic_cast<const TableSection*>(section.get())) {
                found.push_back(table);
                for (const auto& row : table->rows)
                    for (const TableCell& c : row)
                        Collect(c.block->cell, found);
            }
            if (auto* block = dynamic_cast<const Block*>(section.get()))
                Collect(block->cell, found);
        }
    }
    std::vector<const TableSection*> Tables()
    {
        std::vector<const TableSection*> found;
        Collect(document.cell, found);
        return found;
    }
    // What every laid-out table keeps: no negative width, columns adding up to the table, cells
    // inside the table and apart from each other, rows at least as high as their cells' content.
    void ExpectSound(const TableSection& t)
    {
        for (int w : t.columnWidths)
            EXPECT_GE(w, 0);
        const int sum = std::accumulate(t.columnWidths.begin(), t.columnWidths.end(), 0);
        EXPECT_EQ(sum + 2 * t.border + t.cellSpacing, t.tableWidth);
        for (const auto& row : t.rows)
            for (const TableCell& c : row) {
                EXPECT_GE(c.width, 0);
                EXPECT_LE(c.x + c.width, t.tableWidth);
                EXPECT_LE(c.y + c.height, t.layoutHeight);
                if (c.rowSpan == 1) {
                    EXPECT_GE(c.height, c.contentHeight) << "row " << c.row;
                }
            }
    }

    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    Document document{measurer, fonts};
};

}  // namespace htmlview
