/*
 * Builds the layout tree of an HTML document in one pass over the tokenizer's symbols. Build
 * passes each symbol to title, text, end-tag or start-tag handling, and these keep a stack of open
 * elements whose cascaded Properties decide fonts, blocks and tables. Block elements end the
 * pending text section and add a Block to the innermost cell on the stack. Inline elements only
 * change the font, link or borders of the pending TextSection, which Section creates on demand and
 * EndSection hands to that cell. Pop unwinds the stack to a given depth, undoing the list,
 * preformatted and no-break counters and turning a closed table into a TableBlock.
 */
#include "setup/htmlview/builder/document_builder.h"

#include "setup/htmlview/builder/head_elements.h"
#include "setup/htmlview/builder/open_element.h"
#include "setup/htmlview/builder/presentational.h"
#include "setup/htmlview/builder/tag_kinds.h"
#include "setup/htmlview/forms/form.h"
#include "setup/htmlview/forms/panel.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/rule.h"
#include "setup/htmlview/layout/table.h"
#include "setup/htmlview/layout/table_block.h"
#include "setup/htmlview/layout/text_section.h"
#include "setup/htmlview/parser/area_map.h"
#include "setup/htmlview/parser/css_reader.h"
#include "setup/htmlview/parser/meta_charset.h"
#include "setup/htmlview/parser/tokenizer.h"
#include "setup/htmlview/style/box_values.h"
#include "setup/htmlview/style/cascade.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/char_buffers.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

namespace {

// Derives a section's paragraph style from the properties of the element that owns it. text-align
// picks the justification, and any unrecognised value falls back to left. Line height and
// first-line indent are resolved against the pixels per inch and the element's em and ex sizes. A
// percent indent is stored apart from a fixed one.
SectionStyle StyleOf(Properties& p, const ElementFont& font, const IFontCatalog& fonts)
{
    SectionStyle style;
    style.font = font;
    style.title = p.title;
    if (const std::string* align = p.Text(TextAlign)) {
        const std::string a = LowerAscii(Trim(*align));
        style.justify = a == "right"     ? Justify::Right
                        : a == "center"  ? Justify::Center
                        : a == "justify" ? Justify::Full
                                         : Justify::Left;
    }
    LengthBases bases{fonts.PixelsPerInch(), p.emSize, p.exSize};
    style.lineHeight = LineHeightOf(p, font.metrics.height, bases);
    const FirstLineIndent indent = TextIndentOf(p, bases);
    if (indent.percent)
        style.firstLineIndentPercent = indent.value;
    else
        style.firstLineIndent = indent.value;
    return style;
}

}  // namespace

DocumentBuilder::DocumentBuilder(Document& document, const ICodePages& codePages,
                                 const DefaultSheetSettings& settings)
    : sheet(document.fonts),
      m_document(document),
      m_codePages(codePages),
      m_hoverLinks(settings.overLinksActive)
{
    // The default rules go in before any style sheet the document brings, so STYLE and LINK rules
    // read later can build on them.
    sheet.InitializeDefaults(settings);
}

// Measures one font for each link state the cascade gave the element; returns nothing when it has
// none.
std::optional<std::vector<ElementFont>> DocumentBuilder::LinkFontsFor(const Properties& properties)
{
    if (!properties.linkStates)
        return std::nullopt;
    std::vector<ElementFont> states;
    for (const FontInfo& state : *properties.linkStates)
        states.push_back(MeasureFont(state, m_document.fonts, m_document.measurer));
    // Without hover colouring a hovered link looks as it does without the pointer.
    if (!m_hoverLinks) {
        // Copies the fonts at 0 and 1 over those at 2 and 3, so this relies on there being at
        // least four states.
        states[2] = states[0];
        states[3] = states[1];
    }
    return states;
}

DocumentBuilder::~DocumentBuilder() = default;

ElementFont DocumentBuilder::FontFor(Properties& properties)
{
    return FontOf(properties, sheet.DefaultPoints(), m_document.fonts, m_document.measurer);
}

// The cell of the innermost open element that owns a block, or the document's own cell when none
// does.
CellBasic& DocumentBuilder::CurrentCell()
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if ((*it)->block)
            return (*it)->block->cell;
    return m_document.cell;
}

