/*
 * Implements the tray icon: it registers the published properties with the forms class system,
 * keeps a NotifyIconData record in step with them, and sends that record to the shell through the
 * platform as add, modify or delete messages. SetCurrentIcon turns a TrayPicture into a platform
 * icon handle, and RefreshIcon copies the handle into the record. A timer steps IconIndex through
 * the image list while animating. The hidden window from TrayWindowLink routes the shell's
 * callbacks to TrayWindowProc, which turns them into mouse, click and menu events and re-adds the
 * icon after the taskbar is recreated.
 */
#include "setup/ui/tray/tray_icon.h"

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/image_list.h"
#include "setup/ui/framework/menus.h"
#include "setup/ui/framework/picture.h"

namespace setup::ui::tray {

using forms::ClassBuilder;
using forms::ClassInfo;

const ClassInfo& TCustomTrayIcon::StaticClass()
{
    // Built once, on the first call; TCustomTrayIcon publishes nothing of its own.
    static const ClassInfo info =
        ClassBuilder<TCustomTrayIcon>("TCustomTrayIcon", &forms::TComponent::StaticClass())
            .Build();
    return info;
}

const ClassInfo& TTrayIcon::StaticClass()
{
    using T = TCustomTrayIcon;
    // Properties with a setter are assigned through it, so the record and the shell stay in step;
    // BalloonFlags and the events bind directly to fields.
    static const ClassInfo info =
        ClassBuilder<TTrayIcon>("TTrayIcon", &TCustomTrayIcon::StaticClass())
            .Property("Animate", &T::Animate, &T::SetAnimate)
            .Property("AnimateInterval", &T::AnimateInterval, &T::SetAnimateInterval)
            .Property("Hint", &T::Hint, &T::SetHint)
            .Property("BalloonHint", &T::BalloonHint, &T::SetBalloonHint)
            .Property("BalloonTitle", &T::BalloonTitle, &T::SetBalloonTitle)
            .Property("BalloonTimeout", &T::BalloonTimeout, &T::SetBalloonTimeout)
            .Property("BalloonFlags", &T::balloonFlags)
            .Property("Icon", &T::Icon, &T::SetIcon)
            .Property("Icons", &T::Icons, &T::SetIcons)
            .Property("IconIndex", &T::IconIndex, &T::SetIconIndex)
            .Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
            .Property("Visible", &T::Visible, &T::SetVisible)
            .Property("OnClick", &T::onClick)
            .Property("OnDblClick", &T::onDblClick)
            .Property("OnAnimate", &T::onAnimate)
            .Property("OnMouseMove", &T::onMouseMove)
            .Property("OnMouseUp", &T::onMouseUp)
            .Property("OnMouseDown", &T::onMouseDown)
            .Build();
    return info;
}

TCustomTrayIcon::TCustomTrayIcon(forms::TComponent* owner)
    : TComponent(owner), m_icon(std::make_unique<TIcon>())
{
    // Stays 3000 until SetBalloonTimeout writes the record.
    m_data.timeout = 3000;
    // The record always names the callback message and an icon; kNifTip is added only when there
    // is tip text.
    m_data.flags = kNifMessage | kNifIcon;
    m_data.callbackMessage = kTrayCallbackMessage;
    if (const TApplication* application = OwningApplication(*this); application) {
        m_data.SetTip(application->title);
        if (!application->title.empty())
            m_data.flags |= kNifTip;
    }
    // When no platform or window exists yet, SetPlatform and Loaded repeat both steps.
    EnsureWindow();
    RefreshIcon();
}

TCustomTrayIcon::~TCustomTrayIcon()
{
    // The timer is stopped first, so AdvanceAnimation cannot run on a destroyed object.
    UpdateAnimationTimer(false);
    ITrayPlatform* platform = Platform();
    if (platform && !Designing())
        platform->NotifyShell(nimDelete, m_data);
    // Only handles built from pixels or a file are owned; the application's icon is never
    // destroyed here.
    if (platform && m_ownsIconHandle)
        platform->DestroyIcon(m_iconHandle);
}

void TCustomTrayIcon::SetPlatform(ITrayPlatform* platform)
{
    m_link.SetPlatform(platform);
    EnsureWindow();
    SetCurrentIcon(m_current);
}

// The hidden window is both the record's window and its identifier.
void TCustomTrayIcon::EnsureWindow()
{
    // At design time no window is made; an existing window is kept.
    if (Designing() || m_data.window)
        return;
    // If Ensure fails, the window stays 0 and the next call tries again.
    if (!m_link.Ensure([this](std::uint32_t message, std::uintptr_t first, std::intptr_t second) {
            return TrayWindowProc(message, first, second);
        }))
        return;
    m_data.window = m_link.Window();
    // The window value, cut to 32 bits, doubles as the record's id.
    m_data.id = static_cast<std::uint32_t>(m_link.Window());
}

void TCustomTrayIcon::Loaded()
{
    TComponent::Loaded();
    EnsureWindow();
    // Re-applying the current picture builds its handle now that streaming has finished and the
    // platform is known.
    SetCurrentIcon(m_current);
}

void TCustomTrayIcon::Notification(forms::TComponent* component, forms::Operation operation)
{
    TComponent::Notification(component, operation);
    // Only removals matter: the pointers to a freed image list or menu are cleared so they are
    // never used afterwards.
    if (operation != forms::Operation::Remove)
        return;
    if (component == m_icons)
        m_icons = nullptr;
    if (component == m_popupMenu)
        m_popupMenu = nullptr;
}

bool TCustomTrayIcon::NotifyShell(NotifyMessage message)
{
    ITrayPlatform* platform = Platform();
    return platform && platform->NotifyShell(message, m_data);
}

void TCustomTrayIcon::SetCurrentIcon(TrayPicture picture)
{
    // The old owned handle is destroyed before the new one is made, so only one handle is held at
    // a time.
    m_current = std::move(picture);
    ITrayPlatform* platform = Platform();
    if (platform && m_ownsIconHandle)
        platform->DestroyIcon(m_iconHandle);
    m_iconHandle = 0;
    m_ownsIconHandle = false;
    if (platform && !Designing()) {
        if (m_current.application) {
            m_iconHandle = platform->ApplicationIcon();
        } else {
            // Pixels win, then icon-file bytes, else 0; a picture with both pixels and icoFile
            // uses the pixels.
            m_iconHandle = m_current.pixels ? platform->IconFromPixels(*m_current.pixels)
                           : m_current.icoFile.empty() ? 0
                                                       : platform->IconFromFile(m_current.icoFile);
            m_ownsIconHandle = m_iconHandle != 0;
        }
    }
    RefreshIcon();
}

void TCustomTrayIcon::RefreshIcon()
{
    if (Designing())
        return;
    m_data.icon = m_iconHandle;
    // While hidden, only the record changes; SetVisible's nimAdd later sends it whole.
    if (m_visible)
        NotifyShell(nimModify);
}

void TCustomTrayIcon::ApplyDefaultIcon()
{
    // The frame an animation stopped on overrides the Icon property until SetIcon clears it.
    if (!m_keptFrame.Empty()) {
        SetCurrentIcon(m_keptFrame);
        return;
    }
    TrayPicture picture;
    // An empty Icon property falls back to the application's icon.
    if (m_icon->Empty())
        picture.application = true;
    else
        picture.icoFile = m_icon->FileBytes();
    SetCurrentIcon(std::move(picture));
}

void TCustomTrayIcon::SetHint(const std::string& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    m_data.SetTip(hint);
    // An empty hint clears kNifTip, so the shell shows no tip.
    if (hint.empty())
        m_data.flags &= ~kNifTip;
    else
        m_data.flags |= kNifTip;
    RefreshIcon();
}

void TCustomTrayIcon::SetBalloonHint(const std::string& text)
{
    if (text == m_balloonHint)
        return;
    m_balloonHint = text;
    m_data.SetInfo(text);
    NotifyShell(nimModify);
}

void TCustomTrayIcon::SetBalloonTitle(const std::string& title)
{
    if (title == m_balloonTitle)
        return;
    m_balloonTitle = title;
    m_data.SetInfoTitle(title);
    NotifyShell(nimModify);
}

void TCustomTrayIcon::SetBalloonTimeout(std::int32_t timeout)
{
    // This only changes the record; the shell sees the value on the next modify, e.g. from
    // ShowBalloonTip.
    m_data.timeout = static_cast<std::uint32_t>(timeout);
}

bool TCustomTrayIcon::ShowBalloonTip()
{
    // kNifInfo stays set until DispatchCallback sees the balloon hidden, timed out or clicked.
    m_data.flags |= kNifInfo;
    // The enum value is passed as is: bfNone 0, bfInfo 1, bfWarning 2, bfError 3.
    m_data.infoFlags = static_cast<std::uint32_t>(balloonFlags);
    return NotifyShell(nimModify);
}

void TCustomTrayIcon::SetIcon(TIcon* icon)
{
    if (icon)
        m_icon->Assign(*icon);
    else
        m_icon->LoadFromBytes({});
    // An explicit icon drops the kept frame; an empty icon gives an empty picture and handle 0,
    // not the application's icon.
    m_keptFrame = {};
    TrayPicture picture;
    picture.icoFile = m_icon->FileBytes();
    SetCurrentIcon(std::move(picture));
}

void TCustomTrayIcon::SetIcons(TImageList* icons)
{
    // Free notifications make Notification clear m_icons when the list is freed.
    if (m_icons)
        m_icons->RemoveFreeNotification(this);
    m_icons = icons;
    if (m_icons)
        m_icons->FreeNotification(this);
    else
        ApplyDefaultIcon();
}

void TCustomTrayIcon::SetPopupMenu(TPopupMenu* menu)
{
    if (m_popupMenu)
        m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = menu;
    if (m_popupMenu)
        m_popupMenu->FreeNotification(this);
}

void TCustomTrayIcon::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // If the icon is not animating or nothing is shown yet, the default icon is chosen before the
    // icon is added.
    if (!m_animate || m_current.Empty())
        ApplyDefaultIcon();
    if (Designing())
        return;
    EnsureWindow();
    if (visible) {
        // m_visible is already true when this throws.
        if (!NotifyShell(nimAdd))
            throw EOutOfResources("Cannot create shell notification icon");
    } else if (!HasState(forms::csLoading)) {
        if (!NotifyShell(nimDelete))
            throw EOutOfResources("Cannot remove shell notification icon");
    }
    // The animation timer runs only while the icon is visible.
    if (m_animate)
        UpdateAnimationTimer(visible);
}

