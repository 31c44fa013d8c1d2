#include "setup/engine/statements/statements_files_win32.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/engine/system/file_system_win32.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/engine/system/removal_target.h"
#include "setup/engine/testing/fake_file_system.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/rtl/thread_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/walk_hazards_win32.h"

namespace setup::engine::testing {
namespace {

using testsupport::ScratchFolder;
using testsupport::TestProgramFolder;

class Win32FileStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        ASSERT_TRUE(rtl::InitGuiThread());
        RegisterFileStatements(handlers,
                               Win32FileStatementServices(*Win32SystemStatementServices().wow64));
        SetVariable("DIR", ExcludeTrailing(scratch.NarrowPath()), "test");
        SetVariable("BIN", ExcludeTrailing(TestProgramFolder()), "test");
    }
    void TearDown() override
    {
        rtl::DoneGuiThread();
        StatementTest::TearDown();
    }
    static std::string ExcludeTrailing(const std::string& path)
    {
        return path.substr(0, path.size() - 1);
    }

    ScratchFolder scratch;
};

TEST_F(Win32FileStatementTest, VersionsFromLibrariesWithAndWithoutAResource)
{
    Run({"Get File Version|$BIN$\\setup_version_fixture.dll|VERSIONED",
         "Get File Version|$BIN$\\setup_plain_fixture.dll|$PLAIN$",
         "Get File Version|$BIN$\\missing.dll|MISSING"});
    EXPECT_EQ(GetVariable("VERSIONED"), "1.2.3.4");  // the fixed information, not the text
    EXPECT_EQ(GetVariable("PLAIN"), "0.0.0.0");
    EXPECT_EQ(GetVariable("MISSING"), "0.0.0.0");

    struct Case
    {
        const char* a;
        const char* againstFile;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"setup_version_fixture", "FALSE", "1.2.3.4", "FALSE"},
        {"setup_version_fixture", "FALSE", "1.2.3", "TRUE"},
        {"setup_version_fixture", "FALSE", "1.2.4", "FALSE"},
        {"setup_version_fixture", "TRUE", "$BIN$\\setup_plain_fixture.dll", "TRUE"},
        {"setup_plain_fixture", "TRUE", "$BIN$\\setup_version_fixture.dll", "FALSE"},
        {"setup_plain_fixture", "FALSE", "0.0.0.1", "FALSE"},
    };
    for (const Case& c : cases) {
        const bool file = std::string(c.againstFile) == "TRUE";
        Run({std::string("Check File Version|NEWER|$BIN$\\") + c.a + ".dll|" + c.againstFile + "|" +
             (file ? c.b : "") + "|" + (file ? "" : c.b)});
        EXPECT_EQ(GetVariable("NEWER"), c.expected) << c.a << " vs " << c.b;
    }
}

TEST_F(Win32FileStatementTest, ExistenceAndTemporaryFiles)
{
    scratch.Make("folder");
    scratch.Write("file.txt", "x");
    struct Case
    {
        const char* path;
        const char* testFile;
        const char* expected;
    };
    const Case cases[] = {
        {"file.txt", "TRUE", "TRUE"}, {"file.txt", "FALSE", "FALSE"}, {"folder", "TRUE", "FALSE"},
        {"folder", "FALSE", "TRUE"},  {"none", "TRUE", "FALSE"},      {"*.txt", "TRUE", "FALSE"},
    };
    for (const Case& c : cases) {
        Run({std::string("Does File/Folder Exist|FOUND|$DIR$\\") + c.path + "|" + c.testFile});
        EXPECT_EQ(GetVariable("FOUND"), c.expected) << c.path << " " << c.testFile;
    }

    engine.process.tempDir = scratch.NarrowPath();
    Run({"Get Temporary File|$first$", "Get Temporary File|SECOND"});
    const std::string first = GetVariable("FIRST");
    EXPECT_EQ(first.rfind(scratch.NarrowPath() + "qbr", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), ".tmp");
    EXPECT_EQ(scratch.Read(first.substr(scratch.NarrowPath().size())), "");
    EXPECT_NE(first, GetVariable("SECOND"));

    engine.process.tempDir = scratch.NarrowPath() + "missing\\";
    Run({"Get Temporary File|FIRST"});
    EXPECT_EQ(GetVariable("FIRST"), "");
}

