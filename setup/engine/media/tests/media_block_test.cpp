/*
 * Tests the media block's password handling and its two media statements. A local Scramble builds
 * the stored password form, so unscrambling can be checked as its inverse, and the lookup tests
 * pin which list lines count as names. The statement tests run script lines through a fixture that
 * registers the media handlers with a stub extract service. The stub records what each extraction
 * is asked, and the tests check the result variable and the trace lines.
 */
#include "setup/engine/media/media_block.h"

#include <gtest/gtest.h>

#include "setup/engine/interpreter/interpreter_state.h"
#include "setup/engine/media/statements_media.h"
#include "setup/engine/testing/statements_test_support.h"

namespace {

using namespace setup::engine;

// The build tool's side: hexadecimal pairs low digit first, each character XOR its position.
std::string Scramble(const std::string& password)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : password) {
        const auto byte = static_cast<unsigned char>(c);
        // Worked example: for "a" (0x61) this writes '1' then '6', giving "16" before the XOR.
        text += kDigits[byte & 15];
        text += kDigits[byte >> 4];
    }
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ (i % 256));
    return text;
}

TEST(MediaBlockPasswords, UnscrambleIsTheInverseOfTheStoredForm)
{
    // The empty password checks empty in and out. The 202-character one yields 404 characters, so
    // positions wrap, and its last two bytes cover a high byte and a control byte.
    for (const std::string& password :
         std::vector<std::string>{"", "a", "secret pass", std::string(200, 'x') + "\xE9\x01"})
        EXPECT_EQ(UnscrambleBlockPassword(Scramble(password)), password);
    // An odd last character has no reading.
    EXPECT_EQ(UnscrambleBlockPassword(Scramble("ab") + "7"), "ab");
}

TEST(MediaBlockPasswords, LookupTakesTheFirstEvenLineByNameThenOffline)
{
    const setup::rtl::TStringList list{"Other", "x1", "x2", "Core", "Core", "c1", "core", "c2"};
    // "Core" at line 3 is odd-numbered and so a password, not a name.
    EXPECT_EQ(LookupBlockPassword(list, "CORE"), "c1");
    EXPECT_EQ(LookupBlockPassword(list, "none"), "");
    // The list holds scrambled forms, so BlockPassword is expected to unscramble them. A name with
    // no line of its own falls back to the OFFLINE entry.
    const setup::rtl::TStringList withOffline{"Core", Scramble("pc"), "OFFLINE", Scramble("po")};
    EXPECT_EQ(BlockPassword(withOffline, "core"), "pc");
    EXPECT_EQ(BlockPassword(withOffline, "extras"), "po");
    EXPECT_EQ(BlockPassword({}, "extras"), "");
}

// RegisterMediaStatements copies services into the handler it registers. Tests that set
// services.extract therefore call SetUp() again, so the handler registered last holds the stub.
class MediaStatementsTest : public setup::engine::testing::StatementTest
{
protected:
    void SetUp() override { RegisterMediaStatements(handlers, services); }
    MediaStatementServices services;
};

TEST_F(MediaStatementsTest, WebMediaBlockNamesTheBlockItsAddressesArchiveAndPassword)
{
    engine.DataDir = "C:\\Data\\";
    SetVariable("HOST", "127.0.0.1", "test");
    // $NEWLINE$ becomes "\r\n", and AddressLines splits on it. Each address is expanded, and the
    // "\r" is trimmed from the first one.
    Run({"Web Media Block|Core|http://$HOST$/a.7zip$NEWLINE$http://$HOST$/b.7zip"});
    const MediaBlockState& block = engine.Parts.Get<MediaBlockState>();
    EXPECT_EQ(block.name, "Core");
    EXPECT_EQ(block.urls,
              (std::vector<std::string>{"http://127.0.0.1/a.7zip", "http://127.0.0.1/b.7zip"}));
    // The archive path is DataDir, then the block name, then ".7zip".
    EXPECT_EQ(block.archivePath, "C:\\Data\\Core.7zip");
    // With no password list set for the script, the block gets no password.
    EXPECT_EQ(block.password, "");
}

