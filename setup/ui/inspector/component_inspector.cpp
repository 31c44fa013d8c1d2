/*
 * Binds a property model to the generic inspector grid. Each row query (name, value, buttons,
 * editor type, level, expand state, values list) reads the model's property at that row and
 * computes a default. It then passes the result through an optional std::function hook and after
 * that through the published event, so the event has the last word. Edits flow back through
 * SetValue to the same-named property in every inspected list, and dead components leave through
 * Notification. TRFInspector and TRFDesigner link an inspector and a form designer in both
 * directions: designer selection drives what is inspected, and inspector updates push the
 * inspected set back as a selection. m_following and m_agreed stop the two from echoing each
 * other.
 */
#include "setup/ui/inspector/component_inspector.h"

#include <algorithm>
#include <memory>

#include "setup/forms/class_builder.h"
#include "setup/forms/type_info.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/inspector/inspector_system.h"
#include "setup/ui/inspector/property_editors.h"

namespace setup::ui {
namespace {

// Pixels the mouse moves on an up-down button per step of the value.
constexpr int kUpDownPixelsPerStep = 4;

}  // namespace

const forms::ClassInfo& TComponentInspector::StaticClass()
{
    // Built once, on the first call, as a function-local static. Entries with a getter and setter
    // are published properties; entries naming only a member are published events.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TComponentInspector>("TComponentInspector",
                                                 &TCustomInspector::StaticClass())
            .Property("Root", &TComponentInspector::Root, &TComponentInspector::SetRoot)
            .Property("Instance", &TComponentInspector::Instance, &TComponentInspector::SetInstance)
            .Property("Mode", &TComponentInspector::Mode, &TComponentInspector::SetMode)
            .Property("Splitter", &TComponentInspector::Splitter, &TComponentInspector::SetSplitter)
            .Property("CheckBoxes", &TComponentInspector::CheckBoxes,
                      &TComponentInspector::SetCheckBoxes)
            .Property("PaintStyle", &TComponentInspector::PaintStyle,
                      &TComponentInspector::SetPaintStyle)
            .Property("OnSelect", &TComponentInspector::onSelectEvent)
            .Property("OnSelectItem", &TComponentInspector::onSelectItemEvent)
            .Property("OnDeselectItem", &TComponentInspector::onDeselectItemEvent)
            .Property("OnAfterExpand", &TComponentInspector::onAfterExpandEvent)
            .Property("OnAfterCollapse", &TComponentInspector::onAfterCollapseEvent)
            .Property("OnUpdate", &TComponentInspector::onUpdateEvent)
            .Property("OnValidateChar", &TComponentInspector::onValidateCharEvent)
            .Property("OnChangeValue", &TComponentInspector::onChangeValueEvent)
            .Property("OnDrawName", &TComponentInspector::onDrawNameEvent)
            .Property("OnDrawValue", &TComponentInspector::onDrawValueEvent)
            .Property("OnGetName", &TComponentInspector::onGetNameEvent)
            .Property("OnGetValue", &TComponentInspector::onGetValueEvent)
            .Property("OnGetNextValue", &TComponentInspector::onGetNextValueEvent)
            .Property("OnGetSelectedValue", &TComponentInspector::onGetSelectedValueEvent)
            .Property("OnGetButtonType", &TComponentInspector::onGetButtonTypeEvent)
            .Property("OnGetInplaceEditorType", &TComponentInspector::onGetInplaceEditorTypeEvent)
            .Property("OnGetExpandState", &TComponentInspector::onGetExpandStateEvent)
            .Property("OnGetMaxLength", &TComponentInspector::onGetMaxLengthEvent)
            .Property("OnGetLevel", &TComponentInspector::onGetLevelEvent)
            .Property("OnGetEnableExternalEditor",
                      &TComponentInspector::onGetEnableExternalEditorEvent)
            .Property("OnGetReadOnly", &TComponentInspector::onGetReadOnlyEvent)
            .Property("OnGetSortValuesList", &TComponentInspector::onGetSortValuesListEvent)
            .Property("OnGetAutoApply", &TComponentInspector::onGetAutoApplyEvent)
            .Property("OnGetValuesList", &TComponentInspector::onGetValuesListEvent)
            .Property("OnGetNameFont", &TComponentInspector::onGetNameFontEvent)
            .Property("OnGetValueFont", &TComponentInspector::onGetValueFontEvent)
            .Property("OnGetNameColor", &TComponentInspector::onGetNameColorEvent)
            .Property("OnGetValueColor", &TComponentInspector::onGetValueColorEvent)
            .Property("OnValueDoubleClick", &TComponentInspector::onValueDoubleClickEvent)
            .Property("OnBeforeExpand", &TComponentInspector::onBeforeExpandEvent)
            .Property("OnBeforeCollapse", &TComponentInspector::onBeforeCollapseEvent)
            .Property("OnSetValue", &TComponentInspector::onSetValueEvent)
            .Property("OnCallEditor", &TComponentInspector::onCallEditorEvent)
            .Property("OnGetEditorClass", &TComponentInspector::onGetEditorClassEvent)
            .Property("OnFilter", &TComponentInspector::onFilterEvent)
            .Property("OnCompare", &TComponentInspector::onCompareEvent)
            .Property("OnFillEventList", &TComponentInspector::onFillEventListEvent)
            .Property("OnChange", &TComponentInspector::onChangeEvent)
            .Property("OnCustomizeInspector", &TComponentInspector::onCustomizeInspectorEvent)
            .Build();
    return info;
}

