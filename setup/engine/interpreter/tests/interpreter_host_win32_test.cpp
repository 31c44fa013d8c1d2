/*
 * Checks the Win32 host base against the real system. SystemHost stubs every override with a
 * do-nothing answer, so only the base class's own registry, file, clock and message code runs.
 * Each test compares the host's answers with what the Windows API reports directly, using real
 * registry values, scratch files or a message-only window. The registry test deletes the value it
 * leaves behind, and the window test destroys its window and unregisters its class.
 */
#include "setup/engine/interpreter/interpreter_host_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "core/unique_handle.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

// The services a derived host still has to supply are not exercised here.
class SystemHost : public Win32InterpreterHostBase
{
public:
    // The base is constructed with a callable returning a caption text; a constant is enough here.
    SystemHost() : Win32InterpreterHostBase([] { return std::string("Caption"); }) {}
    void Trace(const std::string&) override {}
    void AddMSIProperty(const std::string&, const std::string&) override {}
    std::string UserLanguageName() override { return {}; }
    std::string GetCacheRoot(bool) override { return {}; }
    std::optional<std::string> InstalledLanguage(const std::string&) override { return {}; }
    std::string ReadUninstallString(const std::string&, bool) override { return {}; }
    bool PrepareOverrideRoot(const std::string&, std::string&) override { return false; }
    void RemoveOverrideFolders() override {}
    void LoadLanguageStrings(const std::string&) override {}
    LanguageChoice ShowLanguageForm(const std::vector<std::string>&, int) override { return {}; }
    void ReleaseDialog(const std::string&) override {}
    void PrepareDialog(const std::string&, std::uintptr_t) override {}
    PageResult ShowDialog(const std::string&, bool) override { return {}; }
    void HideDialog(const std::string&) override {}
    int CheckCancel() override { return 0; }
    void PublishProgress(const std::string&, int) override {}
};

