// System libraries come only from the system folder, other libraries only by a path that names
// their folder: no name given here may send the loader searching.
#include "core/system_library_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "core/module_path.h"
#include "core/unique_handle.h"
#include "tests/support/planted_libraries_win32.h"
#include "tests/support/process_runner_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace core {
namespace {

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The system folder, or under WOW64 the 32-bit one its name stands for.
bool InSystemFolder(const std::wstring& path, const wchar_t* name)
{
    wchar_t folder[MAX_PATH + 1] = {};
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (Lower(path) == Lower(std::wstring(folder, length) + L"\\" + name))
        return true;
    length = ::GetSystemWow64DirectoryW(folder, MAX_PATH + 1);
    return length != 0 && Lower(path) == Lower(std::wstring(folder, length) + L"\\" + name);
}

TEST(SystemLibrary, LoadsOnlyBareNamesAndOnlyFromTheSystemFolder)
{
    struct Case
    {
        const wchar_t* name;
        bool loads;
    };
    const Case cases[] = {
        {L"version.dll", true},
        {L"WININET.DLL", true},
        {L"..\\version.dll", false},
        {L"system32\\version.dll", false},
        {L"sub/version.dll", false},
        {L"C:version.dll", false},
        {L"version.dll:s", false},
        {L"", false},
        {L".", false},
        {L"no-such-library-here.dll", false},
    };
    for (const Case& c : cases) {
        const UniqueModule module(LoadSystemLibrary(c.name));
        EXPECT_EQ(static_cast<bool>(module), c.loads)
            << testing::PrintToString(std::wstring(c.name));
        if (module) {
            EXPECT_TRUE(InSystemFolder(ModulePath(module.Get()), c.name))
                << testing::PrintToString(ModulePath(module.Get()));
        }
    }
    EXPECT_EQ(LoadSystemLibrary(nullptr), nullptr);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Libraries named like the system's beside a program, where a search by bare name looks first
// (Windows for every name that is no known system library; Wine for the names WINEDLLOVERRIDES
// sets native first in the environment it starts with, which the core_planted_libraries entry
// does): the system-folder search loads none of them, though the suite's libraries inside other
// programs rely on it alone. The names are those the suite binds through it; each planted copy
// leaves a mark when loaded, and each name the control program beside them reaches is checked.
// A system library may load another by its own imports from beside the program (Wine's delay
// loads do): a name marked in the run of them all is judged by a run of that name alone.
TEST(SystemLibrary, LibrariesPlantedBesideTheProgramAreNotLoaded)
{
    const std::vector<std::string> planted = {
        "version", "wininet", "vssapi", "comctl32", "netapi32", "msi",     "bcrypt", "shfolder",
        "uxtheme", "dwmapi",  "atl",    "riched20", "wsock32",  "msimg32", "winmm"};
    const testsupport::ScratchFolder scratch;
    const std::string folder = scratch.NarrowPath();
    ASSERT_TRUE(testsupport::PlantLibraries(folder, planted));
    const std::string loader = folder + "system_library_loader.exe";
    ASSERT_TRUE(
        ::CopyFileA((testsupport::TestProgramFolder() + "system_library_loader.exe").c_str(),
                    loader.c_str(), TRUE));
    const testsupport::PlantedLibraryMarks marks(folder + "marks");
    const testsupport::PlantedReach reach = testsupport::ControlReach(folder, planted, marks);
    ASSERT_EQ(reach.failure, "");
    // The planted names the loader left marks of, loading these; each name loaded, from the
    // system folder, gives an exit code of 0.
    const auto load = [&](const std::vector<std::string>& names) {
        marks.Clear();
        testsupport::ProcessOptions options;
        for (const std::string& name : names)
            options.arguments += name + ".dll ";
        marks.PassTo(options);
        const testsupport::ProcessResult result = testsupport::RunProcess(loader, options);
        EXPECT_TRUE(result.started) << result.startFailure;
        EXPECT_EQ(result.exitCode, 0u) << testing::PrintToString(names);
        return marks.Loaded();
    };
    const std::vector<std::string> checked = testsupport::CheckedNames(
        reach.reached, load({}), "loaded at the loader's start by the system's own libraries");
    if (checked.empty())
        GTEST_SKIP() << "the library search reaches the program's folder for no planted name "
                        "(Wine: WINEDLLOVERRIDES at start)";
    for (const std::string& name : load(checked)) {
        if (std::count(checked.begin(), checked.end(), name) == 0)
            continue;
        const std::vector<std::string> alone = load({name});
        if (std::count(alone.begin(), alone.end(), name) != 0)
            ADD_FAILURE() << "the planted " << name << ".dll was loaded";
        else
            std::printf(
                "%s.dll beside the program was loaded by the system's own libraries "
                "(their imports), not by the search\n",
                name.c_str());
    }
}

TEST(SystemLibrary, LoadsAPathOnlyWhereItNamesAFolder)
{
    const std::wstring program = ModulePath(nullptr);
    ASSERT_FALSE(program.empty());
    const std::wstring name = program.substr(program.find_last_of(L'\\') + 1);
    // The program itself, by its full path: the module it already is.
    const UniqueModule self(LoadLibraryAtPath(program));
    EXPECT_EQ(self.Get(), ::GetModuleHandleW(nullptr));
    // Its bare name names no folder (the loader would search); a system library's neither.
    for (const std::wstring& bare : {name, std::wstring(L"version.dll")}) {
        EXPECT_EQ(LoadLibraryAtPath(bare), nullptr) << testing::PrintToString(bare);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(ProgramFolder() + name, program);
}

}  // namespace
}  // namespace core
