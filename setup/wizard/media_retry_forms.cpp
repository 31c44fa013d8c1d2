/*
 * Builds the three modal questions the setup asks when media work fails, and turns their answers
 * into the engine's results. TRetryForm gives each question a white dialog centred on its owner,
 * plus helpers that place labels, radio buttons and buttons on a 377-wide client area.
 * TTimedChoiceForm adds a question, two choices, a note, OK and Cancel, and a timer that answers
 * OK by itself if the form is left unanswered for its interval. TqbrExtract and TqbrProxyEx are
 * timed questions, while TqbrProxy asks for proxy settings. PageMediaPrompts shows each form
 * modally over the active wizard page and reads its controls back.
 */
#include "setup/wizard/media_retry_forms.h"

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/graphics.h"
#include "setup/wizard/dialog_runtime.h"
#include "setup/wizard/pool_template.h"

namespace setup::wizard {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

// The setup messages of the forms' texts.
enum Message : int
{
    // Indices into the run's setup messages. Each form reads its texts from them when it is shown,
    // not when it is built.
    kDownloadCaption = 25,
    kProxyQuestion = 26,
    kProxyGroup = 27,
    kProxyServer = 28,
    kProxyPort = 29,
    kProxyNote = 30,
    kYes = 31,
    kNo = 32,
    kExtractCaption = 33,
    kExtractQuestion = 34,
    kFreshDownload = 35,
    kExtractAgain = 36,
    kExtractNote = 37,
    kOk = 38,
    kCancel = 39,
    kProxyUser = 41,
    kProxyPassword = 42,
    kDownloadQuestion = 49,
    kWouldYouLike = 50,
    kResume = 51,
    kNewCopy = 52,
    kDownloadNote = 53,
};

constexpr int kClientWidth = 377;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Binds a handler by name through the form's class info, so the name must be registered in that
// form's StaticClass builder.
template <class Form>
forms::TNotifyEvent Handler(Form& form, const char* name)
{
    forms::TNotifyEvent event;
    event.method = form.ClassType().FindMethod(name);
    event.data = &form;
    return event;
}


}  // namespace

const ClassInfo& TRetryForm::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TRetryForm>("TRetryForm", &ui::TForm::StaticClass()).Build();
    return info;
}

TRetryForm::TRetryForm(ui::TApplication& application, const engine::SetupMessages& messages,
                       std::uintptr_t ownerWindow)
    : ui::TForm(nullptr), m_messages(messages)
{
    SetBorderStyle(ui::TFormBorderStyle::bsDialog);
    SetPosition(ui::TPosition::poOwnerFormCenter);
    // poOwnerFormCenter centres the dialog over the window given here, which PageMediaPrompts
    // takes from the active wizard page.
    SetOwnerWindow(ownerWindow);
    SetColor(ui::clWhite);
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
    SetClientWidth(kClientWidth);
    application.AddForm(*this);
}

TRetryForm::~TRetryForm() = default;

ui::TLabel* TRetryForm::AddLabel(int top, int height)
{
    auto* label = new ui::TLabel(this);
    label->SetParent(this);
    label->autoSize = false;
    label->wordWrap = true;
    // Labels span the client width less both margins: 377 - 24 = 353.
    label->SetBounds(kMargin, top, kClientWidth - 2 * kMargin, height);
    return label;
}

ui::skin::TSkRadioButton* TRetryForm::AddRadio(int top)
{
    auto* radio = new ui::skin::TSkRadioButton(this);
    radio->SetParent(this);
    radio->SetTransparent(true);
    // Radio buttons are indented by a second margin, so they start at 24 and are 341 wide.
    radio->SetBounds(2 * kMargin, top, kClientWidth - 3 * kMargin, 17);
    return radio;
}

ui::TButton* TRetryForm::AddButton(int left, int top, std::int32_t result)
{
    auto* button = new ui::TButton(this);
    button->SetParent(this);
    button->SetBounds(left, top, kButtonWidth, kButtonHeight);
    button->modalResult = result;
    return button;
}

const ClassInfo& TTimedChoiceForm::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TTimedChoiceForm>("TTimedChoiceForm", &TRetryForm::StaticClass()).Build();
    return info;
}

