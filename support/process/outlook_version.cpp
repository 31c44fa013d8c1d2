/*
 * Reads the default value of the App Paths entry for OUTLOOK.EXE under HKEY_LOCAL_MACHINE as a
 * file path, then reads that file's version resource and returns the high word of its fixed file
 * version. Each step that fails gives kFailure, and no later step runs.
 */
#include "support/process/process_helpers.h"

#include "core/file_version_win32.h"
#include "core/unique_handle.h"

#include <vector>

namespace process {
namespace {

constexpr wchar_t kOutlookAppPath[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\OUTLOOK.EXE";
// 520 bytes hold 260 wide characters. A longer value makes the query fail, so a path stored as 522
// bytes gives kFailure.
constexpr DWORD kPathBytes = 520;

}  // namespace

int OutlookMajorVersion()
{
    core::UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOutlookAppPath, 0, KEY_READ, key.Put()) !=
        ERROR_SUCCESS)
        return kFailure;
    // One character beyond the 520 bytes, so a value stored without a terminator still ends.
    wchar_t path[kPathBytes / sizeof(wchar_t) + 1] = {};
    DWORD size = kPathBytes;
    if (::RegQueryValueExW(key.Get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path),
                           &size) != ERROR_SUCCESS)
        return kFailure;
    // The key is closed before the file is read, since nothing more is read from the registry.
    key.Reset();

    DWORD ignored = 0;
    const DWORD infoSize = core::GetFileVersionInfoSizeW(path, &ignored);
    if (infoSize == 0)
        return kFailure;
    std::vector<BYTE> info(infoSize);
    if (!core::GetFileVersionInfoW(path, 0, infoSize, info.data()))
        return kFailure;
    void* root = nullptr;
    UINT rootLength = 0;
    if (!core::VerQueryValueW(info.data(), L"\\", &root, &rootLength) || !root || rootLength == 0)
        return kFailure;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(root);
    // The high word of dwFileVersionMS is the first of the four version parts, so a file versioned
    // 12.0.x.y returns 12.
    return static_cast<int>(HIWORD(fixed->dwFileVersionMS));
}

}  // namespace process
