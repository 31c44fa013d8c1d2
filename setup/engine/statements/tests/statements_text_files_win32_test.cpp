#include "setup/engine/statements/statements_text_files_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/unique_handle.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/rtl/whole_file_win32.h"
#include "tests/support/fixed_owner.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine::testing {
namespace {

using testsupport::ScratchFolder;

class Win32TextFileStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        CloseOpenTextFile(engine);
        RegisterTextFileStatements(
            handlers, Win32TextFileStatementServices(*Win32SystemStatementServices().wow64));
        SetVariable("DIR", scratch.NarrowPath(), "test");
    }
    void TearDown() override
    {
        CloseOpenTextFile(engine);
        StatementTest::TearDown();
    }
    std::pair<std::string, std::string> Read(const std::string& name)
    {
        Run({"Read from Text File|$DIR$" + name + "|LINE|END"});
        return {GetVariable("LINE"), GetVariable("END")};
    }

    ScratchFolder scratch;
};

using Step = std::pair<std::string, std::string>;

std::string Utf16Le(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST_F(Win32TextFileStatementTest, ReadWriteSequencesKeepEachFileItsForm)
{
    struct Case
    {
        const char* name;
        std::string before;
        std::string after;  // after one line appended and one put first
    };
    const Case cases[] = {
        {"crlf.txt", "one\r\ntwo\r\n", "first\r\none\r\ntwo\r\nlast\r\n"},
        {"lf.txt", "one\ntwo", "first\none\ntwo\nlast"},
        {"utf16.txt", Utf16Le(u"one\r\ntwo\r\n"), Utf16Le(u"first\r\none\r\ntwo\r\nlast\r\n")},
    };
    for (const Case& c : cases) {
        scratch.Write(c.name, c.before);
        EXPECT_EQ(Read(c.name), (Step{"one", "FALSE"})) << c.name;
        Run({std::string("Write to Text File|$DIR$") + c.name + "|last|FALSE"});
        // The write closed the file: reading starts again.
        EXPECT_EQ(Read(c.name), (Step{"one", "FALSE"})) << c.name;
        Run({std::string("Write to Text File|$DIR$") + c.name + "|first|TRUE"});
        EXPECT_EQ(scratch.Read(c.name), c.after) << c.name;
        const std::vector<Step> expected = {
            {"first", "FALSE"}, {"one", "FALSE"}, {"two", "FALSE"}, {"last", "TRUE"}};
        for (const Step& step : expected)
            EXPECT_EQ(Read(c.name), step) << c.name;
    }
}

TEST_F(Win32TextFileStatementTest, ReadAllAndFilesThatAreNotThere)
{
    scratch.Write("abc.txt", "a\r\nb\r\nc");
    Run({"Read from Text File|#READALL\\$DIR$abc.txt|ALL|END"});
    EXPECT_EQ(GetVariable("ALL"), "a$NEWLINE$b$NEWLINE$c");
    EXPECT_EQ(GetVariable("END"), "TRUE");
    SetVariable("LINE", "kept", "test");
    EXPECT_EQ(Read("missing.txt"), (Step{"kept", "TRUE"}));
    EXPECT_EQ(Read("nofolder\\missing.txt"), (Step{"kept", "TRUE"}));
    Run({"Write to Text File|$DIR$created.txt|only|TRUE"});
    EXPECT_EQ(scratch.Read("created.txt"), "only\r\n");
}

TEST_F(Win32TextFileStatementTest, AReadOnlyFileBecomesWritable)
{
    const std::string path = scratch.Write("ro.txt", "a\r\n");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    Run({"Write to Text File|$DIR$ro.txt|b|FALSE"});
    EXPECT_EQ(scratch.Read("ro.txt"), "a\r\nb\r\n");
}

// A line is never added through a link at the name, nor to a file whose data another name shares:
// the statement fails as on a write error and the other file keeps its text and read-only mark.
// A whole rewrite replaces a link with a file of its own.
TEST_F(Win32TextFileStatementTest, LinesAreNotWrittenThroughALinkOrAnotherName)
{
    enum class Other
    {
        HostLink,
        HardLink,
    };
    struct Case
    {
        const char* name;
        Other other;
        bool readOnly;
        const char* first;      // parameter 3
        const char* atTheName;  // nullptr: the statement fails, the name keeps the other's text
    };
    const Case cases[] = {
        {"host link, appending", Other::HostLink, false, "FALSE", nullptr},
        {"host link to a read-only file, appending", Other::HostLink, true, "FALSE", nullptr},
        {"host link to a read-only file, rewriting", Other::HostLink, true, "TRUE",
         "added\r\na user's document\r\n"},
        {"second name, appending", Other::HardLink, false, "FALSE", nullptr},
        {"second name of a read-only file, appending", Other::HardLink, true, "FALSE", nullptr},
        {"second name, rewriting", Other::HardLink, false, "TRUE",
         "added\r\na user's document\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other == Other::HostLink && !testsupport::HostLinksPossible())
            continue;
        const testsupport::ScratchFolder folder;
        SetVariable("DIR", folder.NarrowPath(), "test");
        const std::string victim = folder.Write("victim.txt", "a user's document\r\n");
        std::optional<testsupport::HostLink> link;
        if (c.other == Other::HostLink) {
            link.emplace(folder / L"notes.txt", folder / L"victim.txt");
            ASSERT_TRUE(link->Made());
        } else {
            ASSERT_TRUE(::CreateHardLinkW((folder / L"notes.txt").c_str(),
                                          (folder / L"victim.txt").c_str(), nullptr));
        }
        if (c.readOnly) {
            ASSERT_TRUE(::SetFileAttributesA(victim.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        host.traces.clear();
        Run({std::string("Write to Text File|$DIR$notes.txt|added|") + c.first});
        EXPECT_EQ(folder.Read("victim.txt"), "a user's document\r\n");
        EXPECT_EQ((::GetFileAttributesA(victim.c_str()) & FILE_ATTRIBUTE_READONLY) != 0,
                  c.readOnly);
        if (c.atTheName == nullptr) {
            EXPECT_EQ(host.traces.size(), 1u);
            for (const std::string& line : host.traces)
                EXPECT_TRUE(line.starts_with("    <Failed>Write to Text File of \"")) << line;
        } else {
            EXPECT_TRUE(host.traces.empty());
            EXPECT_EQ(folder.Read("notes.txt"), c.atTheName);
        }
        ::SetFileAttributesA(victim.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    SetVariable("DIR", scratch.NarrowPath(), "test");
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << "the host link cases: " << testsupport::kNoHostLinks;
}

// The Windows file calls, with every write after the first byte failing, as on a full disk.
class DiskFullAfterOneByte final : public rtl::IWholeFileSystem
{
public:
    rtl::NewFileResult CreateNew(const std::string& path) override
    {
        return m_files.CreateNew(path);
    }
    bool Write(std::string_view bytes) override
    {
        return m_files.Write(bytes.substr(0, 1)) && bytes.size() <= 1;
    }
    bool Flush() override { return m_files.Flush(); }
    bool RenameOnto(const std::string& path) override { return m_files.RenameOnto(path); }
    void Remove() override { m_files.Remove(); }

private:
    rtl::Win32WholeFileSystem m_files;
};

TEST_F(Win32TextFileStatementTest, AWriteThatFailsKeepsTheOldTextAndLeavesNoOtherFile)
{
    Win32TextFileSystem failing(
        [](const std::string& path, std::string_view bytes, const core::FolderRules*) {
            DiskFullAfterOneByte files;
            return rtl::ReplaceWholeFile(files, path, bytes);
        });
    RegisterTextFileStatements(handlers, {Win32SystemStatementServices().wow64, &failing});
    struct Case
    {
        const char* name;
        std::string before;
        const char* first;  // parameter 3: the line goes first, which rewrites the file
    };
    const Case cases[] = {
        {"first.txt", "one\r\ntwo\r\n", "TRUE"},
        {"odd.txt", Utf16Le(u"one\r\n") + "x", "FALSE"},  // UTF-16 of odd length
    };
    for (const Case& c : cases) {
        const std::string path = scratch.Write(c.name, c.before);
        EXPECT_FALSE(failing.WriteFile(path, "new text")) << c.name;
        host.traces.clear();
        Run({std::string("Write to Text File|$DIR$") + c.name + "|added|" + c.first});
        EXPECT_EQ(scratch.Read(c.name), c.before) << c.name;
        ASSERT_EQ(host.traces.size(), 1u) << c.name;
        EXPECT_TRUE(host.traces[0].starts_with("    <Failed>Write to Text File of \""))
            << host.traces[0];
    }
    std::vector<std::wstring> names = testsupport::FolderNames(scratch.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"first.txt", L"odd.txt"}));
}

// A file at the name that another user made (a run log planted in the temporary folder of a run
// as SYSTEM) gets no line of the run's: the name then holds a new file with the old text and the
// line, and their file is gone from it. The run's own file is added to in place.
TEST_F(Win32TextFileStatementTest, NoLineIsAddedToAnotherUsersFile)
{
    const auto identity = [](const std::string& path) {
        const core::UniqueFile file(::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION facts{};
        ::GetFileInformationByHandle(file.Get(), &facts);
        return std::pair(facts.nFileIndexHigh, facts.nFileIndexLow);
    };
    for (const core::Owner owner : {core::Owner::Other, core::Owner::RunningUser}) {
        SCOPED_TRACE(static_cast<int>(owner));
        testsupport::FixedOwner owners(owner);
        Win32TextFileSystem files({}, &owners);
        RegisterTextFileStatements(handlers, {Win32SystemStatementServices().wow64, &files});
        const std::string path = scratch.Write("runs.txt", "before\r\n");
        const auto before = identity(path);
        host.traces.clear();
        Run({"Write to Text File|$DIR$runs.txt|after: RESULT=COMPLETE|FALSE"});
        EXPECT_EQ(scratch.Read("runs.txt"), "before\r\nafter: RESULT=COMPLETE\r\n");
        const bool others = owner == core::Owner::Other;
        EXPECT_EQ(identity(path) != before, others);
        EXPECT_EQ(host.traces.size(), others ? 1u : 0u);
        ::DeleteFileA(path.c_str());
    }
}

// The temporary folder may be every user's (a run as SYSTEM's, a TEMP set to C:\Temp), where a
// file that took the folder's rules would let them read what the script writes (the suite's run
// log): a file written whole there is made with the run's own rules, however the folder is
// spelled; elsewhere it takes its folder's, as the product's files do. The rules are read back as
// far as the system keeps them.
TEST_F(Win32TextFileStatementTest, AFileWrittenIntoTheTemporaryFolderHasTheRunsOwnRules)
{
    scratch.Make("tmp");
    scratch.Make("other");
    std::vector<std::pair<std::string, std::optional<core::FolderRules>>> asked;
    Win32TextFileSystem files(
        [&](const std::string& path, std::string_view bytes, const core::FolderRules* rules) {
            asked.emplace_back(path, rules != nullptr ? std::optional(*rules) : std::nullopt);
            return rtl::ReplaceWholeFile(path, bytes, rules);
        },
        nullptr, scratch / L"tmp\\");
    RegisterTextFileStatements(handlers, {Win32SystemStatementServices().wow64, &files});
    const std::string dir = scratch.NarrowPath();
    Run({"Write to Text File|$DIR$tmp\\runs.txt|before|FALSE",
         "Write to Text File|$DIR$other\\..\\TMP\\runs.txt|first|TRUE",
         "Write to Text File|$DIR$other\\runs.txt|before|FALSE"});
    const core::FolderRules own = testsupport::TheRunsOwnRules();
    const std::vector<std::pair<std::string, std::optional<core::FolderRules>>> expected = {
        {dir + "tmp\\runs.txt", own},
        {dir + "other\\..\\TMP\\runs.txt", own},
        {dir + "other\\runs.txt", std::nullopt}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(scratch.Read("tmp\\runs.txt"), "first\r\nbefore\r\n");

    EXPECT_EQ(testsupport::WrongRulesReadBack(scratch / L"tmp\\runs.txt", scratch.Path(), own,
                                              "the run log"),
              "");
}

TEST_F(Win32TextFileStatementTest, IniValues)
{
    scratch.Write("a.ini", "[Main]\r\nName=Value\r\nEmpty=\r\n[Other]\r\nName=Second\r\n");
    struct Case
    {
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"a.ini", "Main", "Name", "Value"},   {"a.ini", "main", "NAME", "Value"},
        {"a.ini", "Other", "Name", "Second"}, {"a.ini", "Main", "Empty", ""},
        {"a.ini", "Main", "Missing", ""},     {"a.ini", "None", "Name", ""},
        {"b.ini", "Main", "Name", ""},        {"a.ini", "Main", "", ""},
    };
    for (const Case& c : cases) {
        SetVariable("V", "old", "test");
        Run({std::string("Get INI File Settings|V|$DIR$") + c.file + "|" + c.section + "|" +
             c.key});
        EXPECT_EQ(GetVariable("V"), c.expected) << c.file << " " << c.section << " " << c.key;
    }
}

}  // namespace
}  // namespace setup::engine::testing