// Created on first use. The paragraph style comes from the nearest element that owns a block, or
// from the bottom entry when none does. The running font comes from the top element, because
// inline elements above the block set it.
TextSection& DocumentBuilder::Section()
{
    if (!m_section) {
        Properties& top = m_stack.back()->properties;
        Properties* owner = &top;
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
            if ((*it)->block || it + 1 == m_stack.rend()) {
                owner = &(*it)->properties;
                break;
            }
        const SectionStyle style = StyleOf(*owner, FontFor(*owner), m_document.fonts);
        if (m_pre)
            m_section = std::make_unique<PreformattedSection>(m_document, style);
        else
            m_section = std::make_unique<TextSection>(m_document, style);
        // The section starts from the block's style, then switches to the innermost element's font
        // and title.
        m_section->ChangeFont(FontFor(top), top.title, ScriptShift::None);
    }
    return *m_section;
}

// Moving the section out leaves m_section empty, so the next call to Section starts a fresh one.
void DocumentBuilder::EndSection()
{
    if (m_section)
        CurrentCell().Add(std::move(m_section));
}

// The new element first inherits from the element below it. The rules matching its tag, class, id,
// title, inline style and link pseudo-class are then combined, with the ancestors listed innermost
// first. The stack must not be empty, since its top is read.
Properties& DocumentBuilder::Push(Sym symbol, const std::string& tag)
{
    auto open = std::make_unique<Open>();
    open->symbol = symbol;
    ElementSelector selector;
    selector.tag = tag;
    const AttributeList& attributes = m_tokenizer->Attributes();
    selector.cssClass = attributes.Class();
    selector.id = LowerAscii(attributes.Id());
    selector.title = attributes.Title();
    selector.inlineStyle = const_cast<AttributeList&>(attributes).Style();
    // An anchor with a target takes the link rules (colour, underline); a named anchor alone is
    // plain text.
    if (symbol == Sym::A && attributes.Find(Sym::Href))
        selector.pseudo = "link";
    open->properties.Inherit(m_stack.back()->properties);
    std::vector<const Properties*> ancestors;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        ancestors.push_back(&(*it)->properties);
    Combine(open->properties, selector, sheet, ancestors);
    open->properties.tag = tag;
    m_stack.push_back(std::move(open));
    return m_stack.back()->properties;
}

void DocumentBuilder::OpenBlock(Sym symbol, const std::string& tag)
{
    EndSection();
    // Taken before Push, so the new block goes into the enclosing cell rather than into itself.
    CellBasic& outer = CurrentCell();
    Open* list = nullptr;
    // Searched before Push, so a list being opened here is not taken for its own enclosing list.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (IsListTag((*it)->symbol)) {
            list = it->get();
            break;
        }
    const AttributeList& attributes = m_tokenizer->Attributes();
    Properties& p = Push(symbol, tag);
    if (symbol == Sym::P || symbol == Sym::Div || symbol == Sym::H)
        ApplyBlockAlign(p, attributes);
    FontFor(p);
    std::unique_ptr<Block> block;
    if (IsItemTag(symbol)) {
        int number = 1;
        char letter = 0;
        bool plain = false;
        ListKind kind = ListKind::Lone;
        if (symbol != Sym::Li) {
            kind = ListKind::Definition;
        } else if (list && list->symbol != Sym::Dl) {
            kind = list->symbol == Sym::Ol ? ListKind::Ordered : ListKind::Unordered;
            // A nonzero VALUE resets the list's counter. The item then takes the counter and
            // advances it, so items after value=5 are numbered 5, 6, 7.
            if (const Attribute* value = attributes.Find(Sym::Value); value && value->number != 0)
                list->itemNumber = value->number;
            number = list->itemNumber++;
            letter = list->typeLetter;
            plain = list->plain;
        }
        block = std::make_unique<ListItemBlock>(m_document, p, kind, m_listLevel, number, letter,
                                                plain, FontFor(p));
    } else {
        block = std::make_unique<Block>(m_document, p);
        if (IsListTag(symbol)) {
            Open& opened = *m_stack.back();
            block->isListBlock = symbol != Sym::Dl;
            if (symbol != Sym::Dl)
                ++m_listLevel;
            opened.itemNumber = 1;
            // START is accepted from 0 upward, and without it numbering starts at 1.
            if (const Attribute* start = attributes.Find(Sym::Start); start && start->number >= 0)
                opened.itemNumber = start->number;
            if (const Attribute* type = attributes.Find(Sym::Type); type && !type->value.empty()) {
                // Only the first character of TYPE is kept as the marker letter. A UL whose type
                // is none or plain, or that carries PLAIN, is drawn without markers.
                opened.typeLetter = type->value[0];
                const std::string lower = LowerAscii(type->value);
                opened.plain = symbol == Sym::Ul && (lower == "none" || lower == "plain");
            }
            if (symbol == Sym::Ul && attributes.Find(Sym::Plain))
                opened.plain = true;
        }
    }
    const Block* ownerBlock = outer.owner;
    // Margins are collapsed against the enclosing cell before the block joins it.
    block->CollapseMargins(outer, ownerBlock);
    Block* raw = block.get();
    outer.Add(std::move(block));
    // The cell now owns the block; the stack keeps a plain pointer so that CurrentCell and Section
    // can find it.
    m_stack.back()->block = raw;
    if (symbol == Sym::Pre)
        m_pre = true;
    // A FORM makes a form object only when the document has a control host; m_form then points at
    // it until the end tag or a rebuilt body clears it.
    if (symbol == Sym::Form && m_document.controlHost) {
        m_document.forms.push_back(std::make_unique<Form>(*m_document.controlHost, &attributes,
                                                          m_document.fonts.PixelsPerInch()));
        m_form = m_document.forms.back().get();
    }
}

