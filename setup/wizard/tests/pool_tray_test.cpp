// The pool's notification-area icons over a recording shell: what the statements put on them,
// and bringing the setup back from the tray with the page asked for meanwhile.
#include <gtest/gtest.h>

#include "setup/ui/tests/tray_fakes.h"
#include "setup/wizard/dialog_pool.h"
#include "setup/wizard/pool_template.h"
#include "setup/wizard/pool_tray.h"
#include "setup/wizard/tests/wizard_fixture.h"

namespace setup::wizard::testing {
namespace {

using ui::testing::RecordingTrayPlatform;
using Events = std::vector<std::string>;

// Records each window operation as "verb name" so a test can compare the whole sequence at once;
// the page's window is written as "page" and every other window as its number.
class RecordingWindowControl final : public IDialogWindowControl
{
public:
    void Hide(std::uintptr_t window) override { events.push_back("hide " + Name(window)); }
    void ShowOnTop(std::uintptr_t window) override { events.push_back("show " + Name(window)); }
    void Restore(std::uintptr_t window) override { events.push_back("restore " + Name(window)); }
    void SetForeground(std::uintptr_t window) override
    {
        events.push_back("foreground " + Name(window));
    }
    std::string Name(std::uintptr_t window) const
    {
        // pageWindow starts at 0, so a window of 0 would also read as "page" until a test stores
        // the page's real handle.
        return window == pageWindow ? "page" : std::to_string(window);
    }
    std::uintptr_t pageWindow = 0;
    Events events;
};

class PoolTrayTest : public ::testing::Test
{
protected:
    PoolTrayTest() { run.application.AddForm(owner); }

