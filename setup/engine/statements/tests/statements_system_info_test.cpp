/*
 * Tests the system-information statements by running script lines through the StatementTest
 * harness against fakes for system facts, machine queries, the registry, the WOW64 switch and
 * environment expansion. The fixture registers the handlers with the addresses of its own fake
 * members, so each test sets fields on those fakes, runs a line and reads back the variable it
 * wrote. Setting and Folder clear every variable before each run, so each answer comes from that
 * run alone. Some tests also read the fakes' logs (registry.reads, machine.diskQueries) to check
 * which value was read and with which view bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/engine/statements/statements_system_info.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/engine/testing/system_info_fakes.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {
namespace {

// Hive selectors for the fake registry's PutText and PutDword; the Shell Folders AppData value is
// stored under kUser, the other keys under kMachine.
constexpr int kMachine = 2;
constexpr int kUser = 1;
// Key that holds ProgramFilesDir and CommonFilesDir, with Setup\BootDir below it.
constexpr const char* kCurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

class SystemInfoStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // The services are passed in the same order as to FolderLocationFolders; they point at
        // members, so they live as long as the fixture.
        RegisterSystemInfoStatements(handlers, {&facts, &machine, &registry, &wow64, &environment});
    }

    // Variables are cleared first, so an answer left over from an earlier call can never be read
    // back as this one.
    std::string Setting(int number)
    {
        ClearVariables();
        Run({"Get System Settings|R|" + std::to_string(number)});
        return GetVariable("R");
    }
    // The fourth field is the all-users column, written as the text TRUE or FALSE.
    std::string Folder(int number, bool allUsers)
    {
        ClearVariables();
        Run({"Get Folder Location|F|" + std::to_string(number) + "|" +
             (allUsers ? "TRUE" : "FALSE")});
        return GetVariable("F");
    }

    FakeSystemFacts facts;
    FakeMachineQueries machine;
    FakeValueRegistry registry;
    FakeWow64Switch wow64;
    FakeExpander environment;
};

// One row: the name Get OS or SP Level must give, the version record the fake reports, and whether
// the fake claims a server.
struct NamedVersion
{
    const char* name;
    OsVersionRecord record;
    bool server;
};

// Row order matters: expected[] in VersionGatesCompareMajorAndMinorOnly is indexed by position.
// The last two rows, 6.1 and 4.91, lie past the named versions and give UNKNOWN.
const NamedVersion kVersions[] = {
    {"95", {1, 4, 0, 950, ""}, false},
    {"98", {1, 4, 10, 67766222, ""}, false},
    {"98SE", {1, 4, 10, 67766446, ""}, false},
    {"ME", {1, 4, 90, 3000, ""}, false},
    {"NT4", {2, 4, 0, 1381, "Service Pack 6"}, false},
    {"2000", {2, 5, 0, 2195, ""}, false},
    {"XP", {2, 5, 1, 2600, "Service Pack 2"}, false},
    {"2003", {2, 5, 2, 3790, ""}, true},
    {"VISTA", {2, 6, 0, 6000, ""}, false},
    {"VISTA", {2, 6, 0, 6001, "Service Pack 1"}, false},
    {"VISTA", {2, 6, 0, 6000, ""}, true},
    {"2008", {2, 6, 0, 6001, "Service Pack 1"}, true},
    {"UNKNOWN", {2, 6, 1, 7601, "Service Pack 1"}, false},
    {"UNKNOWN", {1, 4, 91, 0, ""}, false},
};

// TRUE asks for the name and FALSE for the service pack number; $SP$ is read back as SP, so the
// dollar signs are stripped from the variable name. The expected number comes from
// ServicePackLevel on the same text.
TEST_F(SystemInfoStatementTest, LevelNamesAndServicePackNumbers)
{
    for (const NamedVersion& version : kVersions) {
        facts.version = version.record;
        facts.server = version.server;
        Run({"Get OS or SP Level|NAME|TRUE", "Get OS or SP Level|$SP$|FALSE"});
        // The build number tells apart the three VISTA rows in a failure message.
        EXPECT_EQ(GetVariable("NAME"), version.name) << version.record.buildNumber;
        EXPECT_EQ(GetVariable("SP"),
                  std::to_string(ServicePackLevel(version.record.servicePackText)));
    }
}

TEST_F(SystemInfoStatementTest, VersionGatesCompareMajorAndMinorOnly)
{
    // Settings 17 to 26, 69 and 76 in that order, T for TRUE.
    const int settings[] = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 69, 76};
    // Each row's four literals join into one 12-letter string, one letter per entry of settings.
    // For 95 it is TFTFFFTFFFFF: setting 17 true, 18 false, 19 true, 23 true, the rest false. From
    // 2003 on the rows differ only in the last two letters.
    const char* expected[] = {
        "TF"
        "TFFFT"
        "FFF"
        "FF",  // 95
        "TF"
        "TTFFT"
        "FFF"
        "FF",  // 98
        "TF"
        "TTTFT"
        "FFF"
        "FF",  // 98 SE
        "TF"
        "TTTTT"
        "FFF"
        "FF",  // ME
        "FT"
        "TFFFT"
        "FFF"
        "FF",  // NT 4: the 9x gates compare numbers, not platforms
        "FT"
        "TTTTT"
        "TFF"
        "FF",  // 2000
        "FT"
        "TTTTT"
        "TTF"
        "FF",  // XP
        "FT"
        "TTTTT"
        "TTT"
        "FF",  // 2003
        "FT"
        "TTTTT"
        "TTT"
        "TF",  // Vista
        "FT"
        "TTTTT"
        "TTT"
        "TF",  // Vista SP1
        "FT"
        "TTTTT"
        "TTT"
        "TF",  // Vista server without a service pack
        "FT"
        "TTTTT"
        "TTT"
        "TT",  // 2008
        "FT"
        "TTTTT"
        "TTT"
        "TF",  // 7
        "TF"
        "TTTTT"
        "FFF"
        "FF",  // 9x 4.91
    };
    // v is printed with the name, because three rows share the name VISTA.
    for (std::size_t v = 0; v < std::size(kVersions); ++v) {
        facts.version = kVersions[v].record;
        facts.server = kVersions[v].server;
        std::string got;
        for (const int setting : settings)
            got += Setting(setting) == "TRUE" ? 'T' : 'F';
        EXPECT_EQ(got, expected[v]) << kVersions[v].name << " " << v;
    }
}

// Settings that compare the service pack, memory size, screen and colour depth with fixed
// thresholds, each answered TRUE or FALSE except 64.
TEST_F(SystemInfoStatementTest, ServicePackMemoryScreenAndColourThresholds)
{
    facts.version.servicePackText = "Service Pack 3";
    // 254 << 20 is 266,338,304 bytes.
    facts.memory.totalPhysical = 254ull << 20;  // 256 MiB less what the hardware keeps
    // Setting 64 answers with the last field, 120, as a number rather than TRUE or FALSE.
    facts.screen = {1024, 1280, 16, 120};       // a portrait screen
    struct Case
    {
        int setting;
        const char* answer;
    };
    const Case cases[] = {
        {27, "TRUE"}, {29, "TRUE"}, {30, "FALSE"}, {32, "FALSE"}, {3, "TRUE"},  {4, "TRUE"},
        {5, "FALSE"}, {1, "TRUE"},  {8, "TRUE"},   {9, "TRUE"},   {10, "TRUE"}, {11, "FALSE"},
        {13, "TRUE"}, {14, "TRUE"}, {15, "FALSE"}, {64, "120"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Setting(c.setting), c.answer) << c.setting;
}

TEST_F(SystemInfoStatementTest, NamesRightsAndMachineAnswers)
{
    // With Power Users as the first group, setting 63 answers POWER.
    facts.groups = {kPowerUsersRid, kUsersRid};
    facts.wow64 = true;
    // With architecture 9 the fake makes setting 75 answer AMD64.
    facts.architecture = 9;
    facts.elevated = true;
    facts.server = true;
    machine.vmware = true;
    struct Case
    {
        int setting;
        const char* answer;
    };
    const Case cases[] = {
        {0, "FALSE"},           {63, "POWER"}, {33, "1031"},      {34, "German (Germany)"},
        {59, "IUSR_BUILDHOST"}, {60, "alice"}, {61, "BUILDHOST"}, {62, "OFFICE"},
        {65, "TRUE"},           {66, "TRUE"},  {67, "FALSE"},     {68, "TRUE"},
        {70, "TRUE"},           {71, "FALSE"}, {74, "FALSE"},     {75, "AMD64"},
        {77, "TRUE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Setting(c.setting), c.answer) << c.setting;
    // 74 is TRUE only when neither VMware nor Virtual PC is reported: it is FALSE while either
    // flag is set.
    machine.vmware = false;
    EXPECT_EQ(Setting(74), "TRUE");
    machine.virtualPc = true;
    EXPECT_EQ(Setting(74), "FALSE");
    // Without a readable language resource both answers are empty rather than a failure.
    machine.language.reset();
    EXPECT_EQ(Setting(33), "");
    EXPECT_EQ(Setting(34), "");
}

TEST_F(SystemInfoStatementTest, OwnerAndOrganisationOfAnUnexpectedTypeReadEmpty)
{
    // The key path ends in a backslash, as does the 9x key written below.
    const std::string nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";
    registry.PutText(kMachine, nt, "RegisteredOwner", "Alice");
    // The organisation is stored as a DWORD, so setting 36 reads empty rather than a number.
    registry.PutDword(kMachine, nt, "RegisteredOrganization", 7);
    registry.PutText(kMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\", "RegisteredOwner",
                     "Nine");
    EXPECT_EQ(Setting(35), "Alice");
    EXPECT_EQ(Setting(36), "");
    // A version record whose first field is 1, as in the 9x rows, moves the owner read to the
    // Windows\CurrentVersion key, which answers Nine.
    facts.version = {1, 4, 10, 0, ""};
    EXPECT_EQ(Setting(35), "Nine");
    EXPECT_EQ(Setting(36), "");
}

TEST_F(SystemInfoStatementTest, BrowserAndIisVersions)
{
    // The switch reports WOW64, so the view bits of each read can be checked later.
    wow64.wow64 = true;
    const std::string shdocvw = "C:\\Windows\\system32\\shdocvw.dll";
    struct Case
    {
        FileVersionFields installed;
        int firstTrue;  // settings 37..52 are true from this one on
    };
    const Case cases[] = {
        {{6, 0, 2800, 1106}, 37}, {{6, 0, 2800, 1105}, 38}, {{5, 50, 4807, 2300}, 39},
        {{5, 0, 2014, 213}, 45},  {{4, 70, 1155, 0}, 52},   {{4, 70, 1154, 9999}, 53},
        {{11, 0, 0, 0}, 37},
    };
    for (const Case& c : cases) {
        machine.fileVersions[shdocvw] = c.installed;
        for (int setting = 37; setting <= 52; ++setting)
            EXPECT_EQ(Setting(setting), setting >= c.firstTrue ? "TRUE" : "FALSE")
                << setting << " " << c.firstTrue;
    }
    // With no version of the file known, even the lowest gate, 52, is FALSE.
    machine.fileVersions.clear();
    EXPECT_EQ(Setting(52), "FALSE");

    const char* ie = "SOFTWARE\\Microsoft\\Internet Explorer";
    const struct
    {
        const char* version;
        const char* answer;
    } browsers[] = {{"7.0.5730.11", "TRUE"},    {"7.0.5730.10", "FALSE"}, {"8.0", "TRUE"},
                    {"6.0.2900.2180", "FALSE"}, {"x.1", "FALSE"},         {"", "FALSE"}};
    // Setting 72 compares the dotted Version text: 7.0.5730.11 and 8.0 pass, 7.0.5730.10 fails.
    // Non-numeric or empty text gives FALSE rather than an error.
    for (const auto& browser : browsers) {
        registry.PutText(kMachine, ie, "Version", browser.version);
        EXPECT_EQ(Setting(72), browser.answer) << browser.version;
    }

    const char* iis = "SOFTWARE\\Microsoft\\INetStp";
    // Before any INetStp value exists, setting 56 reads FALSE.
    EXPECT_EQ(Setting(56), "FALSE");  // no IIS at all
    registry.PutDword(kMachine, iis, "MajorVersion", 5);
    registry.PutDword(kMachine, iis, "MinorVersion", 1);
    // With IIS 5.1 settings 54 to 58 pass, while 53 and 73 do not.
    const struct
    {
        int setting;
        const char* answer;
    } gates[] = {{53, "FALSE"}, {54, "TRUE"}, {55, "TRUE"}, {56, "TRUE"},
                 {57, "TRUE"},  {58, "TRUE"}, {73, "FALSE"}};
    // The log is cleared so front() is the first read made by these gates.
    registry.reads.clear();
    for (const auto& gate : gates)
        EXPECT_EQ(Setting(gate.setting), gate.answer) << gate.setting;
    // The IIS key is read without view bits even under WOW64.
    EXPECT_EQ(registry.reads.front(), "MajorVersion 0");
    // MinorVersion stored as text rather than a DWORD makes 58 fail, so the value's type is
    // checked.
    registry.PutText(kMachine, iis, "MinorVersion", "1");
    EXPECT_EQ(Setting(58), "FALSE");
}

// The shared folders a removal leaves hold every folder the statement can give, in either column
// and for either target platform.
TEST_F(SystemInfoStatementTest, TheSharedFolderListHoldsEveryFolderTheStatementGives)
{
    facts.wow64 = true;
    // Every shell folder number from 0 to 62 gets a path, so each folder number has a source and
    // an empty answer shows a rule that was not followed.
    for (int csidl = 0; csidl <= 62; ++csidl)
        machine.shellFolders[csidl] = "C:\\Shell\\" + std::to_string(csidl);
    machine.driveTypes['E'] = kDriveCdrom;
    registry.PutText(kMachine, kCurrentVersion, "ProgramFilesDir", "C:\\Program Files");
    registry.PutText(kMachine, kCurrentVersion, "CommonFilesDir", "C:\\Program Files\\Common");
    registry.PutText(kMachine, std::string(kCurrentVersion) + "\\Setup", "BootDir", "C:\\");
    registry.PutText(kUser, std::string(kCurrentVersion) + "\\Explorer\\Shell Folders", "AppData",
                     "C:\\Users\\Me\\AppData\\Roaming");
    registry.PutText(kMachine, "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot",
                     "C:\\inetpub\\wwwroot");
    const std::vector<std::string> shared =
        FolderLocationFolders({&facts, &machine, &registry, &wow64, &environment});
    // Both target platforms are tried, since under WOW64 the program and system folders differ
    // between them.
    for (const char* platform : {"Win32", "x64"}) {
        engine.TargetPlatform = platform;
        for (int number = 0; number <= 27; ++number) {
            for (const bool allUsers : {false, true}) {
                const std::string folder = Folder(number, allUsers);
                // An empty answer stops the test here, so the search below is never run on it.
                ASSERT_FALSE(folder.empty()) << number;
                EXPECT_NE(std::find(shared.begin(), shared.end(), folder), shared.end())
                    << platform << " " << number << " " << allUsers << ": " << folder;
            }
        }
    }
}

// Run is used directly, not Setting, so the earlier value survives when 78, -1 or folder 28 is
// asked for.
TEST_F(SystemInfoStatementTest, NumbersOutsideTheTablesLeaveTheVariable)
{
    SetVariable("R", "before", "test");
    Run({"Get System Settings|R|78", "Get System Settings|R|-1"});
    EXPECT_EQ(GetVariable("R"), "before");
    SetVariable("F", "before", "test");
    Run({"Get Folder Location|F|28|FALSE"});
    EXPECT_EQ(GetVariable("F"), "before");
}

TEST_F(SystemInfoStatementTest, NonNumericNumbersFailAfterRestoringTheView)
{
    wow64.wow64 = true;
    // An x64 target under WOW64 makes the statements change the registry view and the redirection.
    engine.TargetPlatform = "x64";
    for (const char* line : {"Get System Settings|R|abc", "Get Folder Location|F|x|TRUE"}) {
        EXPECT_THROW(Run({line}), rtl::EConvertError) << line;
        // After the throw the view flag is kKeyWow64_32Key and no redirection is left switched
        // off.
        EXPECT_EQ(engine.RegistryViewFlag, kKeyWow64_32Key);
        EXPECT_EQ(wow64.disabled, 0);
    }
}

TEST_F(SystemInfoStatementTest, ProgramFoldersFollowTheTargetView)
{
    wow64.wow64 = true;
    facts.wow64 = true;
    registry.PutText(kMachine, kCurrentVersion, "ProgramFilesDir", "C:\\Program Files");
    registry.PutText(kMachine, kCurrentVersion, "CommonFilesDir",
                     "C:\\Program Files\\Common Files");
    struct Case
    {
        const char* platform;
        bool allUsers;
        const char* read;
    };
    // Each read is logged as the value name and its view bits: 256 is KEY_WOW64_64KEY for an x64
    // target, 512 is KEY_WOW64_32KEY for Win32. The all-users column picks CommonFilesDir.
    const Case cases[] = {{"x64", false, "ProgramFilesDir 256"},
                          {"Win32", false, "ProgramFilesDir 512"},
                          {"x64", true, "CommonFilesDir 256"}};
    for (const Case& c : cases) {
        engine.TargetPlatform = c.platform;
        registry.reads.clear();
        const std::string folder = Folder(20, c.allUsers);
        // The answer always ends in a backslash, though the stored value has none.
        EXPECT_EQ(folder, c.allUsers ? "C:\\Program Files\\Common Files\\" : "C:\\Program Files\\");
        ASSERT_FALSE(registry.reads.empty());
        EXPECT_EQ(registry.reads.front(), c.read);
    }
    // A missing value falls back on the folder library.
    registry.values.clear();
    machine.fallbackFolders[38] = "D:\\Programs";
    EXPECT_EQ(Folder(20, false), "D:\\Programs\\");
}

TEST_F(SystemInfoStatementTest, FolderColumnsAndRules)
{
    // Entry 32 already ends in a backslash, which case 0 checks is not doubled.
    machine.shellFolders = {{5, "C:\\Users\\alice\\Documents"},
                            {46, "C:\\Users\\Public\\Documents"},
                            {32, "C:\\Cache\\"},
                            {40, "C:\\Users\\alice"},
                            {62, "C:\\Users"}};
    machine.fallbackFolders = {{33, "C:\\Cookies"}};
    registry.PutText(kUser, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     "AppData", "C:\\Users\\alice\\AppData\\Roaming");
    // The fake expander turns %SystemDrive% into C:, giving C:\inetpub\wwwroot\.
    registry.PutText(kMachine, "SOFTWARE\\Microsoft\\InetStp", "PathWWWRoot",
                     "%SystemDrive%\\inetpub\\wwwroot");
    registry.PutText(kMachine, std::string(kCurrentVersion) + "\\Setup", "BootDir", "C:\\");
    // C is of type 3 and E and F are CD-ROMs; number 10 answers E:\, the lower CD-ROM letter.
    machine.driveTypes = {{'C', 3}, {'E', kDriveCdrom}, {'F', kDriveCdrom}};
    struct Case
    {
        int number;
        bool allUsers;
        const char* folder;
    };
    // Numbers 23 and 25 have no source set here, so their answers come from the fakes' defaults.
    const Case cases[] = {
        {2, false, "C:\\Users\\alice\\Documents\\"},
        {2, true, "C:\\Users\\Public\\Documents\\"},
        {0, true, "C:\\Cache\\"},  // no doubled backslash
        {1, false, "C:\\Cookies\\"},
        {19, false, "C:\\Users\\alice\\"},
        {19, true, "C:\\Users\\"},
        {3, false, ""},  // neither the shell nor the folder library knows it
        {9, false, "C:\\"},
        {10, false, "E:\\"},
        {23, false, "C:\\Windows\\system32\\"},
        {25, true, "C:\\Windows\\"},
        {26, false,
         "C:\\Users\\alice\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\"},
        {27, false, "C:\\inetpub\\wwwroot\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Folder(c.number, c.allUsers), c.folder) << c.number << " " << c.allUsers;
}

TEST_F(SystemInfoStatementTest, FolderRulesWithoutTheirSources)
{
    // A boot folder of another type, no CD-ROM, no Quick Launch and the older IIS web root.
    registry.PutDword(kMachine, std::string(kCurrentVersion) + "\\Setup", "BootDir", 3);
    // The older web root is the text before the first comma of the value, here c:\inetpub\wwwroot.
    registry.PutText(kMachine,
                     "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots", "/,",
                     "c:\\inetpub\\wwwroot,,201");
    EXPECT_EQ(Folder(9, false), "");
    EXPECT_EQ(Folder(10, false), "");
    EXPECT_EQ(Folder(26, false), "");
    EXPECT_EQ(Folder(27, false), "c:\\inetpub\\wwwroot\\");
    // With both a "/," and a "/" value present, the answer comes from "/".
    registry.PutText(kMachine,
                     "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters\\Virtual Roots", "/",
                     "d:\\web,,1");
    EXPECT_EQ(Folder(27, false), "d:\\web\\");
}

TEST_F(SystemInfoStatementTest, SystemFolderOfA32BitTargetUnderWow64)
{
    facts.wow64 = true;
    wow64.wow64 = true;
    engine.TargetPlatform = "Win32";
    // A Win32 target under WOW64 gets SysWOW64; an x64 target keeps system32.
    EXPECT_EQ(Folder(23, false), "C:\\Windows\\SysWOW64\\");
    engine.TargetPlatform = "x64";
    EXPECT_EQ(Folder(23, false), "C:\\Windows\\system32\\");
}

TEST_F(SystemInfoStatementTest, DiskSpaceFreeTotalAndFailure)
{
    // The fake reports 5,000,000,000 bytes free of 9,000,000,000.
    machine.diskSpace = DiskSpace{5000000000ull, 9000000000ull};
    // The C++ literal holds C:\\data; the query log shows C:\data, so the doubled backslash is
    // made single after $DIR$ is expanded.
    SetVariable("DIR", "C:\\\\data", "test");
    // TRUE asks for free space and FALSE for the total; the names free and total are read back as
    // FREE and TOTAL.
    Run({"Check Disk Space|$free$|$DIR$|TRUE", "Check Disk Space|total|C:\\|FALSE"});
    EXPECT_EQ(GetVariable("FREE"), "5000000000");
    EXPECT_EQ(GetVariable("TOTAL"), "9000000000");
    EXPECT_EQ(machine.diskQueries.front(), "C:\\data");
    // With no disk answer the statement writes 0 rather than failing.
    machine.diskSpace.reset();
    Run({"Check Disk Space|TOTAL|Q:\\|FALSE"});
    EXPECT_EQ(GetVariable("TOTAL"), "0");
}

}  // namespace
}  // namespace setup::engine::testing
