// The shell controls over the system's namespace, in a scratch folder tree only: no test lists or
// watches anything outside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/text_convert.h"
#include "setup/ui/controls/tree_view_window_win32.h"
#include "setup/ui/framework/capture_win32.h"
#include "setup/ui/framework/message_loop_win32.h"
#include "setup/ui/framework/timer.h"
#include "setup/ui/pages/page_windows_win32.h"
#include "setup/ui/shell/change_watch_win32.h"
#include "setup/ui/shell/folder_watch_win32.h"
#include "setup/ui/shell/send_to_win32.h"
#include "setup/ui/shell/shell_controls.h"
#include "setup/ui/shell/shell_data_object_win32.h"
#include "setup/ui/shell/shell_namespace_win32.h"
#include "setup/ui/shell/shell_transfer.h"
#include "setup/ui/tests/helper_process_win32.h"
#include "setup/ui/tests/shell_test_texts.h"
#include "setup/ui/tests/test_page.h"
#include "tests/support/display_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::ui::testing {
namespace {

// Writes each byte as two upper-case hex digits, high half first, so 0x3A becomes "3A"; the tests
// use it to put a stored ID list into a page text's binary property between braces.
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Gives each test a scratch folder Work holding Beta\Deep, alpha, a hidden .cache, notes.txt and a
// hidden hidden.txt, with an application wired to the system's shell namespace, message loop, peer
// factory and timers.
class ShellWindowsTest : public ::testing::Test
{
protected:
    // app is declared after loop, factory and timers, so they are built before it receives them
    // and are destroyed after it.
    ShellWindowsTest() : app(loop, &factory, &timers)
    {
        loop.SetApplication(&app);
        app.shellNamespace = &shell;
        root = scratch.Make("Work");
        scratch.Make("Work\\Beta\\Deep");
        scratch.Make("Work\\alpha");
        scratch.Make("Work\\.cache");
        scratch.Write("Work\\notes.txt", "n");
        // The two hidden entries are made like the rest and then flagged hidden, so the tests that
        // switch ShowHidden off can expect them to vanish.
        scratch.Write("Work\\hidden.txt", "h");
        ::SetFileAttributesA((root + "\\.cache").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ::SetFileAttributesA((root + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
    }

    testsupport::ScratchFolder scratch;
    std::string root;
    Win32ShellNamespace shell;
    Win32PeerFactory factory;
    Win32MessageLoop loop;
    Win32TimerService timers;
    TApplication app;
};

TEST_F(ShellWindowsTest, TreeAndListShowTheScratchFolderInTheShellsOrder)
{
    TForm form;
    app.AddForm(form);
    auto* tree = new TNsShellTree(&form);
    auto* list = new TNsShellList(&form);
    tree->SetParent(&form);
    list->SetParent(&form);
    tree->BaseFolder()->SetPath(root);
    ASSERT_EQ(tree->Items()->Roots().size(), 1u);
    TTreeNode* work = tree->Items()->Roots().front().get();
    EXPECT_EQ(work->Text(), "Work");
    // Hidden items are listed until ShowHidden is switched off, and names sort with case ignored,
    // so "alpha" precedes "Beta".
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{".cache", "alpha", "Beta"}));
    SwitchOption(*tree, nstoShowHidden, false);
    // FillTree lists the folder again under the new options; the root is then fetched anew instead
    // of keeping the pointer taken before the refill.
    tree->FillTree();
    work = tree->Items()->Roots().front().get();
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{"alpha", "Beta"}));

    // A path two levels below the base must come back unchanged through selection.
    tree->SetSelectedPath(root + "\\Beta\\Deep");
    EXPECT_EQ(tree->GetSelectedPath(), root + "\\Beta\\Deep");

