/*
 * Gathers what the temporary-folder code needs to know about this system into one TempPlaces:
 * whether the run counts as elevated, the folder each private place names, and the account's own
 * folders. The three answers are handed over as functions, not values, so each is read from the
 * system only when the temporary-folder code asks for it. An empty path stands for a place this
 * system does not have.
 */
#include "setup/engine/system/temp_places_win32.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/special_folders_win32.h"

namespace setup::engine {
namespace {

constexpr wchar_t kSystemEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

bool IsSystemAccount(HANDLE token)
{
    // The first call only asks for the size the user's record needs; a size of zero means even
    // that failed.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return false;
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return false;
    return ::IsWellKnownSid(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid,
                            WinLocalSystemSid) != FALSE;
}

std::wstring InWindowsFolder(const wchar_t* name)
{
    // The system's own Windows folder, not a terminal server user's.
    wchar_t windows[MAX_PATH + 1] = {};
    // An answer at or above MAX_PATH means the name did not fit in the buffer, so no path is given
    // rather than a cut one.
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring path(windows, length);
    // "C:\Windows" with "Temp" gives "C:\Windows\Temp", while a root answered as "D:\" keeps its
    // single separator.
    if (path.back() != L'\\')
        path += L'\\';
    return path + name;
}

std::wstring PlaceFolder(PrivatePlace place)
{
    switch (place) {
        case PrivatePlace::SystemTemp: {
            // Only where this Windows has it: the run makes none of the system's folders.
            const std::wstring folder = InWindowsFolder(L"SystemTemp");
            const DWORD attributes = ::GetFileAttributesW(folder.c_str());
            // Missing, or present only as a file, counts as not there.
            return attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                       ? folder
                       : std::wstring();
        }
        case PrivatePlace::SystemEnvironmentTemp: {
            // As the system's environment names it for the programs SYSTEM runs: the Windows
            // folder's Temp unless an administrator chose another.
            core::UniqueKey environment;
            // A key that cannot be opened gives no place, and an empty place is skipped by the
            // callers.
            if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSystemEnvironmentKey, 0, KEY_QUERY_VALUE,
                                environment.Put()) == ERROR_SUCCESS)
                return RegistryText(environment.Get(), L"TEMP");
            return {};
        }
        case PrivatePlace::WindowsTemp:
            return InWindowsFolder(L"Temp");
        case PrivatePlace::LocalAppData: {
            const auto [found, folder] = GetFolderPathFallback(CSIDL_LOCAL_APPDATA);
            return found ? core::AnsiToWide(folder) : std::wstring();
        }
        // Its way is the one already held for the temporary folder, so it needs no path here.
        case PrivatePlace::TempItself:
            break;
    }
    return {};
}

}  // namespace

std::optional<bool> ProcessTokenElevation()
{
    core::UniqueKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        return std::nullopt;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof(elevation), &size))
        return std::nullopt;
    return elevation.TokenIsElevated != 0;
}

bool RunsElevated()
{
    core::UniqueKernelHandle token;
    // SYSTEM counts as elevated whatever its token's elevation says.
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()) &&
        IsSystemAccount(token.Get()))
        return true;
    const std::optional<bool> elevated = ProcessTokenElevation();
    // Only where the token's elevation cannot be read is membership of the administrators asked
    // instead.
    return elevated ? *elevated : core::RunningAsAdministrator();
}

TempPlaces SystemTempPlaces()
{
    const auto accountFolders = [] {
        std::vector<std::wstring> folders;
        for (const int folder : {CSIDL_PROFILE, CSIDL_LOCAL_APPDATA}) {
            const auto [found, path] = GetFolderPathFallback(folder);
            // Folders not found are left out; with none found, a missing temporary folder is never
            // made.
            if (found && !path.empty())
                folders.push_back(core::AnsiToWide(path));
        }
        return folders;
    };
    return {RunsElevated, PlaceFolder, accountFolders};
}

}  // namespace setup::engine
