// Text appended in the style of the element it stands in: text-transform, and font-variant
// small-caps, which shows lower-case letters as capitals in the size of SMALL.
#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/style/cascade.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

void DocumentBuilder::AppendStyledText(std::u16string_view text, const std::vector<int>& positions)
{
    Properties& top = m_stack.back()->properties;
    TextSection& section = Section();
    const bool noBreak = m_noBreak > 0;
    const int transform = TextTransformOf(top);
    if (FontVariantOf(top) != "small-caps") {
        section.AppendText(text, positions, noBreak, transform);
        return;
    }
    // The small letters: the element's style with SMALL's rules over it, as if SMALL were open.
    Properties small;
    small.Inherit(top);
    std::vector<const Properties*> ancestors;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        ancestors.push_back(&(*it)->properties);
    ElementSelector selector;
    selector.tag = "small";
    Combine(small, selector, sheet, ancestors);
    small.tag = "small";
    const auto useFont = [&](Properties& properties) {
        section.ChangeFont(FontFor(properties), properties.title, section.fonts.back()->shift);
        // A link keeps its hover and visited states in the new size.
        if (section.fonts.back()->IsLink())
            if (auto states = LinkFontsFor(properties))
                section.fonts.back()->linkStates = std::move(*states);
    };
    bool inSmall = false;
    std::size_t runStart = 0;
    std::u16string upper(text);
    for (std::size_t i = 0; i <= upper.size(); ++i) {
        bool wantSmall = inSmall;
        if (i < upper.size()) {
            const char16_t c = transform == 2 ? ChangeLetterCase(text[i], false) : text[i];
            upper[i] = ChangeLetterCase(c, true);
            // Spaces and digits keep the size they come in; other characters take their own.
            if (c != u' ' && !(c >= u'0' && c <= u'9'))
                wantSmall = upper[i] != c;
        } else {
            wantSmall = false;
        }
        if (wantSmall == inSmall && i < upper.size())
            continue;
        if (i > runStart) {
            const std::vector<int> runPositions(
                positions.begin() +
                    static_cast<std::ptrdiff_t>(std::min(runStart, positions.size())),
                positions.begin() + static_cast<std::ptrdiff_t>(std::min(i, positions.size())));
            section.AppendText(std::u16string_view(upper).substr(runStart, i - runStart),
                               runPositions, noBreak, 0);
        }
        runStart = i;
        if (wantSmall != inSmall)
            useFont(wantSmall ? small : top);
        inSmall = wantSmall;
    }
}

}  // namespace htmlview
