// The archive library through its import table, as the setup program binds it, on real files.
#include "setup/media/archive_library.h"

#include "core/text_convert.h"
#include "tests/support/fixture_files.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/tiny_7z_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standins::archive {
namespace {

using namespace setup::media;
using testing::ExpectedContent;
using testing::FixtureEntries;
using testing::FixturePath;
using testsupport::ScratchFolder;

// Fixtures holding the entries of FixtureEntries, used by both the listing and the extraction
// tests.
const std::vector<std::string> kReadableFixtures = {
    "copy.7z", "lzma.7z", "lzma2.7z", "lzma2_multi.7z", "bcj_lzma.7z", "bcj_lzma2.7z",
};

// Widens each UTF-16 unit into a wchar_t. On Windows both are 16-bit, so the units carry over
// unchanged.
std::wstring Wide(const std::u16string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Converts through core::WideToAnsi, which gives the names in the ANSI form the library's callers
// get.
std::string Ansi(const std::wstring& text)
{
    return core::WideToAnsi(text);
}

// What the callbacks saw, and how they answer.
struct CallbackLog
{
    std::vector<std::string> progressNames;
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 0;
    int progressCalls = 0;
    // -1 never matches, because progressCalls is at least 1 once it has been incremented.
    int stopAtProgressCall = -1;
    std::vector<std::int32_t> notified;
    std::vector<std::int32_t> queried;
    // Unless a test sets it, every existing file is replaced.
    int queryAnswer = kArchiveAnswerReplace;
};
// Global, because the __stdcall callbacks receive no context pointer; Extract and the tests reset
// it before each run.
CallbackLog g_log;
// Run before each entry is written, with the entry's index and the count.
std::function<void(std::int32_t, std::int32_t)> g_beforeEntry;

int __stdcall RecordProgress(const char* name, std::uint64_t done, std::uint64_t total)
{
    g_log.progressNames.emplace_back(name);
    g_log.lastDone = done;
    g_log.lastTotal = total;
    // Returns 0 exactly on the call whose count equals stopAtProgressCall. With 3, the first two
    // calls return 1 and the third returns 0.
    return ++g_log.progressCalls == g_log.stopAtProgressCall ? 0 : 1;
}

int __stdcall RecordNotify(std::int32_t index, std::int32_t count)
{
    // The hook runs before the index is logged, so a test can change the disk just before that
    // entry is written.
    if (g_beforeEntry) {
        g_beforeEntry(index, count);
    }
    g_log.notified.push_back(index);
    return 1;
}

int __stdcall RecordQuery(std::int32_t kind, std::int32_t index, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t)
{
    // Only replace questions are expected; any other kind fails the test but is still answered.
    EXPECT_EQ(kind, kArchiveQueryReplace);
    g_log.queried.push_back(index);
    return g_log.queryAnswer;
}

// names is taken by value because the list needs non-const char pointers into it, and those must
// stay valid until ExtractArchive returns. The list is passed only when all is false; nullptr
// stands for every entry.
std::int32_t Extract(const std::string& archive, const std::wstring& target,
                     std::vector<std::string> names = {}, bool all = true,
                     std::int32_t mode = kArchiveModeFullPaths)
{
    g_log = {};
    std::vector<char*> pointers;
    for (std::string& name : names) {
        pointers.push_back(name.data());
    }
    TSZW_TARGETFILES list{pointers.data(), static_cast<std::uint32_t>(pointers.size())};
    return ExtractArchive(archive.c_str(), 1, Ansi(target).c_str(), all ? nullptr : &list, mode, "",
                          nullptr, RecordProgress, RecordNotify, RecordQuery);
}

class QbrArchive : public ::testing::Test
{
protected:
    ScratchFolder m_scratch;

    // Writes a test-made archive and returns its ANSI path.
    std::string WriteArchive(const std::vector<testing::TinyEntry>& entries)
    {
        const std::wstring path = m_scratch / L"made.7z";
        testsupport::WriteWholeFile(path, testing::WriteTiny7z(entries));
        return Ansi(path);
    }
};

TEST_F(QbrArchive, ListsEntriesWithAnsiNamesSizesAndTimes)
{
    for (const std::string& fixture : kReadableFixtures) {
        SCOPED_TRACE(fixture);
        ArchiveEntry* entries = nullptr;
        std::int32_t count = -1;
        // On success the library fills entries and count; the handle has to be closed with
        // CloseListArchive.
        ArchiveHandle handle = OpenListArchive(FixturePath(fixture).c_str(), 0, nullptr, 0, 0, 0,
                                               "", &entries, &count);
        ASSERT_NE(handle, nullptr) << GetLastArchiveError();
        ASSERT_EQ(count, static_cast<std::int32_t>(FixtureEntries().size()));
        for (std::int32_t i = 0; i < count; ++i) {
            const auto& expected = FixtureEntries()[i];
            EXPECT_EQ(entries[i].name, Ansi(Wide(expected.name)));
            EXPECT_EQ((entries[i].flags & kArchiveEntryFolder) != 0, expected.isFolder);
            // A folder is marked both by the entry flag and by the Windows directory attribute.
            EXPECT_EQ((entries[i].attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, expected.isFolder);
            EXPECT_NE(entries[i].time.dwHighDateTime, 0u);
            EXPECT_EQ(entries[i].index, static_cast<std::uint32_t>(i));
            if (!expected.isFolder) {
                EXPECT_EQ(entries[i].size, ExpectedContent(expected).size());
            }
        }
        EXPECT_EQ(CloseListArchive(handle), 1);
        // The second close of the same handle returns 0, so a handle works for one close only.
        EXPECT_EQ(CloseListArchive(handle), 0);
    }
}

TEST_F(QbrArchive, OpeningFailuresCarryTheirCodes)
{
    const std::wstring notArchive = m_scratch / L"plain.txt";
    // 100 bytes of 'x', which exist on disk but are no archive.
    testsupport::WriteWholeFile(notArchive, std::vector<std::uint8_t>(100, 'x'));
    struct Case
    {
        std::string path;
        std::int32_t code;
    };
    const std::vector<Case> cases = {
        {FixturePath("no such archive.7z"), kArchiveErrorNotFound},
        {FixturePath("no such folder/a.7z"), kArchiveErrorNotFound},
        {Ansi(notArchive), kArchiveErrorCannotOpen},
        {FixturePath("encrypted_header.7z"), kArchiveErrorCannotOpen},
    };
    for (const Case& c : cases) {
        ArchiveEntry* entries = nullptr;
        std::int32_t count = 0;
        EXPECT_EQ(OpenListArchive(c.path.c_str(), 0, nullptr, 0, 0, 0, "", &entries, &count),
                  nullptr);
        EXPECT_EQ(GetLastArchiveError(), c.code) << c.path;
        // ExtractArchive is called directly here, so the log is reset by hand.
        g_log = {};
        EXPECT_EQ(ExtractArchive(c.path.c_str(), 1, Ansi(m_scratch.Path()).c_str(), nullptr, 0, "",
                                 nullptr, RecordProgress, RecordNotify, RecordQuery),
                  0);
        EXPECT_EQ(GetLastArchiveError(), c.code) << c.path;
    }
}

TEST_F(QbrArchive, ExtractsEveryCoderWithUnicodeNamesAndTimes)
{
    for (const std::string& fixture : kReadableFixtures) {
        SCOPED_TRACE(fixture);
        // Each fixture extracts into its own folder under the scratch folder.
        const std::wstring target = m_scratch / std::wstring(fixture.begin(), fixture.end());
        ASSERT_EQ(Extract(FixturePath(fixture), target), 1) << GetLastArchiveError();
        // The last progress report must show the whole size done.
        EXPECT_EQ(g_log.lastDone, g_log.lastTotal);
        for (const auto& entry : FixtureEntries()) {
            const std::wstring path = target + L"\\" + Wide(entry.name);
            if (entry.isFolder) {
                EXPECT_TRUE(testsupport::FolderExists(path));
                continue;
            }
            ASSERT_TRUE(testsupport::FileExists(path));
            EXPECT_TRUE(testsupport::ReadWholeFile(path) == ExpectedContent(entry));
        }
    }
}

// The archives 7-Zip made at build time: with every method, and LZMA's levels ("mx<level>_...")
// with solid blocks and header compression on and off. One level goes with the methods, and one
// solid archive of level 1, whose dictionary is smaller than its data: the decoder's copies that
// reach back across the start of its circular dictionary (liblzma's, built per target). The other
// levels take the same paths through the library and run under an entry of their own, which the
// emulated x86 machine leaves out for its time.
constexpr const char* kTurnRoundArchive = "mx1_son_hcon.7z";

// True for names of the form "mx" plus one digit plus '_' whose level is not 5, except
// kTurnRoundArchive. For example mx9_x.7z is true, while mx5_x.7z and mx1_son_hcon.7z are false.
bool OtherLevel(const testing::MethodFixture& fixture)
{
    return fixture.name.size() > 3 && fixture.name.compare(0, 2, "mx") == 0 &&
           fixture.name[2] != '5' && fixture.name[3] == '_' && fixture.name != kTurnRoundArchive;
}

// Extracts each archive that `other` picks (refusing those of a method the library lacks before
// anything is written) and compares the files with the bytes they were made from.
void ExpectEveryMethodFixtureExtracted(const ScratchFolder& scratch, bool other)
{
    // Counts the fixtures taken, and whether kTurnRoundArchive was among them, for the checks at
    // the end.
    std::size_t extracted = 0;
    bool turnRound = false;
    for (const testing::MethodFixture& fixture : testing::MethodFixtures()) {
        if (OtherLevel(fixture) != other)
            continue;
        ++extracted;
        turnRound = turnRound || fixture.name == kTurnRoundArchive;
        SCOPED_TRACE(fixture.name);
        const std::wstring target =
            scratch / std::wstring(fixture.name.begin(), fixture.name.end());
        g_log = {};
        const std::string archive = FixturePath("methods/" + fixture.name);
        const std::int32_t result =
            ExtractArchive(archive.c_str(), 1, Ansi(target).c_str(), nullptr, kArchiveModeFullPaths,
                           "secret", nullptr, RecordProgress, RecordNotify, RecordQuery);
        // A fixture with a refused method must fail with CannotOpen before even the target folder
        // is made.
        if (!fixture.refusedMethod.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(GetLastArchiveError(), kArchiveErrorCannotOpen);
            EXPECT_FALSE(testsupport::FolderExists(target));
            continue;
        }
        ASSERT_EQ(result, 1) << GetLastArchiveError();
        // Checks the seven input files; each backslash name is turned into the slash form of its
        // input fixture path.
        for (const char* name : {"readme.txt", "noise.bin", "empty.txt", "bin\\program.exe",
                                 "bin\\library.dll", "bin\\arm64.dll", "bin\\arm.bin"}) {
            const std::string relative = name;
            std::string input = relative;
            std::replace(input.begin(), input.end(), '\\', '/');
            EXPECT_TRUE(testsupport::ReadWholeFile(target + L"\\" + core::AnsiToWide(relative)) ==
                        testing::ReadFixture("methods/input/" + input))
                << name;
        }
    }
    // A renamed fixture list must not leave either case with nothing to extract, nor the methods'
    // case without its turn of the dictionary.
    EXPECT_GE(extracted, 20u);
    // kTurnRoundArchive must be in the methods case and never in the other-levels case.
    EXPECT_EQ(turnRound, !other) << kTurnRoundArchive;
}

TEST_F(QbrArchive, ExtractsEveryMethodOf7ZipOrRefusesTheMethodBeforeWriting)
{
    ExpectEveryMethodFixtureExtracted(m_scratch, false);
}

TEST_F(QbrArchive, ExtractsEveryOtherLevelOf7Zip)
{
    ExpectEveryMethodFixtureExtracted(m_scratch, true);
}

TEST_F(QbrArchive, HostileNamesFailTheExtractionAndWriteNothing)
{
    const std::wstring target = m_scratch / L"target";
    // Parent references, a rooted path, a drive path and a UNC path, each written after a harmless
    // entry.
    const std::vector<std::u16string> hostile = {
        u"..\\escaped.txt", u"inner\\..\\..\\escaped.txt",
        u"../escaped.txt",  u"\\escaped.txt",
        u"Z:\\escaped.txt", u"\\\\localhost\\share\\escaped.txt",
    };
    for (const std::u16string& name : hostile) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const std::string archive =
            WriteArchive({{u"inner\\first.txt", "harmless"}, {name, "payload"}});
        EXPECT_EQ(Extract(archive, target), 0);
        EXPECT_EQ(GetLastArchiveError(), kArchiveErrorIllegalPath);
        EXPECT_TRUE(testsupport::FolderNames(target).empty());
        // ..\\escaped.txt resolved from the target would land in the scratch folder, so nothing
        // may appear there.
        EXPECT_FALSE(testsupport::FileExists(m_scratch / L"escaped.txt"));
    }
}

TEST_F(QbrArchive, NamesThatClimbInTheAnsiCodePageFailTheExtractionAndWriteNothing)
{
    // The caller gets the entries' names in its code page, where Windows spells these characters
    // as ".", "\\", "/" and ":". A code page that holds them keeps the names harmless.
    const std::string lookAlikes = Ansi(L"\uff0e\uff3c\u2216\uff0f\uff1a");
    // The test runs only where all five come out as their ASCII forms, '.', two backslashes, '/'
    // and ':'.
    if (lookAlikes != ".\\\\/:") {
        GTEST_SKIP() << "the code page " << ::GetACP() << " spells the look-alikes as themselves";
    }
    // The target lies beside victim.txt, so a name that climbs one level from the target reaches
    // the victim.
    const std::wstring target = m_scratch / L"tree\\target";
    const std::wstring victim = m_scratch / L"tree\\victim.txt";
    ASSERT_TRUE(::CreateDirectoryW((m_scratch / L"tree").c_str(), nullptr));
    testsupport::WriteWholeFile(victim, {'k', 'e', 'p', 't'});
    const std::vector<std::u16string> hostile = {
        u"\uff0e\uff0e\uff3cvictim.txt",
        u"inner\\\uff0e\uff0e\u2216\uff0e\uff0e\uff0fvictim.txt",
        u"\uff0e\uff0e\\victim.txt",
        u"victim.txt\uff1astream",
    };
    for (const std::u16string& name : hostile) {
        SCOPED_TRACE(Ansi(Wide(name)));
        const std::string archive =
            WriteArchive({{u"inner\\first.txt", "harmless"}, {name, "payload"}});
        EXPECT_EQ(Extract(archive, target), 0);
        EXPECT_EQ(GetLastArchiveError(), kArchiveErrorIllegalPath);
        // Not even the target folder is made.
        EXPECT_FALSE(testsupport::FolderExists(target));
        // The tree still holds nothing but the victim.
        EXPECT_EQ(testsupport::FolderNames(m_scratch / L"tree"),
                  std::vector<std::wstring>{L"victim.txt"});
        EXPECT_EQ(testsupport::ReadWholeFile(victim),
                  (std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
    }
}

// A folder of the target that is a link (a host link under Wine) would have the entries written
// where it leads: the extraction fails as for a name that leaves the target and writes nothing
// there, also when the folder is swapped for the link after it was judged, and its taking back
// removes nothing through the link. Without the link the same archive is extracted.
TEST_F(QbrArchive, ALinkAmongTheTargetsFoldersFailsTheExtractionAndWritesNothingThrough)
{
    if (!testsupport::HostLinksPossible()) {
        GTEST_SKIP() << testsupport::kNoHostLinks;
    }
    const std::wstring target = m_scratch / L"target";
    const std::wstring outside = m_scratch / L"outside";
    ASSERT_TRUE(::CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(outside.c_str(), nullptr));
    const std::vector<std::uint8_t> kept = {'k', 'e', 'p', 't'};
    testsupport::WriteWholeFile(outside + L"\\first.txt", kept);
    const std::string archive = WriteArchive(
        {{u"top.txt", "top"}, {u"inner\\first.txt", "one"}, {u"inner\\second.txt", "two"}});
    // Checks that outside still holds only first.txt with its original four bytes.
    const auto outsideWhole = [&] {
        EXPECT_EQ(testsupport::FolderNames(outside), std::vector<std::wstring>{L"first.txt"});
        EXPECT_EQ(testsupport::ReadWholeFile(outside + L"\\first.txt"), kept);
    };
    {
        SCOPED_TRACE("a link in place");
        // inner now leads to outside, so inner\\first.txt would land on outside\\first.txt.
        const testsupport::HostLink link(target + L"\\inner", outside);
        ASSERT_TRUE(link.Made());
        EXPECT_EQ(Extract(archive, target), 0);
        EXPECT_EQ(GetLastArchiveError(), kArchiveErrorIllegalPath);
        outsideWhole();
        // top.txt, which lies outside the link, is not written either: the whole run fails before
        // any file.
        EXPECT_EQ(testsupport::FolderNames(target), std::vector<std::wstring>{L"inner"});
    }
    {
        SCOPED_TRACE("a folder swapped for a link before its last file");
        std::unique_ptr<testsupport::HostLink> link;
        // Acts only before the last entry (index + 1 == count) and only once: it moves the real
        // inner away and puts a link in its place.
        g_beforeEntry = [&](std::int32_t index, std::int32_t count) {
            if (index + 1 != count || link) {
                return;
            }
            EXPECT_TRUE(::MoveFileW((target + L"\\inner").c_str(), (m_scratch / L"moved").c_str()));
            link = std::make_unique<testsupport::HostLink>(target + L"\\inner", outside);
            EXPECT_TRUE(link->Made());
        };
        EXPECT_EQ(Extract(archive, target), 0);
        // Cleared so that later runs in this test do not call the hook.
        g_beforeEntry = nullptr;
        // A link that exists proves the hook ran during the extraction.
        EXPECT_TRUE(link);
        EXPECT_EQ(GetLastArchiveError(), kArchiveErrorIllegalPath);
        outsideWhole();
    }
    const std::wstring plain = m_scratch / L"plain";
    // The same archive, extracted into a folder without links, succeeds and writes both inner
    // files.
    ASSERT_EQ(Extract(archive, plain), 1);
    std::vector<std::wstring> extracted = testsupport::FolderNames(plain + L"\\inner");
    std::sort(extracted.begin(), extracted.end());
    EXPECT_EQ(extracted, (std::vector<std::wstring>{L"first.txt", L"second.txt"}));
}

// The target itself, or a folder above it, that is a link (a host link under Wine) would have the
// whole extraction written where it leads: it fails as for a name that leaves the target, and
// nothing is made there, not even a missing target folder.
TEST_F(QbrArchive, ALinkAtTheTargetOrAboveItFailsTheExtractionAndMakesNothingThrough)
{
    if (!testsupport::HostLinksPossible()) {
        GTEST_SKIP() << testsupport::kNoHostLinks;
    }
    const std::wstring outside = m_scratch / L"outside";
    ASSERT_TRUE(::CreateDirectoryW(outside.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((outside + L"\\deeper").c_str(), nullptr));
    const std::vector<std::uint8_t> kept = {'k', 'e', 'p', 't'};
    testsupport::WriteWholeFile(outside + L"\\top.txt", kept);
    const std::string archive = WriteArchive({{u"top.txt", "top"}, {u"inner\\first.txt", "one"}});
    const testsupport::HostLink link(m_scratch / L"linked", outside);
    ASSERT_TRUE(link.Made());
    const struct
    {
        const char* name;
        const wchar_t* target;
    } cases[] = {
        {"the target is a link", L"linked"},
        {"a link above the target", L"linked\\deeper"},
        {"a link above a target still to be made", L"linked\\new\\newer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Extract(archive, m_scratch / c.target), 0);
        EXPECT_EQ(GetLastArchiveError(), kArchiveErrorIllegalPath);
        std::vector<std::wstring> names = testsupport::FolderNames(outside);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"deeper", L"top.txt"}));
        EXPECT_EQ(testsupport::ReadWholeFile(outside + L"\\top.txt"), kept);
        // deeper stays empty, and no new or newer folder is made in outside.
        EXPECT_TRUE(testsupport::FolderNames(outside + L"\\deeper").empty());
    }
}

TEST_F(QbrArchive, ProgressReturningZeroFailsTheExtraction)
{
    const std::wstring target = m_scratch / L"target";
    g_log = {};
    const std::string archive = FixturePath("lzma2.7z");
    // Stops at the first Progress call and at the third; in both, no call follows the one that
    // returned 0.
    for (int stopAt : {1, 3}) {
        g_log = {};
        g_log.stopAtProgressCall = stopAt;
        std::vector<char*> none;
        ASSERT_EQ(ExtractArchive(archive.c_str(), 1, Ansi(target).c_str(), nullptr, 0, "", nullptr,
                                 RecordProgress, RecordNotify, RecordQuery),
                  0);
        EXPECT_EQ(GetLastArchiveError(), kArchiveErrorCancelled);
        EXPECT_EQ(g_log.progressCalls, stopAt);
    }
    // The entry being written when the caller stopped is not left behind.
    EXPECT_FALSE(testsupport::FileExists(target + L"\\docs\\deeper\\program.exe"));
}

TEST_F(QbrArchive, ReportsDamagedDataAndRemovesTheDamagedFile)
{
    const std::wstring target = m_scratch / L"target";
    EXPECT_EQ(Extract(FixturePath("damaged.7z"), target), 0);
    EXPECT_EQ(GetLastArchiveError(), kArchiveErrorDataCorrupt);
    EXPECT_FALSE(testsupport::FileExists(target + L"\\readme.txt"));
}

TEST_F(QbrArchive, ExtractsListedEntriesOnlyAndFailsForUnknownOnes)
{
    const std::wstring target = m_scratch / L"target";
    // The selected name differs from the entry in case and separator, yet it matches
    // docs\\noise.bin, and only that file and its folder are made.
    ASSERT_EQ(Extract(FixturePath("bcj_lzma2.7z"), target, {"DOCS/noise.bin"}, false), 1);
    EXPECT_EQ(testsupport::FolderNames(target), std::vector<std::wstring>{L"docs"});
    EXPECT_EQ(testsupport::FolderNames(target + L"\\docs"),
              std::vector<std::wstring>{L"noise.bin"});
    // Progress reports the entry name in its backslash form.
    EXPECT_EQ(g_log.progressNames.back(), "docs\\noise.bin");
    // Only entry 5 is announced through the notify callback.
    EXPECT_EQ(g_log.notified, std::vector<std::int32_t>{5});

    // One unknown name fails the whole run with EntryMissing, even though readme.txt exists.
    EXPECT_EQ(Extract(FixturePath("bcj_lzma2.7z"), target, {"readme.txt", "missing.txt"}, false),
              0);
    EXPECT_EQ(GetLastArchiveError(), kArchiveErrorEntryMissing);
}

TEST_F(QbrArchive, ModeOneWritesBareNamesIntoTheTarget)
{
    const std::wstring target = m_scratch / L"target";
    // No-paths mode puts the file from docs\\deeper straight into the target beside readme.txt.
    ASSERT_EQ(Extract(FixturePath("lzma.7z"), target, {"docs\\deeper\\program.exe", "readme.txt"},
                      false, kArchiveModeNoPaths),
              1);
    auto names = testsupport::FolderNames(target);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"program.exe", L"readme.txt"}));
}

