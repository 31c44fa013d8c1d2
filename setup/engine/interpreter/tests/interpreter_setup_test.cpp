// The interpreter's set-up: predefined variables, command-line overrides, the resume-value
// clean-up, the command-header pre-scan, the language choice and the per-statement refreshes.
#include <algorithm>

#include "setup/engine/testing/interpreter_test_support.h"

namespace {

using namespace setup::engine;
using namespace setup::engine::testing;
using Strings = std::vector<std::string>;

// Searches the fake host's recorded event texts for an exact match.
bool HasEvent(const FakeInterpreterHost& host, const std::string& event)
{
    return std::find(host.events.begin(), host.events.end(), event) != host.events.end();
}

TEST_F(InterpreterTest, PredefinedVariables)
{
    engine.process.commandTail = "/s /m=D:\\Media\\pack.exe";
    // The expected SFXPATH and SFXFILE, and GPOPATH, show these paths split into a folder with a
    // trailing backslash and a file name; the GPO file name itself appears in no variable.
    engine.process.sfxArgument = "D:\\Media\\pack.exe";
    engine.process.gpoArgument = "\\\\server\\policies\\setup.msi";
    engine.process.traceLogPath = "c:\\trace.log";
    // One statement is enough: the variables are checked after the run, and set-up defines them
    // before any statement.
    Run({"Record|x"});
    // Values not set just above come from the fixture's fake host and script, so STARTMENU and
    // TITLE both hold the product name and the user names hold the host's owner and organisation.
    const std::pair<const char*, std::string> expected[] = {
        {"TARQ_thProgress", "0"},
        {"TARQ_thMax", "100"},
        {"TARQ_thMin", "0"},
        {"TARQ_thProgressText", ""},
        {"TARQ_thFinished", "FALSE"},
        {"TARQ_thCancelled", "FALSE"},
        {"TARGETDIR", ""},
        {"STARTMENU", "Test Product"},
        {"ALLUSERS", "TRUE"},
        {"TARQ_COMPRESS_INSTALLER_CACHE", "TRUE"},
        {"TARQ_DISABLE_ROLLBACK", "FALSE"},
        {"TARQ_DISABLE_VISTA_RESTART_MANAGER", "FALSE"},
        {"IISHOST", "localhost"},
        {"OVERRIDECACHE", ""},
        {"SELECTED", "0"},
        {"WINDOWHANDLE", "0"},
        {"EXEFILE", "C:\\Setup\\setup.exe"},
        {"EXEDIR", "C:\\Setup\\"},
        {"ROOTDIR", "C:\\Setup\\"},
        {"ABORT", "FALSE"},
        {"PROGRESS", "0"},
        {"LICENSE", "FALSE"},
        {"USERNAME", "Owner"},
        {"USERCOMPANY", "Organization"},
        {"REBOOTCOMPUTER", "FALSE"},
        {"RUNAPP", "TRUE"},
        {"WIZARD", "NEXT"},
        {"VERSION", "1.2.3"},
        {"SILENT", "FALSE"},
        {"LOGGED", "c:\\trace.log"},
        {"CMDLINE", "/s /m=D:\\Media\\pack.exe"},
        {"REBOOTNOW", "OK"},
        {"SFXPATH", "D:\\Media\\"},
        {"SFXFILE", "pack.exe"},
        {"GPOPATH", "\\\\server\\policies\\"},
        {"COMPLETE", "TRUE"},
        {"NEWLINE", "\r\n"},
        {"MODIFY", "TRUE"},
        {"REMOVE", "FALSE"},
        {"TITLE", "Test Product"},
        {"COMPANY", "Test Company"},
        {"ADVERTISE", "FALSE"},
        {"DATE", "10.12.2026"},
        {"TIME", "13:45:00"},
        {"TEMPDIR", "C:\\Temp\\"},
        {"SUPPORTDIR", "C:\\Temp\\qbr1\\"},
        {"MSIFILE", "C:\\Temp\\qbr1\\setup.msi"},
        {"LANGUAGE", ""},
        {"UNINSTALLLINK",
         "C:\\ProgramData\\Cache\\{CACHE000-0000-0000-0000-000000000000}\\setup.exe"},
        {"ENGINECACHE", "C:\\ProgramData\\Cache\\{CACHE000-0000-0000-0000-000000000000}\\"},
    };
    // Each name must exist and hold its value, so an empty expected value still requires the
    // variable to be defined.
    for (const auto& [name, value] : expected) {
        EXPECT_TRUE(VariableExists(name)) << name;
        EXPECT_EQ(GetVariable(name), value) << name;
    }
    EXPECT_EQ(engine.TraceLogPath, "c:\\trace.log");
    // The marker carries the same eight hex digits as the run value other tests see deleted
    // ("delete run 1A2B3C4D").
    EXPECT_EQ(engine.SourceMarkerName, "{1A2B3C4D-0000-0000-0000-000000000000}");
}

TEST_F(InterpreterTest, AllUsersNeedsAdministratorRightsOnWindowsNT)
{
    // Taking the administrators group from the fake user turns ALLUSERS FALSE, and the link then
    // points into the per-user cache instead of the machine's.
    host.system.groups.erase(kAdministratorsRid);
    Run({"Record|$ALLUSERS$ $UNINSTALLLINK$"});
    EXPECT_EQ(
        recorded,
        Strings{"FALSE C:\\Users\\Me\\Cache\\{CACHE000-0000-0000-0000-000000000000}\\setup.exe"});
}

TEST_F(InterpreterTest, UninstallLinkAsksTheSystemWhenAnInputChangesOrTheIntervalPassed)
{
    // Tick advances the fake clock by its parameter in milliseconds, so the test decides when the
    // refresh interval has passed.
    handlers.Register("Tick", [this](StatementContext& s) {
        host.milliseconds += static_cast<std::uint64_t>(std::stoi(s.Param(1)));
    });
    const std::string machine = "C:\\ProgramData\\Cache\\{CACHE000-0000-0000-0000-000000000000}\\";
    const std::string user = "C:\\Users\\Me\\Cache\\{CACHE000-0000-0000-0000-000000000000}\\";
    Run({"Record|$UNINSTALLLINK$", "Record|$ENGINECACHE$", "Set Variable|ALLUSERS|FALSE",
         "Record|$ENGINECACHE$", "Tick|99", "Record|$ENGINECACHE$", "Tick|1",
         "Record|$ENGINECACHE$"});
    // ENGINECACHE switches to the user's folder once ALLUSERS is FALSE. After Tick|99 no query is
    // made; after the further Tick|1 (100 ms in all) the system is asked again, and the answer is
    // the same.
    EXPECT_EQ(recorded, (Strings{machine + "setup.exe", machine, user, user, user}));
    // The first statement, the changed ALLUSERS, and the interval passed.
    EXPECT_EQ(host.cacheRootQueries, 3);
}

TEST_F(InterpreterTest, UninstallLinkOfAnInstanceSetupComesFromItsRegistration)
{
    host.uninstallString = "\"C:\\Program Files\\App\\setup.exe\" /remove";
    SetupScript script = BuildScript({"Record|$UNINSTALLLINK$|", "Record|$ENGINECACHE$"});
    // With set-up mode 3, the link comes from the registered uninstall string: the quoted program
    // path without its arguments, and ENGINECACHE is that program's folder.
    script.SetupMode = 3;
    Run(std::move(script));
    EXPECT_EQ(recorded, (Strings{"C:\\Program Files\\App\\setup.exe", "C:\\Program Files\\App\\"}));
    EXPECT_TRUE(HasEvent(host, "uninstall string Test Product machine"));
}

TEST_F(InterpreterTest, CommandLineOverridesWinInSilentMode)
{
    struct Case
    {
        bool silent;
        Strings recorded;
    };
    // In silent mode the command-line value outlasts the script's later Set Variable; outside it,
    // the script's assignment wins. The new name NewVar is defined either way, and "title" reaches
    // TITLE despite its case.
    const Case cases[] = {
        {true, {"Custom v", "Custom"}},
        {false, {"Custom v", "Script"}},
    };
    for (const Case& c : cases) {
        recorded.clear();
        SilentMode = c.silent;
        // Names and values alternate in one flat list.
        CommandLineOverrides = {"title", "Custom", "NewVar", "v"};
        Run({"Record|$TITLE$ $NEWVAR$", "Set Variable|TITLE|Script", "Record|$TITLE$"});
        EXPECT_EQ(recorded, c.recorded) << c.silent;
        EXPECT_EQ(GetVariable("SILENT"), c.silent ? "TRUE" : "FALSE");
    }
}

TEST_F(InterpreterTest, ResumeValueIsRemovedAndCommandHeadersArePreScanned)
{
    // The pre-scan queues each command header's "A" property as FALSE before any statement runs,
    // and records it in PackagePropertyList as a name line followed by a value line.
    Run(ScriptBuilder().Header(1, "0000ABCD").Lines({"Record|a", "Record|b"}).Build());
    EXPECT_TRUE(HasEvent(host, "delete run 1A2B3C4D"));
    EXPECT_TRUE(HasEvent(host, "property A0000ABCD=FALSE"));
    EXPECT_EQ(engine.PackagePropertyList, (setup::rtl::TStringList{"A0000ABCD", "FALSE"}));
    EXPECT_EQ(recorded, (Strings{"a", "b"}));
}

// The root's way is judged, and what is made held, before detection looks there; what was made is
// removed after it. A refused root is named in the trace log and the default root serves.
TEST_F(InterpreterTest, CacheOverrideIsAppliedOnceOrClearedOnFailure)
{
    // The stored root gains a trailing backslash, and the third statement must not prepare it a
    // second time.
    Run({"Set Variable|OVERRIDECACHE|D:\\Cache", "Record|$OVERRIDECACHE$", "Record|again"});
    EXPECT_EQ(recorded, (Strings{"D:\\Cache\\", "again"}));
    const auto prepared = std::find(host.events.begin(), host.events.end(), "prepare D:\\Cache");
    ASSERT_NE(prepared, host.events.end());
    // The three events must follow one another directly, so the prepared root is held exactly
    // while detection looks there.
    EXPECT_EQ(Strings(prepared, prepared + 3),
              (Strings{"prepare D:\\Cache", "detect", "remove prepared"}));
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "prepare D:\\Cache"), 1);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "remove prepared"), 1);
    EXPECT_EQ(host.detections, 2);
    const auto refusals = [&] {
        Strings lines;
        for (const std::string& line : host.traces) {
            if (line.find("<Refused>") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(refusals(), Strings{});

    recorded.clear();
    // With the fake host refusing the root, OVERRIDECACHE is cleared, so the brackets record
    // nothing between them and exactly one trace line names the refusal.
    host.overrideRootTaken = false;
    Run({"Set Variable|OVERRIDECACHE|Q:\\Nowhere", "Record|[$OVERRIDECACHE$]"});
    EXPECT_EQ(recorded, Strings{"[]"});
    const Strings refused = refusals();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("\"Q:\\Nowhere\" is a link"), std::string::npos) << refused[0];
}

class InterpreterLanguageTest : public InterpreterTest
{
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        // A support folder below a folder named "shared" must not hide the translations.
        engine.process.supportDir = "C:\\shared\\qbr1\\";
        // Only the package is listed as an existing file; the translation texts are served from
        // fileLines.
        host.files = {PackagePath()};
        const std::string dir = engine.process.supportDir;
        host.fileLines[dir + "Test Product.mtx"] = {ScriptBuilder::KeyOf(1), ""};
        host.fileLines[dir + "translations.German"] = {"A", "Hallo"};
        host.fileLines[dir + "translations.English"] = {"A", "Hello"};
        host.fileLines[dir + "translations.Map"] = {"", ""};
        host.fileLines[dir + "translations.Original"] = {"A", "Hello"};
        host.files.insert(dir + "shared.translations.German");
    }

    SetupScript LanguageScript(bool ask)
    {
        // A is set to "Hallo", and Record runs only when the If's "Hello" becomes equal to it once
        // translated: German turns it into "Hallo", while English leaves it.
        SetupScript script =
            BuildScript({"Set Variable|A|Hallo", "If|A|0|Hello", "Record|$LANGUAGE$", "End"});
        script.AskLanguage = ask;
        return script;
    }
};

