// A form file that sets the inspector's and the designer's published properties and events loads
// into them, and the form written back holds the same text for both.
#include <gtest/gtest.h>

#include <string>

#include "setup/forms/class_builder.h"
#include "setup/forms/component_reader.h"
#include "setup/forms/component_writer.h"
#include "setup/forms/text_form.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/tests/test_page.h"

namespace setup::ui::testing {
namespace {

// A form with handlers of the inspector's and the designer's event types.
class TInspectorHostForm : public TForm
{
public:
    // Goes with the StaticClass definition below, which gives the form file's handler names
    // something to resolve to.
    FORMS_CLASS_INFO()
    using TForm::TForm;
    // Counts the values InspectorSetValue rejected; the veto test expects 1 after "13" is offered.
    int vetoed = 0;
    // The "!" is appended so that a test can tell this handler really was bound: after loading,
    // GetName(0) must end with '!'.
    void InspectorGetName(forms::TObject*, int, std::string& name) { name += "!"; }
    void InspectorSetValue(forms::TObject*, int, std::string& value, bool& accept)
    {
        // Only the text "13" is rejected. Offering "13" gives accept false, vetoed 1, and Tag
        // keeps 1; offering "12" is accepted, so Tag becomes 12.
        accept = value != "13";
        vetoed += accept ? 0 : 1;
    }
    // These empty handlers exist only so that each event property in the form text names a method
    // of the right signature.
    void InspectorNotify(forms::TObject*) {}
    void InspectorIndex(forms::TObject*, int) {}
    void InspectorEnable(forms::TObject*, int, bool&) {}
    void InspectorCustomize(forms::TObject*, TComponentInspector*) {}
    void DesignerControl(forms::TObject*, TControl*) {}
    void DesignerComponent(forms::TObject*, forms::TComponent*) {}
    void DesignerIni(forms::TObject*, TControl*, forms::TObject*) {}
    void DesignerBitmap(forms::TObject*, forms::TComponent*, TBitmap*) {}
};

const forms::ClassInfo& TInspectorHostForm::StaticClass()
{
    // Built once as a function-local static. Each Method name must match the text after "On... ="
    // in the objects below, and the veto test looks one up by name through FindMethod.
    static const forms::ClassInfo info =
        forms::ClassBuilder<TInspectorHostForm>("TInspectorHostForm", &TForm::StaticClass())
            .Method("InspectorGetName", &TInspectorHostForm::InspectorGetName)
            .Method("InspectorSetValue", &TInspectorHostForm::InspectorSetValue)
            .Method("InspectorNotify", &TInspectorHostForm::InspectorNotify)
            .Method("InspectorIndex", &TInspectorHostForm::InspectorIndex)
            .Method("InspectorEnable", &TInspectorHostForm::InspectorEnable)
            .Method("InspectorCustomize", &TInspectorHostForm::InspectorCustomize)
            .Method("DesignerControl", &TInspectorHostForm::DesignerControl)
            .Method("DesignerComponent", &TInspectorHostForm::DesignerComponent)
            .Method("DesignerIni", &TInspectorHostForm::DesignerIni)
            .Method("DesignerBitmap", &TInspectorHostForm::DesignerBitmap)
            .Build();
    return info;
}

// The two-space indent and the trailing newline matter. The written form's Inspector1 object is
// compared character for character with this text, so any change in property order or spacing
// fails the save test.
constexpr char kInspectorObject[] = R"(  object Inspector1: TRFInspector
    Root = Host
    Instance = Button1
    Mode = imEvents
    Splitter = 120
    CheckBoxes = True
    PaintStyle = psTree
    OnSelectItem = InspectorIndex
    OnAfterExpand = InspectorIndex
    OnUpdate = InspectorNotify
    OnGetName = InspectorGetName
    OnBeforeCollapse = InspectorEnable
    OnSetValue = InspectorSetValue
    OnChange = InspectorNotify
    OnCustomizeInspector = InspectorCustomize
    Designer = Designer1
    DefaultInstance = Button1
  end
)";

// Designer1 names Inspector1 and Inspector1 names Designer1; the test checks that both links hold
// after loading.
constexpr char kDesignerObject[] = R"(  object Designer1: TRFDesigner
    MessageProcessor = mpHook
    OnSelectControl = DesignerControl
    OnChange = InspectorNotify
    OnComponentBitmap = DesignerBitmap
    OnLoadControl = DesignerIni
    OnSaveControl = DesignerIni
    OnCopyComponent = DesignerComponent
    OnPasteComponent = DesignerComponent
    Inspector = Inspector1
  end
)";