TEST_F(QbrArchive, QueryAnswerDecidesWhetherAnExistingFileIsReplaced)
{
    const std::wstring target = m_scratch / L"target";
    ::CreateDirectoryW(target.c_str(), nullptr);
    for (int answer : {kArchiveAnswerKeep, kArchiveAnswerReplace}) {
        // The old three bytes are written again on each pass, because the replace pass overwrites
        // them.
        testsupport::WriteWholeFile(target + L"\\readme.txt", {'o', 'l', 'd'});
        g_log = {};
        g_log.queryAnswer = answer;
        const std::string archive = FixturePath("copy.7z");
        char name[] = "readme.txt";
        char* names[] = {name};
        TSZW_TARGETFILES list{names, 1};
        ASSERT_EQ(ExtractArchive(archive.c_str(), 1, Ansi(target).c_str(), &list, 0, "", nullptr,
                                 RecordProgress, RecordNotify, RecordQuery),
                  1);
        // readme.txt is entry 6, so it is the only one asked about.
        EXPECT_EQ(g_log.queried, std::vector<std::int32_t>{6});
        const auto data = testsupport::ReadWholeFile(target + L"\\readme.txt");
        // Three bytes remain only when the answer was keep.
        EXPECT_EQ(data.size() == 3, answer == kArchiveAnswerKeep);
    }
}