    list->Folder()->SetPath(root);
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{".cache", "alpha", "Beta", "hidden.txt", "notes.txt"}));
    SwitchOption(*list, nsloShowHidden, false);
    list->FillList();
    // With hidden items off the list keeps folders and files, so index 2 is notes.txt, the item
    // renamed below.
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "Beta", "notes.txt"}));

    // A rename through the list reaches the disk.
    ASSERT_TRUE(list->RenameItem(2, "todo.txt"));
    EXPECT_EQ(list->Item(2).caption, "todo.txt");
    EXPECT_EQ(list->ItemPath(2), root + "\\todo.txt");
    EXPECT_NE(::GetFileAttributesA((root + "\\todo.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    // A folder made on disk below an expanded node shows when the node is expanded again.
    tree->SetSelectedPath(root + "\\Beta");
    ::CreateDirectoryA((root + "\\Beta\\Late").c_str(), nullptr);
    // Expanding the node again lists its folder afresh, which brings in Late.
    tree->ExpandNode(tree->Selected());
    EXPECT_EQ(ChildTexts(tree->Selected()), (std::vector<std::string>{"Deep", "Late"}));
    app.RemoveForm(form);
}

TEST_F(ShellWindowsTest, APageHoldsTheThreeControlsLinked)
{
    // A locator over the scratch root, used only for the bytes it stores, which the page text
    // embeds as the tree's BaseFolder.Pidl.
    TNsShellLocator base([this] { return &shell; });
    base.SetPath(root);
    const std::string text =
        "object ShellPage: TForm\n"
        "  Left = 120\n  Top = 90\n  BorderStyle = bsDialog\n"
        "  Caption = 'Shell controls'\n  ClientHeight = 300\n"
        "  ClientWidth = 480\n  Color = clBtnFace\n"
        "  object NsShellCombo1: TNsShellCombo\n"
        "    Left = 8\n    Top = 8\n    Width = 464\n    Height = 21\n"
        "    ShellTree = NsShellTree1\n  end\n"
        "  object NsShellTree1: TNsShellTree\n"
        "    Left = 8\n    Top = 40\n    Width = 200\n    Height = 250\n"
        "    BaseFolder.Pidl = {" +
        Hex(base.Stored()) +
        "}\n    ShellList = NsShellList1\n  end\n"
        "  object NsShellList1: TNsShellList\n"
        "    Left = 216\n    Top = 40\n    Width = 256\n    Height = 250\n"
        "  end\n"
        "end\n";
    TForm page;
    app.AddForm(page);
    std::vector<std::string> errors;
    // LoadPage builds the three controls and links them by the names given in ShellTree and
    // ShellList; each problem goes to errors, the first of which is printed on failure.
    LoadPage(text, page, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    auto& tree = dynamic_cast<TNsShellTree&>(*page.FindComponent("NsShellTree1"));
    auto& list = dynamic_cast<TNsShellList&>(*page.FindComponent("NsShellList1"));
    auto& combo = dynamic_cast<TNsShellCombo&>(*page.FindComponent("NsShellCombo1"));
    EXPECT_EQ(combo.ShellTree(), &tree);
    EXPECT_EQ(tree.ShellList(), &list);
    // After loading, the base folder is the tree's selection, and the list and the combo show the
    // same folder.
    ASSERT_EQ(tree.Items()->Roots().size(), 1u);
    EXPECT_EQ(tree.GetSelectedPath(), root);
    EXPECT_EQ(list.Folder()->GetPath(), root);
    EXPECT_EQ(combo.GetFolder()->GetPath(), root);
    EXPECT_EQ((*combo.Items())[combo.ItemIndex()].find("Work") != std::string::npos, true);

    page.Show();
    app.ProcessMessages();
    // Messages are pumped before checking that the linked list moved to Beta with the tree's
    // selection.
    tree.SetSelectedPath(root + "\\Beta");
    app.ProcessMessages();
    EXPECT_EQ(list.Folder()->GetPath(), root + "\\Beta");
    // The captured page is checked for width and saved as shell_controls.png in the parent of the
    // image fixture folder.
    const htmlview::PixelImage image = CaptureForm(page);
    EXPECT_GT(image.width, 400);
    const std::filesystem::path folder = std::filesystem::path(IMAGE_FIXTURE_DIR).parent_path();
    SavePngFile(image, (folder / "shell_controls.png").string());
    app.RemoveForm(page);
}

// Takes nothing: registering it tells whether the window has a drop target already.
class NullDropTarget final : public IDropTarget
{
public:
    // Answers for IUnknown and IDropTarget only, handing out itself without counting a reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        *object = id == IID_IUnknown || id == IID_IDropTarget ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts: the probe lives on the stack of TakesDrops and is never freed through Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Every call refuses the drop; the probe is registered only for a moment and is not meant to
    // receive one.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override
    {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
};

// RegisterDragDrop refuses a second target with DRAGDROP_E_ALREADYREGISTERED, the only result read
// as true. When the probe is accepted instead, the window had no target, and the probe is revoked
// at once to leave the window as it was. Any other failure reads as false.
bool TakesDrops(HWND window)
{
    NullDropTarget probe;
    const HRESULT result = ::RegisterDragDrop(window, &probe);
    if (SUCCEEDED(result))
        ::RevokeDragDrop(window);
    return result == DRAGDROP_E_ALREADYREGISTERED;
}

// Reads the children of a tree window item from the window itself rather than from the control's
// nodes: the first child via TVGN_CHILD, then each sibling via TVGN_NEXT until a null item. Each
// text is cut at MAX_PATH characters.
std::vector<std::string> ShownTreeTexts(HWND window, HTREEITEM parent)
{
    std::vector<std::string> texts;
    for (auto item = reinterpret_cast<HTREEITEM>(
             ::SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
         item; item = reinterpret_cast<HTREEITEM>(::SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT,
                                                                 reinterpret_cast<LPARAM>(item)))) {
        char text[MAX_PATH] = {};
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = MAX_PATH;
        ::SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        texts.push_back(text);
    }
    return texts;
}

// Reads each list view item's first-column text (iSubItem is zero) in the window's order; an empty
// window gives an empty vector.
std::vector<std::string> ShownListTexts(HWND window)
{
    std::vector<std::string> texts;
    const auto count = ::SendMessageA(window, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[MAX_PATH] = {};
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        ::SendMessageA(window, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// A page text's Options alone decide the windows. The tree lists non-folders but no hidden items
// and takes drops, and the list leaves out the folders its linked tree shows. Both follow options
// switched while they are shown.
TEST_F(ShellWindowsTest, OptionsOfAPageFileDecideWhatTheWindowsShow)
{
    TNsShellLocator base([this] { return &shell; });
    base.SetPath(root);
    const std::string text =
        "object ShellPage: TForm\n"
        "  ClientHeight = 300\n  ClientWidth = 480\n"
        "  object NsShellTree1: TNsShellTree\n"
        "    Left = 8\n    Top = 8\n    Width = 200\n    Height = 280\n"
        "    BaseFolder.Pidl = {" +
        Hex(base.Stored()) +
        "}\n    Options = [nstoAutoFill, nstoIncludeNonFolders, nstoOleDrop]\n"
        "    ShellList = NsShellList1\n  end\n"
        "  object NsShellList1: TNsShellList\n"
        "    Left = 216\n    Top = 8\n    Width = 256\n    Height = 280\n"
        "    ViewStyle = vsReport\n"
        "    Options = [nsloAutoFill, nsloHideFoldersWhenLinkedToTree]\n"
        "  end\n"
        "end\n";
    TForm page;
    app.AddForm(page);
    std::vector<std::string> errors;
    LoadPage(text, page, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    auto& tree = dynamic_cast<TNsShellTree&>(*page.FindComponent("NsShellTree1"));
    auto& list = dynamic_cast<TNsShellList&>(*page.FindComponent("NsShellList1"));
    page.Show();
    app.ProcessMessages();
    HWND treeWindow = WindowOf(tree);
    HWND listWindow = WindowOf(list);

    // The tree shows files and no hidden items; the list leaves the folders to the tree.
    EXPECT_EQ(
        ShownTreeTexts(treeWindow, TreeItemOf(treeWindow, tree.Items()->Roots().front().get())),
        (std::vector<std::string>{"alpha", "Beta", "notes.txt"}));
    // With nsloHideFoldersWhenLinkedToTree set and ShowHidden left out, notes.txt is the list's
    // only item.
    EXPECT_EQ(ShownListTexts(listWindow), (std::vector<std::string>{"notes.txt"}));
    EXPECT_TRUE(TakesDrops(treeWindow));
    EXPECT_FALSE(TakesDrops(listWindow));
    // nstoOleDrag is absent from the tree's options, so its window keeps the common control's own
    // drags disabled.
    EXPECT_TRUE(::GetWindowLongPtrA(treeWindow, GWL_STYLE) & TVS_DISABLEDRAGDROP);

    // Switched while shown: the windows follow at once.
    SwitchOption(list, nsloShowHidden, true);
    SwitchOption(list, nsloOleDrop, true);
    SwitchOption(tree, nstoOleDrop, false);
    SwitchOption(tree, nstoOleDrag, true);
    // One pump is enough for all four switches to reach the windows.
    app.ProcessMessages();
    EXPECT_EQ(ShownListTexts(listWindow), (std::vector<std::string>{"hidden.txt", "notes.txt"}));
    EXPECT_FALSE(TakesDrops(treeWindow));
    EXPECT_TRUE(TakesDrops(listWindow));
    EXPECT_FALSE(::GetWindowLongPtrA(treeWindow, GWL_STYLE) & TVS_DISABLEDRAGDROP);
    app.RemoveForm(page);
}

// Reads the column captions of a list view from its header control: the handle comes from
// LVM_GETHEADER, and each item's text is asked for with HDI_TEXT.
std::vector<std::string> HeaderTexts(HWND list)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    std::vector<std::string> texts;
    const auto count = ::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[MAX_PATH] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        ::SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// Reads the text of one column of one list item from the window; column 0 holds the name.
std::string ShownSubItem(HWND list, int index, int column)
{
    char text[MAX_PATH] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&item));
    return text;
}

// A report view over the scratch root must take its columns and their texts from the folder's own
// details, and a file filter must hide only files that fail it.
TEST_F(ShellWindowsTest, TheListShowsTheFoldersOwnColumnsAndFiltersOnlyFiles)
{
    TForm form;
    app.AddForm(form);
    auto* list = new TNsShellList(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 460, 200);
    list->SetViewStyle(vsReport);
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath(root);
    form.Show();
    app.ProcessMessages();
    HWND window = WindowOf(*list);

    // The system's file-system folders describe their columns: the list shows theirs, with their
    // texts, not its own four.
    std::vector<std::string> described;
    // The columns the shell describes for the root, read directly to compare with the window's
    // header.
    for (const ShellDetailsColumn& column : shell.DetailsColumns(*shell.ParsePath(root)))
        described.push_back(column.caption);
    ASSERT_GT(described.size(), 1u);
    EXPECT_EQ(HeaderTexts(window), described);
    const auto names = ShownListTexts(window);
    // std::find yields end when notes.txt is absent, which makes the index equal to the size; the
    // ASSERT_LT below then stops the test.
    const int notes =
        static_cast<int>(std::find(names.begin(), names.end(), "notes.txt") - names.begin());
    ASSERT_LT(notes, static_cast<int>(names.size()));
    const IdList notesItem = list->ItemIdList(notes);
    // Column 1's text in the window is whatever the shell gives for notes.txt there, and it must
    // not be empty.
    EXPECT_EQ(ShownSubItem(window, notes, 1),
              shell.DetailsText(*shell.ParsePath(root), notesItem, 1));
    EXPECT_NE(ShownSubItem(window, notes, 1), "");

    // The filter names files: in the virtual Control Panel every applet stays.
    list->SetFileFilter("*.txt");
    app.ProcessMessages();
    // With hidden items off and the filter *.txt, the folders stay and notes.txt matches, so the
    // list is unchanged.
    EXPECT_EQ(ShownListTexts(window), (std::vector<std::string>{"alpha", "Beta", "notes.txt"}));
    // The Control Panel is a virtual folder whose applets are not files, so the filter must keep
    // every item the shell enumerates there.
    const IdList panel = *shell.SpecialFolder(CSIDL_CONTROLS);
    list->Folder()->SetIdList(panel);
    app.ProcessMessages();
    const auto applets = shell.Enumerate(panel, kEnumFolders | kEnumNonFolders);
    ASSERT_TRUE(applets.has_value());
    ASSERT_FALSE(applets->empty());
    EXPECT_EQ(ShownListTexts(window).size(), applets->size());
    // The panel has columns of its own, and the header follows the folder the list now shows.
    EXPECT_EQ(HeaderTexts(window).size(), shell.DetailsColumns(panel).size());
    app.RemoveForm(form);
}

// Waits up to two seconds for the watcher's message; the slot it names, or -1.
int NextChangeSlot(HWND window, UINT message)
{
    const DWORD start = ::GetTickCount();
    MSG msg;
    while (::GetTickCount() - start < 2000) {
        if (::PeekMessageW(&msg, window, message, message, PM_REMOVE))
            return static_cast<int>(msg.wParam);
        ::Sleep(10);
    }
    return -1;
}

TEST_F(ShellWindowsTest, AChangeOnDiskReachesTheOwnerWindowWithItsSlot)
{
    // A message number private to this test, and a static window made only to receive it; without
    // WS_VISIBLE it is never shown.
    constexpr UINT kChanged = WM_USER + 101;
    HWND window =
        ::CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    {
        // Slots are handed out from 0 in the order watches are added; a folder that does not exist
        // gets -1 and takes no slot.
        ChangeWatchThread watcher(window, kChanged);
        EXPECT_EQ(watcher.AddWatch(root + "\\Missing", 3, false), -1);
        EXPECT_EQ(watcher.AddWatch(root + "\\alpha", 3, false), 0);
        EXPECT_EQ(watcher.AddWatch(root, 3, false), 1);
        ::CreateDirectoryA((root + "\\Made").c_str(), nullptr);
        // Made is created in the root, not in alpha, so the change names slot 1.
        EXPECT_EQ(NextChangeSlot(window, kChanged), 1);
        // The watch is armed again: a second change is told too.
        scratch.Write("Work\\second.txt", "s");
        EXPECT_EQ(NextChangeSlot(window, kChanged), 1);

        // After RemoveAllWatches the numbering starts again at 0; the same folder may fill every
        // one of the kSlots slots, and one more is refused with -1.
        watcher.RemoveAllWatches();
        EXPECT_EQ(watcher.AddWatch(root, 3, false), 0);
        for (int slot = 1; slot < ChangeWatchThread::kSlots; ++slot)
            ASSERT_EQ(watcher.AddWatch(root, 3, false), slot);
        EXPECT_EQ(watcher.AddWatch(root, 3, false), -1);
    }
    ::DestroyWindow(window);
}

// Pumps the messages until the condition holds; false after five seconds.
bool PumpUntil(TApplication& app, const std::function<bool()>& condition)
{
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > 5000)
            return false;
        app.ProcessMessages();
        ::Sleep(10);
    }
    return true;
}

// A key posted to the window as the user would press it, Ctrl held when asked.
void PressKey(TApplication& app, HWND window, WORD key, bool ctrl = false)
{
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    // Key-down lParam 1 is a repeat count of one; 0xC0000001 on the key-up also sets the
    // previous-state and transition bits that a real release carries.
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    ::SetKeyboardState(state);
    ::PostMessageW(window, WM_KEYDOWN, key, 1);
    ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    // ProcessMessages handles the posted pair while the keyboard state still marks Ctrl down; only
    // then is Ctrl cleared, so later keys arrive without it.
    app.ProcessMessages();
    state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
}

// The system's watches over drive C: alone: Z: maps the host's root, which no test watches.
class PrefixDrivesOnly final : public IFolderWatchService
{
public:
    // Watches and device changes pass straight through to the system service.
    std::unique_ptr<IFolderWatch> Watch(std::function<void(int slot)> changed) override
    {
        return system.Watch(std::move(changed));
    }
    // Only drive C is kept from the system's drives, so no watch is put on any other drive.
    std::vector<DriveRoot> Drives() override
    {
        std::vector<DriveRoot> drives;
        for (const DriveRoot& drive : system.Drives())
            if (drive.letter == 'C')
                drives.push_back(drive);
        return drives;
    }
    TNsDeviceChangeHandler& DeviceChanges() override { return system.DeviceChanges(); }
    Win32FolderWatchService system;
};

// A shown form whose shell controls watch the prefix's drive.
class WatchedShellTest : public ShellWindowsTest
{
protected:
    // The service is set before the form joins the application, and it is cleared only after the
    // form has left.
    WatchedShellTest()
    {
        app.folderWatch = &watches;
        app.AddForm(form);
    }
    ~WatchedShellTest() override
    {
        app.RemoveForm(form);
        app.folderWatch = nullptr;
    }
    // Makes a control with the form as its owner and parent; the test never deletes it.
    template <class T>
    T* Add()
    {
        auto* control = new T(&form);
        control->SetParent(&form);
        return control;
    }
    // Shows the form and pumps once before a test reads the controls' windows.
    void Show()
    {
        form.Show();
        app.ProcessMessages();
    }

    PrefixDrivesOnly watches;
    TForm form;
};

// A file written to the root must reach the list through the watch thread and the message pump
// alone, with no refill asked for.
TEST_F(WatchedShellTest, AChangeOnDiskReachesTheListThroughTheWatchThread)
{
    auto* list = Add<TNsShellList>();
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath(root);
    Show();
    EXPECT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "Beta", "notes.txt"}));
    scratch.Write("Work\\arrived.txt", "a");
    EXPECT_TRUE(PumpUntil(app, [&] { return list->Count() == 4; }));
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "arrived.txt", "notes.txt"}));
}

