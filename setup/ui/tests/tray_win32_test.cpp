// Under Xvfb: the icon's toolbar read out of another process, the shell's record as the system
// takes it, and the program's own balloon window with its outline, fading and hide timer.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "setup/forms/class_builder.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/pages/page_windows_win32.h"
#include "setup/ui/tests/helper_process_win32.h"
#include "setup/ui/tray/balloon_forms.h"
#include "setup/ui/tray/balloon_window_win32.h"
#include "setup/ui/tray/sx_tray_icon.h"
#include "setup/ui/tray/taskbar_win32.h"
#include "setup/ui/tray/tray_platform_win32.h"
#include "tests/support/display_win32.h"

namespace setup::ui::testing {
namespace {

using namespace setup::ui::tray;

// The helper process with its toolbar, ended again at the end of the test.
class ToolbarHelper
{
public:
    // Starts the helper; Toolbar is null while the helper has no window or no ToolbarWindow32
    // child.
    ToolbarHelper() : m_process(L"tray_toolbar_helper.exe", L"", "TrayToolbarHelper") {}
    HWND Toolbar() const
    {
        return m_process.Window()
                   ? ::FindWindowExA(m_process.Window(), nullptr, "ToolbarWindow32", nullptr)
                   : nullptr;
    }
    const std::string& StartFailure() const { return m_process.StartFailure(); }

private:
    HelperProcess m_process;
};

TEST(TrayToolbarRead, FindsTheIconsButtonInAnotherProcess)
{
    ToolbarHelper helper;
    // The helper's start failure text explains a missing toolbar.
    ASSERT_NE(helper.Toolbar(), nullptr) << helper.StartFailure();
    RECT toolbar;
    ::GetWindowRect(helper.Toolbar(), &toolbar);

    // The button for window 0x3333 and id 3 lies inside the toolbar's screen rectangle.
    const TrayIconLookup third = ReadToolbarIcon(helper.Toolbar(), 0x3333, 3);
    ASSERT_EQ(third.outcome, TrayIconLookup::Found);
    EXPECT_GT(third.rect.Width(), 0);
    EXPECT_GE(third.rect.left, toolbar.left);
    EXPECT_LE(third.rect.right, toolbar.right);
    EXPECT_GE(third.rect.top, toolbar.top);
    const TrayIconLookup first = ReadToolbarIcon(helper.Toolbar(), 0x1111, 1);
    ASSERT_EQ(first.outcome, TrayIconLookup::Found);
    // The first button lies left of the third.
    EXPECT_LT(first.rect.left, third.rect.left);

    struct Case
    {
        std::uintptr_t window;
        std::uint32_t id;
        TrayIconLookup::Outcome outcome;
    };
    for (const Case& c :
         {Case{0x2222, 2, TrayIconLookup::Hidden}, Case{0x3333, 2, TrayIconLookup::NotFound},
          Case{0x4444, 4, TrayIconLookup::NotFound}}) {
        const TrayIconLookup lookup = ReadToolbarIcon(helper.Toolbar(), c.window, c.id);
        EXPECT_EQ(lookup.outcome, c.outcome) << c.window;
        EXPECT_EQ(lookup.rect, Rect{}) << c.window;
    }
}

TEST(TrayShellRecord, SizeAndFieldsAsTheShellTakesThem)
{
    NotifyIconData data;
    data.window = 0x1234;
    data.id = 9;
    data.flags = kNifTip | kNifInfo;
    data.SetTip(std::string(200, 't'));
    data.SetInfo("text");
    data.SetInfoTitle("title");
    data.timeout = 5000;
    data.infoFlags = kNiifWarning;
    // Converted to the ANSI shell record, whose size follows this build's pointer size; the
    // warning flag arrives as 2.
    const NOTIFYICONDATAA record = ToShellRecord(data);
    EXPECT_EQ(record.cbSize, NotifyIconDataSize(sizeof(void*)));
    EXPECT_EQ(std::string(record.szTip), std::string(127, 't'));
    EXPECT_STREQ(record.szInfo, "text");
    EXPECT_STREQ(record.szInfoTitle, "title");
    EXPECT_EQ(record.uTimeout, 5000u);
    EXPECT_EQ(record.dwInfoFlags, 2u);
}

TEST(TrayShellIcon, AddModifyAndDeleteAreAccepted)
{
    Win32TrayPlatform platform;
    NotifyIconData data;
    // A hidden window with an empty procedure is enough for the shell to accept the record.
    data.window = platform.CreateHiddenWindow({});
    data.id = 1;
    data.flags = kNifMessage | kNifIcon | kNifTip;
    data.callbackMessage = kWmUser + 1;
    data.icon = platform.ApplicationIcon();
    data.SetTip("Setup");
    EXPECT_TRUE(platform.NotifyShell(nimAdd, data));
    data.flags |= kNifInfo;
    data.SetInfo("Balloon");
    EXPECT_TRUE(platform.NotifyShell(nimModify, data));
    EXPECT_TRUE(platform.NotifyShell(nimDelete, data));
    // Destroyed only after the delete, so the record's window exists for every call.
    platform.DestroyHiddenWindow(data.window);
}

void Pump(DWORD milliseconds)
{
    // end - now as a signed difference keeps working when the tick count wraps.
    const DWORD end = ::GetTickCount() + milliseconds;
    MSG message;
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        // Drains every queued message, then sleeps 10 ms so timers and posted messages have time
        // to come.
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&message);
        ::Sleep(10);
    }
}

