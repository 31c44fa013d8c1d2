// Wizard pages through the real Deployrun on the session's display, with page files written for
// the test: a page of shell controls over a folder tree of the test's own, clicked as a user
// would; the page minimized into the notification area and brought back by its icon; and the
// same kind of setup run silently, which leaves the variables, the system folder and the
// registry as they were.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/program_windows_win32.h"
#include "tests/support/tiny_7z_writer.h"

namespace {

using namespace setup::deployrun::testing;
using standins::archive::testing::TinyEntry;
namespace fs = std::filesystem;

constexpr const char* kFlashClassKey = "CLSID\\{D27CDB6E-AE6D-11cf-96B8-444553540000}";

// The page: the shell tree and the edit follow FOLDER, the lists show the folder that holds
// LISTED's one (the second one with the options the page file gives it: no hidden items), the
// combo box shows COMBO's.
std::string ShellPage()
{
    return "object ShellPage: TPoolTemplate\n"
           "  Caption = 'Choose a folder'\n"
           "  ClientHeight = 330\n  ClientWidth = 640\n"
           "  object NsShellTree1: TNsShellTree\n"
           "    Left = 8\n    Top = 8\n    Width = 380\n    Height = 250\n"
           "    Hint = 'FOLDER'\n"
           "  end\n"
           "  object NsShellList1: TNsShellList\n"
           "    Left = 396\n    Top = 8\n    Width = 236\n    Height = 120\n"
           "    Hint = 'LISTED'\n    ViewStyle = vsReport\n"
           "  end\n"
           "  object PlainList: TNsShellList\n"
           "    Left = 396\n    Top = 136\n    Width = 236\n    Height = 122\n"
           "    Hint = 'LISTED'\n    ViewStyle = vsReport\n"
           "    Options = [nsloAutoFill, nsloDynamicRefresh]\n"
           "  end\n"
           "  object NsShellCombo1: TNsShellCombo\n"
           "    Left = 8\n    Top = 266\n    Width = 624\n    Height = 21\n"
           "    Hint = 'COMBO'\n"
           "  end\n"
           "  object FolderEdit: TEdit\n"
           "    Tag = 100\n    Hint = 'FOLDER'\n"
           "    Left = 8\n    Top = 298\n    Width = 400\n    Height = 21\n"
           "  end\n"
           "  object NextButton: TButton\n"
           "    Tag = 1\n    Caption = '&Next >'\n"
           "    Left = 552\n    Top = 296\n    Width = 80\n    Height = 25\n"
           "  end\n"
           "end\n";
}

// A page whose binding would write variables and register a Flash player from its folder.
std::string SilentPage()
{
    return "object SilentPage: TPoolTemplate\n"
           "  Caption = 'Silent'\n"
           "  object NsShellTree1: TNsShellTree\n"
           "    Hint = 'FOLDER'\n"
           "  end\n"
           "  object Picks: TCheckListBox\n"
           "    Hint = 'PICKED'\n"
           "    Items.Strings = (\n      'One')\n"
           "  end\n"
           "  object Movie: TFlashFrame\n"
           "    Tag = 1\n"
           "  end\n"
           "end\n";
}

// The children of a page window, by class.
struct PageWindow
{
    HWND window = nullptr;
    HWND tree = nullptr;
    HWND list = nullptr;
    HWND plainList = nullptr;  // below the first
    HWND edit = nullptr;
    HWND next = nullptr;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM data)
{
    auto& page = *reinterpret_cast<PageWindow*>(data);
    char name[64] = {};
    ::GetClassNameA(child, name, sizeof name);
    const bool direct = ::GetParent(child) == page.window;
    if (_stricmp(name, WC_TREEVIEWA) == 0)
        page.tree = child;
    else if (_stricmp(name, WC_LISTVIEWA) == 0)
        (page.list ? page.plainList : page.list) = child;
    else if (direct && _stricmp(name, "Edit") == 0)
        page.edit = child;
    else if (direct && _stricmp(name, "Button") == 0)
        page.next = child;
    return TRUE;
}

PageWindow FindShellPage(const std::string& program)
{
    for (HWND window : testsupport::VisibleWindowsOf(program)) {
        PageWindow page;
        page.window = window;
        ::EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&page));
        if (!page.tree || !page.list || !page.plainList || !page.edit || !page.next)
            continue;
        RECT first;
        RECT second;
        ::GetWindowRect(page.list, &first);
        ::GetWindowRect(page.plainList, &second);
        if (second.top < first.top)
            std::swap(page.list, page.plainList);
        return page;
    }
    return {};
}

