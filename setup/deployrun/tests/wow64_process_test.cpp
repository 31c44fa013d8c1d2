// Deployrun as a process on 64-bit Windows: the registry view, the system and program folders and
// the file-system redirection that a "Win32" target and an x64 target (after "Set 64 Bit Mode")
// get. The shipped 32-bit program runs under WOW64 and reaches both halves of the system; a
// 64-bit build is not under WOW64 and always sees the native half. Each expectation states both.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/unique_handle.h"
#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/scratch_removal_win32.h"

namespace {

using namespace setup::deployrun::testing;

constexpr const char* kTestRoot = "SOFTWARE\\Vontar Deployrun View Test";

bool UnderWow64()
{
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

// One key of the test in one registry view: value "View" names the view, and `withChild` gives
// it a sub-key.
void CreateViewKey(REGSAM view, const std::string& name, bool withChild)
{
    const std::string path = std::string(kTestRoot) + "\\" + name;
    core::UniqueKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                KEY_ALL_ACCESS | view, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS)
        << path;
    const std::string text = view == KEY_WOW64_32KEY ? "32" : "64";
    ::RegSetValueExA(key.Get(), "View", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
    if (withChild) {
        core::UniqueKey child;
        ASSERT_EQ(::RegCreateKeyExA(key.Get(), "Child", 0, nullptr, 0, KEY_ALL_ACCESS | view,
                                    nullptr, child.Put(), nullptr),
                  ERROR_SUCCESS);
    }
}

bool KeyExists(REGSAM view, const std::string& name)
{
    const std::string path = std::string(kTestRoot) + "\\" + name;
    core::UniqueKey key;
    return ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, key.Put()) ==
           ERROR_SUCCESS;
}

// Removes the test's keys from one view, children first; a key that is already gone is fine.
void RemoveViewKeys(REGSAM view)
{
    for (const char* name : {"Key\\Child", "Tree32\\Child", "Tree64\\Child", "Key", "Tree32",
                             "Tree64", "Leaf64", "Only64"}) {
        const std::string path = std::string(kTestRoot) + "\\" + name;
        ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), view, 0);
    }
    ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kTestRoot, view, 0);
}