void DocumentBuilder::BodyTag()
{
    // Later BODY tags, and those inside a table, are ignored. After the end of the body the
    // element above the root is whatever opened next, and the document may hold content.
    const bool bodyOpen = m_stack.size() > 1 && m_stack[1]->symbol == Sym::Body;
    Block* body = bodyOpen ? m_stack[1]->block : nullptr;
    const bool textBefore =
        m_section && m_section->text.find_first_not_of(u' ') != std::u16string::npos;
    // Any of these cases leaves the existing body in place: the body is replaced only while
    // nothing but blanks has been written into it.
    if (!body || m_tableDepth > 0 || !body->cell.sections.empty() || textBefore)
        return;
    // Closes everything above the body, leaving the body on top.
    Pop(2);
    // The blank text before goes with the body block, and with them all that points into them
    // (a link around the blanks).
    EndSection();
    m_stack.pop_back();
    m_form = nullptr;
    m_document.ClearSections();
    const AttributeList& attributes = m_tokenizer->Attributes();
    // Each colour attribute sets the colour of its link state. An OLINK colour also turns on hover
    // colouring, which is otherwise taken from the settings.
    for (const auto& [symbol, state] :
         {std::pair{Sym::Link, "link"}, {Sym::Vlink, "visited"}, {Sym::Olink, "hover"}})
        if (const Attribute* a = attributes.Find(symbol))
            if (const auto color = ParseColor(a->value, false)) {
                sheet.SetLinkColor(state, *color);
                m_hoverLinks = m_hoverLinks || symbol == Sym::Olink;
            }
    // The new body sits directly on the root and is added to the document's own cell, as in
    // OpenBody.
    Properties& p = Push(Sym::Body, "body");
    ApplyBodyAttributes(p, attributes);
    FontFor(p);
    auto block = std::make_unique<BodyBlock>(m_document, p);
    m_stack.back()->block = block.get();
    m_document.cell.Add(std::move(block));
}

void DocumentBuilder::AddNamedAnchor()
{
    const Attribute* name = m_tokenizer->Attributes().Find(Sym::Name);
    if (!name)
        return;
    // Names are stored in upper case with a leading '#' removed, matching the ids that Build's
    // hook records, so lookups ignore case.
    std::string anchor = UpperAscii(Trim(name->value));
    if (!anchor.empty() && anchor[0] == '#')
        anchor.erase(0, 1);
    if (!anchor.empty())
        m_document.anchors.AddCharPosition(anchor, m_tokenizer->TagPosition());
}

