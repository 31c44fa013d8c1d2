// The whole setup run under a temporary folder spelled oddly: it starts, extracts its resources,
// runs its script and the program it starts in the folder that TEMP names, or it does not start.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/deployrun/setup_main.h"
#include "setup/deployrun/tests/deployrun_fixture.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace {

using namespace setup::deployrun::testing;
namespace fs = std::filesystem;

// What the launch probe was started with as its TEMP; empty when it did not record one.
std::string StartedWithTemp(const std::string& record)
{
    const std::string started = ReadFile(record);
    const std::size_t at = started.find("\nenv=TEMP=");
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + 10;
    return started.substr(from, started.find('\n', from) - from);
}

// TEMP relative to the folder the setup is started in, spelled with the long or the device
// prefix, with fullwidth dots and a fullwidth separator in a folder's name (whose best-fit ANSI
// spelling "..\other" names another folder), with a trailing dot, or naming a file: the setup
// either runs whole in the folder TEMP opens, every name it gives (TEMPDIR, the support folder,
// the TEMP of the program it starts) reading back as that folder and nothing left there at its
// end, or it does not start at all, ending with its start-up failure; never a crash, and nothing
// lands in the other folder.
TEST_F(DeployrunProcessTest, AnOddlySpelledTemporaryFolderIsRunInAsItselfOrTheSetupDoesNotStart)
{
    enum class Spelled
    {
        InTestFolder,
        AsItStands,
        LongPrefix,
        DevicePrefix,
    };
    struct Case
    {
        const char* name;
        Spelled spelled;
        const wchar_t* temp;
        const wchar_t* worksIn;  // below the test's folder; none: the setup does not start
    };
    const Case cases[] = {
        {"a relative name", Spelled::AsItStands, L"tmp", L"current\\tmp"},
        {"the long prefix", Spelled::LongPrefix, L"Temp", L"Temp"},
        {"the device prefix", Spelled::DevicePrefix, L"Temp", L"Temp"},
        {"fullwidth dots and separator in a name", Spelled::InTestFolder,
         L"wide\\\uFF0E\uFF0E\uFF3Cother", L"wide\\\uFF0E\uFF0E\uFF3Cother"},
        {"a trailing dot", Spelled::InTestFolder, L"Temp.", L"Temp"},
        {"a file", Spelled::InTestFolder, L"file.txt", nullptr},
    };
    const std::string program = LaunchProbeSetup(true);
    const std::wstring work = core::AnsiToWide(m_work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"current", "Temp", "other", "wide"})
            fs::create_directories(m_work + folder);
        ASSERT_TRUE(::CreateDirectoryW((work + L"wide\\\uFF0E\uFF0E\uFF3Cother").c_str(), nullptr));
        std::ofstream(m_work + "file.txt") << "a file";
        const std::wstring temp = c.spelled == Spelled::AsItStands     ? std::wstring(c.temp)
                                  : c.spelled == Spelled::LongPrefix   ? L"\\\\?\\" + work + c.temp
                                  : c.spelled == Spelled::DevicePrefix ? L"\\\\.\\" + work + c.temp
                                                                       : work + c.temp;
        const std::string record = m_work + "probe.txt";
        fs::remove(record);
        fs::remove(m_work + "saved.txt");
        testsupport::ProcessOptions options = LaunchProbeOptions(std::string(), record);
        options.wideEnvironment = {{L"TMP", temp}, {L"TEMP", temp}};
        // Started in its folder, which it inherits.
        testsupport::ProcessResult result;
        {
            const testsupport::CurrentFolderScope current(work + L"current");
            ASSERT_TRUE(current.Entered());
            result = testsupport::RunProcess(program, options);
        }
        if (c.worksIn == nullptr) {
            EXPECT_EQ(result.exitCode,
                      static_cast<std::uint32_t>(setup::deployrun::kStartupFailureExitCode));
            EXPECT_FALSE(fs::exists(m_work + "saved.txt"));
        } else {
            EXPECT_EQ(result.exitCode, 0u);
            ASSERT_FALSE(result.trace.empty());
            EXPECT_EQ(result.trace.back(), "</Quillbay>");
            const std::wstring worksIn = work + c.worksIn;
            const core::FileIdentity folder = core::IdentityAt(worksIn);
            const auto saved = Saved();
            const auto names = [&](const std::string& path) {
                return core::SameIdentity(core::IdentityAt(core::AnsiToWide(path)), folder);
            };
            EXPECT_TRUE(names(saved.at("TEMPDIR"))) << saved.at("TEMPDIR");
            const std::string support = saved.at("SUPPORTDIR");
            EXPECT_TRUE(names(support.substr(0, support.rfind('\\', support.size() - 2))))
                << support;
            EXPECT_TRUE(names(StartedWithTemp(record))) << ReadFile(record);
            EXPECT_EQ(testsupport::FolderNames(worksIn), std::vector<std::wstring>{});
        }
        EXPECT_EQ(testsupport::FolderNames(work + L"other"), std::vector<std::wstring>{});
        EXPECT_EQ(ReadFile(m_work + "file.txt"), "a file");
        for (const char* folder : {"current", "Temp", "other", "wide"})
            fs::remove_all(m_work + folder);
    }
}

}  // namespace