TEST_F(InterpreterLanguageTest, FormOffersTranslationsAndTheChoiceLocalizesParameters)
{
    host.userLanguage = "GERMAN";
    host.languageChoice = {1, 1};
    Run(LanguageScript(true));
    EXPECT_EQ(host.languageEntries, (Strings{"English", "German"}));
    // The entries are listed alphabetically, and the preselected one follows the user's language
    // even though "GERMAN" differs in case.
    EXPECT_EQ(host.languagePreselected, 1);
    EXPECT_EQ(recorded, Strings{"German"});
    // The chosen language's strings are loaded from its "shared.translations" file in the support
    // folder.
    EXPECT_TRUE(HasEvent(host, "language strings C:\\shared\\qbr1\\shared.translations.German"));
}

TEST_F(InterpreterLanguageTest, CancelledFormRunsNoStatement)
{
    // This answer cancels the form, so the run closes without running a statement.
    host.languageChoice = {2, 0};
    Run(LanguageScript(true));
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(host.events.back(), "close");
}

TEST_F(InterpreterLanguageTest, WithoutTheFormTheDefaultLanguageIsSelected)
{
    SilentMode = true;  // the form would be shown; silent mode takes the preselected entry
    // A language the tables lack leaves English selected.
    host.userLanguage = "Klingon";
    Run(LanguageScript(true));
    EXPECT_FALSE(HasEvent(host, "language form"));
    EXPECT_EQ(GetVariable("LANGUAGE"), "English");
    EXPECT_TRUE(recorded.empty());  // English leaves "Hello", which differs from A

    SilentMode = false;
    // Without AskLanguage the form is never considered, and English is selected as well.
    Run(LanguageScript(false));
    EXPECT_EQ(GetVariable("LANGUAGE"), "English");
}