TTimedChoiceForm::TTimedChoiceForm(ui::TApplication& application,
                                   const engine::SetupMessages& messages,
                                   std::uintptr_t ownerWindow, int clientHeight,
                                   int firstChoiceTop)
    : TRetryForm(application, messages, ownerWindow)
{
    SetClientHeight(clientHeight);
    question = AddLabel(kMargin, 28);
    firstChoice = AddRadio(firstChoiceTop);
    secondChoice = AddRadio(firstChoiceTop + 22);
    note = AddLabel(firstChoiceTop + 50, 28);
    // Buttons sit one margin above the bottom edge. For a 170-high form their top is 170 - 12 - 25
    // = 133, with OK at left 207 and Cancel at 290.
    const int buttonTop = clientHeight - kMargin - kButtonHeight;
    ok = AddButton(kClientWidth - 2 * kButtonWidth - kMargin - 8, buttonTop, ui::mrOk);
    ok->SetDefault(true);
    cancel = AddButton(kClientWidth - kButtonWidth - kMargin, buttonTop, ui::mrCancel);
    cancel->cancel = true;
    timer = new ui::TTimer(this);
    timer->SetName("Timer");
    // The timer stays off until ShowTexts runs on show, so the countdown starts only once the
    // question is on screen.
    timer->SetEnabled(false);
    timer->SetInterval(kRetryFormTimeoutMs);
    // The first choice is the default answer, both for the user and for a timer answer that leaves
    // the radios as they are.
    firstChoice->SetChecked(true);
}

void TTimedChoiceForm::FormHide(forms::TObject*)
{
    // Hiding the form ends its countdown; the next show enables the timer again through ShowTexts.
    timer->SetEnabled(false);
}

void TTimedChoiceForm::ShowTexts(int caption, int questionText, int first, int second,
                                 int noteText)
{
    SetCaption(m_messages.Text(caption));
    question->SetCaption(m_messages.Text(questionText));
    firstChoice->SetCaption(m_messages.Text(first));
    secondChoice->SetCaption(m_messages.Text(second));
    note->SetCaption(m_messages.Text(noteText));
    ok->SetCaption(m_messages.Text(kOk));
    cancel->SetCaption(m_messages.Text(kCancel));
    timer->SetEnabled(true);
}

void TTimedChoiceForm::AnswerByTimer()
{
    timer->SetEnabled(false);
    // The flag lets callers tell an answer made by the timer from one the user gave. Setting the
    // modal result ends ShowModal.
    answeredByTimer = true;
    SetModalResult(ui::mrOk);
}

// The published handlers of a timed question, bound to its own events.
template <class Form>
void BindTimedHandlers(Form& form)
{
    // Each derived form calls this from its constructor; its StaticClass must have registered
    // TimerTimer, FormShow and FormHide.
    form.timer->SetOnTimer(Handler(form, "TimerTimer"));
    form.onShow = Handler(form, "FormShow");
    form.onHide = Handler(form, "FormHide");
}

const ClassInfo& TqbrExtract::StaticClass()
{
    using F = TqbrExtract;
    static const ClassInfo info = ClassBuilder<F>("TqbrExtract", &TTimedChoiceForm::StaticClass())
                                      .Method("FormShow", &F::FormShow)
                                      .Method("FormHide", &F::FormHide)
                                      .Method("TimerTimer", &F::TimerTimer)
                                      .Build();
    return info;
}

// The layout uses a client height of 170, with the choices at 48 and 70 and the note at 98.
TqbrExtract::TqbrExtract(ui::TApplication& application, const engine::SetupMessages& messages,
                         std::uintptr_t ownerWindow)
    : TTimedChoiceForm(application, messages, ownerWindow, 170, 48),
      download(firstChoice),
      extract(secondChoice)
{
    SetName("qbrExtract");
    BindTimedHandlers(*this);
}

void TqbrExtract::FormShow(forms::TObject*)
{
    ShowTexts(kExtractCaption, kExtractQuestion, kFreshDownload, kExtractAgain, kExtractNote);
}

void TqbrExtract::TimerTimer(forms::TObject*)
{
    // A timed-out extraction question always answers with a fresh download, whatever radio was
    // checked.
    download->SetChecked(true);
    AnswerByTimer();
}

const ClassInfo& TqbrProxyEx::StaticClass()
{
    using F = TqbrProxyEx;
    static const ClassInfo info = ClassBuilder<F>("TqbrProxyEx", &TTimedChoiceForm::StaticClass())
                                      .Method("FormShow", &F::FormShow)
                                      .Method("FormHide", &F::FormHide)
                                      .Method("TimerTimer", &F::TimerTimer)
                                      .Build();
    return info;
}

TqbrProxyEx::TqbrProxyEx(ui::TApplication& application, const engine::SetupMessages& messages,
                         std::uintptr_t ownerWindow)
    : TTimedChoiceForm(application, messages, ownerWindow, 190, 66),
      resume(firstChoice),
      newCopy(secondChoice)
{
    SetName("qbrProxyEx");
    // The extra prompt fills the gap between the question (12 to 40) and the choices at 66 and 88.
    choose = AddLabel(46, 14);
    BindTimedHandlers(*this);
}

void TqbrProxyEx::FormShow(forms::TObject*)
{
    ShowTexts(kDownloadCaption, kDownloadQuestion, kResume, kNewCopy, kDownloadNote);
    choose->SetCaption(m_messages.Text(kWouldYouLike));
}

void TqbrProxyEx::TimerTimer(forms::TObject*)
{
    // Unlike TqbrExtract, this timer keeps the checked choice, which is resume unless the user
    // picked a new copy.
    AnswerByTimer();
}

