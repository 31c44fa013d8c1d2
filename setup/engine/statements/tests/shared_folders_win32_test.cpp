// "Delete Files Recursive" against the folders every product or user shares, named in the
// spellings Windows and Wine accept for one folder.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/engine/statements/machine_queries_win32.h"
#include "setup/engine/statements/statements_files_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/statements_system_info.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/engine/system/folder_identity_win32.h"
#include "setup/engine/system/removal_target.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/engine/testing/system_info_fakes.h"
#include "setup/rtl/thread_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine::testing {
namespace {

using testsupport::ScratchFolder;

constexpr int kHklmRoot = 2;
constexpr const char* kWindowsVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kSharedRefusal = "is or holds a folder every product or user shares";

// Names resolved by the system as the setup resolves them; the shared folders are the ones
// "Get Folder Location" gives through the test's own machine answers and registry, which name
// copies in the scratch folder: should a refusal fail, only the copies lose their files.
class ScratchSharedFacts : public FakeSystemFacts
{
public:
    std::vector<ResolvedFolder> SpecialFolders() override
    {
        return ResolveSharedFolders(sharedNames);
    }
    ResolvedFolder ResolveFolder(const std::string& folder) override
    {
        return ResolveFolderName(folder);
    }
    std::vector<std::string> sharedNames;
};

class SharedFolderTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        ASSERT_TRUE(rtl::InitGuiThread());
        RegisterFileStatements(handlers,
                               Win32FileStatementServices(*Win32SystemStatementServices().wow64));
        const SystemInfoServices services{&facts, &machine, &registry, &wow64, &environment};
        RegisterSystemInfoStatements(handlers, services);
        PutMarkers();
        scratch.Write("Program Files\\Vendor\\App\\app.exe", "product");
        const std::string root = scratch.NarrowPath();
        registry.PutText(kHklmRoot, kWindowsVersionKey, "ProgramFilesDir", root + "Program Files");
        registry.PutText(kHklmRoot, kWindowsVersionKey, "CommonFilesDir",
                         root + "Program Files\\Common Files");
        machine.shellFolders[CSIDL_FAVORITES] = root + "Profile\\Favorites";
        facts.sharedNames = FolderLocationFolders(services);
        host.systemFacts = &facts;
        SetVariable("DIR", root.substr(0, root.size() - 1), "test");
    }
    void TearDown() override
    {
        rtl::DoneGuiThread();
        StatementTest::TearDown();
    }

    // The shared copies' files, made again before each spelling: a failed refusal of one
    // spelling must not hide how the next one fares.
    void PutMarkers() const
    {
        for (const char* folder :
             {"Program Files\\Common Files", "Program Files\\Vendor\\App", "Profile\\Favorites"})
            scratch.Make(folder);
        for (const char* file :
             {"Program Files\\marker.txt", "Program Files\\Common Files\\marker.txt",
              "Profile\\Favorites\\marker.url"})
            scratch.Write(file, "kept");
    }

    bool MarkersKept() const
    {
        return scratch.Read("Program Files\\marker.txt") == "kept" &&
               scratch.Read("Program Files\\Common Files\\marker.txt") == "kept" &&
               scratch.Read("Profile\\Favorites\\marker.url") == "kept";
    }

    ScratchFolder scratch;
    ScratchSharedFacts facts;
    FakeMachineQueries machine;
    FakeValueRegistry registry;
    FakeWow64Switch wow64;
    FakeExpander environment;
};

std::wstring ShortPathOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

std::string ShortNameOf(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    const std::wstring shortPath(buffer, length);
    return core::WideToAnsi(shortPath.substr(shortPath.find_last_of(L'\\') + 1));
}

// Wine's drive Z: names the host's root, so every folder of the prefix has a second name there.
std::string WineZAliasOf(const std::wstring& path)
{
    if (testsupport::UnixPathOf(L"Z:\\") != "/")
        return {};
    std::string alias = "Z:" + testsupport::UnixPathOf(path);
    std::replace(alias.begin(), alias.end(), '/', '\\');
    return alias;
}

