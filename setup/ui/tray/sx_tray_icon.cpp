/*
 * Puts an icon in the notification area through an ITrayPlatform: it fills the notify data and
 * sends add, modify and delete requests to the shell, retrying through OnFail. A balloon goes
 * either to the shell, as the info fields of a modify request, or to the program's own
 * BalloonManager when UseCustomBalloon chooses it; the icon then registers itself for the
 * balloon's events. The hidden window kept by m_link receives the shell's callback message, which
 * DispatchCallback turns into mouse, click, double-click, menu and balloon events. The same window
 * receives the taskbar re-creation message, on which an active icon is added again.
 */
#include "setup/ui/tray/sx_tray_icon.h"

#include "setup/forms/ansi_code_page.h"
#include "setup/forms/class_builder.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/framework/picture.h"
#include "setup/ui/tray/balloon_forms.h"

namespace setup::ui::tray {

using forms::ClassBuilder;
using forms::ClassInfo;

// Text longer than this many bytes makes the program use its own balloon.
constexpr std::size_t kShellBalloonTextLimit = 255;

std::uint32_t ShellBalloonIcon(TSxTrayIconInfoFlags flags)
{
    switch (flags) {
    case niifError:
        return kNiifError;
    case niifWarning:
        return kNiifWarning;
    case niifNone:
        return kNiifNone;
    // niifApplication falls to information here.
    default:  // information, and the application's icon, which the shell cannot show
        return kNiifInfo;
    }
}

bool UseCustomBalloon(bool useOwnInfo, const WindowsVersion& version, const std::string& text,
                      const forms::ClassInfo* clientFormClass)
{
    // For example, a 300-byte text on Windows 6 with useOwnInfo off still takes the program's own
    // balloon.
    return useOwnInfo || version.major <= 4 || text.size() > kShellBalloonTextLimit ||
           IsBalloonClientClass(clientFormClass);
}

const ClassInfo& TSxTrayIcon::StaticClass()
{
    using T = TSxTrayIcon;
    // The property table is built on first use and shared by all icons.
    static const ClassInfo info =
        ClassBuilder<TSxTrayIcon>("TSxTrayIcon", &forms::TComponent::StaticClass())
            .Property("Icon", &T::Icon, &T::SetIcon)
            .Property("Active", &T::Active, &T::SetActive)
            .Property("ShowDesignTime", &T::ShowDesignTime, &T::SetShowDesignTime)
            .Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
            .Property("Tip", &T::Tip, &T::SetTip)
            .Property("InfoText", &T::infoText)
            .Property("InfoTitle", &T::InfoTitle, &T::SetInfoTitle)
            .Property("InfoTimeout", &T::infoTimeout)
            .Property("InfoFlags", &T::infoFlags)
            .Property("UseOwnInfo", &T::useOwnInfo)
            .Property("FadeEffect", &T::fadeEffect)
            .Property("OnClick", &T::onClick)
            .Property("OnDblClick", &T::onDblClick)
            .Property("OnMouseMove", &T::onMouseMove)
            .Property("OnMouseDown", &T::onMouseDown)
            .Property("OnMouseUp", &T::onMouseUp)
            .Property("OnBalloonShow", &T::onBalloonShow)
            .Property("OnBalloonHide", &T::onBalloonHide)
            .Property("OnBalloonTimeout", &T::onBalloonTimeout)
            .Property("OnBalloonUserClick", &T::onBalloonUserClick)
            .Property("OnFail", &T::onFail)
            .Build();
    return info;
}

TSxTrayIcon::TSxTrayIcon(forms::TComponent* owner)
    : TComponent(owner), m_icon(std::make_unique<TIcon>())
{
    EnsureWindow();
}

// Any balloon the manager shows is closed without fading, and the icon handle is returned to the
// platform.
TSxTrayIcon::~TSxTrayIcon()
{
    if (m_active)
        RemoveIcon();
    ITrayPlatform* platform = Platform();
    if (!platform)
        return;
    if (BalloonManager* balloons = platform->Balloons())
        balloons->CloseBalloon(true);
    if (m_iconHandle)
        platform->DestroyIcon(m_iconHandle);
}

// The window is made again and the icon handle rebuilt on the new platform.
void TSxTrayIcon::SetPlatform(ITrayPlatform* platform)
{
    m_link.SetPlatform(platform);
    EnsureWindow();
    IconChanged();
}

void TSxTrayIcon::EnsureWindow()
{
    m_link.Ensure([this](std::uint32_t message, std::uintptr_t first, std::intptr_t second) {
        return TrayWindowProc(message, first, second);
    });
}

void TSxTrayIcon::Loaded()
{
    TComponent::Loaded();
    EnsureWindow();
    IconChanged();
}

void TSxTrayIcon::Notification(forms::TComponent* component, forms::Operation operation)
{
    TComponent::Notification(component, operation);
    // This pairs with FreeNotification in SetPopupMenu, so a freed menu is never popped up.
    if (operation == forms::Operation::Remove && component == m_popupMenu)
        m_popupMenu = nullptr;
}

void TSxTrayIcon::SetPopupMenu(TPopupMenu* menu)
{
    if (m_popupMenu)
        m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = menu;
    if (m_popupMenu)
        m_popupMenu->FreeNotification(this);
}

void TSxTrayIcon::SetIcon(TIcon* icon)
{
    // A null icon loads empty bytes; IconChanged then sets handle 0.
    if (icon)
        m_icon->Assign(*icon);
    else
        m_icon->LoadFromBytes({});
    IconChanged();
}

void TSxTrayIcon::IconChanged()
{
    ITrayPlatform* platform = Platform();
    if (!platform)
        return;
    // The old handle is destroyed before the new one is made. Without a platform, nothing changes.
    if (m_iconHandle)
        platform->DestroyIcon(m_iconHandle);
    m_iconHandle = m_icon->Empty() ? 0 : platform->IconFromFile(m_icon->FileBytes());
    UpdateIcon();
}

void TSxTrayIcon::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        AddIcon();
    else
        RemoveIcon();
}

