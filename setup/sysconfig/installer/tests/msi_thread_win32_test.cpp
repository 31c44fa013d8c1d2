/*
 * Runs the install thread end to end: against Windows Installer itself with small test packages
 * for a real install, repair and removal, and otherwise against ScriptedMsi, a library set through
 * SetMsiApi that records command lines, log calls, properties and the message handler and returns
 * queued result codes. The fixture fills an InstallerBridge with the test's report, prompt, dialog
 * runtime and a recording sleep, hands the script values over as the installer layer does, then
 * calls RunMSIThread or RunMSIThreadOnProgressPage. Tests check the answer (1, 2, 0 or -1), the
 * error text, the hand-off file the package reads in the temporary folder, busy retries, message
 * boxes, the trace log and the current folder.
 */
#include "setup/sysconfig/installer/msi_thread_win32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/unique_handle.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/command_line_plan.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/installer/package_edits_win32.h"
#include "setup/sysconfig/installer/system_queries_win32.h"
#include "setup/sysconfig/installer/thread_progress.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "setup/sysconfig/trace_log.h"
#include "tests/support/scratch_removal.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::installer {
namespace {

using namespace testing;

// The product whose hand-off file the thread makes at TempFolder() + this code, where the tests
// read and look for it.
constexpr const char* kFakeProduct = "{FA4E0000-1111-2222-3333-444455556666}";

// Windows Installer as far as the package database goes; the install calls are scripted, for
// what the test system's Windows Installer does not do (honour a cancel from the handler, report
// another running install, send error messages to the handler).
class ScriptedMsi final : public MsiLibrary
{
public:
    // Each install call records its command line, so a test counts the calls and reads each line,
    // and takes the next scripted result.
    UINT MsiInstallProductA(LPCSTR packagePath, LPCSTR commandLine) override
    {
        commandLines.push_back(commandLine);
        return NextResult();
    }
    // Kept apart from the product calls so a test can tell which call the thread chose.
    UINT MsiApplyPatchA(LPCSTR patchPackage, LPCSTR installPackage, INSTALLTYPE type,
                        LPCSTR commandLine) override
    {
        patchCommandLines.push_back(commandLine);
        return NextResult();
    }
    UINT MsiSourceListAddSourceA(LPCSTR product, LPCSTR userName, DWORD, LPCSTR source) override
    {
        sourceUsers.push_back(userName ? userName : "<none>");
        return ERROR_SUCCESS;
    }
    UINT MsiOpenPackageA(LPCSTR packagePath, MSIHANDLE* handle) override
    {
        *handle = MsiCreateRecord(0);  // any closable handle stands for the package
        return ERROR_SUCCESS;
    }
    UINT MsiSetPropertyA(MSIHANDLE, LPCSTR name, LPCSTR value) override
    {
        packageProperties.push_back(std::string(name) + "=" + value);
        return ERROR_SUCCESS;
    }
    // Actions take scripted results too, from the same queue as the install calls.
    UINT MsiDoActionA(MSIHANDLE, LPCSTR action) override
    {
        actions.push_back(action);
        return NextResult();
    }
    BOOL MsiGetMode(MSIHANDLE, MSIRUNMODE mode) override
    {
        // Reports a reboot at the end only when asked for that mode and rebootAtEnd is set.
        return mode == MSIRUNMODE_REBOOTATEND && rebootAtEnd;
    }
    INSTALLSTATE MsiQueryProductStateA(LPCSTR product) override
    {
        // The thread asks the product's state after the hand-off file is made and before any
        // install call, so a test acts at that point: it reads the file, asks for a cancel or
        // throws.
        if (onQuery)
            onQuery();
        return productState;
    }
    UINT MsiEnableLogA(DWORD mode, LPCSTR file, DWORD attributes) override
    {
        // One string per call: the mode, the file and the attributes, blank-separated.
        logCalls.push_back(std::to_string(mode) + " " + file + " " + std::to_string(attributes));
        return ERROR_SUCCESS;
    }
    INSTALLUILEVEL MsiSetInternalUI(INSTALLUILEVEL level, HWND*) override
    {
        uiLevel = level;
        return INSTALLUILEVEL_DEFAULT;
    }
    INSTALLUI_HANDLERA MsiSetExternalUIA(INSTALLUI_HANDLERA h, DWORD f, LPVOID c) override
    {
        // Kept so that Send can call the handler the way Windows Installer would, with the context
        // the thread gave.
        handler = h;
        filter = f;
        context = c;
        return nullptr;
    }
    // A message from Windows Installer to the handler, with the handler's answer.
    int Send(std::uint32_t kind, const char* text) { return handler(context, kind << 24, text); }

