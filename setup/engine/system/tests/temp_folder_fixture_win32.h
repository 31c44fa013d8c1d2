// What the temporary folder's tests share: the process's TEMP and TMP pointed at a test's folder,
// and the places a folder of the run's own may lie in, all in the test's scratch folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "setup/engine/system/temp_places_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine::testing {

inline std::wstring EnvironmentValue(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

// The process's TEMP and TMP name a folder for a test's length, and its USERPROFILE, where given,
// the profile the system falls back to when they name none; the values before come back after.
class TemporaryFolderScope
{
public:
    explicit TemporaryFolderScope(const std::wstring& folder, const std::wstring& profile = {})
        : m_temp(EnvironmentValue(L"TEMP")),
          m_tmp(EnvironmentValue(L"TMP")),
          m_profile(EnvironmentValue(L"USERPROFILE"))
    {
        ::SetEnvironmentVariableW(L"TEMP", folder.c_str());
        ::SetEnvironmentVariableW(L"TMP", folder.c_str());
        if (!profile.empty())
            ::SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());
    }
    ~TemporaryFolderScope()
    {
        ::SetEnvironmentVariableW(L"TEMP", m_temp.c_str());
        ::SetEnvironmentVariableW(L"TMP", m_tmp.c_str());
        ::SetEnvironmentVariableW(L"USERPROFILE", m_profile.c_str());
    }
    TemporaryFolderScope(const TemporaryFolderScope&) = delete;
    TemporaryFolderScope& operator=(const TemporaryFolderScope&) = delete;

private:
    std::wstring m_temp;
    std::wstring m_tmp;
    std::wstring m_profile;
};

// The places of a run, elevated or not, below the scratch folder: "SystemTemp" (where the test
// made it), the system's environment's TEMP ("EnvironmentTemp" where the test made it, else
// "WindowsTemp", as Windows sets it), the Windows folder's "WindowsTemp" and the account's "local"
// application data (where made); the account's own folders are "profile" and "local".
inline TempPlaces ScratchPlaces(const testsupport::ScratchFolder& scratch, bool elevated = false)
{
    const std::wstring root = scratch.Path();
    const auto present = [](const std::wstring& folder) {
        return testsupport::FolderExists(folder) ? folder : std::wstring();
    };
    return {[elevated] { return elevated; },
            [root, present](PrivatePlace place) -> std::wstring {
                switch (place) {
                    case PrivatePlace::SystemTemp:
                        return present(root + L"\\SystemTemp");
                    case PrivatePlace::SystemEnvironmentTemp: {
                        const std::wstring chosen = present(root + L"\\EnvironmentTemp");
                        return chosen.empty() ? root + L"\\WindowsTemp" : chosen;
                    }
                    case PrivatePlace::WindowsTemp:
                        return root + L"\\WindowsTemp";
                    case PrivatePlace::LocalAppData:
                        return present(root + L"\\local");
                    case PrivatePlace::TempItself:
                        break;
                }
                return {};
            },
            [root] {
                return std::vector<std::wstring>{root + L"\\profile", root + L"\\local"};
            }};
}

}  // namespace setup::engine::testing
