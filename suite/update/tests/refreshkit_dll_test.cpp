// Refreshkit.dll through its exports, each call in a process of its own (refreshkit_driver),
// against an update server on 127.0.0.1 that the test starts and stops.
#include "suite/common/tests/suite_test_support.h"
#include "tests/support/loopback_http_server_win32.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/scratch_folder_win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace update {
namespace {

using testsupport::HttpRoute;
using testsupport::LoopbackHttpServer;

// Converts each UTF-16 unit to one char, so only ASCII paths and URLs come through unchanged.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

struct DriverRun
{
    testsupport::ProcessResult process;
    // The result file's lines, one per export call.
    std::vector<std::string> lines;
};

// The driver gets the result file, language folder, URL, language number 1, then the call words,
// e.g. "check 1 7.1 Ann"; the scratch folder exists only for this call.
DriverRun RunDriver(const std::string& languageFolder, const std::string& url,
                    const std::string& call,
                    const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    testsupport::ScratchFolder scratch;
    const std::string resultFile = scratch.NarrowPath() + "result.txt";
    testsupport::ProcessOptions options;
    options.arguments =
        "\"" + resultFile + "\" \"" + languageFolder + "\" \"" + url + "\" 1 " + call;
    // The result file is also the trace file, so RunProcess returns its lines in trace.
    options.traceFile = resultFile;
    options.timeoutMs = 60000;
    options.environment = environment;
    DriverRun run;
    run.process = testsupport::RunProcess(
        Narrow(suite::testing::ProgramFolder()) + "refreshkit_driver.exe", options);
    run.lines = run.process.trace;
    return run;
}

// Without its trailing backslash, which would escape the closing quote on the command line.
std::string Fixtures(const wchar_t* scenario)
{
    const std::string folder = Narrow(suite::testing::LanguageFixtureFolder(scenario));
    // Drops the last character, e.g. a folder ending "three\" becomes one ending "three".
    return folder.substr(0, folder.size() - 1);
}

TEST(RefreshkitDll, SilentChecksAgainstTheLoopbackServer)
{
    // scenario names the language fixture folder, result the one expected line, boxes the expected
    // "caption|body" texts, asksServer whether one request must arrive.
    struct Case
    {
        const char* name;
        const wchar_t* scenario;
        HttpRoute route;
        bool closedPort;
        const char* installed;
        const char* result;
        std::vector<std::string> boxes;
        bool asksServer;
    };
    // In "text order" the offered 7.10 against an installed 7.9 gives -1, as text comparison does:
    // '1' sorts before '9'.
    const Case cases[] = {
        {"no languages",
         L"none",
         {"/update", 200, "]\r\nversion=9\r\n"},
         false,
         "7.1",
         "-10",
         {"Refreshkit|Could not locate necessary dll 'Lingotext.dll'"},
         false},
        {"no language files",
         L"empty",
         {"/update", 200, "]\r\nversion=9\r\n"},
         false,
         "7.1",
         "-10",
         {"Resource not found|No language files were found! Please reinstall your product."},
         false},
        {"error text",
         L"three",
         {"/update", 200, "Error 3. Message: Unknown product"},
         false,
         "7.1",
         "-2",
         {},
         true},
        {"not found", L"three", {"/other", 200, "]"}, false, "7.1", "-2", {}, true},
        {"closed port", L"three", {"/update", 200, "]"}, true, "7.1", "-5", {}, false},
        {"same version",
         L"three",
         {"/update", 200, "[x]\r\nversion=7.1\r\n"},
         false,
         "7.1",
         "-1",
         {},
         true},
        {"newer",
         L"three",
         {"/update", 200, "[x]\r\nversion=7.2\r\n"},
         false,
         "7.1",
         "2",
         {},
         true},
        {"text order",
         L"three",
         {"/update", 200, "[x]\r\nversion=7.10\r\n"},
         false,
         "7.9",
         "-1",
         {},
         true},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server({c.route});
        ASSERT_TRUE(server.Started());
        // The closed port makes the connection fail, which the cases expect as -5 with no request
        // seen.
        const std::string url =
            c.closedPort
                ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/update"
                : server.Url("/update");
        const DriverRun run =
            RunDriver(Fixtures(c.scenario), url, std::string("check 1 ") + c.installed + " Ann");
        ASSERT_TRUE(run.process.started) << c.name << ": " << run.process.startFailure;
        EXPECT_EQ(run.process.exitCode, 0u) << c.name;
        EXPECT_EQ(run.lines, std::vector<std::string>{c.result}) << c.name;
        EXPECT_EQ(run.process.messageBoxes, c.boxes) << c.name;
        // The language cases fail before any request; a closed port never reaches this server.
        EXPECT_EQ(server.Requests().size(), c.asksServer ? 1u : 0u) << c.name;
    }
}

TEST(RefreshkitDll, RequestDescribesTheProductUserAndSystem)
{
    LoopbackHttpServer server({{"/update", 200, "[x]\r\nversion=7.1\r\n"}});
    ASSERT_TRUE(server.Started());
    const DriverRun run = RunDriver(Fixtures(L"three"), server.Url("/update"), "check 1 7.1 Ann");
    EXPECT_EQ(run.lines, std::vector<std::string>{"-1"});
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& line = requests[0];
    // rfind with position 0 tests that the request line starts with this text; the company "A&B"
    // must arrive escaped as A%26B.
    EXPECT_EQ(line.rfind("GET /update?productid=17&ver=7.1&name=Ann&email=ann@example.org"
                         "&company=A%26B&vntlang=NTV&lang=",
                         0),
              0u)
        << line;
    // The os parameter must be present, wherever it falls.
    EXPECT_NE(line.find("&os="), std::string::npos) << line;
}

TEST(RefreshkitDll, ReleaseDateFromTheLanguagesAddress)
{
    struct Case
    {
        const char* name;
        HttpRoute route;
        const char* date;
    };
    const Case cases[] = {
        {"answered", {"/date", 200, "[x]\r\nreleasedate=2026-12-01\r\n"}, "2026-12-01"},
        {"error text", {"/date", 200, "Message: no"}, "(none)"},
        {"too slow", {"/date", 200, "[x]\r\nreleasedate=2026-12-01\r\n", 3000}, ""},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server({c.route});
        ASSERT_TRUE(server.Started());
        // No update URL ("-"): the address comes from the text FIXTURE_TEXT_url_update_ntv given
        // in the environment.
        const DriverRun run = RunDriver(Fixtures(L"three"), "-", "date 1",
                                        {{"FIXTURE_TEXT_url_update_ntv", server.Url("/date")}});
        // "(none)" is what the driver writes when the export returns no text.
        EXPECT_EQ(run.lines, std::vector<std::string>{c.date}) << c.name;
        EXPECT_TRUE(run.process.messageBoxes.empty()) << c.name;
    }
}

TEST(RefreshkitDll, LaterChecksKeepWhatTheFirstAnswerHad)
{
    LoopbackHttpServer server({{"/date", 200, "[x]\r\nreleasedate=2026-12-01\r\n", 0, 0, 1}});
    ASSERT_TRUE(server.Started());
    // The second call gets no answer; the date the first one read is still there.
    const DriverRun run = RunDriver(Fixtures(L"three"), "-", "date 2",
                                    {{"FIXTURE_TEXT_url_update_ntv", server.Url("/date")}});
    // Two date calls in one process both print the date, while the server saw two requests.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"2026-12-01", "2026-12-01"}));
    EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
}  // namespace update