void TSxTrayIcon::SetShowDesignTime(bool show)
{
    if (show == m_showDesignTime)
        return;
    // NotifyShell skips all calls while designing without the flag, so the icon is removed before
    // the flag is cleared and added after it is set.
    if (!show && m_active && Designing())
        RemoveIcon();
    m_showDesignTime = show;
    if (show && m_active)
        AddIcon();
}

void TSxTrayIcon::SetTip(const std::string& tip)
{
    m_tip = tip;
    UpdateIcon();
}

void TSxTrayIcon::SetInfoTitle(const std::string& title)
{
    m_infoTitle = title;
    UpdateIcon();
}

bool TSxTrayIcon::NotifyShell(NotifyMessage message)
{
    // A skipped call counts as success, so OnFail is not raised at design time.
    if (Designing() && !m_showDesignTime)
        return true;
    ITrayPlatform* platform = Platform();
    bool done = platform && platform->NotifyShell(message, m_data);
    // OnFail runs after each failure and sets retry to ask for another attempt. Without a platform
    // every attempt fails, so the handler decides when to stop.
    while (!done && onFail) {
        bool retry = false;
        onFail(this, retry);
        if (!retry)
            break;
        done = platform && platform->NotifyShell(message, m_data);
    }
    return done;
}

void TSxTrayIcon::FillNotifyData()
{
    m_data.window = m_link.Window();
    // The id is not set here. Callers that need other flags overwrite m_data.flags afterwards.
    m_data.flags = kNifMessage | kNifIcon | kNifTip;
    m_data.callbackMessage = kSxTrayCallbackMessage;
    m_data.icon = m_iconHandle;
    m_data.SetTip(m_tip);
}

void TSxTrayIcon::AddIcon()
{
    FillNotifyData();
    NotifyShell(nimAdd);
}

void TSxTrayIcon::RemoveIcon()
{
    NotifyShell(nimDelete);
}

void TSxTrayIcon::UpdateIcon()
{
    if (!m_active)
        return;
    FillNotifyData();
    NotifyShell(nimModify);
}

void TSxTrayIcon::ShowBalloon()
{
    ShowBalloonEx(infoText, m_infoTitle, nullptr, nullptr, infoFlags);
}

void TSxTrayIcon::ShowBalloonEx(const std::string& text, const std::string& title,
                                const TIcon* icon, const forms::ClassInfo* clientFormClass,
                                TSxTrayIconInfoFlags flags)
{
    ITrayPlatform* platform = Platform();
    const WindowsVersion version = platform ? platform->Version() : WindowsVersion{};
    if (UseCustomBalloon(useOwnInfo, version, text, clientFormClass)) {
        // Only the shell's balloon is cleared here. If an own balloon is already showing,
        // ShowBalloonAt ignores this request.
        HideBalloon(false);
        BalloonManager* balloons = platform ? platform->Balloons() : nullptr;
        if (!balloons)
            return;
        BalloonRequest request;
        request.title = title;
        request.text = text;
        request.flags = flags;
        if (icon && !icon->Empty())
            request.icon = icon->FileBytes();
        request.clientFormClass = clientFormClass;
        request.application = OwningApplication(*this);
        request.fade = fadeEffect;
        request.alpha = 255;
        // The timeout is in milliseconds and is truncated: 4500 becomes 4 seconds, and anything
        // under 1000 becomes 0, which means until closed.
        request.timeoutSeconds = infoTimeout / 1000;
        request.anchor.kind = BalloonAnchor::TrayIcon;
        request.anchor.window = m_data.window;
        request.anchor.id = m_data.id;
        request.events = this;
        balloons->ShowBalloonAt(request);
        return;
    }
    // The own balloon is closed with fading before the shell's balloon is sent.
    HideBalloon(true);
    FillNotifyData();
    m_data.infoFlags = ShellBalloonIcon(flags);
    m_data.flags = kNifInfo;
    m_data.SetInfo(text);
    m_data.SetInfoTitle(title);
    m_data.timeout = static_cast<std::uint32_t>(infoTimeout);
    NotifyShell(nimModify);
}

