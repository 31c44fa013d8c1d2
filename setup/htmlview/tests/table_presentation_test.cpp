#include <gtest/gtest.h>

#include <optional>

#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/tests/table_fixture.h"

namespace {

using namespace htmlview;

// A command of a paint plan with the clip rectangles its clip commands put in force around it.
struct Painted
{
    PaintCommand command;
    std::vector<Rect> clips;
};

std::vector<Painted> WithClips(const PaintPlan& plan, bool& balanced)
{
    std::vector<Painted> painted;
    std::vector<Rect> clips;
    balanced = true;
    for (const PaintCommand& command : plan.commands) {
        if (const auto* clip = std::get_if<ClipCommand>(&command)) {
            if (!clip->restore)
                clips.push_back(clip->rect);
            else if (clips.empty())
                balanced = false;
            else
                clips.pop_back();
            continue;
        }
        painted.push_back({command, clips});
    }
    balanced = balanced && clips.empty();
    return painted;
}

Rect ScreenBox(const TableSection& table, const TableCell& cell, int scrollY)
{
    const int left = table.boxLeft + (table.outerWidth - table.tableWidth) / 2;
    const int top = table.gridTop - scrollY;
    return {left + cell.x, top + cell.y, left + cell.x + cell.width, top + cell.y + cell.height};
}

// BACKGROUND tiles its picture over the grid inside the frame, from its top left corner, on the
// table's colour and under the cells; cells without a colour of their own let it show instead of
// taking the table's colour. A picture in the table's style wins over the attribute.
TEST_F(TableLayoutTest, BackgroundPictureTilesTheGridUnderTheCells)
{
    document.imageSize = [](const std::string& source) -> std::optional<ImageSize> {
        if (source == "tile.gif" || source == "style.gif")
            return ImageSize{10, 10};
        return std::nullopt;
    };
    Build(
        "<table background=tile.gif bgcolor=#ff0000 border=1 cellspacing=2 cellpadding=0>"
        "<tr><td>a<td bgcolor=#00ff00>b</table>"
        "<table background=tile.gif bgcolor=#ff0000 style=\"background-image:url(style.gif)\">"
        "<tr><td>c</table>"
        "<table background=gone.gif bgcolor=#0000ff><tr><td>d</table>");
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 3u);
    const PaintPlan plan = document.Paint({0, 0, 400, 300});
    std::vector<Rect> redFills, greenFills, blueFills;
    std::vector<ImageCommand> tiles, stylePictures;
    std::size_t firstTile = 0, greenAt = 0, secondRedAt = 0, firstStylePicture = 0, index = 0;
    for (const PaintCommand& command : plan.commands) {
        ++index;
        if (const auto* fill = std::get_if<FillCommand>(&command)) {
            if (fill->color == MakeRgb(255, 0, 0)) {
                redFills.push_back(fill->rect);
                secondRedAt = redFills.size() == 2 ? index : secondRedAt;
            }
            if (fill->color == MakeRgb(0, 255, 0)) {
                greenFills.push_back(fill->rect);
                greenAt = index;
            }
            if (fill->color == MakeRgb(0, 0, 255))
                blueFills.push_back(fill->rect);
        } else if (const auto* image = std::get_if<ImageCommand>(&command)) {
            if (image->source == "tile.gif") {
                tiles.push_back(*image);
                firstTile = firstTile ? firstTile : index;
            }
            if (image->source == "style.gif") {
                stylePictures.push_back(*image);
                firstStylePicture = firstStylePicture ? firstStylePicture : index;
            }
            EXPECT_NE(image->source, "gone.gif");
        }
    }
    const TableSection& t = *tables[0];
    // The grid's colour, then the picture; the second table's colour goes under its style picture.
    ASSERT_EQ(redFills.size(), 2u) << document.DumpLayout();
    const Rect grid = redFills[0];
    EXPECT_EQ(grid.Width(), t.tableWidth);
    EXPECT_EQ(grid.Height(), t.gridHeight);
    const Rect inside{grid.left + 1, grid.top + 1, grid.right - 1, grid.bottom - 1};
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles.front().rect,
              (Rect{inside.left, inside.top, inside.left + 10, inside.top + 10}));
    const int across = (inside.Width() + 9) / 10, down = (inside.Height() + 9) / 10;
    EXPECT_EQ(tiles.size(), static_cast<std::size_t>(across * down));
    for (const ImageCommand& tile : tiles) {
        EXPECT_TRUE(tile.clipped);
        EXPECT_EQ(tile.clip, inside);
    }
    // The cell with its own colour paints it over the picture; the other paints none.
    ASSERT_EQ(greenFills.size(), 1u);
    EXPECT_GT(greenAt, firstTile);
    EXPECT_FALSE(stylePictures.empty());
    EXPECT_LT(secondRedAt, firstStylePicture);
    // A picture that does not load leaves the table's colour; the cells show it through.
    EXPECT_EQ(blueFills.size(), 1u);
}