TEST_F(Win32FileStatementTest, FindAllFilesOnItsWorkerThread)
{
    // One folder and one matching file per folder: the order does not depend on the directory.
    scratch.Make("My Data\\S\\T");
    scratch.Write("My Data\\S\\T\\a b.txt", "");
    scratch.Write("My Data\\S\\c.doc", "");
    scratch.Write("My Data\\top.txt", "");
    const std::string root = scratch.NarrowPath() + "My Data\\";
    Run({"Find All Files|$DIR$\\My Data\\*.txt|TRUE|TRUE|ALL",
         "Find All Files|$DIR$\\My Data\\*.txt|FALSE|FALSE|$OWN$",
         "Find All Files|$DIR$\\Missing\\*.*|TRUE|TRUE|NONE"});
    EXPECT_EQ(GetVariable("ALL"), "\"" + root + "S\\T\\a b.txt\"|\"" + root + "S\\T\"|\"" + root +
                                      "S\"|\"" + root + "top.txt\"");
    EXPECT_EQ(GetVariable("OWN"), "\"" + root + "top.txt\"");
    EXPECT_EQ(GetVariable("NONE"), "");
    // The worker published its last file as the progress text.
    EXPECT_EQ(GetVariable("TARQ_thProgressText"), root + "top.txt");
}

// Blocks the search in one folder until the user's cancel has been seen by the wait.
class CancelHost : public FakeStatementHost
{
public:
    std::atomic<int> checks{0};
    std::atomic<bool> cancel{false};
    int CheckCancel() override
    {
        ++checks;
        return cancel ? -1 : 1;
    }
};

class BlockingFileSystem : public FakeFileSystem
{
public:
    explicit BlockingFileSystem(CancelHost& host) : m_host(host) {}
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        if (pattern.starts_with("C:\\X\\b\\") && !m_blocked.exchange(true)) {
            m_host.cancel = true;
            // The wait asks the thread to stop right after the check that saw the cancel: a
            // second check comes only after that request, however slowly the machine runs.
            const int before = m_host.checks;
            for (const int seen : {before + 1, before + 2}) {
                rtl::WakeMainThread();
                for (int i = 0; i < 3000 && m_host.checks < seen; ++i)
                    ::Sleep(10);
            }
        }
        return FakeFileSystem::List(pattern);
    }

private:
    CancelHost& m_host;
    std::atomic<bool> m_blocked{false};
};

TEST(FindAllFilesWorker, ACancelDuringTheSearchKeepsThePartialList)
{
    ASSERT_TRUE(rtl::InitGuiThread());
    CancelHost host;
    BlockingFileSystem fs(host);
    fs.AddFolder("C:");
    fs.AddFolder("C:\\X");
    for (const char* name : {"a", "b", "c"}) {
        fs.AddFolder(std::string("C:\\X\\") + name);
        fs.AddFile(std::string("C:\\X\\") + name + "\\f.txt");
    }
    SearchProgress progress;
    ScriptVariables variables;
    const std::vector<std::string> found =
        Win32FindAllFilesWorker().Run(fs, {"C:\\X\\*.*", true, false, &progress, &variables},
                                      [&host] { return host.CheckCancel(); });
    // b's own file is found before the stop is noticed; c is never searched.
    EXPECT_EQ(found, (std::vector<std::string>{"C:\\X\\a\\f.txt", "C:\\X\\b\\f.txt"}));
    rtl::DoneGuiThread();
}