const ClassInfo& TqbrProxy::StaticClass()
{
    using F = TqbrProxy;
    static const ClassInfo info = ClassBuilder<F>("TqbrProxy", &TRetryForm::StaticClass())
                                      .Method("FormShow", &F::FormShow)
                                      .Build();
    return info;
}

TqbrProxy::TqbrProxy(ui::TApplication& application, const engine::SetupMessages& messages,
                     std::uintptr_t ownerWindow)
    : TRetryForm(application, messages, ownerWindow)
{
    SetName("qbrProxy");
    SetClientHeight(246);
    question = AddLabel(kMargin, 28);
    group = new ui::TGroupBox(this);
    group->SetParent(this);
    group->SetBounds(kMargin, 46, kClientWidth - 2 * kMargin, 114);
    // Each row r puts a label at top 22 + 22r and its edit 3 pixels higher at 19 + 22r, to the
    // right of the labels at 124. With the group 353 wide, each edit is 219 wide. Setting the
    // label's focus control sends its accelerator to the edit.
    const auto field = [&](int row, ui::TLabel*& label) {
        label = new ui::TLabel(group);
        label->SetParent(group);
        label->SetBounds(10, 22 + row * 22, 110, 14);
        auto* edit = new ui::TEdit(group);
        edit->SetParent(group);
        edit->SetBounds(124, 19 + row * 22, group->Width() - 134, 21);
        label->SetFocusControl(edit);
        return edit;
    };
    server = field(0, serverLabel);
    port = field(1, portLabel);
    user = field(2, userLabel);
    password = field(3, passwordLabel);
    note = AddLabel(170, 28);
    // Yes and No use the same button row as the timed forms, at top 246 - 12 - 25 = 209.
    const int buttonTop = 246 - kMargin - kButtonHeight;
    yes = AddButton(kClientWidth - 2 * kButtonWidth - kMargin - 8, buttonTop, ui::mrYes);
    yes->SetDefault(true);
    no = AddButton(kClientWidth - kButtonWidth - kMargin, buttonTop, ui::mrNo);
    no->cancel = true;
    // The proxy form has no timer, so only its show handler is bound.
    onShow = Handler(*this, "FormShow");
}

void TqbrProxy::FormShow(forms::TObject*)
{
    SetCaption(m_messages.Text(kDownloadCaption));
    question->SetCaption(m_messages.Text(kProxyQuestion));
    group->SetCaption(m_messages.Text(kProxyGroup));
    serverLabel->SetCaption(m_messages.Text(kProxyServer));
    portLabel->SetCaption(m_messages.Text(kProxyPort));
    userLabel->SetCaption(m_messages.Text(kProxyUser));
    passwordLabel->SetCaption(m_messages.Text(kProxyPassword));
    note->SetCaption(m_messages.Text(kProxyNote));
    yes->SetCaption(m_messages.Text(kYes));
    no->SetCaption(m_messages.Text(kNo));
}

std::uintptr_t PageMediaPrompts::OwnerWindow() const
{
    // Without an active page, or with a page whose window does not exist yet, the owner handle is
    // 0.
    const TPoolTemplate* page = m_runtime.activeDialog;
    return page && page->Peer() ? page->Peer()->Handle() : 0;
}

engine::DownloadAnswer PageMediaPrompts::AskDownloadRetry()
{
    TqbrProxyEx form(m_runtime.application, *m_runtime.engine.Messages, OwnerWindow());
    const bool retry = form.ShowModal() == ui::mrOk;
    // The answer is a retry only on OK; resume comes from the checked radio even when the timer
    // answered.
    return {retry, form.resume->Checked(), form.answeredByTimer};
}

bool PageMediaPrompts::AskProxy(engine::ProxySettings& proxy)
{
    TqbrProxy form(m_runtime.application, *m_runtime.engine.Messages, OwnerWindow());
    form.server->SetCaption(proxy.server);
    form.port->SetCaption(proxy.port);
    form.user->SetCaption(proxy.user);
    form.password->SetCaption(proxy.password);
    // Only No declines; any other modal result copies the four edits back over the caller's
    // settings.
    if (form.ShowModal() == ui::mrNo)
        return false;
    proxy = {form.server->Caption(), form.port->Caption(), form.user->Caption(),
             form.password->Caption()};
    return true;
}

engine::ExtractAnswer PageMediaPrompts::AskExtractRetry()
{
    TqbrExtract form(m_runtime.application, *m_runtime.engine.Messages, OwnerWindow());
    // Any result but OK, including Cancel, is reported as ExtractRetry::Cancel with the timer flag
    // false.
    if (form.ShowModal() != ui::mrOk)
        return {engine::ExtractRetry::Cancel, false};
    return {
        form.extract->Checked() ? engine::ExtractRetry::Extract : engine::ExtractRetry::Download,
        form.answeredByTimer};
}

}  // namespace setup::wizard
