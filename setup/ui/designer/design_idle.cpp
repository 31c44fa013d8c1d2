// What the designer does between messages: the idle pass over the form's controls, the grid
// painted behind them and the timed component hint.
#include "setup/ui/designer/design_grid.h"
#include "setup/ui/designer/form_designer.h"
#include "setup/ui/designer/grab_handles.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/skin/skin_display.h"

namespace setup::ui {
namespace {

// Narrows each channel of the skin colour to a byte for the pixel image.
htmlview::Rgb ToRgb(skin::Rgb32 color)
{
    return {static_cast<std::uint8_t>(skin::RedOf(color)),
            static_cast<std::uint8_t>(skin::GreenOf(color)),
            static_cast<std::uint8_t>(skin::BlueOf(color))};
}

}  // namespace

// Clearing both the key and the tile forces the next PaintGrid to rebuild the tile, and the Paint
// change makes that repaint happen.
void TFormDesigner::UpdateGrid()
{
    m_gridKey = {};
    m_gridTile = {};
    if (TCustomForm* form = Form())
        form->Changed(Aspect::Paint);
}

void TFormDesigner::PaintGrid(TCanvas& canvas)
{
    TCustomForm* form = Form();
    if (!m_active || !displayGrid || !form)
        return;
    const GridColors colors = ResolveGridColors(designerColor, gridColor, form);
    const skin::ISkinDisplay& display = skin::DisplayOf(*form);
    TApplication* app = form->Application();
    // The cache key is the step, the screen width (1024 when there is no application) and both
    // colours as the skin resolves them.
    const GridKey key{m_gridStep, app ? app->Screen().Width() : 1024,
                      skin::ResolveColor(colors.background, display),
                      skin::ResolveColor(colors.dots, display)};
    // A zero-width tile means nothing has been built since the last UpdateGrid, so it is rebuilt
    // even when the key matches.
    if (!(key == m_gridKey) || m_gridTile.width == 0) {
        m_gridTile = MakeGridTile(key.screenWidth, key.step, ToRgb(key.background), ToRgb(key.dots));
        m_gridKey = key;
    }
    const TPoint size{m_gridTile.width, m_gridTile.height};
    for (const TPoint origin : GridTileOrigins(size, form->ClientRect()))
        canvas.Device()->DrawImage(TRect::Bounds(origin.x, origin.y, size.x, size.y), m_gridTile);
}

// Sets the designing flag on each unprotected control owned by the form.
void TFormDesigner::SetControlsDesigning(bool designing)
{
    TCustomForm* form = Form();
    if (!form)
        return;
    for (std::size_t i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Component(i));
        if (!control || IsProtected(control))
            continue;
        control->SetDesigning(designing);
        // Direct children of a windowed control that belong to another owner are reached here,
        // because the scan over the form's components would miss them.
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            for (TControl* child : windowed->Controls())
                if (child->Owner() != form)
                    child->SetDesigning(designing);
    }
}

// Installs the hook once per application. The saved handler is chained after Idle, and RemoveIdle
// puts it back.
void TFormDesigner::InstallIdle()
{
    TCustomForm* form = Form();
    TApplication* app = form ? form->Application() : nullptr;
    if (!app || m_idleApplication)
        return;
    m_idleApplication = app;
    m_savedIdle = app->OnIdle;
    // The handler holds this, so RemoveIdle must run before the designer is destroyed.
    app->OnIdle = [this](bool& done) {
        Idle();
        if (m_savedIdle)
            m_savedIdle(done);
    };
}

// Restores the handler that was there before and forgets the application, so a later InstallIdle
// can hook in again.
void TFormDesigner::RemoveIdle()
{
    if (!m_idleApplication)
        return;
    m_idleApplication->OnIdle = std::move(m_savedIdle);
    m_savedIdle = nullptr;
    m_idleApplication = nullptr;
}