    // Once the queue runs out its last result repeats; by default every call succeeds.
    std::vector<UINT> results{ERROR_SUCCESS};
    // Runs at every call that takes a result, before the result is returned, that is while the
    // thread waits inside the install call.
    std::function<void(ScriptedMsi&)> duringInstall;
    std::function<void()> onQuery;
    INSTALLSTATE productState = INSTALLSTATE_UNKNOWN;
    std::vector<std::string> commandLines;
    std::vector<std::string> patchCommandLines;
    std::vector<std::string> sourceUsers;
    std::vector<std::string> logCalls;
    std::vector<std::string> packageProperties;
    std::vector<std::string> actions;
    bool rebootAtEnd = false;
    INSTALLUILEVEL uiLevel = INSTALLUILEVEL_NOCHANGE;
    INSTALLUI_HANDLERA handler = nullptr;
    DWORD filter = 0;
    LPVOID context = nullptr;

private:
    UINT NextResult()
    {
        if (duringInstall)
            duringInstall(*this);
        // The index stops at the last entry: results {1618, 1618, 0} give 1618, 1618, then 0 for
        // the third call and every later one.
        const UINT result = results[std::min(m_calls, results.size() - 1)];
        ++m_calls;
        return result;
    }
    std::size_t m_calls = 0;
};

// Records every box and answers each with IDOK, so no run waits on a person.
class RecordingPrompt final : public IInstallerPrompt
{
public:
    int ShowMessage(std::uintptr_t owner, const std::string& text, const std::string& caption,
                    std::uint32_t flags, bool languageNeutral) override
    {
        boxes.push_back({owner, text, caption, flags, languageNeutral});
        return IDOK;
    }
    struct Box
    {
        std::uintptr_t owner;
        std::string text;
        std::string caption;
        std::uint32_t flags;
        bool languageNeutral;
    };
    std::vector<Box> boxes;
};

class FakeDialogs final : public IInstallerDialogRuntime
{
public:
    // Reports no cancel from the dialogs, so only the thread-progress variable asks for one.
    int CheckCancel() override { return 1; }
    std::string GetActiveDialogName() override { return activePage; }
    std::uintptr_t FindDialogWindow(const std::string& key) override
    {
        // Only the PROGRESS page has a window, and its value is what a box's owner is checked
        // against below.
        return key == "PROGRESS" ? 0x4321 : 0;
    }
    // A run records true at its start and false at its end.
    void SetWorkerBusy(bool busy) override { busyChanges.push_back(busy); }
    bool HasActivePage() override { return !activePage.empty(); }
    // onStart runs before the thread starts; starting goes to StartMSIThread on the bridge, which
    // must be set, as SetUp does.
    void StartInstallThread(bool start) override
    {
        if (start && onStart)
            onStart();
        if (start)
            StartMSIThread(*bridge);
    }
    std::string activePage;
    std::function<void()> onStart;
    std::vector<bool> busyChanges;
    InstallerBridge* bridge = nullptr;
};

class MsiThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test runs on a GUI thread, undone in TearDown.
        ASSERT_TRUE(rtl::InitGuiThread());
        // Made before the process's trace log first writes, so it goes after the log has let go
        // of the file it holds there.
        testsupport::ProgramScratchFolder();
        m_variables.Store().Update("TITLE", "Probe Setup");
        m_variables.Store().Update("SILENT", "FALSE");
        m_variables.Store().Update("ALLUSERS", "FALSE");
        // A scratch folder per test holds the package copy and is the data folder, so the folders
        // on the command line are its short form.
        m_folder = MakeTempFolder("thread");
        m_package = CopyPackage("probe_two_components", m_folder);
        m_dialogs.bridge = &m_bridge;
        m_bridge.settings.report = &m_report;
        m_bridge.settings.dataDir = m_folder;
        m_bridge.settings.prompt = &m_prompt;
        m_bridge.settings.dialogs = &m_dialogs;
        // Waits take no time: each is recorded and m_onSleep runs during it, which lets a test ask
        // for a cancel while the thread waits to retry.
        m_bridge.settings.sleep = [this](DWORD ms) {
            m_sleeps.push_back(ms);
            if (m_onSleep)
                m_onSleep();
        };
    }
    void TearDown() override
    {
        // Unsets the scripted library a test set, before the GUI thread is undone and the scratch
        // folder removed.
        SetMsiApi(nullptr);
        rtl::DoneGuiThread();
        testsupport::RemoveScratchTree(m_folder);
    }

    // As the installer layer does when it starts an install.
    void HandOverScriptValues()
    {
        ScriptValues& script = m_bridge.settings.script;
        script.silent = engine::TextToBool(m_variables.Get("SILENT"));
        script.title = m_variables.Get("TITLE");
        script.allUsers = m_variables.Get("ALLUSERS");
        script.disableRollback = m_variables.Get("TARQ_DISABLE_ROLLBACK");
        script.disableRestartManager = m_variables.Get("TARQ_DISABLE_VISTA_RESTART_MANAGER");
        script.expand = [this](std::string_view text) { return m_variables.Expand(text); };
    }

    // The variables go over as comma text and the install target is the scratch folder's target
    // subfolder.
    int Run(bool install, bool advertise, const char* productCode = kFakeProduct,
            bool patch = false, const std::string& dialogFile = "")
    {
        HandOverScriptValues();
        return RunMSIThread(m_bridge, patch, m_package, dialogFile, m_variables.AsCommaText(),
                            m_properties, productCode, install, advertise, m_error,
                            m_folder + "target\\");
    }
    // Every run through here talks to ScriptedMsi, never to Windows Installer.
    int RunFake(bool install = true, bool advertise = false)
    {
        SetMsiApi(&m_msi);
        return Run(install, advertise);
    }

    engine::ScriptVariables m_variables;
    engine::VariableWorkerReport m_report{m_variables.Store()};
    std::string m_folder;
    std::string m_package;
    std::string m_properties;
    std::string m_error;
    ScriptedMsi m_msi;
    RecordingPrompt m_prompt;
    FakeDialogs m_dialogs;
    std::vector<DWORD> m_sleeps;
    std::function<void()> m_onSleep;
    // Last: its thread ends before the fakes it calls go.
    InstallerBridge m_bridge;
};

