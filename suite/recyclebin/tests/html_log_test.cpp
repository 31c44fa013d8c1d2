/*
 * Tests the HTML log page, which fills a template's markers with texts, per-object rows and an
 * overall status. The clock moves only when a test adds to it. Texts not set in the fixture come
 * back as key@language, as the expected strings show, and every key asked for is recorded.
 * Separate tests cover the escaping, duration, file-name and byte-conversion helpers.
 */
#include "suite/recyclebin/html_log.h"

#include "suite/recyclebin/asked_texts.h"
#include "suite/recyclebin/shred_run.h"
#include "suite/recyclebin/tests/fake_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace trashwipe {
namespace {

using testing::FakeTexts;

// A clock that reads as UTC and moves only when told.
class FixedClock final : public ILogClock
{
public:
    // Returns the field as is, so a test moves time by adding to now.
    std::int64_t Now() override { return now; }
    // gmtime keeps the dates free of the machine's time zone; a null result from it gives nullopt.
    std::optional<std::tm> LocalTime(std::int64_t seconds) override
    {
        const std::time_t t = static_cast<std::time_t>(seconds);
        const std::tm* out = std::gmtime(&t);
        if (!out)
            return std::nullopt;
        return *out;
    }
    std::int64_t now = 1700000000;  // 2023-11-14 22:13:20 UTC
};

// Holds the header, summary and status markers and one row block between the row markers. It also
// has byte 0xE9 once outside and once inside a script, to check where escaping applies.
const char kTemplate[] =
    "<html><!--VAR_TEXT_TITLE--> <!--VAR_DATE--> <!--VAR_TIME-->\r\n"
    "<p><!--VAR_TEXT_SECURITY_SETTINGS_32--> <!--VAR_TEXT_SUMMERY_12--></p>\r\n"
    "<table><!--TABLE_ROW_START--><tr><td><!--IMG_ARROW--><!--SRC_FILE_PATH--> "
    "<!--DEST_FILE--> <!--IMG_STATUS_SMALL--> "
    "<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_1--></td></tr>\n"
    "<!--TABLE_ROW_END--></table>\n"
    "<img src=\"<!--IMG_STATUS-->\"><!--VAR_TEXT_OVERARCHING_STATUS_2--> "
    "<!--VAR_TEXT_SUMMERY_52--> <!--VAR_TEXT_SUMMERY_51--> <!--VAR_TEXT_SUMMERY_62-->\n"
    "<font>\xe9</font><script>var s=\"\xe9\";</script>";

struct LogFixture
{
    FakeTexts texts;
    FixedClock clock;
    LogFixture()
    {
        // With fileCount 3, the %d in stream_shred_d_files gives "3 files 100%".
        texts.texts[{L"dateformat", -1}] = L"%Y-%m-%d";
        texts.texts[{L"stream_shred_d_files", -1}] = L"%d files 100%";
    }
    // Language index 1 and algorithm 8 produce the "@1" suffixes and the shred_algo_8 key seen in
    // the expected texts.
    HtmlLogPage Page(int fileCount = 3)
    {
        return HtmlLogPage({.fileCount = fileCount,
                            .languageIndex = 1,
                            .algorithm = 8,
                            .templateFolder = L"C:\\Tpl\\",
                            .computerName = L"PC"},
                           texts, clock);
    }
};

TEST(HtmlLog, HeaderRowsAndStatusAgainstAFixedClock)
{
    LogFixture f;
    HtmlLogPage page = f.Page();
    page.Begin(std::string(kTemplate));
    page.AddRow(kShredSucceeded, L"C:\\Docs\\caf\u00e9 & co.txt", L"C:\\Bin\\$R1.txt");
    page.AddRow(kShredAbortedResult, L"C:\\Docs\\b.txt", L"C:\\Bin\\$R2.txt");
    // 3723 seconds is 1 h 2 min 3 s, which shows up as "01:02:03" in the summary.
    f.clock.now += 3723;
    page.Finish();
    // Called after Finish, this fills in the log path, the last text of the status line.
    page.PutLogPath(L"C:\\Logs\\x.html");
    const std::wstring& html = page.Page();
    const std::wstring expectedParts[] = {
        L"var_text_title@1 2023-11-14 22:13\n",
        L"<p>shred_algo_8@1 3 files 100%</p>",
        // Rows in the order reported, each with the arrow image from the template folder.
        L"<tr><td><img src=\"C:\\Tpl\\img/arrow.gif\" width=\"13\" height=\"12\" "
        L"align=\"absmiddle\">C:\\Docs\\caf&#233; &amp; co.txt C:\\Bin\\$R1.txt "
        L"symb_success_small.gif error_shred1@1</td></tr>\n"
        L"<!--TABLE_ROW_START--><tr><td><img src=\"C:\\Tpl\\img/arrow.gif\" width=\"13\" "
        L"height=\"12\" align=\"absmiddle\">C:\\Docs\\b.txt C:\\Bin\\$R2.txt "
        L"symb_failed_small.gif error_shred-6@1</td></tr>\n<!--TABLE_ROW_END--></table>",
        L"<img src=\"symb_failed.gif\">completed_errors@1 01:02:03 "
        L"var_text_summary_51@1 C:\\Logs\\x.html",
        // Outside tags a character above 128 is an entity; inside a script it stays.
        L"<font>&#233;</font><script>var s=\"\u00e9\";</script>",
    };
    // Each part is only looked for somewhere in the page; the order between parts is not checked
    // here.
    for (const std::wstring& part : expectedParts)
        EXPECT_NE(html.find(part), std::wstring::npos) << std::string(part.begin(), part.end());
    // The succeeded row and the aborted row set one flag each.
    EXPECT_TRUE(page.AnySuccess());
    EXPECT_TRUE(page.AnyFailure());
}

// The shipped language libraries are checked against Trashwipe's list: a key the log asks for and
// the list lacks would escape that check.
TEST(HtmlLog, EveryKeyItAsksForIsOnTheListOfAskedTexts)
{
    // Rows of all three result kinds plus the previous-versions line make the page ask for its
    // row, status and summary texts.
    LogFixture f;
    HtmlLogPage page = f.Page();
    page.Begin(std::string(kTemplate));
    for (const int result : {kShredSucceeded, kShredAbortedResult, -1})
        page.AddRow(result, L"C:\\a.txt", L"C:\\b.txt");
    page.AddPreviousVersionsLine(1);
    page.Finish();
    // Keeps the loop below from passing with nothing asked.
    ASSERT_FALSE(f.texts.asked.empty());
    for (const std::wstring& key : f.texts.asked)
        EXPECT_TRUE(suite::IsAskedKey(AskedTexts(), key)) << std::string(key.begin(), key.end());
}

// The template the setup installs: plain 8-bit text, and once a run has filled it no marker is
// left but the row markers and the one a Recycle Bin row never fills.
TEST(HtmlLog, ShippedTemplateTakesEveryMarker)
{
    // Read as raw bytes, so the check below sees the file exactly as installed.
    std::ifstream file(LOG_TEMPLATE_FILE, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    // Each byte must be below 0x80.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    LogFixture f;
    HtmlLogPage page = f.Page(2);
    page.Begin(bytes);
    page.AddRow(kShredSucceeded, L"C:\\Docs\\a.txt", L"C:\\Bin\\$R1.txt");
    page.AddRow(-1, L"C:\\Docs\\b.txt", L"C:\\Bin\\$R2.txt");
    page.AddPreviousVersionsLine(1);
    page.Finish();
    page.PutLogPath(L"C:\\Logs\\run.html");
    const std::wstring& html = page.Page();

    // Collects every marker still left in the filled page, each once.
    std::set<std::wstring> left;
    const std::wregex marker(L"<!--[A-Z0-9_]+-->");
    for (auto it = std::wsregex_iterator(html.begin(), html.end(), marker);
         it != std::wsregex_iterator(); ++it)
        left.insert(it->str());
    EXPECT_EQ(left, (std::set<std::wstring>{
                        L"<!--TABLE_ROW_START-->", L"<!--TABLE_ROW_END-->",
                        L"<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_2-->"}));
    // The rows stand in the report's table, in the order reported.
    const std::size_t first = html.find(L"error_shred1@1");
    // Rows were added success first and then -1, so error_shred1 must come before error_shred0.
    const std::size_t second = html.find(L"error_shred0@1");
    const std::size_t settings = html.find(L"var_text_security_settings_title@1");
    // The rows must stand after the detailed-report title and before the security-settings title.
    EXPECT_LT(html.find(L"var_text_detailed_report_title@1"), first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, settings);
    EXPECT_NE(html.find(L"symb_failed.gif"), std::wstring::npos);
    EXPECT_NE(html.find(L"C:\\Logs\\run.html"), std::wstring::npos);
}

// All rows -100 gives success, a mix gives completed with errors, and no -100 at all gives failed.
// An empty run counts as failed too.
TEST(HtmlLog, OverallStatusFollowsTheRows)
{
    struct Case
    {
        std::vector<int> results;
        const wchar_t* image;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{-100, -100}, L"symb_success.gif", L"successful@1"},
        {{-100, -4}, L"symb_failed.gif", L"completed_errors@1"},
        {{-6, 0}, L"symb_failed.gif", L"failed@1"},
        {{}, L"symb_failed.gif", L"failed@1"},
    };
    for (const Case& c : cases) {
        LogFixture f;
        HtmlLogPage page = f.Page();
        // The template holds only the two status markers; the page ends with the newline the
        // template conversion adds.
        page.Begin(std::string("<!--IMG_STATUS-->|<!--VAR_TEXT_OVERARCHING_STATUS_2-->"));
        for (int result : c.results)
            page.AddRow(result, L"s", L"d");
        page.Finish();
        EXPECT_EQ(page.Page(), std::wstring(c.image) + L"|" + c.text + L"\n");
    }
}

// Without a template, Begin leaves the page empty and later calls add nothing.
TEST(HtmlLog, MissingTemplateLeavesAnEmptyPage)
{
    LogFixture f;
    HtmlLogPage page = f.Page();
    page.Begin(std::nullopt);
    page.AddRow(kShredSucceeded, L"a", L"b");
    page.Finish();
    EXPECT_EQ(page.Page(), L"");
}

// Only answer 1 writes the line; -2 and 0 leave the page empty.
TEST(HtmlLog, PreviousVersionsLineOnlyForAnswerOne)
{
    for (int answer : {-2, 0, 1}) {
        LogFixture f;
        HtmlLogPage page = f.Page();
        page.Begin(std::string("<!--VAR_TEXT_SECURITY_SETTINGS_51-->"));
        page.AddPreviousVersionsLine(answer);
        EXPECT_EQ(page.Page() == L"previousversions_log@1\n", answer == 1) << answer;
    }
}

// A language code of KOR for index 1 puts a Batang font style into each "<p" and "<font" tag.
TEST(HtmlLog, KoreanPagesGetTheBatangFont)
{
    LogFixture f;
    f.texts.texts[{L"Language_codes", 1}] = L"KOR";
    HtmlLogPage page = f.Page();
    page.Begin(std::string("<p>x</p><font size=1>y</font><pre>"));
    page.Finish();
    EXPECT_EQ(page.Page(),
              L"<p style='font-family:Batang'>x</p><font style='font-family:Batang' "
              L"size=1>y</font><p style='font-family:Batang're>\n");
}

// Code points above 128 become decimal entities outside tags. Inside a tag, or in a script or
// style body in any letter case, they stay. 0x80 is 128 and stays, while 0x81 becomes &#129;.
// Entities already written are kept.
TEST(HtmlLog, Escaping)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    };
    const Case cases[] = {
        {L"caf\u00e9", L"caf&#233;"},
        {L"<a title=\"\u00e9\">\u00e9</a>", L"<a title=\"\u00e9\">&#233;</a>"},
        {L"&eacute;\u00e9", L"&eacute;&#233;"},
        {L"<SCRIPT>\u00e9</script>\u00e9", L"<SCRIPT>\u00e9</script>&#233;"},
        {L"<Style>\u0100</style>", L"<Style>\u0100</style>"},
        {L"\u0080\u0081", L"\u0080&#129;"},
        {L"<b", L"<b"},  // a tag without its end stays as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeHtml(c.in), c.out);
}

