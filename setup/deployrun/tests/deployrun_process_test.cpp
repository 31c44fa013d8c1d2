// Deployrun as a process under Windows: setups written by the fixtures, run with the runner that
// answers message boxes and reads the trace back; exit codes, messages, the trace, the support
// folder, concurrent runs, language strings, plug-ins and a few statements end to end.
#include <windows.h>

#include <aclapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include <commctrl.h>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/deployrun/tests/deployrun_fixture.h"
#include "setup/forms/binary_form.h"
#include "setup/forms/text_form.h"
#include "setup/rtl/string_list.h"
#include "tests/support/compiled_script_builder.h"
#include "tests/support/folder_rules_kept_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/loopback_http_server_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/planted_libraries_win32.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/program_windows_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"
#include "tests/support/setup_image_writer.h"
#include "tests/support/tiny_7z_writer.h"

namespace {

using namespace setup::deployrun::testing;
namespace fs = std::filesystem;
using testsupport::ProcessResult;
using testsupport::SetupImage;

constexpr const char* kCaption = "Quillbay Wizard";
constexpr const char* kScratchKey = "Software\\Vontar Security\\Deployrun Tests";

// Clicks "&Next >" on every page the program shows until it is stopped, as a user who accepts
// every page would.
class NextClicker
{
public:
    explicit NextClicker(std::string program)
        : m_program(std::move(program)), m_thread([this] { Run(); })
    {}
    ~NextClicker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void Run()
    {
        while (!m_stop) {
            for (HWND page : testsupport::VisibleWindowsOf(m_program))
                if (HWND next = ::FindWindowExA(page, nullptr, "Button", "&Next >"))
                    ::PostMessageA(next, BM_CLICK, 0, 0);
            ::Sleep(200);
        }
    }

