// The body, list items with their markers, and the box around a rule.
#include <algorithm>
#include <array>

#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/layout_dump.h"
#include "setup/htmlview/layout/layout_limits.h"
#include "setup/htmlview/layout/rule.h"
#include "setup/htmlview/style/colors.h"
#include "setup/htmlview/style/keywords.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

namespace {

// A lone LI without a left margin of its own gets this much.
constexpr int kLoneItemMargin = 16;
// Markers are drawn only this close to the clip rectangle.
constexpr int kMarkerSlack = 50;
// The space between the right end of a numbered marker and the item's content indent; the marker
// text is right-aligned against it.
constexpr int kMarkerGap = 10;
// A marker picture starts this far left of the item's content, its bottom on the first baseline.
constexpr int kMarkerImageOffset = 16;
// Marker texts, dot included, are cut to this many characters: number 12345678 gives "12345678."
// of nine characters, which is cut to "1234567".
constexpr std::size_t kMaxMarkerLength = 7;

// Roman numerals for 1 to 20 only; MarkerText clamps larger numbers to 20, so every item past the
// twentieth shows "xx.".
const std::array<const char*, 20> kRomanNumerals = {
    "i",  "ii",  "iii",  "iv",  "v",  "vi",  "vii",  "viii",  "ix",  "x",
    "xi", "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix", "xx"};

// Each byte becomes one UTF-16 unit as it stands, which keeps its meaning only for ASCII text;
// marker texts are built only from digits, ASCII letters, the numerals above and a dot.
std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// Letters and numerals are taken only for numbers of 1 or more; any other style, and numbers below
// 1, fall back to decimal. Traces: LowerAlpha 3 gives 'a'+2, so "c."; LowerAlpha 30 clamps to 'z',
// so "z."; UpperRoman 4 gives "iv" and then "IV."; LowerAlpha 0 gives "0."; Decimal -5 gives
// "-5.".
std::u16string MarkerText(ListStyle style, int number)
{
    const bool alpha = style == ListStyle::LowerAlpha || style == ListStyle::UpperAlpha;
    const bool roman = style == ListStyle::LowerRoman || style == ListStyle::UpperRoman;
    std::string text;
    if ((alpha || roman) && number >= 1) {
        if (alpha)
            text = std::string(1, static_cast<char>('a' + std::min(number - 1, 25)));
        else
            text = kRomanNumerals[static_cast<std::size_t>(std::min(number, 20) - 1)];
        // Case is applied after the letter or numeral is chosen, so the upper styles share the
        // lower-case tables.
        if (style == ListStyle::UpperAlpha || style == ListStyle::UpperRoman)
            text = UpperAscii(text);
    } else {
        text = std::to_string(number);
    }
    text += '.';
    if (text.size() > kMaxMarkerLength)
        text.resize(kMaxMarkerLength);
    return Widen(text);
}

// Lays the body out across the indent manager's whole width. Its left and right content edges are
// pushed onto the indents as records owned by this block, the content is laid out between them,
// and then the records are removed and the previous owner is put back. The body's margins, borders
// and padding are applied the same way as a block's, except that auto side margins count as 0.
int BodyBlock::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    IndentManager& indents = *args.indents;
    originY = args.y;
    firstPos = pos;
    box = Resolve(args.availWidth, args.availHeight);
    // Auto side margins become 0 and are stored back into box, so Paint and Dump see plain
    // numbers.
    const int ml = box.margin[SideLeft] == kAutoValue ? 0 : box.margin[SideLeft];
    const int mr = box.margin[SideRight] == kAutoValue ? 0 : box.margin[SideRight];
    box.margin[SideLeft] = ml;
    box.margin[SideRight] = mr;
    const int mt = box.margin[SideTop], mb = box.margin[SideBottom];
    const int x = ml + box.borderWidth[SideLeft] + box.padding[SideLeft];
    // With indents.width 800, margins of 8 and no border or padding: x = 8 and contentWidth = 800
    // - 8 - 8 = 784. The width never drops below 0, even when the margins are wider than the page.
    contentWidth =
        std::max(0, indents.width - x - mr - box.padding[SideRight] - box.borderWidth[SideRight]);
    contentIndent = x;
    inkTop = mt;
    // The owner is saved and restored at the end, so that indents added during this layout are
    // tagged with the body and the caller's owner comes back afterwards.
    const void* savedOwner = indents.currentOwner;
    indents.currentOwner = this;
    // The returned records are deleted in reverse order after the content is laid out, so floats
    // placed inside still see the body's edges while they lay out.
    const std::size_t leftRec = indents.AddLeft(x, args.y);
    const std::size_t rightRec = indents.AddRight(x + contentWidth, args.y);
    // Content starts below the top margin, border and padding.
    boxTop = args.y + mt + box.padding[SideTop] + box.borderWidth[SideTop];
    boxLeft = x;
    LayoutArgs cellArgs;
    cellArgs.x = x;
    cellArgs.y = boxTop;
    cellArgs.availWidth = contentWidth;
    // Only the vertical margins are taken from the height passed to the content.
    cellArgs.availHeight = args.availHeight - mt - mb;
    cellArgs.blockHeight = args.blockHeight;
    cellArgs.indents = &indents;
    int contentMax = 0;
    LayoutContent(cellArgs, contentMax, pos);
    posCount = pos - firstPos;
    // The content bottom is never above boxTop, so an empty body has zero content height rather
    // than a negative one.
    contentBottom = std::max(boxTop, cell.textBottom);
    boxBottom = contentBottom + box.padding[SideBottom] + box.borderWidth[SideBottom] + mb;
    // Ink that reaches past the text, as the cell reports in inkBottom, extends inkBottom but not
    // boxBottom.
    inkBottom = std::max(contentBottom, cell.inkBottom) + box.padding[SideBottom] +
                box.borderWidth[SideBottom];
    cell.textBottom = 999000;
    cell.inkTop = 0;
    indents.DeleteRight(rightRec);
    indents.DeleteLeft(leftRec);
    indents.currentOwner = savedOwner;
    // The layout height reaches from the body's top to its ink bottom plus the bottom margin.
    layoutHeight = inkBottom + mb - args.y;
    // Floats that reach below the content still fall inside the painted height.
    paintHeight = std::max(indents.FloatBottom() - args.y, layoutHeight);
    // The reported width is the page width, or the widest content plus the side margins when that
    // is larger.
    maxWidth = std::max(indents.width, std::max(contentMax, contentWidth) + ml + mr);
    // The draw list is built on the first layout only and is kept for every later one.
    if (drawList.empty())
        BuildDrawList();
    return layoutHeight;
}