// Pumps the messages for a while, as the user would take to type; false when another program
// took the foreground meanwhile (and with it the focus). A focus moved by a window of this
// process is the controls' doing: it does not count.
bool PumpFor(TApplication& app, DWORD milliseconds)
{
    bool kept = true;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < milliseconds) {
        app.ProcessMessages();
        kept = kept && !testsupport::AnotherProgramHasTheForeground();
        ::Sleep(10);
    }
    return kept;
}

// notes.txt is renamed by F2 while a change arrives. The list's refresh must wait for the edit to
// end, keeping the editor and its typed text, and then show both the new file and the renamed one.
TEST_F(WatchedShellTest, AChangeOnDiskDuringACaptionEditWaitsAndTheTypedNameIsKept)
{
    auto* list = Add<TNsShellList>();
    list->SetBounds(0, 0, 300, 200);
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath(root);
    Show();
    HWND window = WindowOf(*list);
    ASSERT_EQ(list->Captions(), (std::vector<std::string>{"alpha", "Beta", "notes.txt"}));
    // Index 2 is notes.txt with hidden items off.
    list->SetItemIndex(2);
    PressKey(app, window, VK_F2);
    // The list view's own caption editor; a null handle means the edit did not start.
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(window, LVM_GETEDITCONTROL, 0, 0));
    if (!edit && testsupport::AnotherProgramHasTheForeground())
        GTEST_SKIP() << "another program took the foreground before the name was typed";
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "typed.txt");

    // The change is told and its refresh falls due while the name is being typed.
    scratch.Write("Work\\arrived.txt", "a");
    // A caption editor ends when its window loses the focus, whatever the list does.
    if (!PumpFor(app, 2600))
        GTEST_SKIP() << "another program took the foreground while the name was typed";
    // The same editor with the typed text, and a count still of three, show that the pending
    // refresh was held back while the edit lasted.
    EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageW(window, LVM_GETEDITCONTROL, 0, 0)), edit);
    char text[MAX_PATH] = {};
    ::GetWindowTextA(edit, text, MAX_PATH);
    EXPECT_STREQ(text, "typed.txt");
    EXPECT_EQ(list->Count(), 3u);

    PressKey(app, edit, VK_RETURN);
    // Enter ends the edit; the rename and the held refresh then both land, giving four captions.
    EXPECT_TRUE(PumpUntil(app, [&] { return list->Count() == 4; }));
    EXPECT_EQ(list->Captions(),
              (std::vector<std::string>{"alpha", "Beta", "arrived.txt", "typed.txt"}));
    EXPECT_TRUE(testsupport::FileExists(scratch / L"Work\\typed.txt"));
    // What the window draws must match the control's captions after both changes.
    EXPECT_EQ(ShownListTexts(window), list->Captions());
}

