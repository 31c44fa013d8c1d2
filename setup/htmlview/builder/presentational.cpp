/*
 * Reads ALIGN, FONT, BODY, cell and column attributes from an attribute list and either writes
 * them into Properties through AssignPresentational or returns them as alignments and column
 * formats. Keyword values are trimmed and lower-cased before comparison, and an unknown keyword
 * leaves the property alone or yields the caller's fallback. A FONT size goes through
 * FontSizeNumber and then FontSizePoints. A BASEFONT updates the shared FontTagState that later
 * signed sizes count from. The cell helpers combine the table's padding and border with each
 * cell's own attributes.
 */
#include "setup/htmlview/builder/presentational.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "setup/htmlview/style/box_values.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

std::optional<std::string> BlockAlignOf(const AttributeList& attributes)
{
    const Attribute* align = attributes.Find(Sym::Align);
    if (!align)
        return std::nullopt;
    const std::string value = LowerAscii(Trim(align->value));
    if (value == "left" || value == "center" || value == "right" || value == "justify")
        return value;
    // MIDDLE is taken as CENTER; other unknown values such as "top" give no alignment.
    if (value == "middle")
        return std::string("center");
    return std::nullopt;
}

void ApplyBlockAlign(Properties& properties, const AttributeList& attributes)
{
    if (auto align = BlockAlignOf(attributes))
        properties.AssignPresentational(TextAlign, *align);
}

int FontSizeNumber(const std::string& value, int baseSize)
{
    const std::string text(Trim(value));
    const bool relative = text.size() > 1 && (text[0] == '+' || text[0] == '-');
    // from_chars does not accept a leading plus sign, so it is skipped, while a minus is left for
    // the parse. A lone "+" is not relative and fails to parse, so it gives the base size.
    const char* first = text.data() + (relative && text[0] == '+' ? 1 : 0);
    long number = 0;
    // Parsing stops at the first non-digit, so "4px" reads as 4.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    // On a parse failure a relative size adds nothing and stays at the base, while an absolute one
    // takes the base. For example, "big" with base 3 gives 3.
    if (error != std::errc() && error != std::errc::result_out_of_range)
        number = relative ? 0 : baseSize;
    if (error == std::errc::result_out_of_range)
        number = text[0] == '-' ? -100 : 100;
    number = std::clamp<long>(number, -100, 100);
    if (relative)
        number += baseSize;
    // With base 3, "+2" gives 5, "-9" gives -6 and is clamped to 1, and "12" is clamped to 7.
    return static_cast<int>(std::clamp<long>(number, 1, 7));
}

double FontSizePoints(int size, double defaultPoints, bool preformatted)
{
    static constexpr std::array<int, 7> kNormal{8, 10, 12, 14, 18, 24, 36};
    static constexpr std::array<int, 7> kPreformatted{7, 8, 10, 12, 15, 20, 30};
    const int index = std::clamp(size, 1, 7) - 1;
    // Scaled from a 12-point default. Size 5 with a 10-point default is 10 * 18 / 12 = 15 points;
    // size 3 preformatted at 12 points is 10.
    return defaultPoints * (preformatted ? kPreformatted[index] : kNormal[index]) / 12;
}

void ApplyFontAttributes(Properties& properties, const AttributeList& attributes,
                         FontTagState& state, bool baseFont)
{
    if (const Attribute* size = attributes.Find(Sym::Size)) {
        const int number = FontSizeNumber(size->value, state.baseSize);
        // The base is stored before the size is applied, so later signed FONT sizes count from the
        // BASEFONT's value.
        if (baseFont)
            state.baseSize = number;
        properties.AssignPresentational(
            FontSize, FontSizePoints(number, state.defaultPoints, state.preformatted));
    }
    if (const Attribute* color = attributes.Find(Sym::Color))
        if (const auto value = ParseColor(color->value, false))
            properties.AssignPresentational(ColorProp, static_cast<int>(*value));
    // FACE is ignored on BASEFONT and when empty.
    if (const Attribute* face = attributes.Find(Sym::Face);
        face && !baseFont && !face->value.empty())
        properties.AssignPresentational(FontFamily, face->value);
}