TEST(Win32InterpreterHost, DeletesTheResumeValue)
{
    const char* runKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    const char value[] = "resume";
    // Both values are written under each root in turn, so the host's deletion must reach the
    // current user's Run key and the machine's. Writing below HKEY_LOCAL_MACHINE needs write
    // rights there; without them the ASSERT stops the test.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        core::UniqueKey key;
        ASSERT_EQ(::RegCreateKeyExA(root, runKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(),
                                    nullptr),
                  ERROR_SUCCESS);
        // sizeof value counts the terminating zero (7 bytes for "resume"), which REG_SZ data
        // includes.
        ASSERT_EQ(::RegSetValueExA(key.Get(), "ZZ1A2B3C", 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(value), sizeof value),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExA(key.Get(), "ZZ1A2B3D", 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(value), sizeof value),
                  ERROR_SUCCESS);
        // A temporary host is enough, and the value is then queried through the key handle the
        // test still holds open.
        SystemHost().DeleteRunValue("ZZ1A2B3C");
        EXPECT_EQ(::RegQueryValueExA(key.Get(), "ZZ1A2B3C", nullptr, nullptr, nullptr, nullptr),
                  ERROR_FILE_NOT_FOUND);
        // Another product's resume value stays.
        EXPECT_EQ(::RegQueryValueExA(key.Get(), "ZZ1A2B3D", nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        ::RegDeleteValueA(key.Get(), "ZZ1A2B3D");
    }
}

TEST(Win32InterpreterHost, ReadsFiles)
{
    SystemHost host;
    const testsupport::ScratchFolder scratch;
    const std::string root = scratch.Make("host\\a");
    // The text mixes CRLF, a bare LF and two bare CRs, and it is written in binary so no newline
    // translation happens. The expected lines show that each of these ends a line, so "\r\r"
    // yields an empty line before "five".
    std::ofstream(root + "\\lines.txt", std::ios::binary) << "one\r\ntwo\nthree\r\rfive";
    EXPECT_TRUE(host.FileExists(root + "\\lines.txt"));
    // The folder exists but is no file, so FileExists must answer false for a directory.
    EXPECT_FALSE(host.FileExists(root));
    // A wildcard mask must give full paths, not bare file names.
    EXPECT_EQ(host.FindFiles(root + "\\lines.*"), std::vector<std::string>{root + "\\lines.txt"});
    EXPECT_EQ(host.ReadLines(root + "\\lines.txt"),
              (std::vector<std::string>{"one", "two", "three", "", "five"}));
    // A missing file raises rather than yielding no lines.
    EXPECT_THROW(host.ReadLines(root + "\\missing.txt"), std::exception);
}

// The registry as another reader sees it; empty when the value is missing or not text.
std::string CurrentVersionText(const char* valueName)
{
    char buffer[1024] = {};
    DWORD size = sizeof buffer;
    // RRF_NOEXPAND takes a REG_EXPAND_SZ value without expanding it, so the stored text is
    // compared. A value larger than the buffer fails with ERROR_MORE_DATA and also gives an empty
    // text.
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                       valueName, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                       buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}

TEST(Win32InterpreterHost, AnswersSystemFacts)
{
    SystemHost host;
    // Both sides read the same values, so the test holds whatever the machine stores; a missing
    // value must come back empty from the host as well.
    EXPECT_EQ(host.RegisteredOwner(), CurrentVersionText("RegisteredOwner"));
    EXPECT_EQ(host.RegisteredOrganization(), CurrentVersionText("RegisteredOrganization"));
    // No lines for empty text, and no empty line after a final line break.
    EXPECT_EQ(SplitTextLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitTextLines("a\r\n"), std::vector<std::string>{"a"});
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string TwoDigits(int number)
{
    // Only the number's last two digits are kept: 2026 gives "26", 7 gives "07".
    return std::string(1, static_cast<char>('0' + number / 10 % 10)) +
           static_cast<char>('0' + number % 10);
}

// Whatever the locale's formats, the short date holds the day and the year's last two digits and
// the long time holds the minute; the clock may tick over between the two readings.
TEST(Win32InterpreterHost, GivesTodaysDateAndTheTimeNow)
{
    SystemHost host;
    SYSTEMTIME before{};
    ::GetLocalTime(&before);
    const std::string date = host.ShortDateText();
    const std::string time = host.LongTimeText();
    SYSTEMTIME after{};
    ::GetLocalTime(&after);
    // The day is searched for unpadded, and "5" is also found inside "05". Checking against the
    // readings taken before and after covers a day, year or minute that changes between them.
    const auto dateOf = [&](const SYSTEMTIME& now) {
        return Contains(date, std::to_string(now.wDay)) && Contains(date, TwoDigits(now.wYear));
    };
    const auto timeOf = [&](const SYSTEMTIME& now) {
        return Contains(time, TwoDigits(now.wMinute));
    };
    EXPECT_TRUE(dateOf(before) || dateOf(after)) << date;
    EXPECT_TRUE(timeOf(before) || timeOf(after)) << time;
    // A host that returned the same text for the date and the time would fail here.
    EXPECT_NE(date, time);
}

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        // GWLP_USERDATA holds the address of the test's counter, set after the window is created,
        // and each WM_APP adds one to it.
        ++*reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// What is queued is dispatched; a quit request stays queued for the loop that owns it.
TEST(Win32InterpreterHost, ProcessMessagesDispatchesTheQueueAndKeepsAQuit)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &CountingWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"InterpreterHostCounting";
    // RegisterClassW returns 0 on failure, for example when the class name is already registered
    // in this process.
    ASSERT_NE(::RegisterClassW(&windowClass), 0);
    // HWND_MESSAGE makes a message-only window, which is never shown but still receives posted
    // messages.
    core::UniqueWindow window(::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                                HWND_MESSAGE, nullptr, windowClass.hInstance,
                                                nullptr));
    ASSERT_TRUE(window);
    int dispatched = 0;
    ::SetWindowLongPtrW(window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));
    ::PostMessageW(window.Get(), WM_APP, 0, 0);
    ::PostMessageW(window.Get(), WM_APP, 0, 0);
    ::PostQuitMessage(7);

    // Two WM_APP messages and a WM_QUIT with exit code 7 are queued on this thread before the pump
    // runs.
    SystemHost().ProcessMessages();

    EXPECT_EQ(dispatched, 2);
    MSG quit{};
    // PM_REMOVE takes the quit off the queue, so it does not reach later code on this thread; its
    // wParam carries the code given to PostQuitMessage.
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
    // The window is destroyed before its class is unregistered, because UnregisterClassW fails
    // while windows of the class still exist.
    window.Reset();
    ::UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

}  // namespace
}  // namespace setup::engine
