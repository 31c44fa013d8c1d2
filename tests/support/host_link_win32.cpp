#include "tests/support/host_link_win32.h"

#include <windows.h>

namespace testsupport {

namespace {

// Wine's call that gives a Windows path's host path; none outside Wine.
using UnixName = char*(__cdecl*)(const wchar_t*);
UnixName UnixNameCall()
{
    return reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

}  // namespace

std::string UnixPathOf(const std::wstring& path)
{
    const UnixName unixName = UnixNameCall();
    if (!unixName)
        return {};
    char* name = unixName(path.c_str());
    if (!name)
        return {};
    std::string unixPath(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return unixPath;
}

bool HostLinksPossible()
{
    return UnixNameCall() != nullptr;
}

namespace {

// The folder lists the name (a link is listed whatever it names).
bool NamePresent(const std::wstring& path)
{
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(find);
    return true;
}

// Wine starts a host program named by its Windows path, but gives no handle to wait on: the
// caller waits until the name it acts on comes or goes, a few seconds at most.
bool RunHostProgramUntil(const std::string& commandLine, const std::wstring& name, bool present)
{
    std::wstring command(commandLine.begin(), commandLine.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return false;
    for (const HANDLE handle : {process.hThread, process.hProcess})
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    for (int wait = 0; wait < 200; ++wait) {
        if (NamePresent(name) == present)
            return true;
        ::Sleep(50);
    }
    return false;
}

// Only names the host's tools read as one argument (the tests' scratch paths are such).
bool IsPlainPath(const std::string& path)
{
    return !path.empty() && path.front() == '/' &&
           path.find_first_of(" \"'\t") == std::string::npos;
}

}  // namespace

bool RemoveHostLink(const std::wstring& link)
{
    const std::string unixLink = UnixPathOf(link);
    return IsPlainPath(unixLink) &&
           RunHostProgramUntil("Z:\\usr\\bin\\find " + unixLink + " -maxdepth 0 -type l -delete",
                               link, false);
}

bool HostMove(const std::wstring& from, const std::wstring& to)
{
    const std::string unixFrom = UnixPathOf(from);
    const std::string unixTo = UnixPathOf(to);
    return IsPlainPath(unixFrom) && IsPlainPath(unixTo) && !NamePresent(to) &&
           RunHostProgramUntil("Z:\\bin\\mv " + unixFrom + " " + unixTo, to, true) &&
           !NamePresent(from);
}

HostLink::HostLink(const std::wstring& link, const std::wstring& target) : m_link(link)
{
    const std::string unixTarget = UnixPathOf(target);
    m_unixLink = UnixPathOf(link);
    if (!IsPlainPath(unixTarget) || !IsPlainPath(m_unixLink))
        return;
    m_made = !NamePresent(link) &&
             RunHostProgramUntil("Z:\\bin\\ln -s " + unixTarget + " " + m_unixLink, link, true);
}

HostLink::~HostLink()
{
    // The link itself goes, never what it names: rm of a link without a trailing slash.
    if (m_made)
        RunHostProgramUntil("Z:\\bin\\rm -f " + m_unixLink, m_link, false);
}

bool HostLink::Present() const
{
    return m_made && NamePresent(m_link);
}

}  // namespace testsupport