// The wheel turned a notch toward the user with the mouse at the screen point, sent where the
// system sends it: to the focused window.
void TurnWheel(TApplication& app, HWND focused, POINT screen, int notches = -1)
{
    ::SendMessageW(focused, WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA),
                   MAKELPARAM(screen.x, screen.y));
    app.ProcessMessages();
}

// The middle of the window's rectangle in screen coordinates, the form the wheel message's point
// takes.
POINT CentreOf(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Forty more folders make both controls longer than their 150 pixels, so each can scroll. With the
// focus on the list, the wheel over the tree scrolls the tree alone. Over the list it scrolls the
// list, and in list style it moves sideways.
TEST_F(WatchedShellTest, TheWheelScrollsTheShellControlUnderTheMouse)
{
    for (int i = 0; i < 40; ++i)
        scratch.Make("Work\\Folder" + std::to_string(100 + i));
    auto* tree = Add<TNsShellTree>();
    auto* list = Add<TNsShellList>();
    tree->SetBounds(0, 0, 200, 150);
    list->SetBounds(210, 0, 200, 150);
    tree->BaseFolder()->SetPath(root);
    list->Folder()->SetPath(root);
    list->SetViewStyle(vsReport);
    Show();
    HWND treeWindow = WindowOf(*tree);
    HWND listWindow = WindowOf(*list);
    ::SetFocus(listWindow);
    ASSERT_EQ(::GetScrollPos(treeWindow, SB_VERT), 0);
    const auto listTop = ::SendMessageW(listWindow, LVM_GETTOPINDEX, 0, 0);

    // Three lines unless the system's wheel setting can be read, in which case that many lines are
    // expected per notch.
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    TurnWheel(app, listWindow, CentreOf(treeWindow));
    EXPECT_EQ(::GetScrollPos(treeWindow, SB_VERT), static_cast<int>(lines));
    EXPECT_EQ(::SendMessageW(listWindow, LVM_GETTOPINDEX, 0, 0), listTop);
    // The wheel leaves the focus where it was, unless another program took the foreground.
    const HWND focus = ::GetFocus();
    if (focus != listWindow && testsupport::AnotherProgramHasTheForeground())
        GTEST_SKIP() << "another program took the foreground while the wheel turned";
    EXPECT_EQ(focus, listWindow);

    // Over the list the list itself scrolls; as a list of columns, sideways a column a notch.
    TurnWheel(app, listWindow, CentreOf(listWindow));
    EXPECT_EQ(::SendMessageW(listWindow, LVM_GETTOPINDEX, 0, 0), listTop + lines);
    // The window is fetched again after the style change instead of keeping the earlier handle.
    list->SetViewStyle(vsList);
    app.ProcessMessages();
    listWindow = WindowOf(*list);
    const int column = ::GetScrollPos(listWindow, SB_HORZ);
    TurnWheel(app, listWindow, CentreOf(listWindow));
    // In list style the items run in columns, so a notch moves the horizontal position; the tree
    // stays where the first notch left it.
    EXPECT_GT(::GetScrollPos(listWindow, SB_HORZ), column);
    EXPECT_EQ(::GetScrollPos(treeWindow, SB_VERT), static_cast<int>(lines));
}

// A window of another process at the given screen rectangle that looks like one of the library's
// (foreign_window_helper_win32.cpp), closed at the end of the test.
HelperProcess ForeignWindow(int left, int top, int width, int height)
{
    return HelperProcess(L"foreign_window_helper.exe",
                         std::to_wstring(left) + L" " + std::to_wstring(top) + L" " +
                             std::to_wstring(width) + L" " + std::to_wstring(height),
                         "SetupHtmlPane", "Foreign window");
}

// The wheel with the mouse over another program's window that carries what looks like the
// library's data: that data means nothing in this process, so the focused list scrolls itself.
TEST_F(WatchedShellTest, TheWheelOverAnotherProgramsWindowScrollsTheFocusedControl)
{
    for (int i = 0; i < 40; ++i)
        scratch.Make("Work\\Folder" + std::to_string(100 + i));
    auto* list = Add<TNsShellList>();
    list->SetBounds(0, 0, 200, 150);
    list->Folder()->SetPath(root);
    list->SetViewStyle(vsReport);
    Show();
    const HWND listWindow = WindowOf(*list);
    ::SetFocus(listWindow);
    RECT bounds{};
    ::GetWindowRect(listWindow, &bounds);
    // The helper's 100-pixel window sits 20 pixels right of the list, so over, at bounds.right +
    // 70 and bounds.top + 50, is its centre.
    const HelperProcess foreign = ForeignWindow(bounds.right + 20, bounds.top, 100, 100);
    ASSERT_NE(foreign.Window(), nullptr) << foreign.StartFailure();
    const POINT over{bounds.right + 70, bounds.top + 50};
    // Only a third program's window may lie over the helper's; one of this process may not.
    const HWND under = ::WindowFromPoint(over);
    DWORD helper = 0, owner = 0;
    ::GetWindowThreadProcessId(foreign.Window(), &helper);
    ::GetWindowThreadProcessId(under, &owner);
    if (owner != helper && testsupport::OfAnotherProgram(under))
        GTEST_SKIP() << "a third program's window lies over the helper's";
    ASSERT_EQ(under, foreign.Window());
    const auto top = ::SendMessageW(listWindow, LVM_GETTOPINDEX, 0, 0);

    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    TurnWheel(app, listWindow, over);
    // The focused list scrolls by one notch's worth of lines, as if the wheel had been turned over
    // it.
    EXPECT_EQ(::SendMessageW(listWindow, LVM_GETTOPINDEX, 0, 0), top + lines);
}

// A device arrival broadcast must make the tree list the base folder again on the next pump,
// bringing in a folder made since the tree was shown.
TEST_F(WatchedShellTest, ADriveArrivingRefreshesTheTreeAtOnce)
{
    auto* tree = Add<TNsShellTree>();
    tree->BaseFolder()->SetPath(root);
    Show();
    TTreeNode* work = tree->Items()->Roots().front().get();
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{".cache", "alpha", "Beta"}));
    scratch.Make("Work\\Plugged");
    // The process's own hearer of device changes, as the system broadcasts them.
    HWND devices = nullptr;
    // FindWindowEx walks the top-level windows of the class, starting after the previous match;
    // the loop stops at the first one of this process, or ends with null when there is none.
    while ((devices = ::FindWindowExW(nullptr, devices, L"SetupDeviceChange", nullptr))) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(devices, &process);
        if (process == ::GetCurrentProcessId())
            break;
    }
    ASSERT_NE(devices, nullptr);
    ::SendMessageW(devices, WM_DEVICECHANGE, 0x8000 /* arrival */, 0);
    // Straight after the message the tree is unchanged; the refresh comes only when messages are
    // pumped.
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{".cache", "alpha", "Beta"}));
    app.ProcessMessages();
    EXPECT_EQ(ChildTexts(work), (std::vector<std::string>{".cache", "alpha", "Beta", "Plugged"}));
}

