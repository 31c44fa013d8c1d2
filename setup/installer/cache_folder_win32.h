// The installer cache folder as the run holds it on the system: its root's whole way judged from
// the volume's root down before anything is made, opened or removed there; an existing folder
// opened as itself and judged, a missing one (and each missing folder of its root) made new with
// the cache's own access rules; each held without sharing its deletion so its path keeps naming
// it while the run works in it. A folder refused once stays refused for the run, by identity.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/folder_rules_win32.h"
#include "core/own_names_win32.h"
#include "core/path_way_win32.h"
#include "core/unique_handle.h"
#include "setup/installer/cache_folder_rules_win32.h"
#include "setup/installer/installer_cache.h"

namespace setup::sysconfig::installer {

class Win32CacheFolder final : public engine::ICacheFolder
{
public:
    // The owners and access lists as the system keeps them.
    Win32CacheFolder() : m_runOwners(*this, m_systemOwners) {}
    // The owners and access lists from a stand-in, folders made by `make` and rules given by
    // `setRules` (tests).
    explicit Win32CacheFolder(core::IOwnerSource& owners,
                              core::NewFolderMaker make = core::CreateNewFolder,
                              RulesSetter setRules = core::SetFolderRules)
        : m_runOwners(*this, owners), m_make(std::move(make)), m_setRules(std::move(setRules))
    {}
    Win32CacheFolder(const Win32CacheFolder&) = delete;
    Win32CacheFolder& operator=(const Win32CacheFolder&) = delete;

    engine::CacheHold Hold(const std::string& root, const std::string& name, bool allUsers,
                           bool make, std::string& reason) override;
    engine::CacheHold Judge(const std::string& root, const std::string& name, bool allUsers,
                            std::string& reason) override;
    std::string Held() const override { return m_heldPath; }
    void Release() override;
    void SetHidden() override;
    void SetCompression(bool compressed) override;
    bool PrepareRoot(const std::string& root, bool allUsers, std::string& reason) override;
    void RemovePreparedRoot() override;

private:
    // What this run made is its own: an accepted owner, and nobody else's rules on it. Anything
    // else answers as the owner source says.
    class RunOwners final : public core::IOwnerSource
    {
    public:
        RunOwners(const Win32CacheFolder& cache, core::IOwnerSource& owners)
            : m_cache(cache), m_owners(owners)
        {}
        core::Owner OwnerOf(void* object) override;
        bool OthersMayReplaceEntries(void* folder) override;
        bool OthersMayChange(void* folder) override;

    private:
        const Win32CacheFolder& m_cache;
        core::IOwnerSource& m_owners;
    };

    // A folder of a root's way the run made, held from its making.
    struct MadeFolder
    {
        std::wstring path;
        core::UniqueFile held;
        core::FileIdentity identity;
    };

    // A refused folder: the nearest folder of its path that was there, as itself, and the names
    // below it (upper case).
    struct FolderKey
    {
        core::FileIdentity folder;
        std::wstring rest;
    };
    struct Refusal
    {
        FolderKey key;
        std::string reason;
    };

    bool IsHeld(const std::wstring& path) const;
    static core::WayRule WayRuleFor(bool allUsers);
    static std::string WayReason(const core::WayJudgment& way, const std::wstring& root);
    // The root's way judged (for all users links, owners and others' rights; for one account
    // links but its own) and its missing folders made into `made`; `judged` is the root where
    // the links followed lead. False with `reason` naming the folder.
    bool TakeRootWay(const std::wstring& root, core::WayRule rule, bool allUsers,
                     std::vector<MadeFolder>& made, std::wstring& judged, std::string& reason);
    engine::CacheHold Refuse(const std::wstring& path, const std::string& reason);
    bool WasRefused(const std::wstring& path, std::string& reason) const;
    static FolderKey KeyOf(const std::wstring& path);
    static void ForEachLevel(
        const std::wstring& path,
        const std::function<bool(const core::FileIdentity&, const std::wstring&)>& visit);
    engine::CacheHold HoldExisting(const std::wstring& path, bool allUsers, std::string& reason);
    bool MadeByThisRun(void* folder) const;

    core::Win32OwnerSource m_systemOwners;
    RunOwners m_runOwners;
    core::NewFolderMaker m_make = core::CreateNewFolder;
    RulesSetter m_setRules = core::SetFolderRules;
    core::UniqueFile m_held;
    std::string m_heldPath;  // with a trailing backslash
    engine::CacheHold m_heldAs = engine::CacheHold::Missing;
    bool m_heldForAllUsers = false;
    // What this run made: its owner is not judged again when it is held once more.
    std::vector<core::FileIdentity> m_made;
    // The folders made on the way to a root: those of a cache folder's root, held until the run
    // ends; those made for a root named before detection, until they are removed again.
    std::vector<MadeFolder> m_rootWay;
    std::vector<MadeFolder> m_prepared;
    // Every folder refused in this run, answered as refused again whatever it holds by then.
    std::vector<Refusal> m_refusals;
};

}  // namespace setup::sysconfig::installer
