// Windows' side of the version-7 bridge: the installed version from the registry, the helper
// written from the program's resource "DLL", and the helper's exports loaded and released around
// every call.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "core/own_names_win32.h"

#include "setup/sysconfig/webserver/iis7_bridge.h"

namespace setup::sysconfig::webserver {

class Win32Iis7Platform : public IIis7Platform
{
public:
    // The module whose resources carry the helper; null is the program itself.
    explicit Win32Iis7Platform(HMODULE resources = nullptr) : m_resources(resources) {}

    std::optional<InstalledVersion> WebServerVersion() override;
    std::string WriteHelperLibrary(const std::string& folder) override;
    bool RemoveHelperLibrary(const std::string& path) override;
    std::unique_ptr<IIis7Helper> OpenHelper(const std::string& path) override;

private:
    HMODULE m_resources;
    std::map<std::string, core::FileIdentity> m_written;
};

}  // namespace setup::sysconfig::webserver