// With the tree linked to the list, F2 and Enter on a node rename the folder on disk and move the
// list to the new path. Ctrl+C on a list item then puts the shell's formats on the clipboard.
TEST_F(WatchedShellTest, PostedKeysRenameANodeAndCopyAFileThroughTheShell)
{
    auto* tree = Add<TNsShellTree>();
    auto* list = Add<TNsShellList>();
    tree->SetBounds(0, 0, 200, 200);
    list->SetBounds(200, 0, 200, 200);
    tree->BaseFolder()->SetPath(root);
    tree->SetShellList(list);
    Show();

    // F2 on a node, a new name typed, Enter: the folder is renamed on disk.
    tree->SetSelectedPath(root + "\\alpha");
    app.ProcessMessages();
    HWND treeWindow = WindowOf(*tree);
    PressKey(app, treeWindow, VK_F2);
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(treeWindow, TVM_GETEDITCONTROL, 0, 0));
    // A caption editor ends as soon as its window loses the focus to a program beside this one.
    if (!edit && testsupport::AnotherProgramHasTheForeground())
        GTEST_SKIP() << "another program took the foreground before the name was typed";
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "Omega");
    PressKey(app, edit, VK_RETURN);
    // The rename finishes only after the posted messages are handled, so the test pumps until the
    // selected node shows the new text.
    EXPECT_TRUE(PumpUntil(app, [&] { return tree->Selected()->Text() == "Omega"; }));
    EXPECT_TRUE(testsupport::FolderExists(scratch / L"Work\\Omega"));
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"Work\\alpha"));
    EXPECT_EQ(list->Folder()->GetPath(), root + "\\Omega");

    // Ctrl+C on a file of the list puts it on the clipboard as the shell does. Wine's "paste"
    // reports success and copies nothing, so pasting is left to the in-memory tests.
    tree->SetSelectedPath(root);
    app.ProcessMessages();
    const auto names = list->Captions();
    const auto notes = std::find(names.begin(), names.end(), "notes.txt");
    ASSERT_NE(notes, names.end());
    // The item is chosen by the position of its caption, since the list's order comes from the
    // shell.
    list->SetItemIndex(static_cast<std::int32_t>(notes - names.begin()));
    PressKey(app, WindowOf(*list), 'C', true);
    // Both the ID-list array format and CF_HDROP are looked for, and the drop list's first name
    // must be the full wide path of notes.txt. If CF_HDROP is missing, copied stays empty and the
    // last check fails.
    EXPECT_TRUE(::IsClipboardFormatAvailable(IdListArrayFormat()));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    auto drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    wchar_t copied[MAX_PATH] = {};
    if (drop)
        ::DragQueryFileW(drop, 0, copied, MAX_PATH);
    ::CloseClipboard();
    EXPECT_EQ(std::wstring(copied), scratch / L"Work\\notes.txt");
}

// In a report view, F2 and Enter rename a file on disk and in the window. A click on the Size
// header sorts the items and leaves that header item owner-drawn and right-aligned.
TEST_F(WatchedShellTest, TheListViewRenamesByKeysAndSortsByItsHeader)
{
    // A 3000-byte file gives the Size column something to sort by; with hidden items off the list
    // holds alpha, Beta, big.txt and notes.txt.
    scratch.Write("Work\\big.txt", std::string(3000, 'b'));
    auto* list = Add<TNsShellList>();
    list->SetBounds(0, 0, 400, 200);
    list->SetViewStyle(vsReport);
    SwitchOption(*list, nsloShowHidden, false);
    list->Folder()->SetPath(root);
    Show();
    HWND window = WindowOf(*list);
    EXPECT_EQ(::SendMessageW(window, LVM_GETITEMCOUNT, 0, 0), 4);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(window, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // The folder's own columns.
    EXPECT_EQ(static_cast<std::size_t>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)),
              shell.DetailsColumns(*shell.ParsePath(root)).size());

    // F2 on a file, a new name typed, Enter: the file is renamed on disk.
    list->SetItemIndex(3);  // notes.txt
    PressKey(app, window, VK_F2);
    HWND edit = reinterpret_cast<HWND>(::SendMessageW(window, LVM_GETEDITCONTROL, 0, 0));
    // A caption editor ends when its window loses the focus, whatever the list does.
    if (!edit && testsupport::AnotherProgramHasTheForeground())
        GTEST_SKIP() << "another program took the foreground before the name was typed";
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "zeta.txt");
    PressKey(app, edit, VK_RETURN);
    // Item 3 holds the new name once the rename has gone through the posted messages.
    EXPECT_TRUE(PumpUntil(app, [&] { return list->Item(3).caption == "zeta.txt"; }));
    EXPECT_TRUE(testsupport::FileExists(scratch / L"Work\\zeta.txt"));
    wchar_t shown[MAX_PATH] = {};
    LVITEMW item{};
    item.pszText = shown;
    item.cchTextMax = MAX_PATH;
    ::SendMessageW(window, LVM_GETITEMTEXTW, 3, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(shown), L"zeta.txt");

    // A click on the Size header sorts by size; the header item is drawn by the list.
    RECT size{};
    ::SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&size));
    // The click lands in the middle of header item 1 and is posted as a press and a release, so
    // the header handles it as a user's click.
    const LPARAM at = MAKELPARAM((size.left + size.right) / 2, (size.top + size.bottom) / 2);
    ::PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(header, WM_LBUTTONUP, 0, at);
    // A sort key of 2 after the click on header item 1 shows the click reached the list.
    EXPECT_TRUE(PumpUntil(app, [&] { return list->SortKey() == 2; }));
    // The order is the folder's own: Wine's folders order every column by name.
    const auto sorted = list->Captions();
    EXPECT_EQ(std::vector<std::string>(sorted.begin(), sorted.begin() + 2),
              (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(sorted.size(), 4u);
    HDITEMW format{};
    format.mask = HDI_FORMAT;
    ::SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&format));
    EXPECT_TRUE(format.fmt & HDF_OWNERDRAW);
    EXPECT_TRUE(format.fmt & HDF_RIGHT);
}

