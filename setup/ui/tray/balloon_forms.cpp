/*
 * Registers the balloon's form classes with the forms class system and makes the balloon's
 * embedded client form. A TSxBalloonForm owns at most the one client that CreateClient keeps, made
 * from class info with the balloon as its owner; any class check, construction or set-up that
 * fails yields no client. The client's constructor accepts only a balloon owner and copies its
 * application and colour. EmbedIn then sizes the client to its visible controls, drops tab stops
 * unless the client is focusable, and hooks unhandled clicks and key presses to the balloon's
 * published FormClick and ClientKeyDown, which forward to onUserClick and onEscape.
 */
#include "setup/ui/tray/balloon_forms.h"

#include <algorithm>

#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/graphics.h"

namespace setup::ui::tray {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

constexpr std::uint16_t kEscapeKey = 0x1B;

}  // namespace

const ClassInfo& TSxBalloonCustomForm::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TSxBalloonCustomForm>("TSxBalloonCustomForm", &TForm::StaticClass()).Build();
    return info;
}

const ClassInfo& TSxBalloonForm::StaticClass()
{
    // FormClick and ClientKeyDown are registered by name, because EmbedIn looks them up with
    // PublishedHandler by those strings; renaming one here breaks that lookup.
    static const ClassInfo info =
        ClassBuilder<TSxBalloonForm>("TSxBalloonForm", &TSxBalloonCustomForm::StaticClass())
            .Method("FormClick", &TSxBalloonForm::FormClick)
            .Method("ClientKeyDown", &TSxBalloonForm::ClientKeyDown)
            .Build();
    return info;
}

// Has no owner; the application is set directly instead.
TSxBalloonForm::TSxBalloonForm(TApplication* application, bool inTray)
    : TSxBalloonCustomForm(nullptr), m_inTray(inTray)
{
    SetName("SxBalloonForm");
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetColor(clInfoBk);
    SetApplication(application);
}

TSxBalloonForm::~TSxBalloonForm()
{
    // The client goes first, while the balloon it refers to is whole.
    delete m_client;
    // Nulled so that nothing reads the deleted client while the base form is torn down.
    m_client = nullptr;
}

TSxBalloonClientForm* TSxBalloonForm::CreateClient(const ClassInfo& clientClass)
{
    // Rejects the default class and any class that does not inherit from the client form.
    if (!IsBalloonClientClass(&clientClass))
        return nullptr;
    forms::TObject* made = nullptr;
    try {
        // The balloon is passed as owner, which the client's constructor requires; a throw there,
        // such as from the owner check, yields no client.
        made = clientClass.Create(this);
    } catch (const std::exception&) {
        return nullptr;
    }
    auto* client = dynamic_cast<TSxBalloonClientForm*>(made);
    // Guards against Create giving some other kind of object; that object is deleted and no client
    // is returned.
    if (!client) {
        delete made;
        return nullptr;
    }
    try {
        client->EmbedIn(*this);
    } catch (const std::exception&) {
        // A client whose set-up throws is deleted; m_client is set only after a full success, so a
        // half-made client is never kept.
        delete client;
        return nullptr;
    }
    m_client = client;
    return client;
}

void TSxBalloonForm::FormClick(forms::TObject*)
{
    // An empty onUserClick makes the click do nothing.
    if (onUserClick)
        onUserClick();
}

void TSxBalloonForm::ClientKeyDown(forms::TObject*, std::uint16_t& key, TShiftState)
{
    if (key == kEscapeKey && onEscape) {
        // The key is zeroed only when onEscape is set, so no other handling of Escape follows;
        // without onEscape, Escape passes on unchanged.
        key = 0;
        onEscape();
    }
}

const ClassInfo& TSxBalloonClientForm::StaticClass()
{
    static const ClassInfo info = ClassBuilder<TSxBalloonClientForm>(
                                      "TSxBalloonClientForm", &TSxBalloonCustomForm::StaticClass())
                                      .Build();
    return info;
}

TSxBalloonClientForm::TSxBalloonClientForm(forms::TComponent* owner) : TSxBalloonCustomForm(owner)
{
    auto* balloon = dynamic_cast<TSxBalloonForm*>(owner);
    // A null owner also fails the cast and raises the exception.
    if (!balloon)
        throw rtl::Exception("Incorrect Owner for TsxBalloonClientForm");
    SetApplication(balloon->Application());
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBorderIcons({});
    SetPosition(TPosition::poDesigned);
    SetKeyPreview(true);
    SetColor(balloon->Color());
}

void TSxBalloonClientForm::SetupClient()
{
    AutoSizeToControls();
}

void TSxBalloonClientForm::AutoSizeToControls()
{
    // Starting at 0 means a client with no visible controls gets a 0 x 0 client area.
    int width = 0;
    int height = 0;
    for (const TControl* control : Controls()) {
        if (!control->Visible())
            continue;
        // Only the right and bottom edges count, with no margin. For example, controls at (8, 4)
        // sized 100 x 20 and at (8, 30) sized 60 x 20 give 108 x 50.
        width = std::max(width, control->Left() + control->Width());
        height = std::max(height, control->Top() + control->Height());
    }
    SetClientWidth(width);
    SetClientHeight(height);
}

void TSxBalloonClientForm::EmbedIn(TSxBalloonForm& balloon)
{
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetKeyPreview(true);
    SetColor(balloon.Color());
    SetupClient();
    // Read once through the virtual call, so a subclass decides this for every control it owns.
    const bool focusable = Focusable();
    // Only components this form owns are visited.
    for (std::size_t i = 0; i < ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(Component(i));
        if (!control)
            continue;
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            // Windowed controls are never hooked to the balloon's click; they only lose their tab
            // stop unless the client is focusable.
            if (!focusable)
                windowed->SetTabStop(false);
        } else if (!control->onClick) {
            control->onClick = forms::PublishedHandler<forms::TNotifyEvent>(balloon, "FormClick");
        }
    }
    // A client's own key handler is kept, and then Escape reaches the balloon only through that
    // handler.
    if (!onKeyDown)
        onKeyDown = forms::PublishedHandler<TKeyEvent>(balloon, "ClientKeyDown");
}

bool IsBalloonClientClass(const ClassInfo* clientClass)
{
    // False for null, for the default class, and for any class that does not derive from
    // TSxBalloonClientForm.
    return clientClass && clientClass != &DefaultBalloonClientFormClass::StaticClass() &&
           clientClass->InheritsFrom(TSxBalloonClientForm::StaticClass());
}

const ClassInfo& DefaultBalloonClientFormClass::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<DefaultBalloonClientFormClass>("DefaultBalloonClientFormClass",
                                                    &TSxBalloonClientForm::StaticClass())
            .Build();
    return info;
}

}  // namespace setup::ui::tray