TComponentInspector::TComponentInspector(forms::TComponent* owner) : TCustomInspector(owner)
{
    // Any change to the model's rows resizes the grid to match, so grid row indices and model row
    // indices stay the same.
    m_model.onRowsChanged = [this] { SetItemCount(static_cast<int>(m_model.Rows().size())); };
    // Filtering and sorting are left to the published events; const_cast is needed only because
    // the event signatures take non-const property pointers.
    m_model.onFilter = [this](const forms::TProperty& item, bool& keep) {
        onFilterEvent(this, const_cast<forms::TProperty*>(&item), keep);
    };
    m_model.onCompare = [this](const forms::TProperty& a, const forms::TProperty& b, bool& less) {
        onCompareEvent(this, const_cast<forms::TProperty*>(&a), const_cast<forms::TProperty*>(&b),
                       less);
    };
}

void TComponentInspector::AttachControl(TWinControl* control)
{
    // Null and already-attached controls are ignored. FreeNotification makes Notification drop the
    // control when it is destroyed.
    if (!control || std::find(m_attached.begin(), m_attached.end(), control) != m_attached.end())
        return;
    m_attached.push_back(control);
    FreeNotification(control);
}

void TComponentInspector::DetachControl(TWinControl* control)
{
    std::erase(m_attached, control);
}

void TComponentInspector::Updated()
{
    // Each attached control gets the update message, in the order it was attached.
    for (TWinControl* control : m_attached)
        System().SendToControl(*control, kInspectorUpdateMessage);
}

void TComponentInspector::CustomizeInspector(TComponentInspector& inspector)
{
    // The hook runs first and the published event second, both on the same inspector.
    if (onCustomizeInspector)
        onCustomizeInspector(inspector);
    onCustomizeInspectorEvent(this, &inspector);
}

void TComponentInspector::FillEventList(const forms::TypeInfo& type,
                                        std::vector<std::string>& names)
{
    if (onFillEventList)
        onFillEventList(type, names);
    onFillEventListEvent(this, &type, names);
}

TComponentInspector::~TComponentInspector()
{
    // Clears the row callback before the members are destroyed, so nothing the model does during
    // its own destruction can reach SetItemCount on this object.
    m_model.onRowsChanged = nullptr;
}

void TComponentInspector::Watch(forms::TComponent* component)
{
    // Skips null and the inspector itself, so it never asks to be notified of its own removal.
    if (component && component != this)
        FreeNotification(component);
}

void TComponentInspector::SetRoot(forms::TComponent* root)
{
    Watch(root);
    m_model.SetRoot(root);
}

void TComponentInspector::SetInstance(forms::TComponent* instance)
{
    Watch(instance);
    m_model.SetInstance(instance);
}

