// The installer statements' hold of the cache folder before Windows Installer runs, against the
// system with a real package: what another account does meanwhile stops no entry, and what the
// hold made and moved aside goes back where Windows Installer does not complete, or where it
// cannot, the entries start the setup where it is.
#include "setup/installer/tests/installer_statements_win32_fixture.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"
#include "tests/support/folder_keeping_win32.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/restart_renames_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

// Another process that, once the install thread reports its end (before the statement goes on),
// holds a folder open as a user who may read it would, sharing no deletion, until it is let go.
class ReaderAtTheEnd final : public engine::IWorkerReport
{
public:
    ReaderAtTheEnd(engine::IWorkerReport& report, std::wstring folder)
        : m_report(report), m_folder(std::move(folder))
    {}
    void Progress(std::string_view text, std::int64_t position, std::int64_t max,
                  std::int64_t min) override
    {
        m_report.Progress(text, position, max, min);
    }
    void SetFinished(bool finished) override
    {
        if (finished && !m_folder.empty() && !m_reader)
            m_reader.emplace(m_folder, testsupport::FolderKeeping::Way::Reading);
        m_report.SetFinished(finished);
    }
    void ClearCancel() override { m_report.ClearCancel(); }
    bool Finished() const override { return m_report.Finished(); }
    bool CancelRequested() const override { return m_report.CancelRequested(); }
    bool NoCancelRecorded() const override { return m_report.NoCancelRecorded(); }

    bool Reading() const { return m_reader && m_reader->Keeping(); }
    void LetGo() { m_reader.reset(); }

private:
    engine::IWorkerReport& m_report;
    const std::wstring m_folder;
    std::optional<testsupport::FolderKeeping> m_reader;
};

std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program a command line starts: its first part, quoted or not.
std::string ProgramOf(const std::string& command)
{
    if (!command.empty() && command.front() == '"')
        return command.substr(1, command.find('"', 1) - 1);
    return command.substr(0, command.find(' '));
}

