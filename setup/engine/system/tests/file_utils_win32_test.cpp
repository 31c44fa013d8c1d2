#include "setup/engine/system/file_utils_win32.h"

#include <shlobj.h>

#include <fstream>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/scope_guard.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_system_win32.h"
#include "setup/engine/system/folder_walk.h"
#include "setup/engine/system/listed_name_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::engine {
namespace {

// A scratch folder of the test's own in the temporary folder.
class FileUtilsTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& relative) const { return m_root + "\\" + relative; }
    void WriteFile(const std::string& relative, const std::string& content = "x")
    {
        std::ofstream(Path(relative), std::ios::binary) << content;
    }
    static bool Exists(const std::string& path)
    {
        return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    testsupport::ScratchFolder m_scratch;
    const std::string m_root = core::WideToAnsi(m_scratch.Path());
};

// The short form of an existing path in the ANSI code page, as the ANSI calls take it.
std::string ShortForm(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? core::WideToAnsi(std::wstring(buffer, length))
                                           : std::string();
}

// Points HKEY_CURRENT_USER of this process at a fresh key of the test's own while it lives.
class RedirectedCurrentUser
{
public:
    RedirectedCurrentUser()
    {
        m_name = L"Software\\SetupEngineTests\\" + std::to_wstring(::GetCurrentProcessId());
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &m_key, nullptr) == ERROR_SUCCESS)
            m_redirected = ::RegOverridePredefKey(HKEY_CURRENT_USER, m_key) == ERROR_SUCCESS;
    }
    ~RedirectedCurrentUser()
    {
        ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (m_key != nullptr)
            ::RegCloseKey(m_key);
        testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, m_name);
    }
    RedirectedCurrentUser(const RedirectedCurrentUser&) = delete;
    RedirectedCurrentUser& operator=(const RedirectedCurrentUser&) = delete;

    bool Redirected() const { return m_redirected; }
    // The user's documents folder as the shell reads it.
    bool SetDocuments(const std::wstring& folder) const
    {
        return ::RegSetKeyValueW(HKEY_CURRENT_USER,
                                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User "
                                 L"Shell Folders",
                                 L"Personal", REG_SZ, folder.c_str(),
                                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }

private:
    std::wstring m_name;
    HKEY m_key = nullptr;
    bool m_redirected = false;
};

