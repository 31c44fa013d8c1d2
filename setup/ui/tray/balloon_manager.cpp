/*
 * Shows at most one balloon at a time, with every show and close under m_lock. ShowBalloonAt works
 * out the anchor and whether the balloon is in the tray, trims the title and text, makes the
 * balloon form and its client, computes the layout from the measured sizes, and passes everything
 * to the windows' Open. The open balloon reports back through BalloonShown, BalloonEnded and
 * BalloonHidden, which forward to the request's IBalloonEvents. CloseBalloon closes and flushes
 * the balloon, fading it only when the request asked for a fade and neither an immediate close nor
 * a dismissal forbids it.
 */
#include "setup/ui/tray/balloon_manager.h"

#include <algorithm>
#include <cctype>

#include "setup/ui/tray/balloon_forms.h"

namespace setup::ui::tray {

namespace {

std::string Trimmed(const std::string& text)
{
    // Every character up to and including space counts as blank, control characters too; for
    // example, "  Hi\n" gives "Hi", and all-blank text gives an empty string.
    auto blank = [](unsigned char c) { return c <= ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    // base() turns the reverse iterator into the position just past the last non-blank character.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace

BalloonManager::BalloonManager(IBalloonWindows& windows, ITaskbarProbe& taskbar)
    : m_windows(windows), m_taskbar(taskbar)
{}

BalloonManager::~BalloonManager()
{
    CloseBalloon(true);
}

bool BalloonManager::HasBalloon() const
{
    std::lock_guard guard(m_lock);
    return m_current != nullptr;
}

bool BalloonManager::ShowBalloonAt(const BalloonRequest& request)
{
    std::lock_guard guard(m_lock);
    // A second request while a balloon is up fails at once; it is not queued.
    if (m_current)
        return false;

    Rect anchor;
    if (request.anchor.kind == BalloonAnchor::TrayIcon) {
        // The taskbar is shown before the icon's rectangle is read.
        ShowTaskbar(m_taskbar);
        GetTrayIconRect(m_taskbar, request.anchor.window, request.anchor.id, anchor, false);
    } else if (request.anchor.kind == BalloonAnchor::Area) {
        anchor = request.anchor.rect;
    }
    const Point centre{(anchor.left + anchor.right) / 2, (anchor.top + anchor.bottom) / 2};
    // Any other anchor kind leaves the anchor empty, and an empty anchor counts as in the tray.
    const bool inTray = anchor.Empty() || IsPointInNotificationArea(m_taskbar, centre);

    BalloonRequest shown = request;
    shown.title = Trimmed(request.title);
    shown.text = Trimmed(request.text);
    // Only a balloon on a tray icon reports events.
    if (request.anchor.kind != BalloonAnchor::TrayIcon)
        shown.events = nullptr;

    // The client form is made first: its size shapes the balloon.
    auto form = std::make_unique<TSxBalloonForm>(shown.application, inTray);
    TSxBalloonClientForm* client = IsBalloonClientClass(shown.clientFormClass)
                                       ? form->CreateClient(*shown.clientFormClass)
                                       : nullptr;

    BalloonLayoutInput input;
    input.anchor = anchor;
    input.workArea = GetDesktopWorkArea(m_taskbar);
    input.screen = m_taskbar.ScreenSize();
    input.inTray = inTray;
    input.taskbarEdge = GetTaskbarEdge(m_taskbar);
    input.hasIcon = !shown.icon.empty() || shown.flags != niifNone;
    input.title = m_windows.MeasureTitle(shown.title);
    input.textVisible = !shown.text.empty();
    // Captures shown by reference; it is used only inside ComputeBalloonLayout, while shown still
    // exists.
    input.textHeightAt = [this, &shown](int width) {
        return m_windows.TextHeightAt(shown.text, width);
    };
    input.closeButton = m_windows.CloseButtonSize();
    if (client)
        input.client = Size{client->ClientWidth(), client->ClientHeight()};
    const BalloonLayout layout = ComputeBalloonLayout(input);

    // Set before Open, so any report made during Open finds them, and cleared again if Open fails.
    m_events = shown.events;
    m_fade = shown.fade;
    m_current = m_windows.Open(shown, layout, inTray, *this, std::move(form));
    if (!m_current)
        m_events = nullptr;
    return m_current != nullptr;
}

void BalloonManager::CloseBalloon(bool immediate)
{
    std::lock_guard guard(m_lock);
    if (immediate)
        m_fadeAllowed = false;
    // m_closing makes a call back into CloseBalloon during Close do nothing except reset
    // m_fadeAllowed.
    if (m_current && !m_closing) {
        m_closing = true;
        m_current->Close(m_fade && m_fadeAllowed);
        if (m_current)
            m_current->Flush();
        m_closing = false;
        m_current.reset();
        m_events = nullptr;
    }
    m_fadeAllowed = true;
}

void BalloonManager::BalloonShown()
{
    if (m_events)
        m_events->BalloonShown();
}

void BalloonManager::BalloonEnded(BalloonEnd end)
{
    // Copied first because CloseBalloon clears m_events, yet a click is reported after the close.
    IBalloonEvents* events = m_events;
    if (end == BalloonEnd::Dismissed)
        m_fadeAllowed = false;
    // A timeout is reported before the close, a click after it; a dismissal closes at once with no
    // fade and no report.
    if (end == BalloonEnd::Timeout && events)
        events->BalloonTimedOut();
    CloseBalloon(end == BalloonEnd::Dismissed);
    if (end == BalloonEnd::UserClick && events)
        events->BalloonClicked();
}

void BalloonManager::BalloonHidden()
{
    if (m_events)
        m_events->BalloonHidden();
}

}  // namespace setup::ui::tray
