#include "setup/installer/installer_system_win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/components/components_system.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/script_check.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/testing/fake_statement_host.h"
#include "setup/rtl/thread_win32.h"
#include "setup/sysconfig/installer/dialog_runtime.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/restart_renames_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

constexpr const char* kTitle = "Probe Cache Setup";

// The package code wixl gave the test package, as msiinfo read it at build time.
std::string BuiltPackageCode()
{
    std::string path = std::string("Z:") + INSTALLER_TEST_PACKAGES + "/probe_two_components.code";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    std::ifstream file(path);
    std::string code;
    std::getline(file, code);
    while (!code.empty() && (code.back() == '\r' || code.back() == ' '))
        code.pop_back();
    return code;
}

// The folder of the test program, with a trailing backslash.
std::string BinDir()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return engine::ExtractFilePath(std::string(path, length));
}

bool KeyExists(const std::string& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

// The progress page on screen while the install runs: a window whose timer ticks and asks for a
// repaint, as the page's poll timer does. Its first tick, once the install thread runs, asks the
// application to close.
class DrawingPage final : public IInstallerDialogRuntime
{
public:
    explicit DrawingPage(std::function<bool()> installing) : m_installing(std::move(installing))
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &WindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        ::RegisterClassW(&windowClass);
        m_window.Reset(::CreateWindowExW(0, kClass, L"Progress", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                         100, nullptr, nullptr, windowClass.hInstance, nullptr));
        if (!m_window)
            return;
        ::SetWindowLongPtrW(m_window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ::ShowWindow(m_window.Get(), SW_SHOWNOACTIVATE);
        ::SetTimer(m_window.Get(), 1, 10, nullptr);
    }
    ~DrawingPage() override
    {
        if (m_window)
            ::KillTimer(m_window.Get(), 1);
        m_window.Reset();
        ::UnregisterClassW(kClass, ::GetModuleHandleW(nullptr));
    }
    DrawingPage(const DrawingPage&) = delete;
    DrawingPage& operator=(const DrawingPage&) = delete;

    int CheckCancel() override { return 1; }
    std::string GetActiveDialogName() override { return "PROGRESS"; }
    std::uintptr_t FindDialogWindow(const std::string&) override
    {
        return reinterpret_cast<std::uintptr_t>(m_window.Get());
    }
    void SetWorkerBusy(bool) override {}
    bool HasActivePage() override { return true; }
    void StartInstallThread(bool) override {}

    // False when no window could be made (no display): the page would never tick.
    bool Shown() const { return static_cast<bool>(m_window); }

    bool quitPosted = false;
    std::atomic<int> ticksAfterQuit{0};  // while the install still ran; read by the install
    int paintsAfterQuit = 0;

private:
    static constexpr const wchar_t* kClass = L"InstallerStatementsDrawingPage";

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* page = reinterpret_cast<DrawingPage*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (page && message == WM_TIMER) {
            const bool installing = page->m_installing();
            if (!page->quitPosted && installing) {
                ::PostQuitMessage(9);
                page->quitPosted = true;
            } else if (page->quitPosted && installing) {
                ++page->ticksAfterQuit;
            }
            ::InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        if (page && message == WM_PAINT) {
            PAINTSTRUCT paint;
            ::BeginPaint(window, &paint);
            ::EndPaint(window, &paint);
            if (page->quitPosted && page->m_installing())
                ++page->paintsAfterQuit;
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    std::function<bool()> m_installing;
    core::UniqueWindow m_window;
};

// The install's report; the install thread's first progress waits until the page has ticked
// twice after the quit (at most five seconds): an install quicker than the page's timer must not
// end before the page could show that it draws on.
class ReportHoldingTheInstall final : public engine::IWorkerReport
{
public:
    ReportHoldingTheInstall(engine::IWorkerReport& report, const DrawingPage& page)
        : m_report(report), m_page(page), m_pageThread(::GetCurrentThreadId())
    {}
    void Progress(std::string_view text, std::int64_t position, std::int64_t max,
                  std::int64_t min) override
    {
        if (::GetCurrentThreadId() != m_pageThread && !m_held.exchange(true)) {
            const std::uint64_t until = ::GetTickCount64() + 5000;
            while (m_page.ticksAfterQuit < 2 && ::GetTickCount64() < until)
                ::Sleep(5);
        }
        m_report.Progress(text, position, max, min);
    }
    void SetFinished(bool finished) override { m_report.SetFinished(finished); }
    void ClearCancel() override { m_report.ClearCancel(); }
    bool Finished() const override { return m_report.Finished(); }
    bool CancelRequested() const override { return m_report.CancelRequested(); }
    bool NoCancelRecorded() const override { return m_report.NoCancelRecorded(); }

private:
    engine::IWorkerReport& m_report;
    const DrawingPage& m_page;
    const DWORD m_pageThread;
    std::atomic<bool> m_held{false};
};

class InstallerStatementsWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rtl::InitGuiThread());
        m_bridge.settings.report = &m_report;
        m_folder = MakeTempFolder("cache");
        m_package = CopyPackage("probe_two_components", m_folder);
        m_context.packagePath = m_package;
        std::ofstream(m_folder + "probe_two_components.exe") << "setup program";
        m_packageCode = BuiltPackageCode();
        ASSERT_FALSE(m_packageCode.empty());

        testsupport::ScriptProject project;
        project.productCode = kTwoComponentsProduct;
        project.productTitle = kTitle;
        project.cacheId = m_packageCode;
        m_script = engine::ReadSetupScript(testsupport::BuildCompiledScript(
            testsupport::ParseStatements("Apply Changes | | RESULT | TRUE | FALSE\n"
                                         "Apply Changes | | RESULT | FALSE | TRUE\n"),
            project));
        m_engine.process.exeFile = m_folder + "probe_two_components.exe";
        m_engine.SourceMarkerName = kTwoComponentsProduct;
        m_state.DataDir = m_folder;
        engine::ResetComponentModel(m_components);
        engine::DefinePredefinedComponent(m_components);
        m_engine.Variables.Set("OVERRIDECACHE", m_folder + "cache\\", "test");
        m_engine.Variables.Set("TITLE", kTitle, "test");
        m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
        m_engine.Variables.Set("SILENT", "TRUE", "test");
        m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
        engine::RegisterInstallerStatements(
            m_handlers, engine::InstallerStatementServices{&m_context, &m_system});
    }
    void TearDown() override
    {
        if (MsiApi().MsiQueryProductStateA(kTwoComponentsProduct) == INSTALLSTATE_DEFAULT)
            RunStatement(1);
        rtl::DoneGuiThread();
        testsupport::RemoveScratchTree(m_folder);
    }

    void RunStatement(int index)
    {
        m_bridge.properties.AddMSIProperty("INSTALLDIR", m_folder + "target\\");
        engine::StatementContext statement(m_script, m_engine, m_host.Statements(), index, false);
        (*m_handlers.Find(statement.Command()))(statement);
    }

    std::string CacheFolder() const { return m_folder + "cache\\" + m_packageCode + "\\"; }

    std::string m_folder;
    std::string m_package;
    std::string m_packageCode;
    engine::SetupScript m_script;
    engine::EngineState m_engine;
    engine::VariableWorkerReport m_report{m_engine.Variables.Store()};
    engine::ComponentModel m_components;
    engine::InstallationState m_state;
    Win32CacheSystem m_cacheSystem;
    InstallerBridge m_bridge;
    Win32InstallerSystem m_system{m_state, m_bridge, m_engine.process};
    engine::CacheContext m_context{
        m_script,      m_engine, m_components, engine::SystemStateFileStore(),
        m_cacheSystem, m_state,  "",           {}};
    engine::StatementHandlerTable m_handlers;
    engine::testing::FakeStatementHost m_host;
};