void TComponentInspector::SetMode(TCompInspMode mode)
{
    m_model.SetMode(mode);
}

void TComponentInspector::AddInstance(forms::TComponent* component)
{
    Watch(component);
    m_model.Add(component);
}

void TComponentInspector::RemoveInstance(forms::TComponent* component)
{
    m_model.Remove(component);
}

void TComponentInspector::SetInstanceObject(forms::TPersistent* object)
{
    // Non-component objects cast to null and are not watched; only components can report their
    // destruction through Notification.
    Watch(dynamic_cast<forms::TComponent*>(object));
    m_model.SetInstance(object);
}

void TComponentInspector::AddObject(forms::TPersistent* object)
{
    Watch(dynamic_cast<forms::TComponent*>(object));
    m_model.Add(object);
}

void TComponentInspector::RemoveObject(forms::TPersistent* object)
{
    m_model.Remove(object);
}

void TComponentInspector::Rebuild()
{
    m_model.Rebuild();
}

void TComponentInspector::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomInspector::Notification(component, operation);
    // Only removals matter: the root is cleared, an inspected component leaves the model, and an
    // attached control is dropped.
    if (operation != forms::Operation::Remove)
        return;
    if (component == m_model.Root())
        m_model.SetRoot(nullptr);
    if (m_model.Inspects(component))
        m_model.Remove(component);
    // Told from the component's own destructor: its control part is gone, so compare addresses.
    std::erase_if(m_attached, [component](TWinControl* control) {
        return static_cast<forms::TComponent*>(control) == component;
    });
}

int TComponentInspector::GetDefaultIndex()
{
    // A name not found among the rows gives a negative index, which is clamped to the first row.
    return std::max(0, m_model.FindRow(m_selectedName));
}

void TComponentInspector::SelectItem(int row)
{
    // Keeps the full name rather than the index, so GetDefaultIndex can find the same property
    // after a rebuild has moved the rows.
    if (forms::TProperty* property = m_model.Row(row))
        m_selectedName = property->FullName();
}

std::string TComponentInspector::GetName(int row)
{
    forms::TProperty* property = m_model.Row(row);
    std::string text = property ? property->GetName() : std::string();
    if (onGetName)
        onGetName(row, text);
    onGetNameEvent(this, row, text);
    return text;
}

std::string TComponentInspector::GetValue(int row)
{
    forms::TProperty* property = m_model.Row(row);
    std::string text = property ? property->DisplayText() : std::string();
    // With several objects inspected, a row shows text only when every list agrees on it. The
    // row's own text is compared with each later list's same-named property, and any difference
    // blanks the row. The selected row is left unblanked. For example, two buttons captioned "OK"
    // and "Cancel" show an empty Caption row unless that row is selected.
    if (property && m_model.ListCount() > 1 && row != ItemIndex()) {
        const std::string fullName = property->FullName();
        for (std::size_t i = 1; i < m_model.ListCount(); ++i) {
            const forms::TProperty* other = m_model.List(i).Find(fullName);
            if (other && other->DisplayText() != text) {
                text.clear();
                break;
            }
        }
    }
    if (onGetValue)
        onGetValue(row, text);
    onGetValueEvent(this, row, text);
    return text;
}

std::string TComponentInspector::GetNextValue(int row)
{
    // Cycles to the value after the current one. With values {False, True} and current True, the
    // text wraps to False. A current value not in the list, or an empty list, leaves the text
    // unchanged, so front() is reached only when something was found.
    const std::string current = GetValue(row);
    std::vector<std::string> values = GetValuesList(row);
    // Sorts the same way the drop-down does, so "next" follows the order the user sees.
    if (GetSortValuesList(row))
        std::sort(values.begin(), values.end());
    std::string text = current;
    const auto found = std::find(values.begin(), values.end(), current);
    if (found != values.end())
        text = found + 1 == values.end() ? values.front() : *(found + 1);
    if (onGetNextValue)
        onGetNextValue(row, text);
    onGetNextValueEvent(this, row, text);
    return text;
}

