/*
 * Implements ISystemFacts with direct Win32 queries. Each method stands alone and keeps no state
 * beyond function pointers cached in function-local statics on first use. Group checks use the
 * thread's impersonation token before the process token. Exports that kernel32 may lack are looked
 * up at run time, so their absence gives an empty or false answer instead of a load failure.
 * ProcessSystemFacts hands out a single static instance.
 */
#include "setup/engine/statements/system_facts_win32.h"

#include <algorithm>
#include <vector>

#include "core/unique_handle.h"
#include "setup/engine/statements/machine_queries_win32.h"
#include "setup/engine/system/folder_identity_win32.h"
#include "setup/engine/system/special_folders_win32.h"
#include "setup/engine/system/temp_places_win32.h"

namespace setup::engine {

namespace {

using UniqueDisplayDc = core::UniqueHandle<HDC, &::DeleteDC, 0>;
using GetNativeSystemInfoFunction = void(WINAPI*)(LPSYSTEM_INFO);
using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);

// Kernel32 is loaded in every Win32 process, so GetModuleHandleA is enough and no library
// reference has to be released. The cast through void* turns the FARPROC into the typed pointer.
// The result is null when the export is absent.
template <typename Function>
Function LookUpKernel32(const char* name)
{
    const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(kernel, name)));
}

// The thread's impersonation token when it has one, else the process token.
core::UniqueKernelHandle OpenEffectiveToken()
{
    core::UniqueKernelHandle token;
    // OpenAsSelf is TRUE, so access is checked against the process's identity. The call fails when
    // the thread is not impersonating, and the process token is tried instead.
    if (::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.Put()))
        return token;
    token.Reset();
    // On failure the handle is reset to empty, and callers test for that.
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        token.Reset();
    return token;
}

std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind)
{
    // The first call with no buffer only reports the needed size. A size of zero means the query
    // failed outright, and any failure gives an empty vector.
    DWORD needed = 0;
    ::GetTokenInformation(token, kind, nullptr, 0, &needed);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!::GetTokenInformation(token, kind, buffer.data(), needed, &needed))
        return {};
    return buffer;
}

}  // namespace

OsVersionRecord Win32SystemFacts::VersionRecord()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    OsVersionRecord record;
    if (!::GetVersionExA(&info))
        return record;
    record.platformId = info.dwPlatformId;
    record.major = info.dwMajorVersion;
    record.minor = info.dwMinorVersion;
    record.buildNumber = info.dwBuildNumber;
    record.servicePackText = info.szCSDVersion;
    return record;
}

bool Win32SystemFacts::IsServerSystem()
{
    OSVERSIONINFOEXA info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)))
        return false;
    return info.wProductType != VER_NT_WORKSTATION;
}

bool Win32SystemFacts::TokenHasBuiltinGroup(std::uint32_t rid)
{
    const core::UniqueKernelHandle token = OpenEffectiveToken();
    if (!token)
        return false;
    const std::vector<BYTE> buffer = TokenInformation(token.Get(), TokenGroups);
    // Guards the read of GroupCount against an empty or short buffer.
    if (buffer.size() < sizeof(TOKEN_GROUPS))
        return false;
    // Builds S-1-5-32-<rid> in a stack buffer: the NT authority, the builtin domain, then rid. For
    // example, rid 544 gives the builtin Administrators alias.
    BYTE sidBytes[SECURITY_MAX_SID_SIZE] = {};
    const PSID group = sidBytes;
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    if (!::InitializeSid(group, &ntAuthority, 2))
        return false;
    *::GetSidSubAuthority(group, 0) = SECURITY_BUILTIN_DOMAIN_RID;
    *::GetSidSubAuthority(group, 1) = rid;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    // Matching is by SID equality over every group, without looking at each group's attribute
    // flags.
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (::EqualSid(groups->Groups[i].Sid, group))
            return true;
    }
    return false;
}

bool Win32SystemFacts::IsProcessElevated()
{
    // An unknown elevation, an empty optional, is reported as not elevated.
    return ProcessTokenElevation().value_or(false);
}

MemoryStatus Win32SystemFacts::GetMemoryStatus()
{
    MEMORYSTATUS status = {};
    status.dwLength = sizeof(status);
    ::GlobalMemoryStatus(&status);
    MemoryStatus memory;
    memory.totalPhysical = status.dwTotalPhys;
    memory.availablePhysical = status.dwAvailPhys;
    memory.totalPageFile = status.dwTotalPageFile;
    memory.availablePageFile = status.dwAvailPageFile;
    memory.totalVirtual = status.dwTotalVirtual;
    memory.availableVirtual = status.dwAvailVirtual;
    return memory;
}

ScreenFacts Win32SystemFacts::Screen()
{
    ScreenFacts screen;
    // The sizes are the primary screen's. Colour depth comes from a DISPLAY device context that
    // UniqueDisplayDc deletes; DPI comes from the screen DC, which is released at once. A DC that
    // cannot be had leaves its field at the ScreenFacts default.
    screen.width = ::GetSystemMetrics(SM_CXSCREEN);
    screen.height = ::GetSystemMetrics(SM_CYSCREEN);
    const UniqueDisplayDc display(::CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    if (display)
        screen.bitsPerPixel = ::GetDeviceCaps(display.Get(), BITSPIXEL);
    if (const HDC screenDc = ::GetDC(nullptr); screenDc != nullptr) {
        screen.dotsPerInch = ::GetDeviceCaps(screenDc, LOGPIXELSX);
        ::ReleaseDC(nullptr, screenDc);
    }
    return screen;
}

std::optional<std::uint16_t> Win32SystemFacts::NativeProcessorArchitecture()
{
    // The static means the lookup happens once per process; a missing export then always gives an
    // unknown architecture.
    static const auto getNativeSystemInfo =
        LookUpKernel32<GetNativeSystemInfoFunction>("GetNativeSystemInfo");
    if (getNativeSystemInfo == nullptr)
        return std::nullopt;
    SYSTEM_INFO info = {};
    getNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
}

bool Win32SystemFacts::IsWow64()
{
    static const auto isWow64Process = LookUpKernel32<IsWow64ProcessFunction>("IsWow64Process");
    BOOL wow64 = FALSE;
    // Short-circuits, so a missing export, a failing call or a FALSE answer all report not WOW64.
    return isWow64Process != nullptr && isWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

std::vector<ResolvedFolder> Win32SystemFacts::SpecialFolders()
{
    // Folder-location folders come first, then each shell folder not already present by exact
    // string match. Order is kept, and the merged list is resolved in one call.
    std::vector<std::string> folders = FolderLocationFolders(Win32SystemInfoServices());
    for (std::string& folder : ShellSpecialFolders()) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return ResolveSharedFolders(folders);
}

ResolvedFolder Win32SystemFacts::ResolveFolder(const std::string& folder)
{
    return ResolveFolderName(folder);
}

ISystemFacts& ProcessSystemFacts()
{
    // Built on the first call and shared by all callers afterwards.
    static Win32SystemFacts facts;
    return facts;
}

}  // namespace setup::engine
