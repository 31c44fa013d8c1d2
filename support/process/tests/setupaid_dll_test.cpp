// The process helpers through the library's exports, against processes the test starts itself and
// an App Paths entry in a scratch copy of HKEY_LOCAL_MACHINE.
#include "core/unique_handle.h"
#include "tests/support/process_start_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns the directory of the running test plus fileName. When the path has no separator, the
// npos + 1 wrap leaves only the bare name.
std::wstring BesideTest(const wchar_t* fileName)
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path = exe;
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + fileName;
}

// Loads Setupaid.dll from beside the test and binds its four exports by name; a failed load or
// bind stops each test before its body. The Outlook export is called as __cdecl, the others as
// WINAPI.
class SetupaidDll : public ::testing::Test
{
protected:
    using ByName = int(WINAPI*)(const char*);
    using Gently = BOOL(WINAPI*)(int);
    using Outlook = int(__cdecl*)();

    void SetUp() override
    {
        m_module.Reset(::LoadLibraryW(BesideTest(L"Setupaid.dll").c_str()));
        ASSERT_TRUE(m_module);
        m_exitProgram =
            reinterpret_cast<ByName>(::GetProcAddress(m_module.Get(), "VNTExitProgram"));
        m_nrInstances =
            reinterpret_cast<ByName>(::GetProcAddress(m_module.Get(), "VNTNrInstances"));
        m_gently =
            reinterpret_cast<Gently>(::GetProcAddress(m_module.Get(), "VNTExitProgramGently"));
        m_outlook =
            reinterpret_cast<Outlook>(::GetProcAddress(m_module.Get(), "VNTOutlookVersion"));
        ASSERT_TRUE(m_exitProgram && m_nrInstances && m_gently && m_outlook);
    }

    // Only sleepers still running are ended, with exit code 99, so a test that fails midway does
    // not leave processes running behind it.
    void TearDown() override
    {
        for (core::UniqueProcess& p : m_started) {
            if (::WaitForSingleObject(p.Get(), 0) == WAIT_TIMEOUT)
                ::TerminateProcess(p.Get(), 99);
        }
    }

    // The quoted path keeps working when the test's directory contains spaces. The fixture owns
    // the handle, so the returned raw handle stays valid while the fixture lives. On failure it
    // records a nonfatal failure and returns null.
    HANDLE StartSleeper(const wchar_t* mode)
    {
        testsupport::StartedProcess started = testsupport::StartProcess(
            {}, L"\"" + BesideTest(L"setupaid_sleeper.exe") + L"\" " + mode);
        if (!started) {
            ADD_FAILURE() << started.failure;
            return nullptr;
        }
        m_started.push_back(std::move(started.process));
        return m_started.back().Get();
    }

