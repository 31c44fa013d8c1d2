// Where the temporary folder lies never stops a run: the real package installed, changed, repaired
// and removed from its entry with a TEMP that does not serve, each run working in a folder of its
// own (below the account's local application data, or the system's temporary folder for an
// elevated run, both moved into the test's folder), and everything the
// run hands on (TEMPDIR, the support folder, MSINTEMP, the hand-off file Windows Installer's
// actions read) naming that folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/deployrun/tests/maintenance_fixture.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/system_temp_win32.h"
#include "tests/support/wine_drive_win32.h"

namespace setup::deployrun::testing {

namespace fs = std::filesystem;
namespace packages = setup::sysconfig::installer::testing;

// The maintenance runs' fixture, in a test entry of its own (it installs the package many times),
// with the system's temporary folder, where an elevated run makes its own, moved into the test's
// folder ("systemp") too.
class TempPlacesProcessTest : public MaintenanceProcessTest
{
protected:
    static void SetUpTestSuite()
    {
        if (testsupport::TokenElevated())
            std::printf("not checked: %s\n", testsupport::kRunWithoutElevationNotChecked);
    }
    void SetUp() override
    {
        MaintenanceProcessTest::SetUp();
        fs::create_directories(m_work + "systemp");
        m_systemTemp.emplace(core::AnsiToWide(m_work + "systemp"));
        ASSERT_TRUE(m_systemTemp->Moved());
    }
    void TearDown() override
    {
        m_systemTemp.reset();
        MaintenanceProcessTest::TearDown();
    }

    std::optional<testsupport::MovedSystemTemp> m_systemTemp;
};

namespace {

// The run's trace log as one text, for a failure's message and for finding a line in it.
std::string TraceText(const testsupport::ProcessResult& result)
{
    std::string trace;
    for (const std::string& line : result.trace)
        trace += line + "\n";
    return trace;
}

// The folders that hold the hand-off file (named by the product code) at any moment while the
// object lives, looked for every few milliseconds in the folders `where` gives: it lives only as
// long as Windows Installer runs.
class HandOffWatch
{
public:
    explicit HandOffWatch(std::function<std::vector<std::string>()> where)
        : m_where(std::move(where)), m_thread([this] { Run(); })
    {}
    ~HandOffWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    std::set<std::string> Seen()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_seen;
    }

private:
    void Run()
    {
        while (!m_stop) {
            for (const std::string& folder : m_where()) {
                if (fs::exists(folder + "\\" + packages::kTwoComponentsProduct)) {
                    const std::lock_guard<std::mutex> hold(m_lock);
                    m_seen.insert(folder);
                }
            }
            ::Sleep(5);
        }
    }

