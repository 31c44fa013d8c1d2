// The forms of the program's own balloon: TSxBalloonForm stands for the balloon window (the
// owner of its client form, with the click that closes it), and TSxBalloonClientForm is the base
// of the forms a balloon embeds below its text. A client form class is named by its class info;
// DefaultBalloonClientFormClass stands for none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "setup/forms/class_info.h"
#include "setup/ui/framework/form.h"

namespace setup::ui::tray {

class TSxBalloonCustomForm : public TForm
{
public:
    FORMS_CLASS_INFO()
    explicit TSxBalloonCustomForm(forms::TComponent* owner) : TForm(owner) {}
};

class TSxBalloonClientForm;

class TSxBalloonForm : public TSxBalloonCustomForm
{
public:
    FORMS_CLASS_INFO()
    // The balloon's forms belong to the application; none keeps the client without a window.
    TSxBalloonForm(TApplication* application, bool inTray);
    ~TSxBalloonForm() override;

    bool InTray() const { return m_inTray; }
    // Makes the client form of the class with this balloon as its owner and sets it up for the
    // balloon; a class that is no client form class, or whose construction or set-up raises,
    // gives none and the balloon shows without it.
    TSxBalloonClientForm* CreateClient(const forms::ClassInfo& clientClass);
    TSxBalloonClientForm* Client() const { return m_client; }

    // A click on the balloon, its labels, its icon or a client's picture: it closes.
    void FormClick(forms::TObject* sender);
    // Escape in a client form closes the balloon.
    void ClientKeyDown(forms::TObject* sender, std::uint16_t& key, TShiftState shift);
    // What the balloon's window does on a click and on Escape.
    std::function<void()> onUserClick;
    std::function<void()> onEscape;

private:
    bool m_inTray;
    TSxBalloonClientForm* m_client = nullptr;
};

class TSxBalloonClientForm : public TSxBalloonCustomForm
{
public:
    FORMS_CLASS_INFO()
    // Raises rtl::Exception "Incorrect Owner for TsxBalloonClientForm" unless the owner is a
    // balloon.
    explicit TSxBalloonClientForm(forms::TComponent* owner);

    // Whether the client takes the focus while the balloon shows; false unless a subclass says.
    virtual bool Focusable() const { return m_focusable; }
    // The client's own set-up; by default it takes the size of its controls.
    virtual void SetupClient();
    // Sizes the client area to hold every visible control.
    void AutoSizeToControls();

protected:
    bool m_focusable = false;

private:
    friend class TSxBalloonForm;
    // No caption, no border, key preview, the balloon's colours and click; unless focusable no
    // windowed control takes a tab stop.
    void EmbedIn(TSxBalloonForm& balloon);
};

// Given as a client form class, it means no client form at all.
class DefaultBalloonClientFormClass : public TSxBalloonClientForm
{
public:
    FORMS_CLASS_INFO()
    explicit DefaultBalloonClientFormClass(forms::TComponent* owner) : TSxBalloonClientForm(owner)
    {}
};

// Whether the class names a client form a balloon shows (not none, not the default).
bool IsBalloonClientClass(const forms::ClassInfo* clientClass);

}  // namespace setup::ui::tray
