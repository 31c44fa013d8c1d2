// The archive wrapper against the stand-in archive library, on real files under Wine.
#include "setup/media/archive_wrapper.h"

#include "setup/media/archive_target_list.h"
#include "setup/media/archive_time_text_win32.h"

#include "core/text_convert.h"
#include "tests/support/fixture_files.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/tiny_7z_writer.h"

#include <gtest/gtest.h>

namespace setup::media {
namespace {

using standins::archive::testing::FixtureEntries;
using standins::archive::testing::FixturePath;
using testsupport::ScratchFolder;
namespace fs = standins::archive::testing;

// The wrapper takes ANSI paths, so wide scratch paths are converted first.
std::string Ansi(const std::wstring& text)
{
    return core::WideToAnsi(text);
}

// Counts progress calls; reset by the test that uses it.
int g_progressCalls = 0;
int __stdcall StopAtSecondProgress(const char*, std::uint64_t, std::uint64_t)
{
    // The first call gives 1 to go on and the second gives 0 to stop, since ++g_progressCalls then
    // reaches 2.
    return ++g_progressCalls >= 2 ? 0 : 1;
}

class ArchiveWrapper : public ::testing::Test
{
protected:
    ScratchFolder m_scratch;
    // Declared after m_scratch so the scratch folder exists when this path is built; the target
    // folder itself is not created here.
    std::string m_target = Ansi(m_scratch / L"target");
    // Starts non-empty so each test can see the wrapper overwrite or clear the error text.
    std::string m_error = "stale text";

