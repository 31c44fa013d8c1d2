/*
 * Wraps Windows queries used by the installer: short path names, system error texts, the local
 * date and time, the temp folder, the current user's account name, and removal of a product's
 * entries from the installer's TempPackages registry key. Each one returns an empty or absent
 * result, or does nothing, when the system call fails, and raises no error.
 */
#include "setup/sysconfig/installer/system_queries_win32.h"

#include <windows.h>

#include <vector>

#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/sysconfig/installer/msi_thread_win32.h"

namespace setup::sysconfig::installer {

std::optional<std::string> ShortForm(const std::string& path)
{
    char buffer[MAX_PATH] = {};
    const DWORD length = ::GetShortPathNameA(path.c_str(), buffer, sizeof(buffer));
    // GetShortPathNameA returns the size it needs when the buffer is too small, so a length at or
    // above the buffer size means the short form did not fit.
    if (length == 0 || length >= sizeof(buffer))
        return std::nullopt;
    return std::string(buffer, length);
}

std::string SystemErrorText(std::uint32_t code)
{
    std::vector<char> buffer(10241, '\0');
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    // FormatMessageA returns 0 for a code it has no text for, which gives an empty string.
    return std::string(buffer.data(), length);
}

std::string LocalDateTimeText()
{
    char date[128] = {};
    char time[128] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof(date));
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof(time));
    // Uses the user's short date format and time format, joined by one space.
    return std::string(date) + " " + time;
}

std::string TempFolder()
{
    return engine::GetTempDir();
}

void ClearTempPackages(const std::string& productCode)
{
    core::UniqueKey key;
    HKEY raw = nullptr;
    // Without the key, or without rights to open it, nothing is removed.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\TempPackages", 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
                            KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY,
                        &raw) != ERROR_SUCCESS)
        return;
    key.Reset(raw);
    // Value names are compared against the upper-case product code as substrings, so a name
    // matches only if it holds the code in upper case.
    std::string upperCode = productCode;
    for (char& c : upperCode)
        c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> names;
    // Collects every value name before deleting any, because deleting while enumerating by index
    // would shift the later values and skip some of them.
    for (DWORD index = 0;; ++index) {
        char name[16384] = {};
        DWORD size = sizeof(name);
        if (::RegEnumValueA(key.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // size holds the name's length without its terminator after a successful enumeration.
        names.emplace_back(name, size);
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        if (it->find(upperCode) != std::string::npos)
            ::RegDeleteValueA(key.Get(), it->c_str());
}

std::string GetCurrentUserName()
{
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_READ, &rawToken))
        return {};
    core::UniqueKernelHandle token(rawToken);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<unsigned char> information(size);
    if (!::GetTokenInformation(token.Get(), TokenUser, information.data(), size, &size))
        return {};
    PSID sid = reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid;
    DWORD nameSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use{};
    ::LookupAccountSidA(nullptr, sid, nullptr, &nameSize, nullptr, &domainSize, &use);
    if (nameSize == 0 || domainSize == 0)
        return {};
    std::vector<char> name(nameSize + 1, '\0');
    std::vector<char> domain(domainSize + 1, '\0');
    if (!::LookupAccountSidA(nullptr, sid, name.data(), &nameSize, domain.data(), &domainSize,
                             &use))
        return {};
    // Returns "domain\name", for example "WORKGROUP\alice".
    return std::string(domain.data()) + "\\" + name.data();
}

}  // namespace setup::sysconfig::installer
