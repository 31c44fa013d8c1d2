// The update dialogs on a real display (the test session's Xvfb): the information dialog's
// controls for an offered update, and the download dialog's run to the installer's start.
#include "suite/common/tests/suite_test_support.h"
#include "suite/update/refreshkit_dialogs_win32.h"
#include "suite/update/resource_ids.h"
#include "tests/support/display_win32.h"
#include "tests/support/loopback_http_server_win32.h"
#include "tests/support/scratch_folder_win32.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace update {
namespace {

using suite::testing::LanguageFixtureFolder;
using suite::testing::RecordingMessages;

// Records each Launch call as one "path|parameters" string and starts nothing, so a test can
// compare both arguments in one check, such as the scratch installer path joined to "/S".
class RecordingLauncher final : public IInstallerLauncher
{
public:
    void Launch(const std::wstring& path, const std::wstring& parameters) override
    {
        launched.push_back(path + L"|" + parameters);
    }
    // The fixture holds one launcher for all cases of a test, so the download test clears this
    // before each case.
    std::vector<std::wstring> launched;
};

// Answers this process's message boxes with OK and keeps their texts, while it lives.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        // Polls every top-level window every 50 ms until the destructor sets m_stop, so boxes
        // shown while the product's dialog blocks the test thread still get answered from here.
        m_thread = std::thread([this] {
            while (!m_stop) {
                ::EnumWindows(&BoxAnswerer::Visit, reinterpret_cast<LPARAM>(this));
                ::Sleep(50);
            }
        });
    }
    ~BoxAnswerer()
    {
        // Set before the join so the loop ends; the join waits for a pass already under way, after
        // which nothing touches lock or texts any more.
        m_stop = true;
        m_thread.join();
    }
    // Returns a copy made under the lock, so the caller can read it while the polling thread keeps
    // appending.
    std::vector<std::wstring> Texts()
    {
        std::lock_guard guard(lock);
        return texts;
    }
    std::mutex lock;
    // Holds one "caption|body" entry per answered box, in the order the passes found them; guarded
    // by lock.
    std::vector<std::wstring> texts;

private:
    // EnumWindows callback; it always returns TRUE, so every top-level window is visited on each
    // pass.
    static BOOL CALLBACK Visit(HWND window, LPARAM parameter)
    {
        auto* self = reinterpret_cast<BoxAnswerer*>(parameter);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        wchar_t className[32] = {};
        ::GetClassNameW(window, className, 32);
        HWND text = ::GetDlgItem(window, 0xFFFF);
        // Only visible windows of this process with the dialog class "#32770" and a child of ID
        // 0xFFFF are answered; any other window is passed over.
        if (process != ::GetCurrentProcessId() || std::wstring(className) != L"#32770" || !text ||
            !::IsWindowVisible(window))
            return TRUE;
        // Body and caption are cut to 511 and 127 characters by these buffers.
        wchar_t body[512] = {};
        ::GetWindowTextW(text, body, 512);
        wchar_t caption[128] = {};
        ::GetWindowTextW(window, caption, 128);
        {
            std::lock_guard guard(self->lock);
            // Recorded before OK is posted, e.g. "update_name@DE|down_exit@DE" for the finished
            // download.
            self->texts.push_back(std::wstring(caption) + L"|" + body);
        }
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ::Sleep(100);
        return TRUE;
    }
    // Atomic because the test thread writes it in the destructor while the polling thread reads
    // it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Each test starts with Refreshkit.dll loaded, language number 3 written under the redirected user
// root, a language client over the "three" fixtures, and settings offering 7.2 over an installed
// 7.1.
class RefreshkitDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test here shows the product's dialogs: with a display they must be made.
        if (!testsupport::DisplayAvailable())
            GTEST_SKIP() << testsupport::kNoDisplay;
        m_module = ::LoadLibraryW((suite::testing::ProgramFolder() + L"Refreshkit.dll").c_str());
        // The error is read right after the load, before the assertion's streaming can change it.
        const DWORD loadError = m_module ? 0 : ::GetLastError();
        ASSERT_NE(m_module, nullptr) << "Refreshkit.dll did not load: error " << loadError;
        // The texts the tests expect end in "@DE"; they come from this language number and the
        // "three" fixture folder.
        DWORD number = 3;
        ASSERT_TRUE(m_user.Write(L"Software\\Vontar Security\\Common", L"CurrentLanguage",
                                 REG_DWORD, &number, sizeof(number)));
        m_languages = std::make_unique<suite::CVNTLanguageClient>(
            m_locator, m_messages,
            suite::LanguageClientSetup{L"LingotextUpdate_*.dll", L"7.0.0.0",
                                       suite::LanguageLibraryUse::KeepLoaded});
        // Without language files no dialog text could match, so the test stops here.
        ASSERT_TRUE(m_languages->HasLanguages());
        m_settings.productTitle = L"Vontar Suite";
        m_settings.installedVersion = L"7.1";
        m_settings.version = L"7.2";
        m_settings.updateStatus = L"1";
        m_settings.httpStatus = 200;
        // The list's size column is expected as "0.06": 65537 / 1048576 = 0.0625, shown to two
        // places.
        m_settings.size = 65537;
        m_settings.releaseDate = L"2026-12-01";
    }
    void TearDown() override
    {
        // The language client is released before the module is freed, the reverse of SetUp's
        // order.
        m_languages.reset();
        if (m_module)
            ::FreeLibrary(m_module);
    }

    // Reads at most 511 characters; a longer text is cut.
    static std::wstring TextOf(HWND window)
    {
        wchar_t text[512] = {};
        ::GetWindowTextW(window, text, 512);
        return text;
    }

    HMODULE m_module = nullptr;
    suite::testing::RedirectedRoot m_user{HKEY_CURRENT_USER};
    suite::testing::FixedLocator m_locator{LanguageFixtureFolder(L"three"), L"C:\\nowhere\\"};
    RecordingMessages m_messages;
    std::unique_ptr<suite::CVNTLanguageClient> m_languages;
    // SetUp fills it; tests add URLs and paths, and the information dialog writes scaleX and
    // scaleY back into it, which the first test reads.
    CRefreshkitSettings m_settings;
    RecordingLauncher m_launcher;
};

