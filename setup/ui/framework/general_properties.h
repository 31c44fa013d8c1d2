// The class library's general properties, published by each class that the library publishes
// them on: a class names the groups it has.
#pragma once

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/control.h"

namespace setup::ui {

enum GeneralProperty : unsigned
{
    gpBiDiMode = 1,        // BiDiMode, ParentBiDiMode
    gpConstraints = 2,     // Constraints
    gpDrag = 4,            // DragCursor, DragKind, DragMode
    gpParentShowHint = 8,  // ParentShowHint
    gpCtl3D = 16,          // Ctl3D, ParentCtl3D (windowed controls)
    gpBorderWidth = 32,    // BorderWidth (windowed controls)
};

// What nearly every control of the library publishes.
inline constexpr unsigned kGeneralOfControls =
    gpBiDiMode | gpConstraints | gpDrag | gpParentShowHint;

template <class C>
auto GeneralProperties(unsigned which)
{
    return [which](forms::ClassBuilder<C>& builder) {
        if (which & gpBiDiMode)
            builder.Property("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode)
                .Property("ParentBiDiMode", &TControl::ParentBiDiMode,
                          &TControl::SetParentBiDiMode);
        if (which & gpBorderWidth) {
            if constexpr (std::is_base_of_v<TWinControl, C>)
                builder.Property("BorderWidth", &TWinControl::BorderWidth,
                                 &TWinControl::SetBorderWidth);
        }
        if (which & gpConstraints)
            builder.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
        if (which & gpCtl3D) {
            if constexpr (std::is_base_of_v<TWinControl, C>)
                builder.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D)
                    .Property("ParentCtl3D", &TWinControl::ParentCtl3D,
                              &TWinControl::SetParentCtl3D);
        }
        if (which & gpDrag)
            builder.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor)
                .Property("DragKind", &TControl::DragKind, &TControl::SetDragKind)
                .Property("DragMode", &TControl::DragMode, &TControl::SetDragMode);
        if (which & gpParentShowHint)
            builder.Property("ParentShowHint", &TControl::ParentShowHint,
                             &TControl::SetParentShowHint);
    };
}

}  // namespace setup::ui
