// The start-up order with every service faked: exit codes and messages, the trace marks, the
// support folder, the package copies, the page preload and the language strings.
#include "setup/deployrun/setup_main.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "setup/engine/script/setup_messages.h"
#include "tests/support/compiled_script_builder.h"

namespace setup::deployrun {
namespace {

// Each optional field answers one query, and nullopt stands for a refusal. The vectors record
// copies, removals and trace lines so tests can check them after SetupMain returns. Assigning
// FakeSystem() in a test resets all of it, including the script and files that the fixture's SetUp
// put in.
struct FakeSystem : IStartupSystem
{
    std::vector<std::string> arguments;
    std::string tail;
    std::vector<std::string> unreadable;
    std::optional<std::string> tempDir = "C:\\Temp\\";
    std::string tempRefusal;
    // When set, ClaimSupportDir moves the run to this folder instead of the temporary folder it
    // was given.
    std::optional<std::string> movedTempDir;
    std::optional<std::string> libraryOverlay;
    std::string userLanguage = "English";
    std::optional<std::string> programOverlay;
    std::set<std::string> files;
    std::set<std::string> folders;
    std::vector<std::string> copies;
    std::vector<std::string> removed;
    std::vector<std::string> trace;
    std::string tracePath;

    void SetProcessAffinity() override { trace.push_back("(affinity)"); }
    std::optional<std::string> programFile = "C:\\Setups\\setup.exe";
    // The refusal text is always filled in, but SetupMain can only use it when programFile is
    // nullopt. The "program folder" case expects exactly "no program folder".
    std::optional<std::string> ProgramFile(std::string& refusal) override
    {
        refusal = "no program folder";
        return programFile;
    }
    std::optional<std::string> TempDir(std::string& refusal) override
    {
        refusal = tempRefusal;
        return tempDir;
    }
    std::string WindowsDir() override { return "C:\\Windows\\"; }
    engine::StartupCommandLine CommandLine() override { return {arguments, tail, unreadable}; }
    // This answers only for qbr.lib beside the default program file. The language-string test
    // relies on SetupMain asking for exactly that path.
    std::optional<std::string> LibraryOverlay(const std::string& path) override
    {
        return path == "C:\\Setups\\qbr.lib" ? libraryOverlay : std::nullopt;
    }
    std::string UserLanguageName() override { return userLanguage; }
    std::optional<std::string> ProgramOverlay() override { return programOverlay; }
    // tempDir is in and out: the returned support folder is always "qbr1\" under whatever tempDir
    // ends as. Inserting the folder lets DirectoryExists see it and lets RemoveSupportDir's erase
    // leave folders empty.
    std::optional<std::string> ClaimSupportDir(std::string& tempDir) override
    {
        // No free name left where the run worked as found: it goes on in a folder of its own.
        if (movedTempDir)
            tempDir = *movedTempDir;
        folders.insert(tempDir + "qbr1\\");
        return tempDir + "qbr1\\";
    }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    bool DirectoryExists(const std::string& path) override { return folders.count(path) != 0; }
    void CopyPackage(const std::string& source, const std::string& target) override
    {
        copies.push_back(source + " -> " + target);
    }
    void RemoveSupportDir(const std::string& folder) override
    {
        removed.push_back(folder);
        folders.erase(folder);
    }
    // The marker goes into the trace vector, so tests can check that the temporary folder is let
    // go between the CachedSupportDir marks.
    void ReleaseTempDir() override { trace.push_back("(temporary folder let go)"); }
    void Trace(const std::string& path, const std::string& line) override
    {
        // Only the last path is kept. The clean-run test reads it to see how the /l= value was
        // passed on.
        tracePath = path;
        trace.push_back(line);
    }
};

struct FakeWindows : IStartupWindows
{
    std::vector<std::string> events;
    bool shown = false;
    // Only the bitmap and caption are recorded. The text is not checked by any test here.
    void Show(const std::string& bitmap, const std::string& caption,
              const std::string& text) override
    {
        shown = true;
        events.push_back("show " + bitmap + " | " + caption);
    }
    // Close resets this flag, so a splash closed by one run does not stay shown for the next run
    // in a loop.
    bool Shown() override { return shown; }
    void SetProgressRange(int maximum) override
    {
        events.push_back("range " + std::to_string(maximum));
    }
    void StepProgress() override { events.push_back("step"); }
    void Close() override
    {
        shown = false;
        events.push_back("close");
    }
};

struct FakePrompt : IStartupPrompt
{
    std::vector<std::string> shown;
    // "(owned)" marks a prompt raised with owned set. In the failure tests below, only the early
    // start-up failures (codes 13 to 16) expect it, and runtime errors do not.
    void ShowError(const std::string& text, const std::string& caption, bool owned) override
    {
        shown.push_back(caption + ": " + text + (owned ? " (owned)" : ""));
    }
};

struct FakeDialogs : IDialogPool
{
    std::vector<std::string> events;
    void InitDialogPool(const std::string& supportDir) override
    {
        events.push_back("init " + supportDir);
    }
    void LoadDialog(const std::string& key, const std::string& file) override
    {
        events.push_back(key + " " + file);
    }
};

struct FakeArchive : IResourceArchive
{
    bool succeeds = true;
    std::string extracted;
    // The fake records both paths even on failure, then reports the fixed text "corrupt" through
    // errorText.
    bool ExtractAll(const std::string& archive, const std::string& folder,
                    std::string& errorText) override
    {
        extracted = archive + " -> " + folder;
        if (!succeeds)
            errorText = "corrupt";
        return succeeds;
    }
};

struct FakeRunner : IScriptRunner
{
    int exitCode = 0;
    std::string failure;
    std::string languageStrings;  // loaded by the script before it ends
    std::string packagePath;
    StartupFacts facts;
    size_t statements = 0;
    // The fake keeps what it was handed for later checks. It loads languageStrings into the run's
    // messages before it throws, so a failure is reported after the script's strings replaced the
    // defaults.
    int RunScript(engine::SetupScript& script, const StartupFacts& given,
                  const std::string& package) override
    {
        facts = given;
        packagePath = package;
        // CommandList.Count() counts every statement, including those commented out, which is why
        // the clean run expects 4.
        statements = script.CommandList.Count();
        if (!languageStrings.empty())
            given.messages->LoadFromText(languageStrings, "");
        if (!failure.empty())
            throw std::runtime_error(failure);
        return exitCode;
    }
    // Errors raised after the script runs show this caption. Failures before that show "Quillbay
    // Wizard".
    std::string WizardCaption() override { return "Product - Quillbay Wizard"; }
};

class SetupMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four statements, the third commented out with the C prefix: two pages to preload
        // (indexes 0 and 3) and one skipped.
        system.programOverlay = testsupport::BuildCompiledScript(
            testsupport::ParseStatements("Display Dialog | Welcome\n"
                                         "Set Variable | A | 1\n"
                                         "C Display Dialog | Skipped\n"
                                         "Display Dialog | Finish\n"));
        // Both the resource archive and the package are in the program's folder, so by default
        // every start-up check passes.
        system.files = {"C:\\Setups\\setup.res", "C:\\Setups\\setup.msi"};
    }

