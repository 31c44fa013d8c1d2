#include "setup/deployrun/tests/deployrun_fixture.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/text_convert.h"
#include "setup/forms/binary_form.h"
#include "setup/forms/text_form.h"
#include "setup/rtl/string_list.h"
#include "tests/support/restart_renames_win32.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::deployrun::testing {

namespace {
namespace fs = std::filesystem;
}  // namespace

std::string BinDir()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path().string() + "\\";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string BinaryPage(const std::string& text)
{
    const setup::forms::FormObject root = setup::forms::ReadTextForm(text);
    const std::vector<std::uint8_t> stream = setup::forms::WriteBinaryForm(root);
    std::vector<std::uint8_t> file =
        setup::forms::FormResourceHeader("TPOOLTEMPLATE", stream.size());
    file.insert(file.end(), stream.begin(), stream.end());
    return std::string(file.begin(), file.end());
}

void DeployrunProcessTest::SetUp()
{
    static std::atomic<int> counter{0};
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    m_work = std::string(temp) + "deployrun-e2e-" + std::to_string(::GetCurrentProcessId()) + "-" +
             std::to_string(++counter) + "\\";
    testsupport::RemoveScratchTree(m_work);
    fs::create_directories(m_work + "tmp");
}

void DeployrunProcessTest::TearDown()
{
    // What a removal queued for the restart in the test's folder is taken off the session's list
    // with it: the list is the prefix's, not the test's.
    std::vector<testsupport::RestartRename> played;
    testsupport::PlayRestartIn(core::AnsiToWide(m_work), played);
    testsupport::RemoveScratchTree(m_work);
    // Every run keeps its installer cache in the test's folder, so the machine's roots hold no
    // cache of the test scripts (the folder is removed above, the roots are not).
    for (const testsupport::CacheRootWatch::Entry& left : m_cacheRoot.Left())
        ADD_FAILURE() << "left in the machine's cache root: " << core::WideToAnsi(left.path)
                      << (left.thereBefore ? " (there when the test began: an earlier test or run "
                                             "of this prefix left it; remove it)"
                                           : "");
    // A watch of another test's folders passes whatever this test left in the machine's.
    const std::string notTheMachines = m_cacheRoot.RootsNotTheMachines();
    if (!notTheMachines.empty())
        ADD_FAILURE() << "the machine's cache roots went unwatched: " << notTheMachines
                      << " (CTest keeps the tests that move them apart from this one by a lock)";
}

testsupport::SetupImage DeployrunProcessTest::Image(const std::string& description,
                                                    const testsupport::ScriptProject& project)
{
    testsupport::SetupImage image;
    image.script =
        testsupport::BuildCompiledScript(testsupport::ParseStatements(description), project);
    image.resourceArchiveSource = BinDir() + "deployrun_fixture.res";
    image.packageSource = BinDir() + "deployrun_fixture.res";  // any file: it is only copied
    image.archiveLibrarySource = BinDir() + "qbr.lib";
    return image;
}

std::string DeployrunProcessTest::Write(const testsupport::SetupImage& image,
                                        const std::string& folder)
{
    // A fresh folder: nothing of an earlier setup may stand beside this one.
    testsupport::RemoveScratchTree(m_work + folder);
    return testsupport::WriteSetupImage(m_work + folder, BinDir() + "Deployrun.exe", image);
}

testsupport::ProcessResult DeployrunProcessTest::Run(const std::string& program,
                                                     const std::string& arguments)
{
    return testsupport::RunProcess(program, Options(arguments));
}

testsupport::ProcessOptions DeployrunProcessTest::Options(const std::string& arguments,
                                                          const std::string& log)
{
    testsupport::ProcessOptions options;
    options.traceFile = m_work + (log.empty() ? "trace.log" : log);
    options.arguments = "/l=" + options.traceFile;
    // The installer cache in the test's own folder unless the test names one, before the test's
    // own arguments: they end the line, where a parser's slip at the end shows.
    if (arguments.find("OVERRIDECACHE=") == std::string::npos)
        options.arguments += " OVERRIDECACHE=" + m_work + "cache\\";
    if (!arguments.empty())
        options.arguments += " " + arguments;
    options.environment = {{"TMP", m_work + "tmp"}, {"TEMP", m_work + "tmp"}};
    return options;
}

std::vector<std::string> DeployrunProcessTest::SupportFoldersLeft() const
{
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_work + "tmp"))
        left.push_back(entry.path().filename().string());
    return left;
}

std::map<std::string, std::string> DeployrunProcessTest::Saved(const std::string& name) const
{
    const std::vector<std::string> items = setup::rtl::FromCommaText(ReadFile(m_work + name));
    std::map<std::string, std::string> variables;
    for (size_t i = 0; i + 1 < items.size(); i += 2)
        variables[items[i]] = items[i + 1];
    return variables;
}

std::string DeployrunProcessTest::SaveStatement(const std::string& name) const
{
    return "Call DLL Function | save:" + m_work + name + " | setup_probe_plugin.dll\n";
}

testsupport::ScriptProject DeployrunProcessTest::PluginProject()
{
    testsupport::ScriptProject project;
    project.pluginCommands = {"Call DLL Function"};
    return project;
}

std::string DeployrunProcessTest::LaunchProbeSetup(bool wait, const std::string& arguments)
{
    return Write(Image(SaveStatement() + "Run Program | " + BinDir() +
                           "setup_launch_probe.exe | TRUE | " + arguments + " | " +
                           (wait ? "TRUE" : "FALSE") + " | CODE\n",
                       PluginProject()));
}

testsupport::ProcessOptions DeployrunProcessTest::LaunchProbeOptions(const std::string& temp,
                                                                     const std::string& record)
{
    testsupport::ProcessOptions options = Options("/qn");
    options.environment = {{"TMP", temp}, {"TEMP", temp}, {"LAUNCH_PROBE_RECORD", record}};
    return options;
}

}  // namespace setup::deployrun::testing