// Installed, then its cache folder's rules loosened so that every user may add to it (the owner
// stand-in answers so), and the setup run again from its media as a Change that Windows
// Installer fails (a damaged package): the folder the Change moved aside before Windows Installer
// ran is put back as itself once it failed. The folder is where the entries look, whole, its
// program there for the removal to start, and the state the run would record is not written into
// it. Where another process holds the folder the Change made, or the one it moved aside, open
// (users may read both) once Windows Installer ended, the one moved aside cannot go back: the
// entries start the setup where it is, whole, and the trace says what was left and where the
// entries lead.
TEST_F(InstallerStatementsWin32Test, AFailedChangeLeavesTheEntriesStartingAWholeCache)
{
    enum class Held
    {
        None,
        Made,
        MovedAside,
    };
    struct Case
    {
        const char* name;
        Held held;
    };
    const std::vector<Case> cases = {
        {"nobody holds either folder", Held::None},
        {"another holds the folder made open", Held::Made},
        {"another holds the folder moved aside open", Held::MovedAside},
    };
    const std::string uninstallKey = std::string(engine::kUninstallKey) + kTitle;
    const std::string productKey = std::string(engine::kUninstallKey) + kTwoComponentsProduct;
    const std::string kept = m_folder + "kept.msi";
    ASSERT_TRUE(::CopyFileA(m_package.c_str(), kept.c_str(), FALSE));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = m_folder + "cache" + std::to_string(n++) + "\\";
        const std::string cache = root + m_packageCode + "\\";
        const std::string aside = root + "~0\\";
        m_engine.Variables.Set("OVERRIDECACHE", root, "test");
        ASSERT_TRUE(::CopyFileA(kept.c_str(), m_package.c_str(), FALSE));
        ::DeleteFileA((m_folder + kTwoComponentsProduct).c_str());
        {
            Win32CacheSystem installing;
            const engine::CacheContext install{
                m_script,   m_engine, m_components, engine::SystemStateFileStore(),
                installing, m_state,  m_package,    {}};
            engine::StatementHandlerTable handlers;
            engine::RegisterInstallerStatements(
                handlers, engine::InstallerStatementServices{&install, &m_system});
            engine::DetectInstallation(install);
            // Per user, so the entries land in this prefix's user hive.
            m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
            m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
            m_bridge.properties.AddMSIProperty("INSTALLDIR", m_folder + "target\\");
            engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 0, false);
            (*handlers.Find(statement.Command()))(statement);
            // The install's run ends: nothing of it holds the folder any more.
        }
        ASSERT_EQ(m_engine.Variables.Get("RESULT"), "COMPLETE")
            << m_engine.Variables.Get("LASTERROR");
        const std::string program = cache + "probe_two_components.exe";
        ASSERT_EQ(ReadRegistryString(false, uninstallKey, "UninstallString"),
                  "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
        const core::FileIdentity installed = core::IdentityAt(core::AnsiToWide(cache));
        const std::string stateFile = cache + "probe_two_components.dat";
        const std::string recorded = ReadWhole(stateFile);

        testsupport::OwnersByPath owners;
        owners.Set(core::AnsiToWide(engine::ExcludeBackslash(cache)),
                   {core::Owner::Administrators, true, true});
        {
            std::string reason;
            ASSERT_EQ(Win32CacheFolder(owners).Hold(root, m_packageCode, false, false, reason),
                      engine::CacheHold::Refused);
            ASSERT_NE(reason.find("other users may change it"), std::string::npos) << reason;
        }
        std::vector<std::string> traced;
        Win32CacheSystem loosened(owners, {},
                                  [&](const std::string& line) { traced.push_back(line); });
        const engine::CacheContext change{
            m_script,     m_engine,
            m_components, engine::SystemStateFileStore(),
            loosened,     m_state,
            m_package,    [&](const std::string& line) { traced.push_back(line); }};
        engine::StatementHandlerTable handlers;
        engine::RegisterInstallerStatements(handlers,
                                            engine::InstallerStatementServices{&change, &m_system});
        // The media's package damaged.
        std::ofstream(m_package, std::ios::binary | std::ios::trunc) << "no package";
        // The media's marker beside it: a Change from the media finds its sources there.
        std::ofstream(m_folder + kTwoComponentsProduct) << "";
        m_engine.Variables.SilentMode = true;
        engine::DetectInstallation(change);
        ASSERT_EQ(m_engine.Variables.Get("MAINTENANCE"), "TRUE");
        m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
        ReaderAtTheEnd reader(
            m_report,
            c.held == Held::None
                ? std::wstring()
                : core::AnsiToWide(engine::ExcludeBackslash(c.held == Held::Made ? cache : aside)));
        m_bridge.settings.report = &reader;
        {
            engine::StatementContext statement(m_script, m_engine, m_host.Statements(), 0, false);
            m_host.traces.clear();
            (*handlers.Find(statement.Command()))(statement);
        }
        m_bridge.settings.report = &m_report;
        EXPECT_EQ(reader.Reading(), c.held != Held::None);
        reader.LetGo();
        const std::string result = m_engine.Variables.Get("RESULT");
        // The end of the run records its state, as a run does after its script.
        engine::WriteRunStateFile(change);

        EXPECT_EQ(result, "ERROR");
        EXPECT_FALSE(m_engine.StateFileSuppressed) << m_engine.Variables.Get("LASTERROR");
        EXPECT_EQ(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
        // What the entries start is whole where they point, all of the install's cache there.
        const std::string started = c.held == Held::None ? cache : aside;
        EXPECT_EQ(ReadRegistryString(false, uninstallKey, "UninstallString"),
                  "\"" + started + "probe_two_components.exe\" REMOVE=TRUE MODIFY=FALSE");
        EXPECT_EQ(ProgramOf(ReadRegistryString(false, uninstallKey, "ModifyPath")),
                  started + "probe_two_components.exe");
        EXPECT_EQ(ProgramOf(ReadRegistryString(false, productKey, "UninstallString")),
                  started + "probe_two_components.exe");
        EXPECT_TRUE(core::SameIdentity(core::IdentityAt(core::AnsiToWide(started)), installed));
        for (const char* name :
             {"probe_two_components.exe", "probe_two_components.msi", "probe_two_components.dat",
              "probe_two_components.par", "instance.dat"})
            EXPECT_TRUE(FileExists(started + name)) << name;
        std::string lines;
        for (const std::string& line : traced)
            lines += line + "\n";
        for (const std::string& line : m_host.traces)
            lines += line + "\n";
        if (c.held == Held::None) {
            EXPECT_FALSE(testsupport::FolderExists(core::AnsiToWide(aside)));
            EXPECT_EQ(ReadWhole(stateFile), recorded);
            EXPECT_NE(lines.find("is left as it is: other users may change it"), std::string::npos)
                << lines;
        } else {
            EXPECT_EQ(ReadWhole(aside + "probe_two_components.dat"), recorded);
            EXPECT_NE(lines.find("<Left>"), std::string::npos) << lines;
            EXPECT_NE(lines.find("start the setup in \"" + aside + "\""), std::string::npos)
                << lines;
        }

        // Removed again, as its entry would.
        ASSERT_TRUE(::CopyFileA(kept.c_str(), m_package.c_str(), FALSE));
        MsiApi().MsiInstallProductA(m_package.c_str(), "REMOVE=ALL");
        for (const std::string& key : {uninstallKey, productKey,
                                       std::string(engine::kIdentCacheKey) + kTwoComponentsProduct})
            ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    }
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

}  // namespace
}  // namespace setup::sysconfig::installer::testing
