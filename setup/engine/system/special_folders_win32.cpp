/*
 * Gathers the folders the running Windows shares among products and users into one list of narrow
 * paths. The sources are the shell's numbered folders, the known folders where shell32 offers
 * them, environment values, the Windows, system, temporary and WOW64 system folders, the folders
 * Windows keeps inside those, and every profile in the profile list. FolderNames collects them in
 * first-added order, dropping empty names and exact repeats; wide paths pass through
 * AnsiOrShortPath before being compared. AddProfiles runs last and gives ProfileSharedFolders a
 * snapshot of everything gathered so far. RegistryText reads text values and expands REG_EXPAND_SZ
 * ones.
 */
#include "setup/engine/system/special_folders_win32.h"

#include <shlobj.h>
#include <windows.h>

#include <knownfolders.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "core/system_library_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/profile_folders.h"
#include "setup/engine/system/system_kept_folders.h"
#include "setup/engine/system/temp_folder_win32.h"

namespace setup::engine {
namespace {

// CSIDL numbers asked of GetFolderPathFallback; a number the system does not answer is skipped
// rather than treated as an error.
constexpr int kShellFolders[] = {
    CSIDL_PROGRAM_FILES,
    CSIDL_PROGRAM_FILESX86,
    CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86,
    CSIDL_WINDOWS,
    CSIDL_SYSTEM,
    CSIDL_SYSTEMX86,
    CSIDL_PROFILE,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_PERSONAL,
    CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,
    CSIDL_STARTMENU,
    CSIDL_PROGRAMS,
    CSIDL_COMMON_APPDATA,
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_COMMON_DOCUMENTS,
    CSIDL_COMMON_STARTMENU,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_FONTS,
};

// The known folders that have no special-folder number, and those that have one for a Windows
// that answers only here.
const KNOWNFOLDERID* const kKnownFolders[] = {
    &FOLDERID_Downloads,
    &FOLDERID_SavedGames,
    &FOLDERID_Contacts,
    &FOLDERID_Links,
    &FOLDERID_SavedSearches,
    &FOLDERID_LocalAppDataLow,
    &FOLDERID_Public,
    &FOLDERID_PublicDownloads,
    &FOLDERID_PublicMusic,
    &FOLDERID_PublicPictures,
    &FOLDERID_PublicVideos,
    &FOLDERID_PublicDesktop,
    &FOLDERID_PublicDocuments,
    &FOLDERID_PublicLibraries,
    &FOLDERID_UserProfiles,
    &FOLDERID_ProgramData,
    &FOLDERID_ProgramFilesX64,
    &FOLDERID_ProgramFilesCommonX64,
    &FOLDERID_ProgramFilesX86,
    &FOLDERID_ProgramFilesCommonX86,
    &FOLDERID_UserProgramFiles,
    &FOLDERID_UserProgramFilesCommon,
    &FOLDERID_OneDrive,
    &FOLDERID_CameraRoll,
    &FOLDERID_SavedPictures,
    &FOLDERID_Screenshots,
    &FOLDERID_Objects3D,
    &FOLDERID_Libraries,
    &FOLDERID_Music,
    &FOLDERID_Pictures,
    &FOLDERID_Videos,
    &FOLDERID_Documents,
    &FOLDERID_Desktop,
    &FOLDERID_Favorites,
    &FOLDERID_Profile,
    &FOLDERID_RoamingAppData,
    &FOLDERID_LocalAppData,
    &FOLDERID_Recent,
    &FOLDERID_SendTo,
    &FOLDERID_Templates,
    &FOLDERID_Cookies,
    &FOLDERID_History,
    &FOLDERID_InternetCache,
    &FOLDERID_NetHood,
    &FOLDERID_PrintHood,
    &FOLDERID_QuickLaunch,
    &FOLDERID_Startup,
    &FOLDERID_CommonStartup,
    &FOLDERID_CommonTemplates,
    &FOLDERID_AdminTools,
    &FOLDERID_CommonAdminTools,
    &FOLDERID_CDBurning,
    &FOLDERID_ResourceDir,
    &FOLDERID_Fonts,
    &FOLDERID_System,
    &FOLDERID_SystemX86,
    &FOLDERID_Windows,
    &FOLDERID_ProgramFiles,
    &FOLDERID_ProgramFilesCommon,
    &FOLDERID_DeviceMetadataStore,
    &FOLDERID_PublicGameTasks,
    &FOLDERID_GameTasks,
    &FOLDERID_SearchHistory,
};

// The environment's names for them: a 32-bit process on 64-bit Windows learns the 64-bit program
// folders only here.
constexpr const wchar_t* kEnvironmentFolders[] = {
    L"ProgramFiles",
    L"ProgramFiles(x86)",
    L"ProgramW6432",
    L"CommonProgramFiles",
    L"CommonProgramFiles(x86)",
    L"CommonProgramW6432",
    L"SystemRoot",
    L"windir",
    L"USERPROFILE",
    L"APPDATA",
    L"LOCALAPPDATA",
    L"ALLUSERSPROFILE",
    L"ProgramData",
    L"PUBLIC",
    L"TEMP",
    L"TMP",
};

// Opened under HKEY_LOCAL_MACHINE; each subkey is named by an account's SID, and AddProfiles
// reuses that name as the account's key under HKEY_USERS.
constexpr wchar_t kProfileListKey[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// Starts with a backslash so it can be appended straight to a SID, giving
// "<sid>\Software\...\Shell Folders" under HKEY_USERS.
constexpr wchar_t kShellFoldersKey[] =
    L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The profile list's own values: the profiles' folder and the profiles every account shares.
constexpr const wchar_t* kProfileListFolders[] = {
    L"ProfilesDirectory", L"Default",         L"Public",
    L"ProgramData",       L"AllUsersProfile", L"DefaultUserProfile"};

using GetSystemWow64DirectoryFunction = UINT(WINAPI*)(LPWSTR, UINT);
using GetKnownFolderPathFunction = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// Narrow folder names in the order first added; comparison is exact, so names that differ only in
// case or a trailing backslash are both kept.
class FolderNames
{
public:
    void AddAnsi(const std::string& folder)
    {
        if (folder.empty() || std::find(m_names.begin(), m_names.end(), folder) != m_names.end())
            return;
        m_names.push_back(folder);
    }
    // Conversion happens before the repeat check, so two wide names that convert to the same
    // narrow text count once.
    void AddWide(const std::wstring& folder)
    {
        if (!folder.empty())
            AddAnsi(AnsiOrShortPath(folder));
    }
    const std::vector<std::string>& Names() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

// With a null buffer the call returns the size including the terminator, and the second call
// returns the length without it. For example, "C:\Windows" gives size 11 and length 10. A zero or
// not-smaller second result, as when the variable changes between the calls, yields an empty
// string.
std::wstring EnvironmentValue(const wchar_t* name)
{
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return value;
}

// Stops at the first failure of RegEnumKeyExW, normally ERROR_NO_MORE_ITEMS, and returns the names
// gathered until then.
std::vector<std::wstring> SubKeyNames(HKEY key)
{
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(std::size(name));
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return names;
        names.emplace_back(name, length);
    }
}

// Every text value of a key: a loaded hive's shell folders.
void AddTextValues(HKEY root, const std::wstring& keyPath, FolderNames& names)
{
    core::UniqueKey key;
    // A key that cannot be opened, such as the Shell Folders of an account whose hive is not
    // loaded, adds nothing.
    if (::RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(std::size(name));
        if (::RegEnumValueW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return;
        // Each value's data is added, not its name; a value that is not text gives an empty
        // string, which AddWide ignores.
        names.AddWide(RegistryText(key.Get(), name));
    }
}

std::wstring SystemWow64Folder()
{
    // Looked up once per process at run time, so a kernel32 without the export only makes this
    // return empty.
    static const auto query =
        reinterpret_cast<GetSystemWow64DirectoryFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryW")));
    wchar_t buffer[MAX_PATH + 1] = {};
    if (query == nullptr)
        return {};
    // Success returns the length without terminator; 0 means failure, as on Windows without a
    // WOW64 folder; a larger result is the size needed, hence the MAX_PATH test.
    const UINT length = query(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// Windows before Vista has no known folders.
void AddKnownFolders(FolderNames& names)
{
    // Cached: shell32 is loaded and the export looked up only on the first call.
    static const auto query = reinterpret_cast<GetKnownFolderPathFunction>(reinterpret_cast<void*>(
        ::GetProcAddress(core::LoadSystemLibrary(L"shell32.dll"), "SHGetKnownFolderPath")));
    if (query == nullptr)
        return;
    for (const KNOWNFOLDERID* folder : kKnownFolders) {
        PWSTR path = nullptr;
        // KF_FLAG_DONT_VERIFY returns the path without checking that the folder exists. The
        // returned buffer is freed whether or not the call succeeded, and CoTaskMemFree accepts
        // null.
        if (SUCCEEDED(query(*folder, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path != nullptr)
            names.AddWide(path);
        ::CoTaskMemFree(path);
    }
}

// Every profile's folders, whichever account runs the setup.
void AddProfiles(FolderNames& names)
{
    core::UniqueKey list;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ, list.Put()) !=
        ERROR_SUCCESS)
        return;
    // Read first so that bare shared-profile names can be joined to it below.
    const std::wstring profilesFolder = RegistryText(list.Get(), L"ProfilesDirectory");
    std::vector<std::wstring> profiles;
    for (const wchar_t* value : kProfileListFolders) {
        // For example, ProfilesDirectory "C:\Documents and Settings" and Default "Default User"
        // give "C:\Documents and Settings\Default User"; a value already holding a backslash is
        // kept as read.
        std::wstring folder = RegistryText(list.Get(), value);
        // Windows XP names the shared profiles inside the profiles' folder.
        if (!folder.empty() && folder.find(L'\\') == std::wstring::npos && !profilesFolder.empty())
            folder = profilesFolder + L"\\" + folder;
        profiles.push_back(folder);
    }
    // Each SID subkey contributes that account's profile folder, and its loaded hive's shell
    // folders go straight into names.
    for (const std::wstring& sid : SubKeyNames(list.Get())) {
        core::UniqueKey profile;
        if (::RegOpenKeyExW(list.Get(), sid.c_str(), 0, KEY_READ, profile.Put()) != ERROR_SUCCESS)
            continue;
        profiles.push_back(RegistryText(profile.Get(), L"ProfileImagePath"));
        AddTextValues(HKEY_USERS, sid + kShellFoldersKey, names);
    }
    const std::string ownProfile = core::WideToAnsi(EnvironmentValue(L"USERPROFILE"));
    // A copy, because names keeps growing in the loop below; it already holds the loaded hives'
    // shell folders added just above.
    const std::vector<std::string> ownFolders = names.Names();
    for (const std::wstring& profile : profiles) {
        if (profile.empty())
            continue;
        FolderNames one;
        // A throwaway FolderNames converts the profile path exactly as every other name is
        // converted before it goes to ProfileSharedFolders.
        one.AddWide(profile);
        for (const std::string& folder :
             ProfileSharedFolders(one.Names().front(), ownProfile, ownFolders))
            names.AddAnsi(folder);
    }
}

// The folders Windows keeps that no shell folder names, below every name of their bases.
void AddSystemKeptFolders(FolderNames& names)
{
    // A folder the shell does not answer becomes an empty name, which SystemKeptFolders skips.
    const auto shell = [](int folder) {
        auto [found, path] = GetFolderPathFallback(folder);
        return found ? path : std::string();
    };
    // An empty value stays empty instead of being passed to AnsiOrShortPath.
    const auto wide = [](const std::wstring& folder) {
        return folder.empty() ? std::string() : AnsiOrShortPath(folder);
    };
    const auto environment = [&wide](const wchar_t* name) { return wide(EnvironmentValue(name)); };
    SystemFolderBases bases;
    // Several names of one base are given because each spelling gets its own kept subfolders;
    // unset variables give empty entries.
    bases.windows = {GetWindowsDir(), environment(L"SystemRoot"), environment(L"windir")};
    bases.system = {GetSystemDir(), wide(SystemWow64Folder())};
    bases.programFiles = {shell(CSIDL_PROGRAM_FILES), shell(CSIDL_PROGRAM_FILESX86),
                          environment(L"ProgramFiles"), environment(L"ProgramFiles(x86)"),
                          environment(L"ProgramW6432")};
    bases.commonFiles = {shell(CSIDL_PROGRAM_FILES_COMMON), shell(CSIDL_PROGRAM_FILES_COMMONX86),
                         environment(L"CommonProgramFiles"),
                         environment(L"CommonProgramFiles(x86)"),
                         environment(L"CommonProgramW6432")};
    bases.programData = {shell(CSIDL_COMMON_APPDATA), environment(L"ProgramData")};
    // Kept folders pass the repeat check again, so one already named by another source is not
    // listed twice.
    for (const std::string& folder : SystemKeptFolders(bases))
        names.AddAnsi(folder);
}

}  // namespace

namespace {

// The first call returns the size including the terminator, which resize(length - 1) drops. For
// example, "%SystemDrive%\Users" expands to "C:\Users": size 9, length 9, kept 8. On any failure
// the text is returned unexpanded.
std::wstring Expanded(const std::wstring& text)
{
    const DWORD size = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0)
        return text;
    std::wstring expanded(size, L'\0');
    const DWORD length = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (length == 0 || length > size)
        return text;
    expanded.resize(length - 1);
    return expanded;
}

}  // namespace

// The first query reads only the type and byte size. The buffer gets one extra character so data
// stored without a terminator still ends in one, and wcslen then cuts at the first null. If the
// value grows between the queries, the second query fails and the result is empty.
std::wstring RegistryText(HKEY key, const wchar_t* name)
{
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                           &bytes) != ERROR_SUCCESS)
        return {};
    value.resize(std::wcslen(value.c_str()));
    return type == REG_EXPAND_SZ ? Expanded(value) : value;
}

// The order of the additions sets the order of the result; AddProfiles comes last so its snapshot
// of own folders covers every other source.
std::vector<std::string> ShellSpecialFolders()
{
    FolderNames names;
    for (const int folder : kShellFolders) {
        const auto [found, path] = GetFolderPathFallback(folder);
        if (found)
            names.AddAnsi(path);
    }
    AddKnownFolders(names);
    for (const wchar_t* name : kEnvironmentFolders)
        names.AddWide(EnvironmentValue(name));
    names.AddAnsi(GetWindowsDir());
    names.AddAnsi(GetSystemDir());
    names.AddWide(SystemTempPath());
    // Empty where there is no WOW64 folder, and then ignored by AddWide.
    names.AddWide(SystemWow64Folder());
    AddSystemKeptFolders(names);
    AddProfiles(names);
    return names.Names();
}

}  // namespace setup::engine