InlineImage& DocumentBuilder::InsertPicture(TextSection& section)
{
    const AttributeList& attributes = m_tokenizer->Attributes();
    InlineImage& image = section.InsertImage(attributes, m_tokenizer->TagPosition());
    // The ALT text is converted from the tokenizer's current code page to wide text.
    image.alt = MultiByteToWide(m_codePages, m_tokenizer->CodePage(), attributes.Text(Sym::Alt));
    return image;
}

// Closes every element at index and above, innermost first. Pop(0) does nothing, so the root entry
// is never removed.
void DocumentBuilder::Pop(std::size_t index)
{
    if (index == 0)
        return;
    for (std::size_t i = m_stack.size(); i-- > index;) {
        const Sym s = m_stack[i]->symbol;
        // A closing block ends its section, so the text written inside stays in the block's cell.
        if (m_stack[i]->block)
            EndSection();
        if (s == Sym::Pre)
            m_pre = false;
        if (IsListTag(s) && s != Sym::Dl)
            --m_listLevel;
        if (s == Sym::Nobr || m_stack[i]->noWrap)
            --m_noBreak;
        if (m_stack[i]->inlineBorder)
            m_document.inlineBorders.Add(m_tokenizer->TagPosition(), m_stack[i]->properties, false,
                                         m_document.fonts.PixelsPerInch());
        std::unique_ptr<TableSection> table = std::move(m_stack[i]->table);
        std::unique_ptr<TableBlock> tableBlock;
        if (table) {
            EndSection();  // text between the table's tags goes before it
            // The list level and no-break count go back to their values from before the table, so
            // lists or NOBR left open inside it have no effect outside.
            m_listLevel = m_stack[i]->savedListLevel;
            m_noBreak = m_stack[i]->savedNoBreak;
            --m_tableDepth;
            // The text alignment of the element below the table decides how the table sits; this
            // is safe because index is at least 1, so i is too.
            const std::string* align = m_stack[i - 1]->properties.Text(TextAlign);
            const std::string around = align ? LowerAscii(Trim(*align)) : std::string();
            const Align inherited = around == "center"  ? Align::Middle
                                    : around == "right" ? Align::Right
                                                        : Align::None;
            tableBlock = std::make_unique<TableBlock>(m_document, m_stack[i]->properties,
                                                      std::move(table), inherited);
        }
        // The table's entry is removed before CurrentCell is asked, so the table block goes into
        // the enclosing cell.
        m_stack.pop_back();
        if (tableBlock) {
            CellBasic& outer = CurrentCell();
            tableBlock->CollapseMargins(outer, outer.owner);
            outer.Add(std::move(tableBlock));
        }
    }
    // A section that stays open takes the font of the element now on top. If no A is still open
    // but the section's last font is a link, the link is ended.
    if (m_section) {
        Properties& top = m_stack.back()->properties;
        m_section->ChangeFont(FontFor(top), top.title, ScriptShift::None);
        bool inLink = false;
        for (const auto& open : m_stack)
            inLink = inLink || open->symbol == Sym::A;
        if (!inLink && m_section->fonts.back()->IsLink())
            m_section->SetLink(UrlTarget(), nullptr);
    }
}

// Looks down from the top for the element this end tag closes, and pops it together with
// everything above it. The search stops at a TABLE, and at a TD or TH unless the end tag is a
// table one. So </b> inside a cell leaves a B opened outside the table open, and an end tag that
// matches nothing is ignored.
void DocumentBuilder::EndTag(Sym symbol)
{
    // Inside a SELECT an OPTION end tag only completes the pending option.
    if (m_select && symbol == Sym::OptionEnd) {
        FinishOption();
        return;
    }
    FinishSelect();
    if (symbol == Sym::FormEnd)
        m_form = nullptr;
    // End tags do not reach out of a table cell, and table end tags not out of their table.
    const bool tableEnd = symbol == Sym::TableEnd || symbol == Sym::TrEnd || symbol == Sym::TdEnd ||
                          symbol == Sym::ThEnd;
    for (std::size_t i = m_stack.size(); i-- > 1;) {
        const Sym open = m_stack[i]->symbol;
        if (EndSymbolOf(open) == symbol) {
            Pop(i);
            return;
        }
        if (open == Sym::Table || (!tableEnd && (open == Sym::Td || open == Sym::Th)))
            return;
    }
}

