// A table cell whose second layout pass puts it lower (centred, at the bottom, its row stretched)
// is moved with everything in it rather than laid out again: it must stand, paint and answer
// exactly as laying it out again there does, whatever it holds.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/forms/fake_control_host.h"
#include "setup/htmlview/forms/form.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/font_run.h"
#include "setup/htmlview/util/fake_platform.h"

namespace {

using namespace htmlview;

constexpr int kWidth = 500;

std::string RectText(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// The paint plan written out, one command a line.
std::string PlanText(const PaintPlan& plan)
{
    std::string out;
    for (const PaintCommand& command : plan.commands) {
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, TextCommand>)
                    out += "text " + std::to_string(c.x) + "," + std::to_string(c.baseline) + " " +
                           std::string(c.text.begin(), c.text.end()) + " " + RectText(c.clip);
                else if constexpr (std::is_same_v<C, BorderCommand>)
                    out += "border " + RectText(c.outer) + " " + RectText(c.inner);
                else if constexpr (std::is_same_v<C, ImageCommand>)
                    out += "image " + RectText(c.rect) + " " + c.source + " " + RectText(c.clip);
                else if constexpr (std::is_same_v<C, ClipCommand>)
                    out += "clip " + RectText(c.rect) + (c.restore ? " restore" : "");
                else
                    out += "rect " + RectText(c.rect);
            },
            command);
        out += "\n";
    }
    return out;
}

struct MovedPage
{
    std::string text;  // boxes, paint, where links and controls were placed
    unsigned movedCells = 0;
};

// A page laid out with cells moved or laid out again, then painted whole.
MovedPage LaidOut(const std::string& html, int width, bool moveCells)
{
    FakeCodePages codePages;
    FakeFontCatalog fonts;
    FakeTextMeasurer measurer;
    FakeControlHost host;
    Document document{measurer, fonts};
    document.moveCells = moveCells;
    document.controlHost = &host;
    document.imageSize = [](const std::string& source) -> std::optional<ImageSize> {
        if (source.starts_with("m"))
            return std::nullopt;  // missing
        return ImageSize{static_cast<int>(source.size()) * 7 % 300,
                         static_cast<int>(source.size()) * 3 % 200};
    };
    {
        DocumentBuilder builder(document, codePages);
        builder.Build(html);
    }
    const int height = document.Layout(width, 400);
    std::string out = document.DumpLayout();
    for (const FontRun* link : document.links)
        out += "link at " + std::to_string(link->linkY) + "\n";
    for (const auto& form : document.forms)
        for (const auto& control : form->controls)
            out += "control at " + std::to_string(control->layoutY) + "\n";
    return {out + PlanText(document.Paint({0, 0, width, height + 20})), document.movedCells};
}

// What a cell may hold: text and links, floats, pictures, lists, preformatted text, rules,
// positioned and hidden blocks, boxes pulled above the page, captions, controls, tight lines,
// nested tables.
const char* const kContents[] = {
    "<p>words of a paragraph with <a href=\"a.htm\">a link</a> and enough of them to wrap over "
    "lines</p><p>second <a href=\"b.htm\">link</a></p>",
    "<img src=\"pic.gif\" align=left width=40 height=60>text beside the float on the left side "
    "of the cell<br clear=left>below the float<img src=\"right.gif\" align=right> and more",
    "<div style=\"float:right;width:80px\">a floating block</div>text flowing beside the block "
    "and past it<div style=\"clear:both\">cleared</div>",
    "picture <img src=\"wide.gif\" width=50%> and <img src=\"missing.gif\"> and <img "
    "src=\"at-middle.gif\" align=middle> <img src=\"top.gif\" align=top> text",
    "<ul><li>first item<li><ul><li>a list first in its item</ul>after it<li></ul>"
    "<ol><li><p>numbered</ol>",
    "<pre>preformatted line\n   indented line\n\nafter a blank</pre>",
    "<hr width=50%><hr size=5 noshade>text after rules",
    "<div style=\"position:relative;top:10px;left:5px\">shifted <a href=r.htm>box</a></div>",
    "<div style=\"position:absolute;top:5px;left:20px\">at a corner</div>text of the flow",
    "<div style=\"position:relative;top:-30px\"><div style=\"position:absolute;top:3px\">"
    "inside</div>relative</div>",
    "<p style=\"margin-top:-900px\">pulled far above the page</p>text",
    "<div style=\"display:none\">not shown</div><div style=\"margin:-4px 0\">shown</div>",
    "<table border=1><caption>above</caption><tr><td>a</td></tr></table>"
    "<table><caption align=bottom>below <a href=c.htm>it</a></caption><tr><td>b</td></tr>"
    "</table>",
    "<form><input name=a size=10> and <select name=s><option>one<option>two</select><br>"
    "<textarea name=t rows=3 cols=10>memo</textarea></form>",
    "<p style=\"line-height:1px\">tight lines of text that wrap onto several lines in a narrow "
    "cell</p><p style=\"line-height:40px\">loose</p>",
    "<table height=120 border=1><tr><td>inner centred</td><td valign=bottom>inner bottom</td>"
    "</tr><tr><td colspan=2>a row</td></tr></table>",
};