// The names the system gives for a folder (its item list, the shell's special folder, a module
// loaded from it), handed on to the ANSI calls: a name the code page holds as it is; a CJK name,
// which the ANSI calls answer with "?", and "proj＼．．", whose best-fit form "proj\.." is the
// existing parent, by their short forms; and once the folder is gone (no short form, as a volume
// without 8.3 names gives none), not found rather than the lossy or look-alike form.
TEST_F(FileUtilsTest, SystemGivenNamesWithoutAnAnsiFormOfTheirOwnGoByTheirShortFormOrNotAtAll)
{
    const std::wstring root = core::AnsiToWide(m_root);
    const UINT codePage = FileApiCodePage();
    const RedirectedCurrentUser user;
    ASSERT_TRUE(user.Redirected());
    wchar_t program[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
    std::vector<std::string> reported;
    SetLeftEntryReport([&reported](const std::string& line) { reported.push_back(line); });
    const auto stopReport = core::MakeScopeGuard([] { SetLeftEntryReport(nullptr); });

    struct Case
    {
        const char* label;
        std::wstring name;
    };
    const Case cases[] = {
        {"plain", L"Plain Folder"},
        {"CJK", L"\u6570\u636E\u6587\u4EF6\u5939"},
        {"look-alike", L"proj\uFF3C\uFF0E\uFF0E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring folder = root + L"\\" + c.name;
        const bool ansiForm =
            core::AnsiToWide(core::WideToAnsi(folder, codePage), codePage) == folder;
        if (ansiForm && c.name != cases[0].name)
            continue;  // this code page holds the name: nothing to tell apart
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        const std::string expected = ansiForm ? core::WideToAnsi(folder) : ShortForm(folder);
        ASSERT_FALSE(expected.empty()) << "the scratch volume gives no short names";
        ASSERT_EQ(expected.find('?'), std::string::npos) << expected;
        ASSERT_EQ(expected.find(".."), std::string::npos) << expected;

        PIDLIST_ABSOLUTE itemList = ::ILCreateFromPathW(folder.c_str());
        ASSERT_NE(itemList, nullptr);
        const auto freeList = core::MakeScopeGuard([&] { ::ILFree(itemList); });
        char buffer[MAX_PATH] = {};
        EXPECT_TRUE(GetPathFromPidlSafe(itemList, buffer));
        EXPECT_EQ(std::string(buffer), expected);

        ASSERT_TRUE(user.SetDocuments(folder));
        EXPECT_EQ(GetFolderPathFallback(CSIDL_PERSONAL),
                  std::make_pair(true, std::string(expected)));

        // A module is named by its file: a copy of this program loaded from the folder.
        const std::wstring copy = folder + L"\\module.exe";
        ASSERT_TRUE(::CopyFileW(program, copy.c_str(), TRUE));
        {
            const HMODULE module =
                ::LoadLibraryExW(copy.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
            ASSERT_NE(module, nullptr);
            const auto unload = core::MakeScopeGuard([module] { ::FreeLibrary(module); });
            char name[MAX_PATH] = {};
            const DWORD length = GetModuleFileNameSafe(module, name, MAX_PATH);
            EXPECT_EQ(std::string(name, length < MAX_PATH ? length : 0),
                      ansiForm ? core::WideToAnsi(copy) : ShortForm(copy));
        }
        ASSERT_TRUE(::DeleteFileW(copy.c_str()));
        EXPECT_TRUE(reported.empty());

        ASSERT_TRUE(::RemoveDirectoryW(folder.c_str()));
        buffer[0] = 'x';
        const bool found = GetPathFromPidlSafe(itemList, buffer);
        EXPECT_EQ(found ? std::string(buffer) : "not found",
                  ansiForm ? core::WideToAnsi(folder) : "not found");
        const auto [special, specialPath] = GetFolderPathFallback(CSIDL_PERSONAL);
        if (!ansiForm) {
            EXPECT_EQ(special ? specialPath : "not found", "not found");
            EXPECT_FALSE(reported.empty());
        }
        reported.clear();
    }
}

// The folder dialog's choice: a name the ANSI code page holds comes back as it is; a name of
// fullwidth full stops, which the best-fit conversion turns into "..", the parent, comes back by
// its short form; with no short form either (here: gone since it was chosen) it is not taken, and
// the trace log is told why.
TEST_F(FileUtilsTest, ChosenFolderWithoutAnAnsiNameOfItsOwnGoesByItsShortFormOrNotAtAll)
{
    const std::wstring root = core::AnsiToWide(m_root);
    const std::wstring lookAlike = root + L"\\\uFF0E\uFF0E";
    if (core::AnsiToWide(core::WideToAnsi(lookAlike, FileApiCodePage()), FileApiCodePage()) ==
        lookAlike)
        GTEST_SKIP() << "the ANSI code page holds fullwidth full stops";
    ASSERT_TRUE(::CreateDirectoryW(lookAlike.c_str(), nullptr));
    const auto removeLookAlike =
        core::MakeScopeGuard([&] { ::RemoveDirectoryW(lookAlike.c_str()); });
    ASSERT_TRUE(::CreateDirectoryW((root + L"\\Plain").c_str(), nullptr));
    std::vector<std::string> reported;
    SetLeftEntryReport([&reported](const std::string& line) { reported.push_back(line); });
    const auto stopReport = core::MakeScopeGuard([] { SetLeftEntryReport(nullptr); });
    PIDLIST_ABSOLUTE lookAlikeList = ::ILCreateFromPathW(lookAlike.c_str());
    ASSERT_NE(lookAlikeList, nullptr);
    const auto freeList = core::MakeScopeGuard([&] { ::ILFree(lookAlikeList); });
    const auto chosen = [](const std::wstring& folder) -> std::optional<std::string> {
        PIDLIST_ABSOLUTE itemList = ::ILCreateFromPathW(folder.c_str());
        if (itemList == nullptr)
            return "no item list";
        const std::optional<std::string> path = ChosenFolderPath(itemList);
        ::ILFree(itemList);
        return path;
    };
    EXPECT_EQ(chosen(root + L"\\Plain"), m_root + "\\Plain");
    const std::optional<std::string> shortForm = ChosenFolderPath(lookAlikeList);
    ASSERT_TRUE(shortForm) << ShortForm(lookAlike);
    EXPECT_EQ(*shortForm, ShortForm(lookAlike));
    EXPECT_NE(*shortForm, m_root + "\\..");
    EXPECT_TRUE(DirectoryExistsAnsi(*shortForm));
    EXPECT_TRUE(reported.empty());

    ASSERT_TRUE(::RemoveDirectoryW(lookAlike.c_str()));
    EXPECT_EQ(ChosenFolderPath(lookAlikeList), std::nullopt);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("<U+FF0E><U+FF0E>"), std::string::npos) << reported[0];
}

TEST_F(FileUtilsTest, DeletesTreeButNotThroughALink)
{
    // "link" stands for a junction to data outside the tree: the injected view reports it as a
    // reparse point, which Wine itself never does.
    class LinkMarkingView : public IFileSystemView
    {
    public:
        std::vector<FileEntry> List(const std::string& pattern) override
        {
            auto entries = Win32FileSystem().List(pattern);
            for (auto& entry : entries) {
                if (entry.name == "link")
                    entry.attributes |= kAttributeReparsePoint;
            }
            return entries;
        }
        bool FolderExists(const std::string& p) override
        {
            return Win32FileSystem().FolderExists(p);
        }
        bool CreateFolder(const std::string& p) override
        {
            return Win32FileSystem().CreateFolder(p);
        }
        bool SetAttributes(const std::string& p, std::uint32_t a) override
        {
            return Win32FileSystem().SetAttributes(p, a);
        }
        bool RemoveFile(const std::string& p) override { return Win32FileSystem().RemoveFile(p); }
        bool RemoveFolder(const std::string& p) override
        {
            if (ExtractFileName(p) == "link") {
                removedLinks.push_back(p);
                return true;  // a real link would go; its target stays
            }
            return Win32FileSystem().RemoveFolder(p);
        }
        std::vector<std::string> removedLinks;
    };

    for (const char* folder : {"tree", "tree\\sub", "tree\\sub\\deep", "tree\\link"})
        ASSERT_TRUE(::CreateDirectoryA(Path(folder).c_str(), nullptr));
    WriteFile("tree\\a.txt");
    WriteFile("tree\\sub\\b.txt");
    WriteFile("tree\\sub\\deep\\c.txt");
    WriteFile("tree\\link\\outside.txt");
    ::SetFileAttributesA(Path("tree\\sub\\b.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    LinkMarkingView view;
    DeleteFolderTree(view, Path("tree"), true);
    EXPECT_TRUE(DirectoryExistsAnsi(Path("tree")));
    EXPECT_FALSE(Exists(Path("tree\\a.txt")));
    EXPECT_FALSE(Exists(Path("tree\\sub")));
    EXPECT_TRUE(Exists(Path("tree\\link\\outside.txt")));
    EXPECT_EQ(view.removedLinks, std::vector<std::string>{Path("tree\\link")});

    // Without recurse only the folder's own files go.
    WriteFile("tree\\z.txt");
    DeleteFolderTree(Path("tree"), false);
    EXPECT_FALSE(Exists(Path("tree\\z.txt")));
    EXPECT_TRUE(Exists(Path("tree\\link\\outside.txt")));
}

// What the run made in a temporary folder it reaches through a volume mounted in a folder (a
// profile's disk; a host link under Wine stands in for the mount point) is removed through the
// mounts the run holds on that folder's way, and only through those: a removal given none, or
// another, leaves the tree behind the mount as it is.
TEST_F(FileUtilsTest, WhatTheRunMadeBehindAMountItHoldsIsRemovedTheWayItWentIn)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    struct Case
    {
        const char* name;
        std::vector<const char*> mountsHeld;  // below the scratch folder
        bool removed;
    };
    const Case cases[] = {
        {"no mount held", {}, false},
        {"another mount held", {"other"}, false},
        {"the mount held", {"mount"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"volume", "volume\\qbr1", "volume\\qbr1\\sub", "elsewhere"})
            ::CreateDirectoryA(Path(folder).c_str(), nullptr);
        WriteFile("volume\\qbr1\\a.txt");
        WriteFile("volume\\qbr1\\sub\\b.txt");
        const testsupport::HostLink mount(core::AnsiToWide(Path("mount")),
                                          core::AnsiToWide(Path("volume")));
        const testsupport::HostLink other(core::AnsiToWide(Path("other")),
                                          core::AnsiToWide(Path("elsewhere")));
        ASSERT_TRUE(mount.Made() && other.Made());
        std::vector<std::wstring> held;
        for (const char* folder : c.mountsHeld)
            held.push_back(core::AnsiToWide(Path(folder)));
        DeleteFolderTree(Path("mount\\qbr1"), true, held);
        EXPECT_EQ(RemoveEmptyFolder(Path("mount\\qbr1"), held), c.removed);
        EXPECT_EQ(Exists(Path("volume\\qbr1")), !c.removed);
        EXPECT_EQ(Exists(Path("volume\\qbr1\\sub\\b.txt")), !c.removed);
    }
}

// Compression is set on the file or folder at the name itself; a link there is left alone, and
// what it names keeps its state.
TEST_F(FileUtilsTest, CompressionIsNeverSetThroughALink)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    ASSERT_TRUE(::CreateDirectoryA(Path("folder").c_str(), nullptr));
    WriteFile("file.txt");
    const testsupport::HostLink folderLink(m_scratch / L"folder-link", m_scratch / L"folder");
    const testsupport::HostLink fileLink(m_scratch / L"file-link", m_scratch / L"file.txt");
    ASSERT_TRUE(folderLink.Made() && fileLink.Made());
    struct Case
    {
        const char* name;
        bool opened;  // whether the volume was asked (whatever it does with it)
    };
    const Case cases[] = {
        {"folder", true},     {"file.txt", true}, {"folder-link", false},
        {"file-link", false}, {"missing", false},
    };
    for (const Case& c : cases) {
        for (const bool compress : {true, false})
            EXPECT_EQ(SetNtfsCompression(Path(c.name), compress) != CompressionChange::LeftAlone,
                      c.opened)
                << c.name << " " << compress;
    }
    EXPECT_TRUE(folderLink.Present() && fileLink.Present());
}

TEST_F(FileUtilsTest, CreatesAndListsFolders)
{
    ASSERT_TRUE(::CreateDirectoryA(Path("A").c_str(), nullptr));
    rtl::TStringList created;
    EXPECT_TRUE(ForceFoldersRecorded(Path("A\\B\\E"), created));
    EXPECT_EQ(created.Items(), (std::vector<std::string>{Path("A\\B"), Path("A\\B\\E")}));
    EXPECT_TRUE(ForceDirectoriesAnsi(Path("X\\Y")));
    EXPECT_TRUE(DirectoryExistsAnsi(Path("X\\Y")));

    WriteFile("A\\one.txt", "12345");
    WriteFile("A\\B\\E\\two.txt");
    WriteFile("A\\B\\skip.log");
    EXPECT_EQ(GetFileList(Path("A\\*.txt"), true),
              (std::vector<std::string>{Path("A\\B\\E\\two.txt"), Path("A\\one.txt")}));
    EXPECT_EQ(FindFiles(Path("A\\*.txt"), true), GetFileList(Path("A\\*.txt"), true));
    EXPECT_EQ(ListSubFolders(Path("A"), true),
              (std::vector<std::string>{Path("A\\B\\E"), Path("A\\B")}));
    EXPECT_EQ(GetFileSize64(Path("A\\one.txt")), 5u);
    EXPECT_EQ(GetFileSize64(Path("A\\none.txt")), 0u);
    EXPECT_GT(GetDriveFreeBytes(m_root), 0u);
}

TEST_F(FileUtilsTest, ConvertsBetweenShortAndLongPaths)
{
    ASSERT_TRUE(::CreateDirectoryA(Path("Long Folder Name").c_str(), nullptr));
    WriteFile("Long Folder Name\\a long file name.text");
    const std::string longPath = Path("Long Folder Name\\a long file name.text");
    const std::string shortPath = GetShortPath(longPath);
    ASSERT_FALSE(shortPath.empty());
    EXPECT_NE(shortPath, longPath);
    EXPECT_EQ(GetLongPath(shortPath), GetLongPath(longPath));
    EXPECT_EQ(ExtractFileName(GetLongPath(shortPath)), "a long file name.text");
    EXPECT_EQ(GetLongPath(Path("missing\\x.txt")), Path("missing\\x.txt"));
}

TEST_F(FileUtilsTest, QueuesDeletionAtRebootWithoutWininit)
{
    WriteFile("reboot.txt");
    const std::string windowsDir = GetWindowsDir();
    ASSERT_TRUE(DeleteOnReboot(Path("reboot.txt"), windowsDir));

    const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    core::UniqueKey key;
    ASSERT_EQ(
        ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ | KEY_WRITE, key.Put()),
        ERROR_SUCCESS);
    std::string value(65536, '\0');
    DWORD size = static_cast<DWORD>(value.size());
    ASSERT_EQ(::RegQueryValueExA(key.Get(), "PendingFileRenameOperations", nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(value.data()), &size),
              ERROR_SUCCESS);
    value.resize(size);
    EXPECT_NE(value.find("reboot.txt"), std::string::npos);
    EXPECT_FALSE(Exists(windowsDir + "wininit.ini"));

    // Only this test's entry goes: the value holds other programs' pending operations too.
    std::string kept;
    for (std::size_t at = 0; at < value.size() && value[at] != '\0';) {
        const std::string source = value.c_str() + at;
        at += source.size() + 1;
        const std::string target = at < value.size() ? value.c_str() + at : "";
        at += target.size() + 1;
        if (source.find(m_root) == std::string::npos)
            kept += source + '\0' + target + '\0';
    }
    if (kept.empty()) {
        ::RegDeleteValueA(key.Get(), "PendingFileRenameOperations");
    } else {
        kept += '\0';
        ::RegSetValueExA(key.Get(), "PendingFileRenameOperations", 0, REG_MULTI_SZ,
                         reinterpret_cast<const BYTE*>(kept.data()),
                         static_cast<DWORD>(kept.size()));
    }
}

TEST_F(FileUtilsTest, AnswersSystemFacts)
{
    for (const std::string& folder : {GetWindowsDir(), GetSystemDir(), GetTempDir()}) {
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '\\');
        EXPECT_TRUE(DirectoryExistsAnsi(folder)) << folder;
    }
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_TRUE(SupportsBalloonTips());

    const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    const std::string first = CreateGuidString();
    EXPECT_TRUE(std::regex_match(first, guid)) << first;
    EXPECT_TRUE(std::regex_match(CreateGuidText(), guid));
    EXPECT_NE(first, CreateGuidString());

    const auto [found, appData] = GetFolderPathFallback(CSIDL_APPDATA);
    EXPECT_TRUE(found);
    EXPECT_TRUE(DirectoryExistsAnsi(appData)) << appData;

    WriteFile("c.txt");
    SetNtfsCompression(Path("c.txt"), true);  // refused by this file system: nothing happens
    SetNtfsCompression(Path("none.txt"), false);
    EXPECT_TRUE(Exists(Path("c.txt")));
}

