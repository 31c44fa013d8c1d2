// The fixture of the tests that run Deployrun as a process: a scratch folder with a private temp
// folder, setups written with their resource archive, package and archive library beside them,
// runs that answer message boxes and read the trace back, and the variables the probe plug-in
// saves. The runs keep their installer cache in the scratch folder, and the test fails when a
// machine's cache root holds a cache of the test scripts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/cache_root_watch_win32.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/setup_image_writer.h"

namespace setup::deployrun::testing {

// The folder of the test program, with a trailing "\".
std::string BinDir();
std::string ReadFile(const std::string& path);
// A page file as the resource archive carries it: binary, behind the resource header.
std::string BinaryPage(const std::string& text);

class DeployrunProcessTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A complete setup: script, resource archive, package and archive library beside it.
    testsupport::SetupImage Image(const std::string& description,
                                  const testsupport::ScriptProject& project = {});
    std::string Write(const testsupport::SetupImage& image, const std::string& folder = "app");
    testsupport::ProcessResult Run(const std::string& program, const std::string& arguments = "");
    testsupport::ProcessOptions Options(const std::string& arguments, const std::string& log = "");
    std::vector<std::string> SupportFoldersLeft() const;
    // The variables the probe plug-in saved, by name.
    std::map<std::string, std::string> Saved(const std::string& name = "saved.txt") const;
    // A script ending in a plug-in call that saves every variable.
    std::string SaveStatement(const std::string& name = "saved.txt") const;
    static testsupport::ScriptProject PluginProject();
    // A setup whose script saves every variable and then starts the launch probe with `arguments`,
    // waiting for it or not; and the options of its silent run with TEMP and TMP at `temp`, the
    // probe writing what it was given to `record`.
    std::string LaunchProbeSetup(bool wait, const std::string& arguments = "exit=0");
    testsupport::ProcessOptions LaunchProbeOptions(const std::string& temp,
                                                   const std::string& record);

    std::string m_work;
    testsupport::CacheRootWatch m_cacheRoot;  // listed as the test begins
};

}  // namespace setup::deployrun::testing
