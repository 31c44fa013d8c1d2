/*
 * Keeps the wizard's page forms in the runtime's pool under upper-cased keys and moves them on and
 * off the screen. LoadDialog makes or replaces a page and reads its rules file. ShowDialog places
 * the page and brings it up over the previously active one; when modal, it pumps messages until
 * the page sets a result. The runtime's page pointers all point into the pool, so each path that
 * destroys pages clears them first.
 */
#include "setup/wizard/dialog_pool.h"

#include <algorithm>
#include <iterator>

#include "setup/engine/workers/worker_protocol.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/string_list.h"
#include "setup/ui/flash/flash_frame.h"
#include "setup/ui/glass/vista_glass.h"
#include "setup/wizard/dialog_runtime.h"
#include "setup/wizard/image_list_pool.h"
#include "setup/wizard/pool_template.h"
#include "setup/wizard/progress/progress_page_cycle.h"
#include "setup/wizard/progress/progress_runtime.h"

namespace setup::wizard {

namespace {

// Messages that can move a memo's text, so each one is followed by an end-of-text check.
constexpr unsigned kVerticalScroll = 0x0115;  // WM_VSCROLL
constexpr unsigned kMouseWheel = 0x020A;      // WM_MOUSEWHEEL
constexpr unsigned kKeyDown = 0x0100;         // WM_KEYDOWN
constexpr unsigned kKeyUp = 0x0101;           // WM_KEYUP

std::string WithBackslash(std::string folder)
{
    // An empty folder becomes a lone backslash.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::uintptr_t WindowOf(const ui::TWinControl& control)
{
    return control.Peer() ? control.Peer()->Handle() : 0;
}

// Keyboard scrolling and a text that fits mark a licence read as much as the scroll bar does.
void WatchEndOfText(DialogRuntime& runtime, TPoolTemplate& page)
{
    for (ui::TCustomMemo* memo : {page.trackedMemo.control, page.trackedRichEdit.control}) {
        // Memos that are absent, or whose MaxLength already equals kReadToEndMark, are skipped.
        if (!memo || memo->MaxLength() == kReadToEndMark)
            continue;
        // A window is made first because WatchMemo does nothing for a memo without one.
        memo->HandleNeeded();
        // The watch holds the page by reference and the memo by pointer, so both must outlive it
        // or be unwatched.
        runtime.system.WatchMemo(*memo, [&page, memo](unsigned message) {
            if (message == kVerticalScroll || message == kMouseWheel || message == kKeyDown ||
                message == kKeyUp)
                page.CheckEndOfText(*memo);
        });
        // Checked once at once, so a text that fits without scrolling counts without any input.
        page.CheckEndOfText(*memo);
    }
}

void ShowPage(DialogRuntime& runtime, TPoolTemplate& page)
{
    // While the setup sits in the notification area, the page is only remembered as deferred and
    // nothing is shown.
    if (runtime.minimizedToTray) {
        runtime.deferredDialog = &page;
        return;
    }
    runtime.deferredDialog = nullptr;
    page.Show();
    if (page.HandleAllocated())
        page.SetFocus();
    runtime.foregroundDialog = &page;
    runtime.application.ProcessMessages();
}

void HidePage(DialogRuntime& runtime, TPoolTemplate& page)
{
    // The close guard is lifted before hiding, so the hide is not refused.
    page.canClose = true;
    page.Hide();
    runtime.foregroundDialog = nullptr;
    if (runtime.activeDialog && runtime.activeDialog != &page)
        runtime.activeDialog->Hide();
    if (runtime.releasedDialog && runtime.releasedDialog != &page)
        runtime.releasedDialog->Hide();
    runtime.application.ProcessMessages();
}

void ForgetPage(DialogRuntime& runtime, TPoolTemplate& page)
{
    if (runtime.activeDialog == &page)
        runtime.activeDialog = nullptr;
    runtime.activeDialogName.clear();
    // The page's last position becomes where the next page is placed.
    runtime.placement.lastLeft = page.Left();
    runtime.placement.lastTop = page.Top();
}

void BringPageUp(DialogRuntime& runtime, TPoolTemplate& page, bool wasVisible)
{
    // The new page is shown before the previous one is hidden, so the screen never goes without a
    // page. The second ShowPage puts focus and foregroundDialog back on this page once the
    // previous page's hide has been processed.
    page.canClose = false;
    ShowPage(runtime, page);
    // Double buffering is on only while a first-shown page without glass comes up; ShowDialog
    // switches it off again afterwards.
    if (!wasVisible && !IsGlassActive(runtime, page))
        page.SetDoubleBuffered(true);
    if (runtime.activeDialog && runtime.activeDialog != &page) {
        TPoolTemplate& previous = *runtime.activeDialog;
        previous.canClose = true;
        previous.Hide();
        if (runtime.releasedDialog && runtime.releasedDialog != &page)
            runtime.releasedDialog->Hide();
        runtime.application.ProcessMessages();
    }
    runtime.activeDialog = &page;
    ShowPage(runtime, page);
}

}  // namespace

DialogRuntime::DialogRuntime(engine::EngineState& engineState, ui::TApplication& app,
                             IPageSystem& pageSystem)
    : engine(engineState), application(app), system(pageSystem)
{
    // The page classes are registered by each page as it is made: a run that shows no page
    // spends nothing on them.
}

// Frees every page and clears the page pointers before the runtime's members go.
DialogRuntime::~DialogRuntime()
{
    FreeDialogPool(*this);
}

bool& DialogRuntime::CancelFlag()
{
    return engine.Parts.Get<engine::WorkerFlags>().cancelled;
}

IProgressPage* DialogRuntime::FindPage(const std::string& key)
{
    return FindDialog(*this, key);
}

CurrentFolderScope::CurrentFolderScope(IPageSystem& system, const std::string& folder)
    : m_system(system), m_remembered(system.CurrentDirectory())
{
    if (!folder.empty())
        system.SetCurrentDirectory(folder);
}

CurrentFolderScope::~CurrentFolderScope()
{
    // A destructor must not throw, so a failure to go back leaves the current folder as it is.
    try {
        if (!m_remembered.empty() && m_system.DirectoryExists(m_remembered))
            m_system.SetCurrentDirectory(m_remembered);
    } catch (...) {
        // A folder that went away stays left.
    }
}

void InitDialogPool(DialogRuntime& runtime, const std::string& supportFolder)
{
    // Freeing first lets a second call drop every page loaded before it.
    FreeDialogPool(runtime);
    runtime.dialogFolder = supportFolder;
    runtime.htmlBaseFolder = WithBackslash(supportFolder);
    runtime.placement = PagePlacement{};
    runtime.imageListPool = std::make_unique<TImageListPool>(runtime);
    runtime.activeDialogName.clear();
    runtime.CancelFlag() = false;
}

TPoolTemplate& LoadDialog(DialogRuntime& runtime, const std::string& key,
                          const std::string& pageFile)
{
    // Keys are compared in upper case, so "Welcome" and "WELCOME" share one entry.
    const std::string upperKey = rtl::AnsiUpperCase(key);
    auto entry = std::find_if(runtime.pool.begin(), runtime.pool.end(),
                              [&](const auto& item) { return item.first == upperKey; });
    // A new key is appended, which keeps load order. A loaded page is hidden, and every runtime
    // pointer to it is cleared before it is destroyed, so none is left dangling.
    if (entry == runtime.pool.end()) {
        runtime.pool.emplace_back(upperKey, nullptr);
        entry = std::prev(runtime.pool.end());
    } else if (entry->second) {
        TPoolTemplate* old = entry->second.get();
        old->Hide();
        for (TPoolTemplate** reference : {&runtime.activeDialog, &runtime.releasedDialog,
                                          &runtime.foregroundDialog, &runtime.deferredDialog})
            if (*reference == old)
                *reference = nullptr;
        entry->second.reset();
        runtime.application.ProcessMessages();
    }
    const std::size_t index = static_cast<std::size_t>(entry - runtime.pool.begin());
    auto page = std::make_unique<TPoolTemplate>(runtime, pageFile);
    rtl::TStringList rules;
    // If the rules file cannot be read, this raises and the entry is left with no page.
    for (std::string& line : runtime.system.ReadLines(pageFile + ".qbrf"))
        rules.Add(std::move(line));
    page->controlRules = rules.CommaText();
    runtime.pool[index].second = std::move(page);
    return *runtime.pool[index].second;
}

TPoolTemplate* FindDialog(const DialogRuntime& runtime, const std::string& key)
{
    const std::string upperKey = rtl::AnsiUpperCase(key);
    for (const auto& [name, page] : runtime.pool)
        if (name == upperKey)
            return page.get();
    return nullptr;
}

ShownDialog ShowDialog(DialogRuntime& runtime, const std::string& key, bool modal,
                       bool startInstaller)
{
    ShownDialog shown;
    runtime.CancelFlag() = false;
    CurrentFolderScope folder(runtime.system, runtime.dialogFolder);
    runtime.activeDialogName = key;
    // In silent mode no page is needed: the installer runs to its end when asked, and the result
    // is 6 (next).
    if (runtime.engine.Variables.SilentMode) {
        if (startInstaller && runtime.progress)
            runtime.progress->Installer().RunToEnd();
        shown.result = 6;
        return shown;
    }
    TPoolTemplate* page = FindDialog(runtime, key);
    if (!page)
        throw rtl::Exception("Dialog " + key + " was not loaded");
    const bool wasVisible = page->Visible();
    const PagePosition position =
        PlacePage(runtime.placement, page->Width(), page->Height(), runtime.system.ScreenWidth(),
                  runtime.system.ScreenHeight());
    // The pool places its pages itself.
    page->SetPosition(ui::TPosition::poDesigned);
    page->SetBounds(position.left, position.top, page->Width(), page->Height());
    runtime.CancelFlag() = false;
    // A page that already has a window gets a new one; a page that is still up is hidden first.
    if (page->HandleAllocated()) {
        // A page shown again while still up gets its new window shown too.
        if (wasVisible)
            page->Hide();
        page->RecreateWnd();
    }
    if (modal) {
        if (startInstaller)
            page->Cycle().SetInstallMode(true);
        // -1 means no result yet. The loop below also ends when silent mode turns on or the
        // application terminates, and then the result stays -1.
        page->resultCode = -1;
        BringPageUp(runtime, *page, wasVisible);
        if (!IsGlassActive(runtime, *page))
            page->SetDoubleBuffered(false);
        WatchEndOfText(runtime, *page);
        while (page->resultCode == -1 && !runtime.engine.Variables.SilentMode &&
               !runtime.application.Terminated())
            runtime.application.HandleMessage();
        // The next page of this size goes where the user left this one.
        if (const auto moved = runtime.system.WindowPosition(*page))
            page->SetBounds(moved->left, moved->top, page->Width(), page->Height());
        shown.result = page->resultCode;
        if (shown.result == 8)
            shown.resultText = page->resultText;
        runtime.activeDialogName.clear();
    } else {
        BringPageUp(runtime, *page, wasVisible);
        if (!IsGlassActive(runtime, *page))
            page->SetDoubleBuffered(false);
        WatchEndOfText(runtime, *page);
        // Non-modal: the result stays 0 and the caller gets the page's window.
        shown.window = WindowOf(*page);
    }
    runtime.placement.lastLeft = page->Left();
    runtime.placement.lastTop = page->Top();
    return shown;
}

void HideDialog(DialogRuntime& runtime, const std::string& key)
{
    // The page named active is found by name first, otherwise through the activeDialog pointer.
    // The key's page is hidden after that, even when it is the same page.
    if (TPoolTemplate* active = FindDialog(runtime, runtime.activeDialogName)) {
        HidePage(runtime, *active);
        ForgetPage(runtime, *active);
    } else if (runtime.activeDialog) {
        TPoolTemplate& page = *runtime.activeDialog;
        HidePage(runtime, page);
        ForgetPage(runtime, page);
    }
    if (TPoolTemplate* page = FindDialog(runtime, key)) {
        HidePage(runtime, *page);
        ForgetPage(runtime, *page);
    }
}

void FreeDialogPool(DialogRuntime& runtime)
{
    // The pointers are cleared before the pages are destroyed, so none refers to a freed page.
    runtime.activeDialog = nullptr;
    runtime.releasedDialog = nullptr;
    runtime.foregroundDialog = nullptr;
    runtime.deferredDialog = nullptr;
    for (auto& entry : runtime.pool)
        entry.second.reset();
    runtime.pool.clear();
    runtime.imageListPool.reset();
    runtime.dialogTexts.clear();
}

void AttachProgress(DialogRuntime& runtime, ProgressRuntime* progress)
{
    runtime.progress = progress;
    // Each loaded page drops its poll cycle, so the cycle starts again with the new progress
    // display, or with none when progress is null.
    for (auto& entry : runtime.pool)
        if (entry.second)
            entry.second->DropCycle();
}

bool IsGlassActive(DialogRuntime& runtime, ui::TCustomForm& form)
{
    // Glass never counts below major version 6 or for a form tagged 1. Otherwise any component
    // that is a TVistaGlass with glass enabled makes it active.
    if (runtime.system.WindowsMajorVersion() < 6 || form.Tag() == 1)
        return false;
    for (std::size_t i = 0; i < form.ComponentCount(); ++i)
        if (auto* glass = dynamic_cast<ui::TVistaGlass*>(form.Component(i));
            glass && glass->GlassEnabled())
            return true;
    return false;
}

}  // namespace setup::wizard