using FileMap = std::map<std::wstring, std::vector<std::uint8_t>>;

// Every file below the folder, by its path there, with its content.
void AddFilesBelow(const std::wstring& folder, const std::wstring& prefix, FileMap& files)
{
    // Walks down recursively, keying each file by its path below the top folder joined with
    // backslashes.
    for (const std::wstring& name : testsupport::FolderNames(folder)) {
        const std::wstring path = folder + L"\\" + name;
        if (testsupport::FolderExists(path)) {
            AddFilesBelow(path, prefix + name + L"\\", files);
        } else {
            files[prefix + name] = testsupport::ReadWholeFile(path);
        }
    }
}

FileMap FilesBelow(const std::wstring& folder)
{
    FileMap files;
    AddFilesBelow(folder, L"", files);
    return files;
}

std::uint64_t LastWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    // Joins the two halves of the FILETIME into one 64-bit value, the high part shifted up by 32.
    return static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
           data.ftLastWriteTime.dwLowDateTime;
}

TEST_F(QbrArchive, ADamagedOrStoppedExtractionKeepsTheOldFilesAndAGoodOneReplacesThem)
{
    // An older copy of the archive's files, as a repair or an update finds it, and a stranger's
    // file of the name the first temporary file would take. Two files, before the damaged one,
    // are new there: a failed extraction leaves no new file either.
    const std::wstring target = m_scratch / L"target";
    // ~qbr0.tmp holds the stranger's bytes; every test expects them unchanged.
    FileMap old = {{L"~qbr0.tmp", {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}}};
    for (const auto& entry : FixtureEntries()) {
        // empty.txt and docs\\noise.bin are left out, so they are new to the target.
        if (!entry.isFolder && entry.name != u"empty.txt" && entry.name != u"docs\\noise.bin") {
            const std::string text = "old " + Ansi(Wide(entry.name));
            old[Wide(entry.name)].assign(text.begin(), text.end());
        }
    }
    ::CreateDirectoryW(target.c_str(), nullptr);
    for (const auto& entry : FixtureEntries()) {
        if (entry.isFolder) {
            ::CreateDirectoryW((target + L"\\" + Wide(entry.name)).c_str(), nullptr);
        }
    }
    for (const auto& [name, data] : old) {
        testsupport::WriteWholeFile(target + L"\\" + name, data);
    }
    // Confirms the starting state, so that the comparisons below compare like with like.
    ASSERT_EQ(FilesBelow(target), old);

    struct Case
    {
        const char* what;
        std::string archive;
        int stopAt;
        std::int32_t error;
    };
    const std::vector<Case> cases = {
        // The readme's data damaged, after three entries that are whole.
        {"stored data damaged", FixturePath("damaged.7z"), -1, kArchiveErrorDataCorrupt},
        {"a block damaged", FixturePath("damaged_block.7z"), -1, kArchiveErrorDataCorrupt},
        {"stopped at the start", FixturePath("copy.7z"), 1, kArchiveErrorCancelled},
        {"stopped after whole entries", FixturePath("copy.7z"), 10, kArchiveErrorCancelled},
        {"stopped in a solid block", FixturePath("lzma2.7z"), 12, kArchiveErrorCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log = {};
        // -1 never stops a run; the damaged cases fail on their data instead.
        g_log.stopAtProgressCall = c.stopAt;
        ASSERT_EQ(ExtractArchive(c.archive.c_str(), 1, Ansi(target).c_str(), nullptr,
                                 kArchiveModeFullPaths, "", nullptr, RecordProgress, RecordNotify,
                                 RecordQuery),
                  0);
        EXPECT_EQ(GetLastArchiveError(), c.error);
        // Every case leaves exactly the old files, with nothing new or temporary added.
        EXPECT_EQ(FilesBelow(target), old);
    }

    // A read-only old file is not replaced, and so neither is any other.
    const std::wstring readOnly = target + L"\\readme.txt";
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Extract(FixturePath("copy.7z"), target), 0);
    EXPECT_EQ(GetLastArchiveError(), kArchiveErrorWriteFailed);
    // One refused replacement leaves every other old file unreplaced too.
    EXPECT_EQ(FilesBelow(target), old);
    EXPECT_NE(::GetFileAttributesW(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // Clears the flag so the following good run can replace readme.txt.
    ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL));

    ASSERT_EQ(Extract(FixturePath("copy.7z"), target), 1) << GetLastArchiveError();
    // After a good run every entry's file carries its expected content, and the stranger's file is
    // still there.
    FileMap expected = {{L"~qbr0.tmp", old[L"~qbr0.tmp"]}};
    for (const auto& entry : FixtureEntries()) {
        if (!entry.isFolder) {
            expected[Wide(entry.name)] = ExpectedContent(entry);
        }
    }
    EXPECT_EQ(FilesBelow(target), expected);

    // The files carry the entries' times.
    ArchiveEntry* entries = nullptr;
    std::int32_t count = 0;
    ArchiveHandle handle =
        OpenListArchive(FixturePath("copy.7z").c_str(), 0, nullptr, 0, 0, 0, "", &entries, &count);
    ASSERT_NE(handle, nullptr);
    for (std::int32_t i = 0; i < count; ++i) {
        if ((entries[i].flags & kArchiveEntryFolder) == 0) {
            // Each file's last-write time equals the time the listing reports for its entry.
            EXPECT_EQ(LastWriteTime(target + L"\\" + Wide(FixtureEntries()[i].name)),
                      static_cast<std::uint64_t>(entries[i].time.dwHighDateTime) << 32 |
                          entries[i].time.dwLowDateTime);
        }
    }
    CloseListArchive(handle);
}