    std::string m_program;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(DeployrunProcessTest, StartUpFailuresEndWithTheirExitCodesAndMessages)
{
    struct Case
    {
        const char* name;
        void (*damage)(SetupImage&);
        std::uint32_t exitCode;
        const char* message;  // empty: no box even when not silent
    };
    const Case cases[] = {
        {"nothing appended", [](SetupImage& i) { i.script.clear(); }, 13, "For internal use only"},
        {"no resource archive", [](SetupImage& i) { i.resourceArchiveSource.reset(); }, 14,
         "Setup resource not found"},
        {"corrupt resource archive",
         [](SetupImage& i) {
             i.resourceArchiveSource = BinDir() + "deployrun_fixture_corrupt.res";
         },
         15, "Setup resource decompression failure"},
        {"no package", [](SetupImage& i) { i.packageSource.reset(); }, 16,
         "Setup database not found"},
        {"script fails its check",
         [](SetupImage& i) {
             i.script = testsupport::BuildCompiledScript(
                 testsupport::ParseStatements("Evaluate Expression | $TITLE$ == \"x\" | R\n"));
         },
         314, ""},
        {"damaged script",
         [](SetupImage& i) {
             testsupport::ScriptProject project;
             project.setupMode = "x";
             i.script = testsupport::BuildCompiledScript({}, project);
         },
         11, "Runtime error in install: "},
    };
    for (const Case& c : cases) {
        SetupImage image = Image("Set Variable | A | 1\n");
        c.damage(image);
        const std::string program = Write(image);
        for (const char* arguments : {"", "/qn"}) {
            const ProcessResult result = Run(program, arguments);
            EXPECT_EQ(result.exitCode, c.exitCode) << c.name << " " << arguments;
            const bool silent = std::string(arguments) == "/qn";
            if (silent || std::string(c.message).empty()) {
                EXPECT_TRUE(result.messageBoxes.empty()) << c.name << " " << arguments;
            } else {
                ASSERT_EQ(result.messageBoxes.size(), 1u) << c.name;
                EXPECT_EQ(result.messageBoxes[0].rfind(std::string(kCaption) + "|" + c.message, 0),
                          0u)
                    << result.messageBoxes[0];
            }
        }
    }
}

TEST_F(DeployrunProcessTest, IdentitiesWithoutBracedGuidsAreRefusedBeforeTheCacheIsTouched)
{
    // Canaries in the cache root, beside it, and four levels above it, where the climbing value
    // leads: all in the test's own folder. From the default root (the user's local application
    // data) the climb would reach C:\VICTIM, which the runs must not make; the test never makes it.
    const std::string root = m_work + "a\\b\\c\\cache\\";
    const std::vector<std::string> canaries = {root + "canary\\keep.txt",
                                               m_work + "a\\b\\c\\VICTIM\\keep.txt",
                                               m_work + "VICTIM\\keep.txt"};
    const bool outsideVictimBefore = fs::exists("C:\\VICTIM");
    if (outsideVictimBefore)
        std::printf("C:\\VICTIM was there before the runs: its absence after them not checked\n");
    struct Value
    {
        const char* name;
        std::string revisionCode;
        bool accepted;
    };
    const Value values[] = {
        {"climbs out of the root", "..\\..\\..\\..\\VICTIM", false},
        {"empty: the root itself", "", false},
        {"relative name", "canary", false},
        {"relative climb", "..\\VICTIM", false},
        {"unbraced GUID", "8A6B2C1D-0000-4000-8000-0000000000CB", false},
        {"GUID with trailing junk", "{8A6B2C1D-0000-4000-8000-0000000000CB}\\..", false},
        {"braced GUID", "{8A6B2C1D-0000-4000-8000-0000000000CB}", true},
    };
    // The revision code from the instance file beside the setup (normal and removal runs) or as
    // the script's own cache identifier.
    enum class Kind
    {
        InstanceNormal,
        InstanceRemoval,
        ScriptNormal
    };
    for (const Value& v : values) {
        for (const Kind kind : {Kind::InstanceNormal, Kind::InstanceRemoval, Kind::ScriptNormal}) {
            SCOPED_TRACE(std::string(v.name) + ", kind " + std::to_string(static_cast<int>(kind)));
            // Each run starts from a root without the cache folder an earlier run made.
            testsupport::RemoveScratchTree(root);
            for (const std::string& canary : canaries) {
                testsupport::RemoveScratchTree(fs::path(canary).parent_path());
                fs::create_directories(fs::path(canary).parent_path());
                std::ofstream(canary) << "canary";
            }
            const bool removal = kind == Kind::InstanceRemoval;
            testsupport::ScriptProject project;
            if (kind == Kind::ScriptNormal)
                project.cacheId = v.revisionCode;
            const std::string program = Write(Image(
                removal ? "Apply Changes | | RESULT | FALSE | TRUE\n" : "Set Variable | A | 1\n",
                project));
            const std::string instanceFile = m_work + "app\\instance.dat";
            if (kind != Kind::ScriptNormal) {
                std::ofstream(instanceFile, std::ios::binary)
                    << "{8A6B2C1D-0000-4000-8000-000000000001}\r\n"
                    << v.revisionCode << "\r\nVontar Wipestation\r\n";
            }
            const ProcessResult result =
                Run(program, std::string(removal ? "REMOVE=TRUE MODIFY=FALSE " : "") +
                                 "OVERRIDECACHE=" + root);

            for (const std::string& canary : canaries) {
                EXPECT_EQ(ReadFile(canary), "canary") << canary;
                const fs::path folder = fs::path(canary).parent_path();
                EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                          1)
                    << folder.string();
            }
            std::vector<std::string> inRoot;
            for (const auto& entry : fs::directory_iterator(root))
                inRoot.push_back(entry.path().filename().string());
            std::sort(inRoot.begin(), inRoot.end());
            if (v.accepted) {
                // The package is no real one, so a removal fails and records its state in its
                // own cache folder; a run that never reached the installer records nothing in
                // the all-users root.
                if (!removal) {
                    EXPECT_EQ(result.exitCode, 0u);
                    EXPECT_TRUE(result.messageBoxes.empty());
                    EXPECT_EQ(inRoot, std::vector<std::string>{"canary"});
                } else {
                    EXPECT_EQ(inRoot, (std::vector<std::string>{"canary", v.revisionCode}));
                }
            } else {
                EXPECT_EQ(result.exitCode, 11u);
                ASSERT_EQ(result.messageBoxes.size(), 1u);
                const std::string source =
                    kind == Kind::ScriptNormal ? "the setup script" : instanceFile;
                EXPECT_NE(result.messageBoxes[0].find("The revision code of " + source +
                                                      " is not a GUID in braces: \"" +
                                                      v.revisionCode + "\""),
                          std::string::npos)
                    << result.messageBoxes[0];
                EXPECT_EQ(inRoot, std::vector<std::string>{"canary"});
            }
            if (!outsideVictimBefore) {
                EXPECT_FALSE(fs::exists("C:\\VICTIM"));
            }
        }
    }
}

// A 24-bit bitmap of one colour, for the splash.
void WriteBitmap(const std::string& path, int width, int height)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(rowBytes * height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out << std::string(info.biSizeImage, '\x40');
}

TEST_F(DeployrunProcessTest, ACleanRunTracesEveryStageAndLeavesNoSupportFolder)
{
    const std::vector<std::string> expected = {"<Quillbay>",
                                               "  <SetupSplash>",
                                               "    <StubSize>",
                                               "    </StubSize>",
                                               "    <StubData>",
                                               "    </StubData>",
                                               "    <GlobalLists>",
                                               "    </GlobalLists>",
                                               "    <SupportDir>",
                                               "    </SupportDir>",
                                               "    <ExtractArchive>",
                                               "    </ExtractArchive>",
                                               "    <ExtractResource>",
                                               "    </ExtractResource>",
                                               "    <ResourcePath>",
                                               "    </ResourcePath>",
                                               "    <Dialogs>",
                                               "    </Dialogs>",
                                               "  </SetupSplash>",
                                               "  <RunScript>",
                                               "    <Variables>",
                                               "    </Variables>",
                                               "    <CompileScript>",
                                               "    </CompileScript>",
                                               "    <BootStrap>",
                                               "    </BootStrap>",
                                               "    <tarq>",
                                               "    </tarq>",
                                               "    <ExitScript>",
                                               "    </ExitScript>",
                                               "  </RunScript>",
                                               "  <Free>",
                                               "  </Free>",
                                               "  <CachedSupportDir>",
                                               "  </CachedSupportDir>",
                                               "</Quillbay>"};
    // Silent, and with the splash and preparing windows (a page to preload advances the bar).
    for (const char* arguments : {"/qn", ""}) {
        const std::string program =
            Write(Image("Set Variable | A | 1\nDisplay Dialog | Welcome\n"));
        WriteBitmap(m_work + "app\\setup.bmp", 64, 48);
        // The welcome page waits for its Next button.
        NextClicker clicker(program);
        const ProcessResult result = Run(program, arguments);
        EXPECT_EQ(result.exitCode, 0u) << arguments;
        EXPECT_TRUE(result.messageBoxes.empty()) << arguments;
        EXPECT_EQ(result.trace, expected) << arguments;
        EXPECT_TRUE(SupportFoldersLeft().empty()) << arguments;
    }
}

// Libraries named like the system's lie beside the setup, where Windows looks first for every name
// that is no known system library: a silent run and one that shows a page load none of them (each
// leaves a mark when loaded). A control program beside them shows which names the search does
// reach that folder for, and those are checked; Wine looks there only for names WINEDLLOVERRIDES
// sets native first in the environment Wine starts with, which the deployrun_planted_libraries
// entry does.
TEST_F(DeployrunProcessTest, LibrariesNamedLikeTheSystemsBesideTheSetupAreNotLoaded)
{
    const std::vector<std::string> planted = {"version",  "msi",      "uxtheme",  "wininet",
                                              "shfolder", "bcrypt",   "comctl32", "wsock32",
                                              "urlmon",   "riched20", "dwmapi",   "netapi32"};
    const std::vector<std::uint8_t> archive =
        standins::archive::testing::WriteTiny7z({{u"notes.txt", "notes"}});
    std::ofstream(m_work + "bundle.7z", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    const testsupport::PlantedLibraryMarks marks(m_work + "marks");
    for (const char* arguments : {"/qn", ""}) {
        SetupImage image = Image("Extract 7Zip Archive | " + m_work + "bundle.7z | " + m_work +
                                     "unpacked | UNPACKED | | FALSE | TRUE\n"
                                     "Display Dialog | Welcome | RESULT | TRUE | | |\n" +
                                     SaveStatement(),
                                 PluginProject());
        for (const std::string& name : planted)
            image.extraFiles.emplace_back(name + ".dll", testsupport::PlantedLibraryBuilt());
        const std::string program = Write(image);
        const testsupport::PlantedReach reach = testsupport::ControlReach(
            fs::path(program).parent_path().string() + "\\", planted, marks);
        ASSERT_EQ(reach.failure, "");
        // What the system's own libraries pull in before a program runs any code of its own (on
        // Windows nothing: their imports are known system libraries; Wine's user32 imports
        // version.dll) is set apart.
        const std::vector<std::string> checked =
            testsupport::CheckedNames(reach.reached, reach.controlStart,
                                      "loaded at every start by the system's own libraries");
        if (checked.empty())
            GTEST_SKIP() << "the library search reaches the program's folder for no planted name "
                            "(Wine: WINEDLLOVERRIDES at start)";
        marks.Clear();
        testsupport::ProcessOptions options = Options(arguments);
        marks.PassTo(options);
        NextClicker clicker(program);
        const ProcessResult result = testsupport::RunProcess(program, options);
        ASSERT_TRUE(result.started) << result.startFailure;
        EXPECT_EQ(result.exitCode, 0u) << arguments << testing::PrintToString(result.trace)
                                       << testing::PrintToString(result.messageBoxes);
        // The run did its work with the system's libraries.
        EXPECT_EQ(Saved().count("UNPACKED") ? Saved().at("UNPACKED") : "(none)", "SUCCESS")
            << arguments;
        const std::vector<std::string> loaded = marks.Loaded();
        for (const std::string& name : checked)
            EXPECT_EQ(std::count(loaded.begin(), loaded.end(), name), 0)
                << arguments << ": the planted " << name << ".dll was loaded";
    }
}

TEST_F(DeployrunProcessTest, TheCommandLineReachesTheScript)
{
    const std::string program = Write(Image(SaveStatement(), PluginProject()));
    struct Case
    {
        std::string arguments;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"/qn target=D:\\App", {{"SILENT", "TRUE"}, {"TARGET", "D:\\App"}}},
        {"-S /G=C:\\Policies\\Setup.MSI", {{"SILENT", "TRUE"}, {"GPOPATH", "c:\\policies\\"}}},
        {"/s /m=E:\\Packs\\Wipe.EXE", {{"SFXPATH", "e:\\packs\\"}, {"SFXFILE", "wipe.exe"}}},
        // An argument that merely holds a value switch is not one; a dash never assigns.
        {"/qn /x=1 -y=2 note=http://h/p=1", {{"NOTE", "http://h/p=1"}, {"GPOPATH", ""}}},
    };
    for (const Case& c : cases) {
        const ProcessResult result = Run(program, c.arguments);
        EXPECT_EQ(result.exitCode, 0u) << c.arguments;
        const auto saved = Saved();
        for (const auto& [name, value] : c.expected) {
            const auto found = saved.find(name);
            ASSERT_NE(found, saved.end()) << c.arguments << ": " << name;
            EXPECT_EQ(found->second, value) << c.arguments << ": " << name;
        }
        EXPECT_EQ(saved.count("X"), 0u);
        EXPECT_EQ(saved.count("-Y"), 0u);
        // The tail is the command line after the quoted program and its blank.
        EXPECT_EQ(saved.at("CMDLINE"), Options(c.arguments).arguments) << c.arguments;
    }
}

// The command line is read as the system keeps it, in wide characters. A setup started from a
// folder whose name spells a quote, a trace switch and a path in fullwidth characters (which any
// user can give a folder in a shared download folder) takes no switch from that name, whose
// best-fit ANSI form reads '"', "/l=" and '\\'; an argument with no ANSI form of its own stops the
// run before it starts, with a message naming it.
TEST_F(DeployrunProcessTest, TheCommandLineIsReadAsTheSystemGivesIt)
{
    const std::string program = Write(Image(SaveStatement(), PluginProject()));
    std::wstring injected = core::AnsiToWide(m_work + "inj.txt");
    for (wchar_t& c : injected)
        c = c == L'\\' ? L'\uFF3C' : c == L':' ? L'\uFF1A' : c;
    const std::wstring folder =
        core::AnsiToWide(m_work) + L"d\uFF02 \uFF0Fl\uFF1D" + injected + L" \uFF02";
    ASSERT_TRUE(::MoveFileW(core::AnsiToWide(m_work + "app").c_str(), folder.c_str()));
    const std::wstring moved =
        folder + L"\\" + core::AnsiToWide(fs::path(program).filename().string());

    testsupport::ProcessOptions options = Options("/qn target=D:\\App");
    ProcessResult result = testsupport::RunProcess(moved, options);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_FALSE(fs::exists(m_work + "inj.txt"));
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    const auto saved = Saved();
    EXPECT_EQ(saved.at("TARGET"), "D:\\App");
    EXPECT_EQ(saved.at("CMDLINE"), options.arguments);

    // Silent or not, with a message when not: a value nobody can read as given is not taken.
    for (const char* silent : {"", " /qn"}) {
        ::DeleteFileA(options.traceFile.c_str());
        options = Options(std::string("target=D:\\App") + silent);
        options.wideArguments =
            core::AnsiToWide(options.arguments) + L" UPDATEURL=http\uFF1A\uFF0F\uFF0Fx";
        result = testsupport::RunProcess(moved, options);
        EXPECT_EQ(result.exitCode, 11u) << silent;
        if (*silent == '\0') {
            ASSERT_EQ(result.messageBoxes.size(), 1u);
            EXPECT_NE(result.messageBoxes[0].find("UPDATEURL=http<U+FF1A><U+FF0F><U+FF0F>x"),
                      std::string::npos)
                << result.messageBoxes[0];
        } else {
            EXPECT_TRUE(result.messageBoxes.empty());
        }
        EXPECT_TRUE(result.trace.empty()) << silent;
        EXPECT_TRUE(SupportFoldersLeft().empty()) << silent;
    }
}

// A log named below a link (a folder put in the log folder's way, which leads elsewhere) is not
// written through it, nor is anything made there: the run's log goes into a new file in its
// temporary folder, whose first line names the log refused.
TEST_F(DeployrunProcessTest, ALogBelowALinkGoesIntoTheTemporaryFolder)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string program = Write(Image(SaveStatement(), PluginProject()));
    fs::create_directories(m_work + "elsewhere");
    const testsupport::HostLink link(core::AnsiToWide(m_work + "logs"),
                                     core::AnsiToWide(m_work + "elsewhere"));
    ASSERT_TRUE(link.Made());
    const ProcessResult result =
        testsupport::RunProcess(program, Options("/qn", "logs\\new\\setup.log"));
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(fs::is_empty(m_work + "elsewhere"));
    // The switch's value as the run reads it, in lower case.
    std::string refused = m_work + "logs\\new\\setup.log";
    for (char& c : refused)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::string written = m_work + "tmp\\setup.log";
    const std::vector<std::string> lines = testsupport::ReadUtf16Lines(written);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "    <Refused>The trace log \"" + refused +
                            "\" is below a link, so the log is written to \"" + written +
                            "\"</Refused>");
    EXPECT_EQ(lines[1], "<Quillbay>");
    EXPECT_EQ(lines.back(), "</Quillbay>");
    EXPECT_EQ(Saved().at("TEMPDIR"), m_work + "tmp\\");
}