TEST_F(FileUtilsTest, ModuleFileNameReportsShortBuffers)
{
    char full[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameSafe(nullptr, full, MAX_PATH);
    ASSERT_GT(length, 5u);
    ASSERT_NE(length, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(full).size(), length);
    EXPECT_EQ(GetParamStr(0), full);

    char small[6];
    EXPECT_EQ(GetModuleFileNameSafe(nullptr, small, sizeof small),
              static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(small), std::string(full, 5));
}

// Drive O: of the test prefix is a scratch folder holding a marker and "Linked", a host link to
// its folder "Kept" (the tests' fixture maps it): were a refusal missing, these removals would
// empty that folder and nothing else. The current folder is O:\Work, so a path rooted on the
// current drive, relative to the current folder or climbing out of it lands there as well.
TEST(FolderRemoval, DeleteFolderTreeLeavesTheRootsOfAMappedDriveAndLinksAlone)
{
    using testsupport::FileExists;
    if (!testsupport::IsFixtureDrive(L'O', L"system-drive-o.marker"))
        GTEST_SKIP() << "drive O: is not mapped to a scratch folder";
    ::CreateDirectoryW(L"O:\\Work", nullptr);
    testsupport::WriteWholeFile(L"O:\\root-canary.txt", {});
    testsupport::WriteWholeFile(L"O:\\Kept\\kept.txt", {});
    ASSERT_TRUE(FileExists(L"O:\\Linked\\kept.txt")) << "the fixture's link is missing";
    const testsupport::CurrentFolderScope work(L"O:\\Work");
    ASSERT_TRUE(work.Entered());

    for (const char* folder : {"O:\\", "O:", "o:/", "O:\\\\", "\\\\?\\O:\\", "\\\\.\\O:",
                               "O:\\Work\\..", "O:\\Work\\.\\..\\", "\\", "", ".", "..", "O:.",
                               "O:\\Linked", "O:\\Linked\\", "\\\\?\\O:\\Linked", "..\\Linked"}) {
        testsupport::WriteWholeFile(L"O:\\Work\\work.tmp", {});
        DeleteFolderTree(folder, true);
        EXPECT_TRUE(FileExists(L"O:\\root-canary.txt")) << folder;
        EXPECT_TRUE(FileExists(L"O:\\Kept\\kept.txt")) << folder;
        EXPECT_TRUE(FileExists(L"O:\\Work\\work.tmp")) << folder;
        EXPECT_TRUE(FileExists(L"O:\\system-drive-o.marker")) << folder;
    }
    // Named properly, the same folder is emptied; one reached through a link above it is not the
    // folder named, and keeps its files.
    DeleteFolderTree("O:\\Work", true);
    EXPECT_FALSE(FileExists(L"O:\\Work\\work.tmp"));
    EXPECT_TRUE(testsupport::FolderExists(L"O:\\Work"));
    ::CreateDirectoryW(L"O:\\Kept\\Sub", nullptr);
    testsupport::WriteWholeFile(L"O:\\Kept\\Sub\\sub.tmp", {});
    DeleteFolderTree("O:\\Linked\\Sub", true);
    EXPECT_TRUE(FileExists(L"O:\\Kept\\Sub\\sub.tmp"));
    EXPECT_TRUE(FileExists(L"O:\\Kept\\kept.txt"));
    EXPECT_TRUE(FileExists(L"O:\\root-canary.txt"));
}

}  // namespace
}  // namespace setup::engine
