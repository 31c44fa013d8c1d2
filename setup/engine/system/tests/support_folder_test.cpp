#include "setup/engine/system/support_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#ifdef _WIN32
#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/unique_handle.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/scratch_folder_win32.h"
#endif

namespace {

using namespace setup::engine;

TEST(ClaimSupportDir, TakesTheFirstFolderItCreates)
{
    std::set<std::string> existing = {"C:\\Temp\\qbr1", "C:\\Temp\\qbr2", "C:\\Temp\\qbr4"};
    auto create = [&](const std::string& folder) {
        return existing.insert(folder).second ? CreateFolderResult::Created
                                              : CreateFolderResult::AlreadyExists;
    };
    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\", create), "C:\\Temp\\qbr3\\");
    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\", create), "C:\\Temp\\qbr5\\");

    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\",
                              [](const std::string&) { return CreateFolderResult::Failed; }),
              std::nullopt);
    EXPECT_EQ(ClaimSupportDir("C:\\Temp\\",
                              [](const std::string&) { return CreateFolderResult::AlreadyExists; }),
              std::nullopt);
}

// Closed to every other user's writes; read by the desktop's own user, who runs the programs and
// opens the documents the script hands over: another account, or the running one without the
// administrators' rights its shell's token lacks.
TEST(SupportFolderRules, TheDesktopsUserReadsAndNobodyElseWrites)
{
    using core::Access;
    using core::DesktopUser;
    using core::Trustee;
    const core::AccessRule system{Trustee::System, Access::Full};
    const core::AccessRule administrators{Trustee::Administrators, Access::Full};
    const core::AccessRule running{Trustee::RunningUser, Access::Full};
    const core::AccessRule runningReads{Trustee::RunningUser, Access::ReadAndRun};
    const core::AccessRule desktopReads{Trustee::DesktopUser, Access::ReadAndRun};
    struct Case
    {
        bool administrator;
        DesktopUser desktop;
        std::vector<core::AccessRule> expected;
    };
    const Case cases[] = {
        {true, DesktopUser::None, {system, administrators}},
        {true, DesktopUser::RunningAccount, {system, administrators, runningReads}},
        {true, DesktopUser::OtherAccount, {system, administrators, desktopReads}},
        {false, DesktopUser::None, {system, administrators, running}},
        {false, DesktopUser::RunningAccount, {system, administrators, running}},
        {false, DesktopUser::OtherAccount, {system, administrators, running, desktopReads}},
    };
    for (const Case& c : cases) {
        const core::FolderRules rules = SupportFolderRules(c.administrator, c.desktop);
        EXPECT_TRUE(rules.inheritsNothing);
        EXPECT_EQ(rules.rules, c.expected) << c.administrator << static_cast<int>(c.desktop);
    }
}

#ifdef _WIN32
// A folder held as the run holds its temporary folder, to make the support folder in.
core::UniqueFile HeldFolder(const std::string& folder)
{
    return core::UniqueFile(::CreateFileA(folder.c_str(), core::kHeldFolderAccess,
                                          core::kHeldFolderShare, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

TEST(ClaimSupportDir, ConcurrentSetupsGetFoldersOfTheirOwn)
{
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "support-folder-test\\";
    ::CreateDirectoryA(root.c_str(), nullptr);

    std::mutex lock;
    std::vector<std::string> claimed;
    std::vector<std::thread> setups;
    for (int i = 0; i < 8; ++i)
        setups.emplace_back([&] {
            const core::UniqueFile temp = HeldFolder(root);
            const auto folder = ClaimSupportDir(root, temp.Get());
            std::lock_guard guard(lock);
            claimed.push_back(folder.value_or(""));
        });
    for (auto& setup : setups)
        setup.join();

    const std::set<std::string> distinct(claimed.begin(), claimed.end());
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(distinct.count(""), 0u);
    for (const auto& folder : claimed)
        ::RemoveDirectoryA(folder.c_str());
    ::RemoveDirectoryA(root.c_str());
}

// The account of a process's token, as text ("S-1-5-..."); empty when it cannot be read.
std::string TokenAccount(HANDLE process)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &raw))
        return {};
    const core::UniqueKernelHandle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    char* text = nullptr;
    if (size == 0 || !::GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size) ||
        !::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text))
        return {};
    const std::string account = text;
    ::LocalFree(text);
    return account;
}