// The temporary folder is taken as the system names it: a profile's folder whose name the ANSI
// code page lacks ("\u0141ukasz") is reached by its short form, never by its best-fit spelling,
// which names another account's folder where one exists ("Lukasz"). A missing one is made.
TEST_F(DeployrunProcessTest, TheTemporaryFolderIsTheOneTheSystemNames)
{
    const std::string program = Write(Image(SaveStatement(), PluginProject()));
    const std::wstring own = core::AnsiToWide(m_work) + L"\u0141ukasz";
    ASSERT_TRUE(::CreateDirectoryW(own.c_str(), nullptr));
    fs::create_directories(m_work + "Lukasz\\Temp");
    testsupport::ProcessOptions options = Options("/qn");
    options.wideEnvironment = {{L"TMP", own + L"\\Temp"}, {L"TEMP", own + L"\\Temp"}};
    const ProcessResult result = testsupport::RunProcess(program, options);
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    const auto saved = Saved();
    const std::string temp = saved.at("TEMPDIR");
    wchar_t longForm[MAX_PATH] = {};
    ASSERT_NE(::GetLongPathNameW(core::AnsiToWide(temp).c_str(), longForm, MAX_PATH), 0u) << temp;
    EXPECT_EQ(std::wstring(longForm), own + L"\\Temp\\") << temp;
    EXPECT_EQ(saved.at("SUPPORTDIR").rfind(temp + "qbr", 0), 0u) << saved.at("SUPPORTDIR");
    EXPECT_TRUE(fs::is_empty(m_work + "Lukasz\\Temp"));
    EXPECT_TRUE(testsupport::FolderNames(own + L"\\Temp").empty());
}