// Every spelling of a shared folder is refused, each with a line in the trace log, and the
// folders keep their files; a product's own folder in Program Files is still emptied.
TEST_F(SharedFolderTest, EverySpellingOfASharedFolderIsRefused)
{
    const std::wstring& path = scratch.Path();
    const std::string drive = core::WideToAnsi(path.substr(0, 2));
    const std::string rooted = core::WideToAnsi(path.substr(2));
    const std::string alias = WineZAliasOf(path);
    const testsupport::CurrentFolderScope current(path);
    ASSERT_TRUE(current.Entered());
    struct Case
    {
        const char* what;
        std::string folder;
    };
    std::vector<Case> cases = {
        {"drive-relative", drive + "Program Files\\"},
        {"rooted", rooted + "\\Program Files\\"},
        {"short name under its long parent",
         "$DIR$\\Program Files\\" + ShortNameOf(path + L"\\Program Files\\Common Files") + "\\"},
        // The mask follows a backslash: a mask holding a forward one is refused for the mask.
        {"mixed separators and case", "$DIR$/PROGRAM FILES/.\\"},
        {"Favorites from Get Folder Location", "$FAV$"},
    };
    if (!alias.empty())
        cases.push_back({"Wine's Z: alias", alias + "\\Program Files\\"});
    else
        std::printf("no drive names the host's root: Wine's Z: alias not checked\n");
    Run({"Get Folder Location|FAV|3|FALSE"});
    ASSERT_EQ(GetVariable("FAV"), scratch.NarrowPath() + "Profile\\Favorites\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutMarkers();
        host.traces.clear();
        // The spelling reaches the copy: a refusal that fails empties it.
        const std::string folder = engine.Variables.NormalizePath(c.folder);
        ASSERT_NE(::GetFileAttributesA(
                      (folder + "marker" + (c.folder == "$FAV$" ? ".url" : ".txt")).c_str()),
                  INVALID_FILE_ATTRIBUTES)
            << folder;
        Run({"Delete Files Recursive|" + c.folder + "*.*"});
        EXPECT_TRUE(MarkersKept()) << folder;
        EXPECT_EQ(host.traces.size(), 1u) << folder;
        if (!host.traces.empty()) {
            EXPECT_NE(host.traces[0].find(kSharedRefusal), std::string::npos) << host.traces[0];
        }
    }

    PutMarkers();
    host.traces.clear();
    Run({"Delete Files Recursive|" + drive + "Program Files\\Vendor\\*.*"});
    EXPECT_TRUE(host.traces.empty());
    EXPECT_FALSE(testsupport::FolderExists(path + L"\\Program Files\\Vendor\\App"));
    EXPECT_TRUE(testsupport::FolderExists(path + L"\\Program Files\\Vendor"));
    EXPECT_TRUE(MarkersKept());
}

