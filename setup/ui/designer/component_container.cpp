/*
 * Puts a small square control on a designed form for each component that is neither a control nor
 * a menu item, and keeps it in step with that component's design position. TComponentContainer
 * keeps its left and top in the component's DesignInfo, with left in the low 16 bits and top in
 * the high 16. It paints a raised face with a bitmap, places a caption label below itself, and
 * drops its component pointer when that component is removed. The TFormDesigner methods here scan
 * the form's components to create, destroy, recaption and re-place the containers. They also build
 * captions and hints, which the designer's handlers may rewrite.
 */
#include "setup/ui/designer/component_container.h"

#include <cctype>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/skin/blits.h"

namespace setup::ui {

const forms::ClassInfo& TComponentContainer::StaticClass()
{
    static const forms::ClassInfo info = forms::ClassBuilder<TComponentContainer>(
                                             "TComponentContainer", &TCustomControl::StaticClass())
                                             .Build();
    return info;
}

TComponentContainer::TComponentContainer(forms::TComponent* owner, TFormDesigner* designer,
                                         forms::TComponent* component)
    : TCustomControl(owner), m_designer(designer), m_component(component)
{
    // The free notification lets Notification clear m_component when the component is removed, so
    // later calls see null rather than a freed object.
    if (m_component)
        FreeNotification(m_component);
    LoadBitmap();
    SetVisible(m_component != nullptr);
    SetShowHint(true);
    // Unpacks the design position. DesignInfo (100 << 16) + 50 gives left 50 and top 100; with no
    // component both are 0. The fields are set directly rather than through SetBounds, so nothing
    // is written back to the component while it is being constructed.
    const std::uint32_t info = m_component ? m_component->DesignInfo() : 0;
    m_left = static_cast<int>(info & 0xFFFF);
    m_top = static_cast<int>(info >> 16);
    m_width = kSize;
    m_height = kSize;
    // The label is owned by the container. It is given the form as parent only when captions are
    // shown, and the parent is not changed later, so switching captions means rebuilding the
    // containers.
    m_captionLabel = new TLabel(this);
    m_captionLabel->alignment = taCenter;
    UpdateCaption();
    // An owner that is not a windowed control leaves both the label and the container without a
    // parent.
    auto* form = dynamic_cast<TWinControl*>(owner);
    if (m_designer && m_designer->ShowComponentCaptions() && form)
        m_captionLabel->SetParent(form);
    if (m_designer && m_component)
        SetHint(m_designer->GetComponentHint(m_component));
    if (form)
        SetParent(form);
}

// The cast to unsigned char keeps toupper defined for bytes above 127; for example "TTimer"
// becomes "TTIMER".
std::string TComponentContainer::PictureName() const
{
    std::string name = m_component ? m_component->ClassName() : "CONTAINER";
    for (char& letter : name)
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return name;
}

void TComponentContainer::LoadBitmap()
{
    if (!m_designer)
        return;
    // When the designer reports a bitmap handler, the plain callback (if set) and the event both
    // get the chance to draw into m_bitmap, and the resource lookup by class name is skipped.
    if (m_component && m_designer->HasComponentBitmapHandler()) {
        if (m_designer->onComponentBitmap)
            m_designer->onComponentBitmap(*m_component, *m_bitmap);
        m_designer->onComponentBitmapEvent(m_designer, m_component, m_bitmap.get());
    } else if (m_designer->surface) {
        if (std::string file = m_designer->surface->BitmapResource(PictureName()); !file.empty())
            m_bitmap->LoadFromBytes(std::move(file));
    }
    // Runs after either branch, so a handler or class bitmap that left the image empty still falls
    // back to the shared "CONTAINER" picture.
    if (m_bitmap->Empty() && m_designer->surface)
        if (std::string file = m_designer->surface->BitmapResource("CONTAINER"); !file.empty())
            m_bitmap->LoadFromBytes(std::move(file));
}

void TComponentContainer::UpdateCaption()
{
    m_captionLabel->SetCaption(m_designer ? m_designer->GetComponentCaption(m_component) : "");
    const int labelWidth = m_captionLabel->Width();
    // Centres the label under the square and 2 pixels below it. With m_left 50, width 28 and a
    // label 40 wide, the label's left is 50 + 14 - 20 = 44, and its top is m_top + 30.
    m_captionLabel->SetBounds(m_left + m_width / 2 - labelWidth / 2, m_top + m_height + 2,
                              labelWidth, m_captionLabel->Height());
}

// The requested width and height are ignored, so the container stays kSize square whatever a drag
// or the arrow keys ask for.
void TComponentContainer::SetBounds(int left, int top, int /*width*/, int /*height*/)
{
    TCustomControl::SetBounds(left, top, kSize, kSize);
    // Packs top into the high half and left into the low half; left 50 and top 100 give 6553650.
    // The constructor and PlaceContainers read the value back the same way.
    if (m_component)
        m_component->SetDesignInfo((static_cast<std::uint32_t>(top) << 16) +
                                   (static_cast<std::uint32_t>(left) & 0xFFFF));
    UpdateCaption();
}

// Draws a raised bevel: highlight along the left and top edges, shadow along the bottom and right,
// then the picture inset by 2 pixels.
void TComponentContainer::Paint(TCanvas& canvas)
{
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(ClientRect());
    canvas.Pen().SetColor(clBtnHighlight);
    canvas.MoveTo(0, Height() - 1);
    canvas.LineTo(0, 0);
    canvas.LineTo(Width(), 0);
    canvas.Pen().SetColor(clBtnShadow);
    canvas.MoveTo(0, Height() - 1);
    canvas.LineTo(Width() - 1, Height() - 1);
    canvas.LineTo(Width() - 1, 0);
    // A bitmap with no pixels simply draws nothing over the face.
    if (const htmlview::PixelImage* pixels = m_bitmap->Pixels())
        skin::DrawCornerKeyedOnCanvas(canvas, {2, 2}, *pixels);
}

// The base class is notified first; only removal of this container's own component clears the
// pointer.
void TComponentContainer::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation == forms::Operation::Remove && component == m_component)
        m_component = nullptr;
}

