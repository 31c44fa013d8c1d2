// The product after its first install: the copy of the setup in the installer cache changes the
// installed product ("Apply Changes" with a new selection) and removes it, a real package installed
// through Windows Installer; once through the Add/Remove Programs entry's own commands, once with
// the fixture's switches added.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/deployrun/tests/maintenance_fixture.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/account_folders_win32.h"
#include "tests/support/ansi_round_trip_win32.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/process_start_win32.h"
#include "tests/support/restart_renames_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/setup_image_writer.h"
#include "tests/support/tiny_7z_writer.h"

namespace {

using namespace setup::deployrun::testing;
namespace fs = std::filesystem;

// The state a component has in a state file the setup left ("TRUE", "FALSE"); empty when the file
// lists no such component. Its first list names the components, the second gives their states.
std::string RecordedState(const std::string& stateFile, const std::string& component)
{
    std::istringstream text(ReadFile(stateFile));
    std::vector<std::vector<std::string>> lists(1);
    for (std::string line; lists.size() < 3 && std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "$")
            lists.emplace_back();
        else
            lists.back().push_back(line);
    }
    if (lists.size() < 3)
        return {};
    const auto named = std::find(lists[0].begin(), lists[0].end(), component);
    const auto index = static_cast<std::size_t>(named - lists[0].begin());
    return named != lists[0].end() && index < lists[1].size() ? lists[1][index] : std::string();
}

// What a folder holds, each entry by its path below the folder (a folder's with a trailing "\\"),
// sorted.
std::vector<std::string> Holdings(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string() +
                        (entry.is_directory() ? "\\" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

// An administrator's profile on a Western system: a setup started from a folder, and given a log
// folder, whose names the ANSI code page lacks (they have short names) installs, and the log is in
// that folder, with the install's header and Windows Installer's own log.
TEST_F(MaintenanceProcessTest, StartAndLogFoldersWithWideNamesInstallAndLog)
{
    const std::wstring work = core::AnsiToWide(m_work);
    const std::wstring start = work + L"\u0141ukasz \u0416\u0443\u0440\u043d\u0430\u043b setup";
    const std::wstring logs = work + L"\u0141ukasz \u0416\u0443\u0440\u043d\u0430\u043b";
    if (testsupport::AnsiFileCodePageHolds(logs))
        GTEST_SKIP() << "the ANSI code page holds the wide names";
    WriteSetup("2");
    ASSERT_TRUE(::MoveFileW(core::AnsiToWide(m_work + "app").c_str(), start.c_str()));
    ASSERT_TRUE(::CreateDirectoryW(logs.c_str(), nullptr));
    const std::optional<std::string> logsShort = core::OwnAnsiPathOrShortForm(logs);
    ASSERT_TRUE(logsShort) << "the scratch volume gives no short names";

    testsupport::ProcessOptions options = Options("/qn EXTRAS=FALSE");
    options.wideArguments =
        L"\"/l=" + logs + L"\\setup.log\" OVERRIDECACHE=" + work + L"cache\\ /qn EXTRAS=FALSE";
    options.traceFile = *logsShort + "\\setup.log";
    const testsupport::ProcessResult result =
        testsupport::RunProcess(start + L"\\setup.exe", options);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.messageBoxes.empty());
    const std::map<std::string, std::string> saved = Saved();
    EXPECT_EQ(saved.count("RESULT") != 0 ? saved.at("RESULT") : "", "COMPLETE")
        << ReadFile(options.traceFile);
    // Windows Installer's own lines follow the run's (Wine's writes them from the file's start).
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    EXPECT_NE(std::find(result.trace.begin(), result.trace.end(), "*** MSI Database ***"),
              result.trace.end());
    EXPECT_NE(ReadFile(options.traceFile).find(packages::kTwoComponentsProduct), std::string::npos);
}

// Change and removal from the cache, the entry's commands with the fixture's switches added (/qn,
// the trace log and OVERRIDECACHE, one root for both caches in the test's folder): with the media
// in the cache the change completes and records its selection, which the removal finds; without
// them a silent change gives up (its sources are not found), never fails. The removal leaves the
// cache folder's name free, what is in use set aside under a new name (one planted first is
// passed).
TEST_F(MaintenanceProcessTest, ChangeAndRemovalFromTheCacheWithTheFixturesSwitchesAndCacheRoot)
{
    for (const std::string mode : {"2", "1"}) {
        SCOPED_TRACE("media mode " + mode);
        const std::string program = WriteSetup(mode);
        auto saved = RunSaving(program, "EXTRAS=FALSE");
        ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
        ASSERT_EQ(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                      packages::kTwoComponentsProduct),
                  INSTALLSTATE_DEFAULT);
        const std::string cache = m_work + "cache\\" + m_cacheId + "\\";
        const std::string cached = cache + "setup.exe";
        EXPECT_EQ(UninstallValue("ModifyPath"), cached);
        EXPECT_EQ(UninstallValue("UninstallString"), "\"" + cached + "\" REMOVE=TRUE MODIFY=FALSE");
        ASSERT_TRUE(fs::exists(cached));

        saved = RunSaving(cached, "EXTRAS=TRUE");
        if (mode == "2") {
            EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
        } else {
            EXPECT_EQ(saved["RESULT"], "CANCEL") << saved["LASTERROR"];
            EXPECT_NE(saved["LASTERROR"].find("sources"), std::string::npos) << saved["LASTERROR"];
        }
        // Whole after the change.
        for (const char* name :
             {"setup.exe", "setup.msi", "setup.res", "qbr.lib", "setup.dat", "instance.dat"})
            EXPECT_TRUE(fs::exists(cache + name)) << name;
        EXPECT_EQ(UninstallValue("ModifyPath"), cached);

        fs::create_directories(m_work + "cache\\~0");
        saved = RunSaving(cached, "REMOVE=TRUE MODIFY=FALSE");
        if (mode == "2") {
            EXPECT_EQ(saved["EXTRASNOW"], "TRUE");
        }
        EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
        EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                      packages::kTwoComponentsProduct),
                  INSTALLSTATE_DEFAULT);
        EXPECT_FALSE(fs::exists(cache));
        EXPECT_EQ(UninstallValue("ModifyPath"), "");
        EXPECT_TRUE(fs::is_empty(m_work + "cache\\~0"));
        fs::remove_all(m_work + "cache");
    }
}