    int Run()
    {
        // Each Run builds the services from the fixture's fakes, so changes a test makes to them
        // are seen by the next call.
        const StartupServices services{system, windows, prompt, dialogs, archive, runner};
        return SetupMain(services);
    }

    FakeSystem system;
    FakeWindows windows;
    FakePrompt prompt;
    FakeDialogs dialogs;
    FakeArchive archive;
    FakeRunner runner;
};

TEST_F(SetupMainTest, StartUpFailuresEndWithTheirCodesAndMessages)
{
    struct Case
    {
        const char* name;
        bool script;
        std::set<std::string> files;
        bool extracts;
        int exitCode;
        const char* message;
        const char* lastTrace;
    };
    // Codes 13 to 16 follow the order of the start-up checks: script, archive present, archive
    // extracts, package present. Each case's lastTrace is the last stage opened before it stopped.
    const Case cases[] = {
        {"no script",
         false,
         {"C:\\Setups\\setup.res", "C:\\Setups\\setup.msi"},
         true,
         13,
         "For internal use only",
         "    <StubSize>"},
        {"no archive",
         true,
         {"C:\\Setups\\setup.msi"},
         true,
         14,
         "Setup resource not found",
         "    <ExtractArchive>"},
        {"bad archive",
         true,
         {"C:\\Setups\\setup.res", "C:\\Setups\\setup.msi"},
         false,
         15,
         "Setup resource decompression failure",
         "    <ExtractArchive>"},
        {"no package",
         true,
         {"C:\\Setups\\setup.res"},
         true,
         16,
         "Setup database not found",
         "    <ExtractResource>"},
    };
    for (const bool silent : {false, true}) {
        for (const Case& c : cases) {
            // Only system is rebuilt per case. The prompt's log and the archive's outcome carry
            // over, so they are reset or set explicitly next.
            system = FakeSystem();
            prompt.shown.clear();
            system.arguments =
                silent ? std::vector<std::string>{"/qn"} : std::vector<std::string>{};
            // With the system freshly rebuilt, programOverlay is nullopt unless set here, which
            // gives the "no script" case.
            if (c.script)
                system.programOverlay = testsupport::BuildCompiledScript({});
            system.files = c.files;
            archive.succeeds = c.extracts;
            EXPECT_EQ(Run(), c.exitCode) << c.name;
            if (silent) {
                EXPECT_TRUE(prompt.shown.empty()) << c.name;
            } else {
                EXPECT_EQ(prompt.shown, std::vector<std::string>{std::string("Quillbay Wizard: ") +
                                                                 c.message + " (owned)"})
                    << c.name;
            }
            // These end at once: no closing marks, the folder stays for the next run to skip.
            EXPECT_EQ(system.trace.back(), c.lastTrace) << c.name;
            // A failure this early claims no support folder, so nothing is removed.
            EXPECT_TRUE(system.removed.empty()) << c.name;
        }
    }
}

