#include "setup/installer/tests/installer_statements_win32_fixture.h"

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
