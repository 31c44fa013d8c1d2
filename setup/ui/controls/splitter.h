// TSplitter: a bar beside a control aligned to one side of its parent; dragging it resizes that
// control, keeping the control and the rest of the parent at least MinSize across.
#pragma once

#include <cstdint>

#include "setup/ui/framework/control.h"

namespace setup::ui {

class TSplitter : public TCustomControl
{
public:
    FORMS_CLASS_INFO()
    // Aligned left, 3 pixels wide.
    explicit TSplitter(forms::TComponent* owner);

    std::int32_t minSize = 30;
    // The visible sibling aligned to the splitter's side that it touches; none without one.
    TControl* ResizedControl() const;
    // Moves the splitter `delta` pixels right (or down), resizing that control within the
    // limits; returns the pixels it moved.
    int MoveBy(int delta);

    TCursor CursorAt(int x, int y) const override;
    void MouseFromWindow(bool down, TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMoveFromWindow(TShiftState shift, int x, int y) override;

private:
    bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
    // Where a drag began, across the bar; -1 while none runs.
    int m_pressedAt = -1;
};

}  // namespace setup::ui
