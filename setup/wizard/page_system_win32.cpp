/*
 * Implements the wizard pages' system services with Win32 calls: file and folder tests, the
 * current directory, reading a file as lines, screen and version queries, page-owned question and
 * folder boxes, sounds, and starting programs or shell targets whose process handles go to
 * engine::StartedProgramOf. Memo windows are watched by installing MemoProc as a window subclass,
 * with this object as its reference data. WatchMemo, UnwatchMemo, MemoProc and the destructor
 * share the m_watched map from window to handler. Each control-based call first gets the control's
 * window with ui::WindowOf, and does nothing or returns no value when the control has none.
 */
#include "setup/wizard/page_system_win32.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/common_controls_win32.h"
#include "core/library_function_win32.h"
#include "core/unique_handle.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/unwaited_programs_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/ui/controls/tree_view_window_win32.h"
#include "setup/ui/framework/window_peer_win32.h"
#include "setup/wizard/pool_template.h"

namespace setup::wizard {

namespace {

// Identifies this object's subclass on a memo window; installing and removing must pass the same
// id together with MemoProc, so removal detaches only this subclass.
constexpr UINT_PTR kMemoSubclassId = 0x5151;

}  // namespace

Win32PageSystem::Win32PageSystem()
{
    // A missing disk in a drive the pages look at must not stop the setup with a system box.
    ::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS);
}

Win32PageSystem::~Win32PageSystem()
{
    // Detaches MemoProc from each window still watched, so no subclass keeps a pointer to this
    // object after it is gone; windows already destroyed were erased by MemoProc on WM_NCDESTROY.
    for (const auto& [window, handled] : m_watched)
        core::RemoveWindowSubclass(window, &MemoProc, kMemoSubclassId);
}