// Paints the sections of the draw list in order. Their x is the page's left offset plus the left
// margin, border and padding, and the reference point is the page's left offset at y 0. The return
// value is the body's bottom: originY plus layoutHeight.
int BodyBlock::Paint(const PaintArgs& args)
{
    // The viewer paints the page background itself.
    PaintArgs child = args;
    child.x = args.indents->leftOffset + box.margin[SideLeft] + box.borderWidth[SideLeft] +
              box.padding[SideLeft];
    child.refX = args.indents->leftOffset;
    child.refY = 0;
    for (SectionBase* section : drawList)
        section->Paint(child);
    return originY + layoutHeight;
}

void BodyBlock::Dump(std::string& out, int depth) const
{
    // The body's line, with the cell one level deeper beneath it.
    DumpLine(out, depth, "body",
             {{"y", originY},
              {"h", layoutHeight},
              {"left", boxLeft},
              {"top", boxTop},
              {"width", contentWidth}});
    cell.Dump(out, depth + 1);
}

// Chooses the marker style from the list kind. A nonzero list-style-type in the properties
// replaces whatever the kind chose.
ListItemBlock::ListItemBlock(Document& document, const Properties& properties, ListKind kind,
                             int level, int number, char typeLetter, bool plain,
                             const ElementFont& font)
    : Block(document, properties), kind(kind), number(number), listFont(font)
{
    switch (kind) {
        case ListKind::Ordered:
            // An ordered list's type letter picks the numbering; any other letter, or none, gives
            // decimal.
            listStyle = typeLetter == 'A'   ? ListStyle::UpperAlpha
                        : typeLetter == 'I' ? ListStyle::UpperRoman
                        : typeLetter == 'a' ? ListStyle::LowerAlpha
                        : typeLetter == 'i' ? ListStyle::LowerRoman
                                            : ListStyle::Decimal;
            break;
        case ListKind::Unordered: {
            // Nesting level picks the bullet: level 0 gives Square, 1 Disc, 2 Circle, and level 3
            // comes back to Square. A plain list gets no marker at all.
            static constexpr std::array<ListStyle, 3> byLevel = {ListStyle::Square, ListStyle::Disc,
                                                                 ListStyle::Circle};
            listStyle = plain ? ListStyle::None : byLevel[static_cast<std::size_t>(level % 3)];
            break;
        }
        case ListKind::Definition:
            listStyle = ListStyle::None;
            break;
        case ListKind::Lone:
            listStyle = ListStyle::Disc;
            // A lone item whose resolved left margin is 0 gets kLoneItemMargin, so its marker has
            // room to the left of the content.
            if (Resolve(0, 0).margin[SideLeft] == 0)
                style.SetValue(MarginLeft, kLoneItemMargin);
            break;
    }
    // The cast requires the nonzero numbers returned by ListStyleTypeOf to follow ListStyle's
    // order, in which Blank is 0.
    if (const int type = ListStyleTypeOf(properties); type != 0)
        listStyle = static_cast<ListStyle>(type);
    listImage = ListStyleImageOf(properties);
}

