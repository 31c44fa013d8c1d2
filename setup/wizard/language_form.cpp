/*
 * Builds and runs the modal language-selection dialog. The constructor lays out the label, two
 * overlapping icons, the drop-down list and the OK and Cancel buttons, then fires onCreate itself,
 * so FormCreate picks the icon for the Windows version before anything is shown. FormShow later
 * swaps the built-in English captions for the run's setup messages. ShowLanguageForm fills the
 * list, shows the form, and turns its modal result and selection into a LanguageChoice.
 */
#include "setup/wizard/language_form.h"

#include <memory>

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/application.h"
#include "setup/wizard/language_icons.h"

namespace setup::wizard {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

constexpr int kCaptionMessage = 89;
constexpr int kPromptMessage = 90;
constexpr int kOkMessage = 38;
constexpr int kCancelMessage = 39;

// Both buttons share the row at top 88. The modal result doubles as the tab order, so the buttons
// come after the list, which takes tab stop 0.
ui::TBitBtn* MakeButton(TSetLanguage& form, const char* name, const char* caption, int left,
                        std::int32_t result)
{
    auto* button = new ui::TBitBtn(&form);
    button->SetName(name);
    button->SetParent(&form);
    button->SetCaption(caption);
    button->SetBounds(left, 88, 75, 25);
    button->modalResult = result;
    button->SetTabOrder(result);
    return button;
}

}  // namespace

const ClassInfo& TSetLanguage::StaticClass()
{
    // Registers FormCreate and FormShow under the names that the constructor's PublishedHandler
    // calls look up, so these strings and the handlers must stay in step.
    static const ClassInfo info = ClassBuilder<TSetLanguage>("TSetLanguage", &ui::TForm::StaticClass())
                                      .Method("FormCreate", &TSetLanguage::FormCreate)
                                      .Method("FormShow", &TSetLanguage::FormShow)
                                      .Build();
    return info;
}

TSetLanguage::TSetLanguage(ui::TApplication& application, const engine::SetupMessages& messages,
                           WindowsVersion version)
    : ui::TForm(nullptr), m_application(application), m_messages(messages), m_version(version)
{
    SetName("SetLanguage");
    SetCaption("Select Setup Language");
    SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    SetClientWidth(241);
    SetClientHeight(127);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetPosition(ui::TPosition::poScreenCenter);
    application.AddForm(*this);

    label1 = new ui::TLabel(this);
    label1->SetName("Label1");
    label1->SetParent(this);
    label1->autoSize = false;
    label1->wordWrap = true;
    label1->SetBounds(56, 16, 169, 33);
    label1->SetCaption("Please select the language to use during the installation:");
    image1 = new ui::TImage(this);
    image1->SetName("Image1");
    image1->SetParent(this);
    image1->SetBounds(16, 16, 32, 32);
    image2 = new ui::TImage(this);
    image2->SetName("Image2");
    image2->SetParent(this);
    image2->SetBounds(16, 16, 32, 32);
    // Both images sit at the same bounds and FormCreate shows just one, so each gets its own
    // picture from LanguageIconFile; image1 gets the XP-style one.
    for (ui::TImage* image : {image1, image2}) {
        auto icon = std::make_unique<ui::TIcon>();
        icon->LoadFromBytes(LanguageIconFile(image == image1));
        image->Picture()->SetGraphic(std::move(icon));
    }
    langCombo = new ui::TComboBox(this);
    langCombo->SetName("LangCombo");
    langCombo->SetParent(this);
    langCombo->SetStyle(ui::csDropDownList);
    langCombo->SetBounds(56, 56, 169, langCombo->Height());
    langCombo->SetTabOrder(0);
    bitBtn1 = MakeButton(*this, "BitBtn1", "OK", 72, ui::mrOk);
    bitBtn1->SetDefault(true);
    bitBtn2 = MakeButton(*this, "BitBtn2", "Cancel", 152, ui::mrCancel);
    bitBtn2->cancel = true;

    onCreate = forms::PublishedHandler<forms::TNotifyEvent>(*this, "FormCreate");
    onShow = forms::PublishedHandler<forms::TNotifyEvent>(*this, "FormShow");
    // Called directly because the form is built in code; without it the icon choice in FormCreate
    // would never be made.
    onCreate(this);
}

TSetLanguage::~TSetLanguage()
{
    m_application.RemoveForm(*this);
}

void TSetLanguage::FormCreate(forms::TObject*)
{
    // XP is version 5.1, so 5.1 and 6.0 give true, while 5.0 and 4.x give false.
    const bool xpOrLater = m_version.major > 5 || (m_version.major == 5 && m_version.minor > 0);
    image1->SetVisible(xpOrLater);
    image2->SetVisible(!xpOrLater);
}

void TSetLanguage::FormShow(forms::TObject*)
{
    // Runs on each show, overriding the English texts set in the constructor with the translations
    // from the setup messages.
    SetCaption(m_messages.Text(kCaptionMessage));
    label1->SetCaption(m_messages.Text(kPromptMessage));
    bitBtn1->SetCaption(m_messages.Text(kOkMessage));
    bitBtn2->SetCaption(m_messages.Text(kCancelMessage));
}

engine::LanguageChoice ShowLanguageForm(ui::TApplication& application,
                                        const engine::SetupMessages& messages,
                                        WindowsVersion version,
                                        const std::vector<std::string>& entries, int preselected)
{
    // The form lives on the stack, so its destructor removes it from the application when the
    // function returns.
    TSetLanguage form(application, messages, version);
    for (const std::string& entry : entries)
        form.langCombo->Items()->Add(entry);
    form.langCombo->SetItemIndex(preselected);
    engine::LanguageChoice choice;
    choice.modalResult = form.ShowModal();
    // A negative index means nothing is selected, for example when preselected was out of the
    // list's range. The preselected value is then returned as it was given.
    choice.index = form.langCombo->ItemIndex() >= 0 ? form.langCombo->ItemIndex() : preselected;
    return choice;
}

}  // namespace setup::wizard
