// System libraries come only from the system folder, other libraries only by a path that names
// their folder: no name given here may send the loader searching.
#include "core/system_library_win32.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "core/module_path.h"
#include "core/unique_handle.h"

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