    WizardRun run;
    RecordingTrayPlatform shell;
    RecordingWindowControl windows;
    ui::TForm owner;
    // Members are built in declaration order, so run, shell, windows and owner all exist before
    // the tray's constructor receives them.
    PoolTray* tray = new PoolTray(&owner, run.runtime, windows, &shell);
};

TEST_F(PoolTrayTest, RestoringShowsThePageAskedForWhileInTheTray)
{
    // inTray and deferredPage set the runtime's tray flag and waiting page, foreground is the
    // engine's window to bring back, restore is passed to RestoreFromTray, and events is the exact
    // sequence expected.
    struct Case
    {
        const char* name;
        bool inTray;
        bool deferredPage;
        std::uintptr_t foreground;
        bool restore;
        Events events;
    };
    // Across the rows, "restore" appears only when the setup was in the tray or restore is true, a
    // window of 0 gets only "foreground 0", and a waiting page replaces the foreground window only
    // while in the tray.
    const Case cases[] = {
        {"in the tray", true, false, 55, false, {"show 55", "restore 55", "foreground 55"}},
        {"a page waits", true, true, 55, false, {"show page", "restore page", "foreground page"}},
        {"not in the tray", false, false, 55, false, {"show 55", "foreground 55"}},
        {"statement, not in the tray", false, false, 55, true,
         {"show 55", "restore 55", "foreground 55"}},
        {"no window", true, false, 0, true, {"foreground 0"}},
        // A page left waiting while the setup was not in the tray is not the restore's business.
        {"page waits, not in the tray", false, true, 55, false, {"show 55", "foreground 55"}},
    };
    TPoolTemplate& page = LoadDialog(
        run.runtime, "0", WritePageFile(run.folder, "Waiting", "object Waiting: TPoolTemplate\nend\n", {}));
    // Creating the handle gives the page a peer, so its window can be named "page" in the recorded
    // events.
    page.HandleNeeded();
    windows.pageWindow = page.Peer()->Handle();
    for (const Case& c : cases) {
        // Each case starts from a hidden page and an empty record, so no case sees state left by
        // the one before.
        page.Hide();
        windows.events.clear();
        run.runtime.minimizedToTray = c.inTray;
        run.runtime.deferredDialog = c.deferredPage ? &page : nullptr;
        run.runtime.foregroundDialog = nullptr;
        run.engine.ForegroundDialogWindow = c.foreground;
        RestoreFromTray(run.runtime, windows, c.restore);
        EXPECT_EQ(windows.events, c.events) << c.name;
        // Every row leaves the tray, whatever state it started in.
        EXPECT_FALSE(run.runtime.minimizedToTray) << c.name;
        // Only a page that waited while in the tray is shown, taken off the waiting slot and made
        // the new foreground window.
        if (c.deferredPage && c.inTray) {
            EXPECT_TRUE(page.Visible()) << c.name;
            EXPECT_EQ(run.runtime.deferredDialog, nullptr);
            EXPECT_EQ(run.engine.ForegroundDialogWindow, windows.pageWindow);
        }
    }
}

TEST_F(PoolTrayTest, AClickOnTheIconBringsTheSetupBack)
{
    // Minimizing records "hide 77" and sets the runtime's tray flag.
    tray->Minimize(77);
    EXPECT_TRUE(run.runtime.minimizedToTray);
    run.engine.ForegroundDialogWindow = 77;
    // A press and release bring the setup back with the full in-tray sequence, including
    // "restore".
    shell.Send(ui::tray::kTrayCallbackMessage, 0, ui::tray::kWmLButtonDown);
    shell.Send(ui::tray::kTrayCallbackMessage, 0, ui::tray::kWmLButtonUp);
    EXPECT_EQ(windows.events, (Events{"hide 77", "show 77", "restore 77", "foreground 77"}));
    windows.events.clear();
    // A double click once out of the tray gives only show and foreground, as in the "not in the
    // tray" row.
    shell.Send(ui::tray::kTrayCallbackMessage, 0, ui::tray::kWmLButtonDblClk);
    EXPECT_EQ(windows.events, (Events{"show 77", "foreground 77"}));
}

// Most runs never show an icon: until one is asked for, the pool makes no window for it and asks
// nothing of the shell, and a refused close still brings the setup back.
TEST_F(PoolTrayTest, NoIconIsMadeUntilOneIsAskedFor)
{
    // Hiding an icon that never existed and minimizing the page touch neither the shell nor the
    // tray flag, yet a refused close still shows, restores and raises window 55.
    tray->SetTrayIcon(false, "Product");
    tray->PageMinimized();
    run.engine.ForegroundDialogWindow = 55;
    tray->CloseRefused();
    EXPECT_EQ(windows.events, (Events{"show 55", "restore 55", "foreground 55"}));
    EXPECT_FALSE(run.runtime.minimizedToTray);
    // No window procedure is registered with the shell and no call is made to it before the first
    // icon is asked for.
    EXPECT_TRUE(shell.procedures.empty());
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_FALSE(tray->IconShown());

    // The first request registers exactly one procedure with the shell.
    tray->SetTrayIcon(true, "Product");
    EXPECT_EQ(shell.procedures.size(), 1u);
    EXPECT_TRUE(tray->IconShown());
}

TEST_F(PoolTrayTest, StatementsShowTheIconOnceAndTheirBalloons)
{
    tray->SetTrayIcon(true, "Product");
    engine::TrayBalloon balloon;
    balloon.title = "Setup";
    balloon.text = "Copying";
    balloon.kind = 2;
    balloon.timeoutMs = 12000;
    balloon.hint = "Product";
    tray->ShowBalloon(balloon);
    // Kind 0 keeps the previous kind, so the last call still carries the warning flag set by kind
    // 2.
    balloon.kind = 0;  // keeps the kind before
    tray->ShowBalloon(balloon);

    int adds = 0;
    // Counts add messages: the icon is added once across the show request and both balloons; later
    // updates go through other messages.
    for (const auto& call : shell.calls)
        adds += call.message == ui::tray::nimAdd;
    EXPECT_EQ(adds, 1);
    const ui::tray::NotifyIconData& last = shell.calls.back().data;
    EXPECT_EQ(last.tip, "Product");
    EXPECT_EQ(last.info, "Copying");
    EXPECT_EQ(last.infoTitle, "Setup");
    EXPECT_EQ(last.infoFlags, ui::tray::kNiifWarning);
    // The timeout reaches the shell unchanged, in milliseconds.
    EXPECT_EQ(last.timeout, 12000u);
    EXPECT_TRUE(last.flags & ui::tray::kNifInfo);
    // While the shell supports balloons, no custom balloon window is opened.
    EXPECT_TRUE(shell.windows.opened.empty());

    // Without balloons in the shell the custom icon shows its own.
    shell.version = {false, 4, 10};
    // Kind 3 becomes the error flag, and the custom window's timeout is in seconds: 12000 ms gives
    // 12.
    balloon.kind = 3;
    tray->ShowBalloon(balloon);
    ASSERT_EQ(shell.windows.opened.size(), 1u);
    EXPECT_EQ(shell.windows.opened[0].request.flags, ui::tray::niifError);
    EXPECT_EQ(shell.windows.opened[0].request.timeoutSeconds, 12);
    EXPECT_EQ(shell.windows.opened[0].request.text, "Copying");

    // Hiding the icon sends a delete message to the shell.
    tray->SetTrayIcon(false, "Product");
    EXPECT_EQ(shell.calls.back().message, ui::tray::nimDelete);
    // A shell that refuses the icon makes showing it throw EOutOfResources.
    shell.refuse = true;
    EXPECT_THROW(tray->SetTrayIcon(true, "Product"), ui::tray::EOutOfResources);
}

}  // namespace
}  // namespace setup::wizard::testing