void TComponentInspector::SetValue(int row, const std::string& text)
{
    forms::TProperty* property = m_model.Row(row);
    if (!property)
        return;
    // The name is taken before any event runs because the value is written by name into every
    // inspected list, not only into this row's property.
    const std::string fullName = property->FullName();
    if (onSetValue)
        onSetValue(row, text);
    // The hook sees the text as typed. The event gets a copy it may rewrite and a flag it may
    // clear to veto the change.
    std::string value = text;
    bool accept = true;
    onSetValueEvent(this, row, value, accept);
    if (!accept) {
        // Vetoed: the row shows its value again.
        RevertEditor();
        return;
    }
    try {
        // A list with no property of that name is skipped.
        for (std::size_t i = 0; i < m_model.ListCount(); ++i)
            if (forms::TProperty* target = m_model.List(i).Find(fullName))
                target->SetValueText(value);
    } catch (const forms::EPropertyException&) {
        // A value the property cannot take: it keeps its own, and the edit shows it again.
        System().Beep();
        RevertEditor();
        return;
    }
    // Change notifications fire once, after all lists have taken the value.
    if (onChange)
        onChange();
    onChangeEvent(this);
}

void TComponentInspector::StepValue(int row, int step)
{
    forms::TProperty* property = m_model.Row(row);
    if (!property)
        return;
    try {
        // std::stoll needs only a leading integer, so "12px" steps as 12. For example, "12" with
        // step -2 becomes "10". Both of the exceptions stoll throws derive from std::logic_error.
        const long long value = std::stoll(property->GetValueText());
        SetValue(row, std::to_string(value + step));
    } catch (const std::logic_error&) {
        // Not a number: nothing to step.
    }
}

TButtonType TComponentInspector::GetButtonType(int row)
{
    forms::TProperty* property = m_model.Row(row);
    // The CheckBoxes setting is passed on because it changes which button a property gets.
    TButtonType type = property ? ButtonTypeOf(*property, CheckBoxes()) : btNone;
    if (onGetButtonType)
        onGetButtonType(row, type);
    onGetButtonTypeEvent(this, row, type);
    return type;
}

TInplaceEditorType TComponentInspector::GetInplaceEditorType(int row)
{
    forms::TProperty* property = m_model.Row(row);
    TInplaceEditorType type = property ? EditorTypeOf(*property, CheckBoxes()) : ieNone;
    if (onGetInplaceEditorType)
        onGetInplaceEditorType(row, type);
    onGetInplaceEditorTypeEvent(this, row, type);
    return type;
}

bool TComponentInspector::GetEnableExternalEditor(int row)
{
    forms::TProperty* property = m_model.Row(row);
    bool enabled = property && ExternalEditorEnabled(*property);
    if (onGetEnableExternalEditor)
        onGetEnableExternalEditor(row, enabled);
    onGetEnableExternalEditorEvent(this, row, enabled);
    return enabled;
}

bool TComponentInspector::GetReadOnly(int row)
{
    forms::TProperty* property = m_model.Row(row);
    bool readOnly = property && IsReadOnlyProperty(*property);
    if (onGetReadOnly)
        onGetReadOnly(row, readOnly);
    onGetReadOnlyEvent(this, row, readOnly);
    return readOnly;
}

TExpandState TComponentInspector::GetExpandState(int row)
{
    forms::TProperty* property = m_model.Row(row);
    TExpandState state = esNone;
    // An expandable row counts as expanded when the next row is deeper. For example, a Font row at
    // level 0 followed by a Font.Name row at level 1 gives esCollapse. A last row, or one followed
    // by a row at the same or a shallower level, gives esExpand.
    if (property && CanExpand(*property)) {
        const forms::TProperty* next = m_model.Row(row + 1);
        state = next && next->Level() > property->Level() ? esCollapse : esExpand;
    }
    if (onGetExpandState)
        onGetExpandState(row, state);
    onGetExpandStateEvent(this, row, state);
    return state;
}

int TComponentInspector::GetLevel(int row)
{
    forms::TProperty* property = m_model.Row(row);
    int level = property ? property->Level() : 0;
    if (onGetLevel)
        onGetLevel(row, level);
    onGetLevelEvent(this, row, level);
    return level;
}

