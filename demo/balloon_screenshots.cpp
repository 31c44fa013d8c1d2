// Writes pictures of the program's own balloon, as a custom tray icon shows it, into the folder
// given: "balloon.png" with its information icon and close button, and "balloon_client.png" with
// a client form below its text.
#include <windows.h>

#include <cstdio>
#include <string>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/application.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/pages/page_windows_win32.h"
#include "setup/ui/tray/balloon_forms.h"
#include "setup/ui/tray/balloon_window_win32.h"
#include "setup/ui/tray/taskbar_win32.h"

namespace {

using namespace setup::ui;
using namespace setup::ui::tray;

// What a setup might embed: a line of detail and two buttons.
class DownloadDetails final : public TSxBalloonClientForm
{
public:
    // StaticClass, defined below, gives the class info that main puts in request.clientFormClass
    // for the second picture.
    FORMS_CLASS_INFO()
    explicit DownloadDetails(setup::forms::TComponent* owner) : TSxBalloonClientForm(owner)
    {
        // Each control has the form as owner and parent, and its bounds are in the form's client
        // pixels, in three rows at 0, 20 and 42.
        auto* detail = new TLabel(this);
        detail->SetParent(this);
        detail->SetBounds(0, 0, 330, 16);
        detail->SetCaption("Wipestation.msi: 14.2 MB of 31.8 MB, about 20 seconds left");
        auto* progress = new TProgressBar(this);
        progress->SetParent(this);
        progress->SetBounds(0, 20, 330, 14);
        progress->SetPosition(45);
        auto* pause = new TButton(this);
        pause->SetParent(this);
        pause->SetBounds(0, 42, 75, 23);
        pause->SetCaption("Pause");
        // The buttons are 75 wide with an 8-pixel gap, so the second starts at 75 + 8 = 83.
        auto* details = new TButton(this);
        details->SetParent(this);
        details->SetBounds(83, 42, 75, 23);
        details->SetCaption("Details...");
    }
};

const setup::forms::ClassInfo& DownloadDetails::StaticClass()
{
    // As a function-local static, the info is built once, on the first call, under the name
    // "TDownloadDetails" with the balloon client form's class as its parent.
    static const setup::forms::ClassInfo info =
        setup::forms::ClassBuilder<DownloadDetails>("TDownloadDetails",
                                                    &TSxBalloonClientForm::StaticClass())
            .Build();
    return info;
}

// Dispatches queued messages in 20 rounds with a 10 ms sleep after each, about 200 ms in all, so
// the balloon is laid out and painted before it is captured.
void Pump()
{
    MSG message;
    for (int round = 0; round < 20; ++round) {
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::Sleep(10);
    }
}

// Shows the request, saves the balloon's current window as a PNG at path, closes the balloon and
// prints the path; if the manager will not show it, returns false and writes nothing.
bool Capture(BalloonManager& manager, Win32BalloonWindows& windows, const BalloonRequest& request,
             const std::string& path)
{
    if (!manager.ShowBalloonAt(request))
        return false;
    Pump();
    SavePngFile(CaptureWindow(reinterpret_cast<std::uintptr_t>(windows.CurrentWindow())), path);
    manager.CloseBalloon(true);
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit codes: 2 when the folder is missing, 1 when a balloon would not show, 0 when both
    // pictures are written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: balloon_screenshots FOLDER\n");
        return 2;
    }
    Win32PeerFactory factory;
    Win32MessageLoop loop;
    Win32TimerService timers;
    TApplication application(loop, &factory, &timers);
    loop.SetApplication(&application);
    Win32TaskbarProbe taskbar;
    Win32BalloonWindows windows;
    BalloonManager manager(windows, taskbar);
    BalloonRequest request;
    request.title = "Setup & Wipestation";
    request.text = "The files have been copied. Setup goes on in the background; click the icon "
                   "in the notification area to bring its window back.";
    request.flags = niifInfo;
    request.fade = false;
    // The anchor is a fixed 40-by-20 rectangle from 600,500 to 640,520.
    request.anchor = {BalloonAnchor::Area, 0, 0, {600, 500, 640, 520}};
    const std::string folder = argv[1];
    if (!Capture(manager, windows, request, folder + "\\balloon.png"))
        return 1;
    // The second request reuses the first one's anchor and changes the title, text and icon flag,
    // and adds the client form class with its application.
    request.title = "Downloading Wipestation";
    request.text = "Setup fetches the product's package from the web.";
    request.flags = niifWarning;
    request.clientFormClass = &DownloadDetails::StaticClass();
    request.application = &application;
    return Capture(manager, windows, request, folder + "\\balloon_client.png") ? 0 : 1;
}
