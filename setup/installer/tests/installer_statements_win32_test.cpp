#include "setup/installer/installer_system_win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/unique_handle.h"
#include "setup/engine/components/components_system.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/script_check.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/testing/fake_statement_host.h"
#include "setup/rtl/thread_win32.h"
#include "setup/sysconfig/installer/dialog_runtime.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/compiled_script_builder.h"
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
    int ticksAfterQuit = 0;  // while the install still ran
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
        m_script, m_engine, m_components, engine::SystemStateFileStore(), m_cacheSystem,
        m_state,  ""};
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
    m_bridge.settings.dialogs = &page;

    RunStatement(0);
    m_bridge.settings.dialogs = nullptr;
    m_engine.Variables.Set("SILENT", "TRUE", "test");

    EXPECT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    EXPECT_EQ(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
    EXPECT_TRUE(FileExists(m_folder + "target\\alpha.txt"));
    EXPECT_TRUE(page.quitPosted);
    EXPECT_GE(page.ticksAfterQuit, 2);
    EXPECT_GE(page.paintsAfterQuit, 1);
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        ::DispatchMessageW(&message);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 9u);
}

TEST_F(InstallerStatementsWin32Test, ALockedCacheIsMovedAsideForTheNextRestart)
{
    engine::DetectInstallation(m_context);
    m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
    RunStatement(0);
    ASSERT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    const std::string cache = CacheFolder();
    {
        // The cached setup program still running.
        core::UniqueFile running(::CreateFileA((cache + "probe_two_components.exe").c_str(),
                                               GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(running);
        RunStatement(1);
    }
    EXPECT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE") << m_engine.Variables.Get("LASTERROR");
    EXPECT_EQ(::GetFileAttributesA(cache.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FileExists(m_folder + "cache\\~0\\probe_two_components.exe"));
    EXPECT_FALSE(FileExists(m_folder + "cache\\~0\\probe_two_components.msi"));
}

}  // namespace
}  // namespace setup::sysconfig::installer::testing