// The folder as the thread names it: its short form.
std::string Short(const std::string& folder)
{
    // Exactly the text the thread writes for the folder, so a test can look for it in a command
    // line.
    return HandedFolderOf({folder, ShortForm(folder)}).text;
}

void RequestCancel(engine::ScriptVariables& variables)
{
    // The flag the thread's progress callback and message handler read to stop.
    variables.Store().Update("TARQ_thCancelled", "TRUE");
}

// A real install, then a repair that brings back a deleted file, then a removal that takes both
// files and leaves no hand-off file.
TEST_F(MsiThreadTest, InstallsRepairsAndRemovesWithWindowsInstaller)
{
    const std::string target = m_folder + "target\\";
    // A property queued here reaches the package, so its files land in the scratch target.
    m_bridge.properties.AddMSIProperty("INSTALLDIR", target);
    ASSERT_EQ(Run(true, false, kTwoComponentsProduct), 1) << m_error;
    EXPECT_TRUE(FileExists(target + "alpha.txt"));
    EXPECT_TRUE(FileExists(target + "beta.txt"));
    EXPECT_EQ(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
    // Summary property 9 of a package is its package code; the installed product's code matches it
    // and the all-zero one does not.
    EXPECT_TRUE(PackageCodeMatches(kTwoComponentsProduct, SummaryText(m_package, 9)));
    EXPECT_FALSE(
        PackageCodeMatches(kTwoComponentsProduct, "{00000000-0000-0000-0000-000000000000}"));
    // Windows Installer's own progress reached the thread-progress variables.
    EXPECT_NE(m_variables.Get("TARQ_thProgressText"), "Windows Installer");
    // A maximum above zero and a text other than the fallback show the progress came from Windows
    // Installer.
    EXPECT_GT(std::stoll(m_variables.Get("TARQ_thMax")), 0);
    EXPECT_EQ(m_variables.Get("TARQ_thFinished"), "TRUE");
    // Busy is set once at the start and cleared once at the end.
    EXPECT_EQ(m_dialogs.busyChanges, (std::vector<bool>{true, false}));

    ASSERT_TRUE(::DeleteFileA((target + "alpha.txt").c_str()));
    // The product is installed now, so this run is a repair, which restores the deleted file.
    ASSERT_EQ(Run(true, false, kTwoComponentsProduct), 1) << m_error;
    EXPECT_TRUE(FileExists(target + "alpha.txt"));

    ASSERT_EQ(Run(false, false, kTwoComponentsProduct), 1) << m_error;
    EXPECT_FALSE(FileExists(target + "alpha.txt"));
    EXPECT_FALSE(FileExists(target + "beta.txt"));
    EXPECT_NE(MsiApi().MsiQueryProductStateA(kTwoComponentsProduct), INSTALLSTATE_DEFAULT);
    EXPECT_FALSE(FileExists(TempFolder() + kTwoComponentsProduct));
}

TEST_F(MsiThreadTest, AFailingLaunchConditionIsAFailureWithItsText)
{
    m_package = CopyPackage("probe_refused", m_folder);
    m_bridge.properties.AddMSIProperty("INSTALLDIR", m_folder + "target\\");
    // A package that refuses itself fails with -1 and its text trimmed of the final period.
    EXPECT_EQ(Run(true, false, kRefusedProduct), -1);
    EXPECT_FALSE(m_error.empty());
    EXPECT_NE(m_error.back(), '.');
    EXPECT_NE(MsiApi().MsiQueryProductStateA(kRefusedProduct), INSTALLSTATE_DEFAULT);
    EXPECT_FALSE(FileExists(m_folder + "target\\alpha.txt"));
}

TEST_F(MsiThreadTest, ResultsCancelsAndRetries)
{
    const std::string generalFailure = m_bridge.settings.generalFailureText;
    struct Case
    {
        const char* name;
        std::vector<UINT> results;
        std::function<void(ScriptedMsi&)> duringInstall;
        bool cancelWhileWaiting;
        int result;
        std::string errorText;
        std::size_t installCalls;
    };
    // Asks for a cancel, then sends an info message: the handler answers IDCANCEL once the flag is
    // set, and the scripted result then says whether the cancel was honoured.
    const auto cancelAndAsk = [this](ScriptedMsi& msi) {
        RequestCancel(m_variables);
        EXPECT_EQ(msi.Send(4, "info"), IDCANCEL);
    };
    // Each busy result (1618) is retried after one wait, so "busy, then success" makes three
    // install calls. A cancel asked for during that wait ends the run with 0 after one call.
    // Without a code text, an error or fatal-exit message becomes the error text, trimmed, and
    // with neither the bridge's general failure text is used.
    const std::vector<Case> cases = {
        {"success", {0}, nullptr, false, 1, "", 1},
        {"restart required", {3010}, nullptr, false, 2, "", 1},
        {"restart initiated", {1641}, nullptr, false, 2, "", 1},
        {"busy, then success", {1618, 1618, 0}, nullptr, false, 1, "", 3},
        {"cancel honoured", {1602}, cancelAndAsk, false, 0, "", 1},
        {"cancel not honoured: installed after all", {0}, cancelAndAsk, false, 1, "", 1},
        {"cancel not honoured, restart needed", {3010}, cancelAndAsk, false, 2, "", 1},
        {"cancel while another install runs", {1618}, nullptr, true, 0, "", 1},
        {"error message text when the code has none",
         {0x20000001},
         [](ScriptedMsi& msi) { msi.Send(1, "Custom action failed."); },
         false,
         -1,
         "Custom action failed",
         1},
        {"fatal exit text",
         {0x20000001},
         [](ScriptedMsi& msi) { msi.Send(0, "Stopped."); },
         false,
         -1,
         "Stopped",
         1},
        {"no text at all", {0x20000001}, nullptr, false, -1, generalFailure, 1},
    };
    for (const auto& c : cases) {
        // A fresh scripted library per case, so command lines, handler and the result index start
        // again.
        m_msi = ScriptedMsi();
        m_msi.results = c.results;
        m_msi.duringInstall = c.duringInstall;
        m_sleeps.clear();
        m_onSleep = c.cancelWhileWaiting
                        ? std::function<void()>([this] { RequestCancel(m_variables); })
                        : nullptr;
        // Silent, so the messages a case sends show no boxes; their text still becomes the error
        // text.
        m_variables.Store().Update("SILENT", "TRUE");
        EXPECT_EQ(RunFake(), c.result) << c.name;
        EXPECT_EQ(m_error, c.errorText) << c.name;
        EXPECT_EQ(m_msi.commandLines.size(), c.installCalls) << c.name;
        // One wait per busy result in the queue, each of 3141 milliseconds as the thread asks.
        const std::size_t busy = std::count(c.results.begin(), c.results.end(), 1618u);
        EXPECT_EQ(m_sleeps, std::vector<DWORD>(busy, 3141)) << c.name;
    }
}

TEST_F(MsiThreadTest, FailureCodesCarryTheSystemText)
{
    m_msi.results = {1603};
    EXPECT_EQ(RunFake(), -1);
    // A failure code's error text is the system's own text for it, trimmed.
    EXPECT_EQ(m_error, TrimSystemText(SystemErrorText(1603)));
    EXPECT_FALSE(m_error.empty());
    EXPECT_NE(m_error.back(), '.');
}

TEST_F(MsiThreadTest, BusyRetryShowsAGrowingRowOfDots)
{
    // Four busy answers before success mean four waits.
    m_msi.results = {1618, 1618, 1618, 1618, 0};
    std::vector<std::string> texts;
    m_onSleep = [&] { texts.push_back(m_variables.Get("TARQ_thProgressText")); };
    EXPECT_EQ(RunFake(), 1);
    // The text gains one dot per wait up to three, then starts again at one.
    EXPECT_EQ(texts, (std::vector<std::string>{"Windows Installer.", "Windows Installer..",
                                               "Windows Installer...", "Windows Installer."}));
}

TEST_F(MsiThreadTest, ACancelBeforeTheStartSkipsWindowsInstaller)
{
    std::string handoffSeen;
    // At the state query the hand-off file is already written; asking for a cancel there stops the
    // run before any install call.
    m_msi.onQuery = [&] {
        handoffSeen = ReadFileBytes(TempFolder() + kFakeProduct);
        RequestCancel(m_variables);
    };
    // A cancel before the start is a cancel: no install call, no handler set, the file removed,
    // the thread still marked finished.
    EXPECT_EQ(RunFake(), 0);
    EXPECT_TRUE(m_msi.commandLines.empty());
    EXPECT_EQ(m_msi.handler, nullptr);
    EXPECT_FALSE(handoffSeen.empty());
    EXPECT_FALSE(FileExists(TempFolder() + kFakeProduct));
    EXPECT_EQ(m_variables.Get("TARQ_thFinished"), "TRUE");
}

TEST_F(MsiThreadTest, AnExceptionInsideTheThreadEndsTheRunAsAFailure)
{
    for (const char* silent : {"FALSE", "TRUE"}) {
        m_variables.Store().Update("SILENT", silent);
        // Thrown on the thread itself, silent or not, it ends the run as -1 with the exception's
        // text, and the hand-off file is still removed.
        m_msi.onQuery = [] {
            throw rtl::Exception("Function not found: msi.dll.MsiQueryProductStateA");
        };
        EXPECT_EQ(RunFake(), -1) << silent;
        EXPECT_EQ(m_error, "Function not found: msi.dll.MsiQueryProductStateA") << silent;
        EXPECT_FALSE(FileExists(TempFolder() + kFakeProduct)) << silent;
    }
}

TEST_F(MsiThreadTest, CommandLineForEachKindOfRun)
{
    // The cache id is set so these runs take it into account; the line checks below hold with it.
    m_bridge.settings.cacheId = "{CACE0000-0000-0000-0000-000000000000}";
    struct Case
    {
        const char* name;
        bool install;
        bool advertise;
        INSTALLSTATE state;
        bool advertisedBefore;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {"install", true, false, INSTALLSTATE_UNKNOWN, false, "ADDLOCAL=ALL ALLUSERS=\"\" ARP"},
        {"advertise", false, true, INSTALLSTATE_UNKNOWN, false, "ADVERTISE=ALL ALLUSERS=\"\" ARP"},
        {"repair", true, false, INSTALLSTATE_DEFAULT, false,
         "REINSTALL=ALL REINSTALLMODE=vomus ALLUSERS=\"\" ARP"},
        {"after an advertisement", true, false, INSTALLSTATE_DEFAULT, true,
         "ADDLOCAL=ALL ADVERTISE=\"\" ALLUSERS=\"\" ARP"},
        {"advertise again", false, true, INSTALLSTATE_DEFAULT, true,
         "REINSTALL=ALL REINSTALLMODE=vomus ALLUSERS=\"\" ARP"},
        {"remove", false, false, INSTALLSTATE_DEFAULT, false,
         "REMOVE=ALL ALLUSERS=\"\" ALLUSERS=\"\" REMOVE=ALL SRCDIR="},
    };
    // The product state the scripted query reports, with advertisedBefore, picks the kind of run,
    // as BuildCommandLine's cases show.
    for (const auto& c : cases) {
        m_bridge.settings.advertisedBefore = c.advertisedBefore;
        m_msi = ScriptedMsi();
        m_msi.productState = c.state;
        EXPECT_EQ(RunFake(c.install, c.advertise), 1) << c.name;
        ASSERT_EQ(m_msi.commandLines.size(), 1u) << c.name;
        const std::string& line = m_msi.commandLines[0];
        // rfind with a start of 0 only matches at the beginning, so this checks the line starts
        // with the prefix.
        EXPECT_EQ(line.rfind(c.prefix, 0), 0u) << c.name << ": " << line;
        // The last nine characters, "REBOOT=R " being nine long.
        EXPECT_EQ(line.substr(line.size() - 9), "REBOOT=R ") << c.name;
        const std::string folder = Short(m_folder);
        // The scratch folder is both data and package folder here, so its short form fills SRCDIR
        // and both parts of the source list.
        EXPECT_NE(line.find("SRCDIR=" + folder + " SOURCELIST=" + folder + ";" + folder +
                            " MEDIAPACKAGEPATH="),
                  std::string::npos)
            << c.name << ": " << line;
    }
    // The UI level and message filter the thread sets before the install call.
    EXPECT_EQ(m_msi.uiLevel, static_cast<INSTALLUILEVEL>(0x102));
    EXPECT_EQ(m_msi.filter, 0x7FDFu);
    // The handler's context is the run's message state, whose callback publishes into the
    // run's report.
    EXPECT_EQ(m_msi.context, &m_bridge.handler);
    ASSERT_TRUE(m_bridge.handler.publish);
    // Publishing through the handler's callback lands in the run's variables, as the progress
    // callback does.
    m_bridge.handler.publish("Copying", 5, 10, 0);
    EXPECT_EQ(m_variables.Get("TARQ_thProgressText"), "Copying");
}

// A removal started from a cache folder below a root with a blank: its data folder is not
// there and is not made, so it has no short form; Windows refuses a command line that splits it
// at the blank (1639), so every folder value is handed over quoted.
TEST_F(MsiThreadTest, ARemovalFromACachePathWithABlankHandsItsFoldersOverQuoted)
{
    // Made under the scratch folder with blanks in two of its folders; only the cache folder
    // exists, not its data folder.
    const std::string cache =
        m_folder + "Setup Files\\Product cache\\{0C0A0000-0000-0000-0000-000000000001}\\";
    ASSERT_TRUE(engine::ForceDirectoriesAnsi(cache));
    const std::string data = cache + "data\\";
    m_bridge.settings.dataDir = data;
    m_msi.productState = INSTALLSTATE_DEFAULT;
    ASSERT_EQ(RunFake(false, false), 1) << m_error;
    // A removal does not make its data folder, so it has no short form and is quoted.
    EXPECT_FALSE(engine::DirectoryExistsAnsi(data));
    ASSERT_EQ(m_msi.commandLines.size(), 1u);
    const std::string& line = m_msi.commandLines[0];
    const std::string package = Short(m_folder);
    // The media path is the cache folder as given, its drive letter and colon cut off.
    const std::string media = cache.substr(2);
    EXPECT_NE(line.find(" SRCDIR=\"" + data + "\" SOURCELIST=\"" + data + ";" + package +
                        "\" MEDIAPACKAGEPATH=\"" + media + "\" REBOOT=R "),
              std::string::npos)
        << line;
}

// A patch makes one patch call and no product call, and a busy result is not retried: the run
// fails at once with no wait.
TEST_F(MsiThreadTest, PatchRunsOnceWithItsSourceRegisteredTwice)
{
    const std::string patch = m_folder + "probe.msp";
    ASSERT_TRUE(::CopyFileA(m_package.c_str(), patch.c_str(), FALSE));
    m_bridge.settings.patchSourceDir = m_folder;
    m_msi.results = {1618};
    SetMsiApi(&m_msi);
    HandOverScriptValues();
    // Patch mode with no properties and no target; install and advertise are both off.
    EXPECT_EQ(RunMSIThread(m_bridge, true, patch, "", m_variables.AsCommaText(), "", kFakeProduct,
                           false, false, m_error, ""),
              -1);
    EXPECT_TRUE(m_msi.commandLines.empty());
    ASSERT_EQ(m_msi.patchCommandLines.size(), 1u);
    // The patch source folder fills SRCDIR and SRCDIREX, short, with nothing after them.
    EXPECT_EQ(m_msi.patchCommandLines[0], "ADDLOCAL=ALL ALLUSERS=\"\" SRCDIR=" + Short(m_folder) +
                                              " SRCDIREX=" + Short(m_folder) + " ");
    ASSERT_EQ(m_msi.sourceUsers.size(), 2u);
    EXPECT_EQ(m_msi.sourceUsers[0], "<none>");
    // The second registration names a user whose name holds a backslash.
    EXPECT_NE(m_msi.sourceUsers[1].find('\\'), std::string::npos) << m_msi.sourceUsers[1];
    EXPECT_TRUE(m_sleeps.empty());
}

TEST_F(MsiThreadTest, TemporaryPackagesOfTheProductAreForgotten)
{
    const char* keyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\TempPackages";
    HKEY raw = nullptr;
    // Writes under HKEY_LOCAL_MACHINE, so the test needs rights to create that key.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &raw, nullptr),
              ERROR_SUCCESS);
    core::UniqueKey key(raw);
    const std::string upper = "{FA4E0000-1111-2222-3333-444455556666}";
    // Names holding the code in upper case, with or without .msi, are removed; "other.msi" and the
    // one holding the code in lower case stay, though the code is passed in lower case.
    const std::vector<std::string> names = {"C:\\a\\" + upper + ".msi", "other.msi",
                                            "C:\\b\\" + upper,
                                            "lower{fa4e0000-1111-2222-3333-444455556666}"};
    for (const auto& name : names)
        ::RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    ClearTempPackages("{fa4e0000-1111-2222-3333-444455556666}");
    std::vector<std::string> left;
    for (const auto& name : names)
        if (::RegQueryValueExA(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
            left.push_back(name);
    EXPECT_EQ(left, (std::vector<std::string>{"other.msi", names[3]}));
    // The values the call left are removed so the key is as before.
    for (const auto& name : left)
        ::RegDeleteValueA(key.Get(), name.c_str());
}

TEST_F(MsiThreadTest, HandsPropertiesToTheCustomActionsByteForByte)
{
    m_variables.Store().Update("CUSTOM", "C:\\\\x\\\\y");
    // PROPB's $TITLE$ is expanded to the title before it is written.
    m_properties = rtl::ToCommaText({"PROPA", "value a", "PROPB", "$TITLE$"});
    std::string seen;
    // Read during the install call, while the thread still holds the file.
    m_msi.duringInstall = [&](ScriptedMsi&) { seen = ReadFileBytes(TempFolder() + kFakeProduct); };
    // A file planted at the name first is not what the package reads, nor is it read elsewhere.
    {
        std::ofstream planted(TempFolder() + kFakeProduct, std::ios::binary);
        planted << "SourceDir\r\nC:\\Planted\\\r\n$ex\r\n";
    }
    const auto variables = rtl::FromCommaText(m_variables.AsCommaText());
    ASSERT_EQ(RunFake(), 1);
    ASSERT_EQ(m_msi.commandLines.size(), 1u);
    // The command line names no hand-off file; the package finds it by its name in the temporary
    // folder.
    EXPECT_EQ(m_msi.commandLines[0].find("HANDOFF"), std::string::npos) << m_msi.commandLines[0];
    const std::string folder = Short(m_folder);
    // The media path is the short folder's parent without its drive: for "C:\\A\\B\\" the search
    // from before the final backslash finds the one before B at 4, and substr(2, 3) gives "\\A\\".
    const std::string media = folder.substr(2, folder.find_last_of('\\', folder.size() - 2) - 1);
    std::string expected = "SourceDir\r\n" + folder + "\r\n$ex\r\nMEDIAPACKAGEPATH\r\n" + media +
                           "\r\n$ex\r\nPROPA\r\nvalue a\r\n$ex\r\nPROPB\r\nProbe Setup\r\n$ex\r\n";
    // Variables in the store's order, Windows Installer's own (ALLUSERS) left out.
    for (std::size_t i = 0; i + 1 < variables.size(); i += 2) {
        // ALLUSERS is one of Windows Installer's own properties, so it is never written as a
        // variable.
        if (variables[i] == "ALLUSERS")
            continue;
        // CUSTOM's doubled backslashes come out single through the expand.
        const std::string value = variables[i] == "CUSTOM" ? "C:\\x\\y" : variables[i + 1];
        expected += variables[i] + "\r\n" + value + "\r\n$ex\r\n";
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(FileExists(TempFolder() + kFakeProduct));
}

// Windows Installer does not start without the file its actions read at its name.
TEST_F(MsiThreadTest, AHandOffFileNameThatCannotBeClearedStopsTheInstall)
{
    // A file there first, held below without sharing deletion, so the run can neither remove nor
    // replace it.
    const std::string name = TempFolder() + kFakeProduct;
    {
        std::ofstream planted(name, std::ios::binary);
        planted << "theirs";
    }
    {
        const core::UniqueFile held(::CreateFileA(name.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(RunFake(), -1);
    }
    // The error names the full path, no install call is made, and the file holds what was there.
    EXPECT_NE(m_error.find(name), std::string::npos) << m_error;
    EXPECT_TRUE(m_msi.commandLines.empty());
    EXPECT_EQ(ReadFileBytes(name), "theirs");
    ::DeleteFileA(name.c_str());
}

// A package copy another program holds gets none of its edits, and Windows Installer does not
// run it without the properties the run queued: the run fails, naming it.
TEST_F(MsiThreadTest, APackageThatCannotBeOpenedForItsEditsStopsTheInstall)
{
    // A queued property means the package copy must be opened for its edits before the install.
    m_bridge.properties.AddMSIProperty("PROBEVALUE", "queued");
    {
        // Shares nothing, so the thread cannot open the package.
        const core::UniqueFile held(::CreateFileA(m_package.c_str(), GENERIC_READ, 0, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(RunFake(), -1);
    }
    // The error names the package path in double quotes.
    EXPECT_NE(m_error.find("\"" + m_package + "\""), std::string::npos) << m_error;
    EXPECT_TRUE(m_msi.commandLines.empty());
}

TEST_F(MsiThreadTest, MessageBoxesBelongToTheActivePageUnlessSilent)
{
    // With the PROGRESS page active, boxes are owned by its window.
    m_dialogs.activePage = "PROGRESS";
    m_msi.duringInstall = [](ScriptedMsi& msi) {
        EXPECT_EQ(msi.Send(1, "Disk error"), IDOK);
        EXPECT_EQ(msi.Send(2, "Careful"), IDOK);
    };
    ASSERT_EQ(RunFake(), 1);
    ASSERT_EQ(m_prompt.boxes.size(), 2u);
    EXPECT_EQ(m_prompt.boxes[0].owner, 0x4321u);
    // The message kind's word, two CRs, then the text; the title is the caption, and the box is
    // language-neutral.
    EXPECT_EQ(m_prompt.boxes[0].text, "Error\r\rDisk error");
    EXPECT_EQ(m_prompt.boxes[0].caption, "Probe Setup");
    EXPECT_TRUE(m_prompt.boxes[0].languageNeutral);
    EXPECT_EQ(m_prompt.boxes[1].text, "Warning\r\rCareful");

    m_prompt.boxes.clear();
    // Silent, the same messages show no box at all.
    m_variables.Store().Update("SILENT", "TRUE");
    ASSERT_EQ(RunFake(), 1);
    EXPECT_TRUE(m_prompt.boxes.empty());
}

TEST_F(MsiThreadTest, TraceLogGetsTheHeaderBlockAndWindowsInstallersLog)
{
    // The process's log holds its file until the process ends; this folder goes after that.
    const std::string logs = (testsupport::ProgramScratchFolder() / "logs").string();
    const std::string log = logs + "\\setup.log";
    m_bridge.settings.traceLogPath = log;
    // Only when the process's log has not written yet does the run's header start the file,
    // replacing the stale text.
    const bool firstWrite = ProcessTraceLog().FirstWritePending();
    ::CreateDirectoryA(logs.c_str(), nullptr);
    {
        std::ofstream old(log, std::ios::binary);
        old << "stale content";
    }
    ASSERT_EQ(RunFake(), 1);
    ASSERT_EQ(m_msi.logCalls.size(), 1u);
    // One log call with the log's path, its mode and attributes as the thread sets them.
    EXPECT_EQ(m_msi.logCalls[0], "16351 " + log + " 3");
    const std::string bytes = ReadFileBytes(log);
    // The header's start in UTF-16LE: nine characters, eighteen bytes, each followed by a zero
    // byte.
    const std::string header = std::string("=\0=\0=\0 \0P\0r\0o\0b\0e\0", 18);
    if (firstWrite) {
        EXPECT_EQ(bytes.substr(0, header.size()), header);
    }
    EXPECT_NE(bytes.find(header), std::string::npos);
    // Fourteen characters of the GUID heading, line ends included, are 28 bytes.
    const std::string guid = std::string("*\0*\0*\0 \0G\0U\0I\0D\0 \0*\0*\0*\0\r\0\n\0", 28);
    EXPECT_NE(bytes.find(guid), std::string::npos);

    // With no trace log path, Windows Installer is asked for no log.
    m_bridge.settings.traceLogPath.clear();
    m_msi.logCalls.clear();
    ASSERT_EQ(RunFake(), 1);
    EXPECT_TRUE(m_msi.logCalls.empty());
}

TEST_F(MsiThreadTest, RunsInTheProgressDialogsFolder)
{
    // The dialog file's folder, which the thread makes current while Windows Installer runs.
    const std::string pageFolder = m_folder + "pages";
    ::CreateDirectoryA(pageFolder.c_str(), nullptr);
    char before[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof(before), before);
    std::string during;
    m_msi.duringInstall = [&](ScriptedMsi&) {
        char buffer[MAX_PATH] = {};
        ::GetCurrentDirectoryA(sizeof(buffer), buffer);
        during = buffer;
    };
    SetMsiApi(&m_msi);
    // The dialog file is passed so the thread takes its folder.
    ASSERT_EQ(Run(true, false, kFakeProduct, false, pageFolder + "\\progress.dfm"), 1);
    EXPECT_EQ(during, pageFolder);
    char after[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof(after), after);
    // The previous current folder comes back when the run ends.
    EXPECT_STREQ(after, before);
}

TEST_F(MsiThreadTest, TheProgressPageRunsTheThreadItStarts)
{
    std::string error;
    EXPECT_THROW(
        {
            try {
                // Without an active page the call refuses to start, with this exact message.
                RunMSIThreadOnProgressPage(m_bridge, error);
            } catch (const rtl::Exception& e) {
                EXPECT_STREQ(e.what(),
                             "A progress dialog must be displayed before changes are applied");
                throw;
            }
        },
        rtl::Exception);

    // With the PROGRESS page active the call runs the thread on bridge.parameters and answers as
    // the thread ended: 2 here, for the queued 3010.
    m_dialogs.activePage = "PROGRESS";
    m_bridge.parameters = MsiRunParameters();
    m_bridge.parameters.packagePath = m_package;
    m_bridge.parameters.productCode = kFakeProduct;
    m_bridge.parameters.dataFolder = m_folder;
    m_variables.Store().Update("TARQ_thCancelled", "FALSE");
    m_msi.results = {3010};
    SetMsiApi(&m_msi);
    HandOverScriptValues();
    EXPECT_EQ(RunMSIThreadOnProgressPage(m_bridge, error), 2);
    EXPECT_EQ(m_msi.commandLines.size(), 1u);
    // The thread object goes before the fixture's fakes it calls.
    m_bridge.thread.reset();
}

// A quit message that arrives while the install runs (the application is asked to close) ends
// the loops around the wait, not the wait: the page reports how the install really ended, and
// the quit is still there for the loops outside.
TEST_F(MsiThreadTest, QuitDuringTheInstallWaitsForTheThreadsRealOutcome)
{
    m_dialogs.activePage = "PROGRESS";
    // The quit is posted as the thread starts, so it sits in the queue through the whole wait.
    m_dialogs.onStart = [] { ::PostQuitMessage(7); };
    m_bridge.parameters = MsiRunParameters();
    m_bridge.parameters.packagePath = m_package;
    m_bridge.parameters.productCode = kFakeProduct;
    m_bridge.parameters.dataFolder = m_folder;
    m_variables.Store().Update("TARQ_thCancelled", "FALSE");
    m_msi.results = {ERROR_INSTALL_FAILURE};
    // Keeps the install call running while the quit waits, so the wait sees it first.
    m_msi.duringInstall = [](ScriptedMsi&) { ::Sleep(300); };
    SetMsiApi(&m_msi);
    HandOverScriptValues();
    std::string error;
    // The answer is the thread's real failure, not a quit.
    EXPECT_EQ(RunMSIThreadOnProgressPage(m_bridge, error), -1);
    ASSERT_TRUE(m_bridge.thread);
    // Waited for here, so the thread has ended before its messages are read.
    m_bridge.thread->WaitFor();
    EXPECT_EQ(m_msi.commandLines.size(), 1u);
    MSG message{};
    // Dispatches everything before the quit, the thread's wake-up among them, and stops at the
    // quit.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        ::DispatchMessageW(&message);  // the thread's wake-up comes before it
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    // The quit is left with its exit code of 7 for the loops outside.
    EXPECT_EQ(message.wParam, 7u);
    m_bridge.thread.reset();
}

}  // namespace
}  // namespace setup::sysconfig::installer