// PathAsHtmlText turns &, < and > into entities, so EscapeHtml only has é left to convert. A
// "&#60;" in a path stays visible text because its & becomes &amp;.
TEST(HtmlLog, HostilePathsStayTextThroughTheEscaping)
{
    const struct
    {
        const wchar_t* path;
        const wchar_t* row;
    } cases[] = {
        {L"C:\\a&b\u00e9.txt", L"C:\\a&amp;b&#233;.txt"},
        {L"C:\\<script>alert(1)</script>\u00e9",
         L"C:\\&lt;script&gt;alert(1)&lt;/script&gt;&#233;"},
        {L"C:\\x&#60;y", L"C:\\x&amp;#60;y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeHtml(PathAsHtmlText(c.path)), c.row);
}

TEST(HtmlLog, DurationsCountHoursWithinADay)
{
    // Hours wrap at a day: 25 × 3600 seconds gives "01:00:00".
    EXPECT_EQ(FormatDuration(3723), L"01:02:03");
    EXPECT_EQ(FormatDuration(25 * 3600), L"01:00:00");
    EXPECT_EQ(FormatDuration(0), L"00:00:00");
}

TEST(HtmlLog, FileNamesAndFolders)
{
    std::set<std::wstring> existing{L"C:\\L\\2023-11-14-2213.html"};
    auto exists = [&](const std::wstring& p) { return existing.count(p) > 0; };
    // A free base name just gets ".html"; a taken one gets (1), then (2) once (1) is taken too.
    EXPECT_EQ(PickLogFilePath(L"C:\\L\\2023-11-13-2213", exists), L"C:\\L\\2023-11-13-2213.html");
    EXPECT_EQ(PickLogFilePath(L"C:\\L\\2023-11-14-2213", exists),
              L"C:\\L\\2023-11-14-2213(1).html");
    existing.insert(L"C:\\L\\2023-11-14-2213(1).html");
    EXPECT_EQ(PickLogFilePath(L"C:\\L\\2023-11-14-2213", exists),
              L"C:\\L\\2023-11-14-2213(2).html");
    // The slashes and the colon become '-'.
    EXPECT_EQ(FileNameSafe(L"14/11/2023 10:12"), L"14-11-2023 10-12");
    // Doubled and trailing separators are dropped, and each folder from the drive down is listed
    // once.
    EXPECT_EQ(FoldersToCreate(L"C:\\A\\\\B\\"),
              (std::vector<std::wstring>{L"C:", L"C:\\A", L"C:\\A\\B"}));
}

TEST(HtmlLog, FileBytesAreEightBitWithCrLf)
{
    // Line feeds become CR LF, characters up to 0xFF become one byte each, and higher ones become
    // '?'.
    EXPECT_EQ(LogFileBytes(L"a\n\u00e9\u0100"), std::string("a\r\n\xe9?"));
    // CR LF becomes LF, each byte becomes one character, and a closing newline is added.
    EXPECT_EQ(PageFromTemplateBytes("a\r\nb\n\xff"), L"a\nb\n\u00ff\n");
}

}  // namespace
}  // namespace trashwipe