std::vector<std::string> TComponentInspector::GetValuesList(int row)
{
    forms::TProperty* property = m_model.Row(row);
    std::vector<std::string> values;
    if (property) {
        // Method properties get their choices from the FillEventList hook and event; font-name
        // properties list the screen fonts; all others use the property's own values.
        if (property->Kind() == forms::TypeKind::Method)
            FillEventList(*property->Type(), values);
        else if (IsFontNameProperty(*property))
            values = System().ScreenFonts();
        else
            values = property->GetValues();
    }
    if (onGetValuesList)
        onGetValuesList(row, values);
    onGetValuesListEvent(this, row, values);
    return values;
}

bool TComponentInspector::GetSortValuesList(int row)
{
    forms::TProperty* property = m_model.Row(row);
    // Unlike most queries, this one has no std::function hook; only the published event can change
    // the answer.
    bool sort = property && SortsValues(*property);
    onGetSortValuesListEvent(this, row, sort);
    return sort;
}

bool TComponentInspector::GetAutoApply(int row)
{
    forms::TProperty* property = m_model.Row(row);
    // Auto-apply holds only for a single inspected list, a non-class property and an editor that
    // is not a check box.
    bool apply = property && property->Kind() != forms::TypeKind::Class &&
                 m_model.ListCount() < 2 && GetInplaceEditorType(row) != ieCheckBox;
    onGetAutoApplyEvent(this, row, apply);
    return apply;
}

std::string TComponentInspector::GetEditorClass(int row)
{
    forms::TProperty* property = m_model.Row(row);
    std::string name = property ? EditorClassName(EditorKindOf(*property)) : std::string();
    onGetEditorClassEvent(this, row, name);
    return name;
}

void TComponentInspector::ChangeByDelta(int row, int delta)
{
    // Dragging the up-down button: a step per few pixels, up raising the value.
    const int steps = -delta / kUpDownPixelsPerStep;
    if (steps != 0)
        StepValue(row, steps);
}

namespace {

// The colour a value text names, the window colour when it names none.
TColor ColorOfText(const std::string& text)
{
    // Tries a colour identifier first, then a number. Base 0 lets stoll accept decimal,
    // 0x-prefixed hex and leading-zero octal, and the result is cut to 32 bits.
    if (const auto named = forms::IdentToInt(forms::ColorIdents(), text))
        return TColor(*named);
    try {
        return TColor(static_cast<std::int32_t>(std::stoll(text, nullptr, 0)));
    } catch (const std::logic_error&) {
        return clWindow;
    }
}

void DrawSwatch(TCanvas& canvas, const TRect& square, TColor color)
{
    // A black outline around a square filled with the colour.
    canvas.Pen().SetColor(clBlack);
    canvas.Brush().SetColor(color);
    canvas.Rectangle(square);
}

}  // namespace

void TComponentInspector::DrawValue(TCanvas& canvas, int row, const TRect& rect)
{
    forms::TProperty* property = m_model.Row(row);
    // Falls back to plain drawing for non-colour rows, and also when an OnDrawValue handler is
    // assigned, so custom drawing takes over the whole cell.
    if (!property || !IsColorProperty(*property) || onDrawValueEvent.method) {
        TCustomInspector::DrawValue(canvas, row, rect);
        return;
    }
    // A swatch of the colour, the text after it.
    const int shift = rect.Height() - 2;
    TCustomInspector::DrawValue(canvas, row, {rect.left + shift, rect.top, rect.right, rect.bottom});
    // The strip is painted in the row's value background before the swatch is drawn, so nothing
    // from earlier painting shows around the swatch.
    canvas.Brush().SetColor(GetValueColor(row));
    canvas.FillRect({rect.left, rect.top, rect.left + shift, rect.bottom});
    DrawSwatch(canvas, TRect::Bounds(rect.left + 2, rect.top + 2, shift - 3, rect.Height() - 5),
               ColorOfText(GetValue(row)));
}

int TComponentInspector::GetDropDownWidth(const TInspectorPopup& list, int row)
{
    const int width = TCustomInspector::GetDropDownWidth(list, row);
    forms::TProperty* property = m_model.Row(row);
    // Widens the drop-down by the same strip width, so items with swatches still fit their text.
    return property && IsColorProperty(*property) ? width + RowHeight() - 2 : width;
}

