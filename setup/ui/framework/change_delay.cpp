/*
 * Each Start cancels any timer it holds, then asks the control's application for a timer that
 * calls Flush when it expires. Flush runs the action only while an id is pending.
 */
#include "setup/ui/framework/change_delay.h"

#include "setup/ui/framework/application.h"

namespace setup::ui {

namespace {

constexpr unsigned kFocusedMilliseconds = 400;
constexpr unsigned kUnfocusedMilliseconds = 2000;

}  // namespace

ChangeDelay::ChangeDelay(const TControl& control, std::function<void()> action)
    : m_control(control), m_action(std::move(action))
{}

ChangeDelay::~ChangeDelay()
{
    Stop();
}

void ChangeDelay::Restart(bool focused)
{
    Start(focused ? kFocusedMilliseconds : kUnfocusedMilliseconds);
}

bool ChangeDelay::Start(unsigned milliseconds)
{
    Stop();
    TApplication* application = OwningApplication(m_control);
    m_service = application ? application->Timers() : nullptr;
    if (!m_service)
        return false;
    m_id = m_service->StartTimer(milliseconds, [this] { Flush(); });
    return true;
}

void ChangeDelay::Stop()
{
    if (m_id && m_service)
        m_service->StopTimer(m_id);
    m_id = 0;
}

void ChangeDelay::Flush()
{
    // A zero id means nothing is pending, so a late or repeated Flush does nothing.
    if (!m_id)
        return;
    Stop();
    m_action();
}

}  // namespace setup::ui
