/*
 * Builds a section of flowing text and answers questions about its widths and fonts. While the
 * section is open, AppendText, ChangeFont, SetLink and the insert methods grow the text, its
 * per-character break flags and source indexes, the font runs and the images, all kept in offset
 * order. CloseText then removes surplus spaces in passes through RemoveMarked, which moves runs
 * and images along with the text. NumberAndMap turns the source indexes into the position map and
 * frees them, so position-mapping queries need a closed section. Widths come from per-font text
 * pieces plus inline images; min and max are cached.
 */
#include "setup/htmlview/layout/text_section.h"

#include <algorithm>

#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/layout_limits.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

// The first font run starts at offset 0 with the style's font and title. lineHeight is only
// capped, so -1 (the font's own height) stays, and capping the percent keeps MeasureWidths'
// divisor 100 - percent at 10 or more.
TextSection::TextSection(Document& document, const SectionStyle& style) : SectionBase(document)
{
    fonts.push_back(std::make_unique<FontRun>(0, style.font));
    fonts.back()->title = style.title;
    justify = style.justify;
    clear = style.clear;
    lineHeight = std::min(style.lineHeight, kMaxLayoutLength);
    firstLineIndent = std::clamp(style.firstLineIndent, -kMaxLayoutLength, kMaxLayoutLength);
    // A first line never takes all of its width: the rest of the line divides by what is left.
    firstLineIndentPercent = std::clamp(style.firstLineIndentPercent, 0, 90);
}

void TextSection::AppendText(std::u16string_view token, const std::vector<int>& indexes,
                             bool noBreak, int textTransform)
{
    if (token.empty())
        return;
    // The arrays grow by doubling, so a long run of small tokens costs time linear in its length.
    const std::size_t needed = text.size() + token.size() + 1;
    for (auto* grown : {&sourceIndexes}) {
        if (grown->capacity() < needed)
            grown->reserve(std::max(needed, grown->capacity() * 2));
    }
    if (text.capacity() < needed)
        text.reserve(std::max(needed, text.capacity() * 2));
    for (std::size_t i = 0; i < token.size(); ++i) {
        char16_t c = token[i];
        // Transforms 1 and 2 change the letter case of each character; other values leave it
        // unchanged.
        if (textTransform == 1 || textTransform == 2)
            c = ChangeLetterCase(c, textTransform == 1);
        text.push_back(c);
        // A character without a given index continues from the one before, or starts at 0; a
        // three-character token with indexes {50} gets 50, 51 and 52.
        const int previous = sourceIndexes.empty() ? 0 : sourceIndexes.back() + 1;
        sourceIndexes.push_back(i < indexes.size() ? indexes[i] : previous);
    }
    const bool preformatted = dynamic_cast<PreformattedSection*>(this) != nullptr;
    // Preformatted characters are flagged like NOBR text, since those lines break only at break
    // marks.
    breakFlags.append(token.size(), noBreak || preformatted ? 'n' : 'y');
    posCount = static_cast<int>(text.size());
}

void TextSection::AppendBreak(int sourceIndex)
{
    AppendText(std::u16string(1, kBreakMark), {sourceIndex}, false, 0);
}

void TextSection::ChangeFont(const ElementFont& font, const std::string& title, ScriptShift shift)
{
    const int end = static_cast<int>(text.size());
    FontRun* last = fonts.back().get();
    // If characters were added since the last run started, a new run begins at the end; it
    // continues the current link and its state fonts and is registered with the document when it
    // is a link. If nothing was added, the last run is reused.
    if (last->pos != end) {
        auto run = std::make_unique<FontRun>(end, font);
        run->link = last->link;
        run->linkStates = last->linkStates;
        last = run.get();
        fonts.push_back(std::move(run));
        if (last->IsLink())
            document.links.push_back(last);
    } else {
        last->SetFont(font);
    }
    last->title = title;
    last->shift = shift;
}

