/*
 * Keeps the setup's two notification-area icons, made on first use, and moves the setup's window
 * into the tray and back. It shares state with the wizard through DialogRuntime: `tray` points at
 * the live PoolTray, `minimizedToTray` records a hide, and `deferredDialog` holds a page asked for
 * while hidden. RestoreFromTray shows that page first and makes it the foreground window. Balloons
 * go through the shell's own tip when the reported version has one, otherwise through TrayEx's
 * window.
 */
#include "setup/wizard/pool_tray.h"

#include "setup/forms/class_builder.h"
#include "setup/ui/framework/control.h"
#include "setup/wizard/pool_template.h"

namespace setup::wizard {

using namespace ui::tray;

namespace {

// Windows ME, 2000 and later show balloons of their own.
bool ShellHasBalloons(const WindowsVersion& version)
{
    // Versions 4.90 and 5.0 give true; 4.10 gives false and takes the TrayEx path.
    return version.major > 4 || (version.major == 4 && version.minor >= 90);
}

// Kind 2 maps to warning and 3 to error; 1 and any other value map to info.
TSxTrayIconInfoFlags CustomBalloonIcon(int kind)
{
    switch (kind) {
    case 2:
        return niifWarning;
    case 3:
        return niifError;
    default:
        return niifInfo;
    }
}

}  // namespace

void MinimizeToTray(DialogRuntime& runtime, IDialogWindowControl& windows, std::uintptr_t window)
{
    windows.Hide(window);
    // RestoreFromTray reads this flag to decide whether to show the deferred page and send
    // "restore".
    runtime.minimizedToTray = true;
}

namespace {

std::uintptr_t WindowOf(const TPoolTemplate* page)
{
    // 0 when there is no page or its peer window does not exist yet.
    return page && page->Peer() ? page->Peer()->Handle() : 0;
}

// The page brought to the front last, or the window the script published.
std::uintptr_t ForegroundWindow(const DialogRuntime& runtime)
{
    const std::uintptr_t page = WindowOf(runtime.foregroundDialog);
    return page ? page : runtime.engine.ForegroundDialogWindow;
}

}  // namespace

void RestoreFromTray(DialogRuntime& runtime, IDialogWindowControl& windows, bool restore)
{
    // Read before the deferred page is shown; if that page is shown, its window replaces this one.
    std::uintptr_t foreground = ForegroundWindow(runtime);
    const bool wasInTray = runtime.minimizedToTray;
    runtime.minimizedToTray = false;
    if (wasInTray && runtime.deferredDialog) {
        TPoolTemplate& page = *runtime.deferredDialog;
        // Cleared before Show, so the deferred page is shown by one restore only.
        runtime.deferredDialog = nullptr;
        page.Show();
        if (page.HandleAllocated())
            page.SetFocus();
        // Lets the Show and focus messages be handled before the page's window handle is read
        // below.
        runtime.application.ProcessMessages();
        runtime.foregroundDialog = &page;
        foreground = WindowOf(&page);
        // Published so later calls can fall back on it once no page is in the foreground.
        runtime.engine.ForegroundDialogWindow = foreground;
    }
    if (foreground) {
        windows.ShowOnTop(foreground);
        // A tray click passes false, so it only raises a window that was never hidden into the
        // tray.
        if (wasInTray || restore)
            windows.Restore(foreground);
    }
    windows.SetForeground(foreground);
}

const forms::ClassInfo& PoolTray::StaticClass()
{
    // Tray() looks these names up through FindMethod, so they must stay identical.
    static const forms::ClassInfo info =
        forms::ClassBuilder<PoolTray>("TPoolTray", &forms::TComponent::StaticClass())
            .Method("TrayClick", &PoolTray::TrayClick)
            .Method("TrayDblClick", &PoolTray::TrayDblClick)
            .Build();
    return info;
}

PoolTray::PoolTray(forms::TComponent* owner, DialogRuntime& runtime, IDialogWindowControl& windows,
                   ITrayPlatform* platform)
    : TComponent(owner), m_runtime(runtime), m_windows(windows), m_platform(platform)
{
    // The destructor clears this only if it still points here, so a newer PoolTray stays
    // registered.
    runtime.tray = this;
}

TTrayIcon& PoolTray::Tray()
{
    if (!m_tray) {
        m_tray = new TTrayIcon(this);
        m_tray->SetName("Tray");
        if (m_platform)
            m_tray->SetPlatform(m_platform);
        // Only Tray gets click handlers; TrayEx is only used for balloons.
        static_cast<forms::TMethod&>(m_tray->onClick) = {StaticClass().FindMethod("TrayClick"),
                                                         this};
        static_cast<forms::TMethod&>(m_tray->onDblClick) = {
            StaticClass().FindMethod("TrayDblClick"), this};
    }
    return *m_tray;
}

TSxTrayIcon& PoolTray::TrayEx()
{
    if (!m_trayEx) {
        m_trayEx = new TSxTrayIcon(this);
        m_trayEx->SetName("TrayEx");
        if (m_platform)
            m_trayEx->SetPlatform(m_platform);
    }
    return *m_trayEx;
}

bool PoolTray::IconShown() const
{
    return m_tray && m_tray->Visible();
}

PoolTray::~PoolTray()
{
    if (m_runtime.tray == this)
        m_runtime.tray = nullptr;
}

void PoolTray::PageMinimized()
{
    if (IconShown())
        MinimizeToTray(m_runtime, m_windows, ForegroundWindow(m_runtime));
}

void PoolTray::CloseRefused()
{
    // With no icon showing, "restore" is always sent; with the icon showing, only when the window
    // was in the tray.
    RestoreFromTray(m_runtime, m_windows, !IconShown());
}

void PoolTray::SetTrayIcon(bool visible, const std::string& hint)
{
    // An icon never made was never shown: hiding it asks nothing of the shell.
    if (!visible && !m_tray)
        return;
    TTrayIcon& tray = Tray();
    if (visible)
        tray.SetHint(hint);
    tray.SetVisible(visible);
}

void PoolTray::ShowBalloon(const engine::TrayBalloon& balloon)
{
    Tray();
    m_tray->SetBalloonHint(balloon.text);
    m_tray->SetBalloonTitle(balloon.title);
    if (balloon.kind >= 1 && balloon.kind <= 3)
        m_tray->balloonFlags = static_cast<TBalloonFlags>(balloon.kind);
    m_tray->SetBalloonTimeout(static_cast<std::int32_t>(balloon.timeoutMs));
    m_tray->SetVisible(true);
    m_tray->SetHint(balloon.hint);
    const ui::TApplication* application = ui::OwningApplication(*this);
    // A platform given to the constructor is preferred over the owner application's.
    ITrayPlatform* platform =
        m_platform ? m_platform : application ? application->trayPlatform : nullptr;
    const WindowsVersion version = platform ? platform->Version() : WindowsVersion{};
    if (ShellHasBalloons(version)) {
        m_tray->ShowBalloonTip();
        return;
    }
    TrayEx();
    m_trayEx->infoText = balloon.text;
    m_trayEx->SetInfoTitle(balloon.title);
    m_trayEx->infoTimeout = static_cast<std::int32_t>(balloon.timeoutMs);
    m_trayEx->infoFlags = CustomBalloonIcon(m_tray->balloonFlags);
    m_trayEx->ShowBalloon();
}

void PoolTray::TrayClick(forms::TObject*)
{
    RestoreFromTray(m_runtime, m_windows, false);
}

void PoolTray::TrayDblClick(forms::TObject*)
{
    RestoreFromTray(m_runtime, m_windows, false);
}

}  // namespace setup::wizard
