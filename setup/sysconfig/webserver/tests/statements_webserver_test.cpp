/*
 * Tests the web server statements of the setup script interpreter against a fake metabase and a
 * fake version 7 platform. The fixture registers the statements with services that point at these
 * fakes, runs script lines through the interpreter, and then checks the nodes, properties, calls
 * and variables left behind. Programs the statements would start are only recorded as text, and
 * the WOW64 switch is a fake whose counter shows whether redirection was turned back on. One test
 * checks the AspNetVersionFolder mapping by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/engine/testing/interpreter_test_support.h"
#include "setup/engine/testing/system_info_fakes.h"
#include "setup/sysconfig/webserver/statements_webserver.h"
#include "setup/sysconfig/webserver/tests/fake_iis7_platform.h"
#include "setup/sysconfig/webserver/tests/fake_metabase.h"

namespace setup::sysconfig::webserver {
namespace {

using testing::FakeIis7Platform;
using testing::FakeMetabase;
using testing::FakeNode;

TEST(AspNetVersionFolder, NamesTheFrameworkFolder)
{
    // Empty and "0" give no folder, the codes 1 and 2 give full folder names, and a value already
    // in folder form comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"0", ""}, {"1", "v1.1.4322"}, {"2", "v2.0.50727"}, {"v4.0.30319", "v4.0.30319"}};
    for (const auto& [code, folder] : cases)
        EXPECT_EQ(AspNetVersionFolder(code), folder) << code;
}

// The fakes outlive the run's state, which deletes the helper through them at its end.
struct WebServerFakes
{
    FakeMetabase metabase;
    FakeIis7Platform iis7;
};

// WebServerFakes is listed first among the bases, so its fakes are built before the interpreter's
// state and destroyed after it, which the helper's deletion at the end of a run needs.
class WebServerStatementTest : protected WebServerFakes, public engine::testing::InterpreterTest
{
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        // The tests expect tool paths that begin with this folder, such as
        // C:\Windows\Microsoft.NET\Framework\v2.0.50727 for ASP.NET code 2.
        engine.process.windowsDir = "C:\\Windows\\";
        // Sites 1 and 2 exist before every test, so the first free site number is 3 and Shop has
        // index 2.
        metabase.AddSite(service, 1, "Default Web Site");
        metabase.AddSite(service, 2, "Shop");
        WebServerStatementServices services;
        services.metabase = &metabase;
        services.iis7 = &iis7;
        services.wow64 = &wow64;
        // Each program start is recorded as "program parameters in folder" and reports exit code
        // 0, so tests compare whole command lines without running anything.
        services.runProgram = [this](const std::string& program, const std::string& parameters,
                                     const std::string& folder) {
            runs.push_back(program + " " + parameters + " in " + folder);
            return 0;
        };
        RegisterWebServerStatements(handlers, services);
    }
    std::ptrdiff_t RefusedLines() const
    {
        return std::count_if(host.traces.begin(), host.traces.end(), [](const std::string& line) {
            return line.find("<Refused>Delete Virtual Folder of ") != std::string::npos;
        });
    }
    // at() throws when the property was never written, which fails the test instead of reading an
    // empty value.
    std::string Text(FakeNode& node, const std::string& property)
    {
        return MetabaseValueText(node.properties.at(property));
    }

    // Members are initialised after the base classes, so the metabase already exists when the
    // local server node is added.
    FakeNode& service = metabase.AddServer("localhost");
    engine::testing::FakeWow64Switch wow64;
    std::vector<std::string> runs;
};

TEST_F(WebServerStatementTest, CreateSiteWithANameForANumberTakesTheFirstFree)
{
    Run(
        {"Create IIS Site|$TITLE$ Site|next|10.0.0.5|www|8080|443|90|TRUE|FALSE|FALSE|FALSE|TRUE|"
         "FALSE|100|2"});
    // With sites 1 and 2 taken, "next" lands on 3, and $TITLE$ expands from the test support's
    // variables.
    FakeNode* site = service.Child("3");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(Text(*site, "ServerComment"), "Test Product Site");
    EXPECT_EQ(Text(*site, "ServerBindings"), "10.0.0.5:8080:www");
    EXPECT_EQ(Text(*site, "SecureBindings"), "10.0.0.5:443:www");
    EXPECT_EQ(Text(*site, "ConnectionTimeout"), "90");
    EXPECT_EQ(Text(*site, "MaxConnections"), "-1");
    EXPECT_EQ(Text(*site, "ServerSize"), "2");
    EXPECT_EQ(Text(*site, "LogType"), "0");
}

TEST_F(WebServerStatementTest, CreateVirtualFolderWithPoolIsolationAndAspNet)
{
    // The composite parameters come through variables: a script line separates them with "|".
    for (const char* text : {"ISOLATION", "3|ShopPool", "EXECUTE", "2|2", "NOTOOL", "2|1"})
        CommandLineOverrides.Add(text);
    Run(
        {"Create Virtual Folder|shop|C:\\Web\\Shop|FALSE|TRUE|FALSE|FALSE|TRUE|FALSE|$ISOLATION$|"
         "$EXECUTE$|TRUE|default.aspx||TRUE|FALSE|FALSE|.log=text/plain|1"});
    FakeNode* folder = service.Child("1")->Child("Root/shop");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(Text(*folder, "Path"), "C:\\Web\\Shop");
    EXPECT_EQ(Text(*folder, "AppPoolId"), "ShopPool");
    EXPECT_EQ(Text(*folder, "AppFriendlyName"), "ShopPool");
    // The pool value 3|ShopPool gives one AppCreate2 call with argument 1, the pool name on both
    // AppPoolId and AppFriendlyName, and a pool node under AppPools.
    EXPECT_EQ(folder->calls, std::vector<std::string>{"AppCreate2 1"});
    EXPECT_EQ(Text(*folder, "AccessScript"), "True");
    EXPECT_EQ(Text(*folder, "AccessExecute"), "True");
    EXPECT_EQ(Text(*folder, "DefaultDoc"), "default.aspx");
    ASSERT_EQ(folder->mimeMap.size(), 1u);
    EXPECT_NE(service.Child("AppPools")->Child("ShopPool"), nullptr);
    const std::string tool = "C:\\Windows\\Microsoft.NET\\Framework\\v2.0.50727";
    // Code 2 selects v2.0.50727, and the tool registers the metabase path w3svc/site/Root/folder
    // while running in its own folder.
    EXPECT_EQ(runs, std::vector<std::string>{
                        tool + "\\aspnet_regiis.exe -s \"w3svc/1/Root/shop\" in " + tool});
    EXPECT_EQ(wow64.disabled, 0);  // redirection back on afterwards

    // No ASP.NET version, or a folder that could not be made: no registration tool.
    runs.clear();
    Run({"Create Virtual Folder|||FALSE|TRUE|FALSE|FALSE|TRUE|FALSE|0|0|TRUE|||TRUE|FALSE|FALSE||1",
         "Create Virtual Folder|x|C:\\x|FALSE|TRUE|FALSE|FALSE|TRUE|FALSE|0|$NOTOOL$|TRUE|||TRUE|"
         "FALSE|FALSE||8"});
    EXPECT_TRUE(runs.empty());
}

TEST_F(WebServerStatementTest, QueriesFillTheirVariables)
{
    // Variable fields take either $NAME$ or a bare name, and bare names are stored upper-cased:
    // unknown becomes UNKNOWN and missing becomes MISSING.
    Run({"Get IIS Site List|$SITES$", "Get IIS Site Index|Shop|$INDEX$",
         "Get IIS Site Index|Nobody|unknown", "Control IIS Site|2|2",
         "Get IIS Property|TRUE||2||Status|STATE", "Get IIS Property|FALSE||2||Nothing|missing",
         "Set IIS Property|FALSE||2||Path|C:\\Shop", "Get IIS Property|FALSE||2||Path|path",
         "IIS Anonymous User|$ANON$"});
    EXPECT_EQ(GetVariable("SITES"), "Default Web Site$NEWLINE$Shop");
    EXPECT_EQ(GetVariable("INDEX"), "2");
    // A site name that matches nothing yields index 0 rather than an error.
    EXPECT_EQ(GetVariable("UNKNOWN"), "0");
    EXPECT_EQ(service.Child("2")->calls, (std::vector<std::string>{"Start", "Pause"}));
    EXPECT_EQ(GetVariable("STATE"), "6");
    // A property the node lacks reads as !ERROR!.
    EXPECT_EQ(GetVariable("MISSING"), "!ERROR!");
    EXPECT_EQ(GetVariable("PATH"), "C:\\Shop");
    // The anonymous user is built from the server name, here IUSR_localhost.
    EXPECT_EQ(GetVariable("ANON"), "IUSR_localhost");
}

TEST_F(WebServerStatementTest, DeleteStatementsAndTheHostOfEachStatement)
{
    FakeNode& other = metabase.AddServer("web2");
    metabase.AddSite(other, 1, "Remote");
    service.Child("2")->Add("IIsWebVirtualDir", "Root/shop");
    // Setting IISHOST to web2 moves every later statement to that server, so the list shows Remote
    // and Delete IIS Site|1 removes web2's site 1, leaving an empty list.
    Run({"Delete Virtual Folder|2|shop", "Get IIS Site List|LOCAL", "Set Variable|IISHOST|web2",
         "Get IIS Site List|REMOTE", "Delete IIS Site|1", "Get IIS Site List|AFTER"});
    EXPECT_EQ(service.Child("2")->Child("Root/shop"), nullptr);
    // Only the named folder goes; the site's Root node stays.
    EXPECT_NE(service.Child("2")->Child("Root"), nullptr);
    EXPECT_EQ(GetVariable("LOCAL"), "Default Web Site$NEWLINE$Shop");
    EXPECT_EQ(GetVariable("REMOTE"), "Remote");
    EXPECT_EQ(GetVariable("AFTER"), "");
    EXPECT_NE(service.Child("1"), nullptr);  // the other server's site went
}

// A folder that is none, or that lost its name to variables that are empty or name nothing,
// would be the site's root: the statement deletes nothing, on either path to the server, and
// says so in the trace log; a folder named properly still goes.
TEST_F(WebServerStatementTest, DeleteVirtualFolderNeverDeletesTheSiteRoot)
{
    // Each case runs once on the directory service path and once with a version 7 platform
    // installed, which routes the statements to the iis7 fake.
    for (const bool version7 : {false, true}) {
        SCOPED_TRACE(version7 ? "version 7" : "directory service");
        if (version7)
            iis7.version = InstalledVersion{7, 5};
        // Every entry reduces to the site root: it is empty, only separators or dots, steps back
        // out through a parent, or uses variables that expand to nothing or to a separator.
        for (const char* folder : {"", "$EMPTY$", "$SLASH$", "$DOT$", "/", "\\", ".", "shop\\..",
                                   "$EMPTY$/shop", "shop/$EMPTY$", "shop/$SLASH$"}) {
            SCOPED_TRACE(folder);
            // Clearing traces and calls each round lets the checks demand exactly one refusal line
            // and no version 7 call for each folder.
            host.traces.clear();
            iis7.calls.clear();
            Run({"Set Variable|EMPTY|", "Set Variable|SLASH|/", "Set Variable|DOT|.",
                 std::string("Delete Virtual Folder|2|") + folder});
            EXPECT_NE(service.Child("2")->Child("Root"), nullptr);
            EXPECT_TRUE(iis7.calls.empty()) << ::testing::PrintToString(iis7.calls);
            EXPECT_EQ(RefusedLines(), 1) << ::testing::PrintToString(host.traces);
        }
    }
    // With the version cleared the directory service path is used again, and a folder named
    // through a variable that is not empty is deleted with no refusal.
    iis7.version.reset();
    service.Child("2")->Add("IIsWebVirtualDir", "Root/shop");
    host.traces.clear();
    Run({"Set Variable|APP|shop", "Delete Virtual Folder|2|$APP$"});
    EXPECT_EQ(service.Child("2")->Child("Root/shop"), nullptr);
    EXPECT_EQ(RefusedLines(), 0) << ::testing::PrintToString(host.traces);
}

TEST_F(WebServerStatementTest, ANumberThatIsNoIntegerEndsTheRun)
{
    // start is not an integer site code, so the run stops at that line with the runtime failure
    // exit code and Record never runs.
    Run({"Control IIS Site|2|start", "Record|after"});
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(engine.ExitCode, engine::kRuntimeFailureExitCode);
}

TEST_F(WebServerStatementTest, VersionSevenWritesTheHelperOnceForTheRun)
{
    iis7.version = InstalledVersion{7, 5};
    Run({"Get IIS Site List|SITES", "Get IIS Site Index|Shop|INDEX",
         "Get IIS Property|TRUE||4|app|Path|VALUE"});
    // Three version 7 statements share a single helper write into the temporary folder. The fake
    // answers index 5 and values prefixed with v7, and each call carries the site, folder and
    // property fields joined by |.
    EXPECT_EQ(iis7.written, std::vector<std::string>{"C:\\Temp\\qbr1\\ahadmin_wrapper.dll"});
    EXPECT_TRUE(iis7.deleted.empty());  // until the run's state goes
    EXPECT_EQ(GetVariable("INDEX"), "5");
    EXPECT_EQ(GetVariable("VALUE"), "v7 Path");
    EXPECT_EQ(iis7.calls, (std::vector<std::string>{"GetIISSiteList", "GetIISSiteIndex Shop",
                                                    "GetIISProperty 4|app|Path"}));
}

}  // namespace
}  // namespace setup::sysconfig::webserver