void TextSection::SetLink(const UrlTarget& target, const std::vector<ElementFont>* states)
{
    const int end = static_cast<int>(text.size());
    FontRun* last = fonts.back().get();
    // The new run keeps the font, title and shift but starts without a link.
    if (last->pos != end) {
        auto run = std::make_unique<FontRun>(end, last->font);
        run->title = last->title;
        run->shift = last->shift;
        last = run.get();
        fonts.push_back(std::move(run));
    }
    // Forgetting the old link first and registering the new one afterwards leaves the document
    // with one entry per link run, and no entry when the new target is not a link.
    if (last->IsLink())
        document.ForgetLink(last);
    last->link = target;
    // Exactly four state fonts are kept, and the first one becomes the run's font now; any other
    // count clears the states.
    if (states && states->size() == 4) {
        last->linkStates = *states;
        last->SetFont((*states)[0]);
    } else {
        last->linkStates.reset();
    }
    if (last->IsLink())
        document.links.push_back(last);
}

InlineImage& TextSection::InsertImage(const AttributeList& attributes, int sourceIndex)
{
    // The image's offset is that of its mark character. The returned reference stays valid as
    // images grows, since each image lives behind its own unique_ptr.
    images.push_back(std::make_unique<InlineImage>(static_cast<int>(text.size()), attributes));
    InlineImage& image = *images.back();
    AppendText(std::u16string(1, kImageMark), {sourceIndex}, false, 0);
    // A floating image may always be broken around.
    if (image.IsFloat())
        breakFlags.back() = 'y';
    return image;
}

InlineImage& TextSection::InsertControl(IInlineControl& control, const AttributeList& attributes,
                                        int sourceIndex)
{
    images.push_back(std::make_unique<InlineImage>(static_cast<int>(text.size()), attributes));
    InlineImage& image = *images.back();
    image.control = &control;
    AppendText(std::u16string(1, kControlMark), {sourceIndex}, false, 0);
    if (image.IsFloat())
        breakFlags.back() = 'y';
    return image;
}

void TextSection::RemoveMarked(const std::vector<bool>& removed)
{
    // Each kept character moves down by the number removed before it; so does every font run and
    // image, which keep pointing at the first kept character at or after their old offset.
    const std::size_t length = text.size();
    const std::size_t kept =
        length - static_cast<std::size_t>(std::count(removed.begin(), removed.end(), true));
    if (kept == length)
        return;
    // Runs and images are in the order of their offsets: one walk along the text moves them all.
    std::size_t nextRun = 0, nextImage = 0;
    int keptBefore = 0;
    // settle sets each item at or before `offset` to the count of kept characters before that
    // offset. In the text a, space, space, b with the second space removed, a run at 3 moves to 2.
    auto settle = [&](auto& items, std::size_t& next, std::size_t offset) {
        for (; next < items.size() && items[next]->pos <= static_cast<int>(offset); ++next)
            if (items[next]->pos > 0)
                items[next]->pos = keptBefore;
    };
    for (std::size_t i = 0; i < length; ++i) {
        settle(fonts, nextRun, i);
        settle(images, nextImage, i);
        if (!removed[i])
            ++keptBefore;
    }
    // Items at or past the end, such as a run opened after the last character, move down by the
    // whole removed count; in the example, a run at 4 goes to 3.
    for (auto& run : fonts)
        if (run->pos >= static_cast<int>(length))
            run->pos -= static_cast<int>(length - kept);
    for (auto& image : images)
        if (image->pos >= static_cast<int>(length))
            image->pos -= static_cast<int>(length - kept);
    // The arrays beside the text; entries past the text's length (none while they match) stay.
    auto compact = [&](auto& array) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < array.size(); ++i)
            if (i >= length || !removed[i])
                array[out++] = array[i];
        array.resize(out);
    };
    compact(text);
    compact(breakFlags);
    compact(sourceIndexes);
    // Of two font runs now starting together the later one wins.
    std::vector<std::unique_ptr<FontRun>> merged;
    std::vector<const FontRun*> dropped;
    merged.reserve(fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (i + 1 < fonts.size() && fonts[i]->pos == fonts[i + 1]->pos)
            dropped.push_back(fonts[i].get());
        else
            merged.push_back(std::move(fonts[i]));
    }
    // Dropped runs are still owned by fonts until the assignment below, so their link entries are
    // forgotten while the runs still exist.
    for (const FontRun* run : dropped)
        if (run->IsLink())
            document.ForgetLink(run);
    fonts = std::move(merged);
    // The first run always starts at offset 0, whatever was removed before it.
    fonts.front()->pos = 0;
}

