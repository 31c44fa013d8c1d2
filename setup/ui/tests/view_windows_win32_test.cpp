// Under Xvfb: the tree and list views' windows carry the styles their properties ask for, from a
// page file and after a change; a range selected with the mouse tells the list's change event
// once.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/image_list.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/tests/page_windows_fixture_win32.h"

namespace setup::ui::testing {
namespace {

// Both shell views with every look property away from its default; no shell namespace is
// reachable, so they stay empty.
constexpr char kViewsPage[] = R"(object ViewsPage: TTestPage
  ClientHeight = 240
  ClientWidth = 420
  object NsShellTree1: TNsShellTree
    Left = 8
    Top = 8
    Width = 190
    Height = 220
    AutoExpand = True
    BorderStyle = bsNone
    HotTrack = True
    RowSelect = True
    ShowLines = False
    ToolTips = False
  end
  object NsShellList1: TNsShellList
    Left = 210
    Top = 8
    Width = 200
    Height = 220
    BorderStyle = bsNone
    Checkboxes = True
    FlatScrollBars = True
    FullDrag = True
    GridLines = True
    HotTrack = True
    IconOptions.Arrangement = iaLeft
    IconOptions.AutoArrange = True
    IconOptions.WrapText = False
    RowSelect = True
    ShowColumnHeaders = False
  end
end
)";

// Which of the three style words StyleBits reads from a window.
enum class StyleWord
{
    Style,
    ExStyle,
    ListExtended,
};

// Reads one style word of a window. The two window styles come from the window longs, cut to 32
// bits. A list view's extended style is asked for with its message, so this case only means
// something for list view windows.
DWORD StyleBits(HWND window, StyleWord word)
{
    switch (word) {
        case StyleWord::Style:
            return static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE));
        case StyleWord::ExStyle:
            return static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_EXSTYLE));
        case StyleWord::ListExtended:
            return static_cast<DWORD>(::SendMessageA(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

class ViewWindowsTest : public PageWindowsTest
{
protected:
    // Clicks one list item, with the modifier flags in keys (such as MK_SHIFT) added to both
    // button messages.
    void Click(HWND window, int item, WPARAM keys)
    {
        ::SendMessageA(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
        RECT label{};
        // For LVM_GETITEMRECT the left field is input: it chooses the label part of the item, and
        // the message overwrites the whole rectangle.
        label.left = LVIR_LABEL;
        ::SendMessageA(window, LVM_GETITEMRECT, static_cast<WPARAM>(item),
                       reinterpret_cast<LPARAM>(&label));
        // Four pixels into the label, at half its height, is inside the item's text whatever the
        // column width.
        const LPARAM at = MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2);
        ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        ::SendMessageA(window, WM_LBUTTONUP, keys, at);
        // The button messages are sent straight to the window; this also handles anything they
        // posted before the test checks the events.
        app.ProcessMessages();
    }
};

TEST_F(ViewWindowsTest, TheWindowsCarryTheStylesOfTheirPropertiesAndFollowChanges)
{
    ShowPageText(kViewsPage);
    auto& tree = Find<TNsShellTree>("NsShellTree1");
    auto& list = Find<TNsShellList>("NsShellList1");
    // Gives the tree a state image list so its window's state image list can be checked below.
    tree.SetStateImages(new TImageList(&page));
    app.ProcessMessages();

    // One style bit of one window, with setByPage as its expected state after the page loads, and
    // reset to move its property back to the default.
    struct Case
    {
        const char* what;
        TWinControl* control;
        StyleWord word;
        DWORD bit;
        bool setByPage;
        // Puts the property back to its default.
        std::function<void()> reset;
    };
    const Case cases[] = {
        {"tree border", &tree, StyleWord::ExStyle, WS_EX_CLIENTEDGE, false,
         [&] { tree.SetBorderStyle(bsSingle); }},
        {"tree hot tracking", &tree, StyleWord::Style, TVS_TRACKSELECT, true,
         [&] { tree.SetHotTrack(false); }},
        {"tree full-row select", &tree, StyleWord::Style, TVS_FULLROWSELECT, true,
         [&] { tree.SetRowSelect(false); }},
        {"tree single expand", &tree, StyleWord::Style, TVS_SINGLEEXPAND, true,
         [&] { tree.SetAutoExpand(false); }},
        {"tree tool tips off", &tree, StyleWord::Style, TVS_NOTOOLTIPS, true,
         [&] { tree.SetToolTips(true); }},
        {"tree lines", &tree, StyleWord::Style, TVS_HASLINES, false,
         [&] {
             tree.showLines = true;
             tree.Changed(Aspect::Style);
         }},
        {"list border", &list, StyleWord::ExStyle, WS_EX_CLIENTEDGE, false,
         [&] { list.SetBorderStyle(bsSingle); }},
        {"list headers off", &list, StyleWord::Style, LVS_NOCOLUMNHEADER, true,
         [&] { list.SetShowColumnHeaders(true); }},
        {"list icons at the left", &list, StyleWord::Style, LVS_ALIGNLEFT, true,
         [&] { list.IconOptions()->SetArrangement(iaTop); }},
        {"list auto arrange", &list, StyleWord::Style, LVS_AUTOARRANGE, true,
         [&] { list.IconOptions()->SetAutoArrange(false); }},
        {"list labels unwrapped", &list, StyleWord::Style, LVS_NOLABELWRAP, true,
         [&] { list.IconOptions()->SetWrapText(true); }},
        {"list check boxes", &list, StyleWord::ListExtended, LVS_EX_CHECKBOXES, true,
         [&] { list.SetCheckboxes(false); }},
        {"list grid lines", &list, StyleWord::ListExtended, LVS_EX_GRIDLINES, true,
         [&] { list.SetGridLines(false); }},
        {"list full-row select", &list, StyleWord::ListExtended, LVS_EX_FULLROWSELECT, true,
         [&] { list.SetRowSelect(false); }},
        {"list hot tracking", &list, StyleWord::ListExtended, LVS_EX_TRACKSELECT, true,
         [&] { list.SetHotTrack(false); }},
        {"list flat scroll bars", &list, StyleWord::ListExtended, LVS_EX_FLATSB, true,
         [&] { list.SetFlatScrollBars(false); }},
        {"list header drag", &list, StyleWord::ListExtended, LVS_EX_HEADERDRAGDROP, true,
         [&] { list.SetFullDrag(false); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ((StyleBits(WindowOf(*c.control), c.word) & c.bit) != 0, c.setByPage) << c.what;
    EXPECT_NE(::SendMessageA(WindowOf(tree), TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);

    // Each property put back: the window, the same one or a new one, follows.
    for (const Case& c : cases) {
        c.reset();
        app.ProcessMessages();
        EXPECT_EQ((StyleBits(WindowOf(*c.control), c.word) & c.bit) != 0, !c.setByPage)
            << c.what << " after the change";
    }
    // Clearing the image list also takes the state image list off the window.
    tree.SetStateImages(nullptr);
    EXPECT_EQ(::SendMessageA(WindowOf(tree), TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
}

// The general properties a Windows style or frame stands for: from a page file, and after a change.
TEST_F(ViewWindowsTest, TheGeneralPropertiesReachTheWindows)
{
    // The tree sets right-to-left, a flat line, a 6-pixel border width and automatic dragging. The
    // list sets right-to-left reading only. The edit sets a flat line. None of them takes these
    // from its parent.
    ShowPageText(R"(object GeneralPage: TTestPage
  ClientHeight = 240
  ClientWidth = 420
  object NsShellTree1: TNsShellTree
    Left = 8
    Top = 8
    Width = 190
    Height = 160
    Options = [nstoAutoFill, nstoVirtualFolders, nstoDefaultKeyHandling, nstoContextMenus, nstoOleDrop, nstoShowHidden]
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
    BorderWidth = 6
    Ctl3D = False
    ParentCtl3D = False
    DragMode = dmAutomatic
  end
  object NsShellList1: TNsShellList
    Left = 210
    Top = 8
    Width = 200
    Height = 160
    BiDiMode = bdRightToLeftReadingOnly
    ParentBiDiMode = False
  end
  object Edit1: TEdit
    Left = 8
    Top = 180
    Width = 120
    Height = 21
    Ctl3D = False
    ParentCtl3D = False
  end
end
)");
    auto& tree = Find<TNsShellTree>("NsShellTree1");
    auto& list = Find<TNsShellList>("NsShellList1");
    auto& edit = Find<TEdit>("Edit1");
    // True only when every bit of the mask is set: for a mask of three bits, all three must be on.
    const auto has = [](TWinControl& control, StyleWord word, DWORD bits) {
        return (StyleBits(WindowOf(control), word) & bits) == bits;
    };
    const auto clientWidth = [](TWinControl& control) {
        RECT client{};
        ::GetClientRect(WindowOf(control), &client);
        return static_cast<int>(client.right);
    };
    // The three extended styles a fully right-to-left window carries: reading order, scroll bar
    // side and alignment.
    constexpr DWORD kRightToLeft = WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;

    // Flat line, right to left, a 6-pixel frame inside the 1-pixel line, nodes dragged at once.
    EXPECT_TRUE(has(tree, StyleWord::Style, WS_BORDER));
    EXPECT_FALSE(has(tree, StyleWord::ExStyle, WS_EX_CLIENTEDGE));
    EXPECT_TRUE(has(tree, StyleWord::ExStyle, kRightToLeft));
    // 190 width, minus the 1-pixel flat line on each side, minus 6 pixels of border width on each
    // side: 190 - 2 - 12 = 176.
    EXPECT_EQ(clientWidth(tree), 190 - 2 - 2 * 6);
    // dmAutomatic leaves the window's own drag start on. dmManual below turns it off with
    // TVS_DISABLEDRAGDROP.
    EXPECT_FALSE(has(tree, StyleWord::Style, TVS_DISABLEDRAGDROP));
    // Right-to-left reading only: the scroll bar and alignment stay.
    EXPECT_TRUE(has(list, StyleWord::ExStyle, WS_EX_RTLREADING | WS_EX_CLIENTEDGE));
    EXPECT_FALSE(has(list, StyleWord::ExStyle, WS_EX_LEFTSCROLLBAR));
    EXPECT_FALSE(has(list, StyleWord::ExStyle, WS_EX_RIGHT));
    // The edit control draws the flat line of WS_BORDER itself and takes the style away.
    EXPECT_FALSE(has(edit, StyleWord::ExStyle, WS_EX_CLIENTEDGE));

    // Each change moves a property back to its default, or to following the parent, with no page
    // loaded again.
    tree.SetCtl3D(true);
    tree.SetBiDiMode(bdLeftToRight);
    tree.SetBorderWidth(0);
    tree.SetDragMode(dmManual);
    list.SetParentBiDiMode(true);
    edit.SetParentCtl3D(true);
    app.ProcessMessages();
    EXPECT_FALSE(has(tree, StyleWord::Style, WS_BORDER));
    EXPECT_TRUE(has(tree, StyleWord::ExStyle, WS_EX_CLIENTEDGE));
    EXPECT_EQ(StyleBits(WindowOf(tree), StyleWord::ExStyle) & kRightToLeft, 0u);
    // With Ctl3D on and no border width, only the sunken client edge on each side is taken from
    // the client width.
    EXPECT_EQ(clientWidth(tree), 190 - 2 * ::GetSystemMetrics(SM_CXEDGE));
    EXPECT_TRUE(has(tree, StyleWord::Style, TVS_DISABLEDRAGDROP));
    // With ParentBiDiMode the list takes the form's direction, which here sets none of the
    // right-to-left bits.
    EXPECT_EQ(StyleBits(WindowOf(list), StyleWord::ExStyle) & kRightToLeft, 0u);
    // Once the edit follows its parent's Ctl3D it gets the sunken edge and loses the flat line.
    EXPECT_TRUE(has(edit, StyleWord::ExStyle, WS_EX_CLIENTEDGE));
    EXPECT_FALSE(has(edit, StyleWord::Style, WS_BORDER));
}

// A Shift+click over thousands of items tells the window of each, but the list reads the states
// and tells its change event once; Ctrl+A through the shell list's keys tells it once too.
TEST_F(ViewWindowsTest, ARangeSelectedWithTheMouseTellsTheChangeOnce)
{
    ShowPageText(kViewsPage);
    auto& list = Find<TNsShellList>("NsShellList1");
    list.SetCheckboxes(false);
    // No caption edit starts from a click on a selected item.
    list.readOnly = true;
    list.SetMultiSelect(true);
    // Report view with one 150-pixel column, so every item is a full-width row the clicks can hit.
    list.SetViewStyle(vsReport);
    list.SetColumns({TListColumn{"Name", 150}});
    // Five thousand items, so a Shift+click changes thousands of item states at once.
    constexpr std::size_t kItems = 5000;
    std::vector<TListItem> items(kItems);
    for (std::size_t i = 0; i < kItems; ++i)
        items[i].caption = "item " + std::to_string(i);
    list.SetItems(std::move(items));
    // The list's change event is aimed at the page's handler, which records each call in
    // page.events.
    static_cast<forms::TMethod&>(list.onChange) = {
        TTestPage::StaticClass().FindMethod("ListView1Change"), &page};
    app.ProcessMessages();
    HWND window = WindowOf(list);

    // A plain click on item 0 selects it alone and tells one change.
    Click(window, 0, 0);
    EXPECT_EQ(page.events.size(), 1u);
    EXPECT_EQ(list.SelectedIndexes(), (std::vector<std::size_t>{0}));

    page.events.clear();
    // Shift+click on the last item selects the whole range from item 0 and still tells one change.
    // The clicked item becomes the current one.
    Click(window, kItems - 1, MK_SHIFT);
    EXPECT_EQ(page.events.size(), 1u);
    EXPECT_EQ(list.SelectedIndexes().size(), kItems);
    EXPECT_EQ(list.ItemIndex(), static_cast<std::int32_t>(kItems - 1));

    // One item again, then every item from the keyboard.
    Click(window, 7, 0);
    ASSERT_EQ(list.SelectedIndexes(), (std::vector<std::size_t>{7}));
    page.events.clear();
    // Marks Ctrl as down in the thread's keyboard state, so the window reading that state while
    // handling the A key sees Ctrl held.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageA(window, WM_KEYDOWN, 'A', 1);
    ::PostMessageA(window, WM_KEYUP, 'A', 0xC0000001);
    app.ProcessMessages();
    // Ctrl is released again, so later input in this thread does not see it held.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    // Selecting the other 4999 items from the keyboard also tells the change event once.
    EXPECT_EQ(page.events.size(), 1u);
    EXPECT_EQ(list.SelectedIndexes().size(), kItems);
}

}  // namespace
}  // namespace setup::ui::testing
