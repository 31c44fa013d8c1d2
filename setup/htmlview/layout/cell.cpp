/*
 * Keeps a cell's sections in order, stacks them one below the other and passes layout, width
 * measuring, painting and position queries on to them. A query either walks every section or,
 * while `document.indexedQueries` is set, asks the cell's SectionIndex for the sections that can
 * answer. That index is rebuilt lazily whenever `layoutGeneration` or the section count differs
 * from what it was built for. Add and LayoutSections bump the document's counters so the index and
 * the cached width measures go stale. Cell gives the document its own margins from 0 to the
 * laid-out width and paints at an x offset.
 */
#include "setup/htmlview/layout/cell.h"

#include <algorithm>

#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/text_section.h"

namespace htmlview {

void CellBasic::Add(std::unique_ptr<SectionBase> section)
{
    // The text is closed before the emptiness test so IsEmpty sees its final characters. An empty
    // section is destroyed when `section` goes out of scope on return, so its link runs are first
    // taken out of `document.links`.
    if (auto* text = dynamic_cast<TextSection*>(section.get())) {
        if (!text->Closed())
            text->CloseText();
        if (text->IsEmpty()) {
            for (const auto& font : text->fonts)
                if (font->IsLink())
                    document.ForgetLink(font.get());
            return;
        }
    }
    sections.push_back(std::move(section));
    // Bumping both counters makes the next query rebuild the index and the next MeasureWidths
    // measure again.
    ++document.layoutGeneration;
    ++document.contentGeneration;
}

const SectionIndex& CellBasic::Index() const
{
    // Rebuilt on a new layout generation or a different section count, so a section added without
    // a layout still gets indexed.
    if (!m_index.Current(document.layoutGeneration, sections.size()))
        m_index.Build(
            document.layoutGeneration, sections.size(),
            [this](std::size_t i) { return sections[i].get(); }, true);
    return m_index;
}

void CellBasic::PrepareQueries() const
{
    Index();
    for (const auto& section : sections)
        section->PrepareQueries();
}

int CellBasic::LayoutSections(const LayoutArgs& args, int& maxWidth, int& pos)
{
    // Bumped before and after: the first stales any index built for the old positions, the second
    // stales one a query may have built while the sections were moving.
    ++document.layoutGeneration;
    startY = args.y;
    firstPos = pos;
    maxWidth = 0;
    int height = 0;
    for (const auto& section : sections) {
        LayoutArgs sectionArgs = args;
        // Each section starts below the ones before it. With y=10 and sections 20 and 30 high, the
        // second starts at 30 and the cell returns 50.
        sectionArgs.y = args.y + height;
        sectionArgs.indents = indents;
        int width = 0;
        height += section->Layout(sectionArgs, width, pos);
        // A section clamped above the top keeps this cell from being moved as a whole by a table.
        if (section->AboveTop())
            ++document.unmovableLayouts;
        maxWidth = std::max(maxWidth, width);
    }
    // `pos` is threaded through the sections in order, so the cell's positions are the range from
    // `firstPos` to `firstPos + posCount`.
    posCount = pos - firstPos;
    ++document.layoutGeneration;
    return height;
}

void CellBasic::MeasureWidths(int& min, int& max)
{
    // When two blocks ask in the same cycle with no content change, the second gets the stored
    // values without walking the sections.
    if (m_measuredCycle != document.cycleNumber ||
        m_measuredContent != document.contentGeneration) {
        m_measuredMin = m_measuredMax = 0;
        for (const auto& section : sections) {
            int sectionMin = 0, sectionMax = 0;
            section->MeasureWidths(sectionMin, sectionMax);
            m_measuredMin = std::max(m_measuredMin, sectionMin);
            m_measuredMax = std::max(m_measuredMax, sectionMax);
        }
        m_measuredCycle = document.cycleNumber;
        m_measuredContent = document.contentGeneration;
    }
    min = m_measuredMin;
    max = m_measuredMax;
}

int CellBasic::Paint(const PaintArgs& args, int y)
{
    int bottom = y;
    // The result is the last section's bottom, or `y` when there are no sections.
    for (const auto& section : sections)
        bottom = section->Paint(args);
    return bottom;
}

namespace {

bool InInk(const SectionBase& section, int y)
{
    // Half-open: a point at `inkBottom` belongs to the section below.
    return section.inkTop <= y && y < section.inkBottom;
}

}  // namespace

int CellBasic::HitLink(int x, int y, LinkHit& hit)
{
    // The first section that reports a hit decides the flags; 0 means no link under the point.
    if (document.indexedQueries) {
        const IntervalSearch& ink = Index().ink;
        for (int i = ink.Next(0, y); i >= 0; i = ink.Next(i + 1, y))
            if (const int flags = sections[static_cast<std::size_t>(i)]->HitLink(x, y, hit))
                return flags;
        return 0;
    }
    for (const auto& section : sections)
        if (InInk(*section, y))
            if (const int flags = section->HitLink(x, y, hit))
                return flags;
    return 0;
}

// The first section giving a position of 0 or more wins; -1 means none.
int CellBasic::CaretAtPoint(int x, int y, CaretHit& caret)
{
    if (document.indexedQueries) {
        const IntervalSearch& ink = Index().ink;
        for (int i = ink.Next(0, y); i >= 0; i = ink.Next(i + 1, y))
            if (const int pos = sections[static_cast<std::size_t>(i)]->CaretAtPoint(x, y, caret);
                pos >= 0)
                return pos;
        return -1;
    }
    for (const auto& section : sections)
        if (InInk(*section, y))
            if (const int pos = section->CaretAtPoint(x, y, caret); pos >= 0)
                return pos;
    return -1;
}

int CellBasic::DocIndexOf(int sourceIndex, bool prev) const
{
    if (document.indexedQueries) {
        // Backwards for the last position at or before the index, forwards for the first after.
        const SectionIndex& index = Index();
        const IntervalSearch& search = prev ? index.sourceBefore : index.sourceAfter;
        const std::size_t count = sections.size();
        for (int i = search.Next(0, sourceIndex); i >= 0; i = search.Next(i + 1, sourceIndex)) {
            // The before-search counts from the last section, so with 5 sections i=0 stands for
            // section 4.
            const std::size_t at = prev ? count - 1 - static_cast<std::size_t>(i)
                                        : static_cast<std::size_t>(i);
            if (const int pos = sections[at]->DocIndexOf(sourceIndex, prev); pos >= 0)
                return pos;
        }
        return -1;
    }
    // Walking backwards finds the last position at or before the index first.
    if (prev) {
        for (auto it = sections.rbegin(); it != sections.rend(); ++it)
            if (const int pos = (*it)->DocIndexOf(sourceIndex, prev); pos >= 0)
                return pos;
        return -1;
    }
    for (const auto& section : sections)
        if (const int pos = section->DocIndexOf(sourceIndex, prev); pos >= 0)
            return pos;
    return -1;
}

bool CellBasic::PointOfCaret(int pos, bool measure, int& x, int& y)
{
    // A section's first position is also the end of the one before it: the caret goes before
    // the character at the position, and only a position no section holds goes after an end.
    if (document.indexedQueries) {
        const SectionIndex& index = Index();
        for (const IntervalSearch* search : {&index.holders, &index.reach})
            for (int i = search->Next(0, pos); i >= 0; i = search->Next(i + 1, pos))
                if (sections[static_cast<std::size_t>(i)]->PointOfCaret(pos, measure, x, y))
                    return true;
        return false;
    }
    // First pass: only sections holding the position, so a shared boundary goes to the section
    // that starts there.
    for (const auto& section : sections)
        if (HoldsPosition(*section, pos) && section->PointOfCaret(pos, measure, x, y))
            return true;
    // Fallback for a position no section holds, such as the one after the last character.
    for (const auto& section : sections)
        if (section->PointOfCaret(pos, measure, x, y))
            return true;
    return false;
}

const SectionBase* CellBasic::SectionHolding(int pos) const
{
    if (document.indexedQueries) {
        const IntervalSearch& reach = Index().reach;
        for (int i = reach.Next(0, pos); i >= 0; i = reach.Next(i + 1, pos))
            if (const SectionBase* found = sections[static_cast<std::size_t>(i)]->SectionHolding(pos))
                return found;
        return nullptr;
    }
    for (const auto& section : sections)
        if (const SectionBase* found = section->SectionHolding(pos))
            return found;
    return nullptr;
}

bool CellBasic::CharAt(int pos, char16_t& ch) const
{
    // The end is inclusive: with `firstPos` 10 and `posCount` 5, positions 10 to 15 reach the
    // sections.
    if (pos < firstPos || pos > firstPos + posCount)
        return false;
    if (document.indexedQueries) {
        const IntervalSearch& reach = Index().reach;
        for (int i = reach.Next(0, pos); i >= 0; i = reach.Next(i + 1, pos))
            if (sections[static_cast<std::size_t>(i)]->CharAt(pos, ch))
                return true;
        return false;
    }
    for (const auto& section : sections)
        if (section->CharAt(pos, ch))
            return true;
    return false;
}

void CellBasic::RegisterPositions(std::vector<SectionBase*>& list)
{
    for (const auto& section : sections)
        section->RegisterPositions(list);
}

void CellBasic::Dump(std::string& out, int depth) const
{
    for (const auto& section : sections)
        section->Dump(out, depth);
}

// Cell's indents are cleared and reset to 0..width, and its left and right margins are added at
// `y` and removed after the sections. The indent owner is saved and restored around the layout.
// The height reaches at least the lowest float: sections 100 high from 0 with a float ending at
// 140 give 140.
int Cell::Layout(int y, int width, int availHeight, int& maxWidth, int& pos)
{
    indents->Clear();
    indents->Reset(0, width);
    m_width = width;
    const void* savedOwner = indents->currentOwner;
    indents->currentOwner = this;
    const std::size_t left = indents->AddLeft(0, y);
    const std::size_t right = indents->AddRight(width, y);
    LayoutArgs args;
    args.y = y;
    args.refX = args.refY = 1000;
    args.availWidth = width;
    args.availHeight = availHeight;
    args.indents = indents;
    const int height = LayoutSections(args, maxWidth, pos);
    indents->DeleteRight(right);
    indents->DeleteLeft(left);
    indents->currentOwner = savedOwner;
    return std::max(height, indents->FloatBottom() - startY);
}

int Cell::PaintCell(PaintPlan& plan, int x, int y)
{
    // Uses the width of the last Layout, shifted to the painting x.
    indents->Reset(x, x + m_width);
    PaintArgs args;
    args.plan = &plan;
    args.indents = indents;
    args.x = x;
    return Paint(args, y);
}

}  // namespace htmlview