void TSxTrayIcon::HideBalloon(bool closeCustom)
{
    ITrayPlatform* platform = Platform();
    if (closeCustom && platform)
        if (BalloonManager* balloons = platform->Balloons())
            balloons->CloseBalloon(false);
    // On a platform whose version is not NT, no clearing request is sent.
    if (platform && !platform->Version().nt)
        return;
    FillNotifyData();
    m_data.infoFlags = 0;
    m_data.flags = kNifInfo;
    m_data.info.clear();
    m_data.infoTitle.clear();
    m_data.timeout = static_cast<std::uint32_t>(infoTimeout);
    NotifyShell(nimModify);
}

std::int32_t TSxTrayIcon::QueryInterface(const void*, void** object)
{
    // The icon answers for its own interface only, by whatever identity the caller names.
    if (object)
        *object = static_cast<ISxTrayIcon*>(this);
    return 0;
}

void TSxTrayIcon::DblClick()
{
    // The menu's default command runs as a double click would run it.
    if (m_popupMenu && !Designing()) {
        // Only the first default item runs.
        for (TMenuItem* item : m_popupMenu->Items()->Items()) {
            if (item->isDefault) {
                item->Click();
                break;
            }
        }
    }
    onDblClick(this);
}

void TSxTrayIcon::SetTipW(std::u16string_view tip)
{
    SetTip(forms::SystemAnsiCodePage().FromUtf16(tip));
}

void TSxTrayIcon::LoadIconFromStream(rtl::TStream& stream)
{
    // Reads from the current position to the end. A stream already at or past its end gives an
    // empty icon.
    const std::int64_t left = stream.Size() - stream.Position();
    std::string bytes(static_cast<std::size_t>(left > 0 ? left : 0), '\0');
    if (!bytes.empty())
        stream.ReadBuffer(bytes.data(), bytes.size());
    m_icon->LoadFromBytes(std::move(bytes));
    IconChanged();
}

bool TSxTrayIcon::GetIconRect(Rect& rect)
{
    // On failure the rectangle stays zero, so GetIconCenter gives (0, 0).
    rect = {};
    ITrayPlatform* platform = Platform();
    ITaskbarProbe* taskbar = platform ? platform->Taskbar() : nullptr;
    return taskbar && tray::GetTrayIconRect(*taskbar, m_link.Window(), m_data.id, rect, true);
}

void TSxTrayIcon::GetIconCenter(int& x, int& y)
{
    Rect rect;
    GetIconRect(rect);
    x = (rect.left + rect.right) / 2;
    y = (rect.top + rect.bottom) / 2;
}

std::intptr_t TSxTrayIcon::TrayWindowProc(std::uint32_t message, std::uintptr_t, std::intptr_t second)
{
    if (message == kSxTrayCallbackMessage) {
        DispatchCallback(second);
    } else if (m_link.IsTaskbarCreated(message)) {
        if (m_active)
            AddIcon();
    }
    return 0;
}

void TSxTrayIcon::DispatchCallback(std::intptr_t event)
{
    ITrayPlatform* platform = Platform();
    if (!platform)
        return;
    // The shift state and cursor position are read when the event is handled, not taken from the
    // message.
    const TShiftState shift = platform->KeyboardShift();
    const ScreenPoint at = platform->CursorPos();
    switch (static_cast<std::uint32_t>(event)) {
    case kWmMouseMove:
        onMouseMove(this, shift, at.x, at.y);
        break;
    case kWmLButtonDown:
        m_leftPressed = true;
        onMouseDown(this, mbLeft, shift, at.x, at.y);
        break;
    case kWmLButtonUp:
        // OnClick fires only for a release that follows a press seen by this icon.
        if (m_leftPressed) {
            m_leftPressed = false;
            onClick(this);
        }
        onMouseUp(this, mbLeft, shift, at.x, at.y);
        break;
    case kWmLButtonDblClk:
    case kWmRButtonDblClk:
        DblClick();
        break;
    case kWmRButtonDown:
        m_rightPressed = true;
        onMouseDown(this, mbRight, shift, at.x, at.y);
        break;
    case kWmRButtonUp:
        if (m_rightPressed) {
            m_rightPressed = false;
            if (m_popupMenu) {
                // The icon's window is brought forward and waiting messages are processed before
                // the menu opens at the cursor.
                platform->ForegroundApplication(m_link.Window());
                if (TApplication* application = OwningApplication(*this))
                    application->ProcessMessages();
                m_popupMenu->Popup(at.x, at.y);
            }
        }
        onMouseUp(this, mbRight, shift, at.x, at.y);
        break;
    case kNinBalloonShow:
        onBalloonShow(this);
        break;
    case kNinBalloonHide:
        onBalloonHide(this);
        break;
    case kNinBalloonTimeout:
        onBalloonTimeout(this);
        break;
    case kNinBalloonUserClick:
        onBalloonUserClick(this);
        break;
    default:
        break;
    }
}

}  // namespace setup::ui::tray
