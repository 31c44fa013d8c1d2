/*
 * TFormDesigner is the component that edits a form. It registers its streamed properties, keeps
 * three name rules whose name lists are edited through TStrings objects, and follows its form and
 * helper components through free notifications. Loading parses a text or binary form file
 * completely before reading its components into the form, with callbacks for naming, root-name
 * clashes and errors. Saving writes the form's tree, leaving out every designer and component
 * container, and builds the whole file in memory before opening it.
 */
#include "setup/ui/designer/form_designer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "setup/forms/binary_form.h"
#include "setup/forms/class_builder.h"
#include "setup/forms/component_writer.h"
#include "setup/forms/text_form.h"
#include "setup/rtl/stream.h"
#include "setup/ui/designer/alignment_palette.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/designer/grab_handles.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/menus.h"

namespace setup::ui {
namespace {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path)
{
    const std::unique_ptr<rtl::TStream> file =
        rtl::OpenFileStream(path, rtl::FileStreamMode::OpenReadDenyWrite);
    // The buffer takes the stream's full size and is filled with one read.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->Size()));
    file->ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

const forms::ClassInfo& TFormDesigner::StaticClass()
{
    // A function-local static, so the table is built on the first call; each entry maps a streamed
    // property name to a field or a getter and setter pair.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TFormDesigner>("TFormDesigner", &forms::TComponent::StaticClass())
            .Property("ClearBeforeLoad", &TFormDesigner::clearBeforeLoad)
            .Property("MessageProcessor", &TFormDesigner::MessageProcessor,
                      &TFormDesigner::SetMessageProcessor)
            .Property("LockedControls", &TFormDesigner::LockedControls,
                      &TFormDesigner::SetLockedControls)
            .Property("LockedInverse", &TFormDesigner::LockedInverse,
                      &TFormDesigner::SetLockedInverse)
            .Property("LockChildren", &TFormDesigner::LockChildren, &TFormDesigner::SetLockChildren)
            .Property("ProtectedControls", &TFormDesigner::ProtectedControls,
                      &TFormDesigner::SetProtectedControls)
            .Property("ProtectedInverse", &TFormDesigner::ProtectedInverse,
                      &TFormDesigner::SetProtectedInverse)
            .Property("ProtectChildren", &TFormDesigner::ProtectChildren,
                      &TFormDesigner::SetProtectChildren)
            .Property("ProtectMode", &TFormDesigner::protectMode)
            .Property("TransparentControls", &TFormDesigner::TransparentControls,
                      &TFormDesigner::SetTransparentControls)
            .Property("TransparentInverse", &TFormDesigner::TransparentInverse,
                      &TFormDesigner::SetTransparentInverse)
            .Property("TransparentChildren", &TFormDesigner::TransparentChildren,
                      &TFormDesigner::SetTransparentChildren)
            .Property("PopupMenu", &TFormDesigner::popupMenu)
            .Property("GridStep", &TFormDesigner::GridStep, &TFormDesigner::SetGridStep)
            .Property("SnapToGrid", &TFormDesigner::snapToGrid)
            .Property("DisplayGrid", &TFormDesigner::displayGrid)
            .Property("DesignerColor", &TFormDesigner::designerColor)
            .Property("GridColor", &TFormDesigner::gridColor)
            .Property("ShowMoveSizeHint", &TFormDesigner::showMoveSizeHint)
            .Property("ShowComponentHint", &TFormDesigner::showComponentHint)
            .Property("GrabSize", &TFormDesigner::GrabSize, &TFormDesigner::SetGrabSize)
            .Property("AlignmentPalette", &TFormDesigner::AlignmentPalette,
                      &TFormDesigner::SetAlignmentPalette)
            .Property("NormalGrabBorder", &TFormDesigner::normalGrabBorder)
            .Property("NormalGrabFill", &TFormDesigner::normalGrabFill)
            .Property("MultiGrabBorder", &TFormDesigner::multiGrabBorder)
            .Property("MultiGrabFill", &TFormDesigner::multiGrabFill)
            .Property("LockedGrabBorder", &TFormDesigner::lockedGrabBorder)
            .Property("LockedGrabFill", &TFormDesigner::lockedGrabFill)
            .Property("KeySelect", &TFormDesigner::keySelect)
            .Property("KeyMove", &TFormDesigner::keyMove)
            .Property("ShowNonVisual", &TFormDesigner::ShowNonVisual,
                      &TFormDesigner::SetShowNonVisual)
            .Property("ShowComponentCaptions", &TFormDesigner::ShowComponentCaptions,
                      &TFormDesigner::SetShowComponentCaptions)
            .Property("MultiSelect", &TFormDesigner::MultiSelect, &TFormDesigner::SetMultiSelect)
            .Property("DesignControl", &TFormDesigner::DesignControl,
                      &TFormDesigner::SetDesignControl)
            .Property("OnMoveSizeControl", &TFormDesigner::onMoveSizeControlEvent)
            .Property("OnSelectControl", &TFormDesigner::onSelectControlEvent)
            .Property("OnAddControl", &TFormDesigner::onAddControlEvent)
            .Property("OnDeleteControl", &TFormDesigner::onDeleteControlEvent)
            .Property("OnControlDblClick", &TFormDesigner::onControlDblClickEvent)
            .Property("OnChange", &TFormDesigner::onChangeEvent)
            .Property("OnSelectionChange", &TFormDesigner::onSelectionChangeEvent)
            .Property("OnActivate", &TFormDesigner::onActivateEvent)
            .Property("OnDeactivate", &TFormDesigner::onDeactivateEvent)
            .Property("OnKeyDown", &TFormDesigner::onKeyDownEvent)
            .Property("OnKeyUp", &TFormDesigner::onKeyUpEvent)
            .Property("OnMessage", &TFormDesigner::onMessageEvent)
            .Property("OnMoveLimit", &TFormDesigner::onMoveLimitEvent)
            .Property("OnSizeLimit", &TFormDesigner::onSizeLimitEvent)
            .Property("OnReadError", &TFormDesigner::onReadErrorEvent)
            .Property("OnComponentHint", &TFormDesigner::onComponentHintEvent)
            .Property("OnComponentCaption", &TFormDesigner::onComponentCaptionEvent)
            .Property("OnComponentBitmap", &TFormDesigner::onComponentBitmapEvent)
            .Property("OnComponentEditable", &TFormDesigner::onComponentEditableEvent)
            .Property("OnCustomizeGrabs", &TFormDesigner::onCustomizeGrabsEvent)
            .Property("OnLoadControl", &TFormDesigner::onLoadControlEvent)
            .Property("OnSaveControl", &TFormDesigner::onSaveControlEvent)
            .Property("OnCopyComponent", &TFormDesigner::onCopyComponentEvent)
            .Property("OnPasteComponent", &TFormDesigner::onPasteComponentEvent)
            .Build();
    return info;
}

TFormDesigner::TFormDesigner(forms::TComponent* owner)
    : forms::TComponent(owner),
      m_lockedList(std::make_unique<forms::TStrings>()),
      m_protectedList(std::make_unique<forms::TStrings>()),
      m_transparentList(std::make_unique<forms::TStrings>())
{
    // The palette is made with the designer; Notification clears m_palette if it is freed.
    m_palette = new TfrmAlignmentPalette(*this);
    // Each list change keeps the rule's inverse flag and children mode, replaces only the names,
    // and applies the result through the rule's setter. The inverse and children setters below do
    // the same for their one field.
    m_lockedList->OnChange = [this] {
        NameRule rule = m_locked;
        rule.names = m_lockedList->Items();
        SetLockedRule(std::move(rule));
    };
    m_protectedList->OnChange = [this] {
        NameRule rule = m_protected;
        rule.names = m_protectedList->Items();
        SetProtectedRule(std::move(rule));
    };
    m_transparentList->OnChange = [this] {
        NameRule rule = m_transparent;
        rule.names = m_transparentList->Items();
        SetTransparentRule(std::move(rule));
    };
}

TFormDesigner::~TFormDesigner()
{
    // Design mode ends before the form link and its free notification are dropped.
    SetActive(false);
    SetForm(nullptr);
}

void TFormDesigner::SetLockedInverse(bool inverse)
{
    NameRule rule = m_locked;
    rule.inverse = inverse;
    SetLockedRule(std::move(rule));
}

void TFormDesigner::SetLockChildren(TChildrenMode mode)
{
    NameRule rule = m_locked;
    rule.children = mode;
    SetLockedRule(std::move(rule));
}

void TFormDesigner::SetProtectedInverse(bool inverse)
{
    NameRule rule = m_protected;
    rule.inverse = inverse;
    SetProtectedRule(std::move(rule));
}

void TFormDesigner::SetProtectChildren(TChildrenMode mode)
{
    NameRule rule = m_protected;
    rule.children = mode;
    SetProtectedRule(std::move(rule));
}

void TFormDesigner::SetTransparentInverse(bool inverse)
{
    NameRule rule = m_transparent;
    rule.inverse = inverse;
    SetTransparentRule(std::move(rule));
}

void TFormDesigner::SetTransparentChildren(TChildrenMode mode)
{
    NameRule rule = m_transparent;
    rule.children = mode;
    SetTransparentRule(std::move(rule));
}

TCustomForm* TFormDesigner::Form() const
{
    // An explicit form wins; otherwise the owner, when it is a form, else null.
    if (m_form)
        return m_form;
    return dynamic_cast<TCustomForm*>(Owner());
}

void TFormDesigner::SetForm(TCustomForm* form)
{
    if (m_form)
        RemoveFreeNotification(m_form);
    m_form = form;
    // The free notification lets Notification clear m_form when the form is freed.
    if (m_form)
        FreeNotification(m_form);
}

void TFormDesigner::Notification(forms::TComponent* component, forms::Operation operation)
{
    forms::TComponent::Notification(component, operation);
    if (operation == forms::Operation::Insert) {
        // A component new on the form is still being built: its placeholder comes once it is
        // whole (at the end of a load, or before the next message in design mode).
        if (component->Owner() == Form() && component != this && !HasState(forms::csLoading))
            m_containersPending = true;
        return;
    }
    // Every stored pointer to the freed component is cleared.
    if (component == m_form)
        m_form = nullptr;
    if (component == popupMenu)
        popupMenu = nullptr;
    if (component == m_hinted)
        m_hinted = nullptr;
    if (component == m_designControl)
        m_designControl = nullptr;
    if (component == m_grabHandles)
        m_grabHandles = nullptr;
    if (component == m_palette)
        m_palette = nullptr;
    // A control being freed is only a component by now: compare addresses.
    const auto selected =
        std::find_if(m_selection.begin(), m_selection.end(), [component](TControl* control) {
            return static_cast<forms::TComponent*>(control) == component;
        });
    if (selected != m_selection.end()) {
        m_selection.erase(selected);
        // If the grab handles had no control or held the freed one, they move to the first
        // remaining selected control or to none, and any drag in progress is cancelled.
        if (m_grabHandles &&
            (!m_grabHandles->Control() ||
             static_cast<forms::TComponent*>(m_grabHandles->Control()) == component))
            m_grabHandles->SetControl(m_selection.empty() ? nullptr : m_selection.front());
        CancelDrag();
    }
    if (m_rightPressed && static_cast<forms::TComponent*>(m_rightPressed) == component)
        m_rightPressed = nullptr;
    if (m_bandContainer && static_cast<forms::TComponent*>(m_bandContainer) == component)
        m_bandContainer = nullptr;
}

void TFormDesigner::Clear()
{
    TCustomForm* form = Form();
    if (!form)
        return;
    const bool wasActive = m_active;
    SetActive(false);
    // Restore switches design mode back to its earlier state even if freeing a component throws.
    struct Restore
    {
        TFormDesigner& designer;
        bool active;
        ~Restore()
        {
            try {
                designer.SetActive(active);
            } catch (const std::exception&) {
                // The owner was checked when design mode first went on.
            }
        }
    } restore{*this, wasActive};
    // Freeing one component may free others it owns: walk from the front each time.
    for (std::size_t index = 0; index < form->ComponentCount();) {
        forms::TComponent* component = form->Component(index);
        if (component == this)
            ++index;
        else
            delete component;
    }
}

bool TFormDesigner::IsFormNameTaken(const TCustomForm& form, const std::string& name) const
{
    // Without an application no clash is reported.
    if (!form.Application())
        return false;
    // Every other form on the screen is compared, with the case rule of SameName.
    for (const TCustomForm* other : form.Application()->Screen().Forms())
        if (other != &form && forms::SameName(other->Name(), name))
            return true;
    return false;
}

void TFormDesigner::NameComponent(forms::TComponent& component, const std::string& name)
{
    forms::TComponent* owner = component.Owner();
    if (!owner || !Form() || name.empty())
        return;
    // A clash takes the class name without its leading letter and the next free number.
    std::string candidate = name;
    const std::string stem = component.ClassName().substr(1);
    // The requested name is tried first. On a clash, a TButton tries "Button2", "Button3" and so
    // on until the owner has no component of that name.
    for (int counter = 2; owner->FindComponent(candidate); ++counter)
        candidate = stem + std::to_string(counter);
    try {
        component.SetName(candidate);
    } catch (const forms::EComponentError&) {
        // If SetName rejects the name, the component is left unnamed.
        component.SetName("");
    }
}

void TFormDesigner::LoadFromFile(const std::string& path, FormFileLayout layout)
{
    TCustomForm* form = Form();
    if (!form)
        return;
    DestroyContainers();
    if (clearBeforeLoad)
        Clear();
    // Whatever the outcome, the placeholders stand again where their components' positions say.
    struct Recreate
    {
        TFormDesigner& designer;
        ~Recreate()
        {
            // Runs on every exit, including a parse failure that throws.
            if (designer.m_active || designer.m_containersPending)
                designer.CreateContainers();
            designer.PlaceContainers();
        }
    } recreate{*this};
    const std::vector<std::uint8_t> file = ReadWholeFile(path);
    // The whole file is parsed before any component exists, so a damaged file adds nothing.
    const forms::FormObject tree = layout == FormFileLayout::Text
                                       ? forms::ReadTextForm(std::string(file.begin(), file.end()))
                                       : forms::ReadBinaryForm(forms::SkipFormResourceHeader(file));

    // The form's name is cleared before reading the root; IsRootNameTaken then checks the file's
    // name against the other forms.
    form->SetName("");
    // Without a registry the reader gets an empty one.
    const forms::ClassRegistry noClasses;
    forms::ComponentReader reader(registry ? *registry : noClasses);
    reader.OnError = [this, &reader](const std::string& message) {
        // Starts as handled. The callback and the event may turn it false, and the result tells
        // the reader whether to go on.
        bool handled = true;
        if (onReadError)
            onReadError(reader, message, handled);
        onReadErrorEvent(this, &reader, message, handled);
        return handled;
    };
    reader.OnSetName = [this](forms::TComponent& component, const std::string& name) {
        NameComponent(component, name);
    };
    reader.IsRootNameTaken = [this, form](const std::string& name) {
        return IsFormNameTaken(*form, name);
    };
    reader.ReadRootComponent(tree, *form);
    form->Changed(Aspect::Paint);
}

forms::FormObject TFormDesigner::WriteForm()
{
    TCustomForm* form = Form();
    if (!form)
        throw EFormDesigner("TFormDesigner has no form to save.");
    // The designers (of any class: a derived one may refer to an inspector on another form)
    // and the placeholders are the editing tools, not part of the page; they are left out before
    // writing.
    std::vector<forms::TComponent*> tools;
    // Collects every designer and container the form owns, including this one, as the list to
    // skip.
    for (std::size_t i = 0; i < form->ComponentCount(); ++i) {
        forms::TComponent* component = form->Component(i);
        if (dynamic_cast<TFormDesigner*>(component) || dynamic_cast<TComponentContainer*>(component))
            tools.push_back(component);
    }
    forms::FormObject tree = forms::WriteRootComponent(*form, tools);
    return tree;
}

void TFormDesigner::SaveToFile(const std::string& path, FormFileLayout layout)
{
    const forms::FormObject tree = WriteForm();
    std::vector<std::uint8_t> bytes;
    // Text is stored as its raw bytes; binary is prefixed by a resource header built from the
    // class name and the stream size.
    if (layout == FormFileLayout::Text) {
        const std::string text = forms::WriteTextForm(tree);
        bytes.assign(text.begin(), text.end());
    } else {
        const std::vector<std::uint8_t> stream = forms::WriteBinaryForm(tree);
        bytes = forms::FormResourceHeader(tree.className, stream.size());
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    }
    // The file is opened only after its content is built, so a WriteForm failure leaves an
    // existing file untouched.
    const std::unique_ptr<rtl::TStream> file =
        rtl::OpenFileStream(path, rtl::FileStreamMode::Create);
    file->WriteBuffer(bytes.data(), bytes.size());
}

}  // namespace setup::ui