TEST(QbrArchiveImage, EndsWhereItsSectionsEnd)
{
    // Start-up reads data appended to the library right after its last section, so the file must
    // carry nothing there of its own (an unstripped image has its symbol table there).
    wchar_t path[MAX_PATH] = {};
    // Finds the path of the already loaded module, whose image is read whole below.
    ASSERT_NE(::GetModuleFileNameW(::GetModuleHandleW(L"qbr.lib"), path, MAX_PATH), 0u);
    const std::vector<std::uint8_t> image = testsupport::ReadWholeFile(path);
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    // e_lfanew points at the four-byte PE signature, and the file header follows it.
    const auto& file = *reinterpret_cast<const IMAGE_FILE_HEADER*>(image.data() + dos.e_lfanew + 4);
    // The section table begins after the optional header, whose size the file header gives.
    const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
        image.data() + dos.e_lfanew + 4 + sizeof(IMAGE_FILE_HEADER) + file.SizeOfOptionalHeader);
    std::size_t end = 0;
    for (int i = 0; i < file.NumberOfSections; ++i) {
        // The file's data ends at the furthest raw end of any section.
        end = std::max<std::size_t>(end, sections[i].PointerToRawData + sections[i].SizeOfRawData);
    }
    EXPECT_EQ(end, image.size());
    // No symbol table is referenced either.
    EXPECT_EQ(file.PointerToSymbolTable, 0u);
}

}  // namespace
}  // namespace standins::archive