TEST_F(MediaStatementsTest, Extract7ZipArchiveAssignsSuccessOrTheErrorText)
{
    std::vector<ArchiveExtraction> asked;
    bool answer = true;
    services.extract = [&](StatementContext&, const ArchiveExtraction& extraction,
                           std::string& error) {
        asked.push_back(extraction);
        // The error text is set even on success, to show that a true answer still yields
        // "SUCCESS".
        error = "#1003";
        return answer;
    };
    SetUp();
    SetVariable("DIR", "C:\\target", "test");
    // The statement text doubles its backslashes, while the expectations use single ones.
    // Parameter 5 (TRUE) feeds answerFlag and parameter 6 (FALSE) feeds modeFlag.
    Run({"Extract 7Zip Archive|C:\\\\media\\\\a.7z|$DIR$\\\\sub|$R$|pw|TRUE|FALSE"});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].archivePath, "C:\\media\\a.7z");
    EXPECT_EQ(asked[0].targetFolder, "C:\\target\\sub");
    EXPECT_EQ(asked[0].password, "pw");
    EXPECT_TRUE(asked[0].answerFlag);
    EXPECT_FALSE(asked[0].modeFlag);
    EXPECT_EQ(GetVariable("R"), "SUCCESS");
    answer = false;
    // Now the stub fails, so the error text it set becomes the result.
    Run({"Extract 7Zip Archive|C:\\a.7z|C:\\t|R||-1|-1"});
    EXPECT_EQ(GetVariable("R"), "#1003");
}

// "$BASE$$APP$" with APP empty would unpack into BASE and replace its files of the archive's names:
// such a target is refused, the trace log and the result say so, and the script goes on.
TEST_F(MediaStatementsTest, Extract7ZipArchiveRefusesATargetThatLostANameToEmptyVariables)
{
    std::vector<std::string> targets;
    services.extract = [&](StatementContext&, const ArchiveExtraction& extraction, std::string&) {
        targets.push_back(extraction.targetFolder);
        return true;
    };
    SetUp();
    SetVariable("BASE", "C:\\Data\\", "test");
    SetVariable("APP", "", "test");
    SetVariable("DOT", ".", "test");
    SetVariable("SUB", "Sub", "test");
    // Each target either collapses to BASE itself or lost a name; "$BASE$$DOT$" ends in "\." and
    // so names BASE too.
    for (const char* target : {"$BASE$$APP$", "$BASE$$APP$\\Docs", "$BASE$$DOT$", "$APP$"}) {
        SCOPED_TRACE(target);
        targets.clear();
        host.traces.clear();
        Run({std::string("Extract 7Zip Archive|C:\\a.7z|") + target + "|R||TRUE|TRUE",
             "Extract 7Zip Archive|C:\\a.7z|$BASE$$SUB$|AFTER||TRUE|TRUE"});
        // The refused target never reaches the stub; only the second statement, whose target keeps
        // its name, is extracted.
        EXPECT_EQ(targets, std::vector<std::string>{"C:\\Data\\Sub"});
        EXPECT_TRUE(GetVariable("R").starts_with("Extract 7Zip Archive of \"")) << GetVariable("R");
        EXPECT_EQ(GetVariable("AFTER"), "SUCCESS");
        ASSERT_EQ(host.traces.size(), 1u);
        // The trace wraps exactly the text that was assigned to the result.
        EXPECT_EQ(host.traces[0], "    <Refused>" + GetVariable("R") + "</Refused>");
    }
}

// The archive library refuses to write outside the target (a name leaving it, a link among its
// folders) with its code 1002: the result carries it, and the trace log says why.
TEST_F(MediaStatementsTest, Extract7ZipArchiveTracesAnExtractionThatWouldLeaveItsTarget)
{
    services.extract = [&](StatementContext&, const ArchiveExtraction&, std::string& error) {
        // "#1002" is the text Extract7ZipArchive treats as a write outside the target.
        error = "#1002";
        return false;
    };
    SetUp();
    Run({"Extract 7Zip Archive|C:\\a.7z|C:\\Target|R||TRUE|TRUE"});
    // The result still carries the library's error text; only the trace adds the reason.
    EXPECT_EQ(GetVariable("R"), "#1002");
    ASSERT_EQ(host.traces.size(), 1u);
    EXPECT_TRUE(host.traces[0].starts_with(
        "    <Refused>Extract 7Zip Archive into \"C:\\Target\" refused: "))
        << host.traces[0];
}

}  // namespace
