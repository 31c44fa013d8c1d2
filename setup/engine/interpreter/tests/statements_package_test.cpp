/*
 * Tests the package statements that RegisterPackageStatements installs. Each handler first queues
 * an activation property "A<header>=TRUE" and then the parameters it carries, as "P<header>_n"
 * properties, into the host's event list and engine.PackagePropertyList, and it marks
 * PerformedStatementList. RecordingServices writes its redirection and media events into that same
 * event list, so a test can check their order against the properties. RunWithHeaders builds a
 * script, gives every statement a header and calls each handler directly. Further tests cover
 * shortcut short names, translation lists, web-mode media, newline encoding, missing headers,
 * refused paths and a statement that is reached twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/engine/interpreter/statements_package.h"
#include "setup/engine/script/script_check.h"
#include "setup/engine/testing/interpreter_test_support.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {
namespace {

// Header of the first statement, so every property name follows from it: P(1, "x") gives "property
// PBC15A7D_1=x".
constexpr const char* kHeader = "BC15A7D";

// Media requests and redirection switches land in the host's event list, so their order against
// the queued properties shows.
class RecordingServices : public IWow64Services, public IPackageMedia
{
public:
    // Keeps a reference to the fixture's host.events, so the event list must outlive these
    // services.
    explicit RecordingServices(std::vector<std::string>& events) : m_events(events) {}
    // Always answers true, so redirection depends only on the target platform set in SetUp.
    bool IsWow64() override { return true; }
    // Hands back a null old value; RevertRedirection ignores the value it receives.
    bool DisableRedirection(void*& oldValue) override
    {
        m_events.push_back("redirection off");
        oldValue = nullptr;
        return true;
    }
    bool RevertRedirection(void*) override
    {
        m_events.push_back("redirection on");
        return true;
    }
    // The block name goes into the shared list, where the web-mode test checks that it comes right
    // after the activation.
    void AcquireMediaBlock(const std::string& blockName) override
    {
        m_events.push_back("media " + blockName);
    }

private:
    std::vector<std::string>& m_events;
};

class PackageStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // One RecordingServices object serves as both the WOW64 services and the package media.
        RegisterPackageStatements(handlers, PackageStatementServices{&services, &services});
        SetVariable("DIR", "C:\\Prog\\", "test");
        engine.TargetPlatform = "x64";  // redirection is switched only for a 64-bit target
    }
    // Runs the statements of the script, each with its header, the first one kHeader.
    void RunWithHeaders(std::vector<std::string> lines, int setupMode = 0,
                        std::vector<std::string> media = {})
    {
        ScriptBuilder builder;
        // Statement 0 gets kHeader and statement i gets "2C131DD" followed by i, so statement 1
        // gets "2C131DD1" and no two statements share a property name.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            builder.Add(lines[i]);
            builder.Header(static_cast<int>(i), i == 0 ? kHeader : "2C131DD" + std::to_string(i));
        }
        m_script = builder.Build();
        m_script.SetupMode = setupMode;
        // With no media given, the builder's own media list stays; otherwise the list holds one
        // block per given entry, in statement order.
        if (!media.empty()) {
            m_script.StatementMediaList.Clear();
            for (const std::string& block : media)
                m_script.StatementMediaList.Add(block);
        }
        // Calls each handler directly, without the interpreter's control flow, so only the
        // statement handlers themselves are exercised.
        for (std::size_t i = 0; i < m_script.CommandList.Count(); ++i) {
            StatementContext statement(m_script, engine, host.Statements(), static_cast<int>(i),
                                       false);
            const StatementHandler* handler = handlers.Find(statement.Command());
            // A missing handler ends only this helper, through ASSERT's return, and not the
            // calling test.
            ASSERT_NE(handler, nullptr) << statement.Command();
            (*handler)(statement);
        }
    }

    // Builds the event text for parameter property n of the first statement, the same text the
    // host records.
    static std::string P(int n, const std::string& value)
    {
        return "property P" + std::string(kHeader) + "_" + std::to_string(n) + "=" + value;
    }

    // Built from host.events, which the base fixture already owns.
    RecordingServices services{host.events};
    SetupScript m_script;
};

// Activation event of the first statement; the handler queues it before any parameter.
const std::string kActivated = std::string("property A") + kHeader + "=TRUE";

TEST_F(PackageStatementTest, EachStatementQueuesItsActivationThenItsParameters)
{
    struct Case
    {
        std::string line;
        std::vector<std::string> properties;
    };
    // Each case lists the parameters the statement queues, in order. Variables are expanded but
    // $UNDEFINED$ stays as written, "~" in the service's list becomes "$NULL$", and Install
    // Service queues its path last, as P9.
    const std::vector<Case> cases = {
        {"Install Files|p1|p2|$DIR$\\bin|p4", {P(1, "C:\\Prog\\bin")}},
        {"Copy/Move Local Files|$DIR$a|p2|$DIR$b|p4", {P(1, "C:\\Prog\\a"), P(2, "C:\\Prog\\b")}},
        {"Delete Files|$DIR$*.tmp|p2", {P(1, "C:\\Prog\\*.tmp")}},
        {"Create Folder|$DIR$\\Data", {P(1, "C:\\Prog\\Data")}},
        {"Write Registry|1|2|Software\\$DIR$|Name|Data|6|7", {P(1, "Software\\C:\\Prog\\")}},
        {"Write Registry|1|2|Key|$DIR$|$UNDEFINED$|6", {P(2, "C:\\Prog\\"), P(3, "$UNDEFINED$")}},
        {"Write Registry|1|2|Key|Name|Data", {}},
        {"Set Environment|PATH|$DIR$|3", {"redirection off", P(1, "C:\\Prog\\"), "redirection on"}},
        {"Edit INI File|$DIR$x.ini|Sect|Key|v4|v5|v6",
         {P(1, "C:\\Prog\\x.ini"), P(2, "v4"), P(3, "v5"), P(4, "v6")}},
        {"Create Shortcut|$DIR$app.exe|Name|Folder|Desc|-a|six",
         {P(1, "Folder"), P(2, "C:\\Prog\\app.exe"), P(3, "-a"), P(4, "six")}},
        {"Advertised Shortcut|t|Name|Folder|Desc|-a|six",
         {P(1, "Folder"), P(2, "t"), P(3, "-a"), P(4, "six")}},
        {"Create File Type|Doc|.doc|Document|$DIR$open.exe|v5",
         {P(1, "Doc"), P(2, ".doc"), P(3, "Document"), P(4, "C:\\Prog\\open.exe"), P(5, "v5")}},
        {"Advertised File Type|Prog.Id|x|Description", {}},
        {"Control Service|Spooler|start", {P(1, "Spooler"), P(2, "start")}},
        {"Install Service|1|Svc|3|Display|Desc|$DIR$svc.exe|7|8|Account|a~b~C|11|12|13|14|15",
         {P(1, "Svc"), P(2, "Display"), P(3, "Desc"), P(4, "Account"), P(5, "a$NULL$b$NULL$C"),
          P(6, "13"), P(7, "14"), P(8, "15"), P(9, "C:\\Prog\\svc.exe")}},
        {"Install Assembly|1|2|$DIR$asm.dll|4", {P(1, "C:\\Prog\\asm.dll")}},
        {"Create ODBC DSN|1|2|3", {}},
        {"Install ODBC Driver|1|2|3|$DIR$drv.dll", {P(1, "C:\\Prog\\drv.dll")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The fixture persists across the loop, so the events and both engine lists are emptied
        // before each case.
        host.events.clear();
        engine.PackagePropertyList.Clear();
        engine.PerformedStatementList.Clear();
        RunWithHeaders({c.line});

        // "Set Environment" switches redirection around everything it queues.
        std::vector<std::string> expected = c.properties;
        // The activation goes first, or right after "redirection off" when present: Set
        // Environment expects redirection off, A…=TRUE, P1, redirection on.
        const auto at = !expected.empty() && expected.front() == "redirection off" ? 1 : 0;
        expected.insert(expected.begin() + at, kActivated);
        EXPECT_EQ(host.events, expected);

        // Rebuilds the flat name/value record from the property events, skipping redirection
        // events. "property PBC15A7D_1=C:\Prog\bin" yields "PBC15A7D_1" (the text after the
        // 9-character prefix, up to "=") and "C:\Prog\bin".
        std::vector<std::string> record;
        for (const std::string& event : expected) {
            if (!event.starts_with("property "))
                continue;
            const auto eq = event.find('=');
            record.push_back(event.substr(9, eq - 9));
            record.push_back(event.substr(eq + 1));
        }
        EXPECT_EQ(engine.PackagePropertyList.Items(), record);
        // A single statement leaves a single "TRUE" mark.
        EXPECT_EQ(engine.PerformedStatementList.Items(), std::vector<std::string>{"TRUE"});
    }
}

TEST_F(PackageStatementTest, ShortcutNamesTakeTheShortAndLongForm)
{
    // The short form is the first six characters after leading spaces, followed by "~1", then "|"
    // and the name unchanged. " Tools" gives "Tools~1| Tools" and "  Read me  " gives "Read m~1|
    // Read me  ".
    EXPECT_EQ(ShortcutPackageName("Log files"), "Log fi~1|Log files");
    EXPECT_EQ(ShortcutPackageName("Tools"), "Tools~1|Tools");
    EXPECT_EQ(ShortcutPackageName(" Tools"), "Tools~1| Tools");
    EXPECT_EQ(ShortcutPackageName("  Read me  "), "Read m~1|  Read me  ");
    // An empty name still yields the "~1" suffix and the separator.
    EXPECT_EQ(ShortcutPackageName(""), "~1|");
}

TEST_F(PackageStatementTest, TranslatedTextsGoToTheTranslationLists)
{
    engine.SelectedLanguage = "German";
    // Title translations are keyed by ScriptBuilder::KeyOf of the statement index; the texts list
    // supplies the lines in order.
    engine.Translations.TitleTranslation.Add(ScriptBuilder::KeyOf(0));
    engine.Translations.TitleTranslation.Add(ScriptBuilder::KeyOf(1));
    engine.Translations.TranslationTexts.Add("Werkzeuge $DIR$");
    engine.Translations.TranslationTexts.Add("Programm.Id");
    engine.Translations.TranslationTexts.Add("Beschreibung");
    SetVariable("NAME", "Tools", "test");
    RunWithHeaders({"Create Shortcut|target|$NAME$|Folder|Desc|-a|six",
                    "Advertised File Type|Prog.$NAME$|x|Description"});

    // The shortcut takes translation lines 1 and 2 of its key, the file type (key one further)
    // lines 1 and 2 of its own, which start one line later.
    EXPECT_EQ(engine.ShortcutTranslationList.Items(),
              (std::vector<std::string>{"P" + std::string(kHeader) + "_1",
                                        "Werkze~1|Werkzeuge C:\\Prog\\", "Programm.Id"}));
    // The file type list keeps its ProgId unexpanded, while the shortcut's translated text had
    // $DIR$ expanded and was given a short form.
    EXPECT_EQ(engine.ProgIdTranslationList.Items(),
              (std::vector<std::string>{"Prog.$NAME$", "Programm.Id", "Beschreibung"}));
}

TEST_F(PackageStatementTest, MediaComesBeforeTheParametersOnlyInWebMode)
{
    const std::vector<std::string> lines = {"Install Files|1|2|$DIR$", "Install Service|1|Svc",
                                            "Create Folder|x", "Install ODBC Driver|1|2|3|4",
                                            "Install Files|1|2|y"};
    // Media is matched to statements by index; the last entry is empty, so the fifth statement
    // asks for no block.
    const std::vector<std::string> media = {"WEB1\\", "WEB2\\", "WEB3\\", "WEB4\\", ""};
    // In setup mode 1 no statement asks for media.
    RunWithHeaders(lines, 1, media);
    for (const std::string& event : host.events)
        EXPECT_FALSE(event.starts_with("media")) << event;

    host.events.clear();
    // In mode 2, statements 0, 1 and 3 ask for their blocks. Create Folder at index 2 does not,
    // even though WEB3 is listed, and the empty fifth block is skipped.
    RunWithHeaders(lines, 2, media);
    std::vector<std::string> media2;
    for (std::size_t i = 0; i < host.events.size(); ++i)
        if (host.events[i].starts_with("media")) {
            media2.push_back(host.events[i]);
            // Guards the look at the event before this one.
            ASSERT_GT(i, 0u);
            // The media request directly follows the activation, so it comes before any parameter.
            EXPECT_TRUE(host.events[i - 1].starts_with("property A")) << host.events[i - 1];
        }
    EXPECT_EQ(media2, (std::vector<std::string>{"media WEB1\\", "media WEB2\\", "media WEB4\\"}));
}

TEST_F(PackageStatementTest, NewlinesAreEncodedOnlyInTheRecord)
{
    SetVariable("TEXT", "one\r\ntwo", "test");
    RunWithHeaders({"Create Folder|$TEXT$"});
    // The event carries the raw CR LF.
    EXPECT_EQ(host.events, (std::vector<std::string>{kActivated, P(1, "one\r\ntwo")}));
    // Index 3 holds the first parameter's value, after the activation's name and value and the
    // parameter's name, and there the line break is written as $NEWLINE$.
    EXPECT_EQ(engine.PackagePropertyList[3], "one$NEWLINE$two");
}

TEST_F(PackageStatementTest, MissingHeaderFailsBeforeAnythingIsQueued)
{
    // BuildScript gives the statement no header, so the handler throws before queueing the
    // activation.
    m_script = BuildScript({"Create Folder|x"});
    StatementContext statement(m_script, engine, host.Statements(), 0, false);
    EXPECT_THROW((*handlers.Find("Create Folder"))(statement), rtl::Exception);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(engine.PackagePropertyList.Count(), 0u);
    EXPECT_EQ(engine.PerformedStatementList.Count(), 0u);
}

// A "Delete Files" or a move whose path lost a name to variables that expanded to nothing fails
// before it marks or queues anything, so the package's removal (or move) stays off; a proper path
// still queues.
TEST_F(PackageStatementTest, RemovalOfAPathThatLostANameFailsBeforeAnythingIsQueued)
{
    SetVariable("EMPTY", "", "test");
    SetVariable("APP", "Tool", "test");
    struct Statement
    {
        std::string before;  // the command and the parameters before the path
        std::string after;   // the parameters after it
        std::vector<std::string> queuedForApp;
    };
    const std::vector<Statement> statements = {
        {"Delete Files|", "|p2", {kActivated, P(1, "C:\\Prog\\Tool\\*.*")}},
        {"Copy/Move Local Files|",
         "|p2|$DIR$b|p4",
         {kActivated, P(1, "C:\\Prog\\Tool\\*.*"), P(2, "C:\\Prog\\b")}},
    };
    for (const Statement& s : statements) {
        // In each path an empty variable removes a folder name, or leaves the pattern with no
        // folder at all.
        for (const char* path : {"$DIR$$EMPTY$\\*.*", "$DIR$$EMPTY$", "$EMPTY$\\*.tmp",
                                 "$EMPTY$*.*", "C:\\Data\\$EMPTY$\\*.*"}) {
            const std::string line = s.before + path + s.after;
            host.events.clear();
            engine.PackagePropertyList.Clear();
            engine.PerformedStatementList.Clear();
            EXPECT_THROW(RunWithHeaders({line}), rtl::Exception) << line;
            EXPECT_TRUE(host.events.empty()) << line;
            EXPECT_EQ(engine.PackagePropertyList.Count(), 0u) << line;
            EXPECT_EQ(engine.PerformedStatementList.Count(), 0u) << line;
        }
        host.events.clear();
        // $DIR$$APP$ expands to C:\Prog\Tool\*.*, which keeps its folder name and is queued
        // normally.
        RunWithHeaders({s.before + "$DIR$$APP$\\*.*" + s.after});
        EXPECT_EQ(host.events, s.queuedForApp) << s.before;
    }
}

// "Delete Files" and a copy's or move's source refuse a root, a folder every product or user
// shares (or one holding such a folder) and a pattern in one of them that may match every
// product's names; a copy's or move's destination refuses a name lost to variables, but may be a
// root or a shared folder. Each refusal fails before anything is marked or queued, naming the
// statement; a product's own folder, file or pattern in a shared folder still queues.
TEST_F(PackageStatementTest, RootsAndSharedFoldersAreNoRemovalsSourceOrDestination)
{
    // Only these two folders count as shared; TARGETDIR points at the first, so patterns under it
    // are judged as patterns in a shared folder.
    host.system.specialFolders = {"C:\\Program Files", "C:\\Users\\Me\\Desktop"};
    SetVariable("TARGETDIR", "C:\\Program Files", "test");
    SetVariable("EMPTY", "", "test");
    SetVariable("SLASH", "/", "test");
    struct Case
    {
        std::string line;
        bool refused;
    };
    const Case cases[] = {
        {"Delete Files|C:\\*.*|TRUE", true},
        {"Delete Files|C:\\|TRUE", true},
        {"Delete Files|$TARGETDIR$\\*.*|TRUE", true},
        {"Delete Files|$TARGETDIR$|TRUE", true},
        {"Delete Files|C:\\Users|TRUE", true},
        {"Delete Files|C:\\Users\\Me\\Desktop\\*.lnk|TRUE", true},
        {"Delete Files|$TARGETDIR$\\$SLASH$\\*.*|TRUE", true},
        {"Delete Files|C:\\Users\\Me\\Desktop\\*.*|TRUE", true},
        {"Delete Files|C:\\Users\\Me\\Desktop\\Vendor.lnk|TRUE", false},
        {"Delete Files|C:\\Users\\Me\\Desktop\\Vendor*.lnk|TRUE", false},
        {"Delete Files|$TARGETDIR$\\vnt*.dll|TRUE", false},
        {"Copy/Move Local Files|$TARGETDIR$\\Vendor*.*|p2|C:\\Backup|p4", false},
        {"Copy/Move Local Files|$TARGETDIR$\\*.exe|p2|C:\\Backup|p4", true},
        {"Delete Files|$TARGETDIR$\\Vendor\\*.*|TRUE", false},
        {"Copy/Move Local Files|C:\\*.*|p2|C:\\Backup|p4", true},
        {"Copy/Move Local Files|$TARGETDIR$\\*.*|p2|C:\\Backup|p4", true},
        {"Copy/Move Local Files|C:\\Data\\*.*|p2|C:\\|p4", false},
        {"Copy/Move Local Files|C:\\Data\\*.*|p2|D:\\|p4", false},
        {"Copy/Move Local Files|C:\\Data\\*.*|p2|$EMPTY$|p4", true},
        {"Copy/Move Local Files|C:\\Data\\*.*|p2|$TARGETDIR$\\$EMPTY$|p4", true},
        {"Copy/Move Local Files|C:\\Data\\*.*|p2|C:\\Backup\\$SLASH$|p4", true},
        {"Copy/Move Local Files|C:\\Data\\*.*|p2|$TARGETDIR$\\Vendor|p4", false},
        {"Copy/Move Local Files|C:\\Data\\app.lnk|p2|C:\\Users\\Me\\Desktop|p4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host.events.clear();
        engine.PackagePropertyList.Clear();
        engine.PerformedStatementList.Clear();
        // An accepted statement is checked only for queueing its activation first.
        if (!c.refused) {
            RunWithHeaders({c.line});
            EXPECT_EQ(host.events.front(), kActivated);
            continue;
        }
        try {
            RunWithHeaders({c.line});
            ADD_FAILURE() << "not refused";
        } catch (const rtl::Exception& refusal) {
            // The refusal text starts with the command and " of \"", for example "Delete Files of
            // \"".
            const std::string command = c.line.substr(0, c.line.find('|'));
            EXPECT_TRUE(std::string(refusal.what()).starts_with(command + " of \""))
                << refusal.what();
        }
        // A refused statement leaves every list empty, so nothing partial is queued.
        EXPECT_TRUE(host.events.empty());
        EXPECT_EQ(engine.PackagePropertyList.Count(), 0u);
        EXPECT_EQ(engine.PerformedStatementList.Count(), 0u);
    }
}

// Runs whole scripts through the interpreter, so labels, jumps and the startup pass take part.
class PackageScriptTest : public InterpreterTest
{
};

TEST_F(PackageScriptTest, AStatementReachedTwiceQueuesAgainAfterTheStartupFalse)
{
    // Only the Create Folder at index 3 has a header. The GoTo targets differ only in case from
    // their labels, yet the run is expected to loop once and end.
    SetupScript script =
        ScriptBuilder()
            .Lines({"Set Variable|N|0", "Label|Top", "Increment|N", "Create Folder|C:\\D$N$",
                    "If|N|1|2", "GoTo Label|done", "End", "GoTo Label|TOP", "Label|Done"})
            .Header(3, "2C131DDA")
            .Build();
    Run(std::move(script));
    std::vector<std::string> properties;
    for (const std::string& event : host.events)
        if (event.starts_with("property "))
            properties.push_back(event);
    // The header first gets a FALSE activation; after that, every time the statement is reached it
    // queues TRUE and its parameter again, with N as 1 and then 2.
    EXPECT_EQ(properties,
              (std::vector<std::string>{"property A2C131DDA=FALSE", "property A2C131DDA=TRUE",
                                        "property P2C131DDA_1=C:\\D1", "property A2C131DDA=TRUE",
                                        "property P2C131DDA_1=C:\\D2"}));
    EXPECT_EQ(engine.PackagePropertyList.Items(),
              (std::vector<std::string>{"A2C131DDA", "FALSE", "A2C131DDA", "TRUE", "P2C131DDA_1",
                                        "C:\\D1", "A2C131DDA", "TRUE", "P2C131DDA_1", "C:\\D2"}));
    ASSERT_GT(engine.PerformedStatementList.Count(), 3u);
    // The mark for statement index 3 ends as "TRUE" after the statement has been performed.
    EXPECT_EQ(engine.PerformedStatementList[3], "TRUE");
}

}  // namespace
}  // namespace setup::engine::testing