    static DWORD ExitCodeAfterEnd(HANDLE process)
    {
        // After ten seconds without an end it returns STILL_ACTIVE, which matches none of the
        // expected exit codes. A process that does not end then fails the check instead of hanging
        // the test.
        if (::WaitForSingleObject(process, 10000) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = 0;
        ::GetExitCodeProcess(process, &code);
        return code;
    }

    core::UniqueModule m_module;
    ByName m_exitProgram = nullptr;
    ByName m_nrInstances = nullptr;
    Gently m_gently = nullptr;
    Outlook m_outlook = nullptr;
    std::vector<core::UniqueProcess> m_started;
};

TEST_F(SetupaidDll, ExportsSitAtTheirOrdinals)
{
    const char* names[] = {"VNTExitProgram", "VNTNrInstances", "VNTExitProgramGently",
                           "VNTOutlookVersion"};
    // Ordinal n must resolve to the same address as names[n - 1], so ordinals 1 to 4 follow the
    // order of the array.
    for (int ordinal = 1; ordinal <= 4; ++ordinal)
        EXPECT_EQ(::GetProcAddress(m_module.Get(), MAKEINTRESOURCEA(ordinal)),
                  ::GetProcAddress(m_module.Get(), names[ordinal - 1]));
}

TEST_F(SetupaidDll, CountsAndEndsTwoSleepersByNameInAnyCase)
{
    // With no sleeper running the count is 0, not -1, because the snapshot holds at least the test
    // process itself.
    EXPECT_EQ(m_nrInstances("setupaid_sleeper.exe"), 0);
    EXPECT_EQ(m_exitProgram("setupaid_sleeper.exe"), 1);  // nothing to end is success
    HANDLE first = StartSleeper(L"sleep");
    HANDLE second = StartSleeper(L"sleep");
    ASSERT_TRUE(first && second);

    EXPECT_EQ(m_nrInstances("setupaid_sleeper.exe"), 2);
    EXPECT_EQ(m_nrInstances("SETUPAID_Sleeper.EXE"), 2);
    // The name must match as a whole, so leaving off the extension finds nothing.
    EXPECT_EQ(m_nrInstances("setupaid_sleeper"), 0);
    EXPECT_EQ(m_nrInstances(nullptr), -1);

    EXPECT_EQ(m_exitProgram("SetupAid_Sleeper.exe"), 1);
    EXPECT_EQ(ExitCodeAfterEnd(first), 1u);
    EXPECT_EQ(ExitCodeAfterEnd(second), 1u);
    EXPECT_EQ(m_nrInstances("setupaid_sleeper.exe"), 0);
}

TEST_F(SetupaidDll, GentleExitWithoutTheWindowPostsToTheCallersOwnQueue)
{
    ASSERT_EQ(::FindWindowW(L"Vontar Mailvane", nullptr), nullptr);
    MSG message;
    // Drains the queue, so the WM_CLOSE found below can only come from the gentle exit.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(m_gently(0));
    // A window handle of -1 makes PeekMessage return only messages that have no window, which is
    // the kind a post to a null window queues on the thread.
    ASSERT_TRUE(::PeekMessageW(&message, reinterpret_cast<HWND>(-1), WM_CLOSE, WM_CLOSE,
                               PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
}

// Needs an X display for the top-level window; CTest runs it a second time with the session's one.
TEST_F(SetupaidDll, GentleExitClosesTheMailWindow)
{
    if (::GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
        GTEST_SKIP() << "no display for a top-level window";
    HANDLE sleeper = StartSleeper(L"window");
    ASSERT_TRUE(sleeper);
    HWND window = nullptr;
    // Polls up to 300 times with 100 ms waits, about 30 seconds in all, and leaves the loop as
    // soon as the window appears.
    for (int i = 0; i < 300 && !window; ++i) {
        if (::WaitForSingleObject(sleeper, 100) == WAIT_OBJECT_0) {
            // 3: the sleeper could make no window; any other end is no lack of a display.
            ASSERT_EQ(ExitCodeAfterEnd(sleeper), 3u) << "the sleeper ended before its window";
            GTEST_SKIP() << "no display for a top-level window";
        }
        window = ::FindWindowW(L"Vontar Mailvane", nullptr);
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(m_gently(12345));
    // Once the posted WM_CLOSE reaches its window, the sleeper must end with exit code 7.
    EXPECT_EQ(ExitCodeAfterEnd(sleeper), 7u);
}

class SetupaidOutlook : public SetupaidDll
{
protected:
    void SetUp() override
    {
        // The scratch name is set first, so TearDown can remove the key whichever step of SetUp
        // failed.
        m_scratchName = L"Software\\SetupaidTests\\" + std::to_wstring(::GetCurrentProcessId());
        SetupaidDll::SetUp();
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, m_scratchName.c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, m_scratch.Put(), nullptr),
                  ERROR_SUCCESS);
        // HKEY_LOCAL_MACHINE now resolves to the scratch key in the user's hive, so the App Paths
        // entry the library reads is the one RegisterOutlook writes.
        ASSERT_EQ(::RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_scratch.Get()), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        m_scratch.Reset();
        // The override was lifted before this removal, so m_scratchName resolves under the real
        // HKEY_CURRENT_USER. The base TearDown then ends any leftover sleepers.
        testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, m_scratchName);
        SetupaidDll::TearDown();
    }

    // Writes the App Paths entry; a null path leaves the key without a default value. What went
    // before is cleared in the scratch key behind the redirected HKEY_LOCAL_MACHINE, never
    // through HKEY_LOCAL_MACHINE itself.
    void RegisterOutlook(const std::wstring* path)
    {
        ASSERT_TRUE(
            testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, m_scratchName + L"\\SOFTWARE"));
        core::UniqueKey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                                    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"
                                    L"OUTLOOK.EXE",
                                    0, nullptr, 0, KEY_WRITE, nullptr, key.Put(), nullptr),
                  ERROR_SUCCESS);
        if (path) {
            // The size counts the terminating zero as well, two bytes for each wide character.
            ASSERT_EQ(::RegSetValueExW(key.Get(), nullptr, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(path->c_str()),
                                       static_cast<DWORD>((path->size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        }
    }

    std::wstring m_scratchName;
    core::UniqueKey m_scratch;
};

TEST_F(SetupaidOutlook, ReadsTheMajorVersionOfTheRegisteredExecutable)
{
    EXPECT_EQ(m_outlook(), -1);  // no App Paths entry at all

    const std::wstring fixture = BesideTest(L"setupaid_version_fixture.dll");
    const std::wstring noVersion = BesideTest(L"setupaid_sleeper.exe");
    const std::wstring missingFile = BesideTest(L"no_such_outlook.exe");
    const std::wstring tooLong = L"C:\\" + std::wstring(257, L'x');  // 260 characters: 522 bytes
    struct Case
    {
        const std::wstring* path;
        int expected;
    };
    // The cases cover a fixture library with major version 12, the sleeper with no version
    // resource, a path to no file, and a path too long for the 520-byte buffer. The last case
    // leaves the key without a default value.
    const Case cases[] = {
        {&fixture, 12}, {&noVersion, -1}, {&missingFile, -1}, {&tooLong, -1}, {nullptr, -1},
    };
    for (const Case& c : cases) {
        RegisterOutlook(c.path);
        // The streamed path length tells which case failed, with 0 for the case that has no path.
        EXPECT_EQ(m_outlook(), c.expected) << (c.path ? c.path->size() : 0);
    }
}

}  // namespace