void TComponentInspector::DrawDropDownItem(TCanvas& canvas, int row, int item, const TRect& rect,
                                           bool selected)
{
    forms::TProperty* property = m_model.Row(row);
    if (!property || !IsColorProperty(*property)) {
        TCustomInspector::DrawDropDownItem(canvas, row, item, rect, selected);
        return;
    }
    const int shift = rect.Height() - 2;
    TCustomInspector::DrawDropDownItem(canvas, row, item,
                                       {rect.left + shift, rect.top, rect.right, rect.bottom},
                                       selected);
    canvas.Brush().SetColor(selected ? clHighlight : clWindow);
    canvas.FillRect({rect.left, rect.top, rect.left + shift, rect.bottom});
    const std::vector<std::string>& texts = DropDownList()->Items()->Items();
    // An index outside the item list uses an empty text rather than reading past the end of the
    // vector.
    const std::string text =
        item >= 0 && static_cast<std::size_t>(item) < texts.size() ? texts[static_cast<std::size_t>(item)] : "";
    DrawSwatch(canvas, TRect::Bounds(rect.left + 2, rect.top + 2, shift - 3, rect.Height() - 4),
               ColorOfText(text));
}

bool TComponentInspector::CallEditor(int row)
{
    forms::TProperty* property = m_model.Row(row);
    if (!property)
        return false;
    // A hook or event that sets handled takes over the whole edit and reports through changed. The
    // built-in editor and the rebuild below are then skipped.
    bool handled = false;
    bool changed = false;
    if (onCallEditorHook)
        onCallEditorHook(row, handled, changed);
    if (!handled)
        onCallEditorEvent(this, row, handled, changed);
    if (handled)
        return changed;
    std::unique_ptr<TPropertyEditor> editor =
        CreatePropertyEditor(GetEditorClass(row), *property, *this, System());
    changed = editor && editor->Edit();
    // The editor is destroyed before the new value is applied.
    editor.reset();
    if (changed) {
        const std::string text = property->GetValueText();
        // Non-class values are reapplied through SetValue so every inspected list takes them and
        // the events fire. A class-typed object is edited in place, so only onChange is raised.
        if (property->Kind() != forms::TypeKind::Class)
            SetValue(row, text);
        else if (onChange)
            onChange();
    }
    // Rebuilds even when nothing changed, because sub-property rows may depend on what the editor
    // touched.
    m_model.Rebuild();
    return changed;
}

void TComponentInspector::Expand(int row)
{
    // A before-event can veto. Otherwise the model changes its rows first, the grid follows, and
    // the after-event fires last.
    bool allow = true;
    onBeforeExpandEvent(this, row, allow);
    if (!allow)
        return;
    m_model.Expand(row);
    TCustomInspector::Expand(row);
    onAfterExpandEvent(this, row);
}

void TComponentInspector::Collapse(int row)
{
    bool allow = true;
    onBeforeCollapseEvent(this, row, allow);
    if (!allow)
        return;
    m_model.Collapse(row);
    TCustomInspector::Collapse(row);
    onAfterCollapseEvent(this, row);
}

// The pairing with the designer.

const forms::ClassInfo& TRFInspector::StaticClass()
{
    // Adds the designer link and the fallback instance to the inherited published properties.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TRFInspector>("TRFInspector", &TComponentInspector::StaticClass())
            .Property("Designer", &TRFInspector::DesignerProperty,
                      &TRFInspector::SetDesignerProperty)
            .Property("DefaultInstance", &TRFInspector::DefaultInstance,
                      &TRFInspector::SetDefaultInstance)
            .Build();
    return info;
}

TRFInspector::TRFInspector(forms::TComponent* owner) : TComponentInspector(owner)
{
    // Each applied edit refreshes the linked designer and raises its change notification.
    onChange = [this] {
        if (m_designer) {
            m_designer->Update();
            m_designer->DoChange();
        }
    };
}

