/*
 * Lets the user drag a thin bar to resize the neighbouring control that is aligned to the same
 * side of the parent. The bar finds that control by matching alignment and touching edges. MoveBy
 * then changes the control's width or height within MinSize limits, so the parent's alignment
 * carries the bar along with it. A left press records the press position across the bar. Moves
 * with the left button held pass the offset from that position to MoveBy, and a release clears it.
 */
#include "setup/ui/controls/splitter.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/general_properties.h"

namespace setup::ui {

const forms::ClassInfo& TSplitter::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TSplitter>("TSplitter", &TCustomControl::StaticClass())
            .Property("MinSize", &TSplitter::minSize)
            .With(GeneralProperties<TSplitter>(gpConstraints | gpParentShowHint))
            .Build();
    return info;
}

TSplitter::TSplitter(forms::TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
}

TControl* TSplitter::ResizedControl() const
{
    const TWinControl* parent = Parent();
    if (!parent)
        return nullptr;
    const TRect bar = BoundsRect();
    for (TControl* sibling : parent->Controls()) {
        // Only a visible sibling with the same alignment qualifies; for any alignment other than
        // the four sides the touch test below is always false, so none is found.
        if (sibling == this || !sibling->Visible() || sibling->Align() != Align())
            continue;
        const TRect r = sibling->BoundsRect();
        const bool touches = Align() == alLeft     ? r.right == bar.left
                             : Align() == alRight  ? r.left == bar.right
                             : Align() == alTop    ? r.bottom == bar.top
                             : Align() == alBottom ? r.top == bar.bottom
                                                   : false;
        if (touches)
            return sibling;
    }
    return nullptr;
}

int TSplitter::MoveBy(int delta)
{
    TControl* control = ResizedControl();
    if (!control || delta == 0)
        return 0;
    // What the controls aligned across this axis leave to the rest.
    const bool horizontal = Horizontal();
    // Parent is set here because ResizedControl found a control. Example: a 400-wide parent
    // holding a 100-wide left panel, this 3-wide bar and a 50-wide right panel leaves rest 247.
    int rest = horizontal ? Parent()->ClientRect().Width() : Parent()->ClientRect().Height();
    for (TControl* sibling : Parent()->Controls()) {
        if (!sibling->Visible())
            continue;
        const TAlign align = sibling->Align();
        if (horizontal ? (align == alLeft || align == alRight)
                       : (align == alTop || align == alBottom))
            rest -= horizontal ? sibling->Width() : sibling->Height();
    }
    const int size = horizontal ? control->Width() : control->Height();
    const bool growsWithDelta = Align() == alLeft || Align() == alTop;
    const int wanted = growsWithDelta ? delta : -delta;
    // The lower bound keeps the control at least minSize and the upper bound keeps rest at least
    // minSize; either bound is 0 once it is already past its limit. Example: size 100, minSize 30,
    // alLeft dragged 90 left gives wanted -90, clamped to -70, width 30.
    const int grow = std::clamp(wanted, std::min(0, minSize - size), std::max(0, rest - minSize));
    if (grow == 0)
        return 0;
    if (horizontal)
        control->SetWidth(size + grow);
    else
        control->SetHeight(size + grow);
    return growsWithDelta ? grow : -grow;
}

TCursor TSplitter::CursorAt(int, int) const
{
    return Horizontal() ? crHSplit : crVSplit;
}

void TSplitter::MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseFromWindow(down, button, shift, x, y);
    if (button != mbLeft)
        return;
    m_pressedAt = down ? (Horizontal() ? x : y) : -1;
}

void TSplitter::MouseMoveFromWindow(TShiftState shift, int x, int y)
{
    if (m_pressedAt < 0 || !shift.Has(ssLeft))
        return;
    // The bar moves with the control it resizes, so the press point stays under the cursor.
    MoveBy((Horizontal() ? x : y) - m_pressedAt);
}

}  // namespace setup::ui
