// Under Xvfb: an inspector beside a designed form. A click in the form shows the control in the
// grid, a value typed into the grid's edit window reaches the control, a component the inspector
// is set to show is selected in the form, and the wheel and the scroll bar scroll the grid. In the
// menu editor a node dragged in the tree view lands where the mouse lets go of it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "setup/forms/class_builder.h"
#include "setup/forms/collection.h"
#include "setup/ui/controls/containers.h"
#include "setup/ui/controls/splitter.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/controls/tree_view_window_win32.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/resource_pictures_win32.h"
#include "setup/ui/inspector/component_inspector.h"
#include "setup/ui/inspector/inspector_system_win32.h"
#include "setup/ui/inspector/property_editors.h"
#include "setup/ui/tests/design_windows_fixture_win32.h"
#include "setup/ui/tests/sample_columns.h"
#include "tests/support/display_win32.h"

namespace setup::ui::testing {
namespace {

// A click on a list box's row, as the system would queue it.
void ClickRow(HWND list, int row)
{
    RECT rect{};
    ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM(rect.left + 5, (rect.top + rect.bottom) / 2);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// The window of the button with that caption among a form's controls and theirs.
HWND ButtonWindow(const TWinControl& parent, const std::string& caption)
{
    for (TControl* control : parent.Controls()) {
        if (auto* button = dynamic_cast<TButton*>(control); button && button->Caption() == caption)
            return WindowOf(*button);
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            if (HWND found = ButtonWindow(*inner, caption))
                return found;
    }
    return nullptr;
}

void TypeInto(HWND edit, const std::string& text)
{
    ::PostMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : text)
        ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
}

std::vector<std::string> ListTexts(HWND list)
{
    std::vector<std::string> texts;
    const auto count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[128] = {};
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

TEST(InspectorWindows, TheCollectionEditorDeletesTheClickedItemAndEditsTheSelectedOne)
{
    DesignWindows<TRFDesigner> w;
    Win32InspectorSystem system;
    auto* panel = w.Place<TColumnPanel>("Panel1", 10, 10, 200, 100);
    forms::TCollection& columns = *panel->Columns();
    for (const char* caption : {"Name", "Size", "Date"})
        dynamic_cast<TSampleColumn*>(columns.Add())->caption = caption;
    // The inspector that opens the editor stands on a form of its own.
    TForm side;
    auto* owner = new TComponentInspector(&side);
    owner->SetParent(&side);
    owner->system = &system;
    owner->SetRoot(&w.form);
    TfrmCollectionEditor editor(columns, *owner);
    w.app.AddForm(editor);
    editor.Show();
    w.app.ProcessMessages();
    HWND list = WindowOf(*editor.lsbItems);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"0 - Name", "1 - Size", "2 - Date"}));
    // The first item starts selected and shown.
    EXPECT_EQ(editor.cinItemProperties->InstanceObject(), columns.Item(0));