// An environment variable of this process set for the length of a scope; the value before comes
// back after.
class EnvironmentScope
{
public:
    EnvironmentScope(const wchar_t* name, const std::wstring& value) : m_name(name)
    {
        const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
        if (size > 0) {
            std::wstring saved(size, L'\0');
            saved.resize(::GetEnvironmentVariableW(name, saved.data(), size));
            m_saved = saved;
        }
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentScope() { ::SetEnvironmentVariableW(m_name, m_saved ? m_saved->c_str() : nullptr); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const wchar_t* m_name;
    std::optional<std::wstring> m_saved;
};

// The system's own special folders are never walked. The temporary folder, as Windows answers it
// through the setup's system facts, is this test's scratch folder (TEMP and TMP of this process
// name it), which holds a marker in a sub-folder of its own: should the guard fail, only the
// scratch folder's own files go. The prefix's other special folders are judged only; nothing of
// theirs is walked.
TEST_F(Win32FileStatementTest, RecursiveDeleteLeavesTheSystemsSpecialFoldersAlone)
{
    scratch.Make("Shared\\Owned");
    scratch.Write("Shared\\Owned\\marker.txt", "kept");
    scratch.Write("Shared\\marker.txt", "kept");
    const std::wstring shared = scratch / L"Shared";
    host.systemFacts = &ProcessSystemFacts();
    {
        const EnvironmentScope temp(L"TEMP", shared);
        const EnvironmentScope tmp(L"TMP", shared);
        char answered[MAX_PATH + 1] = {};
        ASSERT_GT(::GetTempPathA(sizeof answered, answered), 0u);
        ASSERT_EQ(std::string(answered), scratch.NarrowPath() + "Shared\\");
        Run({"Delete Files Recursive|$DIR$\\Shared\\*.*",
             "Delete Files Recursive|$DIR$\\Shared\\marker.txt"});
    }
    EXPECT_EQ(scratch.Read("Shared\\Owned\\marker.txt"), "kept");
    EXPECT_EQ(scratch.Read("Shared\\marker.txt"), "kept");
    ASSERT_EQ(host.traces.size(), 2u);
    EXPECT_NE(host.traces[0].find("is or holds a folder every product or user shares"),
              std::string::npos)
        << host.traces[0];

    ISystemFacts& system = ProcessSystemFacts();
    const std::vector<ResolvedFolder> special = system.SpecialFolders();
    const auto isShared = [&](const std::string& folder) {
        return IsOrHoldsSharedFolder(system.ResolveFolder(folder), special);
    };
    for (const int folder : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILES_COMMON, CSIDL_WINDOWS,
                             CSIDL_SYSTEM, CSIDL_PROFILE, CSIDL_APPDATA, CSIDL_COMMON_APPDATA}) {
        char path[MAX_PATH + 1] = {};
        ASSERT_EQ(::SHGetFolderPathA(nullptr, folder, nullptr, 0, path), S_OK) << folder;
        EXPECT_TRUE(isShared(path)) << path;
        EXPECT_TRUE(isShared(std::string(path) + "\\")) << path;
        EXPECT_FALSE(isShared(std::string(path) + "\\Vendor")) << path;
    }
}

TEST_F(Win32FileStatementTest, RecursiveDeleteEmptiesNestedFoldersAndKeepsTheRoot)
{
    scratch.Make("X\\A\\B\\C");
    scratch.Make("X\\Keep");
    const std::string readOnly = scratch.Write("X\\A\\B\\ro.tmp", "r");
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    scratch.Write("X\\top.tmp", "t");
    scratch.Write("X\\Keep\\kept.doc", "k");
    Run({"Delete Files Recursive|$DIR$\\\\X\\*.tmp"});
    Run({"Find All Files|$DIR$\\X\\*.*|TRUE|TRUE|LEFT"});
    const std::string x = scratch.NarrowPath() + "X\\";
    EXPECT_EQ(GetVariable("LEFT"), x + "Keep\\kept.doc|" + x + "Keep");
    Run({"Delete Files Recursive|$DIR$\\X\\*.*", "Find All Files|$DIR$\\X\\*.*|TRUE|TRUE|LEFT",
         "Does File/Folder Exist|ROOT|$DIR$\\X|FALSE"});
    EXPECT_EQ(GetVariable("LEFT"), "");
    EXPECT_EQ(GetVariable("ROOT"), "TRUE");
}

// Trees holding entries that lead out of them: names that best-fit conversion to ANSI turns into
// "..\victim", and host links under Wine, in the tree and as the pattern's match. Nothing beside
// the tree is found or loses content; the entries themselves stay, and the tree's own file that
// the mask matches is found and removed.
TEST_F(Win32FileStatementTest, SearchAndRecursiveDeleteStayInTheirTree)
{
    using testsupport::WalkHazards;
    const struct
    {
        WalkHazards::Kind kind;
        const char* mask;
        const char* own;  // the tree's own plain file the mask matches
    } cases[] = {
        {WalkHazards::Kind::LookAlikeNames, "*.*", "plain.txt"},
        {WalkHazards::Kind::LookAlikeNames, "*victim*", "sub\\own-victim.txt"},
        {WalkHazards::Kind::HostLinks, "*.*", "plain.txt"},
        {WalkHazards::Kind::HostLinks, "*-link", "sub\\own-link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const WalkHazards hazards(c.kind);
        if (!hazards.Made())
            GTEST_SKIP() << "host links are made only under Wine";
        const std::string own = hazards.Tree() + "\\" + c.own;
        testsupport::WriteWholeFile(core::AnsiToWide(own), {'o'});
        SetVariable("TREE", hazards.Tree(), "test");
        Run({std::string("Find All Files|$TREE$\\") + c.mask + "|TRUE|TRUE|FOUND"});
        // Only the tree's own entries, each by its whole name: a look-alike name taken for its
        // ANSI form ("..\victim", or a lossy "???victim") or an entry behind a link is none.
        std::vector<std::string> allowed = {"plain.txt", "sub", "sub\\x.txt", c.own};
        if (c.kind == WalkHazards::Kind::HostLinks)
            allowed.insert(allowed.end(), {"file-link", "folder-link"});
        const std::string found = GetVariable("FOUND");
        bool ownFound = false;
        for (std::size_t at = 0; at <= found.size();) {
            const std::size_t end = std::min(found.find('|', at), found.size());
            const std::string entry = found.substr(at, end - at);
            at = end + 1;
            ownFound = ownFound || entry == own;
            const bool inTree = entry.rfind(hazards.Tree() + "\\", 0) == 0 &&
                                std::find(allowed.begin(), allowed.end(),
                                          entry.substr(hazards.Tree().size() + 1)) != allowed.end();
            EXPECT_TRUE(inTree) << entry << " in " << found;
        }
        EXPECT_TRUE(ownFound) << found;
        Run({std::string("Delete Files Recursive|$TREE$\\") + c.mask});
        EXPECT_EQ(hazards.OutsideDamage(), "");
        EXPECT_TRUE(hazards.HazardsStayed());
        EXPECT_FALSE(testsupport::FileExists(core::AnsiToWide(own)));
    }
}

// A walk's view on which a sub-folder of the tree is swapped for a host link to a folder beside
// the tree right after the tree was listed, as another program could do at that moment.
class SwapAfterListing final : public IFileSystemView
{
public:
    explicit SwapAfterListing(const testsupport::WalkHazards& hazards) : m_hazards(hazards) {}

    std::vector<FileEntry> List(const std::string& pattern) override
    {
        std::vector<FileEntry> entries = m_walk->List(pattern);
        if (!m_link && pattern == m_hazards.Tree() + "\\*.*") {
            const std::wstring sub = core::AnsiToWide(m_hazards.Path("tree\\sub"));
            EXPECT_TRUE(
                ::MoveFileW(sub.c_str(), core::AnsiToWide(m_hazards.Path("moved")).c_str()));
            m_link = std::make_unique<testsupport::HostLink>(
                sub, core::AnsiToWide(m_hazards.Path("outside\\folder")));
            EXPECT_TRUE(m_link->Made());
        }
        return entries;
    }
    bool FolderExists(const std::string& path) override { return m_walk->FolderExists(path); }
    bool CreateFolder(const std::string& path) override { return m_walk->CreateFolder(path); }
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override
    {
        return m_walk->SetAttributes(path, attributes);
    }
    bool RemoveFile(const std::string& path) override { return m_walk->RemoveFile(path); }
    bool RemoveFolder(const std::string& path) override { return m_walk->RemoveFolder(path); }
    bool IsLinkedFolder(const std::string& folder) override
    {
        return m_walk->IsLinkedFolder(folder);
    }
    bool Swapped() const { return m_link != nullptr; }

private:
    const testsupport::WalkHazards& m_hazards;
    std::unique_ptr<IFileSystemView> m_walk = Win32FileSystem().NewWalk();
    std::unique_ptr<testsupport::HostLink> m_link;
};

// A sub-folder listed as the tree's own and swapped for a link before the walk reaches it is
// judged by the final path it had when it was listed: what the link names is neither found nor
// emptied, and the rest of the tree goes as before.
TEST(FolderSwappedDuringAWalk, WhatTheLinkNamesIsNeitherFoundNorRemoved)
{
    using testsupport::WalkHazards;
    using Found = std::vector<std::string>;
    const struct
    {
        const char* walk;
        bool removes;  // else it finds
        std::function<Found(IFileSystemView&, const std::string& tree)> run;
    } walks[] = {
        {"a folder tree's removal", true,
         [](IFileSystemView& view, const std::string& tree) {
             DeleteFolderTree(view, tree, true);
             return Found();
         }},
        {"Delete Files Recursive", true,
         [](IFileSystemView& view, const std::string& tree) {
             DeleteFilesRecursive(view, tree + "\\*.*");
             return Found();
         }},
        {"a search", false,
         [](IFileSystemView& view, const std::string& tree) {
             return FindAllFilesDirect(view, tree + "\\*.*", true, true);
         }},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.walk);
        const WalkHazards hazards(WalkHazards::Kind::HostLinks);
        if (!hazards.Made())
            GTEST_SKIP() << testsupport::kNoHostLinks;
        SwapAfterListing view(hazards);
        const Found found = walk.run(view, hazards.Tree());
        ASSERT_TRUE(view.Swapped());
        EXPECT_EQ(hazards.OutsideDamage(), "");
        EXPECT_TRUE(hazards.HazardsStayed());
        const std::string plain = hazards.Path("tree\\plain.txt");
        for (const std::string& path : found)
            EXPECT_EQ(path.find("inner.txt"), std::string::npos) << path;
        if (walk.removes)
            EXPECT_FALSE(testsupport::FileExists(core::AnsiToWide(plain)));
        else
            EXPECT_NE(std::find(found.begin(), found.end(), plain), found.end());
    }
}

// "Vendor\\App\\*.*" where another user made "Vendor" a link first: the top is reached through the
// link, so no removal empties what the link names, however far above the top the link lies. The
// same folder named by its own path is emptied.
TEST(LinkAboveAWalksTop, NoRemovalEmptiesWhatTheLinkNames)
{
    using testsupport::WalkHazards;
    const struct
    {
        const char* walk;
        std::function<void(const std::string& top)> run;
    } walks[] = {
        {"a folder tree's removal",
         [](const std::string& top) { DeleteFolderTree(Win32FileSystem(), top, true); }},
        {"Delete Files Recursive",
         [](const std::string& top) { DeleteFilesRecursive(Win32FileSystem(), top + "\\*.*"); }},
    };
    for (const auto& walk : walks) {
        for (const char* top : {"deeper", "deeper\\deepest"}) {
            SCOPED_TRACE(std::string(walk.walk) + " of " + top);
            const WalkHazards hazards(WalkHazards::Kind::HostLinks);
            if (!hazards.Made())
                GTEST_SKIP() << testsupport::kNoHostLinks;
            const std::wstring named = core::AnsiToWide(hazards.Path("outside\\folder\\deeper"));
            ASSERT_TRUE(::CreateDirectoryW(named.c_str(), nullptr));
            ASSERT_TRUE(::CreateDirectoryW((named + L"\\deepest").c_str(), nullptr));
            testsupport::WriteWholeFile(named + L"\\d.txt", {'d'});
            testsupport::WriteWholeFile(named + L"\\deepest\\e.txt", {'e'});
            walk.run(hazards.Path(std::string("tree\\folder-link\\") + top));
            EXPECT_TRUE(testsupport::FileExists(named + L"\\d.txt"));
            EXPECT_TRUE(testsupport::FileExists(named + L"\\deepest\\e.txt"));
            EXPECT_EQ(hazards.OutsideDamage(), "");
            EXPECT_TRUE(hazards.HazardsStayed());
            walk.run(hazards.Path(std::string("outside\\folder\\") + top));
            EXPECT_FALSE(testsupport::FileExists(named + L"\\deepest\\e.txt"));
        }
    }
}

// Drive P: of the test prefix is a scratch folder holding a marker (the tests' fixture maps it):
// were the refusal missing, these removals would empty that folder and nothing else. The current
// folder is on P: too, so a path rooted on the current drive, or relative to the current
// folder, lands there as well.
TEST_F(Win32FileStatementTest, RecursiveDeleteLeavesTheRootOfAMappedDriveAlone)
{
    if (!testsupport::IsFixtureDrive(L'P', L"statements-drive-p.marker"))
        GTEST_SKIP() << "drive P: is not mapped to a scratch folder";
    const auto write = [](const char* path) {
        const core::UniqueFile file(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(file);
    };
    const auto exists = [](const char* path) {
        return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    };
    ::CreateDirectoryA("P:\\Kept", nullptr);
    ::CreateDirectoryA("P:\\Work", nullptr);
    ASSERT_TRUE(write("P:\\root-canary.txt") && write("P:\\Kept\\kept.txt"));
    const testsupport::CurrentFolderScope work(L"P:\\Work");
    ASSERT_TRUE(work.Entered());
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, current);
    ASSERT_EQ(std::string(current).substr(0, 3), "P:\\");
    SetVariable("EMPTY", "", "test");
    SetVariable("WORK", "P:\\Work\\", "test");

    for (const char* path : {"P:\\*.*", "P:\\", "p:/*.*", "P:", "P:*.*", "\\\\?\\P:\\*.*",
                             "P:\\Work\\..\\*.*", "\\*.*", "$EMPTY$\\*.*", "$EMPTY$*.*", "*.*", "",
                             "$WORK$$EMPTY$\\*.*", "P:\\Work\\$EMPTY$\\*.*"}) {
        ASSERT_TRUE(write("P:\\Work\\work.tmp"));
        Run({std::string("Delete Files Recursive|") + path});
        EXPECT_TRUE(exists("P:\\root-canary.txt")) << path;
        EXPECT_TRUE(exists("P:\\Kept\\kept.txt")) << path;
        EXPECT_TRUE(exists("P:\\Work\\work.tmp")) << path;
        EXPECT_TRUE(exists("P:\\statements-drive-p.marker")) << path;
    }
    // Named properly, the same folder is emptied.
    Run({"Delete Files Recursive|P:\\Work\\*.*"});
    EXPECT_FALSE(exists("P:\\Work\\work.tmp"));
    EXPECT_TRUE(exists("P:\\root-canary.txt"));
}

}  // namespace
}  // namespace setup::engine::testing
