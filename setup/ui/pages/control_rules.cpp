/*
 * Parses and runs a page's control rules. TakePiece cuts each line at the designer's separators, a
 * test or target value may itself name another control's property, and all reads and writes go
 * through WithProperty, which finds the component by name among those the page owns and the
 * property by name on an interface rooted at the page. A missing control or property reads as
 * empty text and writes nothing, rather than raising.
 */
#include "setup/ui/pages/control_rules.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "setup/forms/property_interface.h"
#include "setup/rtl/string_list.h"

namespace setup::ui {
namespace {

// The text before the separator's first occurrence, taken off the front of `rest` with the
// separator. A missing separator gives an empty piece and still takes its length.
std::string TakePiece(std::string& rest, std::string_view separator)
{
    // E.g. rest "Edit1.Enabled := False;" with "." gives "Edit1" and leaves "Enabled := False;".
    const std::size_t at = rest.find(separator);
    std::string piece = at == std::string::npos ? std::string() : rest.substr(0, at);
    // With no separator the piece is empty yet separator.size() characters still go, clamped so
    // nothing is erased past the end.
    rest.erase(0, std::min(rest.size(), piece.size() + separator.size()));
    return piece;
}

forms::TComponent* FindControl(const forms::TComponent& page, std::string_view name)
{
    // The first component whose name matches wins; only components the page owns directly are
    // searched.
    for (std::size_t i = 0; i < page.ComponentCount(); ++i)
        if (forms::SameName(page.Component(i)->Name(), name))
            return page.Component(i);
    return nullptr;
}

// Runs `use` on the control's property of that name, through a property interface made for it.
template <class Use>
bool WithProperty(forms::TComponent& page, std::string_view control, std::string_view property,
                  const Use& use)
{
    forms::TComponent* component = FindControl(page, control);
    if (!component)
        return false;
    forms::TPropertyInterface properties(nullptr);
    // Component and handler names belong to the page, as the page's file gave them.
    properties.SetRoot(&page);
    properties.SetInstance(component);
    // The first property whose name matches, without regard to case, gets `use`, and the search
    // stops there.
    for (std::size_t i = 0; i < properties.GetPropertyCount(); ++i) {
        forms::TProperty* item = properties.GetProperty(i);
        if (forms::SameName(item->GetName(), property)) {
            use(*item);
            return true;
        }
    }
    // The control exists but has no such property.
    return false;
}

}  // namespace

ControlRule ParseControlRule(std::string_view line)
{
    std::string rest(line);
    // The first four characters are dropped by length, unchecked, so a line must begin exactly
    // with "IF ("; shorter lines are clamped.
    rest.erase(0, std::min<std::size_t>(rest.size(), 4));  // "IF ("
    ControlRule rule;
    // Looked for anywhere in the rest of the line, the target part included.
    rule.negated = rest.find(" <> ") != std::string::npos;
    rule.testControl = TakePiece(rest, ".");
    rule.testProperty = TakePiece(rest, rule.negated ? " <> " : " = ");
    // The two spaces on each side of THEN must be there exactly as written.
    rule.testValue = TakePiece(rest, ")  THEN  ");
    rule.targetControl = TakePiece(rest, ".");
    // E.g. "Edit1.Enabled := False;" gives targetControl "Edit1", targetProperty "Enabled" and
    // targetValue "False".
    rule.targetProperty = TakePiece(rest, " := ");
    rule.targetValue = TakePiece(rest, ";");
    return rule;
}

void ApplyControlRules(forms::TComponent& page, std::string_view controlRules)
{
    // Each rule reads the page as the earlier rules left it.
    for (const std::string& line : rtl::FromCommaText(controlRules)) {
        const ControlRule rule = ParseControlRule(line);
        // A test value that is a "Control.Property" reference is read now, before the comparison.
        const std::string testValue = ResolvePropertyReference(page, rule.testValue);
        const std::string current =
            GetControlProperty(page, rule.testControl, rule.testProperty).value_or("");
        // The comparison is of exact text. E.g. ItemIndex reads "0" against "0" with " = ": true
        // differs from negated false, so the rule applies; with " <> " it would be skipped.
        if ((current == testValue) == rule.negated)
            continue;
        SetControlProperty(page, rule.targetControl, rule.targetProperty,
                           ResolvePropertyReference(page, rule.targetValue));
    }
}

std::string ResolvePropertyReference(forms::TComponent& page, const std::string& value)
{
    const std::size_t dot = value.find('.');
    // Text without a dot is a literal, e.g. "False".
    if (dot == std::string::npos)
        return value;
    try {
        // Split at the first dot, e.g. "Edit1.Text" into "Edit1" and "Text"; a reference that
        // finds nothing returns the text unchanged.
        return GetControlProperty(page, std::string_view(value).substr(0, dot),
                                  std::string_view(value).substr(dot + 1))
            .value_or(value);
    } catch (const std::exception&) {
        // A property whose value text cannot be read also leaves the text as it is.
        return value;
    }
}

std::optional<std::string> GetControlProperty(forms::TComponent& page, std::string_view control,
                                              std::string_view property)
{
    // Stays empty unless WithProperty finds the property and runs the lambda.
    std::optional<std::string> text;
    WithProperty(page, control, property,
                 [&](const forms::TProperty& item) { text = item.GetValueText(); });
    return text;
}

void SetControlProperty(forms::TComponent& page, std::string_view control,
                        std::string_view property, std::string_view text)
{
    WithProperty(page, control, property, [&](forms::TProperty& item) { item.SetValueText(text); });
}

}  // namespace setup::ui