TEST_F(InterpreterLanguageTest, UnreadableTranslationClearsTheLanguage)
{
    // Without translations.Original the chosen language is dropped, LANGUAGE ends empty, and the
    // untranslated If fails.
    host.fileLines.erase(engine.process.supportDir + "translations.Original");
    host.languageChoice = {1, 1};
    Run(LanguageScript(true));
    EXPECT_EQ(GetVariable("LANGUAGE"), "");
    EXPECT_TRUE(recorded.empty());
}

TEST_F(InterpreterLanguageTest, MaintenanceRunTakesTheCachedLanguage)
{
    // With the cached setup.lan and a setup.msp in the support folder, the language comes from the
    // cached file instead of the form.
    host.fileLines["C:\\Cache\\Id\\setup.lan"] = {"German"};
    host.files.insert(engine.process.supportDir + "setup.msp");
    Run(LanguageScript(true));
    EXPECT_FALSE(HasEvent(host, "language form"));
    EXPECT_EQ(recorded, Strings{"German"});
}

TEST_F(InterpreterTest, ScriptsMayTestEveryVariableTheInterpreterPredefines)
{
    for (const char* name :
         {"GPOPATH", "TARQ_COMPRESS_INSTALLER_CACHE", "TARQ_DISABLE_ROLLBACK",
          "TARQ_DISABLE_VISTA_RESTART_MANAGER", "TARQ_thProgress", "TARQ_thMax", "TARQ_thMin",
          "TARQ_thProgressText", "TARQ_thFinished", "TARQ_thCancelled"}) {
        recorded.clear();
        host.exitCodes.clear();
        // Whatever value is compared, the If must raise no exit code and the Record behind it must
        // run.
        Run({std::string("If|") + name + "|5", "Record|defined", "End"});
        EXPECT_TRUE(host.exitCodes.empty()) << name;
        EXPECT_EQ(recorded, std::vector<std::string>{"defined"}) << name;
    }
}