// Cells that end up lower than their content was first laid out; %s is the content.
const char* const kWrappers[] = {
    "<table border=1 height=700><tr><td>%s</td><td>short</td></tr></table>",
    "<table><tr><td valign=bottom height=600>%s</td></tr></table>",
    "<table><tr><td>%s</td><td>1<br>2<br>3<br>4<br>5<br>6<br>7<br>8<br>9<br>10<br>11<br>12<br>"
    "13<br>14<br>15<br>16<br>17<br>18<br>19<br>20<br>21<br>22<br>23<br>24<br>25<br>26<br>27<br>"
    "28<br>29<br>30<br>31<br>32<br>33<br>34<br>35<br>36<br>37<br>38<br>39<br>40</td></tr></table>",
    "<table cellspacing=0><tr><td rowspan=2>%s</td><td height=500>a</td></tr>"
    "<tr><td valign=bottom>b</td></tr></table>",
    "<table height=900><tr><td><table height=800><tr><td valign=bottom>%s</td><td>x</td></tr>"
    "</table></td></tr></table>",
    "<ul><li><table height=600><tr><td>%s</td></tr></table>after the table</ul>",
    "<ol><li><table height=500><tr><td></td><td>%s</td></tr></table></ol>",
    "<div style=\"float:left;width:100px;height:50px\">float</div>"
    "<table height=700 style=\"margin-top:-20px\"><tr><td>%s</td></tr></table>",
};

// Whole pages: a cell laid out first above the page's top, then moved below it.
const char* const kPages[] = {
    "<table height=90% style=\"margin-top:-50px\"><td colspan=2><hr><table><tr height=300>"
    "<td height=50%>text only<table align=right><td><p style=\"margin-top:-20px;"
    "margin-bottom:-100px\">pulled</p><div style=\"float:right;width:400px\">float block</div>"
    "beside<div style=\"clear:right\">cleared<td height=50% valign=bottom></div>beside"
    "<table align=right style=\"margin-top:-50px;position:relative;float:left\">"
    "<img src=\"missing.gif\" width=30 height=30> <img src=\"mm.gif\"></table>"
    "<img src=\"mm.gif\"><p>words with",
};

std::string Wrapped(const std::string& wrapper, const std::string& content)
{
    const std::size_t at = wrapper.find("%s");
    return wrapper.substr(0, at) + content + wrapper.substr(at + 2);
}

// The page with its cells moved stands as laid out again; the cells moved, or the comparison
// would hold the layout against itself. Returns how many were moved.
unsigned ExpectMovedAsLaidOut(const std::string& html, int width)
{
    const MovedPage moved = LaidOut(html, width, true);
    const MovedPage again = LaidOut(html, width, false);
    EXPECT_EQ(moved.text, again.text) << html;
    // The only check that the switch is heeded: a layout that moved cells regardless would
    // compare equal to itself above.
    EXPECT_EQ(again.movedCells, 0u) << html;
    return moved.movedCells;
}

TEST(CellMoveTest, MovedCellsStandAsLaidOutAgain)
{
    std::string everything;
    for (const char* content : kContents)
        everything += content;
    for (const char* wrapper : kWrappers) {
        unsigned moved = 0;
        for (const char* content : kContents)
            moved += ExpectMovedAsLaidOut(Wrapped(wrapper, content), kWidth);
        moved += ExpectMovedAsLaidOut(Wrapped(wrapper, everything), kWidth);
        EXPECT_GT(moved, 0u) << "no cell moved in " << wrapper;
    }
    for (const char* page : kPages)
        for (int width : {204, kWidth})
            EXPECT_GT(ExpectMovedAsLaidOut(page, width), 0u) << "no cell moved in " << page;
}

}  // namespace
