/*
 * Defines the helpers and fixture steps of the process tests that install, change and remove the
 * probe package through Windows Installer. SetUp and TearDown wrap the base fixture's, clearing
 * the probe's Add/Remove Programs entry and cache-folder record; TearDown also removes a product
 * still installed before the moved account folders go back. WriteSetup copies the package and
 * writes the setup image, keeping m_package and m_cacheId for TearDown and the tests. RunSaving
 * and RunEntry each delete saved.txt before their run, so the variables read afterwards come from
 * that run alone.
 */
#include "setup/deployrun/tests/maintenance_fixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text_convert.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/restart_renames_win32.h"
#include "tests/support/setup_image_writer.h"
#include "tests/support/tiny_7z_writer.h"

namespace setup::deployrun::testing {
namespace {

namespace fs = std::filesystem;
namespace packages = setup::sysconfig::installer::testing;

}  // namespace

bool KeyExists(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    // The key is opened only to learn whether it exists; the handle is closed at once.
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

std::string UninstallValue(const std::string& name, HKEY hive)
{
    // Any failure (no key, no value, a value that is not REG_SZ or longer than the buffer) gives
    // an empty string, which the tests compare against "" for an absent entry.
    char value[1024] = {};
    DWORD size = sizeof value;
    const std::string key = std::string(kUninstallKey) + kTitle;
    if (::RegGetValueA(hive, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

std::string RecordedState(const std::string& stateFile, const std::string& component)
{
    std::istringstream text(ReadFile(stateFile));
    // Lists are separated by lines of "$"; reading stops once a third list begins. Example:
    // "Extras", "Base", "$", "TRUE", "FALSE", "$" gives names [Extras, Base] and states [TRUE,
    // FALSE], so "Extras" yields "TRUE".
    std::vector<std::vector<std::string>> lists(1);
    for (std::string line; lists.size() < 3 && std::getline(text, line);) {
        // Drops the carriage return of a CRLF line so "$" and the names compare exactly.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "$")
            lists.emplace_back();
        else
            lists.back().push_back(line);
    }
    // Fewer than two "$" lines means the file holds no state list; the result is empty.
    if (lists.size() < 3)
        return {};
    const auto named = std::find(lists[0].begin(), lists[0].end(), component);
    const auto index = static_cast<std::size_t>(named - lists[0].begin());
    return named != lists[0].end() && index < lists[1].size() ? lists[1][index] : std::string();
}

std::vector<std::string> Holdings(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string() +
                        (entry.is_directory() ? "\\" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

void ForgetProbeEntries()
{
    // Both hives are cleared because the per-user and all-users installs write their entries in
    // different ones; a key already absent leaves nothing to do.
    for (const HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        ::RegDeleteTreeA(hive, (std::string(kUninstallKey) + kTitle).c_str());
        ::RegDeleteTreeA(hive,
                         (std::string(kIdentCacheKey) + packages::kTwoComponentsProduct).c_str());
    }
}

void MaintenanceProcessTest::SetUp()
{
    DeployrunProcessTest::SetUp();
    // Runs after the base SetUp, so a record left by an earlier failed test is gone before this
    // test installs.
    ForgetProbeEntries();
}

void MaintenanceProcessTest::TearDown()
{
    // A test that failed half-way leaves no product installed for the next.
    if (!m_package.empty() && setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                                  packages::kTwoComponentsProduct) == INSTALLSTATE_DEFAULT)
        setup::sysconfig::installer::MsiApi().MsiInstallProductA(m_package.c_str(), "REMOVE=ALL");
    ForgetProbeEntries();
    // Its files were installed below the moved folders: they go back only once it is removed.
    m_movedFolders.reset();
    DeployrunProcessTest::TearDown();
}

std::string MaintenanceProcessTest::WriteSetup(const std::string& mode, bool allUsers)
{
    fs::create_directories(m_work + "package");
    // m_package is set first, so TearDown can remove the product even if a later step fails.
    m_package = packages::CopyPackage("probe_two_components", m_work + "package\\");
    testsupport::ScriptProject project = PluginProject();
    project.productCode = packages::kTwoComponentsProduct;
    project.productTitle = kTitle;
    project.setupMode = mode;
    // The package's own code: the installed product is this revision's, a maintenance run.
    project.cacheId = packages::SummaryText(m_package, 9);
    // Tests build the cache path from this, as m_work + "cache\\" + m_cacheId.
    m_cacheId = project.cacheId;
    std::string script = kScript;
    if (allUsers) {
        const std::string perUser = "ALLUSERS | FALSE";
        // kScript holds "ALLUSERS | FALSE" once, in its Set Variable line, which this turns to
        // TRUE.
        script.replace(script.find(perUser), perUser.size(), "ALLUSERS | TRUE");
    }
    // The appended save statement makes the run write the variables that Saved reads back.
    testsupport::SetupImage image = Image(script + SaveStatement(), project);
    image.packageSource = m_package;
    // The resource archive brings the plug-in and the package's files in its folders' layout,
    // as the support folder beside the package copy holds them for Windows Installer.
    const std::vector<std::uint8_t> archive = standins::archive::testing::WriteTiny7z(
        {{u"setup_probe_plugin.dll", ReadFile(BinDir() + "setup_probe_plugin.dll")},
         {u"ProbeProduct\\alpha.txt", ReadFile(m_work + "package\\ProbeProduct\\alpha.txt")},
         {u"ProbeProduct\\beta.txt", ReadFile(m_work + "package\\ProbeProduct\\beta.txt")}});
    const std::string resources = m_work + "package\\setup.res";
    std::ofstream(resources, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    image.resourceArchiveSource = resources;
    return Write(image);
}

std::map<std::string, std::string> MaintenanceProcessTest::RunSaving(const std::string& program,
                                                                     const std::string& arguments)
{
    fs::remove(m_work + "saved.txt");
    // "/qn" keeps the run silent, so any message box is a failure.
    const testsupport::ProcessResult result = Run(program, "/qn " + arguments);
    EXPECT_EQ(result.messageBoxes.size(), 0u);
    const std::map<std::string, std::string> saved = Saved();
    // The trace tells what the run did where it saved nothing.
    EXPECT_FALSE(saved.empty()) << "exit code " << result.exitCode << "\n"
                                << ReadFile(m_work + "trace.log");
    return saved;
}

std::map<std::string, std::string> MaintenanceProcessTest::RunEntry(const std::string& command,
                                                                    std::string temp)
{
    fs::remove(m_work + "saved.txt");
    if (temp.empty())
        temp = m_work + "tmp";
    testsupport::ProcessOptions options;
    options.commandLine = command;
    options.environment = {{"TMP", temp}, {"TEMP", temp}};
    // No program is named: the command line alone starts it, quoted as the entry holds it.
    const testsupport::ProcessResult result = RunProcess(std::string(), options);
    // The message is built only on failure, so front() is reached only when a box was shown.
    EXPECT_EQ(result.messageBoxes.size(), 0u) << result.messageBoxes.front();
    const std::map<std::string, std::string> saved = Saved();
    EXPECT_FALSE(saved.empty()) << command << ": exit code " << result.exitCode << " "
                                << result.startFailure;
    return saved;
}

void MaintenanceProcessTest::ExpectNothingLeftAfterTheRestart(
    std::initializer_list<std::string> roots)
{
    std::vector<testsupport::RestartRename> played;
    // Plays the queued renames under the test's folder; each must have been made.
    EXPECT_TRUE(testsupport::PlayRestartIn(core::AnsiToWide(m_work), played));
    for (const testsupport::RestartRename& rename : played)
        EXPECT_TRUE(rename.made) << core::WideToAnsi(rename.from);
    for (const std::string& root : roots) {
        // Each root must exist; anything still inside adds a failure naming it.
        for (const auto& entry : fs::directory_iterator(root))
            ADD_FAILURE() << "left after the restart: " << entry.path().string();
    }
}

}  // namespace setup::deployrun::testing