    // The second row clicked, then Delete: that item goes, the others stay.
    ClickRow(list, 1);
    w.app.ProcessMessages();
    EXPECT_EQ(editor.cinItemProperties->InstanceObject(), columns.Item(1));
    ::SendMessageA(WindowOf(*editor.btnDelete), BM_CLICK, 0, 0);
    w.app.ProcessMessages();
    ASSERT_EQ(columns.Count(), 2u);
    EXPECT_EQ(dynamic_cast<TSampleColumn*>(columns.Item(0))->caption, "Name");
    EXPECT_EQ(dynamic_cast<TSampleColumn*>(columns.Item(1))->caption, "Date");
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"0 - Name", "1 - Date"}));
    // The row at the deleted one's place is selected and shown.
    EXPECT_EQ(::SendMessageA(list, LB_GETSEL, 1, 0), 1);
    EXPECT_EQ(editor.cinItemProperties->InstanceObject(), columns.Item(1));

    // The selected item's caption typed into the item inspector reaches the item, the list and
    // the saved form.
    TComponentInspector& items = *editor.cinItemProperties;
    items.SelectRow(items.Model().FindRow("Caption"), false);
    w.app.ProcessMessages();
    HWND edit = WindowOf(*items.Editor());
    ASSERT_NE(edit, nullptr);
    TypeInto(edit, "Modified");
    w.app.ProcessMessages();
    EXPECT_EQ(dynamic_cast<TSampleColumn*>(columns.Item(1))->caption, "Modified");
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"0 - Name", "1 - Modified"}));
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "collection_editor_form.txt";
    w.designer->SaveToFile(path, FormFileLayout::Text);
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ::DeleteFileA(path.c_str());
    EXPECT_NE(saved.find("Caption = 'Modified'"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("'Size'"), std::string::npos) << saved;

    // Add makes a third item, alone selected; two rows selected then move down as one block.
    const auto button = [&editor](const char* caption) { return ButtonWindow(editor, caption); };
    ::SendMessageA(button("Add"), BM_CLICK, 0, 0);
    w.app.ProcessMessages();
    ASSERT_EQ(columns.Count(), 3u);
    EXPECT_EQ(editor.cinItemProperties->InstanceObject(), columns.Item(2));
    dynamic_cast<TSampleColumn*>(columns.Item(2))->caption = "Last";
    editor.Refresh();
    ClickRow(list, 0);
    w.app.ProcessMessages();
    ::SendMessageA(list, LB_SETSEL, TRUE, 1);
    ::SendMessageA(WindowOf(editor), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    w.app.ProcessMessages();
    EXPECT_EQ(editor.cinItemProperties->Model().ListCount(), 2u);
    ::SendMessageA(button("Down"), BM_CLICK, 0, 0);
    w.app.ProcessMessages();
    EXPECT_EQ(ListTexts(list),
              (std::vector<std::string>{"0 - Last", "1 - Name", "2 - Modified"}));
    EXPECT_EQ(dynamic_cast<TSampleColumn*>(columns.Item(0))->caption, "Last");
    EXPECT_EQ(::SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(list, LB_GETSEL, 0, 0), 0);
    ::SendMessageA(button("Up"), BM_CLICK, 0, 0);
    w.app.ProcessMessages();
    EXPECT_EQ(ListTexts(list),
              (std::vector<std::string>{"0 - Name", "1 - Modified", "2 - Last"}));
    editor.Hide();
    w.app.RemoveForm(editor);
}

TEST(InspectorWindows, AValueTypedIntoTheGridReachesTheDesignedForm)
{
    DesignWindows<TRFDesigner> w;
    TApplication& app = w.app;
    TForm& form = w.form;
    TRFDesigner* designer = w.designer;
    auto* button = w.Place<TButton>("Button1", 20, 30, 80, 25);
    auto* other = w.Place<TEdit>("Edit1", 20, 80, 100, 21);
    Win32InspectorSystem system;
    TForm side;
    app.AddForm(side);
    side.SetClientWidth(250);
    side.SetClientHeight(300);
    side.SetBounds(340, 0, side.Width(), side.Height());
    auto* inspector = new TRFInspector(&side);
    inspector->SetParent(&side);
    inspector->SetBounds(0, 0, 250, 300);
    inspector->system = &system;
    inspector->SetRoot(&form);
    inspector->SetDefaultInstance(&form);
    designer->SetInspector(inspector);
    side.Show();
    form.Show();
    // Clicks edit the form only while it is the active one, as after a real click on it.
    ::SetForegroundWindow(WindowOf(form));
    designer->SetActive(true);
    app.ProcessMessages();

    ::PostMessageA(WindowOf(*button), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageA(WindowOf(*button), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    app.ProcessMessages();
    // The designer takes the click only while its form is active: another program's window may
    // have come to the front in between (the inspector's own form is no other program).
    if (inspector->Instance() != button && testsupport::AnotherProgramHasTheForeground())
        GTEST_SKIP() << "another program took the foreground before the click";
    ASSERT_EQ(inspector->Instance(), button);

    inspector->SelectRow(inspector->Model().FindRow("Left"), false);
    app.ProcessMessages();
    HWND edit = WindowOf(*inspector->Editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(::IsWindowVisible(edit));
    char shown[16] = {};
    ::GetWindowTextA(edit, shown, sizeof shown);
    EXPECT_STREQ(shown, "20");
    ::PostMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : std::string("64"))
        ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    app.ProcessMessages();
    EXPECT_EQ(button->Left(), 64);
    RECT placed{};
    ::GetWindowRect(WindowOf(*button), &placed);
    ::MapWindowPoints(nullptr, WindowOf(form), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 64);

    // Chosen in the inspector, selected in the form.
    inspector->SetInstance(other);
    app.ProcessMessages();
    EXPECT_EQ(designer->ControlCount(), 1u);
    EXPECT_EQ(designer->Control(), other);

    // Ten rows show from the third; the scroll bar takes its width from the window's client area.
    inspector->SetBounds(0, 0, 250, 10 * inspector->RowHeight());
    inspector->SetTopIndex(2);
    app.ProcessMessages();
    HWND grid = WindowOf(*inspector);
    ASSERT_TRUE(inspector->ScrollBarShown());
    RECT client{};
    ::GetClientRect(grid, &client);
    EXPECT_EQ(client.right, inspector->ClientRect().Width());
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_ALL;
    ::GetScrollInfo(grid, SB_VERT, &bar);
    EXPECT_EQ(bar.nMax, inspector->ItemCount() - 1);
    EXPECT_EQ(bar.nPage, 10u);
    EXPECT_EQ(bar.nPos, 2);

    // The wheel turned at the focused edit scrolls the rows, and the bar follows.
    inspector->SelectRow(0, true);
    app.ProcessMessages();
    RECT onScreen{};
    ::GetWindowRect(grid, &onScreen);
    const int lines = system.WheelScrollLines();
    ::SendMessageA(WindowOf(*inspector->Editor()), WM_MOUSEWHEEL,
                   MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                   MAKELPARAM(onScreen.left + 10, onScreen.top + 10));
    app.ProcessMessages();
    EXPECT_EQ(inspector->TopIndex(), std::min(lines, 9));
    ::GetScrollInfo(grid, SB_VERT, &bar);
    EXPECT_EQ(bar.nPos, std::min(lines, 9));
    // A click on the bar's arrow, and its thumb dragged to the end.
    const int top = inspector->TopIndex();
    ::SendMessageA(grid, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(inspector->TopIndex(), top + 1);
    ::SendMessageA(grid, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(inspector->TopIndex(), inspector->ItemCount() - 10);
    ::GetScrollInfo(grid, SB_VERT, &bar);
    EXPECT_EQ(bar.nPos, inspector->ItemCount() - 10);

    // The up-down button of a number shows the program's up-down cursor while it is held; the
    // splitter shows the split cursor.
    inspector->SetInstance(button);
    const int leftRow = inspector->Model().FindRow("Left");
    inspector->SetTopIndex(leftRow);
    inspector->SelectRow(leftRow, false);
    app.ProcessMessages();
    ASSERT_TRUE(inspector->ButtonVisible());
    const TRect upDown = inspector->ButtonRect();
    const LPARAM onButton =
        MAKELPARAM((upDown.left + upDown.right) / 2, (upDown.top + upDown.bottom) / 2);
    ::SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, onButton);
    EXPECT_EQ(::GetCursor(), CursorResource("UPDOWN"));
    ::SendMessageA(grid, WM_LBUTTONUP, 0, onButton);
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    POINT splitter{inspector->Splitter(), 5};
    ::ClientToScreen(grid, &splitter);
    ::SetCursorPos(splitter.x, splitter.y);
    ::SendMessageA(grid, WM_SETCURSOR, reinterpret_cast<WPARAM>(grid),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32644)));  // IDC_SIZEWE

    designer->SetActive(false);
    designer->SetInspector(nullptr);
    app.RemoveForm(side);
}

// A designed form whose inspector opens the menu and collection editors.
struct EditorWindows
{
    EditorWindows()
    {
        owner->SetParent(&w.form);
        owner->system = &system;
    }
    DesignWindows<TRFDesigner> w;
    Win32InspectorSystem system;
    TComponentInspector* owner = new TComponentInspector(&w.form);
};

// Reads the pixels of the program's drop mark in the tree's window while a drag runs (a timer's
// callback is dispatched by the drag's own loop), then lets the button go.
HWND g_probedTree = nullptr;
RECT g_probedMark{};
int g_markPixels = -1;
void CALLBACK ProbeDropMark(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    HDC dc = ::GetDC(g_probedTree);
    g_markPixels = 0;
    for (int y = g_probedMark.top; y < g_probedMark.bottom; ++y)
        for (int x = g_probedMark.left; x < g_probedMark.right; ++x)
            g_markPixels += ::GetPixel(dc, x, y) == RGB(230, 30, 30) ? 1 : 0;
    ::ReleaseDC(g_probedTree, dc);
    ::PostMessageA(g_probedTree, WM_KEYDOWN, VK_ESCAPE, 0);
}

// A point on a node's text where a drop lands before, into or after it (its upper third, middle,
// lower third), in the tree's client coordinates.
POINT PointOnNode(HWND tree, const TTreeNode* node, DropPosition where)
{
    HTREEITEM item = TreeItemOf(tree, node);
    RECT text{};
    std::memcpy(&text, &item, sizeof item);
    ::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    const int y = where == DropPosition::Before  ? text.top + 1
                  : where == DropPosition::After ? text.bottom - 2
                                                 : (text.top + text.bottom) / 2;
    return {(text.left + text.right) / 2, y};
}

// The mouse as the user moves it: the cursor put on the window's point, then the button event.
void MouseAt(HWND window, POINT at, DWORD button)
{
    ::ClientToScreen(window, &at);
    ::SetCursorPos(at.x, at.y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | button;
    ::SendInput(1, &input, sizeof input);
}

TEST(InspectorWindows, AMenuNodeDraggedInTheTreeLandsWhereItIsDropped)
{
    EditorWindows e;
    DesignWindows<TRFDesigner>& w = e.w;
    Win32InspectorSystem& system = e.system;
    TComponentInspector* owner = e.owner;
    TMenuItem root(nullptr);
    for (const char* caption : {"&File", "&Edit", "&Help"}) {
        auto* item = new TMenuItem(&w.form);
        item->caption = caption;
        root.Add(item);
    }
    TfrmMenuEditor editor(root, *owner);
    w.app.AddForm(editor);
    editor.Show();
    w.app.ProcessMessages();
    HWND tree = WindowOf(*editor.trvItems);
    ASSERT_NE(tree, nullptr);
    // The mouse reaches the tree, whatever else the screen shows.
    HWND top = ::GetAncestor(tree, GA_ROOT);
    ::SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The tree lets its nodes be dragged at all.
    EXPECT_EQ(::GetWindowLongPtrA(tree, GWL_STYLE) & TVS_DISABLEDRAGDROP, 0);
    std::vector<TTreeNode*> nodes = editor.trvItems->Items()->All();
    ASSERT_EQ(nodes.size(), 3u);

    struct Case
    {
        int dragged;
        int onto;
        DropPosition position;
        std::vector<std::string> roots;  // afterwards
        std::size_t childrenOfFirst;
    };
    for (const Case& c : std::vector<Case>{
             {2, 0, DropPosition::Before, {"&Help", "&File", "&Edit"}, 0},
             {1, 0, DropPosition::Child, {"&Help", "&Edit"}, 1},
             // After the last child: the last of the children.
             {2, 1, DropPosition::After, {"&Help"}, 2},
         }) {
        nodes = editor.trvItems->Items()->All();
        const std::string dragged = nodes[static_cast<std::size_t>(c.dragged)]->Text();
        // Pressed on the node and moved off it with the button down, as the tree begins a drag;
        // let go over the target.
        MouseAt(tree,
                PointOnNode(tree, nodes[static_cast<std::size_t>(c.dragged)], DropPosition::Child),
                MOUSEEVENTF_LEFTDOWN);
        const POINT at = PointOnNode(tree, nodes[static_cast<std::size_t>(c.onto)], c.position);
        MouseAt(tree, at, 0);
        MouseAt(tree, at, MOUSEEVENTF_LEFTUP);
        w.app.ProcessMessages();
        std::vector<std::string> roots;
        for (const auto& node : editor.trvItems->Items()->Roots())
            roots.push_back(node->Text());
        EXPECT_EQ(roots, c.roots);
        EXPECT_EQ(editor.trvItems->Items()->Roots()[0]->Children().size(), c.childrenOfFirst);
        // The moved node stays the chosen one.
        ASSERT_NE(editor.trvItems->Selected(), nullptr);
        EXPECT_EQ(editor.trvItems->Selected()->Text(), dragged);
        EXPECT_EQ(::GetCapture(), nullptr);
        // No node of the rebuilt tree is left marked as the drop's.
        EXPECT_EQ(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0);
    }

    // While the mouse is over a node, the program's mark shows where the dragged one would go.
    ASSERT_NE(IconResource("TARGETTOP", 16), nullptr);
    ASSERT_NE(IconResource("TARGETITEM", 16), nullptr);
    ASSERT_NE(IconResource("TARGETBOTTOM", 16), nullptr);
    nodes = editor.trvItems->Items()->All();
    {
        const POINT at = PointOnNode(tree, nodes[0], DropPosition::Before);
        HTREEITEM item = TreeItemOf(tree, nodes[0]);
        RECT text{};
        std::memcpy(&text, &item, sizeof item);
        ::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text));
        const TRect mark =
            DropMarkRect({text.left, text.top, text.right, text.bottom}, DropPosition::Before);
        g_probedTree = tree;
        g_probedMark = {mark.left, mark.top, mark.right, mark.bottom};
        g_markPixels = -1;
        ::PostMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        ::SetTimer(nullptr, 0, 50, &ProbeDropMark);
        TTreeNode* target = nullptr;
        DropPosition position = DropPosition::After;
        EXPECT_FALSE(system.DragTreeNode(*editor.trvItems, nodes[1], target, position));
        EXPECT_GT(g_markPixels, 10);
    }
    ::SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Esc ends a drag without a drop.
    nodes = editor.trvItems->Items()->All();
    ::PostMessageA(tree, WM_KEYDOWN, VK_ESCAPE, 0);
    TTreeNode* target = nullptr;
    DropPosition position = DropPosition::After;
    EXPECT_FALSE(system.DragTreeNode(*editor.trvItems, nodes[0], target, position));
    // The menu itself waits for OK.
    ASSERT_EQ(root.Items().size(), 3u);
    EXPECT_EQ(root.Items()[0]->caption, "&File");
    editor.Hide();
    w.app.RemoveForm(editor);
}

TEST(InspectorWindows, RowsDraggedInTheCollectionEditorMoveWhereTheyAreDropped)
{
    EditorWindows e;
    DesignWindows<TRFDesigner>& w = e.w;
    auto* panel = w.Place<TColumnPanel>("Panel1", 10, 10, 200, 100);
    forms::TCollection& columns = *panel->Columns();
    for (const char* caption : {"Name", "Size", "Date"})
        dynamic_cast<TSampleColumn*>(columns.Add())->caption = caption;
    TfrmCollectionEditor editor(columns, *e.owner);
    w.app.AddForm(editor);
    editor.Show();
    w.app.ProcessMessages();
    HWND list = WindowOf(*editor.lsbItems);
    ASSERT_NE(list, nullptr);
    const auto rowPoint = [list](int row) {
        RECT rect{};
        ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&rect));
        return MAKELPARAM(rect.left + 5, (rect.top + rect.bottom) / 2);
    };
    // The first two rows selected, pressed on the first and let go on the last: they follow it.
    ::SendMessageA(list, LB_SETSEL, TRUE, 1);
    ::SendMessageA(WindowOf(editor), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    w.app.ProcessMessages();
    ASSERT_EQ(::SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, rowPoint(0));
    ::PostMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, rowPoint(2));
    ::PostMessageA(list, WM_LBUTTONUP, 0, rowPoint(2));
    w.app.ProcessMessages();
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"0 - Date", "1 - Name", "2 - Size"}));
    EXPECT_EQ(dynamic_cast<TSampleColumn*>(columns.Item(0))->caption, "Date");
    EXPECT_EQ(::SendMessageA(list, LB_GETSEL, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);
    // Dropped on a selected row, nothing moves; a press let go where it was is a click, which
    // selects that row alone.
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, rowPoint(1));
    ::PostMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, rowPoint(2));
    ::PostMessageA(list, WM_LBUTTONUP, 0, rowPoint(2));
    w.app.ProcessMessages();
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"0 - Date", "1 - Name", "2 - Size"}));
    ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, rowPoint(2));
    ::PostMessageA(list, WM_LBUTTONUP, 0, rowPoint(2));
    w.app.ProcessMessages();
    EXPECT_EQ(::SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(editor.cinItemProperties->InstanceObject(), columns.Item(2));
    EXPECT_EQ(::GetCapture(), nullptr);
    editor.Hide();
    w.app.RemoveForm(editor);
}

