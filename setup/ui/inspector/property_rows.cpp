/*
 * Classifies a property for its inspector row from its type information: the external editor kind,
 * the button, the in-place editor, whether it expands or is read only, and whether its values are
 * sorted. EditorKindOf drives ExternalEditorEnabled, and ButtonTypeOf asks that first, so a
 * property with an external editor always gets a dialog button. The class checks go through
 * ClassOf and Inherits, which turn a missing or non-class type into null and false.
 */
#include "setup/ui/inspector/property_rows.h"

#include "setup/forms/collection.h"
#include "setup/forms/strings.h"
#include "setup/ui/framework/graphics.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/framework/picture.h"

namespace setup::ui {
namespace {

using forms::TypeFlavour;
using forms::TypeKind;

// Null when the property has no type information or its type is not a class.
const forms::ClassInfo* ClassOf(const forms::TProperty& property)
{
    const forms::TypeInfo* type = property.Type();
    return type && type->kind == TypeKind::Class ? type->classType : nullptr;
}

// False for a null class, so it can take ClassOf's result without a check.
bool Inherits(const forms::ClassInfo* type, const forms::ClassInfo& base)
{
    return type && type->InheritsFrom(base);
}

}  // namespace

bool IsFontNameProperty(const forms::TProperty& property)
{
    // All three must hold: a string property named "Name" on a TFont instance; a Name on any other
    // object stays a plain string.
    return property.Kind() == TypeKind::String && property.GetName() == "Name" &&
           dynamic_cast<const TFont*>(property.Instance()) != nullptr;
}

bool IsColorProperty(const forms::TProperty& property)
{
    const forms::TypeInfo* type = property.Type();
    // Only integers flagged as colours; other integer flavours get up-down or drop-down buttons
    // instead.
    return type && type->kind == TypeKind::Integer && type->flavour == TypeFlavour::Color;
}

bool IsBooleanProperty(const forms::TProperty& property)
{
    const forms::TypeInfo* type = property.Type();
    return type && type->IsBoolean();
}

EditorKind EditorKindOf(const forms::TProperty& property)
{
    // Colour is tested first because it is an integer, not a class; after that the first base
    // class matched decides the kind.
    if (IsColorProperty(property))
        return EditorKind::Color;
    const forms::ClassInfo* type = ClassOf(property);
    if (Inherits(type, forms::TCollection::StaticClass()))
        return EditorKind::Collection;
    if (Inherits(type, TMenuItem::StaticClass()))
        return EditorKind::Menu;
    if (Inherits(type, TFont::StaticClass()))
        return EditorKind::Font;
    if (Inherits(type, forms::TStrings::StaticClass()))
        return EditorKind::Strings;
    // A picture and a bare graphic both open the picture editor.
    if (Inherits(type, TPicture::StaticClass()) || Inherits(type, TGraphic::StaticClass()))
        return EditorKind::Picture;
    return EditorKind::None;
}

bool ExternalEditorEnabled(const forms::TProperty& property)
{
    return EditorKindOf(property) != EditorKind::None;
}

bool IsReadOnlyProperty(const forms::TProperty& property)
{
    const forms::ClassInfo* type = ClassOf(property);
    // Object properties are read only unless the object is a component, so a component reference
    // can still be set.
    return type && !type->InheritsFrom(forms::TComponent::StaticClass());
}

TButtonType ButtonTypeOf(const forms::TProperty& property, bool checkBoxes)
{
    // A property with no type and no external editor keeps this.
    TButtonType button = btNone;
    const forms::TypeInfo* type = property.Type();
    if (ExternalEditorEnabled(property)) {
        button = btDialog;
    } else if (type) {
        switch (type->kind) {
            case TypeKind::Integer:
                // Plain integers step up and down; other flavours drop down a list. A colour never
                // gets here, as it has an external editor.
                button = type->flavour == TypeFlavour::Plain ? btUpDown : btDropDown;
                break;
            case TypeKind::Method:
                button = btDropDown;
                break;
            case TypeKind::Enumeration:
                // A boolean shown as a check box needs no button.
                button = type->IsBoolean() && checkBoxes ? btNone : btDropDown;
                break;
            case TypeKind::String:
                button = IsFontNameProperty(property) ? btDropDown : btNone;
                break;
            case TypeKind::Class:
                // A component reference gets a drop-down; any other object without an editor keeps
                // no button.
                if (Inherits(type->classType, forms::TCollection::StaticClass()) ||
                    Inherits(type->classType, TMenuItem::StaticClass()))
                    button = btDialog;
                else if (Inherits(type->classType, forms::TComponent::StaticClass()))
                    button = btDropDown;
                break;
            default:
                break;
        }
    }
    // A read-only object keeps its dialog button, since its editor is how it changes, e.g. a font;
    // any other button on it is removed.
    if (button != btDialog && IsReadOnlyProperty(property))
        button = btNone;
    return button;
}

TInplaceEditorType EditorTypeOf(const forms::TProperty& property, bool checkBoxes)
{
    // A check box only for a boolean while the inspector shows check boxes; everything else edits
    // as text.
    return IsBooleanProperty(property) && checkBoxes ? ieCheckBox : ieEdit;
}

bool CanExpand(forms::TProperty& property)
{
    // Sets always expand.
    if (property.Kind() == TypeKind::Set)
        return true;
    const forms::ClassInfo* type = ClassOf(property);
    // Components never expand; other objects expand only when they have properties of their own.
    if (!type || type->InheritsFrom(forms::TComponent::StaticClass()))
        return false;
    return property.Properties().Count() > 0;
}

bool SortsValues(const forms::TProperty& property)
{
    const forms::TypeInfo* type = property.Type();
    // Cursor-flavoured integers and method values are listed sorted.
    return type && ((type->kind == TypeKind::Integer && type->flavour == TypeFlavour::Cursor) ||
                    type->kind == TypeKind::Method);
}

}  // namespace setup::ui