// A product whose media lie in its cache (mode 2) is installed; later its cache folder is open for
// every user to add to and holds a file nobody can tell from a plant. Its removal from the cache,
// the entry's command with the fixture's switches, still takes the product away through Windows
// Installer and deletes its entry and its cache key; the folder is left as it is, with all it
// holds, and the removal ends ERROR saying so.
TEST_F(MaintenanceProcessTest, ARemovalWhoseCacheFolderIsOpenToEveryoneTakesTheProductAway)
{
    const std::string program = WriteSetup("2");
    auto saved = RunSaving(program, "EXTRAS=FALSE");
    ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    const std::string cache = m_work + "cache\\" + m_cacheId + "\\";
    const std::string cached = cache + "setup.exe";
    ASSERT_TRUE(fs::exists(cached));
    const std::string identKey = std::string(kIdentCacheKey) + packages::kTwoComponentsProduct;
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, identKey));
    ASSERT_EQ(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);

    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(cache)));
    std::ofstream(cache + "planted.txt", std::ios::binary) << "put here by anybody";
    const std::vector<std::string> held = Holdings(cache);

    saved = RunSaving(cached, "REMOVE=TRUE MODIFY=FALSE");
    EXPECT_EQ(saved["RESULT"], "ERROR");
    EXPECT_NE(saved["LASTERROR"].find(m_cacheId + "\\\" is left as it is"), std::string::npos)
        << saved["LASTERROR"];
    EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);
    for (const HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        EXPECT_FALSE(KeyExists(hive, std::string(kUninstallKey) + kTitle));
        EXPECT_FALSE(KeyExists(hive, identKey));
    }
    EXPECT_EQ(Holdings(cache), held);
    EXPECT_EQ(ReadFile(cache + "planted.txt"), "put here by anybody");
}

