#include "tests/support/account_folders_win32.h"

#include <shlobj.h>

#include <utility>

namespace testsupport {
namespace {

constexpr wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// The older key, which the shell writes its answers back into.
constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

bool SetText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text)
{
    return ::RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

bool ShellAnswers(int folder, const std::wstring& expected)
{
    wchar_t path[MAX_PATH] = {};
    return ::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK &&
           ::CompareStringOrdinal(path, -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

MovedAppDataFolders::MovedAppDataFolders(const std::wstring& local, const std::wstring& common)
{
    const struct
    {
        HKEY root;
        const wchar_t* name;
        const std::wstring* folder;
    } moves[] = {{HKEY_CURRENT_USER, L"Local AppData", &local},
                 {HKEY_LOCAL_MACHINE, L"Common AppData", &common}};
    bool set = true;
    for (const auto& move : moves) {
        for (const wchar_t* key : {kUserShellFolders, kShellFolders}) {
            Value value{move.root, key, move.name, false, REG_NONE, {}};
            DWORD size = 0;
            if (::RegGetValueW(move.root, key, move.name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                               nullptr, &size) == ERROR_SUCCESS) {
                value.data.resize(size);
                value.present =
                    ::RegGetValueW(move.root, key, move.name, RRF_RT_ANY | RRF_NOEXPAND,
                                   &value.type, value.data.data(), &size) == ERROR_SUCCESS;
                value.data.resize(size);
            }
            m_saved.push_back(std::move(value));
            set = SetText(move.root, key, move.name, *move.folder) && set;
        }
    }
    m_moved = set && ShellAnswers(CSIDL_LOCAL_APPDATA, local) &&
              ShellAnswers(CSIDL_COMMON_APPDATA, common);
}

MovedAppDataFolders::~MovedAppDataFolders()
{
    for (const Value& value : m_saved) {
        if (value.present)
            ::RegSetKeyValueW(value.root, value.key.c_str(), value.name.c_str(), value.type,
                              value.data.data(), static_cast<DWORD>(value.data.size()));
        else
            ::RegDeleteKeyValueW(value.root, value.key.c_str(), value.name.c_str());
    }
}

}  // namespace testsupport
