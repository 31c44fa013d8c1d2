/*
 * Turns an element's computed style into a measured font. FontInfoOf reads colours, weight, style,
 * decoration, size, charset, letter spacing and family from Properties into a FontInfo.
 * MeasureFont turns that into a FontRequest with a pixel height and asks the ITextMeasurer for
 * metrics. FontOf caches the result in the Properties and stores the em and ex sizes there.
 * InstalledFamily walks a CSS family list: it maps generic names to Windows fonts, falls back to
 * metric twins, and asks the IFontCatalog which family is installed.
 */
#include "setup/htmlview/style/font_info.h"

#include <cmath>

#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/style/properties.h"
#include "setup/htmlview/style/units.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

namespace {

// The comparison ignores case. A name that is not one of the four generic families is returned
// unchanged, so ordinary family names pass through.
std::string_view GenericFamily(std::string_view family)
{
    static constexpr std::pair<std::string_view, std::string_view> kGeneric[] = {
        {"serif", "Times New Roman"},
        {"monospace", "Courier New"},
        {"sans-serif", "Arial"},
        {"cursive", "Lucida Handwriting"}};
    for (const auto& [generic, windowsName] : kGeneric)
        if (EqualsNoCase(family, generic))
            return windowsName;
    return family;
}

// Gives an empty view when the family has no twin, and InstalledFamily then skips the second
// catalog query.
std::string_view MetricTwin(std::string_view family)
{
    static constexpr std::pair<std::string_view, std::string_view> kTwins[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Courier New", "Liberation Mono"}};
    for (const auto& [windowsName, twin] : kTwins)
        if (EqualsNoCase(family, windowsName))
            return twin;
    return {};
}

// Copies the text so that a missing value becomes an empty string, which callers can compare
// without a null check.
std::string TextOf(const Properties& properties, Prop index)
{
    const std::string* text = properties.Text(index);
    return text ? *text : std::string();
}

}  // namespace

// Example: for "'My Font', serif" with only Times New Roman installed, the first entry loses its
// quotes and is not found. The second is trimmed, mapped to Times New Roman and returned.
std::string InstalledFamily(std::string_view families, const IFontCatalog& fonts)
{
    while (!families.empty()) {
        const std::size_t comma = families.find(',');
        // Generic names are mapped before quotes are removed, so a quoted "serif" stays the
        // literal family name serif.
        std::string_view family = GenericFamily(Trim(families.substr(0, comma)));
        if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') &&
            family.back() == family.front())
            family = family.substr(1, family.size() - 2);
        // Entries left empty by stray commas or empty quotes are skipped without asking the
        // catalog.
        if (!family.empty() && fonts.IsInstalled(family))
            return std::string(family);
        // A system without the Windows core fonts may have their metric twins under their own
        // names (Wine with Liberation but no font replacements): better than the default font.
        if (const std::string_view twin = MetricTwin(family);
            !twin.empty() && fonts.IsInstalled(twin))
            return std::string(twin);
        // The last entry has no comma after it. Without this break, remove_prefix(npos + 1) would
        // wrap to remove_prefix(0) and the loop would not end.
        if (comma == std::string_view::npos)
            break;
        families.remove_prefix(comma + 1);
    }
    return {};
}