// A profile moved to another drive with a link left at its old place (the account's own link):
// the setup starts, extracts its resources and runs where the link leads, and TEMPDIR, the support
// folder and the programs it starts are named by that path, never through the link.
TEST_F(DeployrunProcessTest, ATemporaryFolderReachedThroughTheAccountsOwnLinkIsUsedWhereItLeads)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string record = m_work + "probe.txt";
    const std::string program = LaunchProbeSetup(true);
    fs::create_directories(m_work + "profile");
    fs::create_directories(m_work + "moved\\Temp");
    const testsupport::HostLink link(core::AnsiToWide(m_work + "profile\\Temp"),
                                     core::AnsiToWide(m_work + "moved\\Temp"));
    ASSERT_TRUE(link.Made());
    const ProcessResult result =
        testsupport::RunProcess(program, LaunchProbeOptions(m_work + "profile\\Temp", record));
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");
    const std::string moved = m_work + "moved\\Temp";
    const auto saved = Saved();
    EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(saved.at("TEMPDIR"))),
              testsupport::ComparablePath(core::AnsiToWide(moved + "\\")));
    EXPECT_EQ(testsupport::ComparablePath(core::AnsiToWide(saved.at("SUPPORTDIR")))
                  .rfind(testsupport::ComparablePath(core::AnsiToWide(moved + "\\qbr")), 0),
              0u)
        << saved.at("SUPPORTDIR");
    const std::string started = ReadFile(record);
    const std::size_t at = started.find("\nenv=TEMP=");
    ASSERT_NE(at, std::string::npos) << started;
    const std::size_t from = at + 10;
    EXPECT_EQ(testsupport::ComparablePath(
                  core::AnsiToWide(started.substr(from, started.find('\n', from) - from))),
              testsupport::ComparablePath(core::AnsiToWide(moved)))
        << started;
    EXPECT_TRUE(fs::is_empty(moved));
}