void TextSection::CloseText()
{
    // Each rule marks what it removes in one pass over the text left by the rule before it.
    std::vector<bool> removed;
    auto pass = [&](auto&& mark) {
        removed.assign(text.size(), false);
        mark();
        RemoveMarked(removed);
    };
    // Leading spaces.
    pass([&] {
        for (std::size_t i = 0; i < text.size() && text[i] == u' '; ++i)
            removed[i] = true;
    });
    // Of a row of spaces one stays: the first where a line may break, else the last.
    pass([&] {
        // current stays on a kept breakable space while the spaces after it are removed. When a
        // space cannot break, it is removed instead and current moves on, so the last one
        // survives.
        std::size_t current = 0;
        for (std::size_t next = 1; next < text.size(); ++next) {
            if (text[current] == u' ' && text[next] == u' ') {
                if (breakFlags[current] == 'y') {
                    removed[next] = true;
                    continue;
                }
                removed[current] = true;
            }
            current = next;
        }
    });
    // A space after a floating image.
    pass([&] {
        // An image's pos is its mark's offset, so ImageAt(i - 1) finds the image just before the
        // space.
        for (std::size_t i = text.size(); i-- > 1;) {
            if (text[i] == u' ' && text[i - 1] == kImageMark) {
                const InlineImage* image = ImageAt(static_cast<int>(i - 1));
                if (image && image->IsFloat())
                    removed[i] = true;
            }
        }
    });
    // Spaces beside a line break: the one before it, then the one after it.
    pass([&] {
        std::ptrdiff_t before = -1;  // the last character before `i` not removed
        std::size_t next = 1;        // the first character after `i` not removed
        // Removes every space before a break, then every space after it, before moving on. For a,
        // space, break, space, b, the space at 1 goes, then the one at 3, and i jumps from the
        // break to b, leaving a, break, b.
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == kBreakMark && before >= 0 &&
                text[static_cast<std::size_t>(before)] == u' ') {
                removed[static_cast<std::size_t>(before)] = true;
                do
                    --before;
                while (before >= 0 && removed[static_cast<std::size_t>(before)]);
            } else if (text[i] == kBreakMark && next < text.size() && text[next] == u' ') {
                removed[next++] = true;
            } else {
                before = static_cast<std::ptrdiff_t>(i);
                i = next++;
            }
        }
    });
    // A trailing space, then a trailing line break.
    pass([&] {
        // The trailing space goes first, so a break it followed becomes last and the next pass
        // removes it; a lone break is kept.
        if (!text.empty() && text.back() == u' ')
            removed.back() = true;
    });
    pass([&] {
        if (text.size() > 1 && text.back() == kBreakMark)
            removed.back() = true;
    });
    NumberAndMap();
}

void TextSection::NumberAndMap()
{
    posCount = static_cast<int>(text.size());
    // There is one more break flag than characters: a line may always end after the last
    // character.
    breakFlags.push_back('y');
    positionMap.clear();
    if (!text.empty() && !sourceIndexes.empty()) {
        // A new run starts wherever the source index is not the previous one plus one; indexes 10,
        // 11, 12, 20, 21 give runs {0, 10} and {3, 20}.
        for (std::size_t i = 0; i < text.size() && i < sourceIndexes.size(); ++i)
            if (i == 0 || sourceIndexes[i] != sourceIndexes[i - 1] + 1)
                positionMap.push_back({static_cast<int>(i), sourceIndexes[i]});
    }
    sourceIndexes.clear();
    sourceIndexes.shrink_to_fit();
    if (!text.empty())
        sectionNumber = ++document.sectionCount;
    // Strictly growing source indexes let DocIndexOf search the runs by halving.
    m_mapAscending = true;
    for (std::size_t i = 1; i < positionMap.size(); ++i)
        if (positionMap[i].sourceIndex <= positionMap[i - 1].sourceIndex)
            m_mapAscending = false;
    m_closed = true;
}