void DocumentBuilder::StartTag()
{
    const Sym s = m_tokenizer->Symbol();
    // An OPTION inside a SELECT starts a pending option that records SELECTED and VALUE; the
    // previous one is completed first.
    if (m_select && s == Sym::Option) {
        FinishOption();
        m_option = std::make_unique<PendingOption>();
        const AttributeList& attributes = m_tokenizer->Attributes();
        m_option->selected = attributes.Find(Sym::Selected) != nullptr;
        if (const Attribute* value = attributes.Find(Sym::Value))
            m_option->value = value->value;
        return;
    }
    // Any other tag ends the option list.
    FinishSelect();
    if (s == Sym::Input || s == Sym::Select || s == Sym::Textarea) {
        FormControlTag(s);
        return;
    }
    const std::string tag = TagName(s, m_tokenizer->HeadingLevel());
    if (s == Sym::Table || s == Sym::Tr || s == Sym::Td || s == Sym::Th || s == Sym::Col ||
        s == Sym::Colgroup || s == Sym::Caption) {
        TableTag(s);
        return;
    }
    if (IsBlockTag(s)) {
        // Elements past kMaxDepth are dropped together with their effect on the stack.
        if (m_stack.size() >= kMaxDepth)
            return;
        // A P closes an open P first, as paragraphs do not nest.
        if (s == Sym::P)
            EndTag(Sym::PEnd);
        // A new item closes the previous item of the same list, but the search stops at a list, a
        // cell or a table, so an item in a nested list leaves the outer item open.
        if (IsItemTag(s))
            for (std::size_t i = m_stack.size(); i-- > 1;) {
                const Sym open = m_stack[i]->symbol;
                if (IsListTag(open) || open == Sym::Td || open == Sym::Th || open == Sym::Table)
                    break;
                if (IsItemTag(open)) {
                    Pop(i);
                    break;
                }
            }
        OpenBlock(s, tag);
        return;
    }
    if (IsInlineTag(s)) {
        if (m_stack.size() >= kMaxDepth)
            return;
        // BASEFONT is pushed as a FONT element; the last argument tells ApplyFontAttributes which
        // of the two it is.
        Properties& p = Push(s == Sym::Basefont ? Sym::Font : s, tag);
        if (s == Sym::Font || s == Sym::Basefont) {
            m_fontState.defaultPoints = sheet.DefaultPoints();
            m_fontState.preformatted = m_pre;
            ApplyFontAttributes(p, m_tokenizer->Attributes(), m_fontState, s == Sym::Basefont);
        }
        if (s == Sym::Nobr)
            ++m_noBreak;
        // The start of a bordered inline element is recorded at the tag's position; Pop records
        // its end.
        if (BorderStyleOf(p) != 0) {
            m_stack.back()->inlineBorder = true;
            m_document.inlineBorders.Add(m_tokenizer->TagPosition(), p, true,
                                         m_document.fonts.PixelsPerInch());
        }
        TextSection& section = Section();
        const ScriptShift shift = s == Sym::Sub   ? ScriptShift::Sub
                                  : s == Sym::Sup ? ScriptShift::Super
                                                  : ScriptShift::None;
        section.ChangeFont(FontFor(p), p.title, shift);
        // Inside a link every font change keeps the link's states in its own font.
        if (section.fonts.back()->IsLink())
            if (auto states = LinkFontsFor(p))
                section.fonts.back()->linkStates = std::move(*states);
        if (s == Sym::A)
            AddNamedAnchor();
        if (s == Sym::A)
            if (const Attribute* href = m_tokenizer->Attributes().Find(Sym::Href)) {
                UrlTarget target;
                const Attribute* frame = m_tokenizer->Attributes().Find(Sym::Target);
                target.Assign(href->value, frame ? frame->value : std::string(),
                              m_document.linkNumbers);
                // Only TABINDEX values of 1 or more are kept.
                if (const Attribute* index = m_tokenizer->Attributes().Find(Sym::Tabindex);
                    index && index->number >= 1)
                    target.tabIndex = index->number;
                // When Build found more than kMaxTabLinks links, links get no tab stops.
                if (!m_document.noTabLinks)
                    m_document.tabStops.push_back({nullptr, target.linkNumber, target.tabIndex});
                const auto states = LinkFontsFor(p);
                section.SetLink(target, states ? &*states : nullptr);
            }
        return;
    }
    switch (s) {
        case Sym::Title:
            m_inTitle = true;
            break;
        case Sym::Base:
            // BASE only records its HREF and TARGET here.
            if (const Attribute* href = m_tokenizer->Attributes().Find(Sym::Href))
                base = href->value;
            if (const Attribute* target = m_tokenizer->Attributes().Find(Sym::Target))
                baseTarget = target->value;
            break;
        case Sym::Br: {
            // CLEAR ends the section; the next one starts below the floats on that side.
            const Attribute* clear = m_tokenizer->Attributes().Find(Sym::Clear);
            const std::string side = clear ? LowerAscii(Trim(clear->value)) : std::string();
            const ClearSide clears = side == "left"                    ? ClearSide::Left
                                     : side == "right"                 ? ClearSide::Right
                                     : side == "all" || side == "both" ? ClearSide::Both
                                                                       : ClearSide::None;
            if (clears == ClearSide::None) {
                Section().AppendBreak(m_tokenizer->TagPosition());
                break;
            }
            EndSection();
            Section().clear = clears;
            break;
        }
        case Sym::Img: {
            // The picture goes into the pending section at the tag's position, and a NAME on it
            // also becomes an anchor.
            InlineImage& image = InsertPicture(Section());
            AddNamedAnchor();
            // The style sheet's IMG rules and the inline style, as for any element.
            if (m_stack.size() < kMaxDepth) {
                image.ApplyStyle(Push(Sym::Img, "img"));
                m_stack.pop_back();
            } else if (const Properties* style =
                           const_cast<AttributeList&>(m_tokenizer->Attributes()).Style()) {
                image.ApplyStyle(*style);
            }
            break;
        }
        case Sym::Hr: {
            if (m_stack.size() >= kMaxDepth)
                return;
            EndSection();
            CellBasic& outer = CurrentCell();
            // HR is pushed only so the cascade computes its style, and it is popped once the rule
            // is added.
            Properties& p = Push(s, "hr");
            auto rule = std::make_unique<RuleBlock>(m_document, p, m_tokenizer->Attributes());
            rule->CollapseMargins(outer, outer.owner);
            outer.Add(std::move(rule));
            m_stack.pop_back();
            break;
        }
        case Sym::Body:
            BodyTag();
            break;
        case Sym::Panel: {
            // Panels need a control host; without one the tag is ignored.
            if (!m_document.controlHost)
                break;
            const AttributeList& attributes = m_tokenizer->Attributes();
            m_document.panels.push_back(
                std::make_unique<Panel>(*m_document.controlHost, attributes));
            Panel& panel = *m_document.panels.back();
            panel.onDestroy = m_document.onPanelDestroy;
            if (m_document.onPanelCreate)
                m_document.onPanelCreate(panel);
            // The document's create hook runs before the panel takes its natural size and is
            // placed in the text.
            panel.TakeNaturalSize();
            Section().InsertControl(panel, attributes, m_tokenizer->TagPosition());
            break;
        }
        case Sym::Script:
            m_tokenizer->ReadScript();  // its text is not shown
            break;
        case Sym::Wbr:
            // Inside NOBR a place where the line may break after all.
            if (m_noBreak > 0 && m_section)
                m_section->AppendText(u" ", {m_tokenizer->TagPosition()}, false, 0);
            break;
        case Sym::Link:
            ReadLinkElement(m_tokenizer->Attributes(), hooks, sheet);
            break;
        case Sym::Meta:
            MetaTag();
            break;
        case Sym::Bgsound:
            ReadSoundElement(m_tokenizer->Attributes(), hooks);
            break;
        case Sym::Map:
            // A named MAP opens a map that MapSymbol fills; a MAP without a NAME is ignored.
            if (const Attribute* name = m_tokenizer->Attributes().Find(Sym::Name)) {
                m_map = std::make_unique<MapItem>(UpperAscii(name->value));
                m_mapStrays = 0;
            }
            break;
        case Sym::Page:
            EndSection();
            CurrentCell().Add(std::make_unique<PageBreak>(m_document));
            break;
        case Sym::Style: {
            StyleSheetSource source;
            // The style sheet is read straight from the tokenizer's character stream, starting at
            // the current character.
            source.next = [this] {
                m_tokenizer->ReadChar();
                return m_tokenizer->Ch();
            };
            source.current = m_tokenizer->Ch();
            ReadStyleSheet(source, sheet);
            break;
        }
        default:
            break;
    }
}