int ListItemBlock::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    // A picture that does not load leaves the marker.
    listImageWidth = listImageHeight = 0;
    // The picture size is looked up again on each layout and clamped to 0 through
    // kMaxLayoutLength. It stays 0 when images are off, when there is no size lookup, or when the
    // lookup finds nothing, and in each of those cases Paint draws the ordinary marker.
    if (!listImage.empty() && document.imagesShown && document.imageSize)
        if (const auto size = document.imageSize(listImage)) {
            listImageWidth = std::clamp(size->width, 0, kMaxLayoutLength);
            listImageHeight = std::clamp(size->height, 0, kMaxLayoutLength);
        }
    firstBaseline = 0;
    // During the block's layout the document's first-line baseline pointer aims at this item's
    // firstBaseline, so the first line laid out can record its baseline there. The previous
    // pointer, which may belong to an enclosing item, is kept.
    int* const saved = document.firstLineBaseline;
    document.firstLineBaseline = &firstBaseline;
    // The destructor puts the saved pointer back when Layout returns, or if Block::Layout throws,
    // so a nested item never leaves the document pointing at its own member.
    struct Restore
    {
        Document& d;
        int* saved;
        ~Restore() { d.firstLineBaseline = saved; }
    } restore{document, saved};
    return Block::Layout(args, maxWidth, pos);
}

bool ListItemBlock::MoveBy(int dy)
{
    // 0 stands for no line yet: a baseline moved onto it would be taken by the next line.
    if (firstBaseline == 0)
        return Block::MoveBy(dy);
    // The baseline moves along with the block. A move that lands it exactly on 0, such as baseline
    // 40 with dy -40, makes the call return false.
    firstBaseline += dy;
    return Block::MoveBy(dy) && firstBaseline != 0;
}

int ListItemBlock::Paint(const PaintArgs& args)
{
    const int result = Block::Paint(args);
    // Nothing is drawn for a hidden item, or for one whose first line was never placed or lies
    // above the page top.
    if (displayNone || hidden || firstBaseline <= 0)
        return result;
    const int y = firstBaseline - document.scrollY;
    const Rect& clip = args.plan->clip;
    // The marker is skipped when its baseline is more than 50 pixels outside the clip rectangle,
    // in screen coordinates.
    if (y < clip.top - kMarkerSlack || y > clip.bottom + kMarkerSlack)
        return result;
    // Markers are drawn left of the content edge. With mx 100 and y 200, the disc fills x 85..90
    // and y 194..199, ending one pixel above the baseline.
    const int mx = args.x + contentIndent;
    const std::uint32_t color = ResolveColor(listFont.color, document.fonts);
    auto& commands = args.plan->commands;
    // A loaded picture replaces every marker, even a Definition item's or a None style.
    if (listImageWidth > 0 && listImageHeight > 0) {
        commands.push_back(ImageCommand{{mx - kMarkerImageOffset, y - listImageHeight,
                                         mx - kMarkerImageOffset + listImageWidth, y},
                                        listImage,
                                        false,
                                        {}});
        return result;
    }
    // Definition items draw no glyph or number, even when list-style-type names one.
    if (kind == ListKind::Definition)
        return result;
    switch (listStyle) {
        case ListStyle::Circle:
            commands.push_back(EllipseCommand{{mx - 16, y - 7, mx - 9, y}, color, false});
            break;
        case ListStyle::Disc:
            commands.push_back(EllipseCommand{{mx - 15, y - 6, mx - 10, y - 1}, color, true});
            break;
        case ListStyle::Square:
            commands.push_back(FillCommand{{mx - 15, y - 6, mx - 10, y - 1}, color});
            break;
        case ListStyle::Blank:
        case ListStyle::None:
            break;
        // Decimal, letter and numeral styles: the text is right-aligned kMarkerGap to the left of
        // the content. A marker 14 pixels wide with mx 100 starts at x 76.
        default: {
            const std::u16string text = MarkerText(listStyle, number);
            const int width = document.measurer.TextWidth(listFont.request, text);
            TextCommand command;
            command.x = mx - kMarkerGap - width;
            command.baseline = y;
            command.font = listFont.request;
            command.color = color;
            command.text = text;
            commands.push_back(command);
            break;
        }
    }
    return result;
}

