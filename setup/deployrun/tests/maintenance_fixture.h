// The fixture of the process tests that install the real probe package and change and remove it
// from its Add/Remove Programs entry (its cache in the test's folder or in the account's folders
// moved there): the setup written with the package and its files, runs from the entry's commands,
// and the restart's deletions played in the test's folder.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/deployrun/tests/deployrun_fixture.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/account_folders_win32.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/restart_renames_win32.h"
#include "tests/support/setup_image_writer.h"
#include "tests/support/tiny_7z_writer.h"

namespace setup::deployrun::testing {

namespace packages = setup::sysconfig::installer::testing;

inline constexpr const char* kTitle = "Deployrun Cache Probe";

// Installs, changes (with the component "Extras" chosen by EXTRAS; a change started without a
// choice picks it, as its user would on its page) or removes (REMOVE=TRUE) the per-user product;
// the run saves the selection it found and the result.
inline constexpr const char* kScript = R"(Set Variable | EXTRAS | KEEP
Evaluate Expression | $REMOVE$ = "FALSE" | INSTALL
Evaluate Expression | $MAINTENANCE$ = "TRUE" and $INSTALL$ = "TRUE" and $EXTRAS$ = "KEEP" | PICK
Set Variable | ALLUSERS | FALSE
Define Component | Extras | FALSE | Extra files
If | EXTRAS | 0 | TRUE | FALSE
Set Component State | Extras | TRUE
End
If | EXTRAS | 0 | FALSE | FALSE
Set Component State | Extras | FALSE
End
If | PICK | 0 | TRUE | FALSE
Set Component State | Extras | TRUE
End
Get Component State | Extras | EXTRASNOW
Apply Changes | | RESULT | $INSTALL$ | $REMOVE$
)";

inline constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kIdentCacheKey = "SOFTWARE\\Brakstone\\Quillbay\\Ident.Cache\\";

inline bool KeyExists(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

inline std::string UninstallValue(const std::string& name, HKEY hive = HKEY_CURRENT_USER)
{
    char value[1024] = {};
    DWORD size = sizeof value;
    const std::string key = std::string(kUninstallKey) + kTitle;
    if (::RegGetValueA(hive, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return value;
}

// The probe product's Add/Remove Programs entry and the record of its cache folder, which a test
// that failed half-way (or a run that was ended) leaves: the next install would take the recorded
// folder, below that test's removed one, for its cache root.
inline void ForgetProbeEntries()
{
    for (const HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        ::RegDeleteTreeA(hive, (std::string(kUninstallKey) + kTitle).c_str());
        ::RegDeleteTreeA(hive,
                         (std::string(kIdentCacheKey) + packages::kTwoComponentsProduct).c_str());
    }
}

class MaintenanceProcessTest : public DeployrunProcessTest
{
protected:
    void SetUp() override
    {
        DeployrunProcessTest::SetUp();
        ForgetProbeEntries();
    }

    void TearDown() override
    {
        // A test that failed half-way leaves no product installed for the next.
        if (!m_package.empty() && setup::sysconfig::installer::MsiApi().MsiQueryProductStateA(
                                      packages::kTwoComponentsProduct) == INSTALLSTATE_DEFAULT)
            setup::sysconfig::installer::MsiApi().MsiInstallProductA(m_package.c_str(),
                                                                     "REMOVE=ALL");
        ForgetProbeEntries();
        // Its files were installed below the moved folders: they go back only once it is removed.
        m_movedFolders.reset();
        DeployrunProcessTest::TearDown();
    }

    // The setup with the real package beside it, media in its cache (mode 2) or beside it; the
    // product for all users or, as the script has it, per user.
    std::string WriteSetup(const std::string& mode, bool allUsers = false)
    {
        std::filesystem::create_directories(m_work + "package");
        m_package = packages::CopyPackage("probe_two_components", m_work + "package\\");
        testsupport::ScriptProject project = PluginProject();
        project.productCode = packages::kTwoComponentsProduct;
        project.productTitle = kTitle;
        project.setupMode = mode;
        // The package's own code: the installed product is this revision's, a maintenance run.
        project.cacheId = packages::SummaryText(m_package, 9);
        m_cacheId = project.cacheId;
        std::string script = kScript;
        if (allUsers) {
            const std::string perUser = "ALLUSERS | FALSE";
            script.replace(script.find(perUser), perUser.size(), "ALLUSERS | TRUE");
        }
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

    // One run; the variables it saved.
    std::map<std::string, std::string> RunSaving(const std::string& program,
                                                 const std::string& arguments)
    {
        std::filesystem::remove(m_work + "saved.txt");
        const testsupport::ProcessResult result = Run(program, "/qn " + arguments);
        EXPECT_EQ(result.messageBoxes.size(), 0u);
        const std::map<std::string, std::string> saved = Saved();
        // The trace tells what the run did where it saved nothing.
        EXPECT_FALSE(saved.empty()) << "exit code " << result.exitCode << "\n"
                                    << ReadFile(m_work + "trace.log");
        return saved;
    }

    // One run of a command line as a shell starts it (an Add/Remove Programs entry's command as
    // it stands), in the account's own temporary folder (the test's "tmp" unless given); the
    // variables it saved.
    std::map<std::string, std::string> RunEntry(const std::string& command,
                                                std::string temp = std::string())
    {
        std::filesystem::remove(m_work + "saved.txt");
        if (temp.empty())
            temp = m_work + "tmp";
        testsupport::ProcessOptions options;
        options.commandLine = command;
        options.environment = {{"TMP", temp}, {"TEMP", temp}};
        const testsupport::ProcessResult result = RunProcess(std::string(), options);
        EXPECT_EQ(result.messageBoxes.size(), 0u) << result.messageBoxes.front();
        const std::map<std::string, std::string> saved = Saved();
        EXPECT_FALSE(saved.empty())
            << command << ": exit code " << result.exitCode << " " << result.startFailure;
        return saved;
    }

    // The restart's queued deletions played in the test's folder, each done, and then nothing
    // left in the cache roots.
    void ExpectNothingLeftAfterTheRestart(std::initializer_list<std::string> roots)
    {
        std::vector<testsupport::RestartRename> played;
        EXPECT_TRUE(testsupport::PlayRestartIn(core::AnsiToWide(m_work), played));
        for (const testsupport::RestartRename& rename : played)
            EXPECT_TRUE(rename.made) << core::WideToAnsi(rename.from);
        for (const std::string& root : roots) {
            for (const auto& entry : std::filesystem::directory_iterator(root))
                ADD_FAILURE() << "left after the restart: " << entry.path().string();
        }
    }

    std::string m_package;
    std::string m_cacheId;
    std::optional<testsupport::MovedAppDataFolders> m_movedFolders;
};

}  // namespace setup::deployrun::testing
