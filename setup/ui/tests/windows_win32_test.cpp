// Under Xvfb: the page fixture made of real windows, their state matching the controls' fields,
// messages driving the events, timers, modal show and a picture of the page.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "setup/ui/controls/common_controls.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/file_lister_win32.h"
#include "setup/ui/controls/graphic_controls.h"
#include "setup/ui/controls/list_controls.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/gdi_canvas_win32.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/skin/glyph_buttons.h"
#include "setup/ui/tests/page_windows_fixture_win32.h"
#include "setup/ui/tests/screen_picture_win32.h"

namespace setup::ui::testing {
namespace {

// Tests that drive the page through real windows and read each window's state back with Win32
// messages, then compare it with the controls' fields.
class WindowsTest : public PageWindowsTest
{
protected:
    // Runs before every test body, so any control on the page shown later that lists files gets
    // them through the fixture's files.
    WindowsTest() { app.fileLister = &files; }

    // Builds and shows the page from EveryControlText over UI_TEST_DATA; the tests that look up
    // the page's windows call this first.
    void ShowPage() { ShowPageText(EveryControlText(UI_TEST_DATA)); }
    // The window's rectangle in its parent's client coordinates.
    static TRect PlaceOf(HWND window)
    {
        // GetWindowRect gives screen coordinates; MapWindowPoints with a null source maps them
        // into the parent's client coordinates, treating the RECT as its two corner POINTs.
        RECT r;
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&r), 2);
        // For example, a window at screen (110, 230)-(210, 253) under a parent whose client origin
        // is at screen (100, 200) gives (10, 30, 110, 53), which is comparable with the control's
        // Left, Top, Width and Height.
        return {r.left, r.top, r.right, r.bottom};
    }
    static std::string TextOf(HWND window)
    {
        // A zero-filled 256-byte buffer: longer texts come back cut to 255 characters, and a
        // failed read leaves it empty, so the result is "".
        char text[256] = {};
        ::GetWindowTextA(window, text, sizeof(text));
        return text;
    }
    // SendMessageA runs the window procedure before it returns, so the control has handled the
    // press and release; ProcessMessages then handles whatever was posted in the meantime, before
    // the test reads any field.
    void Click(HWND window, int x, int y)
    {
        ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        app.ProcessMessages();
    }
};