// A folder or an argument the ANSI code page cannot spell as it is would be read as another one
// (another account's temporary folder, a switch nobody gave), and a program whose own folder has
// no name the engine can use would find none of its files: the run does not start, saying why.
TEST_F(SetupMainTest, WhatTheCodePageCannotSpellStopsTheRunBeforeItStarts)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> unreadable;
        std::optional<std::string> tempDir;
        std::string expected;
        std::optional<std::string> programFile = "C:\\Setups\\setup.exe";
    };
    // Each case fails on its own. An unreadable argument with a good temporary folder, a missing
    // temporary folder, and a missing program file each give exit code 11.
    const Case cases[] = {
        {"argument",
         {"TARGET=C<U+FF1A><U+FF3C>x"},
         "C:\\Temp\\",
         "The command line's argument \"TARGET=C<U+FF1A><U+FF3C>x\" has no form of its own in this "
         "system's code page"},
        {"temporary folder", {}, std::nullopt, "no temporary folder"},
        {"program folder", {}, "C:\\Temp\\", "no program folder", std::nullopt},
    };
    for (const bool silent : {false, true}) {
        for (const Case& c : cases) {
            system = FakeSystem();
            prompt.shown.clear();
            system.programOverlay = testsupport::BuildCompiledScript({});
            system.files = {"C:\\Setups\\setup.res", "C:\\Setups\\setup.msi"};
            // A log switch is given so that a trace holding only "(affinity)" shows the run
            // stopped before it opened the trace at all.
            system.arguments = {"/l=C:\\Logs\\Setup.log"};
            if (silent)
                system.arguments.push_back("/qn");
            system.unreadable = c.unreadable;
            system.tempDir = c.tempDir;
            // The refusal text is set for every case but is shown only where tempDir is nullopt.
            system.tempRefusal = "no temporary folder";
            system.programFile = c.programFile;
            EXPECT_EQ(Run(), 11) << c.name;
            if (silent) {
                EXPECT_TRUE(prompt.shown.empty()) << c.name;
            } else {
                EXPECT_EQ(prompt.shown,
                          std::vector<std::string>{"Quillbay Wizard: Runtime error in install: " +
                                                   c.expected})
                    << c.name;
            }
            EXPECT_EQ(system.trace, std::vector<std::string>{"(affinity)"}) << c.name;
            EXPECT_TRUE(system.folders.empty()) << c.name;
            // The fixture's runner is fresh in each test, and an empty exeFile means RunScript was
            // never called.
            EXPECT_TRUE(runner.facts.exeFile.empty()) << c.name;
        }
    }
}

