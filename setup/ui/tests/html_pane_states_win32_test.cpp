// Under Xvfb: what the pane does with the pointer: a hover picture's frames, the pointer's and
// the wheel's events over the document and its controls, a drop from a drag; and a SELECT of one
// row as a drop-down list.
#include <windows.h>

#include <gtest/gtest.h>

#include <ole2.h>

#include <cstring>

#include "setup/forms/class_builder.h"
#include "setup/htmlview/tests/image_fixtures.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/shell/shell_data_object_win32.h"
#include "setup/ui/tests/html_pane_fixture_win32.h"

namespace setup::ui::testing {
namespace {

// Three frames of 2 by 2 pixels: red, green, blue.
constexpr std::uint8_t kThreeStatesGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00,
    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x8C, 0x53, 0x00,
    0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02,
    0x00, 0x00, 0x02, 0x02, 0x94, 0x55, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C,
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x9C, 0x57, 0x00, 0x3B};

// An ACTIVE picture shows its second frame under the pointer, its third while the button is down
// on it, and its first again once the pointer has gone.
TEST_F(HtmlPaneWindowTest, AHoverPictureShowsTheFrameOfItsState)
{
    WriteBytes(folder / "states.gif", kThreeStatesGif, sizeof(kThreeStatesGif));
    std::ofstream(folder / "states.htm")
        << "<body bgcolor=#ffffff><p><img src=states.gif active width=40 height=40 border=0>";
    pane->LoadFromFile((folder / "states.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    POINT over{};
    for (const htmlview::PaintCommand& command : pane->Viewer().Paint({0, 0, 318, 198}).commands)
        if (const auto* image = std::get_if<htmlview::ImageCommand>(&command))
            over = {1 + (image->rect.left + image->rect.right) / 2,
                    1 + (image->rect.top + image->rect.bottom) / 2};
    ASSERT_GT(over.x, 1);
    const auto shown = [&](const char* name) {
        ::UpdateWindow(PaneWindow());
        const htmlview::PixelImage picture = CaptureForm(page);
        SCOPED_TRACE(htmlview::fixtures::WriteFailurePicture(name, picture));
        const std::array<htmlview::Rgb, 3> frames{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}};
        int frame = 0;
        for (int i = 0; i < 3; ++i)
            if (CountInPane(picture, frames[static_cast<std::size_t>(i)]) >= 40 * 40)
                frame = frame == 0 ? i + 1 : -1;  // two frames at once: neither
        return frame;
    };
    EXPECT_EQ(shown("pane-hover-none"), 1);
    // The pointer itself goes there: the hover check watches where it really is.
    POINT onScreen = over;
    ::ClientToScreen(PaneWindow(), &onScreen);
    ::SetCursorPos(onScreen.x, onScreen.y);
    Mouse(WM_MOUSEMOVE, 0, over);
    EXPECT_EQ(shown("pane-hover-over"), 2);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, over);
    EXPECT_EQ(shown("pane-hover-pressed"), 3);
    Mouse(WM_LBUTTONUP, 0, over);
    EXPECT_EQ(shown("pane-hover-released"), 2);
    ::SetCursorPos(0, 0);
    Mouse(WM_MOUSEMOVE, 0, {300, 190});
    EXPECT_EQ(shown("pane-hover-left"), 1);
}

// A SELECT of one row (or without SIZE) is a drop-down list; one of more rows a list box.
TEST_F(HtmlPaneWindowTest, ASelectOfOneRowIsADropDownList)
{
    std::ofstream(folder / "select.htm")
        << "<body bgcolor=#ffffff><form><p><select name=one size=1><option>a<option>b</select>"
           " <select name=none><option>c</select>"
           " <select name=three size=3><option>d<option>e<option>f</select></form>";
    pane->LoadFromFile((folder / "select.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    int combos = 0, lists = 0;
    for (HWND w = ::GetWindow(PaneWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassNameA(w, name, sizeof(name));
        combos += _stricmp(name, "ComboBox") == 0;
        lists += _stricmp(name, "ListBox") == 0;
    }
    EXPECT_EQ(combos, 2);
    EXPECT_EQ(lists, 1);
}

// A page whose published handlers record the pane's pointer, wheel and drag events.
struct PointerWatcher : TForm
{
    FORMS_CLASS_INFO()
    using TForm::TForm;
    void Move(forms::TObject*, TShiftState, std::int32_t x, std::int32_t y)
    {
        moves.push_back({x, y});
    }
    void Wheel(forms::TObject*, TShiftState, std::int32_t delta, TPoint, bool&)
    {
        wheels.push_back(delta);
    }
    void DragOver(forms::TObject*, const TDraggedData* data, std::int32_t, std::int32_t,
                  TDragState state, bool& accept)
    {
        states.push_back(state);
        accept = data->text == "dragged words";
    }
    void Dropped(forms::TObject*, const TDraggedData* data, std::int32_t, std::int32_t)
    {
        dropped.push_back(data->text);
    }
    template <class Event>
    Event Handler(const char* method)
    {
        Event event;
        static_cast<forms::TMethod&>(event) = {StaticClass().FindMethod(method), this};
        return event;
    }
    std::vector<TPoint> moves;
    std::vector<int> wheels;
    std::vector<TDragState> states;
    std::vector<std::string> dropped;
};

const forms::ClassInfo& PointerWatcher::StaticClass()
{
    static const forms::ClassInfo info =
        forms::ClassBuilder<PointerWatcher>("TPointerWatcher", &TForm::StaticClass())
            .Method("Move", &PointerWatcher::Move)
            .Method("Wheel", &PointerWatcher::Wheel)
            .Method("DragOver", &PointerWatcher::DragOver)
            .Method("Dropped", &PointerWatcher::Dropped)
            .Build();
    return info;
}

// OnMouseMove hears the pointer over the document (in its paint area) and over a form control
// (in the control); OnMouseWheel hears the wheel.
TEST_F(HtmlPaneWindowTest, ThePointerAndTheWheelReachThePage)
{
    PointerWatcher watcher{nullptr};
    pane->onMouseMove = watcher.Handler<ui::TMouseMoveEvent>("Move");
    pane->onMouseWheel = watcher.Handler<TMouseWheelEvent>("Wheel");
    std::ofstream(folder / "box.htm") << "<form><p>Name: <input name=who></form>";
    pane->LoadFromFile((folder / "box.htm").string());
    ::RedrawWindow(PaneWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    app.ProcessMessages();
    Mouse(WM_MOUSEMOVE, 0, {20, 30});
    HWND edit = ::FindWindowExA(PaneWindow(), nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    ::SendMessageA(edit, WM_MOUSEMOVE, 0, MAKELPARAM(4, 5));
    ::SendMessageA(PaneWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                   MAKELPARAM(100, 100));
    app.ProcessMessages();
    EXPECT_EQ(watcher.moves, (std::vector<TPoint>{{19, 29}, {4, 5}}));
    EXPECT_EQ(watcher.wheels, std::vector<int>{-120});
    pane->onMouseMove = {};
    pane->onMouseWheel = {};
}

// Text dragged from another program onto the document reaches OnDragOver and, accepted there,
// OnDragDrop.
TEST_F(HtmlPaneWindowTest, ADragFromAnotherProgramIsOfferedAndDropped)
{
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    PointerWatcher watcher{nullptr};
    pane->SetOnDragOver(watcher.Handler<TDragOverEvent>("DragOver"));
    pane->SetOnDragDrop(watcher.Handler<TDragDropEvent>("Dropped"));
    const std::wstring words = L"dragged words";
    ASSERT_TRUE(::OpenClipboard(PaneWindow()));
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (words.size() + 1) * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), words.c_str(), (words.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    IDataObject* data = nullptr;
    ASSERT_EQ(::OleGetClipboard(&data), S_OK);
    IDropSource* source = MakeDropSource(MK_LBUTTON);
    POINT middle{160, 100};
    ::ClientToScreen(PaneWindow(), &middle);
    ::SetCursorPos(middle.x, middle.y);
    // No button is held, so the drag drops where the pointer is.
    DWORD effect = DROPEFFECT_NONE;
    ::DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    app.ProcessMessages();
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(watcher.dropped, std::vector<std::string>{"dragged words"});
    ASSERT_FALSE(watcher.states.empty());
    EXPECT_EQ(watcher.states.front(), dsDragEnter);
    source->Release();
    data->Release();
    ::SetCursorPos(0, 0);
    pane->SetOnDragOver({});
    pane->SetOnDragDrop({});
    ::OleUninitialize();
}

}  // namespace
}  // namespace setup::ui::testing