TEST_F(InstallerStatementsWin32Test, InstallIsDetectedAsMaintenanceAndRemovedAgain)
{
    engine::DetectInstallation(m_context);
    EXPECT_EQ(m_engine.Variables.Get("MAINTENANCE"), "FALSE");
    // Per user, so the entries land in this prefix's user hive.
    m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
    m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");

    RunStatement(0);
    ASSERT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    EXPECT_TRUE(FileExists(m_folder + "target\\alpha.txt"));
    const std::string cache = CacheFolder();
    for (const char* name :
         {"probe_two_components.exe", "probe_two_components.msi", "probe_two_components.dat",
          "probe_two_components.par", "instance.dat"})
        EXPECT_TRUE(FileExists(cache + name)) << name;
    const std::string uninstallKey = std::string(engine::kUninstallKey) + kTitle;
    EXPECT_EQ(ReadRegistryString(false, uninstallKey, "UninstallString"),
              "\"" + cache + "probe_two_components.exe\" REMOVE=TRUE MODIFY=FALSE");
    EXPECT_EQ(
        ReadRegistryString(false, std::string(engine::kIdentCacheKey) + kTwoComponentsProduct, ""),
        cache);

    // A later run of the same revision is a maintenance run; another revision an upgrade.
    engine::DetectInstallation(m_context);
    EXPECT_EQ(m_engine.Variables.Get("MAINTENANCE"), "TRUE");
    EXPECT_EQ(m_engine.Variables.Get("NEEDSUPGRADE"), "FALSE");
    EXPECT_EQ(m_engine.Variables.Get("ENGINECACHE"), cache);
    m_script.CacheId = "{00000000-1111-2222-3333-444444444444}";
    engine::DetectInstallation(m_context);
    EXPECT_EQ(m_engine.Variables.Get("MAINTENANCE"), "FALSE");
    EXPECT_EQ(m_engine.Variables.Get("NEEDSUPGRADE"), "TRUE");
    m_script.CacheId = m_packageCode;

    RunStatement(1);
    EXPECT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    EXPECT_NE(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(::GetFileAttributesA(cache.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(KeyExists(uninstallKey));
    EXPECT_FALSE(KeyExists(std::string(engine::kIdentCacheKey) + kTwoComponentsProduct));
    EXPECT_TRUE(m_engine.StateFileSuppressed);
}

// Installed, then its cache folder's rules loosened so that every user may add to it (the owner
// stand-in answers so), and the setup run again from its media as a Change that Windows
// Installer fails (a damaged package): the folder the Change moved aside before Windows Installer
// ran is put back as itself once it failed. The folder is where the entries look, whole, its
// program there for the removal to start, and the state the run would record is not written into
// it.
TEST_F(InstallerStatementsWin32Test, AFailedChangeLeavesTheEntriesStartingAWholeCache)
{
    engine::DetectInstallation(m_context);
    // Per user, so the entries land in this prefix's user hive.
    m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
    m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
    RunStatement(0);
    ASSERT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    const std::string cache = CacheFolder();
    const std::string program = cache + "probe_two_components.exe";
    const std::string uninstallKey = std::string(engine::kUninstallKey) + kTitle;
    ASSERT_EQ(ReadRegistryString(false, uninstallKey, "UninstallString"),
              "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
    const core::FileIdentity installed = core::IdentityAt(core::AnsiToWide(cache));
    const std::string stateFile = cache + "probe_two_components.dat";
    std::string recorded;
    {
        std::ifstream file(stateFile, std::ios::binary);
        recorded.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The install's run ends: nothing of it holds the folder any more.
    m_cacheSystem.CacheFolder().Release();
    testsupport::OwnersByPath owners;
    owners.Set(core::AnsiToWide(engine::ExcludeBackslash(cache)),
               {core::Owner::Administrators, true, true});
    Win32CacheSystem loosened(owners);
    {
        std::string reason;
        ASSERT_EQ(Win32CacheFolder(owners).Hold(m_folder + "cache\\", m_packageCode, false, false,
                                                reason),
                  engine::CacheHold::Refused);
        ASSERT_NE(reason.find("other users may change it"), std::string::npos) << reason;
    }
    std::vector<std::string> traced;
    const engine::CacheContext change{
        m_script, m_engine, m_components, engine::SystemStateFileStore(),
        loosened, m_state,  m_package,    [&](const std::string& line) { traced.push_back(line); }};
    engine::StatementHandlerTable handlers;
    engine::RegisterInstallerStatements(handlers,
                                        engine::InstallerStatementServices{&change, &m_system});
    // The media's package damaged; the good one back for the removal afterwards.
    const std::string kept = m_folder + "kept.msi";
    ASSERT_TRUE(::CopyFileA(m_package.c_str(), kept.c_str(), FALSE));
    std::ofstream(m_package, std::ios::binary | std::ios::trunc) << "no package";

    // The media's marker beside it: a Change from the media finds its sources there.
    std::ofstream(m_folder + kTwoComponentsProduct) << "";
    m_engine.Variables.SilentMode = true;
    engine::DetectInstallation(change);
    ASSERT_EQ(m_engine.Variables.Get("MAINTENANCE"), "TRUE");
    m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
    engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 0, false);
    (*handlers.Find(statement.Command()))(statement);
    const std::string result = m_engine.Variables.Get("RESULT");
    // The end of the run records its state, as a run does after its script.
    engine::WriteRunStateFile(change);
    ASSERT_TRUE(::CopyFileA(kept.c_str(), m_package.c_str(), FALSE));

    EXPECT_EQ(result, "ERROR");
    EXPECT_FALSE(m_engine.StateFileSuppressed) << m_engine.Variables.Get("LASTERROR");
    EXPECT_EQ(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
    EXPECT_EQ(ReadRegistryString(false, uninstallKey, "UninstallString"),
              "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
    EXPECT_TRUE(core::SameIdentity(core::IdentityAt(core::AnsiToWide(cache)), installed));
    for (const char* name :
         {"probe_two_components.exe", "probe_two_components.msi", "probe_two_components.dat",
          "probe_two_components.par", "instance.dat"})
        EXPECT_TRUE(FileExists(cache + name)) << name;
    EXPECT_FALSE(testsupport::FolderExists(core::AnsiToWide(m_folder + "cache\\~0")));
    std::string now;
    {
        std::ifstream file(stateFile, std::ios::binary);
        now.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(now, recorded);
    std::string lines;
    for (const std::string& line : traced)
        lines += line + "\n";
    EXPECT_NE(lines.find("is left as it is: other users may change it"), std::string::npos)
        << lines;
}

// Another account's program that waits until Windows Installer is at work (the product's file has
// landed, or at the latest until it reports its end, before the statement goes on), then makes a
// folder itself and keeps it open without sharing its deletion; where the name is taken already,
// it keeps whatever stands there open so.
class AnotherAtWork final : public engine::IWorkerReport
{
public:
    AnotherAtWork(engine::IWorkerReport& report, std::string landed, std::wstring folder)
        : m_report(report),
          m_landed(std::move(landed)),
          m_folder(std::move(folder)),
          m_testThread(::GetCurrentThreadId())
    {}
    void Progress(std::string_view text, std::int64_t position, std::int64_t max,
                  std::int64_t min) override
    {
        if (::GetCurrentThreadId() != m_testThread && FileExists(m_landed))
            Act();
        m_report.Progress(text, position, max, min);
    }
    void SetFinished(bool finished) override
    {
        if (finished)
            Act();
        m_report.SetFinished(finished);
    }
    void ClearCancel() override { m_report.ClearCancel(); }
    bool Finished() const override { return m_report.Finished(); }
    bool CancelRequested() const override { return m_report.CancelRequested(); }
    bool NoCancelRecorded() const override { return m_report.NoCancelRecorded(); }

    bool Acted() const { return m_acted; }
    bool Made() const { return m_made; }
    // It ends, letting go of what it kept open.
    void LetGo() { m_kept.Reset(); }

private:
    void Act()
    {
        if (m_acted.exchange(true))
            return;
        m_made = ::CreateDirectoryW(m_folder.c_str(), nullptr) != FALSE &&
                 testsupport::OpenToEveryone(m_folder);
        m_kept.Reset(::CreateFileW(m_folder.c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    }

    engine::IWorkerReport& m_report;
    const std::string m_landed;
    const std::wstring m_folder;
    const DWORD m_testThread;
    std::atomic<bool> m_acted{false};
    std::atomic<bool> m_made{false};
    core::UniqueFile m_kept;
};

// A first silent install while another account makes the cache folder's name, or the last
// folder of a cache root named on the command line that is not there yet, open to every user, and
// keeps it open without sharing its deletion, as Windows Installer works (the owner stand-in
// answers for the folder the other makes): the run holds its cache folder, with its root's
// folders, before Windows Installer starts, so it ends installed with its entry and its cache.
TEST_F(InstallerStatementsWin32Test, AnotherAtTheCachesNameWhileWindowsInstallerWorksStopsNoEntry)
{
    struct Case
    {
        const char* name;
        const char* root;    // below the test's folder
        const char* theirs;  // the folder the other makes, below the test's folder; none: the
                             // cache folder
        bool allUsers;
    };
    const std::vector<Case> cases = {
        {"the cache folder's name, one account", "mine\\", nullptr, false},
        {"the cache folder's name, all users", "all\\", nullptr, true},
        {"the root's last folder, one account", "Vendor\\", "Vendor", false},
        {"the root's last folder, all users", "Company\\", "Company", true},
    };
    const std::string uninstallKey = std::string(engine::kUninstallKey) + kTitle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = m_folder + c.root;
        const std::string cache = root + m_packageCode + "\\";
        const std::wstring theirs = core::AnsiToWide(
            c.theirs != nullptr ? m_folder + c.theirs : engine::ExcludeBackslash(cache));
        // A root of its own there, as ProgramData is, where the other makes the cache folder.
        if (c.theirs == nullptr) {
            ASSERT_TRUE(::CreateDirectoryA(root.c_str(), nullptr));
        }
        testsupport::OwnersByPath owners;
        owners.Set(theirs, {core::Owner::Administrators, true, true});
        // The account's own folders lie elsewhere: the root is judged by where it lies.
        Win32CacheSystem system(owners, {core::AnsiToWide(m_folder + "profile")});
        const engine::CacheContext context{
            m_script, m_engine, m_components, engine::SystemStateFileStore(),
            system,   m_state,  m_package,    {}};
        engine::StatementHandlerTable handlers;
        engine::RegisterInstallerStatements(
            handlers, engine::InstallerStatementServices{&context, &m_system});
        m_engine.Variables.Set("OVERRIDECACHE", root, "test");
        engine::DetectInstallation(context);
        ASSERT_EQ(m_engine.Variables.Get("MAINTENANCE"), "FALSE");
        const std::string allUsers = c.allUsers ? "TRUE" : "FALSE";
        m_engine.Variables.Set("ALLUSERS", allUsers, "test");
        m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
        AnotherAtWork other(m_report, m_folder + "target\\alpha.txt", theirs);
        m_bridge.settings.report = &other;
        m_bridge.properties.AddMSIProperty("INSTALLDIR", m_folder + "target\\");
        {
            engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 0, false);
            (*handlers.Find(statement.Command()))(statement);
        }
        m_bridge.settings.report = &m_report;
        const std::string result = m_engine.Variables.Get("RESULT");
        EXPECT_TRUE(other.Acted());
        const bool installed =
            MsiApi().MsiQueryProductStateA(kTwoComponentsProduct) == INSTALLSTATE_DEFAULT;
        // Installed with its entry and its cache, or not installed at all.
        EXPECT_EQ(result, "COMPLETE") << m_engine.Variables.Get("LASTERROR");
        EXPECT_TRUE(installed);
        EXPECT_EQ(
            ReadRegistryString(c.allUsers, uninstallKey, "UninstallString"),
            installed ? "\"" + cache + "probe_two_components.exe\" REMOVE=TRUE MODIFY=FALSE" : "");
        EXPECT_EQ(FileExists(cache + "probe_two_components.exe"), installed);
        EXPECT_EQ(FileExists(cache + "instance.dat"), installed);
        // The other found the name taken: the run's folder was there before Windows Installer.
        EXPECT_FALSE(other.Made());
        other.LetGo();

        // Removed again, through the run's own cache.
        if (installed) {
            engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 1, false);
            (*handlers.Find(statement.Command()))(statement);
            EXPECT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE")
                << m_engine.Variables.Get("LASTERROR");
        }
        system.CacheFolder().Release();
        m_engine.StateFileSuppressed = false;
        // What a removal queued for the restart there goes off the session's list with it.
        std::vector<testsupport::RestartRename> played;
        testsupport::PlayRestartIn(core::AnsiToWide(root), played);
    }
}

// A first install that Windows Installer fails (a damaged package) leaves nothing the run made for
// its cache, the cache folder and the root's folders it made, and puts a folder it found at the
// cache's name and moved aside (no folder of the run's own: the owner stand-in answers so) back
// at its name, whole, as itself; the trace says what was removed and put back.
TEST_F(InstallerStatementsWin32Test, AFailedFirstInstallGivesBackWhatItsCacheHoldMadeAndMoved)
{
    struct Case
    {
        const char* name;
        const char* root;  // below the test's folder
        bool found;        // a folder not the cache's own at the name, holding a file
    };
    const std::vector<Case> cases = {
        {"the cache folder and two root folders made", "Vendor\\Deeper\\", false},
        {"a folder not the cache's own at the name", "cache\\", true},
    };
    const std::string kept = m_folder + "kept.msi";
    ASSERT_TRUE(::CopyFileA(m_package.c_str(), kept.c_str(), FALSE));
    std::ofstream(m_package, std::ios::binary | std::ios::trunc) << "no package";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = m_folder + c.root;
        const std::string cache = root + m_packageCode + "\\";
        testsupport::OwnersByPath owners;
        std::optional<core::FileIdentity> found;
        if (c.found) {
            ASSERT_TRUE(::CreateDirectoryA(root.c_str(), nullptr));
            ASSERT_TRUE(::CreateDirectoryA(cache.c_str(), nullptr));
            std::ofstream(cache + "theirs.txt") << "theirs";
            owners.Set(core::AnsiToWide(engine::ExcludeBackslash(cache)),
                       {core::Owner::Administrators, false, true});
            found = core::IdentityAt(core::AnsiToWide(engine::ExcludeBackslash(cache)));
        }
        std::vector<std::string> traced;
        Win32CacheSystem system(owners, {},
                                [&](const std::string& line) { traced.push_back(line); });
        const engine::CacheContext context{
            m_script,     m_engine,
            m_components, engine::SystemStateFileStore(),
            system,       m_state,
            m_package,    [&](const std::string& line) { traced.push_back(line); }};
        engine::StatementHandlerTable handlers;
        engine::RegisterInstallerStatements(
            handlers, engine::InstallerStatementServices{&context, &m_system});
        m_engine.Variables.Set("OVERRIDECACHE", root, "test");
        engine::DetectInstallation(context);
        m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
        m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
        {
            engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 0, false);
            (*handlers.Find(statement.Command()))(statement);
        }
        EXPECT_EQ(m_engine.Variables.Get("RESULT"), "ERROR");
        EXPECT_NE(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
        std::string lines;
        for (const std::string& line : traced)
            lines += line + "\n";
        if (c.found) {
            ASSERT_TRUE(testsupport::FolderExists(core::AnsiToWide(cache)));
            EXPECT_TRUE(core::SameIdentity(
                core::IdentityAt(core::AnsiToWide(engine::ExcludeBackslash(cache))), *found));
            std::ifstream file(cache + "theirs.txt");
            std::string text;
            std::getline(file, text);
            EXPECT_EQ(text, "theirs");
            EXPECT_FALSE(testsupport::FolderExists(core::AnsiToWide(root + "~0")));
            EXPECT_NE(lines.find("put back whole"), std::string::npos) << lines;
        } else {
            EXPECT_FALSE(testsupport::FolderExists(core::AnsiToWide(m_folder + "Vendor"))) << lines;
            EXPECT_NE(lines.find("<Removed>"), std::string::npos) << lines;
        }
        system.CacheFolder().Release();
        testsupport::RemoveScratchTree(root);
    }
    ASSERT_TRUE(::CopyFileA(kept.c_str(), m_package.c_str(), FALSE));
}

// The application is asked to close while "Apply Changes" installs on its progress page: the page
// goes on drawing until the install ended, the statement reports how the install really went,
// and the quit is there again for the loops outside.
TEST_F(InstallerStatementsWin32Test, AQuitDuringTheInstallLeavesThePageDrawingAndTheOutcomeReal)
{
    engine::DetectInstallation(m_context);
    m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
    m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
    m_engine.Variables.Set("SILENT", "FALSE", "test");
    DrawingPage page([this] { return m_engine.Variables.Get("TARQ_thFinished") == "FALSE"; });
    ASSERT_TRUE(page.Shown()) << "no top-level window: the process has no display";
    ReportHoldingTheInstall report(m_report, page);
    m_bridge.settings.dialogs = &page;
    m_bridge.settings.report = &report;

    RunStatement(0);
    m_bridge.settings.dialogs = nullptr;
    m_bridge.settings.report = &m_report;
    m_engine.Variables.Set("SILENT", "TRUE", "test");

    EXPECT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    EXPECT_EQ(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
    EXPECT_TRUE(FileExists(m_folder + "target\\alpha.txt"));
    EXPECT_TRUE(page.quitPosted);
    EXPECT_GE(page.ticksAfterQuit.load(), 2);
    EXPECT_GE(page.paintsAfterQuit, 1);
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        ::DispatchMessageW(&message);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 9u);
}

// Windows as it moves folders: one holding a file in use stays where it is (Wine moves it).
class FolderInUseStays final : public Win32InstallerSystem
{
public:
    using Win32InstallerSystem::Win32InstallerSystem;
    std::string inUse;  // the folder holding a file in use
    engine::MoveAsideResult MoveAside(const std::string& source, const std::string& target) override
    {
        if (engine::IncludeBackslash(source) == inUse)
            return engine::MoveAsideResult::Failed;
        return Win32InstallerSystem::MoveAside(source, target);
    }
};

// The deletions queued for the restart, as the system keeps them.
std::string QueuedForRestart()
{
    core::UniqueKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                        0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return {};
    DWORD size = 0;
    if (::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr,
                           &size) != ERROR_SUCCESS)
        return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    ::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr,
                       reinterpret_cast<BYTE*>(text.data()), &size);
    for (wchar_t& c : text)
        if (c == L'\0')
            c = L'|';
    return core::WideToAnsi(text);
}

// The removal run from the cache, whose archive library is loaded: Windows deletes neither it
// nor the running program, and moves no folder holding them. What is in use goes to a name new in
// the cache root, queued for the restart by that name; the cache folder's own name is free.
TEST_F(InstallerStatementsWin32Test, WhatTheRemovalCannotDeleteGoesAsideForTheNextRestart)
{
    FolderInUseStays windows(m_state, m_bridge, m_engine.process);
    for (const bool folderMoves : {true, false}) {
        SCOPED_TRACE(folderMoves ? "the folder moves (Wine)" : "the folder stays (Windows)");
        engine::StatementHandlerTable handlers;
        if (folderMoves) {
            handlers = m_handlers;
        } else {
            engine::RegisterInstallerStatements(
                handlers, engine::InstallerStatementServices{&m_context, &windows});
        }
        engine::DetectInstallation(m_context);
        m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
        RunStatement(0);
        ASSERT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE")
            << m_engine.Variables.Get("LASTERROR");
        const std::string cache = CacheFolder();
        const std::string root = m_folder + "cache\\";
        windows.inUse = cache;
        // A name the next removal would take, planted in the root first.
        ASSERT_TRUE(::CreateDirectoryA((root + "~0").c_str(), nullptr));
        // The library the cached program runs with, loaded from there.
        ASSERT_TRUE(
            ::CopyFileA((BinDir() + "qbr.lib").c_str(), (cache + "qbr.lib").c_str(), FALSE));
        core::UniqueModule library(::LoadLibraryW(core::AnsiToWide(cache + "qbr.lib").c_str()));
        ASSERT_TRUE(library);
        // Nothing deletes a loaded library, here too: the test stands for what Windows does.
        if (::DeleteFileA((cache + "qbr.lib").c_str()))
            GTEST_SKIP() << "this system deletes a loaded library";

        engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 1, false);
        (*handlers.Find(statement.Command()))(statement);
        EXPECT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE")
            << m_engine.Variables.Get("LASTERROR");
        EXPECT_EQ(::GetFileAttributesA(cache.c_str()), INVALID_FILE_ATTRIBUTES);
        const std::string aside = folderMoves ? root + "~1\\qbr.lib" : root + "~1";
        EXPECT_TRUE(FileExists(aside));
        const std::string queued = QueuedForRestart();
        EXPECT_NE(queued.find(root + "~1|"), std::string::npos) << queued;
        EXPECT_EQ(queued.find(engine::ExcludeBackslash(cache)), std::string::npos) << queued;
        EXPECT_TRUE(testsupport::FolderExists(core::AnsiToWide(root + "~0")));
        library.Reset();
        // The restart, played, takes what it queued off the session's list.
        std::vector<testsupport::RestartRename> played;
        EXPECT_TRUE(testsupport::PlayRestartIn(core::AnsiToWide(root), played));
        EXPECT_FALSE(FileExists(aside));
        testsupport::RemoveScratchTree(root + "~0");
        testsupport::RemoveScratchTree(root + "~1");
    }
}

// The restart deletes by path: what another user owns in what a removal moved aside (a folder a
// user added before the cache had rules of its own) is not queued, nor what it holds, since a link
// put at its name before the restart would lead the deletion anywhere. The rest is queued.
TEST_F(InstallerStatementsWin32Test, TheRestartQueueNamesNothingAnotherUserOwns)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("~7\\own");
    scratch.Make("~7\\sub");
    scratch.Write("~7\\setup.exe", "program");
    scratch.Write("~7\\own\\x", "x");
    scratch.Write("~7\\sub\\f", "f");
    testsupport::OwnersByPath owners;
    owners.Set(scratch / L"~7\\sub", {core::Owner::Other, false, false});
    Win32InstallerSystem system(m_state, m_bridge, m_engine.process, &owners);
    const std::string aside = scratch.NarrowPath() + "~7";
    EXPECT_EQ(system.DeleteOnReboot(aside), engine::RebootDeletion::Refused);
    const std::string queued = QueuedForRestart();
    for (const std::string& own : {aside + "\\setup.exe|", aside + "\\own\\x|", aside + "\\own|"})
        EXPECT_NE(queued.find(own), std::string::npos) << own;
    EXPECT_EQ(queued.find(aside + "\\sub"), std::string::npos) << queued;
    // Played, the restart takes off the session's list what it queued, and leaves the other's.
    std::vector<testsupport::RestartRename> played;
    EXPECT_TRUE(testsupport::PlayRestartIn(scratch.Path() + L"\\", played));
    EXPECT_EQ(scratch.Read("~7\\sub\\f"), "f");
    EXPECT_EQ(QueuedForRestart().find(aside), std::string::npos);
}

// Judged as it is queued, the name moved aside itself first: one another account owns (a folder
// or a file they put in the cache, moved aside with the rest) could be a link to anywhere by the
// restart, and a link already at the name would lead the deletion where it points. Neither is
// queued, nor anything it holds: the restart, played, leaves it and what a link there leads to.
TEST_F(InstallerStatementsWin32Test, TheRestartQueueRefusesAnAsideNotTheRunsOwn)
{
    enum class Aside
    {
        OthersFolder,
        OthersFile,
        HostLink,
    };
    for (const Aside kind : {Aside::OthersFolder, Aside::OthersFile, Aside::HostLink}) {
        SCOPED_TRACE(static_cast<int>(kind));
        if (kind == Aside::HostLink && !testsupport::HostLinksPossible())
            continue;
        const testsupport::ScratchFolder scratch;
        scratch.Make("victim");
        scratch.Write("victim\\data.txt", "kept");
        const std::wstring aside = scratch / L"~8";
        std::unique_ptr<testsupport::HostLink> link;
        testsupport::OwnersByPath owners;
        if (kind == Aside::OthersFolder) {
            scratch.Make("~8");
            scratch.Write("~8\\setup.exe", "program");
            owners.Set(aside, {core::Owner::Other, false, false});
        } else if (kind == Aside::OthersFile) {
            scratch.Write("~8", "program");
            owners.Set(aside, {core::Owner::Other, false, false});
        } else {
            link = std::make_unique<testsupport::HostLink>(aside, scratch / L"victim");
            ASSERT_TRUE(link->Made());
        }
        Win32InstallerSystem system(m_state, m_bridge, m_engine.process, &owners);
        EXPECT_EQ(system.DeleteOnReboot(scratch.NarrowPath() + "~8"),
                  engine::RebootDeletion::Refused);
        const std::string queued = QueuedForRestart();
        EXPECT_EQ(queued.find(scratch.NarrowPath() + "~8"), std::string::npos) << queued;
        std::vector<testsupport::RestartRename> played;
        EXPECT_TRUE(testsupport::PlayRestartIn(scratch.Path() + L"\\", played));
        EXPECT_EQ(scratch.Read("victim\\data.txt"), "kept");
        if (kind == Aside::OthersFolder) {
            EXPECT_EQ(scratch.Read("~8\\setup.exe"), "program");
        } else if (kind == Aside::OthersFile) {
            EXPECT_EQ(scratch.Read("~8"), "program");
        }
    }
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