bool TextSection::IsEmpty() const
{
    // A preformatted section is never empty, even when it has no text.
    return text.empty() && !holdsAnchor && clear == ClearSide::None &&
           dynamic_cast<const PreformattedSection*>(this) == nullptr;
}

// Font runs and images are kept in the order of their offsets (they are appended at the end of
// the text, and removing characters keeps the order), so both are found by halving.
namespace {

template <class Items>
auto FirstAfter(const Items& items, int offset)
{
    return std::upper_bound(items.begin(), items.end(), offset,
                            [](int value, const auto& item) { return value < item->pos; });
}

}  // namespace

std::size_t TextSection::FontIndexAt(int offset) const
{
    // Layout and painting ask along the text: the run asked for last, or the one after it,
    // mostly answers without a search.
    const std::size_t count = fonts.size();
    auto holds = [&](std::size_t k) {
        // Run 0 holds every offset before the second run starts.
        return (k == 0 || fonts[k]->pos <= offset) && (k + 1 == count || fonts[k + 1]->pos > offset);
    };
    // The hint and the run after it are tried before the search; a hint past the end after runs
    // were merged simply skips the loop.
    for (std::size_t k = m_fontHint; k < count && k <= m_fontHint + 1; ++k)
        if (holds(k))
            return m_fontHint = k;
    const auto after = FirstAfter(fonts, offset);
    // Takes the run before the first one starting after offset, or run 0 when every run starts
    // after it.
    m_fontHint = after == fonts.begin() ? 0 : static_cast<std::size_t>(after - fonts.begin()) - 1;
    return m_fontHint;
}

const FontRun& TextSection::FontAt(int offset) const
{
    return *fonts[FontIndexAt(offset)];
}

int TextSection::FontCountAt(int offset) const
{
    std::size_t next = FontIndexAt(offset);
    // Counts to the next run's start, or to the text's end after the last run; runs at 0 and 5
    // with offset 2 give 3.
    if (fonts[next]->pos <= offset)
        ++next;
    if (next < fonts.size())
        return fonts[next]->pos - offset;
    return static_cast<int>(text.size()) - offset;
}

const InlineImage* TextSection::ImageAt(int offset) const
{
    const auto first = std::lower_bound(
        images.begin(), images.end(), offset,
        [](const auto& image, int value) { return image->pos < value; });
    return first != images.end() && (*first)->pos == offset ? first->get() : nullptr;
}

int TextSection::NextObjectOffset(int offset, int end) const
{
    // A placeholder ends the piece before it, and one at `offset` is a one-character piece. In a,
    // b, image, c, offset 0 gives 2 and offset 2 gives 3.
    int next = std::min(end, offset + FontCountAt(offset));
    for (int i = offset; i < next; ++i)
        if (IsPlaceholder(text[i]))
            return i == offset ? offset + 1 : i;
    return next;
}

int TextSection::TextWidth(int start, int count, bool dropTrailing) const
{
    int end = std::min(static_cast<int>(text.size()), start + count);
    if (dropTrailing)
        while (end > start && (text[end - 1] == u' ' || text[end - 1] == kBreakMark))
            --end;
    int width = 0;
    for (int i = start; i < end;) {
        if (IsPlaceholder(text[i])) {
            const InlineImage* image = ImageAt(i);
            // Floating images take no width on the line; inline images and controls add their
            // total width.
            if (image && !image->IsFloat())
                width += image->TotalWidth();
            ++i;
            continue;
        }
        const int runEnd = NextObjectOffset(i, end);
        const FontRun& run = FontAt(i);
        std::u16string_view piece(text.data() + i, static_cast<std::size_t>(runEnd - i));
        // Each same-font piece is measured at once, and the run's overhang is added to it.
        width += document.measurer.TextWidth(run.font.request, piece) + run.overhang;
        i = runEnd;
    }
    return width;
}

