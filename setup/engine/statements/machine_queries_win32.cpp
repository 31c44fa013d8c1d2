/*
 * Answers the setup's questions about the machine through Win32: system and Windows folders, file
 * versions and the system language from version resources, computer and logon names, metrics,
 * drive types, disk space and shell folders. Each query gives an empty string or nullopt when its
 * call fails instead of reporting an error. Win32SystemInfoServices bundles one shared
 * Win32MachineQueries with the process facts and the statement services' registry, WOW64 and
 * environment parts.
 */
#include "setup/engine/statements/machine_queries_win32.h"

#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "core/file_version_win32.h"
#include "core/scope_guard.h"
#include "core/unique_handle.h"
#include "setup/engine/statements/hypervisor_probe_win32.h"
#include "setup/engine/statements/statements_registry_win32.h"
#include "setup/engine/statements/system_facts_win32.h"
#include "setup/engine/system/file_utils_win32.h"

namespace setup::engine {

namespace {

constexpr DWORD kPathBufferChars = MAX_PATH + 1;

using GetSystemWow64DirectoryFunction = UINT(WINAPI*)(LPSTR, UINT);

// A size of zero means the file has no version resource or cannot be read; the empty vector stands
// for every failure, so callers test only for emptiness.
std::vector<BYTE> VersionResource(const std::string& path)
{
    DWORD ignored = 0;
    const DWORD size = core::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<BYTE> data(size);
    if (!core::GetFileVersionInfoA(path.c_str(), 0, size, data.data()))
        return {};
    return data;
}

// The first GetTokenInformation call only learns the buffer size, so its failure is expected; a
// `needed` still zero means the token cannot be queried. A name or domain longer than the 256-char
// buffers makes the lookup fail, giving the empty text.
std::string TokenAccount(bool user)
{
    core::UniqueKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        return {};
    DWORD needed = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &needed);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), needed, &needed))
        return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    char name[256] = {};
    char domain[256] = {};
    DWORD nameLength = sizeof(name);
    DWORD domainLength = sizeof(domain);
    SID_NAME_USE use;
    if (!::LookupAccountSidA(nullptr, sid, name, &nameLength, domain, &domainLength, &use))
        return {};
    return user ? name : domain;
}

}  // namespace

