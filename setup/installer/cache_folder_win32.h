// The installer cache folder as the run holds it on the system: an existing one opened as itself
// and judged, a missing one made new with access rules of its own (users may read and run it:
// Add/Remove Programs starts the setup from there), either held without sharing its deletion so
// its path keeps naming it while the run works in it.
#pragma once

#include <string>
#include <vector>

#include "core/own_names_win32.h"
#include "core/unique_handle.h"
#include "setup/installer/installer_cache.h"

namespace setup::sysconfig::installer {

class Win32CacheFolder final : public engine::ICacheFolder
{
public:
    // The owners as the system keeps them.
    Win32CacheFolder() : m_owners(m_systemOwners) {}
    // The owners from a stand-in (tests).
    explicit Win32CacheFolder(core::IOwnerSource& owners) : m_owners(owners) {}
    Win32CacheFolder(const Win32CacheFolder&) = delete;
    Win32CacheFolder& operator=(const Win32CacheFolder&) = delete;

    engine::CacheHold Hold(const std::string& root, const std::string& name, bool allUsers,
                           bool make, std::string& reason) override;
    std::string Held() const override { return m_heldPath; }
    void Release() override;
    void SetHidden() override;
    void SetCompression(bool compressed) override;

private:
    engine::CacheHold HoldExisting(const std::wstring& path, bool allUsers, std::string& reason);

    core::Win32OwnerSource m_systemOwners;
    core::IOwnerSource& m_owners;
    core::UniqueFile m_held;
    std::string m_heldPath;  // with a trailing backslash
    std::wstring m_heldFullPath;
    engine::CacheHold m_heldAs = engine::CacheHold::Missing;
    // What this run made: its owner is not judged again when it is held once more.
    std::vector<core::FileIdentity> m_made;
};

}  // namespace setup::sysconfig::installer
