/*
 * Decides whether a component falls under a NameRule. The rule's name list is matched against the
 * component's name, bare or prefixed by its owners' names. The rule's children mode can extend the
 * match to controls whose parents are listed, and its inverse flag flips the result. RuleHolds
 * always covers the form itself. ProtectionHolds either covers everything outside the design
 * control, or first climbs to the control the form owns and tests that.
 */
#include "setup/ui/designer/design_rules.h"

#include "setup/ui/framework/control.h"
#include "setup/ui/framework/form.h"

namespace setup::ui {
namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& entry : names)
        if (forms::SameName(entry, name))
            return true;
    return false;
}

// A listed component matches at once. Otherwise only controls are tested, and only if the children
// mode is not cmNone. cmNormal checks just the direct parent; any other mode climbs every ancestor
// below the form, and the form itself is never tested as a parent.
bool Matches(const NameRule& rule, const forms::TComponent* component, const TCustomForm* form)
{
    if (IsInNameList(rule.names, component))
        return true;
    const auto* control = dynamic_cast<const TControl*>(component);
    if (!control || rule.children == cmNone)
        return false;
    for (const TWinControl* parent = control->Parent(); parent && parent != form;
         parent = parent->Parent()) {
        if (IsInNameList(rule.names, parent))
            return true;
        if (rule.children == cmNormal)
            break;
    }
    return false;
}

}  // namespace

// The bare name is tried first, then each owner's name is prefixed in turn. A control "Ok" owned
// by "Frame1", which is owned by "Form1", is checked as "Ok", "Frame1.Ok" and "Form1.Frame1.Ok".
bool IsInNameList(const std::vector<std::string>& names, const forms::TComponent* component)
{
    if (!component)
        return false;
    std::string qualified = component->Name();
    if (Listed(names, qualified))
        return true;
    for (const forms::TComponent* owner = component->Owner(); owner; owner = owner->Owner()) {
        qualified = owner->Name() + "." + qualified;
        if (Listed(names, qualified))
            return true;
    }
    return false;
}

bool RuleHolds(const NameRule& rule, const forms::TComponent* component, const TCustomForm* form)
{
    if (!component)
        return false;
    // The form passes every rule, whatever the inverse flag says.
    if (component == form)
        return true;
    return Matches(rule, component, form) != rule.inverse;
}

bool ProtectionHolds(const NameRule& rule, const forms::TComponent* component,
                     const TCustomForm* form, const TWinControl* designControl)
{
    if (!component)
        return false;
    const auto* control = dynamic_cast<const TControl*>(component);
    // With a design control, a component is covered unless it is a control lying somewhere inside
    // that design control; a non-control always returns true here.
    if (designControl) {
        for (const TWinControl* parent = control ? control->Parent() : nullptr; parent;
             parent = parent->Parent())
            if (parent == designControl)
                return false;
        return true;
    }
    const forms::TComponent* owned = component;
    // Climbs parents until it reaches a control the form owns. A non-control on the way ends the
    // climb with null, which counts as covered.
    while (owned && owned->Owner() != form) {
        const auto* ownedControl = dynamic_cast<const TControl*>(owned);
        owned = ownedControl ? ownedControl->Parent() : nullptr;
    }
    if (!owned || owned == form)
        return true;
    return Matches(rule, owned, form) != rule.inverse;
}

}  // namespace setup::ui