// The system's own list holds every folder "Get Folder Location" gives, the known folders that
// have no number (Downloads) and the profiles of the profile list with their usual folders. They
// are judged only: nothing of theirs is walked.
TEST(SharedFolders, TheSystemsListHoldsEveryFolderOfItsKinds)
{
    ISystemFacts& system = ProcessSystemFacts();
    const DWORD start = ::GetTickCount();
    const std::vector<ResolvedFolder> shared = system.SpecialFolders();
    std::printf("%u shared folders resolved in %lu ms\n", static_cast<unsigned>(shared.size()),
                ::GetTickCount() - start);
    const auto expectShared = [&](const std::string& folder) {
        if (folder.size() <= 3)
            return;  // a drive's root (the boot folder, a CD): refused as a root
        EXPECT_TRUE(IsOrHoldsSharedFolder(system.ResolveFolder(folder), shared)) << folder;
    };
    // Not independent: "Get Folder Location"'s folders as the list itself gathers them, so that
    // a folder of theirs the list leaves out is seen.
    for (const std::string& folder : FolderLocationFolders(Win32SystemInfoServices()))
        expectShared(folder);

    // Independent from here on: each folder read here from the system itself (the shell's folder
    // numbers, the Downloads known folder, the profile list's folder, a profile's usual folders),
    // so that a folder that the list and "Get Folder Location" both lose is seen as well.
    constexpr int kKinds[] = {
        CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_PERSONAL,         CSIDL_COMMON_DOCUMENTS,
        CSIDL_FAVORITES,        CSIDL_MYMUSIC,
        CSIDL_MYPICTURES,       CSIDL_MYVIDEO,
        CSIDL_STARTMENU,        CSIDL_COMMON_STARTMENU,
        CSIDL_PROGRAMS,         CSIDL_COMMON_PROGRAMS,
        CSIDL_STARTUP,          CSIDL_COMMON_STARTUP,
        CSIDL_APPDATA,          CSIDL_COMMON_APPDATA,
        CSIDL_LOCAL_APPDATA,    CSIDL_FONTS,
        CSIDL_TEMPLATES,        CSIDL_SENDTO,
        CSIDL_RECENT,           CSIDL_COOKIES,
        CSIDL_INTERNET_CACHE,   CSIDL_PROFILE,
        CSIDL_PROGRAM_FILES,    CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_WINDOWS,          CSIDL_SYSTEM,
    };
    for (const int kind : kKinds) {
        char folder[MAX_PATH] = {};
        if (::SHGetFolderPathA(nullptr, kind, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
            std::printf("special folder %d has no path here: not checked\n", kind);
            continue;
        }
        expectShared(folder);
    }
    PWSTR downloads = nullptr;
    if (SUCCEEDED(
            ::SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DONT_VERIFY, nullptr, &downloads)))
        expectShared(core::WideToAnsi(downloads));
    ::CoTaskMemFree(downloads);
    char profiles[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    ASSERT_EQ(
        ::RegGetValueA(HKEY_LOCAL_MACHINE,
                       "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                       "ProfilesDirectory", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                       nullptr, profiles, &size),
        ERROR_SUCCESS);
    char expanded[MAX_PATH] = {};
    ::ExpandEnvironmentStringsA(profiles, expanded, MAX_PATH);
    expectShared(expanded);
    char profile[MAX_PATH] = {};
    ASSERT_EQ(::SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, 0, profile), S_OK);
    for (const char* below : {"\\Favorites\\", "\\Downloads\\", "\\Saved Games\\"}) {
        EXPECT_TRUE(
            IsOrHoldsSharedFolder(system.ResolveFolder(std::string(profile) + below), shared))
            << below;
    }
    EXPECT_FALSE(IsOrHoldsSharedFolder(
        system.ResolveFolder(std::string(profile) + "\\Favorites\\Vendor\\"), shared));
}

std::string ShellFolder(int folder)
{
    char path[MAX_PATH] = {};
    return ::SHGetFolderPathA(nullptr, folder, nullptr, 0, path) == S_OK ? path : std::string();
}

// The folders Windows keeps inside its own, the program-files folders and the all-users data,
// which no shell folder names, are shared too, in any spelling and by short name where they
// exist; a product's folder inside one of them is not.
TEST(SharedFolders, TheSystemsListHoldsTheFoldersWindowsKeeps)
{
    ISystemFacts& system = ProcessSystemFacts();
    const std::vector<ResolvedFolder> shared = system.SpecialFolders();
    const std::string windows = ShellFolder(CSIDL_WINDOWS);
    const std::string systemFolder = ShellFolder(CSIDL_SYSTEM);
    const std::string commonFiles = ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
    const std::string programData = ShellFolder(CSIDL_COMMON_APPDATA);
    const std::string programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
    ASSERT_TRUE(!windows.empty() && !systemFolder.empty() && !commonFiles.empty() &&
                !programData.empty() && !programFiles.empty());
    const std::vector<std::string> kept = {
        windows + "\\Installer",
        windows + "\\WinSxS",
        windows + "\\assembly",
        windows + "\\Microsoft.NET",
        windows + "\\Temp",
        systemFolder + "\\drivers",
        windows.substr(0, 2) + "\\$Recycle.Bin",
        commonFiles + "\\Microsoft Shared",
        commonFiles + "\\System",
        programData + "\\Package Cache",
        programData + "\\Microsoft",
        programFiles + "\\WindowsApps",
    };
    int shortNames = 0;
    for (const std::string& folder : kept) {
        std::string spelled = folder + "\\.\\";
        std::transform(spelled.begin(), spelled.end(), spelled.begin(), [](char c) {
            return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        });
        EXPECT_TRUE(IsOrHoldsSharedFolder(system.ResolveFolder(spelled), shared)) << spelled;
        const std::string shortName = core::WideToAnsi(ShortPathOf(core::AnsiToWide(folder)));
        if (!shortName.empty() && shortName != folder) {
            ++shortNames;
            EXPECT_TRUE(IsOrHoldsSharedFolder(system.ResolveFolder(shortName), shared))
                << shortName;
        }
        EXPECT_FALSE(IsOrHoldsSharedFolder(system.ResolveFolder(folder + "\\Vendor\\"), shared))
            << folder;
    }
    std::printf("%d of the folders Windows keeps judged by a short name too\n", shortNames);
}

}  // namespace
}  // namespace setup::engine::testing