// The content type is applied to the top element's properties and then reported with NAME to the
// meta hook; a missing attribute is passed as empty text.
void DocumentBuilder::MetaTag()
{
    const AttributeList& attributes = m_tokenizer->Attributes();
    const auto value = [&](Sym symbol) {
        const Attribute* a = attributes.Find(symbol);
        return a ? a->value : std::string();
    };
    const std::string httpEquiv = value(Sym::HttpEquiv), content = value(Sym::Content);
    ApplyMetaContentType(httpEquiv, content, m_stack.back()->properties, *m_tokenizer,
                         m_document.fonts);
    if (hooks.onMeta)
        hooks.onMeta(httpEquiv, value(Sym::Name), content);
}

// While a map is open, AREA adds an area, the end tag stores the map in the document and text is
// consumed. Other symbols count as strays, and at kMapStrayLimit the map is dropped and the symbol
// handled as content. Returns true when the symbol was consumed.
bool DocumentBuilder::MapSymbol(Sym symbol)
{
    if (!m_map)
        return false;
    if (symbol == Sym::Area) {
        m_map->AddArea(m_tokenizer->Attributes());
    } else if (symbol == Sym::MapEnd) {
        // Moving the map out ends it, so later symbols are handled normally.
        m_document.maps.push_back(std::move(m_map));
    } else if (symbol != Sym::Text && ++m_mapStrays >= kMapStrayLimit) {
        m_map.reset();  // not a map after all: the symbol is read as content
        return false;
    }
    return true;
}