    // Every call writes to the same made.7z, replacing the archive from any earlier call.
    std::string WriteArchive(const std::vector<fs::TinyEntry>& entries)
    {
        const std::wstring path = m_scratch / L"made.7z";
        testsupport::WriteWholeFile(path, fs::WriteTiny7z(entries));
        return Ansi(path);
    }
};

TEST_F(ArchiveWrapper, ExtractsTheWholeArchiveByListingItFirst)
{
    ASSERT_TRUE(
        ExtractArchiveFiles(FixturePath("bcj_lzma2.7z"), "", m_target, true, true, m_error));
    EXPECT_EQ(m_error, "");
    for (const auto& entry : FixtureEntries()) {
        const std::wstring path =
            m_scratch / (L"target\\" + std::wstring(entry.name.begin(), entry.name.end()));
        EXPECT_TRUE(entry.isFolder ? testsupport::FolderExists(path)
                                   : testsupport::FileExists(path));
    }
}

TEST_F(ArchiveWrapper, FailuresBecomeTheCallersTexts)
{
    struct Case
    {
        const char* what;
        std::string archive;
        std::string error;
    };
    // A 64-byte file of 'x' characters that no archive reader accepts.
    const std::string notArchive = Ansi(m_scratch / L"plain.txt");
    testsupport::WriteWholeFile(m_scratch / L"plain.txt", std::vector<std::uint8_t>(64, 'x'));
    const std::vector<Case> cases = {
        // Listing fails first: the opening texts, kept unchanged for the media worker's check.
        {"missing", FixturePath("missing.7z"), "The archive file was not found"},
        {"not an archive", notArchive,
         "The archive cannot be opened: unsupported archive or incorrect password"},
        {"encrypted names", FixturePath("encrypted_header.7z"),
         "The archive cannot be opened: unsupported archive or incorrect password"},
        // Listing works, extracting fails: the number sign and the library's code.
        {"encrypted data without a password", FixturePath("encrypted.7z"), "#1003"},
        {"damaged data", FixturePath("damaged.7z"), "#1005"},
        {"hostile name", WriteArchive({{u"ok.txt", "ok"}, {u"..\\..\\escaped.txt", "x"}}), "#1002"},
    };
    for (const Case& c : cases) {
        // Resetting the text per case shows each case sets its own error rather than keeping the
        // last one.
        m_error = "stale text";
        EXPECT_FALSE(ExtractArchiveFiles(c.archive, "", m_target, true, true, m_error)) << c.what;
        EXPECT_EQ(m_error, c.error) << c.what;
    }
    // Checks the hostile entry left no escaped.txt in the scratch folder.
    EXPECT_FALSE(testsupport::FileExists(m_scratch / L"escaped.txt"));
}

// A wrong password is told apart from damage by its own text, whatever the random start of the
// archive's encryption makes of the decoded bytes: stored blocks decode a wrong password's bytes
// without complaint, and a compressed one now and then does for its first bytes too.
TEST_F(ArchiveWrapper, EncryptedArchivesNeedTheirPassword)
{
    struct Case
    {
        const char* archive;
        const char* password;
        std::string error;
        std::vector<const wchar_t*> files;  // extracted exactly when there is no error
    };
    const std::string cannotOpen =
        "The archive cannot be opened: unsupported archive or incorrect password";
    const std::vector<const wchar_t*> entries = {L"readme.txt", L"docs\\noise.bin"};
    const std::vector<Case> cases = {
        {"encrypted_header.7z", "secret", "", entries},
        {"encrypted.7z", "secret", "", entries},
        {"encrypted_copy.7z", "secret", "", entries},
        {"encrypted_big.7z", "secret", "", {L"large.bin"}},
        // Encrypted names fail the listing; encrypted data the extraction, before any file.
        {"encrypted_header.7z", "wrong", cannotOpen, entries},
        {"encrypted.7z", "wrong", "#1003", entries},
        {"encrypted.7z", "", "#1003", entries},
        {"encrypted_copy.7z", "wrong", "#1003", entries},
        // Past what is checked before writing: the file written is taken back.
        {"encrypted_big.7z", "wrong", "#1003", {L"large.bin"}},
    };
    for (const Case& c : cases) {
        // Each trace names the archive and password, so a failure shows which case broke.
        SCOPED_TRACE(std::string(c.archive) + " " + c.password);
        // A fresh target per case, so files left by an earlier case cannot satisfy FileExists.
        testsupport::ScratchFolder target;
        const std::string folder = Ansi(target.Path());
        // Success must match an empty expected error, and each listed file exists exactly then.
        EXPECT_EQ(
            ExtractArchiveFiles(FixturePath(c.archive), c.password, folder, true, true, m_error),
            c.error.empty());
        EXPECT_EQ(m_error, c.error);
        for (const wchar_t* file : c.files)
            EXPECT_EQ(testsupport::FileExists(target / file), c.error.empty());
    }
}

TEST_F(ArchiveWrapper, OpenErrorTextsByCode)
{
    // Only codes 1001 to 1003 have their own texts; 390 checks that any other code, negative ones
    // included, gets the general text.
    EXPECT_EQ(OpenErrorText(1001), "The archive file was not found");
    EXPECT_EQ(OpenErrorText(1002), "Illegal path used in a wildcard expression");
    EXPECT_EQ(OpenErrorText(1003),
              "The archive cannot be opened: unsupported archive or incorrect password");
    for (std::int32_t other : {0, 1000, 1004, -1}) {
        EXPECT_EQ(OpenErrorText(other), "General failure opening archive");
    }
}

TEST_F(ArchiveWrapper, ExtractsListedEntriesWithOrWithoutTheirFolders)
{
    const rtl::TStringList entries{"docs\\deeper\\program.exe", "readme.txt"};
    ASSERT_TRUE(
        ExtractArchiveFiles(FixturePath("lzma.7z"), "", m_target, true, true, m_error, &entries));
    EXPECT_TRUE(testsupport::FileExists(m_scratch / L"target\\docs\\deeper\\program.exe"));
    EXPECT_FALSE(testsupport::FileExists(m_scratch / L"target\\docs\\noise.bin"));

    const std::string flat = Ansi(m_scratch / L"flat");
    ASSERT_TRUE(
        ExtractArchiveFiles(FixturePath("lzma.7z"), "", flat, false, true, m_error, &entries));
    EXPECT_TRUE(testsupport::FileExists(m_scratch / L"flat\\program.exe"));
    EXPECT_EQ(testsupport::FolderNames(m_scratch / L"flat").size(), 2u);

    const rtl::TStringList unknown{"not in the archive.txt"};
    EXPECT_FALSE(
        ExtractArchiveFiles(FixturePath("lzma.7z"), "", m_target, true, true, m_error, &unknown));
    EXPECT_EQ(m_error, "#1004");
}

TEST_F(ArchiveWrapper, TheAnswerFlagDecidesOverExistingFiles)
{
    const rtl::TStringList entries{"readme.txt"};
    // Runs with false first and true second, writing a three-byte "old" file each time before
    // extracting.
    for (bool answer : {false, true}) {
        ::CreateDirectoryW((m_scratch / L"target").c_str(), nullptr);
        testsupport::WriteWholeFile(m_scratch / L"target\\readme.txt", {'o', 'l', 'd'});
        ASSERT_TRUE(ExtractArchiveFiles(FixturePath("copy.7z"), "", m_target, true, answer, m_error,
                                        &entries));
        // A size other than 3 means the archive's readme.txt replaced the old file.
        const bool replaced =
            testsupport::ReadWholeFile(m_scratch / L"target\\readme.txt").size() != 3;
        EXPECT_EQ(replaced, answer);
    }
}

TEST_F(ArchiveWrapper, AProgressCallbackReturningZeroFailsTheExtraction)
{
    g_progressCalls = 0;
    // StopAtSecondProgress returns 0 on its second call, and that stop is reported as code 1006.
    EXPECT_FALSE(ExtractArchiveFiles(FixturePath("lzma2.7z"), "", m_target, true, true, m_error,
                                     nullptr, StopAtSecondProgress));
    EXPECT_EQ(m_error, "#1006");
    // Exactly two calls show the extraction stopped at the first zero answer.
    EXPECT_EQ(g_progressCalls, 2);
}

TEST_F(ArchiveWrapper, ListsIntoClearedListsOneLinePerEntry)
{
    // Every list starts with a stale line to show ListArchive clears it before filling.
    rtl::TStringList names{"stale"};
    rtl::TStringList values{"stale"};
    rtl::TStringList sizes{"stale"};
    rtl::TStringList packed{"stale"};
    rtl::TStringList times{"stale"};
    ASSERT_TRUE(ListArchive(FixturePath("lzma2_multi.7z"), "", m_error, &names, &values, &sizes,
                            &packed, &times));
    EXPECT_EQ(m_error, "");
    const auto& entries = FixtureEntries();
    for (const rtl::TStringList* list : {&names, &values, &sizes, &packed, &times}) {
        ASSERT_EQ(list->Count(), entries.size());
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(names[i], Ansi(std::wstring(entries[i].name.begin(), entries[i].name.end())));
        const long value = std::stol(values[i]);
        // The values line is an attribute number; its directory bit must match whether the entry
        // is a folder.
        EXPECT_EQ((value & FILE_ATTRIBUTE_DIRECTORY) != 0, entries[i].isFolder);
        EXPECT_EQ(std::stoull(sizes[i]), fs::ExpectedContent(entries[i]).size());
        // One block per file here, so every file with data has its own packed size.
        EXPECT_EQ(std::stoull(packed[i]) != 0, !entries[i].isFolder && i != 3);
        EXPECT_FALSE(times[i].empty());
    }
    // Names only, as every caller asks; a failure clears the list as well.
    ASSERT_FALSE(ListArchive(FixturePath("missing.7z"), "", m_error, &names));
    EXPECT_EQ(names.Count(), 0u);
}

TEST(ArchiveTimeText, RoundsToTwoSecondsInLocalTime)
{
    // 2021-03-04 05:06:07.5 UTC
    SYSTEMTIME utc{2021, 3, 4, 4, 5, 6, 7, 500};
    FILETIME time{};
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &time));
    FILETIME local{};
    ASSERT_TRUE(::FileTimeToLocalFileTime(&time, &local));
    SYSTEMTIME expected{};
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &expected));
    // 7.5 seconds must show as 6, the even second at or below, after the shift to local time.
    expected.wSecond = 6;
    expected.wMilliseconds = 0;
    char date[64] = {};
    char clock[64] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &expected, nullptr, date, sizeof date);
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &expected, nullptr, clock, sizeof clock);
    EXPECT_EQ(EntryTimeText(time), std::string(date) + " " + clock);
    // Checks the rounded second appears in the text.
    EXPECT_NE(EntryTimeText(time).find("06"), std::string::npos);
    // Before 1980 there is no such time.
    EXPECT_EQ(EntryTimeText(FILETIME{0, 0}), "");
}