TEST_F(RefreshkitDialogs, InformationDialogOffersTheUpdate)
{
    const DialogServices services{m_settings, *m_languages, m_launcher, m_module};
    // Made without a modal loop, so the test reads its controls directly and destroys it itself.
    HWND dialog = CreateContactDialog(services, nullptr);
    ASSERT_NE(dialog, nullptr) << "the information dialog could not be made";
    EXPECT_EQ(TextOf(dialog), L"update_name@DE");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_CONTACT_EXTENDED_BUTTON)));
    HWND list = ::GetDlgItem(dialog, IDC_CONTACT_LIST);
    // One row for the one offered product; its three columns are name, status and size.
    ASSERT_EQ(ListView_GetItemCount(list), 1);
    EXPECT_TRUE(ListView_GetCheckState(list, 0));
    wchar_t cell[128] = {};
    ListView_GetItemText(list, 0, 0, cell, 128);
    EXPECT_EQ(std::wstring(cell), L"Vontar Suite");
    ListView_GetItemText(list, 0, 1, cell, 128);
    EXPECT_EQ(std::wstring(cell), L"contact_update_available@DE");
    ListView_GetItemText(list, 0, 2, cell, 128);
    EXPECT_EQ(std::wstring(cell), L"0.06");
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_CONTACT_INFORMATION)), L"contact_ex_info@DE");
    // The factors are the client area over the design size (Wine's dialog font is not Windows').
    RECT client;
    ::GetClientRect(dialog, &client);
    // The factors are the client size over 594 by 397, so a 594-wide client gives exactly 1.0.
    EXPECT_FLOAT_EQ(m_settings.scaleX, client.right / 594.0f);
    EXPECT_FLOAT_EQ(m_settings.scaleY, client.bottom / 397.0f);
    ::DestroyWindow(dialog);
}

// A 200 answer ends with one launch and a down_exit box and returns false; a 404 returns true,
// launches nothing and shows no_internet.
TEST_F(RefreshkitDialogs, DownloadRunsToTheInstallerOrReportsNoConnection)
{
    testsupport::LoopbackHttpServer server(
        {{"/files/setup.exe", 200, std::string(65537, 'x')}, {"/files/gone.exe", 404, "gone"}});
    ASSERT_TRUE(server.Started());
    testsupport::ScratchFolder scratch;
    // cancelled is ShowDownloadDialog's expected return, box the first recorded "caption|body",
    // launches the expected launch count.
    struct Case
    {
        const char* path;
        bool cancelled;
        const wchar_t* box;
        std::size_t launches;
    };
    const Case cases[] = {
        {"/files/setup.exe", false, L"update_name@DE|down_exit@DE", 1},
        {"/files/gone.exe", true, L"update_name@DE|no_internet@DE", 0},
    };
    for (const Case& c : cases) {
        m_launcher.launched.clear();
        m_settings.downloadUrl = server.WideUrl(c.path);
        // Both cases write to the same scratch path.
        m_settings.localInstallerPath = scratch / L"setup.exe";
        m_settings.installerParameters = L"/S";
        const DialogServices services{m_settings, *m_languages, m_launcher, m_module};
        // One answerer per case, made before the call that runs the dialog on this thread, so each
        // case records only its own boxes.
        BoxAnswerer answerer;
        EXPECT_EQ(ShowDownloadDialog(services, nullptr), c.cancelled) << c.path;
        ASSERT_EQ(m_launcher.launched.size(), c.launches) << c.path;
        if (c.launches) {
            // Same format as RecordingLauncher: path, "|", then the parameters set above.
            EXPECT_EQ(m_launcher.launched[0], scratch / L"setup.exe" + L"|/S");
        }
        const auto texts = answerer.Texts();
        ASSERT_FALSE(texts.empty()) << c.path;
        // Only the first box is compared; later ones may follow.
        EXPECT_EQ(texts[0], c.box) << c.path;
    }
}

