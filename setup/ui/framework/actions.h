// Actions: a command whose checked state the controls linked to it follow. A control links
// through an action link of its own kind, which decides which of the action's changes it takes.
#pragma once

#include <vector>

#include "setup/forms/component.h"

namespace setup::ui {

class TActionLink;

class TAction : public forms::TComponent
{
public:
    FORMS_CLASS_INFO()
    explicit TAction(forms::TComponent* owner);
    ~TAction() override;

    bool Checked() const { return m_checked; }
    // The links hear the new value while the action still holds the old one.
    void SetChecked(bool checked);

private:
    friend class TActionLink;
    bool m_checked = false;
    std::vector<TActionLink*> m_links;
};

class TActionLink
{
public:
    TActionLink() = default;
    virtual ~TActionLink();
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;

    TAction* Action() const { return m_action; }
    void SetAction(TAction* action);
    // Whether the client follows the action's checked state.
    virtual bool IsCheckedLinked() const { return m_action != nullptr; }
    virtual void SetChecked(bool checked) {}

private:
    friend class TAction;
    TAction* m_action = nullptr;
};

}  // namespace setup::ui