// Ends the menu the test opened once it is up; true when one was up.
bool g_menuWasUp = false;
// A thread timer (no window) fires this while the menu's modal loop runs. It kills itself so it
// runs only once, records whether a window of the system menu class #32768 exists, and ends the
// menu so that Track returns.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_menuWasUp = ::FindWindowW(L"#32768", nullptr) != nullptr;
    ::EndMenu();
}

// The shell's context menu for notes.txt opens both from the namespace and from the menu key, and
// it closes without a command, leaving the file in place.
TEST_F(WatchedShellTest, TheShellsOwnMenuOpensForTheSelectionAndCloses)
{
    auto* list = Add<TNsShellList>();
    list->SetViewStyle(vsReport);
    list->Folder()->SetPath(root);
    Show();
    const auto names = list->Captions();
    const auto notes = std::find(names.begin(), names.end(), "notes.txt");
    ASSERT_NE(notes, names.end());
    list->SetItemIndex(static_cast<std::int32_t>(notes - names.begin()));

    auto menu = shell.ContextMenu(list->Folder()->GetIdList(),
                                  {list->ItemIdList(list->ItemIndex())}, true);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->Commands().empty());
    g_menuWasUp = false;
    ::SetTimer(nullptr, 0, 300, &CloseMenu);
    // Track returns 0 because the menu was closed without a choice.
    EXPECT_EQ(menu->Track(reinterpret_cast<std::uintptr_t>(WindowOf(*list)), 20, 20, nullptr), 0);
    EXPECT_TRUE(g_menuWasUp);

    // The menu key asks the list for it; nothing is chosen, so the file stays.
    g_menuWasUp = false;
    ::SetTimer(nullptr, 0, 300, &CloseMenu);
    ::SendMessageW(WindowOf(*list), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(WindowOf(*list)), -1);
    // An lParam of -1 in WM_CONTEXTMENU means the menu key, with no mouse point; the list must
    // still open the menu, as g_menuWasUp shows.
    EXPECT_TRUE(g_menuWasUp);
    EXPECT_TRUE(testsupport::FileExists(scratch / L"Work\\notes.txt"));
}

// A data object for three chosen items must offer exactly the ID-list array and the file-drop
// list. It must answer format queries by format, aspect and medium, and give back the same ID
// lists and full wide paths. A drop source made for the right button is checked at the end.
TEST_F(ShellWindowsTest, ADataObjectCarriesTheItemsInTheShellsFormats)
{
    ::CloseHandle(::CreateFileW((scratch / L"Work\\\u03A9mega.txt").c_str(), GENERIC_WRITE, 0,
                                nullptr, CREATE_NEW, 0, nullptr));
    // Ωmega.txt is made with the wide API so that its name keeps the Greek letter.
    const IdList folder = *shell.ParsePath(root);
    auto items = shell.Enumerate(folder, kEnumFolders | kEnumNonFolders);
    ASSERT_TRUE(items.has_value());
    std::vector<IdList> chosen;
    std::vector<std::wstring> expected;
    for (const IdList& item : *items) {
        const std::string name = shell.DisplayName(folder, item, ShellNameKind::InFolder);
        // The display name is an ANSI string that may not hold Ω, so the third item is matched by
        // "mega" and its expected path is spelled directly in wide form.
        if (name == "notes.txt" || name == "Beta" || name.find("mega") != std::string::npos) {
            chosen.push_back(item);
            expected.push_back(core::AnsiToWide(root) + L"\\" +
                               (name.find("mega") != std::string::npos ? L"\u03A9mega.txt"
                                                                       : core::AnsiToWide(name)));
        }
    }
    ASSERT_EQ(chosen.size(), 3u);
    IDataObject* data = shell.DataObjectOf(folder, chosen);
    ASSERT_NE(data, nullptr);

    // The ID-list array first, then the file-drop list.
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC offered[3] = {};
    ULONG count = 0;
    // Asking for three formats when two exist returns S_FALSE with a count of 2, and skipping past
    // the end also gives S_FALSE.
    EXPECT_EQ(formats->Next(3, offered, &count), S_FALSE);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(offered[0].cfFormat, IdListArrayFormat());
    EXPECT_EQ(offered[1].cfFormat, CF_HDROP);
    EXPECT_EQ(formats->Skip(5), S_FALSE);
    formats->Release();
    // No formats are offered for setting.
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

    struct Query
    {
        CLIPFORMAT format;
        DWORD aspect;
        DWORD tymed;
        HRESULT answer;
    };
    // A query passes when the format and the content aspect match and the medium mask includes
    // HGLOBAL, as the second row's mixed mask shows. CF_HDROP over a stream alone is a medium
    // error, while another aspect or format is a format error.
    const Query queries[] = {
        {CF_HDROP, DVASPECT_CONTENT, TYMED_HGLOBAL, S_OK},
        {IdListArrayFormat(), DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM, S_OK},
        {CF_HDROP, DVASPECT_CONTENT, TYMED_ISTREAM, DV_E_TYMED},
        {CF_HDROP, DVASPECT_ICON, TYMED_HGLOBAL, DV_E_FORMATETC},
        {CF_TEXT, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_FORMATETC},
    };
    for (const Query& query : queries) {
        FORMATETC format{query.format, nullptr, query.aspect, -1, query.tymed};
        EXPECT_EQ(data->QueryGetData(&format), query.answer) << query.format;
    }

    FORMATETC arrayFormat{IdListArrayFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&arrayFormat, &medium), S_OK);
    const auto* bytes = static_cast<const char*>(::GlobalLock(medium.hGlobal));
    // The locked bytes are parsed with the same parser as the in-memory tests and compared with
    // the folder and the chosen items.
    const auto array = ParseIdListArray(std::string_view(bytes, ::GlobalSize(medium.hGlobal)));
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    ASSERT_TRUE(array.has_value());
    EXPECT_EQ(array->parent, folder);
    EXPECT_EQ(array->items, chosen);

    // Every name arrives whole, in the shell's own wide form.
    FORMATETC dropFormat{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    ASSERT_EQ(data->GetData(&dropFormat, &medium), S_OK);
    auto drop = static_cast<HDROP>(medium.hGlobal);
    std::vector<std::wstring> paths;
    // DragQueryFileW with index 0xFFFFFFFF returns the number of files; each name is then read by
    // its index.
    for (UINT i = 0; i < ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
        wchar_t path[MAX_PATH] = {};
        ::DragQueryFileW(drop, i, path, MAX_PATH);
        paths.push_back(path);
    }
    ::ReleaseStgMedium(&medium);
    EXPECT_EQ(paths, expected);

    // File-system items may be copied, moved and linked; a foreign object without the array
    // allows everything.
    EXPECT_EQ(shell.AllowedEffectsOf(*data) & kDropAll, kDropAll);
    data->Release();

    // A source made for the right button continues while only that button is held, cancels when
    // the left is pressed too, drops when it is released, and leaves the cursor to the system.
    IDropSource* source = MakeDropSource(kKeyRightButton);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON), S_OK);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_RBUTTON | MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    source->Release();
}


