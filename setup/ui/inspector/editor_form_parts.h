// What the property editors' forms are built from: buttons bound to the form's published
// handlers, the row of buttons along a sizable form's bottom, and the inspector of the item the
// menu and collection editors show.
#pragma once

#include <cstdint>

#include "setup/forms/class_info.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/form.h"

namespace setup::ui {

class TComponentInspector;

namespace editor_parts {

template <class Form>
forms::TMethod MethodOf(Form& form, const char* name)
{
    return {Form::StaticClass().FindMethod(name), &form};
}

// A button on `parent` whose click runs the form's published handler of that name.
template <class Form>
TButton* AddButton(Form& form, TWinControl& parent, const char* caption, int left, int top,
                   int width, std::int32_t modalResult, const char* handler = nullptr)
{
    auto* button = new TButton(&form);
    button->SetCaption(caption);
    button->SetParent(&parent);
    button->SetBounds(left, top, width, 25);
    button->modalResult = modalResult;
    if (handler)
        static_cast<forms::TMethod&>(button->onClick) = MethodOf(form, handler);
    return button;
}

template <class Form>
TButton* AddButton(Form& form, const char* caption, int left, int top, int width,
                   std::int32_t modalResult, const char* handler = nullptr)
{
    return AddButton(form, form, caption, left, top, width, modalResult, handler);
}

struct ButtonRow
{
    TPanel* left;   // buttons that act on the items, from the form's left edge
    TPanel* right;  // closing buttons, kept at the form's right edge
};
// A strip `height` high along the form's bottom; the right part is `rightWidth` wide.
ButtonRow AddButtonRow(TForm& form, int height, int rightWidth);

// The item inspector of the menu and collection editors, set up like the owning inspector.
TComponentInspector* ItemInspector(TForm& form, TComponentInspector& owner);

}  // namespace editor_parts
}  // namespace setup::ui