    std::function<std::vector<std::string>()> m_where;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::set<std::string> m_seen;
    std::thread m_thread;
};

// A TEMP set by policy to a folder every user may change, where another user made every folder
// name "qbt", "qbt1" .. "qbt999" first; a TEMP on a drive Wine reports as FAT, which keeps no
// access rules (a RAM disk, a stick); a TEMP with a folder above it open in another program,
// sharing nothing, which binds the run to nothing: the way is held in a form that open does not
// block, and the TEMP is worked in as found. Each run of the product, its install and its change,
// repair and removal from the entry's commands, completes; where it does not work in the TEMP, it
// works in a new folder of its own in the place of its kind of run, says why in its trace log, and
// names that folder in TEMPDIR, its support folder, MSINTEMP and the hand-off file's folder; the
// folder is gone again after each run, and nothing is made in the TEMP.
TEST_F(TempPlacesProcessTest, WhereTheTemporaryFolderLiesNeverStopsARunFromInstallToRemoval)
{
    const std::string local = m_work + "local";
    const std::string common = m_work + "ProgramData";
    // An elevated run's own folder lies in its container in the system's temporary folder, any
    // other's below the account's local application data.
    const std::string place = testsupport::TokenElevated() ? m_work + "systemp\\qbc" : local;
    fs::create_directories(local);
    fs::create_directories(common);
    m_movedFolders.emplace(core::AnsiToWide(local), core::AnsiToWide(common));
    if (!m_movedFolders->Moved())
        GTEST_SKIP() << testsupport::kAppDataNotMoved;
    enum class Place
    {
        SharedNamesTaken,
        FatDrive,
        HeldAbove,
    };
    struct Case
    {
        const char* name;
        Place place;
        const char* why;
    };
    const Case cases[] = {
        {"a shared TEMP whose names another user took", Place::SharedNamesTaken,
         "lets other accounts delete, rename or replace what it holds"},
        {"a TEMP on a FAT drive", Place::FatDrive, "keeps no access rules"},
        {"a folder above the TEMP held open, sharing nothing", Place::HeldAbove, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string temp = m_work + "shared";
        std::optional<testsupport::WineDrive> drive;
        core::UniqueFile heldAbove;
        switch (c.place) {
            case Place::SharedNamesTaken:
                fs::create_directories(temp);
                ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(temp)));
                for (int n = 0; n < 1000; ++n)
                    fs::create_directory(temp + "\\qbt" + (n == 0 ? "" : std::to_string(n)));
                break;
            case Place::FatDrive: {
                fs::create_directories(m_work + "fat\\Temp");
                // The removable disc's letter, with the drive letters' lock of the test entry.
                drive.emplace(REMOVABLE_DRIVE_LETTER, core::AnsiToWide(m_work + "fat"), DRIVE_FIXED,
                              testsupport::WineFileSystem::Fat32);
                const char letter = static_cast<char>(REMOVABLE_DRIVE_LETTER);
                if (!drive->Mapped()) {
                    // A mapping that failed is no answer of Wine's about the file system.
                    std::printf("not checked: %s (drive %c: could not be mapped)\n", c.name,
                                letter);
                    continue;
                }
                DWORD flags = 0;
                if (!::GetVolumeInformationW(drive->Root().c_str(), nullptr, 0, nullptr, nullptr,
                                             &flags, nullptr, 0) ||
                    (flags & FILE_PERSISTENT_ACLS) != 0) {
                    // Wine 8 reports a mapped drive by its host folder's file system, whatever
                    // the mount manager was given; the owner stand-in's table covers it.
                    std::printf(
                        "not checked: %s (Wine reports drive %c: as keeping access rules)\n",
                        c.name, letter);
                    continue;
                }
                temp = std::string(1, letter) + ":\\Temp";
                break;
            }
            case Place::HeldAbove:
                fs::create_directories(m_work + "held\\Temp");
                temp = m_work + "held\\Temp";
                heldAbove.Reset(::CreateFileA((m_work + "held").c_str(), FILE_LIST_DIRECTORY, 0,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                              nullptr));
                ASSERT_TRUE(heldAbove);
                break;
        }
        const auto inTemp = [&temp] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(temp))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> tempBefore = inTemp();
        const std::string program = WriteSetup("2");

        struct Run
        {
            const char* name;
            const char* entryValue;  // none: the install
            const char* choice;
        };
        const Run runs[] = {
            {"install", nullptr, " /qn EXTRAS=FALSE"},
            {"change", "ModifyPath", ""},
            {"repair", "ModifyPath", " REPAIR=TRUE"},
            {"removal", "UninstallString", ""},
        };
        for (const Run& run : runs) {
            SCOPED_TRACE(run.name);
            const std::string command =
                run.entryValue == nullptr ? "\"" + program + "\"" : UninstallValue(run.entryValue);
            ASSERT_NE(command, "");
            fs::remove(m_work + "saved.txt");
            testsupport::ProcessOptions options;
            options.traceFile = m_work + "trace.log";
            options.commandLine = command + run.choice + " \"/l=" + options.traceFile + "\"";
            options.environment = {{"TMP", temp}, {"TEMP", temp}};
            testsupport::ProcessResult result;
            std::set<std::string> handOff;
            {
                HandOffWatch watch([&] {
                    std::vector<std::string> folders = {temp};
                    // The container is made by the first run.
                    std::error_code missing;
                    for (auto entry = fs::directory_iterator(place, missing);
                         !missing && entry != fs::directory_iterator(); entry.increment(missing))
                        if (entry->path().filename().string().rfind("qbt", 0) == 0)
                            folders.push_back(entry->path().string());
                    return folders;
                });
                result = testsupport::RunProcess(std::string(), options);
                handOff = watch.Seen();
            }
            const std::string trace = TraceText(result);
            auto saved = Saved();
            ASSERT_EQ(saved["RESULT"], "COMPLETE")
                << "exit code " << result.exitCode << ": " << saved["LASTERROR"] << "\n"
                << trace;
            const std::string tempDir = saved["TEMPDIR"];
            if (c.place == Place::HeldAbove) {
                // Another's open binds the run to nothing: the way is held all the same.
                EXPECT_EQ(tempDir, temp + "\\");
                EXPECT_EQ(trace.find("<WorksIn>"), std::string::npos) << trace;
                continue;
            }
            EXPECT_EQ(tempDir, place + "\\qbt\\");
            EXPECT_EQ(saved["SUPPORTDIR"].rfind(tempDir + "qbr", 0), 0u) << saved["SUPPORTDIR"];
            const std::size_t works = trace.find("<WorksIn>The temporary folder \"" + temp);
            EXPECT_NE(works, std::string::npos) << trace;
            EXPECT_NE(trace.find(c.why, works), std::string::npos) << trace;
            EXPECT_NE(trace.find("the run works in \"" + place + "\\qbt\"", works),
                      std::string::npos)
                << trace;
            // The package's properties, a comma text: MSINTEMP and its value.
            const std::size_t property = trace.find(",MSINTEMP," + tempDir);
            ASSERT_NE(property, std::string::npos) << trace;
            EXPECT_NE(std::string(",\r\n").find(trace[property + 10 + tempDir.size()]),
                      std::string::npos)
                << trace.substr(property, 200);
            EXPECT_EQ(handOff, std::set<std::string>{place + "\\qbt"});
            EXPECT_FALSE(fs::exists(place + "\\qbt")) << "left after the run";
            EXPECT_EQ(inTemp(), tempBefore);
        }
        EXPECT_NE(setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                      packages::kTwoComponentsProduct),
                  INSTALLSTATE_DEFAULT);
        ForgetProbeEntries();
        ExpectNothingLeftAfterTheRestart({local, common});
        heldAbove.Reset();
        drive.reset();
    }
}