TEST_F(WindowsTest, EveryWindowShowsTheStateOfItsControl)
{
    ShowPage();
    HWND form = WindowOf(page);
    ASSERT_TRUE(::IsWindowVisible(form));
    EXPECT_EQ(TextOf(form), "Every page control");
    RECT client;
    ::GetClientRect(form, &client);
    // The client area, not the whole window, is compared, so the frame's border and caption don't
    // count toward 640 x 420.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 420);

    // Bounds, visibility and enabling of every windowed control.
    for (std::size_t i = 0; i < page.ComponentCount(); ++i) {
        // Only windowed controls have a window; graphic controls give null here and are skipped.
        auto* control = dynamic_cast<TWinControl*>(page.Component(i));
        if (!control)
            continue;
        HWND window = WindowOf(*control);
        ASSERT_NE(window, nullptr) << control->Name();
        // Checks the mapping in both directions: control to window and window back to the same
        // control.
        EXPECT_EQ(ControlOfWindow(window), control);
        // Both sides are relative to the parent's client area, because Left and Top are relative
        // to the control's parent.
        const TRect place = PlaceOf(window);
        EXPECT_EQ(place.left, control->Left()) << control->Name();
        EXPECT_EQ(place.top, control->Top()) << control->Name();
        // The up-down control sizes its arrows itself.
        if (!dynamic_cast<TUpDown*>(control)) {
            EXPECT_EQ(place.Width(), control->Width()) << control->Name();
        }
        // A combo box decides its own window height, so only its place and width are compared.
        if (!dynamic_cast<TCustomComboBox*>(control)) {
            EXPECT_EQ(place.Height(), control->Height()) << control->Name();
        }
        // != 0 turns the BOOL into a bool for the comparison; IsWindowVisible is true only when
        // the window and all of its ancestors are visible.
        EXPECT_EQ(::IsWindowVisible(window) != 0, control->Visible()) << control->Name();
        EXPECT_EQ(::IsWindowEnabled(window) != 0, control->Enabled()) << control->Name();
    }

    EXPECT_EQ(TextOf(Window("Edit1")), "C:\\Program Files\\App");
    EXPECT_EQ(TextOf(Window("Button1")), "&Next >");
    EXPECT_EQ(TextOf(Window("Edit2")), "1,200");
    EXPECT_EQ(::SendMessageA(Window("Edit1"), EM_GETLIMITTEXT, 0, 0), 40);
    // The check states are read back with BM_GETCHECK and must match the Checked fields given on
    // the page.
    EXPECT_EQ(::SendMessageA(Window("SkCheckBox1"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageA(Window("SkRadioButton1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(::SendMessageA(Window("SkRadioButton2"), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageA(Window("ListBox1"), LB_GETCOUNT, 0, 0), 3);
    // LB_GETCURSEL is zero-based, so 1 is the second of the three items.
    EXPECT_EQ(::SendMessageA(Window("ListBox1"), LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(Window("ComboBox1"), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(Window("TrackBar1"), TBM_GETPOS, 0, 0), 7);
    EXPECT_EQ(::SendMessageA(Window("TrackBar1"), TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_EQ(::SendMessageA(Window("ProgressBar1"), PBM_GETPOS, 0, 0), 60);
    // A marquee progress bar shows no position, so its style bit is checked instead.
    EXPECT_TRUE(::GetWindowLongPtrA(Window("ProgressBar2"), GWL_STYLE) & PBS_MARQUEE);
    EXPECT_EQ(::SendMessageA(Window("UpDown1"), UDM_GETPOS32, 0, 0), 1200);
    EXPECT_EQ(::SendMessageA(Window("PageControl1"), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(Window("PageControl1"), TCM_GETCURSEL, 0, 0), 1);
    // A page control shows only its active sheet; with index 1 active, TabSheet1 is hidden and
    // TabSheet2 is shown.
    EXPECT_FALSE(::IsWindowVisible(Window("TabSheet1")));
    EXPECT_TRUE(::IsWindowVisible(Window("TabSheet2")));
    EXPECT_TRUE(::GetWindowLongPtrA(Window("Memo1"), GWL_STYLE) & ES_READONLY);
    // Only that the drive list has entries is checked, since the page does not fix their count.
    EXPECT_GT(::SendMessageA(Window("DriveComboBox1"), CB_GETCOUNT, 0, 0), 0);

    // A change of a field after the window exists reaches the window.
    Find<TEdit>("Edit1").SetEnabled(false);
    // Each change below is made after the windows exist and must reach the window without it being
    // recreated.
    Find<TListBox>("ListBox1").Items()->Add("Delta");
    Find<TButton>("Button1").SetCaption("Go");
    Find<TProgressBar>("ProgressBar1").SetPosition(80);
    Find<TPageControl>("PageControl1").SetActivePageIndex(0);
    EXPECT_FALSE(::IsWindowEnabled(Window("Edit1")));
    EXPECT_EQ(::SendMessageA(Window("ListBox1"), LB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(TextOf(Window("Button1")), "Go");
    EXPECT_EQ(::SendMessageA(Window("ProgressBar1"), PBM_GETPOS, 0, 0), 80);
    // Making index 0 active shows TabSheet1.
    EXPECT_TRUE(::IsWindowVisible(Window("TabSheet1")));
    EXPECT_EQ(::SendMessageA(Window("PageControl1"), TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(WindowsTest, MessagesDriveTheEvents)
{
    ShowPage();
    ::SendMessageA(Window("Button1"), BM_CLICK, 0, 0);
    // BM_CLICK is sent, not posted, so the click has been handled and the modal result set by the
    // time SendMessageA returns.
    EXPECT_EQ(page.ModalResult(), mrYes);
    ::SetWindowTextA(Window("Edit1"), "D:\\Target");
    // The control's Text follows the window's text with no message pumping.
    EXPECT_EQ(Find<TEdit>("Edit1").Text(), "D:\\Target");
    // SkCheckBox1 starts checked, so one click at (4, 4) unchecks it, both in the field and in the
    // window.
    Click(Window("SkCheckBox1"), 4, 4);
    EXPECT_FALSE(Find<skin::TSkCheckBox>("SkCheckBox1").Checked());
    EXPECT_EQ(::SendMessageA(Window("SkCheckBox1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    const int itemHeight =
        static_cast<int>(::SendMessageA(Window("ListBox1"), LB_GETITEMHEIGHT, 0, 0));
    // The point is two and a half item heights down, in the middle of the third row; with 16-pixel
    // items, for example, y is 40, so ItemIndex becomes 2.
    Click(Window("ListBox1"), 20, itemHeight * 2 + itemHeight / 2);
    EXPECT_EQ(Find<TListBox>("ListBox1").ItemIndex(), 2);
    // A click on an item's box checks it.
    Click(Window("CheckListBox1"), 3, itemHeight / 2);
    EXPECT_TRUE(Find<TCheckListBox>("CheckListBox1").Checked(0));

    ::SendMessageA(Window("TrackBar1"), WM_KEYDOWN, VK_RIGHT, 0);
    // One right-arrow key press moves the track bar by one line, from 7 to 8.
    EXPECT_EQ(Find<TTrackBar>("TrackBar1").Position(), 8);

    auto& tree = Find<TTreeView>("TreeView1");
    tree.Items()->AddChild(nullptr, "Program");
    TTreeNode* help = tree.Items()->AddChild(nullptr, "Help");
    // TVGN_ROOT gives the first root item, and TVGN_NEXT from it gives the second, which is Help,
    // the second node added.
    HTREEITEM second = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(Window("TreeView1"), TVM_GETNEXTITEM, TVGN_NEXT,
                       ::SendMessageA(Window("TreeView1"), TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    ::SendMessageA(Window("TreeView1"), TVM_SELECTITEM, TVGN_CARET,
                   reinterpret_cast<LPARAM>(second));
    // Selecting the window's item with TVGN_CARET must move the control's Selected to the matching
    // node.
    EXPECT_EQ(tree.Selected(), help);

    RECT tab;
    ::SendMessageA(Window("PageControl1"), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    // Clicks the centre of tab 0's rectangle; the active index was 1, so the click must switch it
    // to 0.
    Click(Window("PageControl1"), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    EXPECT_EQ(Find<TPageControl>("PageControl1").ActivePageIndex(), 0);

    ::SendMessageA(Window("MaskEdit1"), WM_KEYUP, 'A', 0);

    // Windowless controls take their clicks from the form's window.
    auto& image = Find<TImage>("Image1");
    // Image1 and Shape1 have no window of their own, so the click goes to the form's window at the
    // control's place plus a few pixels.
    Click(WindowOf(page), image.Left() + 5, image.Top() + 5);
    auto& shape = Find<TShape>("Shape1");
    Click(WindowOf(page), shape.Left() + 20, shape.Top() + 20);

    // Each entry is the handler's name, then the sender's name, in the order the test drove them;
    // SkCheckBox1's handler is named CheckBox1Click, and Shape1 is recorded on mouse-up.
    const std::vector<std::string> expected = {
        "Button1Click Button1",
        "Edit1Change Edit1",
        "CheckBox1Click SkCheckBox1",
        "ListBox1Click ListBox1",
        "CheckListBox1ClickCheck CheckListBox1",
        "TrackBar1Change TrackBar1",
        "TreeView1Change TreeView1",
        "MaskEdit1KeyUp MaskEdit1",
        "Image1Click Image1",
        "Shape1MouseUp Shape1",
    };
    // The filtered list must match exactly, so an extra or missing event fails the test.
    std::vector<std::string> events;
    // The list box's click on the check list box selects an item too; keep what the test drove.
    for (const std::string& event : page.events)
        if (event != "ListBox1Click CheckListBox1")
            events.push_back(event);
    EXPECT_EQ(events, expected);
}

TEST_F(WindowsTest, ATimerFiresInTheMessageLoop)
{
    TForm form;
    app.AddForm(form);
    auto* timer = new TTimer(&form);
    int ticks = 0;
    static const forms::MethodInfo tick{
        "Tick", forms::HandlerOf<>([&ticks](forms::TObject&, forms::TObject*) { ++ticks; })};
    forms::TNotifyEvent event;
    // Binds the event to the Tick method with the form as the object it is called on.
    static_cast<forms::TMethod&>(event) = {&tick, &form};
    timer->SetInterval(20);
    timer->SetOnTimer(event);
    const DWORD start = ::GetTickCount();
    // HandleMessage handles one message at a time; the loop stops at three ticks or after 5000 ms,
    // so a timer that never fires fails the test instead of hanging it. The unsigned DWORD
    // subtraction also holds across a wrap of the tick count.
    while (ticks < 3 && ::GetTickCount() - start < 5000)
        app.HandleMessage();
    EXPECT_GE(ticks, 3);
    app.RemoveForm(form);
}

// A timer whose handler takes longer than its period is due again each time the queue runs dry
// (a marquee progress bar's on a slow machine): a pass over the waiting messages still ends. The
// handler stops the timer after 50 ticks, so that a pass that waits for an empty queue ends too.
TEST_F(WindowsTest, APassOverTheWaitingMessagesEndsThoughATimerOutrunsItsHandler)
{
    TForm form;
    app.AddForm(form);
    // Static so that the capture-less handler below can reach the timer and the count.
    static TTimer* timer;
    static int ticks;
    timer = new TTimer(&form);
    ticks = 0;
    static const forms::MethodInfo slowTick{
        "SlowTick", forms::HandlerOf<>([](forms::TObject&, forms::TObject*) {
            ::Sleep(20);
            if (++ticks == 50)
                timer->SetEnabled(false);
        })};
    forms::TNotifyEvent event;
    static_cast<forms::TMethod&>(event) = {&slowTick, &form};
    timer->SetInterval(10);
    timer->SetOnTimer(event);
    ::Sleep(50);
    app.ProcessMessages();
    // Exactly one tick: the pass handles the messages already waiting and must not run the timer
    // again, even though it became due while the handler ran.
    EXPECT_EQ(ticks, 1);
    app.RemoveForm(form);
}

TEST_F(WindowsTest, ShowModalEndsWithTheResultOfTheButton)
{
    TForm form;
    app.AddForm(form);
    form.SetCaption("Modal");
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->modalResult = mrOk;
    // Creates the windows now, so the button has a window to post to before ShowModal runs.
    form.HandleNeeded();
    ::PostMessageA(WindowOf(*ok), BM_CLICK, 0, 0);
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(::IsWindowVisible(WindowOf(form)));
    // The window's close box ends a modal form with Cancel.
    ::PostMessageA(WindowOf(form), WM_CLOSE, 0, 0);
    EXPECT_EQ(form.ShowModal(), mrCancel);
    app.RemoveForm(form);
}

TEST_F(WindowsTest, APictureOfThePageShowsEveryControl)
{
    ShowPage();
    // The offset of the page's client area within the captured picture, added to every control's
    // place.
    const TPoint client = ClientOffsetInCapture(page);
    // The picture is saved in the parent folder of IMAGE_FIXTURE_DIR.
    const std::filesystem::path folder = std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path();
    const COLORREF face = ToColorRef(clBtnFace);
    // The form's colour as RGB, compared pixel by pixel with the picture.
    const htmlview::Rgb background{GetRValue(face), GetGValue(face), GetBValue(face)};

    // The names of the controls that show nothing but the form's colour in the picture.
    const auto blankControls = [&](const htmlview::PixelImage& image) {
        std::vector<std::string> blank;
        for (std::size_t i = 0; i < page.ComponentCount(); ++i) {
            auto* control = dynamic_cast<TControl*>(page.Component(i));
            // Hidden sheets, and an animation whose clip Wine does not have, show nothing.
            if (!control || !control->Visible() || dynamic_cast<TAnimate*>(control))
                continue;
            if (auto* sheet = dynamic_cast<TTabSheet*>(control->Parent());
                sheet && !sheet->Visible())
                continue;
            // A control's place is found by adding the Left and Top of each parent up to the page.
            // For example, a control at (8, 8) in a sheet at (4, 24) in a page control at (10, 10)
            // starts at (22, 42) from the client origin.
            int x0 = client.x + control->Left();
            int y0 = client.y + control->Top();
            for (TWinControl* parent = control->Parent(); parent && parent != &page;
                 parent = parent->Parent()) {
                x0 += parent->Left();
                y0 += parent->Top();
            }
            int differing = 0;
            // Both loops stop at the picture's edge, so a control that reaches past it counts only
            // its visible pixels.
            for (int y = y0; y < y0 + control->Height() && y < image.height; ++y)
                for (int x = x0; x < x0 + control->Width() && x < image.width; ++x)
                    if (!(image.ColorAt(x, y) == background))
                        ++differing;
            // Blank only when every pixel inside the control matches the form's colour.
            if (differing == 0)
                blank.push_back(control->Name());
        }
        return blank;
    };
    // A control blank in every one of a few pictures draws nothing.
    const htmlview::PixelImage image = CaptureFormUntil(
        page, [&](const htmlview::PixelImage& picture) { return blankControls(picture).empty(); });
    // Saved before any failure is reported, so the picture named in the failure message exists.
    SavePngFile(image, (folder / "every_control.png").string());
    for (const std::string& name : blankControls(image))
        ADD_FAILURE() << name << " draws nothing; see " << (folder / "every_control.png").string();
}

}  // namespace
}  // namespace setup::ui::testing