// Unchanged values return early, so repeated calls neither create duplicates nor destroy
// containers twice.
void TFormDesigner::SetShowNonVisual(bool show)
{
    if (show == m_showNonVisual)
        return;
    m_showNonVisual = show;
    if (show)
        CreateContainers();
    else
        DestroyContainers();
}

// Containers are rebuilt so that new labels get or lose the form as parent. This only happens when
// the designer is not itself in the designing state.
void TFormDesigner::SetShowComponentCaptions(bool show)
{
    if (show == m_showComponentCaptions)
        return;
    m_showComponentCaptions = show;
    if (HasState(forms::csDesigning))
        return;
    DestroyContainers();
    if (m_showNonVisual)
        CreateContainers();
}

void TFormDesigner::CreateContainers()
{
    // Clearing the pending flag before the early return means that a call which cannot create
    // containers still counts as done.
    m_containersPending = false;
    TCustomForm* form = Form();
    if (HasState(forms::csDesigning) || !m_showNonVisual || !form)
        return;
    for (std::size_t i = 0; i < form->ComponentCount(); ++i) {
        forms::TComponent* component = form->Component(i);
        // Controls, including containers themselves since they are custom controls, plus menu
        // items, designers and components that already have a container are skipped. The loop
        // rereads ComponentCount, so containers added during the scan are visited and skipped too.
        if (dynamic_cast<TControl*>(component) || dynamic_cast<TMenuItem*>(component) ||
            dynamic_cast<TFormDesigner*>(component) || FindContainer(component))
            continue;
        // Each component is editable unless the plain handler or the event sets the flag to false.
        bool editable = true;
        if (onComponentEditable)
            onComponentEditable(*component, editable);
        onComponentEditableEvent(this, component, editable);
        if (editable)
            new TComponentContainer(form, this, component);
    }
    m_containersPending = false;
}

void TFormDesigner::DestroyContainers()
{
    TCustomForm* form = Form();
    if (!form)
        return;
    // Walks from the last index down and rechecks the count at each step, so the scan stays inside
    // the list if deleting a container shortens it.
    for (std::size_t i = form->ComponentCount(); i-- > 0;)
        if (i < form->ComponentCount())
            if (auto* container = dynamic_cast<TComponentContainer*>(form->Component(i)))
                delete container;
}

// Recaptions each container, which also re-centres its label under it.
void TFormDesigner::UpdateContainers()
{
    if (TCustomForm* form = Form())
        for (std::size_t i = 0; i < form->ComponentCount(); ++i)
            if (auto* container = dynamic_cast<TComponentContainer*>(form->Component(i)))
                container->UpdateCaption();
}

void TFormDesigner::PlaceContainers()
{
    if (TCustomForm* form = Form())
        for (std::size_t i = 0; i < form->ComponentCount(); ++i)
            if (auto* container = dynamic_cast<TComponentContainer*>(form->Component(i));
                container && container->Component()) {
                // Reapplies each stored design position through SetBounds, which writes the same
                // value back and moves the label. Containers whose component is gone are left
                // where they are.
                const std::uint32_t info = container->Component()->DesignInfo();
                container->SetBounds(static_cast<int>(info & 0xFFFF), static_cast<int>(info >> 16),
                                     TComponentContainer::kSize, TComponentContainer::kSize);
            }
}

// Linear search that returns the first match. A null argument matches a container whose component
// has already been removed.
TComponentContainer* TFormDesigner::FindContainer(const forms::TComponent* component) const
{
    if (TCustomForm* form = Form())
        for (std::size_t i = 0; i < form->ComponentCount(); ++i)
            if (auto* container = dynamic_cast<TComponentContainer*>(form->Component(i));
                container && container->Component() == component)
                return container;
    return nullptr;
}

std::string TFormDesigner::GetComponentCaption(const forms::TComponent* component) const
{
    if (!component)
        return "[none]";
    // An unnamed component is captioned by its class name, for example "TTimer". A null component
    // yields "[none]" and is not passed to the handlers.
    std::string text = component->Name().empty() ? component->ClassName() : component->Name();
    if (onComponentCaption)
        onComponentCaption(const_cast<forms::TComponent&>(*component), text);
    onComponentCaptionEvent(const_cast<TFormDesigner*>(this),
                            const_cast<forms::TComponent*>(component), text);
    return text;
}

std::string TFormDesigner::GetComponentHint(const forms::TComponent* component) const
{
    // A container is unwrapped to the component it stands for, so hovering the square gives the
    // component's own hint.
    if (auto* container = dynamic_cast<const TComponentContainer*>(component))
        component = container->Component();
    if (!component)
        return "";
    // The default hint is "Name: ClassName", for example "Timer1: TTimer"; the handler and then
    // the event may rewrite it.
    std::string text = component->Name() + ": " + component->ClassName();
    if (onComponentHint)
        onComponentHint(const_cast<forms::TComponent&>(*component), text);
    onComponentHintEvent(const_cast<TFormDesigner*>(this),
                         const_cast<forms::TComponent*>(component), text);
    return text;
}

}  // namespace setup::ui