namespace setup::wizard::testing {
namespace {

// These values are the Win32 WM_SYSCOMMAND message and its SC_MINIMIZE command.
constexpr unsigned kSysCommand = 0x0112;
constexpr std::uintptr_t kMinimize = 0xF020;

// Each test gets a page whose window is named "page" and set as the runtime's foreground dialog,
// so tray restores act on it.
class PageWindowTest : public PoolTrayTest
{
protected:
    PageWindowTest()
    {
        page = &LoadDialog(run.runtime, "0",
                           WritePageFile(run.folder, "Page", R"(object Page: TPoolTemplate
  OnCreate = FormCreate
  OnDestroy = FormDestroy
end
)",
                                         {}));
        page->HandleNeeded();
        windows.pageWindow = page->Peer()->Handle();
        run.runtime.foregroundDialog = page;
    }
    // Passes a message with zero lParam and result to the page's hook; true means the hook handled
    // it and default handling is skipped.
    bool Send(unsigned message, std::uintptr_t wParam)
    {
        ui::WindowMessage sent{message, wParam, 0, 0};
        return page->MessageHook(*page, sent);
    }

    TPoolTemplate* page = nullptr;
};

TEST_F(PageWindowTest, AMinimizedPageGoesIntoTheTrayOnlyWhileTheIconShows)
{
    // With no icon, a minimize is handled by minimizing the page in place: it does not enter the
    // tray and nothing is hidden.
    EXPECT_TRUE(Send(kSysCommand, kMinimize));
    EXPECT_TRUE(page->Minimized());
    EXPECT_FALSE(run.runtime.minimizedToTray);
    EXPECT_TRUE(windows.events.empty());

    tray->SetTrayIcon(true, "Setup");
    // Once the icon shows, the same command hides the page into the tray.
    EXPECT_TRUE(Send(kSysCommand, kMinimize));
    EXPECT_TRUE(run.runtime.minimizedToTray);
    EXPECT_EQ(windows.events, (Events{"hide page"}));
    // Other commands, and activation, keep their default handling.
    EXPECT_FALSE(Send(kSysCommand, 0xF120));
    EXPECT_FALSE(Send(0x0006, 1));

    // Back by a click on the icon.
    windows.events.clear();
    shell.Send(ui::tray::kTrayCallbackMessage, 0, ui::tray::kWmLButtonDown);
    shell.Send(ui::tray::kTrayCallbackMessage, 0, ui::tray::kWmLButtonUp);
    EXPECT_FALSE(run.runtime.minimizedToTray);
    EXPECT_EQ(windows.events, (Events{"show page", "restore page", "foreground page"}));
}

TEST_F(PageWindowTest, ARefusedCloseBringsTheSetupBack)
{
    // A refused close brings the page back even when it was never in the tray.
    page->canClose = false;
    EXPECT_FALSE(page->CloseQuery());
    EXPECT_EQ(windows.events, (Events{"show page", "restore page", "foreground page"}));

    tray->SetTrayIcon(true, "Setup");
    Send(kSysCommand, kMinimize);
    windows.events.clear();
    EXPECT_FALSE(page->CloseQuery());
    EXPECT_FALSE(run.runtime.minimizedToTray);
    EXPECT_EQ(windows.events, (Events{"show page", "restore page", "foreground page"}));
    page->canClose = true;
    windows.events.clear();
    // An allowed close returns true and leaves the windows untouched.
    EXPECT_TRUE(page->CloseQuery());
    EXPECT_TRUE(windows.events.empty());
}

TEST_F(PageWindowTest, ShowingGreysTheCloseCommand)
{
    run.system.actions.clear();
    page->Show();
    // Showing the page greys the close command, and the action names the page's file.
    EXPECT_EQ(run.system.actions, (std::vector<std::string>{"grey close Page.dfm"}));
    // The page's class resolves the OnCreate and OnDestroy handler names written in its form text.
    EXPECT_TRUE(page->ClassType().FindMethod("FormCreate"));
    EXPECT_TRUE(page->ClassType().FindMethod("FormDestroy"));
}

}  // namespace
}  // namespace setup::wizard::testing