void TCustomTrayIcon::SetAnimate(bool animate)
{
    if (animate == m_animate)
        return;
    m_animate = animate;
    if (Designing())
        return;
    if (m_icons && m_icons->Count() > 0 && m_visible)
        UpdateAnimationTimer(animate);
    // The frame shown when the animation stops stays, as if it were the icon.
    if (!animate && !m_current.Empty())
        m_keptFrame = m_current;
}

void TCustomTrayIcon::SetAnimateInterval(std::uint32_t interval)
{
    m_animateInterval = interval;
    // A running timer restarts with the new interval; a stopped one stays stopped.
    if (m_animationTimer)
        UpdateAnimationTimer(true);
}

void TCustomTrayIcon::UpdateAnimationTimer(bool run)
{
    // The old timer is stopped first, so at most one timer runs.
    if (m_animationTimer && m_timers)
        m_timers->StopTimer(m_animationTimer);
    m_animationTimer = 0;
    if (!run)
        return;
    const TApplication* application = OwningApplication(*this);
    // The timer service is read again from the owning application on each start; with none, no
    // timer runs and AnimationRunning is false.
    m_timers = application ? application->Timers() : nullptr;
    if (m_timers)
        m_animationTimer = m_timers->StartTimer(m_animateInterval, [this] { AdvanceAnimation(); });
}