// A control's text: only the message reaches a control of another process.
std::string TextOf(HWND window)
{
    char text[MAX_PATH * 2] = {};
    ::SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Waits up to the time given for the condition, looking every 100 ms.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 15000)
{
    for (int waited = 0; waited < milliseconds; waited += 100) {
        if (condition())
            return true;
        ::Sleep(100);
    }
    return condition();
}

HTREEITEM TreeItem(HWND tree, UINT relation, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// Clicks the item's label as a user would: its row from the first visible one, its indent from
// its depth (the tree's item rectangles cannot be asked for across processes).
void ClickTreeItem(HWND tree, HTREEITEM item)
{
    ::SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    int row = 0;
    for (HTREEITEM shown = TreeItem(tree, TVGN_FIRSTVISIBLE, nullptr); shown && shown != item;
         shown = TreeItem(tree, TVGN_NEXTVISIBLE, shown))
        ++row;
    int depth = 0;
    for (HTREEITEM parent = TreeItem(tree, TVGN_PARENT, item); parent;
         parent = TreeItem(tree, TVGN_PARENT, parent))
        ++depth;
    if (::GetWindowLongA(tree, GWL_STYLE) & TVS_LINESATROOT)
        ++depth;
    const int indent = static_cast<int>(::SendMessageA(tree, TVM_GETINDENT, 0, 0));
    const int height = static_cast<int>(::SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
    const int scrolled = ::GetScrollPos(tree, SB_HORZ);
    const LPARAM at = MAKELPARAM(indent * depth + 16 + 3 + 8 - scrolled, row * height + height / 2);
    ::PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(tree, WM_LBUTTONUP, 0, at);
}

// Clicks the program's notification-area icon: its hidden window hears the shell's callback.
void ClickTrayIcon(DWORD process)
{
    for (HWND window = ::FindWindowExA(nullptr, nullptr, "TrayIconWindow", nullptr); window;
         window = ::FindWindowExA(nullptr, window, "TrayIconWindow", nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner != process)
            continue;
        ::PostMessageA(window, WM_USER + 1, 0, WM_LBUTTONDOWN);
        ::PostMessageA(window, WM_USER + 1, 0, WM_LBUTTONUP);
    }
}

std::string SystemFolder()
{
    char folder[MAX_PATH] = {};
    ::GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\";
}

bool ClassesKeyExists(const char* path)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

class DeployrunPagesTest : public DeployrunProcessTest
{
protected:
    void SetUp() override
    {
        DeployrunProcessTest::SetUp();
        m_tree = m_work + "tree";
        // Wine counts a dot folder as hidden.
        for (const char* folder : {"Alpha\\Inner", "Beta", ".hidden"})
            fs::create_directories(m_tree + "\\" + folder);
    }

    // The resource archive: the probe plug-in that saves the variables, and the pages.
    std::string Archive(const std::vector<TinyEntry>& pages)
    {
        std::vector<TinyEntry> entries = pages;
        entries.push_back(
            {u"setup_probe_plugin.dll", ReadFile(BinDir() + "setup_probe_plugin.dll")});
        const std::vector<std::uint8_t> archive = standins::archive::testing::WriteTiny7z(entries);
        const std::string path = m_work + "pages.res";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        return path;
    }

    std::string m_tree;
};

TEST_F(DeployrunPagesTest, ShellPageFollowsClicksAndTheDiskAndGoesIntoTheTrayAndBack)
{
    const std::string script = "Set Variable | FOLDER | " + m_tree +
                               "\\Alpha\n"
                               "Set Variable | LISTED | " +
                               m_tree +
                               "\\Alpha\n"
                               "Set Variable | COMBO | " +
                               m_tree +
                               "\n"
                               "System Tray | FALSE | TRUE | FALSE | FALSE\n"
                               "Display Dialog | Shell | RESULT | TRUE | | |\n";
    SetupImage image = Image(script + SaveStatement(), PluginProject());
    image.resourceArchiveSource =
        Archive({{u"Shell.dfm", BinaryPage(ShellPage())}, {u"Shell.dfm.qbrf", ""}});
    const std::string program = Write(image);

    std::vector<std::string> failures;
    const auto check = [&failures](bool ok, const std::string& what) {
        if (!ok)
            failures.push_back(what);
        return ok;
    };
    std::atomic<bool> done{false};
    std::string editAfterClick;
    std::thread user([&] {
        PageWindow page;
        if (!check(
                WaitFor([&] { return (page = FindShellPage(program)).window != nullptr; }, 60000),
                "no page with a shell tree, list and edit came up"))
            return;
        check(TextOf(page.edit) == m_tree + "\\Alpha", "the edit did not show FOLDER");
        // The page may not be closed: its Close command is greyed and a close is refused.
        check(
            ::GetMenuState(::GetSystemMenu(page.window, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED,
            "the page's Close command was not greyed");
        ::PostMessageA(page.window, WM_CLOSE, 0, 0);
        ::Sleep(500);
        check(::IsWindowVisible(page.window), "the page closed");
        // The lists show the folder that holds LISTED's one: Alpha, Beta and the hidden folder,
        // which the page file's options leave out of the second list.
        const auto count = [](HWND list) { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); };
        check(WaitFor([&] { return count(page.list) == 3; }),
              "the list did not show the three folders of the tree");
        check(count(page.plainList) == 2, "the list without hidden items showed " +
                                              std::to_string(count(page.plainList)) + " items");

        // A click on Beta, Alpha's sibling below it.
        const HTREEITEM alpha = TreeItem(page.tree, TVGN_CARET, nullptr);
        const HTREEITEM beta = alpha ? TreeItem(page.tree, TVGN_NEXT, alpha) : nullptr;
        if (check(beta != nullptr, "the tree had no folder after the selected one")) {
            ClickTreeItem(page.tree, beta);
            check(WaitFor([&] { return TextOf(page.edit) == m_tree + "\\Beta"; }),
                  "the edit did not follow the click (it shows \"" + TextOf(page.edit) + "\")");
            editAfterClick = TextOf(page.edit);
        }

        // A folder made on disk appears in the list.
        fs::create_directory(m_tree + "\\Gamma");
        check(WaitFor([&] { return count(page.list) == 4 && count(page.plainList) == 3; }),
              "a folder made on disk did not appear in the lists");

        // Minimized while the icon shows: into the notification area, and back by its icon.
        ::PostMessageA(page.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (check(WaitFor([&] { return !::IsWindowVisible(page.window); }),
                  "the minimized page stayed on the taskbar")) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(page.window, &process);
            ClickTrayIcon(process);
            check(
                WaitFor([&] { return ::IsWindowVisible(page.window) && !::IsIconic(page.window); }),
                "a click on the icon did not bring the page back");
        }
        ::PostMessageA(page.next, BM_CLICK, 0, 0);
        done = true;
    });
    const testsupport::ProcessResult result = Run(program);
    user.join();
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(done);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.messageBoxes.empty());
    const auto saved = Saved();
    EXPECT_EQ(saved.count("FOLDER") ? saved.at("FOLDER") : "", m_tree + "\\Beta");
    EXPECT_EQ(saved.count("RESULT") ? saved.at("RESULT") : "", "NEXT");
}

TEST_F(DeployrunPagesTest, ASilentRunLeavesVariablesSystemFolderAndRegistryAlone)
{
    const std::string system = SystemFolder();
    const bool flashBefore = fs::exists(system + "flash.ocx");
    const bool copyBefore = fs::exists(system + "myflash.ocx");
    const bool classBefore = ClassesKeyExists(kFlashClassKey);
    SetupImage image = Image("Set Variable | FOLDER | " + m_tree +
                                 "\\Alpha\n"
                                 "Display Dialog | Silent | RESULT | TRUE | | |\n" +
                                 SaveStatement(),
                             PluginProject());
    // A player and a movie the page would register and play.
    image.resourceArchiveSource = Archive({{u"Silent.dfm", BinaryPage(SilentPage())},
                                           {u"Silent.dfm.qbrf", ""},
                                           {u"movie.swf", "FWS\x06 not a movie"},
                                           {u"flash.ocx", "MZ not a player"}});
    const testsupport::ProcessResult result = Run(Write(image), "/s");
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.messageBoxes.empty());
    const auto saved = Saved();
    EXPECT_EQ(saved.count("FOLDER") ? saved.at("FOLDER") : "", m_tree + "\\Alpha");
    EXPECT_EQ(saved.count("PICKED"), 0u);
    EXPECT_EQ(saved.count("RESULT") ? saved.at("RESULT") : "", "NEXT");
    EXPECT_EQ(fs::exists(system + "flash.ocx"), flashBefore);
    EXPECT_EQ(fs::exists(system + "myflash.ocx"), copyBefore);
    EXPECT_EQ(ClassesKeyExists(kFlashClassKey), classBefore);
}

}  // namespace