TEST(ArchiveDefaults, PasswordIsHandedOutOnceAndNeverOverrunsTheBuffer)
{
    // Sixteen spare bytes past the buffer size let the test see whether the callback writes beyond
    // it.
    char buffer[kArchivePasswordBufferSize + 16];
    SetDefaultArchivePassword("secret");
    EXPECT_EQ(DefaultPasswordCallback(buffer), 1);
    EXPECT_STREQ(buffer, "secret");
    // A second request for the same password gets 0, so a wrong password is not offered again.
    EXPECT_EQ(DefaultPasswordCallback(buffer), 0);

    // A password 10 bytes longer than the buffer is cut to kArchivePasswordBufferSize - 1
    // characters plus the terminator, and the byte just past the buffer keeps its '#'.
    SetDefaultArchivePassword(std::string(kArchivePasswordBufferSize + 10, 'p'));
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(DefaultPasswordCallback(buffer), 1);
    EXPECT_EQ(std::string(buffer).size(), kArchivePasswordBufferSize - 1);
    EXPECT_EQ(buffer[kArchivePasswordBufferSize], '#');

    // An empty password is never handed out.
    SetDefaultArchivePassword("");
    EXPECT_EQ(DefaultPasswordCallback(buffer), 0);
}

TEST(ArchiveDefaults, QueryNotifyAndProgressAnswers)
{
    SetDefaultQueryAnswer(true);
    // The query answer follows the last SetDefaultQueryAnswer: true replaces an existing file,
    // false keeps it.
    EXPECT_EQ(DefaultQueryCallback(1, 0, 0, 0, 0, 0, 0, 0, 0, 0), kArchiveAnswerReplace);
    SetDefaultQueryAnswer(false);
    EXPECT_EQ(DefaultQueryCallback(1, 0, 0, 0, 0, 0, 0, 0, 0, 0), kArchiveAnswerKeep);
    // The default notify and progress callbacks return 1, which lets the operation go on.
    EXPECT_EQ(DefaultNotifyCallback(3, 9), 1);
    EXPECT_EQ(DefaultProgressCallback("name", 5, 10), 1);
    EXPECT_EQ(ArchiveErrorText().front(), '#');
}

TEST(ArchiveTargetList, CopiesEveryNameWithItsTerminator)
{
    // The empty middle name must still get its own entry.
    const rtl::TStringList names{"a.txt", "", "docs\\b.txt"};
    ArchiveTargetList list(names);
    ASSERT_EQ(list.Record()->count, 3u);
    for (std::size_t i = 0; i < names.Count(); ++i) {
        EXPECT_STREQ(list.Record()->names[i], names[i].c_str());
        // A different address shows each name was copied, not borrowed from the list.
        EXPECT_NE(list.Record()->names[i], names[i].c_str());
    }
    EXPECT_EQ(ArchiveTargetList(rtl::TStringList{}).Record()->count, 0u);
}

}  // namespace
}  // namespace setup::media