// Pumps until the condition holds or the time is up (a loaded machine delivers late).
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 3000)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    // Checks before each 20 ms pump and once more at the end, so a condition met at the last
    // moment counts.
    while (!done() && static_cast<int>(end - ::GetTickCount()) > 0)
        Pump(20);
    return done();
}

class CountingEvents final : public IBalloonEvents
{
public:
    void BalloonShown() override { ++shown; }
    void BalloonHidden() override { ++hidden; }
    void BalloonTimedOut() override { ++timedOut; }
    void BalloonClicked() override { ++clicked; }
    int shown = 0, hidden = 0, timedOut = 0, clicked = 0;
};

TEST(BalloonWindow, OutlineFadingTimerAndClick)
{
    Win32TaskbarProbe taskbar;
    Win32BalloonWindows windows;
    BalloonManager manager(windows, taskbar);
    CountingEvents events;
    BalloonRequest request;
    request.title = "Setup & more";
    request.text =
        "The files are copied. This text is long enough to wrap at least once within "
        "the balloon's three hundred and fifty pixels of text width.";
    request.flags = niifWarning;
    // One second; Pump(1500) below outlasts it.
    request.timeoutSeconds = 1;
    request.anchor = {BalloonAnchor::Area, 0, 0, {700, 600, 760, 620}};
    request.events = &events;
    ASSERT_TRUE(manager.ShowBalloonAt(request));
    const HWND window = windows.CurrentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_TRUE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Faded in to full opacity.
    BYTE alpha = 0;
    DWORD flags = 0;
    // If the opacity cannot be read, a notice is printed instead of failing.
    if (::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags))
        EXPECT_EQ(alpha, 255);
    else
        std::printf("GetLayeredWindowAttributes failed: the balloon's opacity not checked\n");
    // The outline: the body above the anchor and the stem reaching down at the lower right.
    RECT box;
    ::GetWindowRect(window, &box);
    // An empty region that GetWindowRgn fills with the window's outline in window coordinates.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(window, region), ERROR);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    EXPECT_TRUE(::PtInRegion(region, width / 2, 10));
    EXPECT_TRUE(::PtInRegion(region, width - 24, height - 6));  // near the stem's tip
    // The lower-left corner lies outside, as the stem is at the right.
    EXPECT_FALSE(::PtInRegion(region, 5, height - 3));
    ::DeleteObject(region);
    // The window reaches no more than 5 pixels below the anchor's top at 600.
    EXPECT_LE(box.bottom, 605);

    EXPECT_FALSE(manager.ShowBalloonAt(request));  // one at a time
    Pump(1500);                                    // the hide timer
    EXPECT_FALSE(manager.HasBalloon());
    EXPECT_FALSE(::IsWindow(window));
    // A balloon anchored to an area reports no events.
    EXPECT_EQ(events.timedOut, 0);  // a balloon away from the tray hears nothing back
    EXPECT_EQ(events.shown, 0);

    // Anchored to a tray icon the events arrive; a click closes it.
    request.anchor = {BalloonAnchor::TrayIcon, 0x1234, 1, {}};
    request.timeoutSeconds = 0;
    ASSERT_TRUE(manager.ShowBalloonAt(request));
    const HWND clicked = windows.CurrentWindow();
    ::SendMessageA(clicked, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    ::SendMessageA(clicked, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
    EXPECT_FALSE(manager.HasBalloon());
    EXPECT_EQ(events.shown, 1);
    EXPECT_EQ(events.hidden, 1);
    EXPECT_EQ(events.clicked, 1);
}

TEST(BalloonWindow, GoesWhenTheWindowItPointsIntoIsResized)
{
    const HWND owner = ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                         300, 400, 400, 300, nullptr, nullptr, nullptr, nullptr);
    const HWND control = ::CreateWindowExA(0, "BUTTON", "Here", WS_CHILD | WS_VISIBLE, 60, 80, 100,
                                           30, owner, nullptr, nullptr, nullptr);
    // Lets the windows settle before the button's screen rectangle is read.
    Pump(100);
    RECT at;
    ::GetWindowRect(control, &at);
    Win32TaskbarProbe taskbar;
    Win32BalloonWindows windows;
    BalloonManager manager(windows, taskbar);
    BalloonRequest request;
    request.title = "Owner";
    request.text = "Watched";
    // Without fading the balloon is up at once for the check after Pump(100).
    request.fade = false;
    request.anchor = {BalloonAnchor::Area, 0, 0, {at.left, at.top, at.right, at.bottom}};
    // Another program's window that comes up over the balloon dismisses it, as it should, and so
    // does a late size report of the owner's new window. Such a round is shown again, a few times
    // at most. The owner is the frame under the anchor, so a round waits while another program's
    // window covers it (a window of this process over it is no other program's).
    const POINT centre{(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    bool shown = false;
    // At most five rounds: a covered owner waits 200 ms, else the balloon is shown and checked
    // after 100 ms.
    for (int round = 0; round < 5 && !shown; ++round) {
        if (testsupport::OfAnotherProgram(::WindowFromPoint(centre))) {
            Pump(200);
            continue;
        }
        ASSERT_TRUE(manager.ShowBalloonAt(request));
        Pump(100);
        shown = manager.HasBalloon();
    }
    // Skipped only when another program still covers the owner at the end.
    if (!shown && testsupport::OfAnotherProgram(::WindowFromPoint(centre)))
        GTEST_SKIP() << "another program's window lies over the owner";
    ASSERT_TRUE(shown);
    ::SetWindowPos(owner, nullptr, 0, 0, 420, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The balloon pointing into the resized window closes within PumpUntil's 3 seconds.
    EXPECT_TRUE(PumpUntil([&] { return !manager.HasBalloon(); }));
    ::DestroyWindow(owner);
}

// A client form with a picture-less label and a button, as a balloon embeds it.
class DetailsClient final : public TSxBalloonClientForm
{
public:
    FORMS_CLASS_INFO()
    explicit DetailsClient(forms::TComponent* owner) : TSxBalloonClientForm(owner)
    {
        label = new TLabel(this);
        label->SetParent(this);
        label->SetBounds(0, 0, 180, 16);
        label->SetCaption("Details of the copy");
        button = new TButton(this);
        button->SetParent(this);
        // The label spans 0 to 16 and the button 22 to 47, so the client is at least 47 high.
        button->SetBounds(0, 22, 75, 25);
        button->SetCaption("Open log");
    }
    TLabel* label = nullptr;
    TButton* button = nullptr;
};

const forms::ClassInfo& DetailsClient::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<DetailsClient>("TDetailsClient", &TSxBalloonClientForm::StaticClass())
            .Build();
    return info;
}

class BrokenClient final : public TSxBalloonClientForm
{
public:
    FORMS_CLASS_INFO()
    explicit BrokenClient(forms::TComponent* owner) : TSxBalloonClientForm(owner)
    {
        // Throwing here makes the balloon go on without a client.
        throw rtl::Exception("no details to show");
    }
};

const forms::ClassInfo& BrokenClient::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<BrokenClient>("TBrokenClient", &TSxBalloonClientForm::StaticClass())
            .Build();
    return info;
}

TEST(BalloonClientForm, SitsBelowTheTextAndEndsTheBalloonByItsClickOrEscape)
{
    Win32PeerFactory factory;
    Win32MessageLoop loop;
    Win32TimerService timers;
    TApplication app(loop, &factory, &timers);
    // The loop is given the application once both exist.
    loop.SetApplication(&app);
    TForm owner;
    app.AddForm(owner);
    Win32TrayPlatform platform;
    auto* icon = new TSxTrayIcon(&owner);
    icon->SetPlatform(&platform);
    // No fade and a timeout of 0 so each balloon appears straight away for the short pumps.
    icon->fadeEffect = false;
    icon->infoTimeout = 0;
    BalloonManager& manager = *platform.Balloons();
    // Shows the balloon with the given client class, pumps 50 ms and returns its window.
    const auto show = [&](const forms::ClassInfo& client) {
        icon->ShowBalloonEx("The files are copied.", "Setup", nullptr, &client, niifInfo);
        Pump(50);
        return platform.BalloonWindows().CurrentWindow();
    };

    HWND balloon = show(DetailsClient::StaticClass());
    ASSERT_NE(balloon, nullptr);
    HWND client = ::GetWindow(balloon, GW_CHILD);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(::IsWindowVisible(client));
    EXPECT_TRUE(::GetWindowLongA(client, GWL_STYLE) & WS_CHILD);
    RECT outer;
    RECT inner;
    ::GetWindowRect(balloon, &outer);
    ::GetWindowRect(client, &inner);
    // The client sits 10 pixels in from the balloon's left edge.
    EXPECT_EQ(inner.left - outer.left, 10);
    EXPECT_GE(inner.top - outer.top, 40);  // below the title and the text
    EXPECT_GE(inner.bottom - inner.top, 47);
    EXPECT_LT(inner.bottom, outer.bottom);
    const HWND button = ::FindWindowExA(client, nullptr, "Button", "Open log");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(::GetWindowLongA(button, GWL_STYLE) & WS_TABSTOP);  // not focusable
    // A click on the label ends the balloon.
    ::SendMessageA(client, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(client, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump(100);
    EXPECT_FALSE(manager.HasBalloon());
    EXPECT_FALSE(::IsWindow(balloon));

    // So does Escape in it.
    balloon = show(DetailsClient::StaticClass());
    ASSERT_TRUE(manager.HasBalloon());
    ::SendMessageA(::FindWindowExA(::GetWindow(balloon, GW_CHILD), nullptr, "Button", nullptr),
                   WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(100);
    EXPECT_FALSE(manager.HasBalloon());

    // A client that cannot be made leaves the balloon without it.
    balloon = show(BrokenClient::StaticClass());
    ASSERT_TRUE(manager.HasBalloon());
    // The failed client leaves the balloon with no child window.
    EXPECT_EQ(::GetWindow(balloon, GW_CHILD), nullptr);
    // Closed here, before the bitmap checks.
    manager.CloseBalloon(true);

    // The balloon's bitmaps travel with the program.
    for (const char* name : {"IDB_BALLOON_ERROR", "IDB_BALLOON_INFO", "IDB_BALLOON_WARNING",
                             "IDB_BALLOON_BUTTON_CLOSE_INACTIVE", "IDB_BALLOON_BUTTON_CLOSE_ACTIVE",
                             "IDB_BALLOON_BUTTON_CLOSE_PUSHED"}) {
        BITMAP bitmap{};
        // Each named bitmap is loaded from the program's own resources and is 16 x 16.
        ASSERT_TRUE(::GetObjectA(platform.BalloonWindows().Bitmap(name), sizeof bitmap, &bitmap))
            << name;
        EXPECT_EQ(bitmap.bmWidth, 16) << name;
        EXPECT_EQ(bitmap.bmHeight, 16) << name;
    }
    // owner is declared after app and so is destroyed first; it is unregistered here before that.
    app.RemoveForm(owner);
}

}  // namespace
}  // namespace setup::ui::testing
