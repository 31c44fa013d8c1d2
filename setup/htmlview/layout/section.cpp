/*
 * Gives every section its default behaviour. Layout keeps the height set beforehand and records
 * where the section stands, a move shifts each recorded Y, painting adds nothing, and the point
 * and position queries find nothing. Sections that hold content override these.
 */
#include "setup/htmlview/layout/section.h"

#include "setup/htmlview/layout/layout_dump.h"
#include "setup/htmlview/util/indent_manager.h"

namespace htmlview {

int SectionBase::Layout(const LayoutArgs& args, int& maxWidth, int& pos)
{
    firstPos = pos;
    paintHeight = layoutHeight;
    // Takes the indent manager's whole width when there is one and zero otherwise; posCount is
    // left as it was, so the section holds positions only if they were set beforehand.
    maxWidth = args.indents ? args.indents->width : 0;
    boxTop = inkTop = originY = args.y;
    boxBottom = args.y + layoutHeight;
    inkBottom = args.y + paintHeight;
    return layoutHeight;
}

bool SectionBase::MoveBy(int dy)
{
    // Every Y this base records is shifted by the same amount, so the move is always exact and the
    // result is true.
    originY += dy;
    boxTop += dy;
    inkTop += dy;
    boxBottom += dy;
    inkBottom += dy;
    return true;
}

int SectionBase::Paint(const PaintArgs&)
{
    return originY + layoutHeight;
}

int SectionBase::HitLink(int, int, LinkHit&)
{
    return 0;
}

int SectionBase::CaretAtPoint(int, int, CaretHit&)
{
    return -1;
}

int SectionBase::DocIndexOf(int, bool) const
{
    return -1;
}

const SectionBase* SectionBase::SectionHolding(int pos) const
{
    return HoldsPosition(*this, pos) ? this : nullptr;
}

bool SectionBase::PointOfCaret(int, bool, int&, int&)
{
    return false;
}

bool SectionBase::CharAt(int, char16_t&) const
{
    return false;
}

void SectionBase::MeasureWidths(int& min, int& max)
{
    min = max = 0;
}

void SectionBase::RegisterPositions(std::vector<SectionBase*>& list)
{
    // Registers only itself; a container lists what it holds instead.
    list.push_back(this);
}

Interval SectionBase::PositionReach() const
{
    // A section without positions reaches nothing. Otherwise the range runs from firstPos to the
    // end position, computed in 64 bits so the sum cannot overflow; firstPos 10 and posCount 3
    // give 10 to 13, with 13 the end.
    if (posCount <= 0)
        return {};
    return {firstPos, static_cast<std::int64_t>(firstPos) + posCount};
}

bool SectionBase::SourceReach(std::int64_t&, std::int64_t&) const
{
    return false;
}

void SectionBase::Dump(std::string& out, int depth) const
{
    DumpBox(out, depth, "section");
}

void SectionBase::DumpBox(std::string& out, int depth, const char* kind) const
{
    DumpLine(out, depth, kind,
             {{"y", originY},
              {"h", layoutHeight},
              {"paint", paintHeight},
              {"box", boxTop},
              {"bottom", boxBottom},
              {"pos", firstPos},
              {"count", posCount}});
}

}  // namespace htmlview