std::string ProgramFilesIn(REGSAM view)
{
    core::UniqueKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                        KEY_READ | view, key.Put()) != ERROR_SUCCESS)
        return {};
    char text[MAX_PATH] = {};
    DWORD size = sizeof text - 1;
    if (::RegQueryValueExA(key.Get(), "ProgramFilesDir", nullptr, nullptr,
                           reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return {};
    return std::string(text) + "\\";
}

std::string WithSlash(std::string folder)
{
    return folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
}

// The native system folder as this process reaches it: through "Sysnative" under WOW64.
std::string NativeSystemFolder(bool wow64)
{
    char windows[MAX_PATH] = {};
    ::GetWindowsDirectoryA(windows, MAX_PATH);
    return WithSlash(windows) + (wow64 ? "Sysnative\\" : "System32\\");
}

// A library of the native system folder that the WOW64 system folder does not have.
std::string NativeOnlyLibrary(bool wow64)
{
    char wow64Folder[MAX_PATH] = {};
    if (::GetSystemWow64DirectoryA(wow64Folder, MAX_PATH) == 0)
        return {};
    WIN32_FIND_DATAA found{};
    const HANDLE search =
        ::FindFirstFileA((NativeSystemFolder(wow64) + "*.dll").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::string name;
    do {
        if (::GetFileAttributesA((WithSlash(wow64Folder) + found.cFileName).c_str()) ==
            INVALID_FILE_ATTRIBUTES) {
            name = found.cFileName;
            break;
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return name;
}

class DeployrunWow64Test : public DeployrunProcessTest
{
protected:
    void SetUp() override
    {
        DeployrunProcessTest::SetUp();
        TearDownKeys();
        for (REGSAM view : {REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)}) {
            CreateViewKey(view, "Key", true);
            CreateViewKey(view, "Tree32", true);
            CreateViewKey(view, "Tree64", true);
            CreateViewKey(view, "Leaf64", false);
        }
        CreateViewKey(KEY_WOW64_64KEY, "Only64", false);
    }
    void TearDown() override
    {
        TearDownKeys();
        DeployrunProcessTest::TearDown();
    }
    static void TearDownKeys()
    {
        RemoveViewKeys(KEY_WOW64_32KEY);
        RemoveViewKeys(KEY_WOW64_64KEY);
    }
};

TEST_F(DeployrunWow64Test, EachTargetPlatformReachesItsHalfOfTheSystem)
{
    const bool wow64 = UnderWow64();
    const std::string library = NativeOnlyLibrary(wow64);
    ASSERT_FALSE(library.empty()) << "no library found only in the native system folder";
    char systemFolder[MAX_PATH] = {};
    ::GetSystemDirectoryA(systemFolder, MAX_PATH);
    const std::string nativeLibrary = WithSlash(systemFolder) + library;
    const std::string key = std::string(kTestRoot) + "\\";

    // The same statements for each target; the second half after "Set 64 Bit Mode" x64.
    std::string statements;
    for (const char* target : {"WIN32", "X64"}) {
        const std::string t = target;
        if (t == "X64")
            statements += "Set 64 Bit Mode | FALSE | FALSE | TRUE\n";
        statements += "Get System Settings | WOW_" + t + " | 65\n";
        statements += "Read Registry | READ_" + t + " | 2 | " + key + "Key | View\n";
        statements += "Check Registry | CHECK_" + t + " | 2 | " + key + "Only64 | View\n";
        statements += "Get Folder Location | SYSTEM_" + t + " | 23 | FALSE\n";
        statements += "Get Folder Location | PROGRAMS_" + t + " | 20 | FALSE\n";
        statements += "Does File/Folder Exist | NATIVE_" + t + " | " + nativeLibrary + " | TRUE\n";
    }
    // Deleting keys as each target: the x64 target's delete under WOW64 leaves a key with
    // sub-keys, and only the target's own view loses anything.
    statements = "Delete Registry | 2 | " + key + "Tree32 | | TRUE\n" + statements +
                 "Delete Registry | 2 | " + key + "Tree64 | | TRUE\n" + "Delete Registry | 2 | " +
                 key + "Leaf64 | | TRUE\n" + SaveStatement();

    const testsupport::ProcessResult result = Run(Write(Image(statements, PluginProject())), "/qn");
    ASSERT_EQ(result.exitCode, 0u);
    const auto saved = Saved();
    auto value = [&](const std::string& name) {
        return saved.count(name) ? saved.at(name) : "(none)";
    };

    const std::string wow = wow64 ? "TRUE" : "FALSE";
    char wow64Folder[MAX_PATH] = {};
    ::GetSystemWow64DirectoryA(wow64Folder, MAX_PATH);
    const std::string nativeSystem = WithSlash(systemFolder);
    const std::string programs64 = ProgramFilesIn(KEY_WOW64_64KEY);
    const std::string programs32 = ProgramFilesIn(KEY_WOW64_32KEY);
    ASSERT_FALSE(programs64.empty());
    ASSERT_NE(programs32, programs64) << "the prefix has one program-files folder only";

    EXPECT_EQ(value("WOW_WIN32"), wow);
    EXPECT_EQ(value("WOW_X64"), wow);
    // A "Win32" target reads the 32-bit view under WOW64; without WOW64 there is one view.
    EXPECT_EQ(value("READ_WIN32"), wow64 ? "32" : "64");
    EXPECT_EQ(value("READ_X64"), "64");
    EXPECT_EQ(value("CHECK_WIN32"), wow64 ? "NO$KEY" : "64");
    EXPECT_EQ(value("CHECK_X64"), "64");
    EXPECT_EQ(value("SYSTEM_WIN32"), wow64 ? WithSlash(wow64Folder) : nativeSystem);
    EXPECT_EQ(value("SYSTEM_X64"), nativeSystem);
    EXPECT_EQ(value("PROGRAMS_WIN32"), wow64 ? programs32 : programs64);
    EXPECT_EQ(value("PROGRAMS_X64"), programs64);
    // With redirection on, a "Win32" target's system folder is the WOW64 one.
    EXPECT_EQ(value("NATIVE_WIN32"), wow64 ? "FALSE" : "TRUE");
    EXPECT_EQ(value("NATIVE_X64"), "TRUE");

    const REGSAM win32View = wow64 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    const REGSAM otherView = wow64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    EXPECT_FALSE(KeyExists(win32View, "Tree32"));
    EXPECT_TRUE(KeyExists(otherView, "Tree32"));
    EXPECT_EQ(KeyExists(KEY_WOW64_64KEY, "Tree64"), wow64);
    EXPECT_TRUE(KeyExists(KEY_WOW64_32KEY, "Tree64"));
    EXPECT_FALSE(KeyExists(KEY_WOW64_64KEY, "Leaf64"));
    EXPECT_TRUE(KeyExists(KEY_WOW64_32KEY, "Leaf64"));
}

}  // namespace
