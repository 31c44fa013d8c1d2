/*
 * Keeps an action and its links pointing at each other. A link enters its action's list when set,
 * and leaves it when reset or destroyed. A destroyed action nulls each link's pointer.
 */
#include "setup/ui/framework/actions.h"

#include <algorithm>

#include "setup/forms/class_builder.h"

namespace setup::ui {

const forms::ClassInfo& TAction::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<TAction>("TAction", &forms::TComponent::StaticClass())
            .Property("Checked", &TAction::Checked, &TAction::SetChecked)
            .Build();
    return info;
}

TAction::TAction(forms::TComponent* owner) : forms::TComponent(owner) {}

TAction::~TAction()
{
    for (TActionLink* link : m_links)
        link->m_action = nullptr;
}

void TAction::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    // A link set by one of these may unlink itself: the list is walked as it was.
    const std::vector<TActionLink*> links = m_links;
    // The find skips any link that an earlier link's SetChecked unlinked from the action.
    for (TActionLink* link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->SetChecked(checked);
    m_checked = checked;
}

TActionLink::~TActionLink()
{
    SetAction(nullptr);
}

void TActionLink::SetAction(TAction* action)
{
    // Setting the same action again returns here, so a link is never listed twice.
    if (action == m_action)
        return;
    if (m_action)
        std::erase(m_action->m_links, this);
    m_action = action;
    if (m_action)
        m_action->m_links.push_back(this);
}

}  // namespace setup::ui
