// The system-information statements over the real facts of the machine (Wine under test).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/unique_handle.h"

#include "setup/engine/statements/hypervisor_probe_win32.h"
#include "setup/engine/statements/machine_queries_win32.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/engine/testing/statements_test_support.h"

namespace setup::engine::testing {
namespace {

class RealSystemInfoTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        RegisterSystemInfoStatements(handlers, Win32SystemInfoServices());
    }
    // Clears all variables first, so a statement that writes nothing leaves R empty instead of
    // showing an earlier answer.
    std::string Answer(const std::string& line)
    {
        ClearVariables();
        Run({line});
        return GetVariable("R");
    }
    std::string Folder(int number, bool allUsers)
    {
        return Answer("Get Folder Location|R|" + std::to_string(number) + "|" +
                      (allUsers ? "TRUE" : "FALSE"));
    }
};

// Reads a REG_SZ value under HKLM's CurrentVersion key. It returns "" on any failure, including
// another value type or one longer than MAX_PATH bytes. The zeroed buffer and the byte size leave
// room for a terminator.
std::string RegistryText(const char* valueName)
{
    char buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof(buffer);
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                       valueName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}

// A 32-bit test program on 64-bit Windows runs under WOW64, a 64-bit one never does.
bool UnderWow64()
{
    BOOL wow64 = FALSE;
    // A failing IsWow64Process counts as not WOW64.
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

// Builds the built-in Administrators SID and asks CheckTokenMembership with a null token, so the
// calling thread's effective token decides. The SID is freed before returning, and either call
// failing answers false.
bool InAdministratorsGroup()
{
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                    0, 0, 0, 0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    const BOOL checked = ::CheckTokenMembership(nullptr, administrators, &member);
    ::FreeSid(administrators);
    return checked && member;
}

// HasAdminRights, and with it the interpreter's ALLUSERS default, rests on this answer; Wine's
// token holds the group enabled.
TEST(Win32SystemFacts, AdministratorAsTheTokenHoldsIt)
{
    EXPECT_EQ(IsAdministrator(ProcessSystemFacts()), InAdministratorsGroup());
}

TEST_F(RealSystemInfoTest, FactsOfTheRunningWindows)
{
    ISystemFacts& facts = ProcessSystemFacts();
    const OsVersionInfo version = GetOsVersionInfo(facts);
    EXPECT_TRUE(version.nt);
    EXPECT_GE(version.major, 6u);
    EXPECT_EQ(Answer("Get System Settings|R|18"), "TRUE");
    EXPECT_EQ(Answer("Get System Settings|R|24"), "TRUE");
    EXPECT_EQ(Answer("Get System Settings|R|17"), "FALSE");
    EXPECT_EQ(Answer("Get System Settings|R|65"), UnderWow64() ? "TRUE" : "FALSE");
    EXPECT_EQ(Answer("Get System Settings|R|75"), "AMD64");
    EXPECT_EQ(Answer("Get System Settings|R|63"), GroupWord(facts));
    EXPECT_EQ(Answer("Get System Settings|R|77"), facts.IsProcessElevated() ? "TRUE" : "FALSE");
    EXPECT_EQ(Answer("Get System Settings|R|1"), "TRUE");
    // The service pack level must match the one read through the same facts object.
    EXPECT_EQ(Answer("Get OS or SP Level|R|FALSE"), std::to_string(version.servicePack));

    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size is given in characters, including room for the terminator.
    DWORD length = sizeof(computer);
    ASSERT_TRUE(::GetComputerNameA(computer, &length));
    EXPECT_EQ(Answer("Get System Settings|R|61"), computer);
    EXPECT_FALSE(Answer("Get System Settings|R|60").empty());

    const ScreenFacts screen = facts.Screen();
    EXPECT_GT(screen.width, 0);
    EXPECT_GT(screen.bitsPerPixel, 0);
    // The language answers are a number and a name, or both empty when no resource is there.
    const std::string id = Answer("Get System Settings|R|33");
    const std::string name = Answer("Get System Settings|R|34");
    EXPECT_EQ(id.empty(), name.empty()) << id << " " << name;
}

// A machine value of another type than text, put back as it was afterwards.
class OddMachineValue
{
public:
    // Creates or opens the key with full access, which needs write rights to HKLM. It then saves
    // the existing value's type and bytes, sizing the buffer with a first query. Finally it
    // overwrites the value with a REG_DWORD of 7, so the code under test meets a value that is not
    // text.
    OddMachineValue(const char* keyPath, const char* valueName)
        : m_keyPath(keyPath), m_valueName(valueName)
    {
        EXPECT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, m_key.Put(), nullptr),
                  ERROR_SUCCESS);
        DWORD size = 0;
        if (::RegQueryValueExA(m_key.Get(), valueName, nullptr, &m_type, nullptr, &size) ==
            ERROR_SUCCESS) {
            m_saved.resize(size);
            ::RegQueryValueExA(m_key.Get(), valueName, nullptr, &m_type, m_saved.data(), &size);
            m_existed = true;
        }
        const DWORD odd = 7;
        ::RegSetValueExA(m_key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&odd),
                         sizeof(odd));
    }
    ~OddMachineValue()
    {
        // Puts back the saved type and bytes, or deletes the value if there was none before.
        if (m_existed)
            ::RegSetValueExA(m_key.Get(), m_valueName, 0, m_type, m_saved.data(),
                             static_cast<DWORD>(m_saved.size()));
        else
            ::RegDeleteValueA(m_key.Get(), m_valueName);
    }