// The account's own link to its moved temporary folder pointed elsewhere by the host while the
// run works (between two statements): the temporary file the script asks for, the support folder,
// TEMPDIR and the program it starts next all stay in the folder judged at the start, and nothing
// lands where the link leads now.
TEST_F(DeployrunProcessTest, ATemporaryFolderLinkPointedElsewhereWhileTheRunWorksSteersNothing)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    const std::string record = m_work + "probe.txt";
    const std::string started = m_work + "started.txt";
    const std::string goOn = m_work + "go on";
    const std::string program = Write(Image(
        SaveStatement("started.txt") + "Call DLL Function | wait-for:" + goOn +
            " | setup_probe_plugin.dll\nGet Temporary File | TEMPFILE\nRun Program | " + BinDir() +
            "setup_launch_probe.exe | TRUE | exit=0 | TRUE | CODE\n" + SaveStatement(),
        PluginProject()));
    fs::create_directories(m_work + "profile");
    fs::create_directories(m_work + "moved\\Temp");
    fs::create_directories(m_work + "elsewhere");
    const std::wstring linked = core::AnsiToWide(m_work + "profile\\Temp");
    auto link =
        std::make_unique<testsupport::HostLink>(linked, core::AnsiToWide(m_work + "moved\\Temp"));
    ASSERT_TRUE(link->Made());
    testsupport::ProcessOptions options = Options("/qn");
    options.environment = {{"TMP", m_work + "profile\\Temp"},
                           {"TEMP", m_work + "profile\\Temp"},
                           {"LAUNCH_PROBE_RECORD", record}};
    testsupport::RunningProcess setup(program, options);
    bool running = false;
    for (int waited = 0; waited < 600 && !running; ++waited) {
        ::Sleep(100);
        running = fs::exists(started);
    }
    EXPECT_TRUE(running);
    link.reset();
    link = std::make_unique<testsupport::HostLink>(linked, core::AnsiToWide(m_work + "elsewhere"));
    EXPECT_TRUE(link->Made());
    std::ofstream(goOn) << "go";
    const ProcessResult result = setup.Wait();
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_FALSE(result.trace.empty());
    EXPECT_EQ(result.trace.back(), "</Quillbay>");

    const std::wstring moved =
        testsupport::ComparablePath(core::AnsiToWide(m_work + "moved\\Temp"));
    const auto in = [&](const std::string& path) {
        const std::wstring comparable = testsupport::ComparablePath(core::AnsiToWide(path));
        return comparable == moved || comparable.rfind(moved + L"\\", 0) == 0;
    };
    const auto saved = Saved();
    EXPECT_TRUE(in(saved.at("TEMPDIR"))) << saved.at("TEMPDIR");
    EXPECT_TRUE(in(saved.at("SUPPORTDIR"))) << saved.at("SUPPORTDIR");
    EXPECT_TRUE(in(saved.at("TEMPFILE"))) << saved.at("TEMPFILE");
    const std::string ran = ReadFile(record);
    const std::size_t at = ran.find("\nenv=TEMP=");
    ASSERT_NE(at, std::string::npos) << ran;
    const std::size_t from = at + 10;
    EXPECT_TRUE(in(ran.substr(from, ran.find('\n', from) - from))) << ran;
    EXPECT_EQ(testsupport::FolderNames(core::AnsiToWide(m_work + "elsewhere")),
              std::vector<std::wstring>{});
}

TEST_F(DeployrunProcessTest, TwoSetupsAtOnceEachGetTheirOwnSupportFolder)
{
    // Each setup saves its variables, its support folder claimed, and then waits in a plug-in
    // until the other has saved too, so both folders exist at the same time. (The first started
    // is not the first to run: on a loaded machine the second could end before the first began.)
    const auto setup = [&](const char* saves, const char* waitsFor, const char* name) {
        return Write(Image(SaveStatement(saves) + "Call DLL Function | wait-for:" + m_work +
                               waitsFor + " | setup_probe_plugin.dll\n",
                           PluginProject()),
                     name);
    };
    const std::string first = setup("first.txt", "second.txt", "one");
    const std::string second = setup("second.txt", "first.txt", "two");
    testsupport::RunningProcess one(first, Options("/qn", "one.log"));
    testsupport::RunningProcess two(second, Options("/qn", "two.log"));
    const ProcessResult oneResult = one.Wait();
    const ProcessResult twoResult = two.Wait();
    EXPECT_EQ(oneResult.exitCode, 0u);
    EXPECT_EQ(twoResult.exitCode, 0u);
    EXPECT_EQ(oneResult.trace.back(), "</Quillbay>");
    EXPECT_EQ(twoResult.trace.back(), "</Quillbay>");
    const std::string firstFolder = Saved("first.txt").at("SUPPORTDIR");
    const std::string secondFolder = Saved("second.txt").at("SUPPORTDIR");
    EXPECT_NE(firstFolder, secondFolder);
    EXPECT_TRUE(SupportFoldersLeft().empty());
}

