/*
 * Reads keyword values from an element's Properties and turns them into the layout's enumerations,
 * codes, flags and URL references. Most getters compare the stored text exactly against a fixed
 * table and report no match as nullopt or 0; AlignOfKeyword alone ignores case. Visibility,
 * background colour and text-transform are read through Properties::Integer, and z-index is read
 * that way first.
 */
#include "setup/htmlview/style/keywords.h"

#include <array>

#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

namespace {

// Returns a view into the string held by the Properties, valid only while that value is unchanged.
// A missing value gives the fallback, which is empty by default.
std::string_view TextOr(const Properties& p, Prop index, std::string_view fallback = {})
{
    const std::string* text = p.Text(index);
    return text ? std::string_view(*text) : fallback;
}

}  // namespace

Align AlignOfKeyword(std::string_view keyword)
{
    // Several HTML spellings share one value: "absmiddle" and "center" both give Middle.
    static constexpr std::pair<std::string_view, Align> kKeywords[] = {
        {"top", Align::Top},       {"middle", Align::Middle},     {"absmiddle", Align::Middle},
        {"center", Align::Middle}, {"left", Align::Left},         {"right", Align::Right},
        {"bottom", Align::Bottom}, {"baseline", Align::Baseline}, {"justify", Align::Justify}};
    for (const auto& [name, align] : kKeywords)
        if (EqualsNoCase(keyword, name))
            return align;
    return Align::None;
}

std::optional<Align> VerticalAlignOf(const Properties& p)
{
    // Unlike AlignOfKeyword, this match is exact, so "Middle" gives nullopt. "text-top" is taken
    // as Top.
    static constexpr std::pair<std::string_view, Align> kKeywords[] = {
        {"top", Align::Top},           {"text-top", Align::Top},  {"middle", Align::Middle},
        {"baseline", Align::Baseline}, {"bottom", Align::Bottom}, {"sub", Align::Sub},
        {"super", Align::Super}};
    const std::string_view value = TextOr(p, VerticalAlign);
    for (const auto& [name, align] : kKeywords)
        if (value == name)
            return align;
    return std::nullopt;
}

std::optional<Align> FloatOf(const Properties& p)
{
    const std::string_view value = TextOr(p, Float);
    if (value == "left")
        return Align::Left;
    if (value == "right")
        return Align::Right;
    if (value == "none")
        return Align::None;
    return std::nullopt;
}

std::optional<ClearSide> ClearOf(const Properties& p)
{
    const std::string_view value = TextOr(p, Clear);
    if (value == "left")
        return ClearSide::Left;
    if (value == "right")
        return ClearSide::Right;
    if (value == "both")
        return ClearSide::Both;
    if (value == "none")
        return ClearSide::None;
    return std::nullopt;
}

int ListStyleTypeOf(const Properties& p)
{
    static constexpr std::array<std::string_view, 10> kTypes = {
        "blank",       "circle", "decimal", "disc",        "lower-alpha",
        "lower-roman", "none",   "square",  "upper-alpha", "upper-roman"};
    // Returns the index into kTypes, which is in alphabetical order. A missing or unknown value
    // gives 0, which is also the index of "blank".
    const std::string_view value = TextOr(p, ListStyleType);
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (value == kTypes[i])
            return static_cast<int>(i);
    return 0;
}

// Example: for url( "a b.gif" ), the text after "url(" up to the first ')' is trimmed and its
// matching quotes removed, giving a b.gif. A value with no "url(" gives an empty string; with no
// ')', the rest of the value is taken.
std::string UrlReferenceOf(std::string_view value)
{
    const std::size_t open = value.find("url(");
    if (open == std::string_view::npos)
        return {};
    std::string_view reference = value.substr(open + 4);
    reference = Trim(reference.substr(0, reference.find(')')));
    // Quotes are removed only when both ends carry the same mark, so a lone or mismatched quote
    // stays.
    if (reference.size() >= 2 && (reference.front() == '"' || reference.front() == '\'') &&
        reference.back() == reference.front())
        reference = reference.substr(1, reference.size() - 2);
    return std::string(reference);
}

Positioning PositionOf(const Properties& p)
{
    const std::string_view value = TextOr(p, Position);
    if (value == "absolute")
        return Positioning::Absolute;
    if (value == "relative")
        return Positioning::Relative;
    return Positioning::Static;
}

bool IsHidden(const Properties& p)
{
    // Only the stored integer 1 counts as hidden; a missing value compares unequal to 1.
    return p.Integer(Visibility) == 1;
}

bool IsDisplayNone(const Properties& p)
{
    return TextOr(p, Display) == "none";
}

// Exact, case-sensitive match. The position in kStyles is the code returned, so reordering the
// list changes every code.
int BorderStyleCode(std::string_view keyword)
{
    static constexpr std::array<std::string_view, 9> kStyles = {
        "none", "solid", "inset", "outset", "groove", "ridge", "dashed", "dotted", "double"};
    for (std::size_t i = 0; i < kStyles.size(); ++i)
        if (keyword == kStyles[i])
            return static_cast<int>(i);
    return 0;
}

PageBreaks PageBreaksOf(const Properties& p)
{
    PageBreaks breaks;
    breaks.before = TextOr(p, PageBreakBefore) == "always";
    breaks.after = TextOr(p, PageBreakAfter) == "always";
    breaks.avoidInside = TextOr(p, PageBreakInside) == "avoid";
    return breaks;
}

int ZIndexOf(const Properties& p)
{
    // A number stored as an integer wins. Otherwise the text is trimmed and parsed, and anything
    // that does not parse gives 0.
    if (const auto stored = p.Integer(ZIndex))
        return *stored;
    return ParseInteger(Trim(TextOr(p, ZIndex))).value_or(0);
}

int TextTransformOf(const Properties& p)
{
    return p.Integer(TextTransform).value_or(0);
}

std::string_view FontVariantOf(const Properties& p)
{
    return TextOr(p, FontVariant, "normal");
}

std::uint32_t BackgroundColorOf(const Properties& p)
{
    const auto color = p.Integer(BackgroundColor);
    // Requires both a stored value and IsExplicit, so a colour that reached the element without
    // being set on it gives kNoColor.
    return color && p.IsExplicit(BackgroundColor) ? static_cast<std::uint32_t>(*color) : kNoColor;
}

std::string BackgroundImageOf(const Properties& p)
{
    return UrlReferenceOf(TextOr(p, BackgroundImage));
}

std::string ListStyleImageOf(const Properties& p)
{
    return UrlReferenceOf(TextOr(p, ListStyleImage));
}

int BorderStyleOf(const Properties& p)
{
    return BorderStyleCode(TextOr(p, BorderStyle));
}

}  // namespace htmlview
