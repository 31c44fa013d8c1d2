/*
 * Tests reading a compiled setup script into a SetupScript, along with the lookups built on it:
 * statement parameters, compiler variable expansion, command headers and localization. The script
 * is CRLF-separated text whose list sections end with a line holding only a dollar sign, while
 * some sections are single lines. SampleScript writes every section by hand in file order. The
 * round-trip tests build scripts with the support builder from a statement description and a
 * ScriptProject, optionally damaged, and check each section. Reading must tolerate truncation by
 * leaving later sections empty, while a non-numeric setup mode raises.
 */
#include "setup/engine/script/setup_script.h"

#include <gtest/gtest.h>

#include "setup/rtl/exceptions.h"
#include "tests/support/compiled_script_builder.h"

namespace {

using namespace setup::engine;
using testsupport::BuildCompiledScript;
using testsupport::GeneratedKey;
using testsupport::ParseStatements;
using testsupport::ScriptDamage;
using testsupport::ScriptProject;

std::string Lines(std::initializer_list<const char*> lines)
{
    // Every line gets a CRLF, the last one included.
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

const char* kKeyA = "{11111111-2222-3333-4444-555555555555}";
const char* kKeyB = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// A two-statement script with every section, in file order.
std::string SampleScript(const char* setupMode = "1")
{
    // setupMode fills section 16 so tests can try other values. The pool record starts with its
    // statement key, kKeyA, and is followed by that statement's parameters.
    return Lines({"Set Variable",
                  "Display Dialog",
                  "$",  // 1 commands
                  kKeyA,
                  kKeyB,
                  "$",  // 2 keys
                  kKeyA,
                  "RESULT",
                  "$DOLLAR$",
                  "$wild_dollar$",
                  "#TITLE# Setup",
                  "$",  // 3 pool
                  "",
                  "C",
                  "$",  // 4 flags
                  "{PRODUCT-CODE}",
                  "Vontar Wipestation",  // 5, 6
                  "Call DLL Function",
                  "$",  // 7 plug-ins
                  "Vontar Security",
                  "contact",
                  "help",
                  "update",
                  "comments",
                  "6.0",  // 8-13
                  "WEB1",
                  "scrambled",
                  "$",  // 14 passwords
                  "",
                  "OFFLINE\\",
                  "$",        // 15 statement media
                  setupMode,  // 16
                  "TARQ-PREDEF-COMPONENT",
                  "0",
                  "Main",
                  "1024",
                  "$",           // 17 components
                  "{CACHE-ID}",  // 18
                  "WEB1",
                  "0000000A\\file.txt",
                  "WEB1\\0000000B\\0000000C\\",
                  "$",  // 19 files
                  "TRUE",
                  "English",  // 20, 21
                  "0000ABCD",
                  "0",
                  "0000BCDE",
                  "1",
                  "$",  // 22 headers
                  "TITLE",
                  "Wipestation",
                  "BITS",
                  "32",
                  "$"})  // 23 compiler vars
           + "signature block that is never read\r\n";
}

TEST(ReadSetupScript, ReadsEverySectionInOrder)
{
    const SetupScript script = ReadSetupScript(SampleScript());
    EXPECT_EQ(script.CommandList.Items(),
              (std::vector<std::string>{"Set Variable", "Display Dialog"}));
    // A lower-case spelling finds kKeyB at index 1, so the key list ignores case.
    EXPECT_EQ(script.StatementKeyList.IndexOf("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"), 1);
    EXPECT_EQ(script.StatementFlagList[1], "C");
    EXPECT_EQ(script.ProductCode, "{PRODUCT-CODE}");
    EXPECT_EQ(script.ProductTitle, "Vontar Wipestation");
    EXPECT_EQ(script.ProductTitleAsRead, "Vontar Wipestation");
    EXPECT_EQ(script.PluginCommandList.Items(), (std::vector<std::string>{"Call DLL Function"}));
    EXPECT_EQ(script.CompanyName, "Vontar Security");
    EXPECT_EQ(script.Comments, "comments");
    EXPECT_EQ(script.ProductVersion, "6.0");
    EXPECT_EQ(script.MediaPasswordList.Count(), 2u);
    EXPECT_EQ(script.StatementMediaList[1], "OFFLINE\\");
    EXPECT_EQ(script.SetupMode, 1);
    // Components are kept as a flat list of lines, so index 3 is the fourth line of section 17.
    EXPECT_EQ(script.ComponentTable[3], "1024");
    EXPECT_EQ(script.CacheId, "{CACHE-ID}");
    EXPECT_EQ(script.FileTable.Count(), 3u);
    EXPECT_TRUE(script.AskLanguage);
    EXPECT_EQ(script.DefaultLanguage, "English");
    // Compiler variables alternate name and value lines: two variables give four entries.
    EXPECT_EQ(script.CompilerVariables.Count(), 4u);
}

TEST(ReadSetupScript, DollarStandInsReadBackAsADollar)
{
    const SetupScript script = ReadSetupScript(SampleScript());
    // A lone dollar line would end the pool section, so a literal dollar parameter is written as
    // $DOLLAR$ or $wild_dollar$, and both read back as $.
    EXPECT_EQ(GetStatementParam(script.ParameterPools, kKeyA, 2), "$");
    EXPECT_EQ(GetStatementParam(script.ParameterPools, kKeyA, 3), "$");
}

TEST(ReadSetupScript, TruncatedTextLeavesLaterSectionsEmpty)
{
    // The text stops after the key section. Reading still creates the first pool, empty, leaves
    // the single-line values at their defaults, and raises nothing.
    const SetupScript script = ReadSetupScript(Lines({"If", "$", kKeyA, "$"}));
    EXPECT_EQ(script.CommandList.Count(), 1u);
    EXPECT_EQ(script.StatementKeyList.Count(), 1u);
    EXPECT_EQ(script.ParameterPools.at(0).Count(), 0u);
    EXPECT_TRUE(script.ProductTitle.empty());
    EXPECT_EQ(script.SetupMode, 0);
    EXPECT_FALSE(script.AskLanguage);
}

TEST(ReadSetupScript, AskLanguageIsExactlyTrue)
{
    std::string text = SampleScript();
    // Replaces the only TRUE line, section 20, with a lower-case spelling, which must not count as
    // true.
    text.replace(text.find("\r\nTRUE\r\n"), 8, "\r\ntrue\r\n");
    EXPECT_FALSE(ReadSetupScript(text).AskLanguage);
}

TEST(ReadSetupScript, NonNumericSetupModeIsAnInputError)
{
    // Section 16 is converted to an integer, and text that is not a number raises an input error.
    EXPECT_THROW(ReadSetupScript(SampleScript("two")), setup::rtl::EInOutError);
    EXPECT_EQ(ReadSetupScript(SampleScript("3")).SetupMode, 3);
}

TEST(GetStatementParam, LooksUpByKeyAcrossPools)
{
    const SetupScript script = ReadSetupScript(SampleScript());
    struct Case
    {
        std::string key;
        int n;
        std::string expected;
    };
    // Parameter 0 is the statement key itself. A key without a record, or an index past the
    // record, gives the empty text.
    const Case cases[] = {
        {kKeyA, 0, kKeyA},
        {kKeyA, 1, "RESULT"},
        {"{11111111-2222-3333-4444-555555555555}", 4, "#TITLE# Setup"},
        {kKeyB, 1, ""},  // a statement without a record
        {kKeyA, 99, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStatementParam(script.ParameterPools, c.key, c.n), c.expected) << c.key << c.n;

    // Every pool is searched, so a key present only in the second pool is found there.
    std::vector<THashedStringList> pools(2);
    pools[1].Add(kKeyB);
    pools[1].Add("second pool");
    EXPECT_EQ(GetStatementParam(pools, kKeyB, 1), "second pool");
}

TEST(ExpandCompilerVariables, ReplacesReferencesIgnoringCase)
{
    SetupScript script;
    // Names and values alternate: DIR refers to TITLE in another case, and LOOP refers to itself.
    for (const char* line : {"TITLE", "Wipestation", "DIR", "$#title#$", "LOOP", "$#LOOP#$"})
        script.CompilerVariables.Add(line);
    const std::pair<const char*, const char*> cases[] = {
        {"no references", "no references"},
        {"#title# setup", "Wipestation setup"},
        {"#UNDEFINED# stays", "#UNDEFINED# stays"},
        {"#DIR#", "$Wipestation$"},  // a value that refers further is expanded again
        {"#LOOP#", "$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$#LOOP#$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExpandCompilerVariables(script, text), expected) << text;
}

TEST(ExpandCompilerVariables, StopsACycleThatGrowsTheText)
{
    // Each pass doubles the references: 32 passes would need more memory than there is.
    SetupScript script;
    for (const char* line : {"SPLIT", "$#split##split#", "NAME", "plain"})
        script.CompilerVariables.Add(line);
    // SPLIT's value holds two references to itself, so each pass doubles the text. The result is
    // the last complete pass within the size bounds checked below, with NAME already replaced at
    // the front.
    const std::string expanded = ExpandCompilerVariables(script, "#NAME# #SPLIT#");
    EXPECT_LE(expanded.size(), 64u * 1024);
    EXPECT_GT(expanded.size(), 16u * 1024);
    EXPECT_EQ(expanded.rfind("plain $$$", 0), 0u) << "the last whole pass, from the start";
}

TEST(GetCommandHeader, FindsTheHeaderBeforeTheIndex)
{
    const SetupScript script = ReadSetupScript(SampleScript());
    // Each header line is followed by the statement index it belongs to: 0000ABCD with 0, 0000BCDE
    // with 1.
    EXPECT_EQ(GetCommandHeader(script, 0, false), "0000ABCD");
    EXPECT_EQ(GetCommandHeader(script, 1, false), "0000BCDE");
    // Index 5 has no header, and the last argument chooses between the empty text and an
    // exception.
    EXPECT_EQ(GetCommandHeader(script, 5, true), "");
    try {
        GetCommandHeader(script, 5, false);
        FAIL();
    } catch (const setup::rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Unable to obtain command headers. Please rebuild your project.");
    }
}

TEST(LocalizeParameter, FollowsTheLocalizationMode)
{
    TranslationTables translations;
    translations.TitleTranslation.Add("{KEY}");
    translations.TitleTranslation.Add("{KEY}");
    translations.TitleTranslation.Add("{TOOLWORK$X$TOOLWORK}");
    // In these expectations the three tables line up by position: both {KEY} entries map to
    // Welcome and Next, and the TOOLWORK key maps to Tool. n picks among entries with the same
    // key, so n 2 under {KEY} reaches Next.
    translations.TranslationOriginal = {"Welcome", "Next", "Tool"};
    translations.TranslationTexts = {"Willkommen bei #TITLE#", "Weiter", "Werkzeug"};

    struct Case
    {
        const char* mode;
        const char* value;
        const char* key;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"", "Welcome", "{key}", 1, "Willkommen bei Wipestation"},
        {"", "Next", "{KEY}", 2, "Weiter"},
        {"", "Welcome", "{OTHER}", 1, "Welcome"},
        {"NEWONLY", "Welcome", "{KEY}", 1, "Willkommen bei Wipestation"},
        {"newonly", "Welcome, edited", "{KEY}", 1, "Welcome, edited"},  // changed after translation
        {"VARSONLY", "Welcome", "{KEY}", 1, "Welcome"},
        {"VarsOnly", "Tool", "{TOOLWORK$X$TOOLWORK}", 1, "Werkzeug"},
    };
    for (const auto& c : cases) {
        SetupScript script;
        for (const char* line : {"TITLE", "Wipestation", "LOCMODE", c.mode})
            script.CompilerVariables.Add(line);
        EXPECT_EQ(LocalizeParameter(script, translations, c.value, c.key, c.n), c.expected)
            << c.mode << " " << c.value;
    }
}

// Each line is a command followed by bar-separated parameters. A leading C marks a flag, a leading
// @ sets the command header, and the # line is skipped, leaving five statements.
const char* kDescription = R"(
    # a small script in the builder's text form
    Set Variable | RESULT | $
    C Label | Here
    If | RESULT | 0 | $ | FALSE
    @5E1A0003 Display Dialog | Welcome | WIZARD | |
    End
)";

ScriptProject FullProject()
{
    ScriptProject project;
    project.pluginCommands = {"Call DLL Function", "Show Banner"};
    project.mediaPasswords = {"WEB1", "x1y2"};
    project.setupMode = "2";
    project.components = {{"TARQ-PREDEF-COMPONENT", "0"}, {"Main", "2048"}};
    project.files = {"WEB1", "0000000A\\readme.txt", "WEB1\\0000000B\\0000000C\\"};
    project.askLanguage = "TRUE";
    project.defaultLanguage = "German";
    project.compilerVariables = {{"BITS", "32"}, {"TITLE", "Wipestation"}};
    return project;
}

TEST(CompiledScriptRoundTrip, EverySectionReadsBackAsBuilt)
{
    const auto statements = ParseStatements(kDescription);
    ASSERT_EQ(statements.size(), 5u);
    const ScriptProject project = FullProject();
    // Bare LF line ends must read the same as CRLF.
    for (bool bareLineFeeds : {false, true}) {
        ScriptDamage damage;
        damage.bareLineFeeds = bareLineFeeds;
        // Junk after the last section, a lone dollar line included, must not disturb what was
        // already read.
        damage.trailingJunk = "\x30\x82 signature block\r\n$\r\n";
        const SetupScript script =
            ReadSetupScript(BuildCompiledScript(statements, project, damage));

        ASSERT_EQ(script.CommandList.Count(), 5u);
        EXPECT_EQ(script.CommandList[3], "Display Dialog");
        // GeneratedKey(i) matches the key the builder gave statement i.
        EXPECT_EQ(script.StatementKeyList[4], GeneratedKey(4));
        EXPECT_EQ(script.StatementFlagList.Items(),
                  (std::vector<std::string>{"", "C", "", "", ""}));
        // The literal $ parameters of statements 0 and 2 survive the trip through the dollar
        // escape.
        EXPECT_EQ(GetStatementParam(script.ParameterPools, GeneratedKey(0), 2), "$");
        EXPECT_EQ(GetStatementParam(script.ParameterPools, GeneratedKey(2), 3), "$");
        // Display Dialog's fourth parameter is empty, and End has no parameters.
        EXPECT_EQ(GetStatementParam(script.ParameterPools, GeneratedKey(3), 4), "");
        EXPECT_EQ(GetStatementParam(script.ParameterPools, GeneratedKey(4), 1), "");
        EXPECT_EQ(script.ProductCode, project.productCode);
        EXPECT_EQ(script.ProductTitle, project.productTitle);
        EXPECT_EQ(script.PluginCommandList.Items(), project.pluginCommands);
        EXPECT_EQ(script.CompanyName, project.company);
        EXPECT_EQ(script.Contact, project.contact);
        EXPECT_EQ(script.HelpLink, project.helpLink);
        EXPECT_EQ(script.UpdateLink, project.updateLink);
        EXPECT_EQ(script.Comments, project.comments);
        EXPECT_EQ(script.ProductVersion, project.version);
        EXPECT_EQ(script.MediaPasswordList.Items(), project.mediaPasswords);
        EXPECT_EQ(script.StatementMediaList.Count(), 5u);
        EXPECT_EQ(script.SetupMode, 2);
        EXPECT_EQ(script.ComponentTable.Items(),
                  (std::vector<std::string>{"TARQ-PREDEF-COMPONENT", "0", "Main", "2048"}));
        EXPECT_EQ(script.CacheId, project.cacheId);
        EXPECT_EQ(script.FileTable.Items(), project.files);
        EXPECT_TRUE(script.AskLanguage);
        EXPECT_EQ(script.DefaultLanguage, "German");
        // Statement 4 has no @ header, so its header comes from the builder; statement 3 keeps the
        // one written after @.
        EXPECT_EQ(GetCommandHeader(script, 4, false), "C0DE0004");
        EXPECT_EQ(GetCommandHeader(script, 3, false), "5E1A0003");
        EXPECT_EQ(ExpandCompilerVariables(script, "#bits# bit"), "32 bit");
    }
}

TEST(CompiledScriptRoundTrip, DamagedScriptsReadAsFarAsTheyGo)
{
    const auto statements = ParseStatements(kDescription);
    // Cut after every section in turn: nothing raises and later sections stay empty.
    for (int keep = 0; keep <= 23; ++keep) {
        ScriptDamage damage;
        // keep sets how many sections remain in the text, from none to all 23.
        damage.keepSections = keep;
        const SetupScript script =
            ReadSetupScript(BuildCompiledScript(statements, FullProject(), damage));
        EXPECT_EQ(script.CommandList.Count(), keep >= 1 ? 5u : 0u) << keep;
        // The default language is section 21, so it is read only when at least 21 sections remain.
        EXPECT_EQ(script.DefaultLanguage.empty(), keep < 21) << keep;
        // Compiler variables form the last section and are read only from the complete text.
        EXPECT_EQ(script.CompilerVariables.Count(), keep == 23 ? 4u : 0u) << keep;
        // A read past a short list gives the empty text.
        EXPECT_EQ(GetStatementParam(script.ParameterPools, GeneratedKey(3), 40), "") << keep;
        EXPECT_EQ(script.StatementFlagList.ItemOrEmpty(4), "") << keep;
    }

    ScriptDamage noRecords;
    // Without parameter records every lookup gives the empty text, while the single-line sections
    // after the pools are still read.
    noRecords.omitParameterRecords = true;
    const SetupScript script =
        ReadSetupScript(BuildCompiledScript(statements, FullProject(), noRecords));
    EXPECT_EQ(GetStatementParam(script.ParameterPools, GeneratedKey(0), 1), "");
    EXPECT_EQ(script.CompanyName, "Vontar Security");
}

}  // namespace