// A cell's content paints inside a clip of the cell's box, so what does not fit is cut at the
// cell's edges; every clip is given back.
TEST_F(TableLayoutTest, CellContentIsClippedToItsCell)
{
    Build(
        "<table cellspacing=3 cellpadding=2 width=200><tr>"
        "<td><div style=\"margin-left:-30px\">over</div><td>b</table>after");
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const TableSection& t = *tables[0];
    bool balanced = false;
    const std::vector<Painted> painted = WithClips(document.Paint({0, 0, 400, 300}), balanced);
    EXPECT_TRUE(balanced);
    std::vector<std::u16string> seen;
    for (const Painted& p : painted) {
        const auto* text = std::get_if<TextCommand>(&p.command);
        if (!text)
            continue;
        seen.push_back(text->text);
        if (text->text == u"over") {
            ASSERT_EQ(p.clips.size(), 1u);
            const Rect box = ScreenBox(t, t.rows[0][0], 0);
            EXPECT_EQ(p.clips[0], box);
            EXPECT_LT(text->x, box.left);  // it does reach out of the cell
        } else if (text->text == u"b") {
            ASSERT_EQ(p.clips.size(), 1u);
            EXPECT_EQ(p.clips[0], ScreenBox(t, t.rows[0][1], 0));
        } else {
            EXPECT_TRUE(p.clips.empty());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"over", u"b", u"after"}));
}

// A floated table's VSPACE stands above and below it, as its HSPACE beside it; the style's own
// margins win.
TEST_F(TableLayoutTest, FloatedTablesKeepTheirVerticalSpace)
{
    struct Case
    {
        const char* html;
        int cellTop;
    };
    const Case cases[] = {
        {"<table align=left vspace=5 cellspacing=0 cellpadding=0><tr><td>a</table>b", 5},
        {"<table align=left vspace=500 cellspacing=0 cellpadding=0><tr><td>a</table>b", 200},
        {"<table align=left vspace=5 style=\"margin-top:2px\" cellspacing=0 cellpadding=0>"
         "<tr><td>a</table>b",
         2},
        {"<table vspace=5 cellspacing=0 cellpadding=0><tr><td>a</table>b", 0},
    };
    for (const Case& c : cases) {
        document.cell.sections.clear();
        Build(c.html);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << c.html;
        EXPECT_EQ(tables[0]->rows[0][0].block->boxTop, c.cellTop) << c.html << "\n"
                                                                  << document.DumpLayout();
    }
}

// CELLSPACING=-1 makes neighbouring cells overlap by one pixel, so the frames of a bordered table
// meet in single lines; a spacing below -1 is no spacing given, above 40 is 40.
TEST_F(TableLayoutTest, SpacingOfMinusOneOverlapsNeighbouringCells)
{
    Build(
        "<table border=1 cellspacing=-1 cellpadding=0><tr><td>a<td>bc<tr><td>d<td>e</table>"
        "<table cellspacing=-2><tr><td>f</table><table cellspacing=50><tr><td>g</table>");
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 3u);
    const TableSection& t = *tables[0];
    EXPECT_EQ(t.cellSpacing, -1);
    EXPECT_EQ(tables[1]->cellSpacing, 2);
    EXPECT_EQ(tables[2]->cellSpacing, 40);
    const TableCell& a = t.rows[0][0];
    const TableCell& b = t.rows[0][1];
    const TableCell& d = t.rows[1][0];
    // Each cell is as wide and high as its text and its frame of one pixel on each side.
    EXPECT_EQ(a.width, 8 + 2);
    EXPECT_EQ(b.width, 16 + 2);
    EXPECT_EQ(a.height, 18 + 2);
    EXPECT_EQ(b.x, a.x + a.width - 1);
    EXPECT_EQ(d.y, a.y + a.height - 1);
    // The cells' outer lines lie on the table's frame.
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(b.x + b.width, t.tableWidth);
    EXPECT_EQ(d.y + d.height, t.gridHeight);
    // The content of a cell laid out in the cell's overlapping box.
    const auto* text = dynamic_cast<const TextSection*>(b.block->cell.sections[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(b.block->boxLeft, t.boxLeft + b.x + 1);
}

// A cell whose style gives its width in percent fills its cell, whose column takes the percentage.
TEST_F(TableLayoutTest, CellWidthInPercentOfTheStyleIsTheColumns)
{
    Build(
        "<table width=400 cellspacing=0 cellpadding=0 bgcolor=#ff0000><tr>"
        "<td style=\"width:25%\">a<td>b</table>");
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const TableSection& t = *tables[0];
    EXPECT_EQ(t.columnWidths, (std::vector<int>{100, 300}));
    EXPECT_EQ(t.rows[0][0].widthAttr, 250);
    EXPECT_TRUE(t.rows[0][0].isPercent);
    EXPECT_EQ(t.rows[0][0].block->contentWidth, 100) << document.DumpLayout();
}

}  // namespace