// A folder found at the cache folder's name that every user may write to (made by hand, or by an
// earlier build with the rules ProgramData hands down), holding another's program: the install
// moves it aside whole beside it, names the move in the trace log and makes its own cache folder,
// whose program is the setup's; the removal from there takes the product away and leaves what was
// moved aside as it was.
TEST_F(MaintenanceProcessTest, AnInstallMovesAFoundOpenCacheFolderAsideAndMakesItsOwn)
{
    const std::string program = WriteSetup("1");
    const std::string cache = m_work + "cache\\" + m_cacheId + "\\";
    const std::string aside = m_work + "cache\\~0\\";
    fs::create_directories(cache);
    std::ofstream(cache + "setup.exe") << "another's program";
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(cache)));
    if (!testsupport::LetsEverybodyAdd(core::AnsiToWide(cache)))
        GTEST_SKIP() << "the system keeps no rule that lets everybody add to a folder";

    auto saved = RunSaving(program, "EXTRAS=FALSE");
    ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    ASSERT_EQ(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);
    EXPECT_EQ(ReadFile(aside + "setup.exe"), "another's program");
    EXPECT_EQ(ReadFile(cache + "setup.exe"), ReadFile(program));
    EXPECT_TRUE(fs::exists(cache + "instance.dat"));
    const std::vector<std::string> trace = testsupport::ReadUtf16Lines(m_work + "trace.log");
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [&](const std::string& line) {
                                return line.find("<Moved>") != std::string::npos &&
                                       line.find(aside.substr(0, aside.size() - 1)) !=
                                           std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(trace);
    // Detection's refusal of the folder, before the script runs, and the move lie where the log's
    // format allows lines: inside the "<tarq>" element.
    const auto opening = std::find(trace.begin(), trace.end(), "    <tarq>");
    const auto closing = std::find(trace.begin(), trace.end(), "    </tarq>");
    ASSERT_TRUE(opening < closing) << ::testing::PrintToString(trace);
    for (auto line = trace.begin(); line != trace.end(); ++line) {
        if (line->find("<Refused>") != std::string::npos ||
            line->find("<Moved>") != std::string::npos)
            EXPECT_TRUE(opening < line && line < closing) << *line;
    }
    EXPECT_EQ(std::count_if(trace.begin(), opening,
                            [](const std::string& line) {
                                return line.find("<Refused>") != std::string::npos;
                            }),
              0);
    EXPECT_NE(std::find_if(opening, closing,
                           [&](const std::string& line) {
                               return line.find("<Refused>The installer cache folder") !=
                                      std::string::npos;
                           }),
              closing)
        << ::testing::PrintToString(trace);

    saved = RunSaving(cache + "setup.exe", "REMOVE=TRUE MODIFY=FALSE");
    EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);
    EXPECT_EQ(ReadFile(aside + "setup.exe"), "another's program");
}