std::string Win32MachineQueries::SystemFolder()
{
    char buffer[kPathBufferChars] = {};
    // On success the call returns the length without the terminator; when the buffer is too small
    // it returns the size needed instead, so a result of 261 or more is treated as failure rather
    // than a cut-off path.
    const UINT length = ::GetSystemDirectoryA(buffer, sizeof(buffer));
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

std::string Win32MachineQueries::Wow64SystemFolder()
{
    // Looked up once and kept; where kernel32 does not export the function, the folder is reported
    // empty.
    static const auto getWow64Directory =
        reinterpret_cast<GetSystemWow64DirectoryFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetSystemWow64DirectoryA")));
    if (getWow64Directory == nullptr)
        return {};
    char buffer[kPathBufferChars] = {};
    const UINT length = getWow64Directory(buffer, sizeof(buffer));
    return length >= 1 && length <= MAX_PATH ? std::string(buffer, length) : std::string();
}

std::string Win32MachineQueries::WindowsFolder()
{
    char buffer[kPathBufferChars] = {};
    const UINT length = ::GetWindowsDirectoryA(buffer, sizeof(buffer));
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

std::optional<FileVersionFields> Win32MachineQueries::FileVersion(const std::string& path)
{
    std::vector<BYTE> data = VersionResource(path);
    if (data.empty())
        return std::nullopt;
    void* block = nullptr;
    UINT size = 0;
    // The root block is the VS_FIXEDFILEINFO; the size check refuses a shorter block. Example:
    // dwFileVersionMS 0x00050001 and dwFileVersionLS 0x0A280000 give 5.1.2600.0.
    if (!core::VerQueryValueA(data.data(), "\\", &block, &size) || size < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(block);
    return FileVersionFields{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                             HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
}

std::optional<SystemLanguage> Win32MachineQueries::GetSystemLanguage()
{
    // The system language is taken from the first translation entry of winver.exe's version
    // resource in the system folder.
    std::vector<BYTE> data = VersionResource(SystemFolder() + "\\winver.exe");
    if (data.empty())
        return std::nullopt;
    void* block = nullptr;
    UINT size = 0;
    if (!core::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &block, &size) ||
        size < sizeof(DWORD))
        return std::nullopt;
    DWORD entry = 0;
    // The entry is a language word followed by a code-page word, so its low word is the language
    // id.
    std::memcpy(&entry, block, sizeof(entry));
    SystemLanguage language;
    language.id = LOWORD(entry);
    char name[256] = {};
    const DWORD length = ::VerLanguageNameA(language.id, name, sizeof(name));
    // A length that fills the buffer is taken as failure: the name is left empty while the id is
    // still returned.
    language.name.assign(name, length < sizeof(name) ? length : 0);
    return language;
}

std::string Win32MachineQueries::ComputerName()
{
    char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof(buffer);
    return ::GetComputerNameA(buffer, &length) ? std::string(buffer, length) : std::string();
}

std::string Win32MachineQueries::LogonUserOrDomain(bool user)
{
    // On NT both parts come from the process token's account; otherwise only a user name can be
    // read and the domain is empty.
    if (IsWindowsNT())
        return TokenAccount(user);
    if (!user)
        return {};
    char name[256] = {};
    DWORD length = sizeof(name);
    return ::GetUserNameA(name, &length) ? std::string(name) : std::string();
}

int Win32MachineQueries::SystemMetric(int index)
{
    return ::GetSystemMetrics(index);
}

bool Win32MachineQueries::IsVmware()
{
    return engine::IsVmware();
}

bool Win32MachineQueries::IsVirtualPc()
{
    return engine::IsVirtualPc();
}

std::string Win32MachineQueries::IISAnonymousUser()
{
    // The IIS administration belongs to the system-configuration services; without them no
    // anonymous account can be read, which the setting reports as the empty text.
    return {};
}

std::string Win32MachineQueries::ShellFolder(int csidl)
{
    PIDLIST_ABSOLUTE itemList = nullptr;
    // The desktop window is passed as owner; after this check the scope guard frees the item list
    // on every return.
    if (FAILED(::SHGetSpecialFolderLocation(::GetDesktopWindow(), csidl, &itemList)) ||
        itemList == nullptr)
        return {};
    const auto release = core::MakeScopeGuard([itemList] { ::CoTaskMemFree(itemList); });
    char buffer[kPathBufferChars] = {};
    if (!GetPathFromPidlSafe(itemList, buffer))
        return {};
    return buffer;
}

std::string Win32MachineQueries::ShellFolderFallback(int csidl)
{
    const auto [success, path] = GetFolderPathFallback(csidl);
    return success ? path : std::string();
}

std::uint32_t Win32MachineQueries::DriveType(char letter)
{
    // Builds a root such as "C:\" from the letter.
    const char root[] = {letter, ':', '\\', '\0'};
    return ::GetDriveTypeA(root);
}

std::optional<DiskSpace> Win32MachineQueries::GetDiskSpace(const std::string& path)
{
    ULARGE_INTEGER freeToCaller = {};
    ULARGE_INTEGER total = {};
    // The free count is what this caller may use, which disk quotas can make smaller than the
    // volume's free space.
    if (!::GetDiskFreeSpaceExA(path.c_str(), &freeToCaller, &total, nullptr))
        return std::nullopt;
    return DiskSpace{freeToCaller.QuadPart, total.QuadPart};
}

SystemInfoServices Win32SystemInfoServices()
{
    // A single instance for the whole program, so the pointer handed out stays valid after this
    // call returns.
    static Win32MachineQueries machine;
    const SystemStatementServices system = Win32SystemStatementServices();
    return {&ProcessSystemFacts(), &machine, system.registry, system.wow64, system.environment};
}

}  // namespace setup::engine