// Does nothing during a drag or while the form is being destroyed, so the drag frames are not
// disturbed.
void TFormDesigner::Idle()
{
    TCustomForm* form = Form();
    if (m_drag != DragState::None || !form || form->HasState(forms::csDestroying))
        return;
    for (std::size_t i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(form->Component(i));
        if (!control || IsProtected(control) || dynamic_cast<TCustomForm*>(control))
            continue;
        // Brings any control whose designing flag differs from the designer's active state into
        // line, then repaints it and the form.
        if (control->HasState(forms::csDesigning) != m_active) {
            control->SetDesigning(m_active);
            Repaint(control);
            Repaint(form);
        }
    }
    // A multiple selection has its marks and grab handles redrawn on every idle pass; a single
    // selection is left to its grab handles.
    if (m_selection.size() > 1) {
        for (TControl* control : m_selection)
            DrawMarks(control);
        UpdateGrabs();
    }
}

bool TFormDesigner::FormIsActive() const
{
    const TCustomForm* form = Form();
    TApplication* app = form ? form->Application() : nullptr;
    const TCustomForm* active = app ? app->Screen().ActiveForm() : nullptr;
    if (!active)
        return true;
    // Hints are allowed when there is no active form, or when the active form is this form or one
    // of its parents.
    for (const TControl* control = form; control; control = control->Parent())
        if (control == active)
            return true;
    return false;
}

void TFormDesigner::StartHintTimer(int milliseconds)
{
    StopHintTimer();
    TCustomForm* form = Form();
    TApplication* app = form ? form->Application() : nullptr;
    if (!app || !app->Timers())
        return;
    // The interval is recorded so that HintTimerFired can tell the show delay from the hide delay.
    m_hintInterval = milliseconds;
    m_hintTimer = app->Timers()->StartTimer(static_cast<unsigned>(milliseconds),
                                            [this] { HintTimerFired(); });
}

void TFormDesigner::StopHintTimer()
{
    if (!m_hintTimer)
        return;
    TCustomForm* form = Form();
    if (TApplication* app = form ? form->Application() : nullptr; app && app->Timers())
        app->Timers()->StopTimer(m_hintTimer);
    m_hintTimer = 0;
    m_hintInterval = 0;
}

// The first hover over a control waits hintPause (500 without an application) before the hint
// appears. Moving to another control while a timer runs shows that control's hint at once and
// restarts the timer with hintHidePause (2500).
void TFormDesigner::TrackComponentHint(TControl* control)
{
    TCustomForm* form = Form();
    TApplication* app = form ? form->Application() : nullptr;
    const int pause = app ? app->hintPause : 500;
    const int hidePause = app ? app->hintHidePause : 2500;
    if (!showComponentHint || !control || IsProtected(control)) {
        m_hinted = nullptr;
        StopHintTimer();
        Surface().HideHint();
        return;
    }
    // Hints turned off, no control or a protected control stop the timer and hide the hint.
    if (control != m_hinted) {
        m_hinted = control;
        if (m_hintTimer) {
            // Already showing hints: the next one comes at once.
            if (showMoveSizeHint)
                Surface().ShowHint(GetComponentHint(control), HintKind::Component);
            StartHintTimer(hidePause);
        } else {
            StartHintTimer(pause);
        }
    } else if (!m_hintTimer) {
        StartHintTimer(hidePause);
    }
}

// A timer started with hintPause is the show delay: it shows the hint and starts the hide timer.
// Any other interval, or hints turned off, stops the timer and hides the hint.
void TFormDesigner::HintTimerFired()
{
    TCustomForm* form = Form();
    TApplication* app = form ? form->Application() : nullptr;
    const int pause = app ? app->hintPause : 500;
    if (showComponentHint && m_hinted && m_hintInterval == pause) {
        if (showMoveSizeHint)
            Surface().ShowHint(GetComponentHint(m_hinted), HintKind::Component);
        StartHintTimer(app ? app->hintHidePause : 2500);
        return;
    }
    StopHintTimer();
    Surface().HideHint();
}

}  // namespace setup::ui