TRFInspector::~TRFInspector()
{
    // Unlinks from the designer so it does not keep a pointer to this destroyed inspector.
    SetDesigner(nullptr);
}

void TRFInspector::SetDesigner(TRFDesigner* designer)
{
    // The early return ends the mutual calls. m_designer is assigned before the partner is told,
    // so when the partner calls back with the same designer, the call stops here.
    if (designer == m_designer)
        return;
    TRFDesigner* previous = m_designer;
    m_designer = designer;
    if (previous) {
        RemoveFreeNotification(previous);
        previous->SetInspector(nullptr);
    }
    if (designer) {
        FreeNotification(designer);
        designer->SetInspector(this);
    }
    DesignerSelectionChanged();
}

TFormDesigner* TRFInspector::DesignerProperty() const
{
    return m_designer;
}

void TRFInspector::SetDesignerProperty(TFormDesigner* designer)
{
    // A designer that is not a TRFDesigner casts to null and simply unlinks the current one.
    SetDesigner(dynamic_cast<TRFDesigner*>(designer));
}

void TRFInspector::SetDefaultInstance(forms::TComponent* component)
{
    if (m_defaultInstance)
        RemoveFreeNotification(m_defaultInstance);
    m_defaultInstance = component;
    if (component)
        FreeNotification(component);
    // The default instance replaces what is shown only when nothing is being inspected.
    if (Model().ListCount() == 0)
        SetInstance(component);
}

void TRFInspector::Notification(forms::TComponent* component, forms::Operation operation)
{
    TComponentInspector::Notification(component, operation);
    if (operation != forms::Operation::Remove)
        return;
    // The partner is being destroyed, so its pointer is cleared without calling back into it.
    if (component == m_designer)
        m_designer = nullptr;
    if (component == m_defaultInstance)
        m_defaultInstance = nullptr;
}

std::vector<forms::TComponent*> TRFInspector::Inspected() const
{
    std::vector<forms::TComponent*> components;
    for (std::size_t i = 0; i < Model().ListCount(); ++i)
        components.push_back(Model().Component(i));
    return components;
}

void TRFInspector::DesignerSelectionChanged()
{
    // Restores m_following and records the agreed inspected set on every exit, including the early
    // returns. Updated then sees this selection as already agreed and does not send it back to the
    // designer.
    struct Following
    {
        TRFInspector& inspector;
        bool was = inspector.m_following;
        ~Following()
        {
            inspector.m_following = was;
            inspector.m_agreed = inspector.Inspected();
        }
    } following{*this};
    m_following = true;
    // With no designer or an empty selection, the default instance is shown; a single selection is
    // inspected alone.
    if (!m_designer) {
        SetInstance(m_defaultInstance);
        return;
    }
    const std::size_t count = m_designer->ControlCount();
    if (count == 0) {
        SetInstance(m_defaultInstance);
        return;
    }
    if (count == 1) {
        SetInstance(m_designer->Control());
        return;
    }
    std::vector<forms::TComponent*> selected;
    for (std::size_t i = 0; i < count; ++i) {
        TControl* control = m_designer->Controls(static_cast<int>(i));
        // Placeholder containers stand for the non-visual components they hold, so the component
        // itself is inspected.
        auto* container = dynamic_cast<TComponentContainer*>(control);
        selected.push_back(container ? container->Component() : control);
    }
    // New selections are added before stale ones are removed, so the model is not emptied along
    // the way.
    for (forms::TComponent* component : selected)
        if (!Model().Inspects(component))
            AddInstance(component);
    if (Model().ListCount() > 1 && m_defaultInstance &&
        std::find(selected.begin(), selected.end(), m_defaultInstance) == selected.end())
        RemoveInstance(m_defaultInstance);
    // Walks backwards because RemoveInstance shifts the later indices.
    for (std::size_t i = Model().ListCount(); i-- > 0;) {
        forms::TComponent* inspected = Model().Component(i);
        if (std::find(selected.begin(), selected.end(), inspected) == selected.end())
            RemoveInstance(inspected);
    }
}