FontInfo FontInfoOf(const Properties& properties, double defaultPoints, const IFontCatalog& fonts)
{
    FontInfo info;
    info.background = BackgroundColorOf(properties);
    // A missing colour becomes 0.
    info.color = static_cast<std::uint32_t>(properties.Integer(ColorProp).value_or(0));
    const std::string weight = TextOf(properties, FontWeight);
    const auto numericWeight = ParseInteger(weight);
    // Bold for any weight text containing "bold", so "bolder" counts too, or for a number above
    // 599, such as "600".
    info.bold = weight.find("bold") != std::string::npos || (numericWeight && *numericWeight > 599);
    const std::string style = TextOf(properties, FontStyle);
    info.italic = style == "italic" || style == "oblique";
    const std::string decoration = TextOf(properties, TextDecoration);
    // Only a value that is exactly one keyword counts: "underline line-through" sets neither flag.
    info.underline = decoration == "underline";
    info.strikeOut = decoration == "line-through";
    // A size already stored as points is used as it is. Text such as a keyword or length goes
    // through FontSizeToPoints, with defaultPoints passed in both of its first two size arguments.
    const PropertyValue& size = properties.Value(FontSize);
    if (const double* points = std::get_if<double>(&size))
        info.size = *points;
    else
        info.size = FontSizeToPoints(TextOf(properties, FontSize), defaultPoints, defaultPoints,
                                     fonts.PixelsPerInch());
    info.charset = properties.charset;
    const PropertyValue& spacing = properties.Value(LetterSpacing);
    // A spacing stored as an integer is turned back into text, so MeasureFont reads both forms as
    // one length. It can resolve that length only once the measured font's em is known.
    if (const int* pixels = std::get_if<int>(&spacing))
        info.letterSpacing = std::to_string(*pixels);
    else
        info.letterSpacing = TextOf(properties, LetterSpacing);
    info.name = InstalledFamily(TextOf(properties, FontFamily), fonts);
    return info;
}

ElementFont MeasureFont(const FontInfo& info, const IFontCatalog& fonts, ITextMeasurer& measurer)
{
    ElementFont font;
    font.request.name = info.name;
    // Converts points to pixels at the catalog's resolution and negates the result. At 96 pixels
    // an inch, 12 points gives -16 and 18 points gives -24, the heights the builder tests expect.
    font.request.height = -static_cast<int>(std::lround(fonts.PixelsPerInch() * info.size / 72));
    font.request.bold = info.bold;
    font.request.italic = info.italic;
    font.request.underline = info.underline;
    font.request.strikeOut = info.strikeOut;
    font.color = info.color;
    font.background = info.background;
    // Measured first with the default character set: a symbol font keeps its own set, and any
    // other set the element asks for is measured again.
    constexpr int kDefaultCharset = 1;
    constexpr int kSymbolCharset = 2;
    font.request.charset = kDefaultCharset;
    font.metrics = measurer.Metrics(font.request);
    // If the first measurement reports kSymbolCharset, the request keeps it whatever info.charset
    // says. Otherwise info.charset is asked for, and a second measurement is made only when it
    // differs from kDefaultCharset.
    font.request.charset = font.metrics.charset == kSymbolCharset ? kSymbolCharset : info.charset;
    if (font.request.charset != kDefaultCharset)
        font.metrics = measurer.Metrics(font.request);
    // The em is the cell height less the internal leading. The ex passed for letter spacing is
    // half of it by integer division, so an em of 15 gives an ex of 7.
    const int em = font.metrics.height - font.metrics.internalLeading;
    // Letter spacing stays 0 when none was given or when the value is "normal", whatever its case
    // or surrounding spaces.
    if (!info.letterSpacing.empty() && LowerAscii(Trim(info.letterSpacing)) != "normal")
        font.letterSpacing = LengthToPixels(info.letterSpacing, false, 0, 0,
                                            LengthBases{fonts.PixelsPerInch(), em, em / 2});
    return font;
}

ElementFont FontOf(Properties& properties, double defaultPoints, const IFontCatalog& fonts,
                   ITextMeasurer& measurer)
{
    // A cached font is returned without measuring again, so the em and ex sizes set on the first
    // call are left as they were.
    if (const ElementFont* cached = properties.CachedFont())
        return *cached;
    const ElementFont font =
        MeasureFont(FontInfoOf(properties, defaultPoints, fonts), fonts, measurer);
    // Set from the measured font rather than from info.size, so later em lengths follow what the
    // measurer returned. This matches the em that MeasureFont used for letter spacing.
    properties.emSize = font.metrics.height - font.metrics.internalLeading;
    properties.exSize = properties.emSize / 2;
    properties.CacheFont(font);
    return font;
}

}  // namespace htmlview