private:
    const char* m_keyPath;
    const char* m_valueName;
    core::UniqueKey m_key;
    DWORD m_type = REG_NONE;
    std::vector<BYTE> m_saved;
    bool m_existed = false;
};

// Each block restores its value when it ends, so the second check runs with the organisation value
// as it was.
TEST_F(RealSystemInfoTest, OrganisationAndBootFolderOfAnotherTypeReadEmpty)
{
    {
        const OddMachineValue organisation("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                           "RegisteredOrganization");
        EXPECT_EQ(Answer("Get System Settings|R|36"), "");
    }
    {
        const OddMachineValue boot("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup",
                                   "BootDir");
        EXPECT_EQ(Folder(9, false), "");
    }
}

TEST(HypervisorProbe, RunForRealWithoutDisturbingLaterFaults)
{
    // The back-door instruction faults on every real processor.
    EXPECT_FALSE(IsVirtualPc());
    // Calling IsVmware twice must give the same answer, and IsVirtualPc must still answer false
    // after it.
    const bool vmware = IsVmware();
    EXPECT_EQ(IsVmware(), vmware);
    EXPECT_FALSE(IsVirtualPc());
}

TEST_F(RealSystemInfoTest, FolderTable)
{
    char windows[MAX_PATH + 1] = {};
    char system[MAX_PATH + 1] = {};
    ::GetWindowsDirectoryA(windows, sizeof(windows));
    ::GetSystemDirectoryA(system, sizeof(system));
    EXPECT_EQ(Folder(25, false), std::string(windows) + "\\");
    // A "Win32" target under WOW64 gets the 32-bit system folder, any other the native one.
    char wow64System[MAX_PATH + 1] = {};
    if (UnderWow64())
        ::GetSystemWow64DirectoryA(wow64System, sizeof(wow64System));
    // Number 23 with all users follows the WOW64 rule above, and number 20 is checked against
    // registry text for each scope.
    EXPECT_EQ(Folder(23, true), std::string(UnderWow64() ? wow64System : system) + "\\");
    EXPECT_EQ(Folder(20, false), RegistryText("ProgramFilesDir") + "\\");
    EXPECT_EQ(Folder(20, true), RegistryText("CommonFilesDir") + "\\");
    // Every folder number from 0 to 27, in both scopes, ends with one backslash when non-empty and
    // never holds a doubled one.
    for (int number = 0; number <= 27; ++number) {
        for (const bool allUsers : {false, true}) {
            const std::string folder = Folder(number, allUsers);
            if (!folder.empty()) {
                EXPECT_EQ(folder.back(), '\\') << number;
            }
            EXPECT_EQ(folder.find("\\\\"), std::string::npos) << folder;
        }
    }
    // These numbers must answer a path in both scopes, and the per-user path must differ from the
    // all-users one.
    for (const int number : {2, 12, 14, 15, 17}) {
        for (const bool allUsers : {false, true}) {
            const std::string folder = Folder(number, allUsers);
            EXPECT_FALSE(folder.empty()) << number << " " << allUsers;
        }
        EXPECT_NE(Folder(number, false), Folder(number, true)) << number;
    }
    // When a CD drive exists, the answer is its root, three characters such as "D:\".
    const std::string cdrom = Folder(10, false);
    if (!cdrom.empty()) {
        EXPECT_EQ(cdrom.size(), 3u);
        EXPECT_EQ(::GetDriveTypeA(cdrom.c_str()), static_cast<UINT>(DRIVE_CDROM));
    }
}

TEST_F(RealSystemInfoTest, DiskSpaceOfTheSystemDriveAndOfAMissingOne)
{
    // FALSE asks for the total and TRUE for the free space, and free can never exceed total.
    const std::string total = Answer("Check Disk Space|R|C:\\|FALSE");
    const std::string free = Answer("Check Disk Space|R|C:\\|TRUE");
    EXPECT_GT(std::stoull(total), 0u);
    EXPECT_LE(std::stoull(free), std::stoull(total));
    char missing = 0;
    // Scans from Z down to D for a letter with no root directory.
    for (char letter = 'Z'; letter > 'C' && missing == 0; --letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        if (::GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR)
            missing = letter;
    }
    ASSERT_NE(missing, 0);
    // A drive that does not exist answers "0", even with a folder after the root.
    EXPECT_EQ(Answer(std::string("Check Disk Space|R|") + missing + ":\\data|TRUE"), "0");
}

}  // namespace
}  // namespace setup::engine::testing