TEST_F(DeployrunProcessTest, LanguageStringsFollowTheUsersLanguage)
{
    // Run once as is and once more by CTest under a German locale.
    const char* expectedLanguage = std::getenv("SETUP_EXPECTED_USER_LANGUAGE");
    const std::string language = expectedLanguage ? expectedLanguage : "";
    SetupImage image = Image("Set Variable | A | 1\n");
    image.resourceArchiveSource.reset();
    std::vector<std::string> standard(2), german(2), swedish(2);
    standard[1] = "Standard: no resources";
    german[1] = "Deutsch: keine Ressourcen";
    swedish[1] = "Svenska: inga resurser";
    image.languageStrings =
        testsupport::BuildLanguageStrings(standard, {{"Swedish", swedish}, {"German", german}});
    const ProcessResult result = Run(Write(image));
    EXPECT_EQ(result.exitCode, 14u);
    ASSERT_EQ(result.messageBoxes.size(), 1u);
    const std::string expected = language == "German" ? german[1] : standard[1];
    EXPECT_EQ(result.messageBoxes[0], std::string(kCaption) + "|" + expected);
}

TEST_F(DeployrunProcessTest, PluginCommandsRunThroughTheProbePlugin)
{
    struct Case
    {
        const char* name;
        std::string statements;
        std::uint32_t exitCode;
        std::vector<std::string> messageBoxes;
        std::map<std::string, std::string> expected;  // "" value: the variable must be gone
    };
    // After the first statement the caption carries the product's title.
    const std::string missing = testsupport::ScriptProject().productTitle + " - " + kCaption +
                                "|Unable to load plug-in library. Please rebuild your project "
                                "and make sure all required plug-ins are installed.\r\rAction "
                                "skipped";
    const Case cases[] = {
        {"echo adds a variable",
         "Call DLL Function | echo | setup_probe_plugin.dll\n" + SaveStatement(),
         0,
         {},
         {{"PROBE", "seen"}}},
        {"a removed variable is gone",
         "Set Variable | DOOMED | 1\nCall DLL Function | remove:DOOMED | setup_probe_plugin.dll\n" +
             SaveStatement(),
         0,
         {},
         {{"DOOMED", ""}}},
        {"a failing plug-in changes nothing",
         "Set Variable | KEPT | yes\nCall DLL Function | fail | setup_probe_plugin.dll\n" +
             SaveStatement(),
         0,
         {},
         {{"KEPT", "yes"}}},
        {"a faulting plug-in changes nothing and the setup runs on",
         "Set Variable | KEPT | yes\nCall DLL Function | fault | setup_probe_plugin.dll\n"
         "Call DLL Function | throw-foreign | setup_probe_plugin.dll\nSet Variable | AFTER | "
         "ran\n" +
             SaveStatement(),
         0,
         {},
         {{"KEPT", "yes"}, {"AFTER", "ran"}}},
        {"an empty answer is a runtime error",
         "Call DLL Function | empty | setup_probe_plugin.dll\n",
         11,
         {},
         {}},
        {"a missing library is reported and skipped",
         "Call DLL Function | echo | absent.dll\n" + SaveStatement(),
         0,
         {missing},
         {{"PROBE", ""}}},
    };
    for (const Case& c : cases) {
        fs::remove(m_work + "saved.txt");
        const ProcessResult result = Run(Write(Image(c.statements, PluginProject())), "/qn");
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(result.messageBoxes, c.messageBoxes) << c.name;
        if (c.expected.empty())
            continue;
        const auto saved = Saved();
        for (const auto& [name, value] : c.expected) {
            if (value.empty())
                EXPECT_EQ(saved.count(name), 0u) << c.name << ": " << name;
            else
                EXPECT_EQ(saved.count(name) ? saved.at(name) : "(none)", value)
                    << c.name << ": " << name;
        }
    }
}

// The text and position a page of the program shows in its progress elements; empty until one
// is on screen.
struct ShownProgress
{
    std::string text;
    int position = -1;
};

ShownProgress ProgressShownBy(const std::string& program)
{
    ShownProgress shown;
    for (HWND page : testsupport::VisibleWindowsOf(program)) {
        if (HWND bar = ::FindWindowExA(page, nullptr, PROGRESS_CLASSA, nullptr))
            shown.position = static_cast<int>(::SendMessageA(bar, PBM_GETPOS, 0, 0));
        for (HWND child = ::FindWindowExA(page, nullptr, "Static", nullptr); child != nullptr;
             child = ::FindWindowExA(page, child, "Static", nullptr)) {
            char text[256] = {};
            ::GetWindowTextA(child, text, sizeof(text));
            shown.text = text;
        }
    }
    return shown;
}