void TCustomTrayIcon::SetIconIndex(std::int32_t index)
{
    if (index == m_iconIndex)
        return;
    m_iconIndex = index;
    // The index is stored, but no picture is made without an image list.
    if (Designing() || !m_icons)
        return;
    TrayPicture picture;
    // The image is copied into shared storage, so the picture owns its pixels.
    if (const htmlview::PixelImage* image = m_icons->Image(index))
        picture.pixels = std::make_shared<const htmlview::PixelImage>(*image);
    SetCurrentIcon(std::move(picture));
}

void TCustomTrayIcon::AdvanceAnimation()
{
    onAnimate(this);
    // The index wraps: with 3 images it goes 0, 1, 2, 0.
    if (m_icons && m_iconIndex < m_icons->Count() - 1)
        SetIconIndex(m_iconIndex + 1);
    else
        SetIconIndex(0);
    // SetIconIndex returns early when the index does not change, as with a one-image list, so this
    // still resends the record.
    RefreshIcon();
}

std::intptr_t TCustomTrayIcon::TrayWindowProc(std::uint32_t message, std::uintptr_t first,
                                              std::intptr_t second)
{
    // Returning 1 lets the session end.
    if (message == kWmQueryEndSession)
        return 1;
    if (message == kWmEndSession) {
        // A non-zero first argument means the session really ends, so the icon is removed.
        if (first != 0)
            NotifyShell(nimDelete);
    } else if (message == kTrayCallbackMessage) {
        DispatchCallback(second);
    } else if (m_link.IsTaskbarCreated(message)) {
        if (m_visible)
            NotifyShell(nimAdd);
    }
    return 0;
}