TEST_F(SetupMainTest, ACleanRunTracesEveryStageAndRemovesTheSupportFolder)
{
    system.arguments = {"/l=C:\\Logs\\Setup.LOG"};
    // 3010 is any non-zero code from the script, expected to come back from SetupMain unchanged.
    runner.exitCode = 3010;
    EXPECT_EQ(Run(), 3010);
    const std::vector<std::string> expected = {"(affinity)",
                                               "<Quillbay>",
                                               "  <SetupSplash>",
                                               "    <StubSize>",
                                               "    </StubSize>",
                                               "    <StubData>",
                                               "    </StubData>",
                                               "    <GlobalLists>",
                                               "    </GlobalLists>",
                                               "    <SupportDir>",
                                               "    </SupportDir>",
                                               "    <ExtractArchive>",
                                               "    </ExtractArchive>",
                                               "    <ExtractResource>",
                                               "    </ExtractResource>",
                                               "    <ResourcePath>",
                                               "    </ResourcePath>",
                                               "    <Dialogs>",
                                               "    </Dialogs>",
                                               "  </SetupSplash>",
                                               "  <RunScript>",
                                               "  </RunScript>",
                                               "  <Free>",
                                               "  </Free>",
                                               "  <CachedSupportDir>",
                                               "(temporary folder let go)",
                                               "  </CachedSupportDir>",
                                               "</Quillbay>"};
    EXPECT_EQ(system.trace, expected);
    EXPECT_EQ(system.tracePath, "c:\\logs\\setup.log");  // value switches come lower-cased
    EXPECT_EQ(archive.extracted, "C:\\Setups\\setup.res -> C:\\Temp\\qbr1\\");
    EXPECT_EQ(system.copies,
              std::vector<std::string>{"C:\\Setups\\setup.msi -> C:\\Temp\\qbr1\\setup.msi"});
    EXPECT_EQ(runner.packagePath, "C:\\Temp\\qbr1\\setup.msi");
    // All four statements reach the runner, including the commented-out one.
    EXPECT_EQ(runner.statements, 4u);
    // The data folder is the program's own folder with "data\" appended.
    EXPECT_EQ(runner.facts.dataDir, "C:\\Setups\\data\\");
    EXPECT_EQ(runner.facts.windowsDir, "C:\\Windows\\");
    // Removed once, by the path ClaimSupportDir returned.
    EXPECT_EQ(system.removed, std::vector<std::string>{"C:\\Temp\\qbr1\\"});
    // Commented-out pages are not preloaded; keys are 0-based statement indexes.
    EXPECT_EQ(dialogs.events,
              (std::vector<std::string>{"init C:\\Temp\\qbr1\\", "0 C:\\Temp\\qbr1\\Welcome.dfm",
                                        "3 C:\\Temp\\qbr1\\Finish.dfm"}));
    // The progress range here equals the two preloaded pages, with one step each before the splash
    // closes.
    EXPECT_EQ(windows.events,
              (std::vector<std::string>{"show C:\\Setups\\setup.bmp | Quillbay Wizard", "range 2",
                                        "step", "step", "close"}));
    EXPECT_TRUE(prompt.shown.empty());
}

// The temporary folder worked in as found has no free name left for the support folder (another
// user took them all): the run goes on in a folder of its own, and the script's TEMPDIR, the
// support folder and the package copy all name that folder, not the one left.
TEST_F(SetupMainTest, ARunWhoseTemporaryFolderHasNoFreeNameLeftGoesOnInAFolderOfItsOwn)
{
    // ClaimSupportDir switches to this folder, and each path handed on below is checked against it
    // rather than C:\Temp\.
    system.movedTempDir = "C:\\Users\\Jan\\AppData\\Local\\qbt\\";
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(runner.facts.tempDir, *system.movedTempDir);
    EXPECT_EQ(runner.facts.supportDir, *system.movedTempDir + "qbr1\\");
    EXPECT_EQ(runner.packagePath, *system.movedTempDir + "qbr1\\setup.msi");
    EXPECT_EQ(archive.extracted, "C:\\Setups\\setup.res -> " + *system.movedTempDir + "qbr1\\");
}

TEST_F(SetupMainTest, AFailureAfterTheSupportFolderGivesElevenAndStillCleansUp)
{
    struct Case
    {
        const char* name;
        bool silent;
    };
    for (const Case& c : {Case{"shown", false}, Case{"silent", true}}) {
        // Resetting the system wipes the script and files as well, so SetUp is called again to put
        // them back.
        system = FakeSystem();
        SetUp();
        prompt.shown.clear();
        // "-s" is a silent switch, so no prompt is expected in that case.
        system.arguments = c.silent ? std::vector<std::string>{"-s"} : std::vector<std::string>{};
        runner.failure = "boom";
        EXPECT_EQ(Run(), 11) << c.name;
        if (c.silent)
            EXPECT_TRUE(prompt.shown.empty());
        else
            EXPECT_EQ(prompt.shown,
                      std::vector<std::string>{
                          "Product - Quillbay Wizard: Runtime error in install: boom"});
        EXPECT_EQ(system.removed, std::vector<std::string>{"C:\\Temp\\qbr1\\"}) << c.name;
        // Unlike the early failures, this run closes its trace and removes its support folder.
        EXPECT_EQ(system.trace.back(), "</Quillbay>") << c.name;
    }
}

