/*
 * Keeps the screen's form list and the application's main form, and runs the message loop until it
 * quits, Terminate is called, or the main form is hidden.
 */
#include "setup/ui/framework/application.h"

#include <algorithm>

namespace setup::ui {

void TScreen::AddForm(TCustomForm* form)
{
    // Adding a form twice keeps one entry.
    if (std::find(m_forms.begin(), m_forms.end(), form) == m_forms.end())
        m_forms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form)
{
    std::erase(m_forms, form);
    if (m_activeForm == form)
        m_activeForm = nullptr;
}

TApplication::TApplication(IMessageLoop& loop, IPeerFactory* factory, ITimerService* timers)
    : m_loop(loop), m_factory(factory), m_timers(timers)
{}

void TApplication::AddForm(TCustomForm& form)
{
    form.SetApplication(this);
    m_screen.AddForm(&form);
    // The first form joined becomes the main form; removing it leaves none, and no later form
    // takes its place.
    if (!m_mainForm)
        m_mainForm = &form;
}

void TApplication::RemoveForm(TCustomForm& form)
{
    m_screen.RemoveForm(&form);
    if (m_mainForm == &form)
        m_mainForm = nullptr;
    // The form's application is cleared only when it still points at this one.
    if (form.Application() == this)
        form.SetApplication(nullptr);
}

void TApplication::HandleMessage()
{
    if (!m_loop.HandleMessage()) {
        m_terminated = true;
        return;
    }
    if (OnIdle) {
        // done starts true, and its value after the hook is not read here.
        bool done = true;
        OnIdle(done);
    }
}

void TApplication::ProcessMessages()
{
    if (!m_loop.ProcessMessages())
        m_terminated = true;
}

void TApplication::Run()
{
    while (!m_terminated) {
        // Visibility is checked before each wait, so a main form hidden while one message is
        // handled ends the run before the next.
        if (m_mainForm && !m_mainForm->Visible())
            break;
        HandleMessage();
    }
}

void TApplication::Terminate()
{
    // Terminate posts a quit only once. If the loop already reported a quit, nothing is posted.
    if (m_terminated)
        return;
    m_terminated = true;
    m_loop.PostQuit();
}

bool TApplication::FilterMessage(WindowMessage& message)
{
    return OnMessage && OnMessage(message);
}

TApplication* OwningApplication(const forms::TComponent& component)
{
    // The search starts at the owner, so a form passed in itself is not counted; owning forms
    // without an application are passed over.
    for (const forms::TComponent* owner = component.Owner(); owner; owner = owner->Owner())
        if (const auto* form = dynamic_cast<const TCustomForm*>(owner))
            if (form->Application())
                return form->Application();
    return nullptr;
}

}  // namespace setup::ui