void ListItemBlock::Dump(std::string& out, int depth) const
{
    DumpLine(
        out, depth, "item",
        {{"number", number}, {"style", static_cast<int>(listStyle)}, {"baseline", firstBaseline}},
        [&] {
            // The marker is narrowed unit by unit, which keeps it intact because marker texts are
            // ASCII.
            const std::u16string marker = MarkerText(listStyle, number);
            return std::string(marker.begin(), marker.end());
        }());
    Block::Dump(out, depth + 1);
}

// Chooses the rule's alignment and width from the ALIGN and WIDTH attributes and the style, then
// puts a HorzLine into the cell as its content, with the block's height set to the line's
// thickness.
RuleBlock::RuleBlock(Document& document, const Properties& properties,
                     const AttributeList& attributes)
    : Block(document, properties)
{
    if (const Attribute* align = attributes.Find(Sym::Align)) {
        const std::string lower = LowerAscii(Trim(align->value));
        // Any ALIGN other than left or right, after trimming and lower-casing, centres the rule.
        ruleAlign = lower == "left" ? Align::Left : lower == "right" ? Align::Right : Align::Middle;
    }
    // A text-align of the rule's own style replaces ALIGN.
    if (const std::string* align = properties.Text(TextAlign);
        align && properties.IsExplicit(TextAlign)) {
        const std::string lower = LowerAscii(Trim(*align));
        // Text-align values other than left, right and center leave the choice ALIGN made.
        if (lower == "left" || lower == "right" || lower == "center")
            ruleAlign = lower == "left"    ? Align::Left
                        : lower == "right" ? Align::Right
                                           : Align::Middle;
    }
    if (const Attribute* width = attributes.Find(Sym::Width); width && width->number > 0) {
        // A WIDTH containing '%' becomes a percentage only up to 100, so 50% is kept and 150% is
        // dropped. A plain number becomes pixels, so 300 gives a width of 300.
        const bool percent = width->value.find('%') != std::string::npos;
        if (!percent)
            style.SetValue(Width, width->number);
        else if (width->number <= 100)
            style.SetValue(Width, std::to_string(width->number) + "%");
    }
    auto line = std::make_unique<HorzLine>(document, properties, attributes);
    // The block's height is the line's thickness.
    style.SetValue(Height, line->thickness);
    cell.Add(std::move(line));
}

// Zeroes the auto side margins and takes the given width clamped to the room left over; an auto
// width, or one below 1, takes all of the room but never less than 15. Leftover room shifts the
// rule through its left margin. With 600 available and no padding, border or margins, a 200-pixel
// rule leaves 400: Middle adds 200 to the left margin, Right adds 400, and Left adds nothing.
int RuleBlock::ResolveWidth(int availWidth, BoxPixels& b)
{
    if (positioning == Positioning::Absolute)
        ruleAlign = Align::Left;
    const int inner = b.padding[SideLeft] + b.padding[SideRight] + b.borderWidth[SideLeft] +
                      b.borderWidth[SideRight];
    int& ml = b.margin[SideLeft];
    int& mr = b.margin[SideRight];
    if (ml == kAutoValue)
        ml = 0;
    if (mr == kAutoValue)
        mr = 0;
    const int room = availWidth - inner - ml - mr;
    const int width =
        b.width == kAutoValue || b.width < 1 ? std::max(15, room) : std::min(b.width, room);
    const int rest = availWidth - width - inner - ml - mr;
    if (ruleAlign != Align::Left && rest > 0)
        ml += ruleAlign == Align::Middle ? rest / 2 : rest;
    return std::max(0, width);
}

void RuleBlock::Dump(std::string& out, int depth) const
{
    // A rule dumps as a plain block; the line inside it is in the block's cell.
    Block::Dump(out, depth);
}

}  // namespace htmlview
