/*
 * Tests Win32DotNetSystem against real files. Each test gets a temporary folder holding a copy of
 * a test package, and the folder is removed afterwards. The fixture's launcher runs nothing and
 * always answers 0. Package tests add the assembly tables and rows by SQL before reading. Tool
 * tests check where the carried tool is written and what exit codes the shipped tool gives.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/text_convert.h"
#include "setup/sysconfig/dotnet/dotnet_system_win32.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/program_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::dotnet {
namespace {

using installer::testing::CopyPackage;
using installer::testing::FileExists;
using installer::testing::MakeTempFolder;
using installer::testing::ReadFileBytes;
using installer::testing::RunStatement;

// Puts a file at the path over whatever is there; false when it could not be written in full.
bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return static_cast<bool>(file);
}

class DotNetSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTempFolder("dotnet");
        package = CopyPackage("probe_two_components", folder);
    }
    void TearDown() override { testsupport::RemoveScratchTree(folder); }
    // Added only on demand, so a test can first read the package without these tables.
    // MsiAssemblyName is keyed by component and name, so a component holds at most one Name row
    // and one Version row.
    void AddAssemblyTables()
    {
        RunStatement(package,
                     "CREATE TABLE `MsiAssembly` (`Component_` CHAR(72) NOT NULL, `Feature_` "
                     "CHAR(38) NOT NULL, `File_Manifest` CHAR(72), `File_Application` CHAR(72), "
                     "`Attributes` SHORT PRIMARY KEY `Component_`)");
        RunStatement(package,
                     "CREATE TABLE `MsiAssemblyName` (`Component_` CHAR(72) NOT NULL, `Name` "
                     "CHAR(255) NOT NULL, `Value` CHAR(255) NOT NULL PRIMARY KEY `Component_`, "
                     "`Name`)");
    }

    std::string folder;
    std::string package;
    Win32DotNetSystem system{
        [](const std::string&, const std::string&, const std::string&) { return 0; }};
};

TEST_F(DotNetSystemTest, ThePackageListsNamesAndVersionsPerAssembly)
{
    AddAssemblyTables();
    // Two components with one assembly each. CompLib's Culture row must show up in neither list,
    // since only Name and Version rows are read.
    for (const char* row : {"('CompLib', 'Feature', 0)", "('CompUi', 'Feature', 0)"})
        RunStatement(package, std::string("INSERT INTO `MsiAssembly` (`Component_`, `Feature_`, "
                                          "`Attributes`) VALUES ") +
                                  row);
    for (const char* row :
         {"('CompLib', 'Name', 'Vendor.Lib')", "('CompLib', 'Version', '1.2.0.0')",
          "('CompLib', 'Culture', 'neutral')", "('CompUi', 'Name', 'Vendor.Ui')",
          "('CompUi', 'Version', '2.0.0.0')"})
        RunStatement(package,
                     std::string("INSERT INTO `MsiAssemblyName` (`Component_`, `Name`, `Value`) "
                                 "VALUES ") +
                         row);
    const std::optional<PackageAssemblies> assemblies = system.ReadPackageAssemblies(package);
    ASSERT_TRUE(assemblies.has_value());
    // The expected order is CompLib then CompUi, the order in which the components come back from
    // MsiAssembly.
    EXPECT_EQ(assemblies->names, (std::vector<std::string>{"Vendor.Lib", "Vendor.Ui"}));
    EXPECT_EQ(assemblies->versions, (std::vector<std::string>{"1.2.0.0", "2.0.0.0"}));
}

TEST_F(DotNetSystemTest, APackageWithoutAssembliesOrNoPackageListsNothing)
{
    // No assembly table: the query cannot be opened.
    EXPECT_FALSE(system.ReadPackageAssemblies(package).has_value());
    // A package that is not there also gives none, not an empty list.
    EXPECT_FALSE(system.ReadPackageAssemblies(folder + "missing.msi").has_value());
    // With the tables present but empty, the result is an empty list rather than none.
    AddAssemblyTables();
    const std::optional<PackageAssemblies> empty = system.ReadPackageAssemblies(package);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->names.empty());
}

TEST_F(DotNetSystemTest, TheCarriedToolMustBeInTheProgram)
{
    // A module that carries no assembly-cache tool.
    Win32DotNetSystem bare{
        [](const std::string&, const std::string&, const std::string&) { return 0; },
        ::GetModuleHandleA("kernel32.dll")};
    EXPECT_THROW(bare.WriteAssemblyCacheTool(folder), std::exception);
    EXPECT_FALSE(FileExists(folder + "mgac.exe"));
    // FileExists is checked here as well: the package is a file, a missing name is not.
    EXPECT_TRUE(system.FileExists(package));
    EXPECT_FALSE(system.FileExists(folder + "missing.msi"));
}

// The test program carries the tool and its configuration as the setup program does. Files another
// user put at their names first are never rewritten: the pair takes the first name free for both,
// and a half-made pair does not stay.
TEST_F(DotNetSystemTest, TheToolIsWrittenAsNewFilesUnderANameFreeForBoth)
{
    // The test program's folder holds a copy of the tool; its bytes are what every written tool
    // must match.
    const std::string shippedTool =
        ReadFileBytes(core::WideToAnsi(testsupport::ProgramFolder()) + "mgac.exe");
    ASSERT_FALSE(shippedTool.empty());
    // In a free folder the first try's name is used.
    const std::string first = system.WriteAssemblyCacheTool(folder);
    EXPECT_EQ(first, folder + "mgac.exe");
    EXPECT_EQ(ReadFileBytes(first), shippedTool);
    EXPECT_TRUE(FileExists(first + ".config"));

    // Try 1 is blocked by the tool's name and try 2 by the configuration's, so the pair lands at
    // try 3.
    const std::vector<std::pair<std::string, std::string>> planted = {
        {"mgac1.exe", "planted tool"}, {"mgac2.exe.config", "planted configuration"}};
    for (const auto& [name, bytes] : planted)
        ASSERT_TRUE(WriteFileBytes(folder + name, bytes));
    const std::string tool = system.WriteAssemblyCacheTool(folder);
    EXPECT_EQ(tool, folder + "mgac3.exe");
    EXPECT_EQ(ReadFileBytes(tool), shippedTool);
    EXPECT_EQ(ReadFileBytes(tool + ".config"), ReadFileBytes(first + ".config"));
    // The planted files keep their bytes, and the made half of each blocked pair is gone again.
    for (const auto& [name, bytes] : planted)
        EXPECT_EQ(ReadFileBytes(folder + name), bytes) << name;
    EXPECT_FALSE(FileExists(folder + "mgac1.exe.config"));
    EXPECT_FALSE(FileExists(folder + "mgac2.exe"));
}

}  // namespace
}  // namespace setup::sysconfig::dotnet

namespace setup::sysconfig::dotnet {
namespace {

// The carried assembly-cache tool. This Wine has no .NET runtime and so no assembly cache: a
// removal is refused (which sends the statement on to the older tool), and so is a command line
// the tool does not understand, with its own code.
TEST(AssemblyCacheTool, RefusesWithoutACacheAndRejectsOtherCommands)
{
    // The shipped tool is run directly, not through the system, with three command lines and the
    // exit code each must give.
    const std::string tool = core::WideToAnsi(testsupport::ProgramFolder()) + "mgac.exe";
    struct Case
    {
        const char* arguments;
        std::uint32_t exitCode;
    };
    // A removal must give 1; both an install and an empty command line must give 2.
    const Case cases[] = {
        {"/u Vontar.Nowhere,Version=1.0.0.0", 1},
        {"/i Vontar.Nowhere", 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const testsupport::ProcessResult result = testsupport::RunProcess(
            tool, {.arguments = c.arguments, .traceFile = {}, .environment = {}});
        // A tool that does not start fails the case before its exit code is read.
        ASSERT_TRUE(result.started) << result.startFailure;
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

}  // namespace
}  // namespace setup::sysconfig::dotnet
