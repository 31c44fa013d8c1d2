// The builder's text: character data with its white space as the element keeps it, preformatted
// text, a plain-text document, and text appended in the style of the element it stands in:
// text-transform, and font-variant small-caps, which shows lower-case letters as capitals in the
// size of SMALL.
#include "setup/htmlview/builder/open_element.h"
#include "setup/htmlview/parser/tokenizer.h"
#include "setup/htmlview/style/cascade.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

void DocumentBuilder::Text(const std::u16string& text, const std::vector<int>& positions)
{
    if (m_select) {
        // Text inside a SELECT is option text; outside its options it is dropped.
        if (m_option)
            m_option->text += text;
        return;
    }
    std::u16string cleaned;
    std::vector<int> cleanedPositions;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (m_pre && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            c = kBreakMark;
        } else if (!m_pre && (c == u'\n' || c == u'\r' || c == u'\t')) {
            c = u' ';
        }
        cleaned.push_back(c);
        cleanedPositions.push_back(i < positions.size() ? positions[i] : 0);
    }
    AppendStyledText(cleaned, cleanedPositions);
}

void DocumentBuilder::PreText()
{
    // Preformatted text keeps its spaces and line ends (entities are left as written here).
    std::u16string text;
    std::vector<int> positions;
    while (m_tokenizer->Ch() != '<' && m_tokenizer->Ch() != '\0') {
        const char c = m_tokenizer->Ch();
        text.push_back(c == '\r' ? kBreakMark
                                 : static_cast<char16_t>(static_cast<unsigned char>(c)));
        positions.push_back(m_tokenizer->Position());
        m_tokenizer->ReadChar();
    }
    if (!text.empty())
        Section().AppendText(text, positions, true, 0);
}

void DocumentBuilder::BuildText(const std::string& text)
{
    Tokenizer tokenizer(std::string(), m_codePages);  // for the empty attribute list only
    m_tokenizer = &tokenizer;
    OpenBody();
    Push(Sym::Pre, "pre");
    m_pre = true;
    const int codePage = m_codePages.AnsiCodePage();
    std::u16string shown;
    std::vector<int> positions;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::u16string line =
            m_codePages.ToWide(codePage, std::string_view(text).substr(start, end - start));
        shown += line;
        for (std::size_t i = 0; i < line.size(); ++i)
            positions.push_back(static_cast<int>(start + i));
        if (end < text.size()) {
            shown.push_back(kBreakMark);
            positions.push_back(static_cast<int>(end));
        }
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    Section().AppendText(shown, positions, true, 0);
    EndSection();
    m_pre = false;
    Pop(1);
    m_tokenizer = nullptr;
}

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
