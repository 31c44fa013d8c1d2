// The installer statements against the system, a real package installed through Windows
// Installer and removed again: what their test files share.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "setup/engine/components/components_system.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/script_check.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/testing/fake_statement_host.h"
#include "setup/installer/installer_system_win32.h"
#include "setup/rtl/thread_win32.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/testing/installer_test_packages_win32.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::installer::testing {

// The product title goes into the script as productTitle and into the TITLE variable; the tests
// build the uninstall registry key from it.
inline constexpr const char* kTitle = "Probe Cache Setup";

// The package code wixl gave the test package, as msiinfo read it at build time.
inline std::string BuiltPackageCode()
{
    // The build-time folder is reached under drive Z:, and its forward slashes are turned into
    // backslashes below.
    std::string path = std::string("Z:") + INSTALLER_TEST_PACKAGES + "/probe_two_components.code";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    std::ifstream file(path);
    std::string code;
    // Only the first line is read; a missing file leaves the code empty, which SetUp asserts
    // against.
    std::getline(file, code);
    // Trailing carriage returns and spaces are trimmed, so a line written with CRLF ends, such as
    // "P\r", still gives the bare code "P".
    while (!code.empty() && (code.back() == '\r' || code.back() == ' '))
        code.pop_back();
    return code;
}

class InstallerStatementsWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The GUI thread is set up before anything else and released again in TearDown.
        ASSERT_TRUE(rtl::InitGuiThread());
        m_bridge.settings.report = &m_report;
        m_folder = MakeTempFolder("cache");
        // The package is copied into the scratch folder, so installs run from there; the setup
        // program written beside it becomes process.exeFile.
        m_package = CopyPackage("probe_two_components", m_folder);
        m_context.packagePath = m_package;
        std::ofstream(m_folder + "probe_two_components.exe") << "setup program";
        // The package code becomes the script's cacheId, so the cache folder is named after it
        // (see CacheFolder).
        m_packageCode = BuiltPackageCode();
        ASSERT_FALSE(m_packageCode.empty());

        testsupport::ScriptProject project;
        project.productCode = kTwoComponentsProduct;
        project.productTitle = kTitle;
        project.cacheId = m_packageCode;
        // Statement 0 installs and statement 1 removes; RunStatement and TearDown pick them by
        // these indexes.
        m_script = engine::ReadSetupScript(testsupport::BuildCompiledScript(
            testsupport::ParseStatements("Apply Changes | | RESULT | TRUE | FALSE\n"
                                         "Apply Changes | | RESULT | FALSE | TRUE\n"),
            project));
        m_engine.process.exeFile = m_folder + "probe_two_components.exe";
        m_engine.SourceMarkerName = kTwoComponentsProduct;
        m_state.DataDir = m_folder;
        engine::ResetComponentModel(m_components);
        engine::DefinePredefinedComponent(m_components);
        // OVERRIDECACHE puts the cache root inside the scratch folder, which CacheFolder relies
        // on.
        m_engine.Variables.Set("OVERRIDECACHE", m_folder + "cache\\", "test");
        m_engine.Variables.Set("TITLE", kTitle, "test");
        m_engine.Variables.Set("ALLUSERS", "FALSE", "test");
        m_engine.Variables.Set("SILENT", "TRUE", "test");
        m_engine.Variables.Set("TARGETDIR", m_folder + "target\\", "test");
        // Handlers are registered last, over the context and system the steps above filled in.
        engine::RegisterInstallerStatements(
            m_handlers, engine::InstallerStatementServices{&m_context, &m_system});
    }
    void TearDown() override
    {
        // A test that stopped after installing leaves the product installed; the removal statement
        // runs here so it is gone before the scratch tree is deleted.
        if (MsiApi().MsiQueryProductStateA(kTwoComponentsProduct) == INSTALLSTATE_DEFAULT)
            RunStatement(1);
        rtl::DoneGuiThread();
        testsupport::RemoveScratchTree(m_folder);
    }

    void RunStatement(int index)
    {
        // INSTALLDIR is set before every statement, so each install targets the scratch folder.
        m_bridge.properties.AddMSIProperty("INSTALLDIR", m_folder + "target\\");
        engine::StatementContext statement(m_script, m_engine, m_host.Statements(), index, false);
        (*m_handlers.Find(statement.Command()))(statement);
    }

    std::string CacheFolder() const { return m_folder + "cache\\" + m_packageCode + "\\"; }

    std::string m_folder;
    std::string m_package;
    std::string m_packageCode;
    engine::SetupScript m_script;
    engine::EngineState m_engine;
    // Initialised from m_engine's variable store, so m_engine must stay declared above it.
    engine::VariableWorkerReport m_report{m_engine.Variables.Store()};
    engine::ComponentModel m_components;
    engine::InstallationState m_state;
    Win32CacheSystem m_cacheSystem;
    InstallerBridge m_bridge;
    // Declaration order matters: m_system and m_context take references to members declared above
    // them, which are therefore constructed first.
    Win32InstallerSystem m_system{m_state, m_bridge, m_engine.process};
    engine::CacheContext m_context{
        m_script,      m_engine, m_components, engine::SystemStateFileStore(),
        m_cacheSystem, m_state,  "",           {}};
    engine::StatementHandlerTable m_handlers;
    engine::testing::FakeStatementHost m_host;
};

}  // namespace setup::sysconfig::installer::testing