void ApplyBodyAttributes(Properties& properties, const AttributeList& attributes)
{
    auto color = [&](Sym symbol, Prop prop) {
        if (const Attribute* a = attributes.Find(symbol))
            if (const auto value = ParseColor(a->value, false))
                properties.AssignPresentational(prop, static_cast<int>(*value));
    };
    color(Sym::Text, ColorProp);
    color(Sym::Bgcolor, BackgroundColor);
    if (const Attribute* image = attributes.Find(Sym::Background); image && !image->value.empty())
        properties.AssignPresentational(BackgroundImage, "url(" + image->value + ")");
    if (const Attribute* fixed = attributes.Find(Sym::Bgproperties);
        fixed && LowerAscii(Trim(fixed->value)) == "fixed")
        properties.AssignPresentational(BackgroundAttachment, std::string("fixed"));
    // The first attribute wins when both are given. One value sets both opposite sides, so
    // LEFTMARGIN=500 puts "200px" on the left and right.
    auto margins = [&](Sym first, Sym second, Prop a, Prop b) {
        const Attribute* given = attributes.Find(first);
        if (!given)
            given = attributes.Find(second);
        if (!given)
            return;
        const std::string pixels = std::to_string(std::clamp(given->number, 0, 200)) + "px";
        properties.AssignPresentational(a, pixels);
        properties.AssignPresentational(b, pixels);
    };
    margins(Sym::Marginwidth, Sym::Leftmargin, MarginLeft, MarginRight);
    margins(Sym::Marginheight, Sym::Topmargin, MarginTop, MarginBottom);
}

CellAlign VerticalAlignOf(const AttributeList& attributes, CellAlign fallback)
{
    const Attribute* valign = attributes.Find(Sym::Valign);
    if (!valign)
        return fallback;
    const std::string value = LowerAscii(Trim(valign->value));
    if (value == "top" || value == "baseline")
        return CellAlign::Top;
    if (value == "middle")
        return CellAlign::Middle;
    if (value == "bottom")
        return CellAlign::Bottom;
    return fallback;
}

bool ApplyCellAttributes(Properties& properties, const AttributeList& attributes, int padding,
                         bool bordered)
{
    if (const Attribute* color = attributes.Find(Sym::Bgcolor))
        if (const auto value = ParseColor(color->value, false))
            properties.AssignPresentational(BackgroundColor, static_cast<int>(*value));
    // The table draws a one-pixel sunken frame inside a cell without a border of its own.
    const bool framed = bordered && BorderStyleOf(properties) == 0;
    const std::string pixels = std::to_string(padding + (framed ? 1 : 0)) + "px";
    for (Prop side : {PaddingTop, PaddingRight, PaddingBottom, PaddingLeft})
        properties.AssignPresentational(side, pixels);
    return framed;
}

std::optional<int> CellWidthPercentOf(const Properties& properties, const IFontCatalog& fonts)
{
    const std::string* width = properties.Text(Width);
    if (!width || width->find('%') == std::string::npos)
        return std::nullopt;
    // Of a base of 100 the width in pixels is the percentage.
    BoxBases bases;
    bases.width = 100;
    bases.lengths = {fonts.PixelsPerInch(), properties.emSize, properties.exSize};
    // Auto or unset widths give none, and a negative result becomes 0. For example, "50%" yields
    // 50.
    const int percent = BoxPixelsOf(properties, bases).width;
    if (percent == kAutoValue || percent == kNotSet)
        return std::nullopt;
    return std::max(0, percent);
}

ColumnFormat ColumnFormatOf(const AttributeList& attributes, const ColumnFormat& defaults,
                            int& span)
{
    ColumnFormat format = defaults;
    if (const Attribute* align = attributes.Find(Sym::Align)) {
        const std::string value = LowerAscii(Trim(align->value));
        // Unknown ALIGN or VALIGN values keep the group's defaults.
        if (value == "middle" || value == "absmiddle" || value == "center")
            format.align = "center";
        else if (value == "left" || value == "right" || value == "justify")
            format.align = value;
    }
    if (attributes.Find(Sym::Valign)) {
        const std::string value = LowerAscii(Trim(attributes.Find(Sym::Valign)->value));
        // ABSMIDDLE and CENTER are accepted for VALIGN here only; the standard words go through
        // VerticalAlignOf.
        if (value == "absmiddle" || value == "center")
            format.vAlign = CellAlign::Middle;
        else if (value == "top" || value == "baseline" || value == "middle" || value == "bottom")
            format.vAlign = VerticalAlignOf(attributes, CellAlign::Middle);
    }
    if (const Attribute* width = attributes.Find(Sym::Width)) {
        const bool percent = width->value.find('%') != std::string::npos;
        // Pixel widths are capped at 100000. Zero, negative or out-of-range percentages keep the
        // default width.
        if (!percent && width->number > 0) {
            format.width = std::min(width->number, 100000);
            format.isPercent = false;
        } else if (percent && width->number >= 1 && width->number <= 100) {
            // Percentages are stored in tenths, so "30%" becomes 300, the same scale a cell's
            // widthAttr uses.
            format.width = width->number * 10;
            format.isPercent = true;
        }
    }
    const Attribute* count = attributes.Find(Sym::Span);
    // A SPAN of zero or less counts as 1.
    span = count ? std::max(1, count->number) : 1;
    return format;
}

}  // namespace htmlview
