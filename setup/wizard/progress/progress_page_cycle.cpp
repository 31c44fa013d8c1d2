/*
 * Runs a progress page's poll timer. BeginInstall arms install mode and enables the timer. Each
 * OnTimer tick turns the timer off, does one step, then turns it back on. In install mode the
 * first tick starts the installer, and later ticks redraw the page and set its result code once
 * the finished variable reads TRUE. Outside install mode a tick redraws only while the worker
 * flags say busy.
 */
#include "setup/wizard/progress/progress_page_cycle.h"

#include "setup/ui/framework/form.h"
#include "setup/ui/framework/timer.h"
#include "setup/wizard/progress/progress_runtime.h"

namespace setup::wizard {

namespace {

// A modal page returns this code once the install thread it started has finished.
constexpr int kInstallerFinished = 1;

}  // namespace

void ProgressPageCycle::BeginInstall()
{
    m_installerStarted = false;
    m_stopPolling = false;
    m_installMode = true;
    m_page.PollTimer().SetEnabled(true);
}

void ProgressPageCycle::OnTimer()
{
    ui::TTimer& timer = m_page.PollTimer();
    // The timer stays off while the step runs and is re-enabled only at the end, so a pending stop
    // leaves it disabled and clears the stop flag for later use.
    timer.SetEnabled(false);
    if (m_stopPolling) {
        m_stopPolling = false;
        return;
    }
    engine::TVariableManager& store = m_runtime.Variables().Store();
    if (m_installMode) {
        if (m_installerStarted) {
            if (!m_page.Minimized() && m_page.Form().WindowState() != ui::TWindowState::wsMinimized)
                m_runtime.UpdateProgressDialog(engine::kKeepProgress, true, 0, 0, 0);
            if (store.GetValue("TARQ_thFinished") == "TRUE")
                m_page.SetResultCode(kInstallerFinished);
        } else {
            // The variables are reset before Start, so a TRUE left over from an earlier install
            // cannot end the page on the next tick.
            m_installerStarted = true;
            store.SetValue("TARQ_thCancelled", "FALSE");
            store.SetValue("TARQ_thFinished", "FALSE");
            m_runtime.Installer().Start();
        }
    } else if (m_runtime.Flags().busy) {
        m_runtime.UpdateProgressDialog(engine::kKeepProgress, true, 0, 0, 0);
    }
    timer.SetEnabled(true);
}

}  // namespace setup::wizard