// The system's temporary folder moved to a data volume by a link only the administrators may
// change (its stand-in, the system's environment's TEMP, a host link under Wine): an elevated run
// whose TEMP does not serve (a shared C:\\SharedTemp every user may change) works in its container
// where the link leads, from the install to the removal from the entry's command, as every SYSTEM
// deployment on such a machine must; the container stays for the next run, the run's folder goes.
TEST_F(TempPlacesProcessTest,
       AnElevatedRunWorksWhereAnAdministratorsLinkMovedTheSystemsTemporaryFolder)
{
    if (!testsupport::TokenElevated())
        GTEST_SKIP()
            << "the test's token is not elevated: its setups work in the account's folders";
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string local = m_work + "local";
    const std::string common = m_work + "ProgramData";
    fs::create_directories(local);
    fs::create_directories(common);
    m_movedFolders.emplace(core::AnsiToWide(local), core::AnsiToWide(common));
    if (!m_movedFolders->Moved())
        GTEST_SKIP() << testsupport::kAppDataNotMoved;
    const std::string moved = m_work + "data\\WinTemp";
    fs::create_directories(moved);
    fs::remove(m_work + "systemp");
    const testsupport::HostLink link(core::AnsiToWide(m_work + "systemp"), core::AnsiToWide(moved));
    ASSERT_TRUE(link.Made());
    const std::string temp = m_work + "shared";
    fs::create_directories(temp);
    ASSERT_TRUE(testsupport::OpenToEveryone(core::AnsiToWide(temp)));
    const std::string program = WriteSetup("2");
    const std::string own = moved + "\\qbc\\qbt";
    for (const char* entryValue : {static_cast<const char*>(nullptr), "UninstallString"}) {
        SCOPED_TRACE(entryValue == nullptr ? "install" : "removal");
        const std::string command = entryValue == nullptr ? "\"" + program + "\" /qn EXTRAS=FALSE"
                                                          : UninstallValue(entryValue);
        ASSERT_NE(command, "");
        fs::remove(m_work + "saved.txt");
        testsupport::ProcessOptions options;
        options.traceFile = m_work + "trace.log";
        options.commandLine = command + " \"/l=" + options.traceFile + "\"";
        options.environment = {{"TMP", temp}, {"TEMP", temp}};
        const testsupport::ProcessResult result = testsupport::RunProcess(std::string(), options);
        const std::string trace = TraceText(result);
        auto saved = Saved();
        ASSERT_EQ(saved["RESULT"], "COMPLETE")
            << "exit code " << result.exitCode << ": " << saved["LASTERROR"] << "\n"
            << trace;
        EXPECT_EQ(saved["TEMPDIR"], own + "\\");
        EXPECT_NE(trace.find("the run works in \"" + own + "\""), std::string::npos) << trace;
        EXPECT_FALSE(fs::exists(own)) << "left after the run";
        EXPECT_TRUE(fs::is_directory(moved + "\\qbc"));
        EXPECT_TRUE(fs::is_empty(temp));
    }
    ForgetProbeEntries();
    ExpectNothingLeftAfterTheRestart({local, common});
}

}  // namespace
}  // namespace setup::deployrun::testing