// A first silent install while another account's program waits until Windows Installer has
// installed the product, then makes the cache folder's name itself, open to every user, and keeps
// it open without sharing its deletion, before the setup has written its cache: the setup holds
// its cache folder from before Windows Installer starts, so the other finds the name taken, and
// the product ends installed with its entry and its cache.
TEST_F(MaintenanceProcessTest, ANameAnotherTakesWhileWindowsInstallerWorksStopsNoEntry)
{
    const std::string program = WriteSetup("1");
    const std::string root = m_work + "cache\\";
    const std::string cache = root + m_cacheId + "\\";
    // The root is there already, as ProgramData is.
    fs::create_directories(root);
    const std::wstring tag = std::to_wstring(::GetCurrentProcessId());
    const std::wstring actedName = L"Local\\name-taker-acted-" + tag;
    const std::wstring releaseName = L"Local\\name-taker-release-" + tag;
    const core::UniqueEvent acted(::CreateEventW(nullptr, TRUE, FALSE, actedName.c_str()));
    const core::UniqueEvent release(::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
    ASSERT_TRUE(acted && release);
    const testsupport::StartedProcess other = testsupport::StartProcess(
        core::AnsiToWide(BinDir()) + L"name_taker.exe",
        L"name_taker.exe " + core::AnsiToWide(packages::kTwoComponentsProduct) + L" \"" +
            core::AnsiToWide(cache.substr(0, cache.size() - 1)) + L"\" " + actedName + L" " +
            releaseName);
    ASSERT_TRUE(other) << other.failure;

    const auto saved = RunSaving(program, "EXTRAS=FALSE");
    const bool otherActed = ::WaitForSingleObject(acted.Get(), 10000) == WAIT_OBJECT_0;
    ::SetEvent(release.Get());
    DWORD exitCode = 2;
    ::WaitForSingleObject(other.process.Get(), 60000);
    ::GetExitCodeProcess(other.process.Get(), &exitCode);

    EXPECT_TRUE(otherActed);
    EXPECT_EQ(saved.count("RESULT") ? saved.at("RESULT") : "", "COMPLETE")
        << (saved.count("LASTERROR") ? saved.at("LASTERROR") : "");
    const bool installed = setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                               packages::kTwoComponentsProduct) == INSTALLSTATE_DEFAULT;
    EXPECT_TRUE(installed);
    // Installed with its entry and its cache, or not at all.
    EXPECT_EQ(UninstallValue("UninstallString"),
              installed ? "\"" + cache + "setup.exe\" REMOVE=TRUE MODIFY=FALSE" : "");
    EXPECT_EQ(fs::exists(cache + "setup.exe"), installed);
    EXPECT_EQ(exitCode, 1u) << "0: the other made the cache folder's name during the install";
}

// The product's cache folder loosened after its install so that every user may add to it (as the
// rules ProgramData hands down let an earlier build's folder be): a removal from the media finds it
// by its registered root before the script runs, takes it as no folder of its own and says so in
// the trace log inside the "<tarq>" element (the only place the log's format allows such a line),
// not among the marks before it; Windows Installer still removes the product.
TEST_F(MaintenanceProcessTest, ARemovalFromMediaTracesItsRefusalOfTheFoundFolderInsideTheScript)
{
    const std::string program = WriteSetup("1");
    const std::string cache = m_work + "cache\\" + m_cacheId + "\\";
    auto saved = RunSaving(program, "EXTRAS=TRUE");
    ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(cache)));
    if (!testsupport::LetsEverybodyAdd(core::AnsiToWide(cache)))
        GTEST_SKIP() << "the system keeps no rule that lets everybody add to a folder";

    saved = RunSaving(program, "REMOVE=TRUE MODIFY=FALSE");
    EXPECT_EQ(saved["MAINTENANCE"], "TRUE");
    EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);
    const std::vector<std::string> trace = testsupport::ReadUtf16Lines(m_work + "trace.log");
    const auto opening = std::find(trace.begin(), trace.end(), "    <tarq>");
    const auto closing = std::find(trace.begin(), trace.end(), "    </tarq>");
    ASSERT_TRUE(opening < closing) << ::testing::PrintToString(trace);
    const auto refusal = [&](const std::string& line) {
        return line.find("<Refused>The installer cache folder \"" + cache) != std::string::npos;
    };
    EXPECT_EQ(std::count_if(trace.begin(), opening, refusal), 0) << ::testing::PrintToString(trace);
    EXPECT_NE(std::find_if(opening, closing, refusal), closing) << ::testing::PrintToString(trace);
}