void TRFInspector::Updated()
{
    TComponentInspector::Updated();
    // Skips while the inspector is following the designer, and when the inspected set matches the
    // one last agreed, so each change crosses between the two only once.
    if (!m_designer || m_following)
        return;
    const std::vector<forms::TComponent*> inspected = Inspected();
    if (inspected == m_agreed)
        return;
    m_agreed = inspected;
    // What the designer should select: controls themselves, other components through their
    // placeholders; the form (or anything without a mark) selects nothing.
    std::vector<TControl*> wanted;
    for (std::size_t i = 0; i < Model().ListCount(); ++i) {
        forms::TComponent* component = Model().Component(i);
        if (!component || component == m_designer->Form())
            continue;
        auto* control = dynamic_cast<TControl*>(component);
        if (!control)
            control = m_designer->FindContainer(component);
        if (control)
            wanted.push_back(control);
    }
    // The designer is left alone when it already selects exactly the wanted controls: the same
    // count, and each one selected.
    bool same = wanted.size() == m_designer->ControlCount();
    for (std::size_t i = 0; same && i < wanted.size(); ++i)
        same = m_designer->IsSelected(wanted[i]);
    if (same)
        return;
    // Between BeginUpdate and EndUpdate the designer's UpdateCount is non-zero, so
    // DoSelectionChange does not call back into DesignerSelectionChanged while the selection is
    // rebuilt. EndUpdate also runs when an exception passes through.
    m_designer->BeginUpdate();
    try {
        // Select replaces the whole selection with the first control, or clears it when none is
        // wanted; the rest are added to it.
        m_designer->Select(wanted.empty() ? nullptr : wanted.front());
        for (std::size_t i = 1; i < wanted.size(); ++i)
            m_designer->AddControl(wanted[i]);
    } catch (...) {
        m_designer->EndUpdate();
        throw;
    }
    m_designer->EndUpdate();
}

const forms::ClassInfo& TRFDesigner::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TRFDesigner>("TRFDesigner", &TFormDesigner::StaticClass())
            .Property("Inspector", &TRFDesigner::Inspector, &TRFDesigner::SetInspector)
            .Build();
    return info;
}

TRFDesigner::TRFDesigner(forms::TComponent* owner) : TFormDesigner(owner) {}

TRFDesigner::~TRFDesigner()
{
    // Clears the inspector's pointer directly rather than through SetDesigner, whose call back
    // into SetInspector would run on this designer while it is being destroyed.
    if (m_inspector) {
        TRFInspector* inspector = m_inspector;
        m_inspector = nullptr;
        inspector->m_designer = nullptr;
    }
}

void TRFDesigner::SetInspector(TRFInspector* inspector)
{
    // Mirrors TRFInspector::SetDesigner. The pointer is stored first, so the partner's call back
    // with the same inspector stops at this check.
    if (inspector == m_inspector)
        return;
    TRFInspector* previous = m_inspector;
    m_inspector = inspector;
    if (previous) {
        RemoveFreeNotification(previous);
        previous->SetDesigner(nullptr);
    }
    if (inspector) {
        FreeNotification(inspector);
        inspector->SetDesigner(this);
    }
}

void TRFDesigner::Notification(forms::TComponent* component, forms::Operation operation)
{
    TFormDesigner::Notification(component, operation);
    // The inspector is going away, so the pointer is dropped without calling into it.
    if (operation == forms::Operation::Remove && component == m_inspector)
        m_inspector = nullptr;
}

void TRFDesigner::DoSelectionChange()
{
    TFormDesigner::DoSelectionChange();
    // Selection changes made inside BeginUpdate are not forwarded, which keeps the inspector from
    // reacting to a selection it is building itself.
    if (m_inspector && UpdateCount() == 0)
        m_inspector->DesignerSelectionChanged();
}

void TRFDesigner::DoChange()
{
    TFormDesigner::DoChange();
    // The inspector refreshes after any designer change, so the values it shows stay current.
    if (m_inspector)
        m_inspector->Update();
}

void TRFDesigner::DoMoveSizeControl()
{
    TFormDesigner::DoMoveSizeControl();
    // Moving or resizing changes position and size properties, so the inspector refreshes to show
    // them.
    if (m_inspector)
        m_inspector->Update();
}

}  // namespace setup::ui