void TCustomTrayIcon::DispatchCallback(std::intptr_t event)
{
    ITrayPlatform* platform = Platform();
    if (!platform)
        return;
    // Shift and cursor are read when the callback is dispatched; the position is in screen
    // coordinates.
    TShiftState shift = platform->KeyboardShift();
    const ScreenPoint at = platform->CursorPos();
    auto withButton = [shift](TShiftStateItem button) {
        TShiftState state = shift;
        state.Include(button);
        return state;
    };
    switch (static_cast<std::uint32_t>(event)) {
    case kWmMouseMove:
        onMouseMove(this, shift, at.x, at.y);
        break;
    case kWmLButtonDown:
        onMouseDown(this, mbLeft, withButton(ssLeft), at.x, at.y);
        // A click fires only for a left press that went down on the icon.
        m_clicked = true;
        break;
    case kWmLButtonUp:
        // Click comes before OnMouseUp, and m_clicked is cleared only when a click handler exists.
        if (m_clicked && onClick) {
            onClick(this);
            m_clicked = false;
        }
        onMouseUp(this, mbLeft, withButton(ssLeft), at.x, at.y);
        break;
    case kWmRButtonDown:
        onMouseDown(this, mbRight, withButton(ssRight), at.x, at.y);
        break;
    case kWmRButtonUp:
        onMouseUp(this, mbRight, withButton(ssRight), at.x, at.y);
        if (m_popupMenu) {
            // Bringing the window to the foreground and pumping messages first lets the menu close
            // when the user clicks elsewhere.
            platform->ForegroundApplication(m_link.Window());
            if (TApplication* application = OwningApplication(*this))
                application->ProcessMessages();
            m_popupMenu->autoPopup = false;
            m_popupMenu->Popup(at.x, at.y);
        }
        break;
    case kWmMButtonDown:
        onMouseDown(this, mbMiddle, withButton(ssMiddle), at.x, at.y);
        break;
    case kWmMButtonUp:
        onMouseUp(this, mbMiddle, withButton(ssMiddle), at.x, at.y);
        break;
    case kWmLButtonDblClk:
    case kWmRButtonDblClk:
    case kWmMButtonDblClk:
        // Double clicks of all three buttons raise the same event, without onClick.
        onDblClick(this);
        break;
    // A balloon the shell took away, or the user clicked, must not come back with the next
    // change of the record.
    case kNinBalloonHide:
    case kNinBalloonTimeout:
    case kNinBalloonUserClick:
        m_data.flags &= ~kNifInfo;
        break;
    default:
        break;
    }
}

}  // namespace setup::ui::tray