void TextSection::MeasureWidths(int& min, int& max)
{
    // The cache is used only when there are no images, whose sizes are resolved again below; a
    // computed min of 0 is never reused.
    if (m_minWidthCache >= 1 && images.empty()) {
        min = m_minWidthCache;
        max = m_maxWidthCache;
        return;
    }
    min = max = 0;
    if (text.empty())
        return;
    int floatTotal = 0;
    // Percent-width images count for nothing. Floats are summed into floatTotal, which max
    // includes and min cannot go below, and their marks become breakable; inline images raise min
    // to their width.
    for (const auto& image : images) {
        image->ResolveSize(document, 0, 0, FontAt(image->pos).IsLink());
        if (image->percentWidth)
            continue;
        if (image->IsFloat()) {
            floatTotal += image->TotalWidth();
            breakFlags[static_cast<std::size_t>(image->pos)] = 'y';
        } else {
            min = std::max(min, image->imageWidth);
        }
    }
    const int length = static_cast<int>(text.size());
    // The first line grows by its indent. A percent indent divides by what is left, so 300 pixels
    // with 25% gives 400.
    auto withIndent = [&](int width) {
        if (firstLineIndentPercent > 0)
            return width * 100 / (100 - firstLineIndentPercent);
        return width + firstLineIndent;
    };
    int widest = 0;
    // max is the widest stretch between break marks; looping while start <= length also measures
    // the stretch after the last break.
    for (int start = 0; start <= length;) {
        int end = start;
        while (end < length && text[end] != kBreakMark)
            ++end;
        int width = TextWidth(start, end - start, false);
        if (start == 0)
            width = withIndent(width);
        widest = std::max(widest, width);
        start = end + 1;
    }
    max = floatTotal + widest;

    // Words end at marks, spaces, hyphens, question marks and breakable characters from U+3000 up.
    // A hyphen or question mark stays with the word before it, a breakable character from U+3000
    // up is a word alone, and min is the widest word without trailing spaces.
    auto endsWord = [&](int i) {
        const char16_t c = text[i];
        return c == kControlMark || c == kImageMark || c == kBreakMark || c == u' ' || c == u'-' ||
               c == u'?' || (c >= 0x3000 && breakFlags[i] == 'y');
    };
    for (int i = 0; i < length;) {
        const char16_t c = text[i];
        if (c == u' ' || c == kBreakMark || IsPlaceholder(c)) {
            ++i;
            continue;
        }
        int end = i + 1;
        if (!(c >= 0x3000 && breakFlags[i] == 'y')) {
            while (end < length && !endsWord(end))
                ++end;
            if (end < length && (text[end] == u'-' || text[end] == u'?'))
                ++end;
        }
        int width = TextWidth(i, end - i, true);
        if (i == 0)
            width = withIndent(width);
        min = std::max(min, width);
        i = end;
    }
    min = std::max(min, floatTotal);
    m_minWidthCache = min;
    m_maxWidthCache = max;
}

// White space is kept, so closing only numbers the positions and builds the map.
void PreformattedSection::CloseText()
{
    NumberAndMap();
}

void PreformattedSection::MeasureWidths(int& min, int& max)
{
    min = max = 0;
    if (text.empty())
        return;
    // Lines break only at break marks, so max is the widest stretch between them. min is capped at
    // 2000 pixels, and both are computed once and then cached.
    if (m_minWidthCache < 0) {
        const int length = static_cast<int>(text.size());
        int widest = 0;
        for (int start = 0; start <= length;) {
            int end = start;
            while (end < length && text[end] != kBreakMark)
                ++end;
            widest = std::max(widest, TextWidth(start, end - start, false));
            start = end + 1;
        }
        m_maxWidthCache = widest;
        m_minWidthCache = std::min(2000, widest);
    }
    min = m_minWidthCache;
    max = m_maxWidthCache;
}

}  // namespace htmlview
