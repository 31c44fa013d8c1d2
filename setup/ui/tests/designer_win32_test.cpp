// Under Xvfb: design mode on real windows. Posted messages pass the thread's message hook, which
// hands them to the designer; what it swallows never reaches the controls.
#include <windows.h>

#include <gtest/gtest.h>

#include "setup/ui/controls/std_controls.h"
#include "setup/ui/designer/component_container.h"
#include "setup/ui/designer/grab_handles.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/resource_pictures_win32.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/tests/design_windows_fixture_win32.h"

namespace setup::ui::testing {
namespace {

// A press and release dispatched straight by the system, not by the application's loop.
void ClickOutsideTheLoop(HWND window)
{
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MSG message{};
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&message);
}

TEST(DesignerWindows, TheMessageProcessorDecidesWhichMessagesReachTheDesigner)
{
    // The event sees only what the application's loop dispatches; the hook sees every message
    // the thread takes from its queue.
    for (const TMessageProcessor processor : {mpEvent, mpHook}) {
        DesignWindows<TFormDesigner> w;
        auto* button = w.Place<TButton>("Button1", 20, 30, 80, 25);
        w.designer->SetMessageProcessor(processor);
        w.form.Show();
        w.designer->SetActive(true);
        w.app.ProcessMessages();
        EXPECT_THROW(w.designer->SetMessageProcessor(processor == mpEvent ? mpHook : mpEvent),
                     EFormDesigner);
        ClickOutsideTheLoop(WindowOf(*button));
        EXPECT_EQ(w.designer->Control(), processor == mpHook ? button : nullptr) << processor;
        w.designer->Select(nullptr);
        ::PostMessageA(WindowOf(*button), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::PostMessageA(WindowOf(*button), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        w.app.ProcessMessages();
        EXPECT_EQ(w.designer->Control(), button) << processor;
        w.designer->SetActive(false);
    }
}

TEST(DesignerWindows, PostedMouseAndKeyMessagesSelectMoveAndSize)
{
    DesignWindows<TFormDesigner> w;
    TApplication& app = w.app;
    TForm& form = w.form;
    TFormDesigner* designer = w.designer;
    auto* button = w.Place<TButton>("Button1", 20, 30, 80, 25);
    auto* edit = w.Place<TEdit>("Edit1", 150, 30, 100, 21);
    form.Show();
    designer->SetActive(true);
    app.ProcessMessages();

    HWND buttonWindow = WindowOf(*button);
    ASSERT_NE(buttonWindow, nullptr);
    ::PostMessageA(buttonWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageA(buttonWindow, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 9));
    ::PostMessageA(buttonWindow, WM_LBUTTONUP, 0, MAKELPARAM(15, 9));
    app.ProcessMessages();
    EXPECT_EQ(designer->Control(), button);
    EXPECT_EQ(button->BoundsRect(), TRect::Bounds(30, 34, 80, 25));
    RECT placed{};
    ::GetWindowRect(buttonWindow, &placed);
    ::MapWindowPoints(nullptr, WindowOf(form), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 30);

    // The handles are windows beside the control; a drag on the right middle one widens it.
    TGrabHandle* handle = designer->GrabHandles()->Handle(gpRightMiddle);
    ASSERT_TRUE(handle->HandleAllocated());
    EXPECT_TRUE(::IsWindowVisible(WindowOf(*handle)));
    ::PostMessageA(WindowOf(*handle), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessageA(WindowOf(*handle), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(22, 2));
    ::PostMessageA(WindowOf(*handle), WM_LBUTTONUP, 0, MAKELPARAM(22, 2));
    app.ProcessMessages();
    EXPECT_EQ(button->Width(), 100);

    // Tab is taken by the designer, not by the dialog navigation.
    ::PostMessageA(WindowOf(form), WM_KEYDOWN, VK_TAB, 0);
    app.ProcessMessages();
    EXPECT_EQ(designer->Control(), edit);

    designer->SetActive(false);
}

TEST(DesignerWindows, APlaceholderShowsTheProgramsPictureOfItsComponentsClass)
{
    DesignWindows<TFormDesigner> w;
    auto* timer = new TTimer(&w.form);
    timer->SetName("Timer1");
    w.form.Show();
    w.designer->SetActive(true);
    w.app.ProcessMessages();
    TComponentContainer* container = w.designer->FindContainer(timer);
    ASSERT_NE(container, nullptr);
    container->SetBounds(40, 20, 28, 28);
    w.app.ProcessMessages();
    const htmlview::PixelImage* drawn = container->Bitmap()->Pixels();
    ASSERT_NE(drawn, nullptr);
    // The timer's own picture, not the fallback's.
    TBitmap fallback;
    fallback.LoadFromBytes(BitmapResourceFile("CONTAINER"));
    EXPECT_EQ(container->Bitmap()->FileBytes(), BitmapResourceFile("TTIMER"));
    EXPECT_NE(container->Bitmap()->FileBytes(), fallback.FileBytes());

    // On screen at (2, 2) in the placeholder; its corner colour shows the button face instead.
    const htmlview::PixelImage picture = CaptureForm(w.form);
    const TPoint client = ClientOffsetInCapture(w.form);
    const htmlview::Rgb key = drawn->ColorAt(0, drawn->height - 1);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const htmlview::Rgb faceRgb{GetRValue(face), GetGValue(face), GetBValue(face)};
    int wrong = 0;
    int shown = 0;
    for (int y = 0; y < drawn->height; ++y)
        for (int x = 0; x < drawn->width; ++x) {
            const htmlview::Rgb want = drawn->ColorAt(x, y) == key ? faceRgb : drawn->ColorAt(x, y);
            const htmlview::Rgb got = picture.ColorAt(client.x + 42 + x, client.y + 22 + y);
            wrong += got == want ? 0 : 1;
            shown += drawn->ColorAt(x, y) == key ? 0 : 1;
        }
    EXPECT_GT(shown, 100);
    EXPECT_EQ(wrong, 0);
    w.designer->SetActive(false);
}

}  // namespace
}  // namespace setup::ui::testing
