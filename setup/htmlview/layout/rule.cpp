/*
 * Builds a horizontal rule from its SIZE, COLOR and NOSHADE attributes and a colour set by style.
 * Layout makes it a band as tall as its thickness, across the room the floats leave at its Y.
 * Painting draws either one filled rectangle in its colour or, when it has no colour, a one-pixel
 * sunken 3D frame. A page break has only its entry in the layout dump here.
 */
#include "setup/htmlview/layout/rule.h"

#include <algorithm>

#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/frame_drawing.h"
#include "setup/htmlview/layout/layout_dump.h"
#include "setup/htmlview/style/colors.h"

namespace htmlview {

namespace {

constexpr std::uint32_t kBlack = 0;

}  // namespace

HorzLine::HorzLine(Document& document, const Properties& properties,
                   const AttributeList& attributes)
    : SectionBase(document)
{
    // A SIZE outside 1 to 20 is ignored, and the thickness keeps its default.
    if (const Attribute* size = attributes.Find(Sym::Size);
        size && size->number >= 1 && size->number <= 20)
        thickness = size->number;
    if (const Attribute* c = attributes.Find(Sym::Color))
        if (const auto parsed = ParseColor(c->value, false))
            color = *parsed;
    // Read after the COLOR attribute, so a colour set explicitly by style wins over it; a styled
    // value of kNotSet changes nothing.
    if (properties.IsExplicit(ColorProp))
        if (const auto styled = properties.Integer(ColorProp); styled && *styled != kNotSet)
            color = static_cast<std::uint32_t>(*styled);
    noShade = attributes.Find(Sym::Noshade) != nullptr;
}

int HorzLine::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    firstPos = pos;
    originY = boxTop = inkTop = args.y;
    // The rule starts at the later of the flow's left and the left float edge, and its width stays
    // at zero or more. For example, x 10, float edge 40, room 300 and right edge 310 give left 40
    // and width 270.
    left = std::max(args.x, args.indents->LeftEdge(args.y));
    width = std::max(
        0, std::min(args.x + args.availWidth - left, args.indents->RightEdge(args.y) - left));
    maxWidth = width;
    layoutHeight = paintHeight = thickness;
    boxBottom = inkBottom = args.y + thickness;
    return thickness;
}

int HorzLine::Paint(const PaintArgs& args)
{
    const int y = originY - document.scrollY;
    const Rect& clip = args.plan->clip;
    // Outside the clip nothing is added, but the Y below the rule is still returned, so the caller
    // can go on to the next section.
    if (y >= clip.bottom || y + thickness <= clip.top)
        return originY + layoutHeight;
    const int x = left + args.indents->leftOffset;
    const int right = x + width - 1;
    auto& commands = args.plan->commands;
    // Any colour, from the attribute or from style, makes the rule a solid bar; only a rule
    // without a colour is drawn shaded.
    if (color != kNoneColor) {
        commands.push_back(
            FillCommand{{x, y, right + 1, y + thickness}, ResolveColor(color, document.fonts)});
        return originY + layoutHeight;
    }
    FrameColors colors = DefaultFrameColors(document);
    // NOSHADE draws both sides of the frame black, so the rule shows as a flat outline.
    if (noShade)
        colors.light = colors.dark = kBlack;
    DrawBorder3D(commands, {x, y, right + 1, y + thickness}, 1, false, colors);
    return originY + layoutHeight;
}

void HorzLine::Dump(std::string& out, int depth) const
{
    DumpLine(out, depth, "rule",
             {{"y", originY}, {"h", layoutHeight}, {"left", left}, {"width", width}});
}

void PageBreak::Dump(std::string& out, int depth) const
{
    DumpLine(out, depth, "page", {{"y", originY}});
}

}  // namespace htmlview
