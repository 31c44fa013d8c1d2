/*
 * Connects the engine's progress variables to the wizard page on screen. UpdateProgressDialog can
 * first record the cancel flag, then return early in silent mode. Otherwise it uses either the
 * given numbers or, for kKeepProgress, the values a worker last stored through SetThreadProgress,
 * and passes them to Refresh for the active page. Refresh visits the form's components and updates
 * them by class and tag. StartInstallThread either runs the installer to its end in silent mode or
 * hands it the page window and starts or stops the page's poll cycle.
 */
#include "setup/wizard/progress/progress_runtime.h"

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/form.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/skin/bmp_button.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/wizard/progress/progress_page_cycle.h"
#include "setup/wizard/progress/progress_values.h"

namespace setup::wizard {

namespace {

// Tag of the controls that show the thread's progress text or numbers.
constexpr std::int32_t kProgressTag = 1;
// Tag of the bars and gauges that show a percent read from the variable their hint names.
constexpr std::int32_t kPercentTag = 100;
// The interval a marquee bar is asked to move at, in milliseconds.
constexpr std::int32_t kMarqueeInterval = 100;

}  // namespace

void ProgressRuntime::SetThreadProgress(std::string_view text, std::int64_t position,
                                        std::int64_t max, std::int64_t min)
{
    // Workers call this from their own thread; the page picks the values up on a later redraw that
    // passes kKeepProgress.
    engine::SetThreadProgress(m_env.variables.Store(), text, position, max, min);
}

IProgressPage* ProgressRuntime::ActivePage()
{
    // An empty active name counts as no page, and the pool is not asked.
    const std::string name = m_env.pages.ActiveDialogName();
    return name.empty() ? nullptr : m_env.pages.FindPage(name);
}

bool ProgressRuntime::UpdateProgressDialog(std::string_view text, bool writeCancelled,
                                           std::int64_t position, std::int64_t max,
                                           std::int64_t min)
{
    // Read once on entry, so the value recorded and the value returned agree even if the flag
    // changes during the redraw.
    const bool cancelled = m_env.flags.cancelled;
    if (writeCancelled)
        m_env.variables.Store().SetValue("TARQ_thCancelled", cancelled ? "TRUE" : "FALSE");
    // Silent runs still record the cancel flag but draw nothing.
    if (m_env.variables.SilentMode)
        return cancelled;
    Progress progress{std::string(text), position, max, min};
    // The stored values replace the arguments. A stored value that is not a number leaves its
    // field empty, and the bar is then filled.
    if (text == engine::kKeepProgress) {
        engine::StoredProgress stored = engine::ReadThreadProgress(m_env.variables.Store());
        progress = {std::move(stored.text), stored.position, stored.max, stored.min};
    }
    if (IProgressPage* page = ActivePage())
        Refresh(*page, progress);
    return cancelled;
}

void ProgressRuntime::Refresh(IProgressPage& page, const Progress& progress)
{
    ui::TForm& form = page.Form();
    for (std::size_t i = 0; i < form.ComponentCount(); ++i) {
        forms::TComponent* component = form.Component(i);
        // This component is skipped whatever its class, so it gets no handler and no caption.
        if (component->Name() == "cmpFormDesigner")
            continue;
        // Labels and buttons, plain or skinned, get their click handler re-attached before the
        // caption refresh; each of them yields two page events in that order.
        if (auto* label = dynamic_cast<ui::TLabel*>(component)) {
            page.AttachClickHandler(*label, PageClickHandler::Label1Click);
            page.RefreshCaption(*label);
        } else if (dynamic_cast<ui::TPanel*>(component) ||
                   dynamic_cast<ui::TTabSheet*>(component)) {
            page.RefreshCaption(*static_cast<ui::TControl*>(component));
        } else if (dynamic_cast<ui::TButton*>(component) ||
                   dynamic_cast<ui::skin::TSkBmpButton*>(component)) {
            auto& button = *static_cast<ui::TControl*>(component);
            page.AttachClickHandler(button, PageClickHandler::Button1Click);
            page.RefreshCaption(button);
        } else if (auto* staticText = dynamic_cast<ui::TStaticText*>(component)) {
            // Only static text tagged 1 takes the progress text; other static texts are refreshed
            // like labels.
            if (staticText->Tag() == kProgressTag)
                staticText->SetCaption(progress.text);
            else
                page.RefreshCaption(*staticText);
        } else if (auto* bar = dynamic_cast<ui::TProgressBar*>(component)) {
            RefreshBar(*bar, progress);
        } else if (auto* gauge = dynamic_cast<ui::TGauge*>(component)) {
            RefreshGauge(*gauge, progress);
        }
    }
    // Applied once, after every component has been updated.
    page.ApplyControlRules();
}

namespace {

// A progress bar and a gauge seen alike: range and position under one set of names.
struct BarElement
{
    ui::TProgressBar& bar;
    std::int32_t Max() const { return bar.Max(); }
    std::int32_t Min() const { return bar.Min(); }
    std::int32_t Position() const { return bar.Position(); }
    void SetMax(std::int32_t value) { bar.SetMax(value); }
    void SetMin(std::int32_t value) { bar.SetMin(value); }
    void SetPosition(std::int32_t value) { bar.SetPosition(value); }
};

// The same adapter over a gauge's MaxValue, MinValue and Progress.
struct GaugeElement
{
    ui::TGauge& gauge;
    std::int32_t Max() const { return gauge.MaxValue(); }
    std::int32_t Min() const { return gauge.MinValue(); }
    std::int32_t Position() const { return gauge.Progress(); }
    void SetMax(std::int32_t value) { gauge.SetMaxValue(value); }
    void SetMin(std::int32_t value) { gauge.SetMinValue(value); }
    void SetPosition(std::int32_t value) { gauge.SetProgress(value); }
};

// Position is set last so it lands in the new range. The control clamps it there, so a position of
// 101 with max 100 reads back as 100.
template <class Element>
void SetRange(Element element, const BarRange& range)
{
    element.SetMax(range.max);
    element.SetMin(range.min);
    element.SetPosition(range.position);
}

// The percent in the variable the element's hint names; false when it is not a number.
template <class Element>
bool ShowPercent(Element element, const engine::ScriptVariables& variables,
                 const std::string& hint)
{
    // A percent element always shows the range 0..100, whatever was set on it before; each setter
    // runs only when its value differs.
    if (element.Max() != 100)
        element.SetMax(100);
    if (element.Min() != 0)
        element.SetMin(0);
    // A missing variable or one that is not a number gives no value, and the caller fills the
    // element.
    const auto value = PercentValue(variables.Expand("$" + hint + "$"));
    if (!value)
        return false;
    if (element.Position() != *value)
        element.SetPosition(*value);
    return true;
}

// A value the element cannot show fills it rather than failing the refresh.
template <class Element>
void ShowFull(Element element)
{
    if (element.Position() != element.Max())
        element.SetPosition(element.Max());
}

}  // namespace

void ProgressRuntime::RefreshBar(ui::TControl& control, const Progress& progress)
{
    auto& bar = static_cast<ui::TProgressBar&>(control);
    bool shown = true;
    if (bar.Tag() == kProgressTag) {
        // Compared with case, so "marquee" in lower case counts as normal mode.
        if (m_env.variables.ValueOf("$PROGRESSMODE$") != "MARQUEE") {
            // On XP or later a marquee left from an earlier refresh is turned back to normal
            // before numbers are drawn.
            if (m_env.xpOrLater && bar.Style() == ui::pbstMarquee)
                bar.SetStyle(ui::pbstNormal);
            // All three numbers must be present; if any is missing the bar is filled instead.
            shown = progress.position && progress.max && progress.min;
            if (shown)
                SetRange(BarElement{bar},
                         FitBarRange(*progress.position, *progress.max, *progress.min));
        } else if (m_env.xpOrLater) {
            // Style and interval are set only on the first marquee refresh, so later refreshes
            // leave the running marquee alone.
            if (bar.Style() != ui::pbstMarquee) {
                bar.marqueeInterval = kMarqueeInterval;
                bar.SetStyle(ui::pbstMarquee);
            }
        } else {
            // Before XP a marquee is imitated: every tenth refresh moves the bar one step,
            // wrapping past max back to min. With min 0 and max 1, refreshes 10, 20 and 30 give 1,
            // 0, 1.
            m_marqueeTick = (m_marqueeTick + 1) % 10;
            if (m_marqueeTick == 0) {
                // Computed in 64 bits so that a position at the int32 maximum wraps to min instead
                // of overflowing.
                const std::int64_t next = static_cast<std::int64_t>(bar.Position()) + 1;
                bar.SetPosition(next > bar.Max() ? bar.Min() : static_cast<std::int32_t>(next));
            }
        }
    } else if (bar.Tag() == kPercentTag) {
        shown = ShowPercent(BarElement{bar}, m_env.variables, bar.Hint());
    }
    if (!shown)
        ShowFull(BarElement{bar});
}

void ProgressRuntime::RefreshGauge(ui::TControl& control, const Progress& progress)
{
    auto& gauge = static_cast<ui::TGauge&>(control);
    bool shown = true;
    if (gauge.Tag() == kProgressTag) {
        // As with a bar, a missing number fills the gauge; gauges have no marquee mode.
        shown = progress.position && progress.max && progress.min;
        // Gauges take the low 32 bits, unscaled.
        if (shown)
            SetRange(GaugeElement{gauge},
                     {Low32(*progress.max), Low32(*progress.min), Low32(*progress.position)});
    } else if (gauge.Tag() == kPercentTag) {
        shown = ShowPercent(GaugeElement{gauge}, m_env.variables, gauge.Hint());
    }
    if (!shown)
        ShowFull(GaugeElement{gauge});
}

void ProgressRuntime::StartInstallThread(bool start)
{
    // Silent runs have no page: a start runs the installer to its end here, and a stop does
    // nothing.
    if (m_env.variables.SilentMode) {
        if (start)
            m_env.installer.RunToEnd();
        return;
    }
    IProgressPage* page = ActivePage();
    // With no page on screen the installer gets no window and no cycle is armed.
    if (page == nullptr)
        return;
    // The window is handed over for both a start and a stop.
    m_env.installer.SetProgressWindow(page->WindowHandle());
    if (start)
        page->Cycle().BeginInstall();
    else
        page->Cycle().StopPolling();
}

}  // namespace setup::wizard
