/*
 * Swaps the TEMP value in the machine-wide environment key for a test's folder while a
 * MovedSystemTemp lives, keeping the old value's type and bytes so the destructor can write them
 * back, and reads whether this process's token is elevated. Without rights to that key the object
 * reports not moved and changes nothing.
 */
#include "tests/support/system_temp_win32.h"

#include "core/unique_handle.h"

namespace testsupport {
namespace {

constexpr wchar_t kEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

}  // namespace

MovedSystemTemp::MovedSystemTemp(const std::wstring& folder)
{
    core::UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        key.Put()) != ERROR_SUCCESS)
        return;
    DWORD size = 0;
    // The first query only reads the size and the second reads the data; if either fails,
    // m_present stays false and the destructor deletes the value instead of restoring it.
    if (::RegQueryValueExW(key.Get(), L"TEMP", nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS) {
        m_data.resize(size);
        m_present = ::RegQueryValueExW(key.Get(), L"TEMP", nullptr, &m_type, m_data.data(),
                                       &size) == ERROR_SUCCESS;
    }
    // The byte count includes the terminating null, so a 5-character folder writes 12 bytes.
    m_moved = ::RegSetValueExW(
                  key.Get(), L"TEMP", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

MovedSystemTemp::~MovedSystemTemp()
{
    if (!m_moved)
        return;
    core::UniqueKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEnvironmentKey, 0, KEY_SET_VALUE, key.Put()) !=
        ERROR_SUCCESS)
        return;
    if (m_present)
        ::RegSetValueExW(key.Get(), L"TEMP", 0, m_type, m_data.data(),
                         static_cast<DWORD>(m_data.size()));
    else
        ::RegDeleteValueW(key.Get(), L"TEMP");
}

bool TokenElevated()
{
    core::UniqueKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    return ::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof(elevation),
                                 &size) &&
           elevation.TokenIsElevated != 0;
}

}  // namespace testsupport
