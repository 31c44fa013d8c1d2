// The installer cache folder as the run holds it on the system: an existing one opened as itself
// and judged with its root, a missing one (and a missing root) made new with the cache's own
// access rules, either held without sharing its deletion so its path keeps naming it while the
// run works in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/own_names_win32.h"
#include "core/unique_handle.h"
#include "setup/installer/installer_cache.h"

namespace setup::sysconfig::installer {

class Win32CacheFolder final : public engine::ICacheFolder
{
public:
    // The owners and access lists as the system keeps them.
    Win32CacheFolder() : m_owners(m_systemOwners) {}
    // The owners and access lists from a stand-in, folders made by `make` (tests).
    explicit Win32CacheFolder(core::IOwnerSource& owners,
                              core::NewFolderMaker make = core::CreateNewFolder)
        : m_owners(owners), m_make(std::move(make))
    {}
    Win32CacheFolder(const Win32CacheFolder&) = delete;
    Win32CacheFolder& operator=(const Win32CacheFolder&) = delete;

    engine::CacheHold Hold(const std::string& root, const std::string& name, bool allUsers,
                           bool make, std::string& reason) override;
    std::string Held() const override { return m_heldPath; }
    void Release() override;
    void SetHidden() override;
    void SetCompression(bool compressed) override;

private:
    bool IsHeld(const std::wstring& path) const;
    bool MakeRoot(const std::wstring& root, bool allUsers, std::string& reason);
    bool RootRefused(const std::wstring& root, bool allUsers, std::string& reason);
    engine::CacheHold HoldExisting(const std::wstring& path, std::string& reason);
    bool MadeByThisRun(void* folder) const;

    core::Win32OwnerSource m_systemOwners;
    core::IOwnerSource& m_owners;
    core::NewFolderMaker m_make = core::CreateNewFolder;
    core::UniqueFile m_held;
    std::string m_heldPath;  // with a trailing backslash
    engine::CacheHold m_heldAs = engine::CacheHold::Missing;
    bool m_heldForAllUsers = false;
    // What this run made: its owner is not judged again when it is held once more.
    std::vector<core::FileIdentity> m_made;
};

}  // namespace setup::sysconfig::installer