TEST(InspectorFormFile, PublishedPropertiesAndEventsLoadAndSaveBackUnchanged)
{
    // Registers only the classes the reader creates from the text. The root is the host passed to
    // ReadRootComponent, not created from the registry.
    forms::ClassRegistry registry;
    for (const forms::ClassInfo* info :
         {&TRFInspector::StaticClass(), &TRFDesigner::StaticClass(), &TButton::StaticClass()})
        registry.Register(*info);
    // Host holds Button1, then Inspector1, then Designer1, so Button1 is already read by the time
    // Instance and DefaultInstance name it.
    const std::string text = std::string("object Host: TInspectorHostForm\n") +
                             "  object Button1: TButton\n    Caption = 'Go'\n  end\n" +
                             kInspectorObject + kDesignerObject + "end\n";
    TInspectorHostForm host(nullptr);
    forms::ComponentReader(registry).ReadRootComponent(forms::ReadTextForm(text), host);

    auto* inspector = dynamic_cast<TRFInspector*>(host.FindComponent("Inspector1"));
    auto* designer = dynamic_cast<TRFDesigner*>(host.FindComponent("Designer1"));
    ASSERT_NE(inspector, nullptr);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(inspector->Designer(), designer);
    EXPECT_EQ(designer->Inspector(), inspector);
    EXPECT_EQ(inspector->Root(), &host);
    EXPECT_EQ(inspector->Mode(), imEvents);
    EXPECT_EQ(inspector->PaintStyle(), psTree);
    EXPECT_EQ(designer->MessageProcessor(), mpHook);
    // Nothing selected in the designer: the default instance shows.
    EXPECT_EQ(inspector->Instance(), host.FindComponent("Button1"));
    // The loaded handlers answer.
    EXPECT_EQ(inspector->GetName(0).back(), '!');

    // The whole host is written back, and only the text of the two objects is compared.
    const std::string written = forms::WriteTextForm(forms::WriteRootComponent(host));
    EXPECT_EQ(ObjectText(written, "Inspector1"), kInspectorObject) << written;
    EXPECT_EQ(ObjectText(written, "Designer1"), kDesignerObject) << written;
}

TEST(InspectorFormFile, TheSetValueHandlerCanVetoAValue)
{
    TInspectorHostForm host(nullptr);
    auto* button = new TButton(&host);
    button->SetName("Button1");
    button->SetTag(1);
    auto* inspector = new TComponentInspector(&host);
    inspector->SetInstance(button);
    // Binds the event without a form file: the method found by name, with the host as its
    // receiver, is assigned through the TMethod base.
    static_cast<forms::TMethod&>(inspector->onSetValueEvent) = {
        TInspectorHostForm::StaticClass().FindMethod("InspectorSetValue"), &host};
    const int row = inspector->Model().FindRow("Tag");
    ASSERT_GE(row, 0);
    // "13" is vetoed, so the button's Tag keeps its earlier value of 1 and the veto count rises to
    // 1.
    inspector->SetValue(row, "13");
    EXPECT_EQ(button->Tag(), 1);
    EXPECT_EQ(host.vetoed, 1);
    inspector->SetValue(row, "12");
    EXPECT_EQ(button->Tag(), 12);
}

TEST(InspectorFormFile, TheDesignedFormIsWrittenWithoutItsDesignerWhateverItsClass)
{
    // The designer's inspector stands on another form, which the page cannot refer to.
    TForm side(nullptr);
    // The inspector belongs to another form, so the page's written form cannot refer to it.
    // WriteForm must still succeed.
    auto* inspector = new TRFInspector(&side);
    TInspectorHostForm page(nullptr);
    page.SetName("Page");
    auto* designer = new TRFDesigner(&page);
    designer->SetName("Designer1");
    auto* button = new TButton(&page);
    button->SetName("Button1");
    designer->SetInspector(inspector);
    forms::FormObject written;
    ASSERT_NO_THROW(written = designer->WriteForm());
    // Exactly one child is expected: Button1 is written and the designer is left out.
    ASSERT_EQ(written.children.size(), 1u);
    EXPECT_EQ(written.children.front().name, "Button1");
    designer->SetInspector(nullptr);
}

TEST(InspectorFormFile, AnEmptyPictureOrGlyphShowsAsNone)
{
    TInspectorHostForm host(nullptr);
    auto* image = new TImage(&host);
    auto* button = new TBitBtn(&host);
    TComponentInspector inspector(&host);
    // Each component is paired with the property that holds its picture. Neither picture is ever
    // set, so both rows must show "(None)".
    for (const auto& [component, row] : {std::pair<forms::TComponent*, const char*>{image, "Picture"},
                                         {button, "Glyph"}}) {
        inspector.SetInstance(component);
        const int found = inspector.Model().FindRow(row);
        ASSERT_GE(found, 0) << row;
        EXPECT_EQ(inspector.GetValue(found), "(None)") << row;
    }
}

}  // namespace
}  // namespace setup::ui::testing