// The item of the tree window that shows the node.
TVITEMA ShownItem(HWND window, const TTreeNode* node)
{
    TVITEMA item{};
    item.hItem = TreeItemOf(window, node);
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
    item.stateMask = TVIS_CUT | TVIS_OVERLAYMASK | TVIS_EXPANDED;
    ::SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

// The first direct child with exactly that text, or nullptr when none has it.
TTreeNode* ChildNamed(const TTreeNode* node, const std::string& text)
{
    for (const auto& child : node->Children())
        if (child->Text() == text)
            return child.get();
    return nullptr;
}

// The tree window must use the shell's small system image list with the shell's icon indexes and
// mark hidden items cut. It must offer a button before a folder is listed, and open and close
// nodes on posted arrow keys.
TEST_F(WatchedShellTest, TheTreeWindowShowsTheShellsIconsAndOpensNodesByPostedKeys)
{
    auto* tree = Add<TNsShellTree>();
    tree->SetBounds(0, 0, 240, 240);
    tree->BaseFolder()->SetPath(root);
    Show();
    HWND window = WindowOf(*tree);
    SHFILEINFOW info{};
    const auto system = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(::SendMessageA(window, TVM_GETIMAGELIST, TVSIL_NORMAL, 0),
              reinterpret_cast<LRESULT>(system));
    // The shell's lists of every size hold the same icons at the same places.
    const auto large = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(
        L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
    // The image list interface's id, which the import libraries lack.
    constexpr GUID kImageList = {0x46eb5926, 0x582e, 0x4017,
                                 {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};
    IUnknown* extraLarge = nullptr;
    ASSERT_EQ(::SHGetImageList(SHIL_EXTRALARGE, kImageList,
                               reinterpret_cast<void**>(&extraLarge)),
              S_OK);
    // Equal counts across the small, large and extra large lists let one index serve every size.
    EXPECT_EQ(::ImageList_GetImageCount(system), ::ImageList_GetImageCount(large));
    EXPECT_EQ(::ImageList_GetImageCount(system),
              ::ImageList_GetImageCount(reinterpret_cast<HIMAGELIST>(extraLarge)));
    extraLarge->Release();

    TTreeNode* work = tree->Items()->Roots().front().get();
    const IdList base = tree->BaseFolder()->GetIdList();
    const TVITEMA shownWork = ShownItem(window, work);
    EXPECT_EQ(shownWork.iImage, shell.IconIndex(base, false));
    EXPECT_EQ(shownWork.iSelectedImage, shell.IconIndex(base, true));
    EXPECT_TRUE(shownWork.state & TVIS_EXPANDED);
    // .cache is hidden, so it is drawn cut; alpha is not.
    EXPECT_TRUE(ShownItem(window, ChildNamed(work, ".cache")).state & TVIS_CUT);
    EXPECT_FALSE(ShownItem(window, ChildNamed(work, "alpha")).state & TVIS_CUT);

    // Beta's folder is not listed yet, but the window offers to open it.
    TTreeNode* beta = ChildNamed(work, "Beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_TRUE(beta->Children().empty());
    // cChildren 1 shows the expand button while Beta has no child nodes yet.
    EXPECT_EQ(ShownItem(window, beta).cChildren, 1);

    // The right arrow opens the selected node, which lists its folder.
    tree->SetSelectedPath(root + "\\Beta");
    app.ProcessMessages();
    ASSERT_EQ(tree->Selected(), beta);
    ::SetFocus(window);
    PressKey(app, window, VK_RIGHT);
    EXPECT_TRUE(PumpUntil(app, [&] { return ChildTexts(beta).size() == 1; }));
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep"}));

    // Wine tells nothing of a change this deep below the watched drive: closing and opening the
    // node again brings it up to date.
    scratch.Make("Work\\Beta\\Late");
    // Left closes Beta and Right opens it again, which lists the folder anew and picks up Late.
    PressKey(app, window, VK_LEFT);
    PressKey(app, window, VK_RIGHT);
    EXPECT_TRUE(PumpUntil(app, [&] { return ChildTexts(beta).size() == 2; }));
    EXPECT_EQ(ChildTexts(beta), (std::vector<std::string>{"Deep", "Late"}));
    EXPECT_TRUE(ShownItem(window, beta).state & TVIS_EXPANDED);
}

// Handlers attached to the custom draw events colour the text: red for tree nodes with shell data,
// green for list items with an ID list. The captured form must show such pixels on each side, and
// the all-stages handler must see both the control's pre-paint and an item's pre-paint.
TEST_F(WatchedShellTest, CustomDrawHandlersColourTheTreesNodesAndTheListsItems)
{
    auto* tree = Add<TNsShellTree>();
    auto* list = Add<TNsShellList>();
    tree->SetBounds(0, 0, 200, 120);
    list->SetBounds(200, 0, 200, 120);
    list->SetViewStyle(vsList);
    tree->BaseFolder()->SetPath(root);
    list->Folder()->SetPath(root);
    std::vector<int> stages;
    const forms::MethodInfo treeDrawing{
        "TreeDrawing", forms::HandlerOf<TNsCustomDraw&, TTreeNode*, const TNsShTreeData*>(
                           [&](forms::TObject&, forms::TObject*, TNsCustomDraw& draw, TTreeNode*,
                               const TNsShTreeData* data) {
                               // TColor keeps red in its low byte, so 0x0000FF is pure red,
                               // counted below as 255, 0, 0.
                               if (data)
                                   draw.ItemFont().SetColor(TColor(0x0000FF));
                           })};
    const forms::MethodInfo treeStages{
        "TreeStages", forms::HandlerOf<TNsCustomDraw&, TTreeNode*, const TNsShTreeData*>(
                          [&](forms::TObject&, forms::TObject*, TNsCustomDraw& draw, TTreeNode*,
                              const TNsShTreeData*) { stages.push_back(draw.Stage()); })};
    const forms::MethodInfo listDrawing{
        "ListDrawing", forms::HandlerOf<TNsCustomDraw&, std::int32_t, const IdList*>(
                           [&](forms::TObject&, forms::TObject*, TNsCustomDraw& draw, std::int32_t,
                               const IdList* item) {
                               if (item)
                                   draw.ItemFont().SetColor(TColor(0x00FF00));
                           })};
    // Each event gets its handler's record, with the form as the object it is called on.
    static_cast<forms::TMethod&>(tree->onCustomDrawSh) = {&treeDrawing, &form};
    static_cast<forms::TMethod&>(tree->onCustomDrawShEx) = {&treeStages, &form};
    static_cast<forms::TMethod&>(list->onCustomDrawSh) = {&listDrawing, &form};
    Show();
    const htmlview::PixelImage image = CaptureForm(form);
    const TPoint client = ClientOffsetInCapture(form);
    // Counts the pixels of exactly one colour over the client's top 120 rows, between two x
    // offsets from the client's left: the tree covers 0 to 200 and the list 200 to 400.
    const auto count = [&](int left, int right, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        int found = 0;
        for (int y = client.y; y < client.y + 120; ++y)
            for (int x = client.x + left; x < client.x + right; ++x) {
                const htmlview::Rgb c = image.ColorAt(x, y);
                found += c.red == r && c.green == g && c.blue == b;
            }
        return found;
    };
    // More than 20 such pixels means text was drawn in the handler's colour.
    EXPECT_GT(count(0, 200, 255, 0, 0), 20);
    EXPECT_GT(count(200, 400, 0, 255, 0), 20);
    // Every stage reaches the handler of all stages: the tree's and then each node's.
    EXPECT_NE(std::find(stages.begin(), stages.end(), cdsPrePaint), stages.end());
    EXPECT_NE(std::find(stages.begin(), stages.end(), cdsItemPrePaint), stages.end());
}

// The process's Explorer instance of a test: it answers only for its browser.
class FakeExplorer final : public IUnknown
{
public:
    // Hands out itself for IUnknown and IShellBrowser, counting a reference each time; Release
    // frees nothing because the object lives on the test's stack.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (id == IID_IUnknown || id == IID_IShellBrowser) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

// A list view asked for the shell browser with WM_USER + 7 answers 0 until an Explorer instance is
// set for the process, then answers with that instance and keeps no reference.
TEST_F(WatchedShellTest, TheListAnswersTheShellsQuestionForItsBrowser)
{
    constexpr UINT kGetShellBrowser = WM_USER + 7;
    auto* list = Add<TNsShellList>();
    list->Folder()->SetPath(root);
    Show();
    HWND window = WindowOf(*list);
    EXPECT_EQ(::SendMessageW(window, kGetShellBrowser, 0, 0), 0);

    using SetInstance = void(WINAPI*)(IUnknown*);
    // SHSetInstanceExplorer is looked up by name in shell32 at run time.
    auto set = reinterpret_cast<SetInstance>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("shell32.dll"), "SHSetInstanceExplorer")));
    ASSERT_NE(set, nullptr);
    FakeExplorer explorer;
    set(&explorer);
    EXPECT_EQ(::SendMessageW(window, kGetShellBrowser, 0, 0),
              reinterpret_cast<LRESULT>(static_cast<IUnknown*>(&explorer)));
    set(nullptr);
    // The answer hands out no reference of its own.
    EXPECT_EQ(explorer.references, 1u);
}

// The combo must paint its background in the form's colour and size its drop-down list from its
// own position to the bottom of the screen.
TEST_F(ShellWindowsTest, TheComboBoxErasesInItsFormsColourAndDropsDownToTheScreensFoot)
{
    TForm form;
    app.AddForm(form);
    form.SetColor(TColor(0x3060C0));
    auto* combo = new TNsShellCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(8, 8, 200, 21);
    combo->GetFolder()->SetPath(root);
    form.Show();
    app.ProcessMessages();
    HWND window = WindowOf(*combo);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // A 4 by 4 memory bitmap receives the erase, so pixel (1,1) can be read without touching the
    // screen.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 4, 4);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    EXPECT_NE(::SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 0);
    // TColor and COLORREF share one layout here, so the form's colour value is the pixel's value.
    EXPECT_EQ(::GetPixel(memory, 1, 1), static_cast<COLORREF>(0x3060C0));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);

    // Dropped, the list reaches as far down the screen as the entries it was given.
    ::SendMessageW(window, CB_SHOWDROPDOWN, TRUE, 0);
    app.ProcessMessages();
    RECT closed{};
    ::GetWindowRect(window, &closed);
    const int itemHeight = static_cast<int>(::SendMessageW(window, CB_GETITEMHEIGHT, 0, 0));
    // The count is the items that fit between the closed combo's bottom and the screen's last row.
    // With a 768-row screen, a bottom at 37 and 16-pixel items, (768 - 37 - 1) / 16 gives 45.
    EXPECT_EQ(combo->dropDownCount,
              (::GetSystemMetrics(SM_CYSCREEN) - closed.bottom - 1) / itemHeight);
    RECT dropped{};
    ::SendMessageW(window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // At least eight items' height below the closed box shows the list really reaches down.
    EXPECT_GE(dropped.bottom - closed.bottom, 8 * itemHeight);
    ::SendMessageW(window, CB_SHOWDROPDOWN, FALSE, 0);
    app.RemoveForm(form);
}

// A shortcut written by the shell's own link object must be read back whole: its target,
// arguments, description, folder, icon, show command, hot key and target size. The ID list comes
// back only when asked for.
TEST_F(ShellWindowsTest, AShortcutIsReadWithAllItHolds)
{
    const std::wstring link = scratch / L"Work\\notes.lnk";
    IShellLinkW* maker = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&maker)),
              S_OK);
    maker->SetPath((scratch / L"Work\\notes.txt").c_str());
    maker->SetArguments(L"/quiet");
    maker->SetDescription(L"The notes");
    maker->SetWorkingDirectory((scratch / L"Work\\Beta").c_str());
    maker->SetIconLocation(L"C:\\windows\\system32\\shell32.dll", 3);
    maker->SetShowCmd(SW_SHOWMAXIMIZED);
    // The low byte is the key, and the high byte holds the Ctrl and Alt modifiers.
    maker->SetHotkey(MAKEWORD('N', HOTKEYF_CONTROL | HOTKEYF_ALT));
    IPersistFile* file = nullptr;
    ASSERT_EQ(maker->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    ASSERT_EQ(file->Save(link.c_str(), TRUE), S_OK);
    file->Release();
    maker->Release();

    // The third argument asks for the target's ID list too; the same call with false leaves it
    // empty below.
    const auto data = shell.ResolveShellLink(core::WideToAnsi(link), 1, true);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->path, root + "\\notes.txt");
    EXPECT_EQ(data->options, kLinkDataComplete);
    EXPECT_EQ(data->arguments, "/quiet");
    EXPECT_EQ(data->description, "The notes");
    EXPECT_EQ(data->workingFolder, root + "\\Beta");
    EXPECT_EQ(data->iconFile, "C:\\windows\\system32\\shell32.dll");
    EXPECT_EQ(data->iconIndex, 3);
    // As the shell reads it back (Wine keeps no show command but the normal one).
    IShellLinkW* reader = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&reader)),
              S_OK);
    ASSERT_EQ(reader->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    file->Load(link.c_str(), STGM_READ);
    int shown = 0;
    reader->GetShowCmd(&shown);
    file->Release();
    reader->Release();
    EXPECT_EQ(data->showCommand, shown);
    EXPECT_EQ(data->hotKey, MAKEWORD('N', HOTKEYF_CONTROL | HOTKEYF_ALT));
    // notes.txt holds the single byte "n".
    EXPECT_EQ(data->fileSize, 1u);
    EXPECT_EQ(shell.PathOf(data->idList), root + "\\notes.txt");
    EXPECT_TRUE(shell.ResolveShellLink(core::WideToAnsi(link), 1, false)->idList.empty());
    // A file that is no shortcut holds nothing.
    EXPECT_FALSE(shell.ResolveShellLink(root + "\\notes.txt", 1, false).has_value());
}

// A send-to entry is found by name in the given folder: a missing entry fails, and an existing one
// takes the drop.
TEST_F(ShellWindowsTest, SendToDropsTheItemsOntoTheChosenEntryOnly)
{
    const std::string sendTo = scratch.Make("SendTo");
    scratch.Make("SendTo\\Archive");
    const IdList folder = *shell.ParsePath(root);
    // IdListLast keeps the final item of the full list, which is the form relative to the folder
    // that DataObjectOf is given.
    const IdList notes = IdListLast(*shell.ParsePath(root + "\\notes.txt"));
    IDataObject* data = shell.DataObjectOf(folder, {notes});
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(RunSendTo(sendTo, "Missing", *data));
    EXPECT_TRUE(RunSendTo(sendTo, "Archive", *data));
    data->Release();
    // Wine's folders take the drop and copy nothing; what was sent is never moved away.
    EXPECT_TRUE(testsupport::FileExists(scratch / L"Work\\notes.txt"));
}

}  // namespace
}  // namespace setup::ui::testing