// A per-user product, installed by an administrator, changed and removed through its Add/Remove
// Programs entry's own commands alone: its cache is the account's own, in the account's local
// application data folder, apart from the one all users share (both moved into the test's folder
// as an account's folders are; the local one below a profile whose name has a blank, so the
// entry's commands are started quoted as it holds them). The change finds the install's state
// there and records its new selection, which the removal finds; once the restart has deleted
// what the removal set aside, nothing of the product, its entry or its cache is left in either
// folder.
TEST_F(MaintenanceProcessTest, APerUserProductIsChangedAndRemovedByAnAdministratorFromItsEntry)
{
    const std::string local = m_work + "Jan Kowalski\\AppData\\Local";
    const std::string common = m_work + "ProgramData";
    fs::create_directories(local);
    fs::create_directories(common);
    m_movedFolders.emplace(core::AnsiToWide(local), core::AnsiToWide(common));
    if (!m_movedFolders->Moved())
        GTEST_SKIP() << testsupport::kAppDataNotMoved;
    if (!core::RunningAsAdministrator())
        GTEST_SKIP() << "this account is no administrator";

    const std::string program = WriteSetup("2");
    // Installed from its media, silently.
    auto saved = RunEntry("\"" + program + "\" /qn EXTRAS=FALSE");
    ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    const std::string cache = local + "\\" + m_cacheId + "\\";
    const std::string cached = cache + "setup.exe";
    ASSERT_EQ(UninstallValue("ModifyPath"), "\"" + cached + "\"");
    ASSERT_EQ(UninstallValue("UninstallString"), "\"" + cached + "\" REMOVE=TRUE MODIFY=FALSE");
    EXPECT_EQ(RecordedState(cache + "setup.dat", "Extras"), "FALSE");
    EXPECT_TRUE(fs::is_empty(common));

    // The change picks Extras before "Apply Changes"; what that recorded decides the next run.
    saved = RunEntry(UninstallValue("ModifyPath"));
    EXPECT_EQ(saved["MAINTENANCE"], "TRUE");
    EXPECT_EQ(saved["EXTRASNOW"], "TRUE");
    EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    EXPECT_EQ(RecordedState(cache + "setup.dat", "Extras"), "TRUE") << "the change's selection";
    EXPECT_EQ(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);

    saved = RunEntry(UninstallValue("UninstallString"));
    EXPECT_EQ(saved["EXTRASNOW"], "TRUE") << "the change's selection, as recorded";
    EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);

    ExpectNothingLeftAfterTheRestart({local, common});
    for (const HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        EXPECT_FALSE(KeyExists(hive, std::string(kUninstallKey) + kTitle));
        EXPECT_FALSE(
            KeyExists(hive, std::string(kIdentCacheKey) + packages::kTwoComponentsProduct));
    }
}

// The account's local application data moved to another drive, a link left at its place (a host
// link under Wine, as the account or an administrator makes one): the per-user product installs
// with its cache where the link leads, and its entry's commands change and remove it from there.
TEST_F(MaintenanceProcessTest, APerUserProductInstallsUnderAMovedProfile)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string moved = m_work + "elsewhere\\Local";
    const std::string local = m_work + "Local";
    const std::string common = m_work + "ProgramData";
    fs::create_directories(moved);
    fs::create_directories(common);
    const testsupport::HostLink link(core::AnsiToWide(local), core::AnsiToWide(moved));
    ASSERT_TRUE(link.Made());
    m_movedFolders.emplace(core::AnsiToWide(local), core::AnsiToWide(common));
    if (!m_movedFolders->Moved())
        GTEST_SKIP() << testsupport::kAppDataNotMoved;

    const std::string program = WriteSetup("2");
    auto saved = RunEntry("\"" + program + "\" /qn EXTRAS=FALSE");
    ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    ASSERT_EQ(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);
    // Named where it is: the maintenance runs meet no link on their cache's way.
    const std::string modify = UninstallValue("ModifyPath");
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(fs::path(modify).parent_path(), moved + "\\" + m_cacheId, error))
        << modify;
    EXPECT_EQ(modify.rfind(local + "\\", 0), std::string::npos) << modify;

    saved = RunEntry(modify);
    EXPECT_EQ(saved["MAINTENANCE"], "TRUE");
    EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    saved = RunEntry(UninstallValue("UninstallString"));
    EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
    EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                  packages::kTwoComponentsProduct),
              INSTALLSTATE_DEFAULT);
    ExpectNothingLeftAfterTheRestart({moved, common});
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::string(kUninstallKey) + kTitle));
    // The folders go back before the link goes.
    m_movedFolders.reset();
}