TEST_F(SetupMainTest, AFailedRunIsReportedInTheLanguageTheScriptLoaded)
{
    // One line per message, "script 1" through "script N", replaces every default string.
    for (int n = 1; n <= engine::kSetupMessageCount; ++n)
        runner.languageStrings += "script " + std::to_string(n) + "\r\n";
    runner.failure = "boom";
    EXPECT_EQ(Run(), 11);
    // The prompt reads message 5 followed directly by the failure text, so message 5 is the
    // runtime-error prefix. Here that gives "script 5" + "boom".
    EXPECT_EQ(prompt.shown, std::vector<std::string>{"Product - Quillbay Wizard: script 5boom"});
}

TEST_F(SetupMainTest, ADamagedScriptIsARuntimeFailureNotACrash)
{
    testsupport::ScriptProject project;
    // A setup mode that is not a number makes the compiled script unreadable before any support
    // folder is claimed.
    project.setupMode = "not a number";
    system.programOverlay = testsupport::BuildCompiledScript({}, project);
    EXPECT_EQ(Run(), 11);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_NE(prompt.shown[0].find("Runtime error in install: "), std::string::npos);
    // It failed before a support folder was claimed, and no other run's folder is touched.
    EXPECT_TRUE(system.removed.empty());
    EXPECT_EQ(system.trace.back(), "</Quillbay>");
}

TEST_F(SetupMainTest, WindowSwitchesAndTheCommandLineReachTheEngine)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool windows;
        bool silent;
    };
    // "/S" and "-qn" are silent and hide the windows. "/update" and "/UpdateSetup" hide them
    // without being silent. "/sx" is not taken as "/s", so it shows them.
    const Case cases[] = {
        {{}, true, false},
        {{"/S"}, false, true},
        {{"-qn"}, false, true},
        {{"/update"}, false, false},
        {{"/UpdateSetup"}, false, false},
        {{"/sx"}, true, false},
    };
    for (const Case& c : cases) {
        windows.events.clear();
        system.arguments = c.arguments;
        system.arguments.push_back("target=D:\\App");
        // The exit code is not checked here, only what reached the windows and the runner.
        Run();
        EXPECT_EQ(!windows.events.empty(), c.windows) << c.arguments.size();
        // The runner puts them into the run's variables.
        EXPECT_EQ(runner.facts.switches.silent, c.silent);
        // "target=D:\App" arrives as a name and value pair. The name is upper-cased and the value
        // keeps its case, unlike the lower-cased /l= value.
        ASSERT_EQ(runner.facts.switches.overrides.Count(), 2u);
        EXPECT_EQ(runner.facts.switches.overrides[0], "TARGET");
        EXPECT_EQ(runner.facts.switches.overrides[1], "D:\\App");
    }
}

TEST_F(SetupMainTest, LanguageStringsComeFromTheArchiveLibrarysAppendedData)
{
    auto block = [](const std::string& tag) {
        std::string text;
        for (int n = 1; n <= engine::kSetupMessageCount; ++n)
            text += tag + std::to_string(n) + "\r\n";
        return text;
    };
    struct Case
    {
        std::optional<std::string> overlay;
        std::string userLanguage;
        std::string message2;
    };
    // The library's text is a default block, then a language name on its own line, then that
    // language's block.
    const std::string file = block("default ") + "German\r\n" + block("deutsch ");
    // Without an overlay, the built-in English text is used. A user language found in the file
    // picks its block, and one not found falls back to the default block.
    const Case cases[] = {
        {std::nullopt, "German", "Setup resource not found"},
        {file, "German", "deutsch 2"},
        {file, "French", "default 2"},
    };
    for (const Case& c : cases) {
        prompt.shown.clear();
        system.libraryOverlay = c.overlay;
        system.userLanguage = c.userLanguage;
        // Only the package is present, so each case fails at the archive check with code 14 and
        // message 2.
        system.files = {"C:\\Setups\\setup.msi"};
        EXPECT_EQ(Run(), 14);
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_NE(prompt.shown[0].find(c.message2), std::string::npos) << prompt.shown[0];
    }
}

}  // namespace
}  // namespace setup::deployrun
