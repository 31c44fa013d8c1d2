/*
 * Implements the inspector's property editors: each reads a property's current value, lets the
 * user change it through a system dialog or a modal editor form, and writes it back only when the
 * user confirms, returning whether the property changed. Dialogs, files and modal runs go through
 * IInspectorSystem, and RunForm attaches an unowned editor form to the inspector's application and
 * window for the run. CreatePropertyEditor maps an editor class name or EditorKind to the matching
 * editor. The file also builds the string list form and the picture form, whose TPicture repaints
 * its TPictureBox through OnChange.
 */
#include "setup/ui/inspector/property_editors.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "setup/forms/class_builder.h"
#include "setup/forms/strings.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/inspector/editor_form_parts.h"
#include "setup/ui/inspector/inspector_system.h"

namespace setup::ui {
namespace {

using editor_parts::AddButton;
using editor_parts::MethodOf;

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

int TPropertyEditor::RunForm(TCustomForm& form)
{
    // The editors' forms are made without owner; a form outside an application has no message
    // loop to run in, so it joins the inspector's for the run.
    TApplication* joined = nullptr;
    // Looks for the application through OwningApplication first, then through the forms among the
    // inspector's parents.
    if (!form.Application()) {
        joined = OwningApplication(m_inspector);
        for (TControl* control = &m_inspector; !joined && control; control = control->Parent())
            if (auto* parentForm = dynamic_cast<TCustomForm*>(control))
                joined = parentForm->Application();
        if (joined)
            joined->AddForm(form);
    }
    TCustomForm* above = nullptr;
    // The nearest form among the inspector and its parents becomes the dialog's owner window,
    // which Windows keeps the dialog above; this is done only before the dialog has its own
    // handle.
    for (TControl* control = &m_inspector; control && !above; control = control->Parent())
        above = dynamic_cast<TCustomForm*>(control);
    if (above && above->HandleAllocated() && !form.HandleAllocated())
        form.SetOwnerWindow(above->Peer()->Handle());
    // The destructor removes the form from the application on every way out, an exception from
    // RunModal included.
    struct Leave
    {
        TApplication* app;
        TCustomForm& form;
        ~Leave()
        {
            if (app)
                app->RemoveForm(form);
        }
    } leave{joined, form};
    // Returns the modal result, which the editors compare with mrOk.
    return m_system.RunModal(form);
}

forms::TObject* TPropertyEditor::ObjectValue() const
{
    const forms::PropInfo* info = m_property.Info();
    // Yields null unless the property is of class kind and has an instance.
    if (!info || !m_property.Instance() || m_property.Kind() != forms::TypeKind::Class)
        return nullptr;
    return std::get<forms::TObject*>(info->get(*m_property.Instance()));
}

bool TFontPropertyEditor::Edit()
{
    auto* font = dynamic_cast<TFont*>(ObjectValue());
    if (!font)
        return false;
    // The dialog edits a copy, so a cancel leaves the font untouched.
    TFont copy;
    copy.Assign(*font);
    if (!m_system.PickFont(copy))
        return false;
    font->Assign(copy);
    return true;
}

bool TColorPropertyEditor::Edit()
{
    TColor color = TColor(0);
    // std::stoi throws a std::logic_error subclass on text that is not a number; example: text
    // "255" gives TColor(255).
    try {
        color = TColor(std::stoi(m_property.GetValueText()));
    } catch (const std::logic_error&) {
        // A named colour: the dialog starts from its value below.
    }
    const forms::PropInfo* info = m_property.Info();
    // When the property can be read, its stored number overrides the parsed text.
    if (info && m_property.Instance())
        color = TColor(static_cast<std::int32_t>(std::get<std::int64_t>(info->get(*m_property.Instance()))));
    if (!m_system.PickColor(color))
        return false;
    // The result goes back as decimal text through the property's normal text path.
    m_property.SetValueText(std::to_string(static_cast<std::int32_t>(color)));
    return true;
}

bool TStringsPropertyEditor::Edit()
{
    auto* strings = dynamic_cast<forms::TStrings*>(ObjectValue());
    if (!strings)
        return false;
    TfrmStrings form;
    form.redStrings->Lines()->Assign(*strings);
    // Sets the count label for the loaded lines before the form shows.
    form.LinesChanged(nullptr);
    if (RunForm(form) != mrOk)
        return false;
    strings->Assign(*form.redStrings->Lines());
    return true;
}

bool TPicturePropertyEditor::Edit()
{
    forms::TObject* value = ObjectValue();
    TfrmPicture form(m_system);
    // The value may be a whole TPicture or a bare graphic; a graphic is copied into a new graphic
    // of its own class, and bitmaps and icons narrow both file filters to their type.
    if (auto* picture = dynamic_cast<TPicture*>(value)) {
        form.picture.Assign(*picture);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(value)) {
        std::unique_ptr<TGraphic> copy = CreateGraphic(graphic->ClassName());
        // When no graphic of that class can be made, the form starts empty.
        if (copy) {
            copy->Assign(*graphic);
            form.picture.SetGraphic(std::move(copy));
        }
        if (dynamic_cast<TBitmap*>(graphic))
            form.openFilter = form.saveFilter = kBitmapFilter;
        else if (dynamic_cast<TIcon*>(graphic))
            form.openFilter = form.saveFilter = kIconFilter;
    } else {
        return false;
    }
    if (RunForm(form) != mrOk)
        return false;
    if (auto* picture = dynamic_cast<TPicture*>(value)) {
        picture->Assign(form.picture);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(value)) {
        // A cleared picture leaves a bare graphic property unchanged.
        if (form.picture.Graphic())
            graphic->Assign(*form.picture.Graphic());
    }
    return true;
}

bool TMenuPropertyEditor::Edit()
{
    auto* item = dynamic_cast<TMenuItem*>(ObjectValue());
    if (!item)
        return false;
    TfrmMenuEditor form(*item, m_inspector);
    if (RunForm(form) != mrOk)
        return false;
    // Applied after the form closes but while it still exists, so a value typed just before OK
    // still reaches the tree that Apply copies into the menu.
    form.cinItemProperties->ApplyEditorValue();
    form.Tree().Apply(*item, item->Owner());
    return true;
}

bool TCollectionPropertyEditor::Edit()
{
    auto* collection = dynamic_cast<forms::TCollection*>(ObjectValue());
    if (!collection)
        return false;
    TfrmCollectionEditor form(*collection, m_inspector);
    // The modal result is ignored, since the collection is already changed.
    RunForm(form);
    form.cinItemProperties->ApplyEditorValue();
    // Its changes act on the collection at once: the inspector always refreshes.
    return true;
}

std::string EditorClassName(EditorKind kind)
{
    switch (kind) {
        case EditorKind::Color:
            return "TColorPropertyEditor";
        case EditorKind::Collection:
            return "TCollectionPropertyEditor";
        case EditorKind::Menu:
            return "TMenuPropertyEditor";
        case EditorKind::Font:
            return "TFontPropertyEditor";
        case EditorKind::Strings:
            return "TStringsPropertyEditor";
        case EditorKind::Picture:
            return "TPicturePropertyEditor";
        case EditorKind::None:
            break;
    }
    // EditorKind::None and unknown kinds give an empty name.
    return {};
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(const std::string& className,
                                                      forms::TProperty& property,
                                                      TComponentInspector& inspector,
                                                      IInspectorSystem& system)
{
    // EditorKind::None is not searched, so an empty or unknown name gives null.
    for (EditorKind kind : {EditorKind::Color, EditorKind::Collection, EditorKind::Menu,
                            EditorKind::Font, EditorKind::Strings, EditorKind::Picture})
        if (EditorClassName(kind) == className)
            return CreatePropertyEditor(kind, property, inspector, system);
    return nullptr;
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(EditorKind kind, forms::TProperty& property,
                                                      TComponentInspector& inspector,
                                                      IInspectorSystem& system)
{
    switch (kind) {
        case EditorKind::Color:
            return std::make_unique<TColorPropertyEditor>(property, inspector, system);
        case EditorKind::Collection:
            return std::make_unique<TCollectionPropertyEditor>(property, inspector, system);
        case EditorKind::Menu:
            return std::make_unique<TMenuPropertyEditor>(property, inspector, system);
        case EditorKind::Font:
            return std::make_unique<TFontPropertyEditor>(property, inspector, system);
        case EditorKind::Strings:
            return std::make_unique<TStringsPropertyEditor>(property, inspector, system);
        case EditorKind::Picture:
            return std::make_unique<TPicturePropertyEditor>(property, inspector, system);
        case EditorKind::None:
            break;
    }
    return nullptr;
}

// The string list editor.

const forms::ClassInfo& TfrmStrings::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TfrmStrings>("TfrmStrings", &TForm::StaticClass())
            .Method("LinesChanged", &TfrmStrings::LinesChanged)
            .Method("ClearClick", &TfrmStrings::ClearClick)
            .Build();
    return info;
}

TfrmStrings::TfrmStrings() : TForm(nullptr)
{
    SetCaption("String List Editor");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(411);
    SetClientHeight(259);
    lblCount = new TLabel(this);
    lblCount->SetName("lblCount");
    lblCount->SetParent(this);
    lblCount->SetBounds(7, 7, 200, 13);
    // LinesChanged keeps this label in step with the lines.
    lblCount->SetCaption("0 lines");
    redStrings = new TRichEdit(this);
    redStrings->SetName("redStrings");
    redStrings->SetParent(this);
    redStrings->SetBounds(7, 24, 397, 197);
    redStrings->plainText = true;
    redStrings->SetScrollBars(ssBoth);
    redStrings->SetWordWrap(false);
    static_cast<forms::TMethod&>(redStrings->onChange) = MethodOf(*this, "LinesChanged");
    btnClear = AddButton(*this, "&Clear", 7, 228, 75, 0, "ClearClick");
    AddButton(*this, "OK", 248, 228, 75, mrOk)->SetDefault(true);
    AddButton(*this, "Cancel", 329, 228, 75, mrCancel)->cancel = true;
}

void TfrmStrings::LinesChanged(forms::TObject*)
{
    lblCount->SetCaption(LineCountText(redStrings->Lines()->Count()));
}

void TfrmStrings::ClearClick(forms::TObject*)
{
    // Both the lines and the text are emptied, then the label is updated by hand.
    redStrings->Lines()->Clear();
    redStrings->SetText("");
    LinesChanged(nullptr);
}

// The picture editor.

const forms::ClassInfo& TPictureBox::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TPictureBox>("TPictureBox", &TCustomControl::StaticClass()).Build();
    return info;
}

// The box keeps a reference to the form's picture, which the form owns for as long as the box
// lives.
TPictureBox::TPictureBox(forms::TComponent* owner, TPicture& picture)
    : TCustomControl(owner), m_picture(picture)
{
    SetColor(clWindow);
}

void TPictureBox::Paint(TCanvas& canvas)
{
    const TGraphic* graphic = m_picture.Graphic();
    if (!graphic || graphic->Empty())
        return;
    // FitPictureRect places the graphic within the box; empty or missing graphics draw nothing
    // over the window colour.
    canvas.StretchDraw(FitPictureRect(graphic->Width(), graphic->Height(), Width(), Height()),
                       *graphic);
}

const forms::ClassInfo& TfrmPicture::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TfrmPicture>("TfrmPicture", &TForm::StaticClass())
            .Method("LoadClick", &TfrmPicture::LoadClick)
            .Method("SaveClick", &TfrmPicture::SaveClick)
            .Method("ClearClick", &TfrmPicture::ClearClick)
            .Build();
    return info;
}

TfrmPicture::TfrmPicture(IInspectorSystem& system) : TForm(nullptr), m_system(system)
{
    SetCaption("Picture Editor");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetClientWidth(337);
    SetClientHeight(251);
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetBounds(7, 7, 235, 235);
    panel->SetCaption("");
    pntImage = new TPictureBox(this, picture);
    pntImage->SetName("pntImage");
    pntImage->SetParent(panel);
    pntImage->SetBounds(6, 6, 223, 223);
    AddButton(*this, "&Load...", 255, 7, 75, 0, "LoadClick");
    AddButton(*this, "&Save...", 255, 38, 75, 0, "SaveClick");
    AddButton(*this, "&Clear", 255, 69, 75, 0, "ClearClick");
    AddButton(*this, "OK", 255, 186, 75, mrOk)->SetDefault(true);
    AddButton(*this, "Cancel", 255, 217, 75, mrCancel)->cancel = true;
    // Every change of the picture, whether by load, clear or assign, repaints the box.
    picture.OnChange = [this] { pntImage->Changed(Aspect::Paint); };
}

void TfrmPicture::LoadClick(forms::TObject*)
{
    std::string path;
    // A cancelled dialog leaves the picture as it was.
    if (!m_system.OpenPictureFile(openFilter, path))
        return;
    std::ifstream in(path, std::ios::binary);
    // The whole file is read into memory.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = Lower(path);
    // The class follows the lower-cased extension; example: "Logo.PNG" becomes "logo.png" and a
    // TPNGImage, and any unlisted extension gives a TBitmap.
    const char* className = name.ends_with(".ico")                              ? "TIcon"
                            : name.ends_with(".emf") || name.ends_with(".wmf")  ? "TMetafile"
                            : name.ends_with(".jpg") || name.ends_with(".jpeg") ? "TJPEGImage"
                            : name.ends_with(".png")                            ? "TPNGImage"
                                                                                : "TBitmap";
    std::unique_ptr<TGraphic> graphic = CreateGraphic(className);
    graphic->LoadFromBytes(std::move(bytes));
    picture.SetGraphic(std::move(graphic));
}

void TfrmPicture::SaveClick(forms::TObject*)
{
    const TGraphic* graphic = picture.Graphic();
    std::string path;
    // With nothing to save, the dialog is not shown.
    if (!graphic || graphic->Empty() || !m_system.SavePictureFile(saveFilter, path))
        return;
    std::ofstream out(path, std::ios::binary);
    // The graphic's file bytes are written unchanged.
    out << graphic->FileBytes();
}

void TfrmPicture::ClearClick(forms::TObject*)
{
    picture.SetGraphic(nullptr);
}

}  // namespace setup::ui