TEST_F(InterpreterTest, SetUpRunsItsStepsInOrder)
{
    Run(ScriptBuilder().Header(0, "0000BEEF").Lines({"Record|a"}).Build());
    // The set-up sections are opened and closed one after another in this fixed order, and
    // ExitScript follows the statements.
    EXPECT_EQ(host.traces,
              (std::vector<std::string>{"    <Variables>", "    </Variables>",
                                        "    <CompileScript>", "    </CompileScript>",
                                        "    <BootStrap>", "    </BootStrap>", "    <tarq>",
                                        "    </tarq>", "    <ExitScript>", "    </ExitScript>"}));
    // Detection runs before the resume value is deleted, and the header's property is queued after
    // that, all before the one statement.
    EXPECT_EQ(host.events, (std::vector<std::string>{"reset components", "detect",
                                                     "predefined component", "delete run 1A2B3C4D",
                                                     "property A0000BEEF=FALSE", "close"}));
    EXPECT_EQ(recorded, std::vector<std::string>{"a"});
}

TEST_F(InterpreterTest, WindowMessagesAreHandledEvery314Statements)
{
    ScriptBuilder builder;
    // The pump runs before the first statement and then after every 314, so 700 statements give
    // three pumps.
    for (int i = 0; i < 700; ++i)
        builder.Add("Record|x");
    Run(builder.Build());
    EXPECT_EQ(recorded.size(), 700u);
    EXPECT_EQ(host.messagePumps, 3);  // before statements 1, 315 and 629
}

TEST_F(InterpreterTest, FailureDuringSetUpReportsLineZero)
{
    // A .lan file that cannot be read: the maintenance language look-up raises.
    SetupScript script = BuildScript({"Record|a"});
    script.AskLanguage = true;
    host.files.insert(engine.process.supportDir + "Test Product.mtx");
    host.files.insert(engine.process.supportDir + "translations.German");
    host.files.insert(engine.process.supportDir + "setup.msp");
    host.files.insert("C:\\Cache\\Id\\setup.lan");
    Run(std::move(script));
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(host.errors,
              std::vector<std::string>{"Runtime error in setup script:\r\rLine 0: File not found"});
}

}  // namespace