TEST_F(RefreshkitDialogs, CancelDuringTheDownloadLeavesThePartialFile)
{
    testsupport::LoopbackHttpServer server(
        {{"/files/setup.exe", 200, std::string(2 * 1048576, 'x'), 0, 100}});
    ASSERT_TRUE(server.Started());
    testsupport::ScratchFolder scratch;
    m_settings.downloadUrl = server.WideUrl("/files/setup.exe");
    m_settings.localInstallerPath = scratch / L"setup.exe";
    // Matches the served body, 2 * 1048576 = 2097152 bytes.
    m_settings.size = 2 * 1048576;
    const DialogServices services{m_settings, *m_languages, m_launcher, m_module};
    // Joins the high and low halves into a 64-bit size; 0 while the file does not exist yet.
    const auto fileSize = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (!::GetFileAttributesExW((scratch / L"setup.exe").c_str(), GetFileExInfoStandard, &data))
            return std::uint64_t{0};
        return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    };
    // Tries up to 200 times at 50 ms, about 10 s; Cancel is posted only once the file has bytes,
    // so it lands mid-download.
    std::thread canceller([&] {
        for (int i = 0; i < 200; ++i) {
            ::Sleep(50);
            HWND dialog = ::FindWindowW(L"#32770", L"down_downloading@DE");
            if (dialog && fileSize() > 0) {
                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_DOWNLOAD_CANCEL, BN_CLICKED), 0);
                return;
            }
        }
    });
    BoxAnswerer answerer;
    EXPECT_TRUE(ShowDownloadDialog(services, nullptr));
    // Joined only after the dialog returned, whether or not the cancel was posted.
    canceller.join();
    EXPECT_TRUE(m_launcher.launched.empty());
    EXPECT_TRUE(answerer.Texts().empty());
    EXPECT_GT(fileSize(), 0u);
    // Some but not all bytes: the partial file stays behind.
    EXPECT_LT(fileSize(), 2u * 1048576);
}

// Pause and Scroll Lock key-downs on the list each show one diagnostic box; the same VK_PAUSE
// value under another message, or another key, shows none.
TEST_F(RefreshkitDialogs, DiagnosticKeysOnlyAsKeys)
{
    // The Pause box shows "Status: 200" from SetUp's httpStatus as caption and this answer as
    // body; the Scroll Lock box shows this request URL with an empty caption.
    m_settings.answer = L"[x]\r\nversion=7.2\r\n";
    m_settings.requestUrl = L"http://127.0.0.1:1/update?productid=17";
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM key;
        std::vector<std::wstring> boxes;
    };
    const Case cases[] = {
        {"pause", WM_KEYDOWN, VK_PAUSE, {L"Status: 200|[x]\r\nversion=7.2\r\n"}},
        {"scroll lock", WM_KEYDOWN, VK_SCROLL, {L"|http://127.0.0.1:1/update?productid=17"}},
        {"another message with the same number", WM_USER + 5, VK_PAUSE, {}},
        {"another key", WM_KEYDOWN, VK_F1, {}},
    };
    for (const Case& c : cases) {
        const DialogServices services{m_settings, *m_languages, m_launcher, m_module};
        BoxAnswerer answerer;
        // Waits up to 100 × 50 ms for the dialog, posts the case's message to the list, allows 700
        // ms for any box to be answered, then closes the dialog with Cancel.
        std::thread poster([&] {
            HWND dialog = nullptr;
            for (int i = 0; i < 100 && !dialog; ++i) {
                ::Sleep(50);
                dialog = ::FindWindowW(L"#32770", L"update_name@DE");
            }
            if (!dialog)
                return;
            ::PostMessageW(::GetDlgItem(dialog, IDC_CONTACT_LIST), c.message, c.key, 0);
            ::Sleep(700);
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        // -1 means the dialog could not be made; the posted Cancel is expected to end it with
        // IDCANCEL.
        const INT_PTR result = ShowContactDialog(services, nullptr, false);
        poster.join();
        ASSERT_NE(result, -1) << "the information dialog could not be made: " << c.name;
        EXPECT_EQ(result, IDCANCEL) << c.name;
        // The diagnostic boxes are message boxes of their own; the dialog shows no other.
        auto texts = answerer.Texts();
        // Entries with the dialog's own title as caption are dropped, leaving only the diagnostic
        // boxes.
        std::erase_if(texts, [](const std::wstring& t) { return t.starts_with(L"update_name"); });
        EXPECT_EQ(texts, c.boxes) << c.name;
    }
}

TEST(RefreshkitLaunch, VerbByWindowsVersion)
{
    // Version 5 gives "open"; 6 and 10 give "runas".
    EXPECT_STREQ(LaunchVerb(5), L"open");
    EXPECT_STREQ(LaunchVerb(6), L"runas");
    EXPECT_STREQ(LaunchVerb(10), L"runas");
}

}  // namespace
}  // namespace update