// Whose the desktop is, read here from the shell's own token: the process of the shell's window.
core::DesktopUser DesktopUserAsTheShellsTokenSays()
{
    DWORD shellProcess = 0;
    const HWND shell = ::GetShellWindow();
    if (shell == nullptr || ::GetWindowThreadProcessId(shell, &shellProcess) == 0)
        return core::DesktopUser::None;
    const core::UniqueKernelHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, shellProcess));
    const std::string desktop = process ? TokenAccount(process.Get()) : std::string();
    if (desktop.empty())
        return core::DesktopUser::None;
    return desktop == TokenAccount(::GetCurrentProcess()) ? core::DesktopUser::RunningAccount
                                                          : core::DesktopUser::OtherAccount;
}

// A shell window of this process's own for the object's time where the desktop has none (Wine's
// desktop): Windows' desktop always has its shell, whose account reads what a run hands over.
class ShellWindowWhereNone
{
public:
    ShellWindowWhereNone()
    {
        if (::GetShellWindow() != nullptr)
            return;
        m_window = ::CreateWindowExW(0, L"STATIC", L"shell", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr);
        // Exported by user32 but in no header.
        using SetShellWindowFunction = BOOL(WINAPI*)(HWND);
        const auto setShellWindow =
            reinterpret_cast<SetShellWindowFunction>(reinterpret_cast<void*>(
                ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetShellWindow")));
        if (m_window != nullptr && (setShellWindow == nullptr || !setShellWindow(m_window))) {
            ::DestroyWindow(m_window);
            m_window = nullptr;
        }
    }
    ~ShellWindowWhereNone()
    {
        if (m_window != nullptr)
            ::DestroyWindow(m_window);
    }
    ShellWindowWhereNone(const ShellWindowWhereNone&) = delete;
    // Whether the desktop has a shell window now, its own or this one.
    bool Present() const { return ::GetShellWindow() != nullptr; }
    ShellWindowWhereNone& operator=(const ShellWindowWhereNone&) = delete;

private:
    HWND m_window = nullptr;
};

// Under the temporary folder of a run as SYSTEM every user may make names, which a folder made
// there inherits unless it has access rules of its own: every folder tried is asked for them, and
// the folder made reads back with them as far as the system keeps a folder's rules. The desktop's
// user, who reads what the run hands over, is among them as the shell's token names it: where the
// desktop has a shell window, its account is known.
TEST(ClaimSupportDir, TheFolderHasAccessRulesOfItsOwn)
{
    const ShellWindowWhereNone shell;
    const core::DesktopUser desktop = DesktopUserAsTheShellsTokenSays();
    if (!shell.Present()) {
        std::printf(
            "not checked: the desktop's user among the support folder's rules (the "
            "desktop has no shell window, and none can be set)\n");
    } else {
        EXPECT_NE(desktop, core::DesktopUser::None) << "the shell's account cannot be read";
    }
    testsupport::ScratchFolder scratch;
    scratch.Make("qbr1");
    std::vector<std::optional<core::FolderRules>> asked;
    const auto recording = [&](void* parent, const std::wstring& path, core::UniqueFile& folder,
                               const core::FolderRules* rules) {
        asked.push_back(rules != nullptr ? std::optional(*rules) : std::nullopt);
        return core::MakeFolderOnWay(parent, path, folder, rules);
    };
    core::UniqueFile opened;
    const core::UniqueFile temp = HeldFolder(scratch.NarrowPath());
    const auto folder = ClaimSupportDir(scratch.NarrowPath(), temp.Get(), &opened, recording);
    EXPECT_EQ(folder, scratch.NarrowPath() + "qbr2\\");
    ASSERT_TRUE(opened);
    const core::FolderRules own = SupportFolderRules(core::RunningAsAdministrator(), desktop);
    EXPECT_EQ(asked, (std::vector<std::optional<core::FolderRules>>{own, own}));
    EXPECT_EQ(testsupport::WrongRulesReadBack(scratch / L"qbr2", scratch.Path(), own,
                                              "the support folder"),
              "");
}
#endif

}  // namespace