// The page is sampled while a plug-in waits, which publishes no progress of its own: what it
// shows came from "Set Variable" redrawing it and from the publication between two statements
// (70 is set by a statement that redraws nothing). Each wait ends once the test saw its value.
TEST_F(DeployrunProcessTest, AProgressPageOnScreenFollowsTheScriptsProgress)
{
    const std::string page = BinaryPage(
        "object ProgressPage: TPoolTemplate\n"
        "  Caption = 'Progress'\n"
        "  ClientHeight = 100\n"
        "  ClientWidth = 320\n"
        "  object Status: TStaticText\n"
        "    Tag = 1\n    Left = 8\n    Top = 8\n    Width = 300\n    Height = 20\n"
        "    AutoSize = False\n"
        "    Caption = 'Preparing'\n"
        "  end\n"
        "  object Bar: TProgressBar\n"
        "    Tag = 1\n    Left = 8\n    Top = 40\n    Width = 300\n    Height = 17\n"
        "  end\n"
        "end\n");
    const std::string plugin = ReadFile(BinDir() + "setup_probe_plugin.dll");
    ASSERT_FALSE(plugin.empty());
    const std::vector<std::uint8_t> archive = standins::archive::testing::WriteTiny7z(
        {{u"Progress.dfm", page}, {u"Progress.dfm.qbrf", ""}, {u"setup_probe_plugin.dll", plugin}});
    const std::string archivePath = m_work + "progress.res";
    std::ofstream(archivePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));

    struct Step
    {
        int position;
        std::string release;  // the file that ends the plug-in's wait
    };
    const Step steps[] = {{40, m_work + "seen 40"}, {70, m_work + "seen 70"}};
    const auto wait = [](const std::string& release) {
        return "Call DLL Function | wait-for:" + release + " | setup_probe_plugin.dll\n";
    };
    SetupImage image = Image(
        "Display Dialog | Progress | PAGE | FALSE | | |\n"
        "Set Variable | PROGRESSTEXT | Copying the files\n"
        "Set Variable | PROGRESS | 40\n" +
            wait(steps[0].release) + "Mathematics | 35 | 2 | 2 | PROGRESS\n" +
            wait(steps[1].release),
        PluginProject());
    image.resourceArchiveSource = archivePath;
    const std::string program = Write(image);

    std::vector<ShownProgress> seen;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        std::size_t step = 0;
        const auto started = std::chrono::steady_clock::now();
        while (!done) {
            const ShownProgress shown = ProgressShownBy(program);
            if (shown.position >= 0 && (seen.empty() || seen.back().position != shown.position ||
                                        seen.back().text != shown.text))
                seen.push_back(shown);
            // A value never shown still lets the setup end, a minute on.
            const bool late = std::chrono::steady_clock::now() - started > std::chrono::minutes(1);
            if (step < std::size(steps) &&
                ((shown.text == "Copying the files" && shown.position == steps[step].position) ||
                 late))
                std::ofstream(steps[step++].release) << "seen";
            ::Sleep(50);
        }
    });
    const ProcessResult result = Run(program);
    done = true;
    watcher.join();

    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.messageBoxes.empty());
    const auto showed = [&](const std::string& text, int position) {
        return std::any_of(seen.begin(), seen.end(), [&](const ShownProgress& s) {
            return s.text == text && s.position == position;
        });
    };
    EXPECT_TRUE(showed("Copying the files", 40));
    EXPECT_TRUE(showed("Copying the files", 70));
}