bool Win32PageSystem::DirectoryExists(const std::string& path)
{
    // A path that cannot be queried (missing, malformed or unreachable) gives
    // INVALID_FILE_ATTRIBUTES and counts as no directory; FileExists below is the mirror test, so
    // a path passes at most one of the two.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32PageSystem::FileExists(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Win32PageSystem::CurrentDirectory()
{
    char buffer[MAX_PATH + 1] = {};
    // GetCurrentDirectoryA returns the length without the terminator on success, or the size it
    // needs when the buffer is too small; 0 or a length not below the buffer size gives an empty
    // string, so an overlong path reads as empty rather than cut short.
    const DWORD length = ::GetCurrentDirectoryA(sizeof buffer, buffer);
    return length && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// Failure is ignored, so callers cannot tell whether the directory changed.
void Win32PageSystem::SetCurrentDirectory(const std::string& path)
{
    ::SetCurrentDirectoryA(path.c_str());
}

std::vector<std::string> Win32PageSystem::ReadLines(const std::string& path)
{
    // Binary mode lets both LF and CRLF endings reach the splitting loop unchanged; a file that
    // cannot be opened throws rtl::Exception naming the path.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw rtl::Exception("Cannot open file \"" + path +
                             "\". The system cannot find the file "
                             "specified");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on '\n' and drops one trailing '\r' per line. Example: "a\r\nb\n" gives {"a", "b"},
    // because the final newline moves start to the end and no empty last line is added, while
    // "a\n\nb" keeps the empty middle line; an empty file gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

int Win32PageSystem::ScreenWidth()
{
    return ::GetSystemMetrics(SM_CXSCREEN);
}

int Win32PageSystem::ScreenHeight()
{
    return ::GetSystemMetrics(SM_CYSCREEN);
}

int Win32PageSystem::WindowsMajorVersion()
{
    // GetVersion keeps the major number in the low byte of its low word; a low word of 0x0106
    // gives 6.
    return LOBYTE(LOWORD(::GetVersion()));
}

bool Win32PageSystem::AskYesNo(TPoolTemplate& page, const std::string& text,
                               const std::string& caption)
{
    // Owned by the page's window, so the box is modal to it; MB_DEFBUTTON2 makes No the default,
    // so Enter answers no and only an explicit Yes returns true.
    return ::MessageBoxA(ui::WindowOf(page), text.c_str(), caption.c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::string> Win32PageSystem::BrowseForFolder(TPoolTemplate& page)
{
    // Both text arguments are empty and the page owns the picker; a cancelled picker gives no
    // value rather than an empty path.
    const auto [chosen, folder] = engine::BrowseForFolder("", "", ui::WindowOf(page));
    if (!chosen)
        return std::nullopt;
    return folder;
}

void Win32PageSystem::PlaySoundFile(const std::string& path)
{
    // Bound on first use: the multimedia library would otherwise load (and save its codec list
    // at exit) in every run, while only pages with a sound use it.
    static const auto play =
        core::LibraryFunction<decltype(&::sndPlaySoundA)>(L"winmm.dll", "sndPlaySoundA");
    // A missing winmm.dll or export leaves play empty and the sound is skipped without a message;
    // SND_ASYNC returns at once while the sound plays.
    if (play)
        play(path.c_str(), SND_ASYNC);
}

std::optional<engine::StartedProgram> Win32PageSystem::StartProgram(const std::string& program,
                                                                    const std::string& parameters)
{
    // CreateProcessA takes the command line as a writable buffer, hence the non-const string;
    // because the program is also passed as the application name, no search path is used to find
    // it.
    std::string commandLine = QuotedCommandLine(program, parameters);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        return std::nullopt;
    // The guards close both handles when this returns, so StartedProgramOf is called while the
    // process handle is still open; the thread handle is only closed.
    const core::UniqueThread thread(process.hThread);
    const core::UniqueProcess owned(process.hProcess);
    return engine::StartedProgramOf(owned.Get());
}

std::optional<engine::StartedProgram> Win32PageSystem::OpenWithShell(const std::string& target)
{
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // SEE_MASK_NOCLOSEPROCESS asks for the started process's handle; the shell may leave hProcess
    // null, for example when an already running program takes the target, and that null is passed
    // on.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExA(&info))
        return std::nullopt;
    const core::UniqueProcess owned(info.hProcess);
    return engine::StartedProgramOf(owned.Get());
}

void Win32PageSystem::WatchMemo(ui::TCustomMemo& memo,
                                std::function<void(unsigned message)> handled)
{
    HWND window = ui::WindowOf(memo);
    if (!window)
        return;
    // A second call for the same window replaces its handler; installing the same proc and id
    // again updates only the reference data.
    m_watched[window] = std::move(handled);
    core::SetWindowSubclass(window, &MemoProc, kMemoSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void Win32PageSystem::UnwatchMemo(ui::TCustomMemo& memo)
{
    HWND window = ui::WindowOf(memo);
    // The subclass is removed only when the window was watched, so unwatching twice, or a memo
    // without a window, does nothing.
    if (!window || !m_watched.erase(window))
        return;
    core::RemoveWindowSubclass(window, &MemoProc, kMemoSubclassId);
}

std::optional<ScrollState> Win32PageSystem::VerticalScroll(ui::TCustomMemo& memo)
{
    HWND window = ui::WindowOf(memo);
    if (!window)
        return std::nullopt;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(window, SB_VERT, &info))
        return ScrollState{};  // no scroll bar: everything is in view
    return ScrollState{info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
}

std::optional<PagePosition> Win32PageSystem::WindowPosition(ui::TCustomForm& form)
{
    RECT rect{};
    HWND window = ui::WindowOf(form);
    if (!window || !::GetWindowRect(window, &rect))
        return std::nullopt;
    return PagePosition{rect.left, rect.top};
}

bool Win32PageSystem::IsOnNodeIcon(ui::TTreeView& tree, int x, int y)
{
    HWND window = ui::WindowOf(tree);
    if (!window)
        return false;
    TVHITTESTINFO hit{};
    // x and y are the tree's client coordinates, as TVM_HITTEST expects; the result is true only
    // when an item was hit on its icon, not on its label, button or indent.
    hit.pt = {x, y};
    ::SendMessageA(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.hItem && (hit.flags & TVHT_ONITEMICON);
}

ui::TPoint Win32PageSystem::CursorPosition()
{
    // If GetCursorPos fails the point stays at (0, 0).
    POINT point{};
    ::GetCursorPos(&point);
    return {point.x, point.y};
}

std::optional<ui::TPoint> Win32PageSystem::NodeTextCorner(ui::TTreeView& tree, ui::TTreeNode& node)
{
    HWND window = ui::WindowOf(tree);
    HTREEITEM item = window ? ui::TreeItemOf(window, &node) : nullptr;
    RECT rect{};
    // TVM_GETITEMRECT takes the item in the rectangle it fills; TRUE asks for the text's.
    std::memcpy(&rect, &item, sizeof item);
    // A tree without a window gives a null item, so no message is sent and no corner is returned.
    if (!item || !::SendMessageA(window, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)))
        return std::nullopt;
    // The bottom-right of the node's text, converted from tree client coordinates to screen
    // coordinates.
    POINT corner{rect.right, rect.bottom};
    ::ClientToScreen(window, &corner);
    return ui::TPoint{corner.x, corner.y};
}

// SetErrorMode returns the previous mode, so reading it with 0 and writing it back with the flag
// added keeps any other flags already set; the constructor does the same.
void Win32PageSystem::FailCriticalErrorsSilently()
{
    ::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS);
}

// GetSystemMenu with TRUE first resets the system menu to its default; Close is then greyed in the
// fresh copy, so each call starts from the default menu.
void Win32PageSystem::GreyCloseCommand(ui::TCustomForm& form)
{
    HWND window = ui::WindowOf(form);
    if (!window)
        return;
    ::GetSystemMenu(window, TRUE);
    ::EnableMenuItem(::GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

// The title is the executable's name without folder or extension: C:\Setup\setup.exe gives
// "setup", and a name with no separator or dot is kept whole. The top-level TApplication window
// with that title is hidden unless its handle equals except.
void Win32PageSystem::HideApplicationWindow(std::uintptr_t except)
{
    // The hidden window of a setup program built with the class framework, titled after it.
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string title = path;
    title = title.substr(title.find_last_of("\\/") + 1);
    title = title.substr(0, title.find_last_of('.'));
    HWND window = ::FindWindowA("TApplication", title.c_str());
    if (window && reinterpret_cast<std::uintptr_t>(window) != except)
        ::ShowWindow(window, SW_HIDE);
}

void Win32PageSystem::MinimizeWindow(ui::TCustomForm& form)
{
    if (HWND window = ui::WindowOf(form))
        ::ShowWindow(window, SW_MINIMIZE);
}

bool Win32PageSystem::IsMinimized(ui::TCustomForm& form)
{
    HWND window = ui::WindowOf(form);
    return window && ::IsIconic(window);
}

std::optional<int> Win32PageSystem::SelectionLength(ui::TCustomEdit& edit)
{
    HWND window = ui::WindowOf(edit);
    if (!window)
        return std::nullopt;
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    // EM_GETSEL fills the start and end character positions; their difference is 0 when nothing is
    // selected.
    return static_cast<int>(end) - static_cast<int>(start);
}

LRESULT CALLBACK Win32PageSystem::MemoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data) noexcept
{
    // The memo's own procedure runs first, so a handler sees the memo after it has processed the
    // message, for example after a scroll has moved.
    const LRESULT result = core::DefSubclassProc(window, message, wParam, lParam);
    auto* self = reinterpret_cast<Win32PageSystem*>(data);
    // The window is being destroyed: the subclass is removed and its entry erased, so neither the
    // destructor nor UnwatchMemo later uses the dead handle.
    if (message == WM_NCDESTROY) {
        core::RemoveWindowSubclass(window, &MemoProc, kMemoSubclassId);
        self->m_watched.erase(window);
        return result;
    }
    const auto found = self->m_watched.find(window);
    if (found != self->m_watched.end()) {
        // The procedure is noexcept, so an exception escaping it would end the program; every
        // exception from a handler is caught here.
        try {
            const auto handled = found->second;  // the handler may unwatch the memo
            handled(message);
        } catch (...) {
            // A rule that fails leaves the memo as it was.
        }
    }
    return result;
}

}  // namespace setup::wizard