TEST(InspectorWindows, TheItemEditorsFollowTheirWindowsSizeAndTheirSplitter)
{
    EditorWindows e;
    DesignWindows<TRFDesigner>& w = e.w;
    TMenuItem root(nullptr);
    TfrmMenuEditor editor(root, *e.owner);
    w.app.AddForm(editor);
    editor.Show();
    w.app.ProcessMessages();
    HWND window = WindowOf(editor);
    ASSERT_NE(window, nullptr);
    MINMAXINFO limits{};
    ::SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 413);
    EXPECT_EQ(limits.ptMinTrackSize.y, 200);
    EXPECT_EQ(editor.trvItems->Width(), 277);

    // The window made larger: the tabs and the closing buttons follow, the tree keeps its width.
    ::SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    w.app.ProcessMessages();
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(editor.ClientWidth(), client.right);
    EXPECT_EQ(editor.ClientHeight(), client.bottom);
    EXPECT_EQ(editor.trvItems->Width(), 277);
    EXPECT_EQ(editor.tabItem->Width(), client.right - 280);
    EXPECT_EQ(editor.trvItems->Height(), client.bottom - 39);
    RECT cancel{};
    ::GetWindowRect(ButtonWindow(editor, "Cancel"), &cancel);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&cancel), 2);
    EXPECT_EQ(cancel.right, client.right - 6);
    EXPECT_GT(editor.cinItemProperties->Width(), 232);

    // The splitter dragged 40 pixels right widens the tree; dragged far right, the rest keeps
    // its least width.
    HWND splitter = WindowOf(*editor.splItems);
    ASSERT_NE(splitter, nullptr);
    ::SendMessageA(splitter, WM_SETCURSOR, reinterpret_cast<WPARAM>(splitter),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32644)));  // IDC_SIZEWE
    ::PostMessageA(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 20));
    ::PostMessageA(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(41, 20));
    ::PostMessageA(splitter, WM_LBUTTONUP, 0, MAKELPARAM(41, 20));
    w.app.ProcessMessages();
    EXPECT_EQ(editor.trvItems->Width(), 317);
    EXPECT_EQ(editor.tabItem->Left(), 320);
    ::PostMessageA(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 20));
    ::PostMessageA(splitter, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2000, 20));
    ::PostMessageA(splitter, WM_LBUTTONUP, 0, MAKELPARAM(2000, 20));
    w.app.ProcessMessages();
    EXPECT_EQ(editor.tabItem->Width(), editor.splItems->minSize);
    editor.Hide();
    w.app.RemoveForm(editor);
}

}  // namespace
}  // namespace setup::ui::testing