TEST_F(DeployrunProcessTest, Extract7ZipArchiveUnpacksThroughTheArchiveLibraryBesideTheSetup)
{
    const std::vector<std::uint8_t> archive = standins::archive::testing::WriteTiny7z(
        {{u"docs\\readme.txt", "read me"}, {u"notes.txt", "notes"}});
    const std::string archivePath = m_work + "bundle.7z";
    std::ofstream(archivePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
    // The mode flag keeps the archive's folders or puts every file into the target itself.
    const std::string kept = m_work + "kept";
    const std::string flat = m_work + "flat";
    const std::string program = Write(
        Image("Extract 7Zip Archive | " + archivePath + " | " + kept +
                  " | GOOD | | FALSE | TRUE\n" + "Extract 7Zip Archive | " + archivePath + " | " +
                  flat + " | FLAT | | FALSE | FALSE\n" + "Extract 7Zip Archive | " + m_work +
                  "absent.7z | " + kept + " | BAD | | FALSE | TRUE\n" + SaveStatement(),
              PluginProject()));
    const ProcessResult result = Run(program, "/qn");
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(ReadFile(kept + "\\docs\\readme.txt"), "read me");
    EXPECT_EQ(ReadFile(kept + "\\notes.txt"), "notes");
    EXPECT_EQ(ReadFile(flat + "\\readme.txt"), "read me");
    EXPECT_FALSE(fs::exists(flat + "\\docs"));
    const auto saved = Saved();
    EXPECT_EQ(saved.count("GOOD") ? saved.at("GOOD") : "(none)", "SUCCESS");
    EXPECT_EQ(saved.count("FLAT") ? saved.at("FLAT") : "(none)", "SUCCESS");
    ASSERT_TRUE(saved.count("BAD"));
    EXPECT_NE(saved.at("BAD"), "SUCCESS");
    EXPECT_FALSE(saved.at("BAD").empty());
}

TEST_F(DeployrunProcessTest, WebMediaComeFromALoopbackServerAlsoAfterACutDownload)
{
    // The block holds the probe plug-in, which the statement that needs the block then runs.
    const std::string plugin = ReadFile(BinDir() + "setup_probe_plugin.dll");
    ASSERT_FALSE(plugin.empty());
    const std::vector<std::uint8_t> archive = standins::archive::testing::WriteTiny7z(
        {{u"Core\\setup_probe_plugin.dll", plugin}, {u"Core\\docs\\readme.txt", "read me"}});
    testsupport::LoopbackHttpServer server(
        {{"/media/Core.7zip", 200, std::string(archive.begin(), archive.end()), 0, 0, 0, 1}});
    ASSERT_TRUE(server.Started());

    std::vector<testsupport::ScriptStatement> statements = testsupport::ParseStatements(
        "Web Media Block | Core | " + server.Url("/media/Core.7zip") + "\n" + SaveStatement());
    statements[1].media = "Core\\";
    testsupport::ScriptProject project = PluginProject();
    project.setupMode = "2";
    SetupImage image = Image("", project);
    image.script = testsupport::BuildCompiledScript(statements, project);
    const std::string program = Write(image);
    const std::string arguments = "/qn OVERRIDECACHE=" + m_work + "cache\\";

    // The first answer stops half-way: no media, and the run fails before the plug-in.
    ProcessResult result = Run(program, arguments);
    EXPECT_NE(result.exitCode, 0u);
    EXPECT_FALSE(fs::exists(m_work + "saved.txt"));

    result = Run(program, arguments);
    EXPECT_EQ(result.exitCode, 0u);
    const std::string dataDir = Saved()["DATADIR"];
    ASSERT_FALSE(dataDir.empty());
    EXPECT_EQ(ReadFile(dataDir + "Core\\docs\\readme.txt"), "read me");
    EXPECT_TRUE(fs::exists(dataDir + "Core\\" + project.cacheId));
    // Placed, so the download is gone.
    EXPECT_FALSE(fs::exists(dataDir + "Core.7zip"));

    // A complete block is not fetched again.
    const std::size_t requests = server.Requests().size();
    fs::remove(m_work + "saved.txt");
    EXPECT_EQ(Run(program, arguments).exitCode, 0u);
    EXPECT_EQ(server.Requests().size(), requests);
    EXPECT_TRUE(fs::exists(m_work + "saved.txt"));
}

TEST_F(DeployrunProcessTest, BuiltInStatementsRunUnderTheProgram)
{
    core::UniqueKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    const char value[] = "21";
    ::RegSetValueExA(key.Get(), "Count", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     sizeof value);
    const std::string script =
        std::string("Set Variable | BASE | 2\n") + "Read Registry | COUNT | 1 | " + kScratchKey +
        " | Count\n" + "Mathematics | $COUNT$ | $BASE$ | 2 | PRODUCT\n" + "Delete Registry | 1 | " +
        kScratchKey + " | Count | FALSE\n" + SaveStatement();
    const ProcessResult result = Run(Write(Image(script, PluginProject())), "/qn");
    EXPECT_EQ(result.exitCode, 0u);
    const auto saved = Saved();
    EXPECT_EQ(saved.at("COUNT"), "21");
    EXPECT_EQ(saved.at("PRODUCT"), "42");
    EXPECT_NE(::RegQueryValueExA(key.Get(), "Count", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kScratchKey);
}

TEST_F(DeployrunProcessTest, FileAndComponentStatementsRunUnderTheProgram)
{
    const std::string list = m_work + "list.txt";
    testsupport::ScriptProject project = PluginProject();
    project.components = {{"TARQ-PREDEF-COMPONENT", "1000"}, {"Main", "2048"}};
    const std::string script = "Write to Text File | " + list + " | two | FALSE\n" +
                               "Write to Text File | " + list + " | one | TRUE\n" +
                               "Read from Text File | " + list + " | LINE | END\n" +
                               "Does File/Folder Exist | EXISTS | " + list + " | TRUE\n" +
                               "Does File/Folder Exist | NESTED | "
                               "$SUPPORTDIR$fixture_folder\\nested.txt | TRUE\n" +
                               "Get System Settings | CHECKSYSTEM | 24\n" +
                               "Get Component State | TARQ-PREDEF-COMPONENT | PREDEFINED\n" +
                               "Define Component | Main | TRUE | Main files\n" +
                               "Get Component Space | Main | MAINSIZE\n" + SaveStatement();
    const ProcessResult result = Run(Write(Image(script, project)), "/qn");
    EXPECT_EQ(result.exitCode, 0u);
    const auto saved = Saved();
    EXPECT_EQ(saved.at("LINE"), "one");
    EXPECT_EQ(saved.at("END"), "FALSE");
    EXPECT_EQ(saved.at("EXISTS"), "TRUE");
    // The resource archive's folders are kept in the support folder.
    EXPECT_EQ(saved.at("NESTED"), "TRUE");
    EXPECT_EQ(saved.at("CHECKSYSTEM"), "TRUE");
    // The predefined component and the compiled sizes come from the program's host.
    EXPECT_EQ(saved.at("PREDEFINED"), "TRUE");
    EXPECT_EQ(saved.at("MAINSIZE"), "2048");
}

TEST_F(DeployrunProcessTest, AccessControlStatementRunsUnderTheProgram)
{
    const std::string keyPath = std::string(kScratchKey) + "\\Access";
    core::UniqueKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    // Everyone gets full access on the key, inherited by its sub-keys.
    const std::string script = "Set Access Control | HKCU\\" + keyPath +
                               " | TRUE | | | | | | TRUE | TRUE | | | | | TRUE\n";
    const ProcessResult result = Run(Write(Image(script)), "/qn");
    EXPECT_EQ(result.exitCode, 0u);

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = L"CURRENT_USER\\";
    name += std::wstring(keyPath.begin(), keyPath.end());
    ASSERT_EQ(::GetNamedSecurityInfoW(name.c_str(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
    int everyoneEntries = 0;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        ::GetAce(dacl, i, reinterpret_cast<void**>(&ace));
        if (!::EqualSid(&ace->SidStart, everyone))
            continue;
        ++everyoneEntries;
        EXPECT_EQ(ace->Mask, 0x1F01FFu);
        EXPECT_EQ(ace->Header.AceFlags, 3);
    }
    EXPECT_EQ(everyoneEntries, 1);
    ::FreeSid(everyone);
    ::LocalFree(descriptor);
    key = core::UniqueKey();
    testsupport::RemoveScratchKeyTree(HKEY_CURRENT_USER, keyPath);
}

}  // namespace