// The account's whole profile moved to another drive, a link left at its old place (a host link
// under Wine, as the account or an administrator makes one), its local application data and its
// temporary folder reached through that link: the product, per user and for all users, installs
// from its media, and is changed, repaired (an installed file lost is back) and removed through
// its Add/Remove Programs entry's own commands, each run working where the link leads; nothing is
// left in the moved temporary folder.
TEST_F(MaintenanceProcessTest,
       AProductInstallsAndIsRemovedFromItsEntryUnderAProfileMovedBehindALink)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        bool allUsers;
        HKEY entry;
    };
    const Case cases[] = {
        {"per user", false, HKEY_CURRENT_USER},
        {"for all users", true, HKEY_LOCAL_MACHINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.allUsers && !core::RunningAsAdministrator()) {
            std::printf("not checked: %s (this account is no administrator)\n", c.name);
            continue;
        }
        const std::string profile = m_work + "profile";
        const std::string moved = m_work + "drive-d\\profile";
        const std::string common = m_work + "ProgramData";
        fs::create_directories(moved + "\\AppData\\Local\\Temp");
        fs::create_directories(common);
        std::optional<testsupport::HostLink> link;
        link.emplace(core::AnsiToWide(profile), core::AnsiToWide(moved));
        ASSERT_TRUE(link->Made());
        m_movedFolders.emplace(core::AnsiToWide(profile + "\\AppData\\Local"),
                               core::AnsiToWide(common));
        if (!m_movedFolders->Moved())
            GTEST_SKIP() << testsupport::kAppDataNotMoved;
        const std::string temp = profile + "\\AppData\\Local\\Temp";

        const std::string program = WriteSetup("2", c.allUsers);
        auto saved = RunEntry("\"" + program + "\" /qn EXTRAS=FALSE", temp);
        ASSERT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
        ASSERT_EQ(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                      packages::kTwoComponentsProduct),
                  INSTALLSTATE_DEFAULT);
        const std::wstring movedTemp = core::AnsiToWide(moved + "\\AppData\\Local\\Temp");
        EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(saved["TEMPDIR"])),
                  testsupport::ComparablePath(movedTemp));
        const std::string installed = moved + "\\AppData\\Local\\ProbeProduct\\alpha.txt";
        ASSERT_TRUE(fs::exists(installed));

        // The entry's commands as they stand, a repair the change's with the choice its
        // maintenance page makes; the change picks Extras, which the later runs find recorded.
        struct Maintenance
        {
            const char* name;
            const char* entryValue;
            const char* choice;
            bool installedFileLost;
        };
        const Maintenance runs[] = {
            {"change", "ModifyPath", "", false},
            {"repair", "ModifyPath", " REPAIR=TRUE", true},
            {"removal", "UninstallString", "", false},
        };
        for (const Maintenance& run : runs) {
            SCOPED_TRACE(run.name);
            const std::string command = UninstallValue(run.entryValue, c.entry);
            ASSERT_NE(command, "");
            if (run.installedFileLost) {
                ASSERT_TRUE(fs::remove(installed));
            }
            saved = RunEntry(command + run.choice, temp);
            EXPECT_EQ(saved["MAINTENANCE"], "TRUE");
            EXPECT_EQ(saved["EXTRASNOW"], "TRUE");
            EXPECT_EQ(saved["RESULT"], "COMPLETE") << saved["LASTERROR"];
            EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(saved["TEMPDIR"])),
                      testsupport::ComparablePath(movedTemp));
            if (run.installedFileLost) {
                EXPECT_TRUE(fs::exists(installed)) << "put back by the repair";
            }
        }
        EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                      packages::kTwoComponentsProduct),
                  INSTALLSTATE_DEFAULT);
        EXPECT_FALSE(KeyExists(c.entry, std::string(kUninstallKey) + kTitle));
        std::vector<testsupport::RestartRename> played;
        EXPECT_TRUE(testsupport::PlayRestartIn(core::AnsiToWide(m_work), played));
        for (const std::string& cache :
             {moved + "\\AppData\\Local\\" + m_cacheId, common + "\\" + m_cacheId})
            EXPECT_FALSE(fs::exists(cache)) << cache;
        EXPECT_TRUE(fs::is_empty(moved + "\\AppData\\Local\\Temp"));
        // The folders go back before the link goes.
        m_movedFolders.reset();
        ForgetProbeEntries();
        // The link goes while it still leads somewhere: Wine does not list a dangling link, so
        // its removal would be taken as done before the host had removed it, and the next case's
        // link, at the same name, found taken.
        link.reset();
        fs::remove_all(m_work + "drive-d");
        fs::remove_all(common);
    }
}