void DocumentBuilder::OpenBody()
{
    // The root entry holds the default rules and owns no block; keeping the body at index 1 is
    // what BodyTag checks for.
    auto root = std::make_unique<Open>();
    root->properties.Merge(*sheet.Find("default"));
    m_stack.push_back(std::move(root));
    // The body is the outermost block.
    Properties& p = Push(Sym::Body, "body");
    FontFor(p);
    auto body = std::make_unique<BodyBlock>(m_document, p);
    Block* raw = body.get();
    m_document.cell.Add(std::move(body));
    m_stack.back()->block = raw;
}

void DocumentBuilder::Build(const std::string& html)
{
    // Counting stops at kMaxTabLinks + 1, enough to know whether links should get tab stops.
    m_document.noTabLinks = CountLinks(html, m_codePages, kMaxTabLinks + 1) > kMaxTabLinks;
    TokenizerHooks tokenizerHooks;
    tokenizerHooks.idFound = [this](const std::string& id, int position) {
        m_document.anchors.AddCharPosition(UpperAscii(id), position);
    };
    tokenizerHooks.include = hooks.include;
    tokenizerHooks.script = hooks.script;
    tokenizerHooks.progress = hooks.progress;
    Tokenizer tokenizer(html, m_codePages, std::move(tokenizerHooks));
    // Points at the local tokenizer for the handlers and is cleared before Build returns.
    m_tokenizer = &tokenizer;
    OpenBody();
    try {
        tokenizer.GetCh();
        for (tokenizer.ReadSymbol(); tokenizer.Symbol() != Sym::Eof; tokenizer.ReadSymbol()) {
            const Sym s = tokenizer.Symbol();
            if (MapSymbol(s)) {
                continue;
            } else if (s == Sym::Text && m_inTitle) {
                title += tokenizer.Token().Text();
            } else if (s == Sym::Text) {
                const TokenObj& token = tokenizer.Token();
                Text(token.Text(), token.Positions());
            } else if (s == Sym::TitleEnd) {
                m_inTitle = false;
            } else if (s >= Sym::HtmlEnd && s <= Sym::LabelEnd) {
                EndTag(s);
            } else {
                StartTag();
            }
            if (m_pre)
                PreText();
        }
    } catch (const ParseError&) {
    }
    FinishSelect();
    // Closes everything above the root and hands the last section to its cell.
    Pop(1);
    EndSection();
    m_tokenizer = nullptr;
}

}  // namespace htmlview