// The watch a setup's process test keeps over the machine's cache roots, while another process
// (a test of another program) has the account's folders moved: a watch that began before the
// move or during it fails, as its roots were that process's folders for a time; one that ended
// before the move, or began after the folders were put back, passes. Runs under the entry that
// moves the folders, apart from every test that reads them.
TEST(AccountFolderMoves, AWatchOfTheCacheRootsFailsWhileAnotherProcessHasThemMoved)
{
    const testsupport::ScratchFolder scratch;
    const std::wstring local = scratch / L"Jan Kowalski\\AppData\\Local";
    const std::wstring common = scratch / L"ProgramData";
    fs::create_directories(local);
    fs::create_directories(common);
    const std::wstring tag = std::to_wstring(::GetCurrentProcessId());
    const std::wstring movedName = L"Local\\account-folders-moved-" + tag;
    const std::wstring releaseName = L"Local\\account-folders-release-" + tag;
    const core::UniqueEvent moved(::CreateEventW(nullptr, TRUE, FALSE, movedName.c_str()));
    const core::UniqueEvent release(::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
    ASSERT_TRUE(moved && release);

    const testsupport::CacheRootWatch before;
    EXPECT_EQ(testsupport::CacheRootWatch().RootsNotTheMachines(), "") << "ended before the move";
    const testsupport::StartedProcess mover =
        testsupport::StartProcess(core::AnsiToWide(BinDir()) + L"account_folders_mover.exe",
                                  L"account_folders_mover.exe \"" + local + L"\" \"" + common +
                                      L"\" " + movedName + L" " + releaseName);
    ASSERT_TRUE(mover) << mover.failure;
    // However the case ends, the other process puts the folders back before the scratch goes.
    struct PutBack
    {
        HANDLE release;
        HANDLE process;
        ~PutBack()
        {
            ::SetEvent(release);
            ::WaitForSingleObject(process, 60000);
        }
    } const putBack{release.Get(), mover.process.Get()};
    const HANDLE waits[] = {moved.Get(), mover.process.Get()};
    ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, 60000), WAIT_OBJECT_0)
        << "the other process did not move the folders";
    const testsupport::CacheRootWatch during;
    ::SetEvent(release.Get());
    ASSERT_EQ(::WaitForSingleObject(mover.process.Get(), 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(mover.process.Get(), &exitCode);
    if (exitCode == 1)
        GTEST_SKIP() << testsupport::kAppDataNotMoved;
    ASSERT_EQ(exitCode, 0u);

    EXPECT_NE(before.RootsNotTheMachines(), "") << "began before the move";
    EXPECT_NE(during.RootsNotTheMachines(), "") << "began during the move";
    EXPECT_EQ(testsupport::CacheRootWatch().RootsNotTheMachines(), "") << "began after it";
}

}  // namespace
