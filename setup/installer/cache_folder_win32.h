// The installer cache folder as the run holds it on the system: its root's whole way held, then
// judged from the volume's root down, before anything is made, opened or removed there; what is
// found at the folder's name opened as itself through the held root and asked only whether a run
// made it the cache's own; anything else moved aside whole, under a free name beside it, where the
// folder is to be made; the folder (and each missing folder of its root) made new through the
// held folder above it, with the cache's own rules in the making call; each held without sharing
// its deletion while the run works in it. A refusal stays for the run, by identity.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/held_way_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/path_way_win32.h"
#include "core/unique_handle.h"
#include "setup/installer/installer_cache.h"

namespace setup::sysconfig::installer {

class Win32CacheFolder final : public engine::ICacheFolder
{
public:
    // What makes a folder on a way through the held folder above it: core::MakeFolderOnWay, or a
    // test's that records what it is given (or changes the way before it makes).
    using FolderMaker = std::function<core::FolderOnWay(
        void* parent, const std::wstring& path, core::UniqueFile& made, const core::FolderRules*)>;
    // Where a line for the run's trace log goes: what was moved aside, and where to.
    using TraceLine = std::function<void(const std::string& line)>;

    // The owners and access lists as the system keeps them; the moves aside traced to `trace`.
    explicit Win32CacheFolder(TraceLine trace = {})
        : m_runOwners(*this, m_systemOwners), m_trace(std::move(trace))
    {}
    // Tests: the owners and access lists from a stand-in, folders made by `make`, the folder the
    // running program is taken to run from (empty: the process's own) and the account's own
    // folders (empty: its profile and application data folders, as the system names them).
    explicit Win32CacheFolder(core::IOwnerSource& owners, FolderMaker make = core::MakeFolderOnWay,
                              std::wstring programFolder = {}, TraceLine trace = {},
                              std::vector<std::wstring> ownFolders = {})
        : m_runOwners(*this, owners),
          m_make(std::move(make)),
          m_programFolder(std::move(programFolder)),
          m_trace(std::move(trace)),
          m_ownFolders(std::move(ownFolders))
    {}
    Win32CacheFolder(const Win32CacheFolder&) = delete;
    Win32CacheFolder& operator=(const Win32CacheFolder&) = delete;

    engine::CacheHold Hold(const std::string& root, const std::string& name, bool allUsers,
                           bool make, std::string& reason) override;
    engine::CacheHold HoldOrMakeMissing(const std::string& root, const std::string& name,
                                        bool allUsers, std::string& reason) override;
    std::vector<engine::LeftAside> GiveBack() override;
    void Keep() override { m_making = Making{}; }
    bool MovedAsideToGiveBack() const override { return !m_making.moved.empty(); }
    std::string Held() const override;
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
        LinkFacts LinkOf(const std::wstring& path, void* link) override;

    private:
        const Win32CacheFolder& m_cache;
        core::IOwnerSource& m_owners;
    };

    // What a hold is for: reading what is there, making only a missing folder, or making the
    // folder (what is not the cache's own moved aside first).
    enum class Purpose
    {
        Read,
        MakeMissing,
        Make,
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
        // Found there and no folder a run made its own: refused for reading only, moved aside by a
        // hold that makes the folder.
        bool notOwn = false;
    };

    // What the holds that made the folder anew made (the folders of its root, outermost first,
    // then the folder) and moved aside, until it is kept or given back: each by the folder above
    // it, as itself.
    struct MadeFolder
    {
        core::FileIdentity parent;
        std::wstring path;
        core::FileIdentity identity;
    };
    struct MovedAside
    {
        core::FileIdentity object;
        core::FileIdentity parent;
        std::wstring path;   // where it stood
        std::wstring aside;  // where it went
    };
    struct Making
    {
        bool on = false;
        std::vector<MadeFolder> made;
        std::vector<MovedAside> moved;
    };

    // The hold itself (cache_folder_win32.cpp).
    engine::CacheHold Take(const std::string& root, const std::string& name, bool allUsers,
                           Purpose purpose, std::string& reason);
    bool IsHeld(const std::wstring& path) const;
    // The folder at `path` in the root held as `root`: found and judged, moved aside, or made, as
    // `purpose` asks. `notOwn` tells a refusal for reading alone.
    engine::CacheHold TakeFolder(void* root, const std::wstring& path, bool allUsers,
                                 Purpose purpose, std::string& reason, bool& notOwn);
    void Trace(const std::string& line) const;

    // The root's way (cache_root_way_win32.cpp).
    // The rule the way to a root is judged by, by where it lies.
    core::WayRule WayRuleFor(bool allUsers, const std::wstring& root);
    // The root's way held and judged by `rule` and, with `make`, its missing folders made with the
    // cache's own rules, each through the one above. False with `reason` naming the folder.
    bool TakeRootWay(const std::wstring& root, core::WayRule rule, bool allUsers, bool make,
                     core::HeldWay& way, std::string& reason);
    void KeepWay(core::HeldWay way);
    // A handle this run holds to the folder `identity` names, on the ways to its roots; null when
    // none.
    void* HeldWayFolder(const core::FileIdentity& identity) const;
    // Lets go of every handle the ways to the roots keep to the folder `identity` names.
    void LetGoOfWayFolder(const core::FileIdentity& identity);

    // What is found at the name, what the run made there, and moving aside and giving back
    // (cache_made_and_moved_win32.cpp).
    // Why what is open as `found` is no folder a run made the cache's own; empty when it is.
    std::string NotOwnReason(void* found, bool folder, bool link);
    // Why the object `found` names cannot be moved aside though it opens for that: the running
    // program's folder, or one above it. Empty when it can.
    std::string UnmovableReason(const core::FileIdentity& found) const;
    // The object open as `found` moved to a free name in the root held as `root`: the path it
    // went to, empty when it did not move.
    std::wstring MoveAside(void* found, void* root, const std::wstring& path);
    bool MadeByThisRun(void* folder) const;
    // The folder made as `made` removed as itself through the folder above it, while it holds
    // nothing (with `emptied`, once what it holds is deleted); false when it is left.
    bool RemoveMade(const MadeFolder& made, bool emptied);
    // The folder at `path`, opened through the folder held open as `parent`, removed while it is
    // the one made as `made` and holds nothing (with `emptied`, once what it holds is deleted);
    // its identity is no longer taken as made by this run. False when it is left.
    bool RemoveFolderMade(void* parent, const std::wstring& path, const core::FileIdentity& made,
                          bool emptied = false);

    // Refusals remembered by identity (cache_refusals_win32.cpp).
    engine::CacheHold Refuse(const std::wstring& path, const std::string& reason,
                             bool notOwn = false);
    bool WasRefused(const std::wstring& path, bool forMaking, std::string& reason) const;
    static FolderKey KeyOf(const std::wstring& path);
    static void ForEachLevel(
        const std::wstring& path,
        const std::function<bool(const core::FileIdentity&, const std::wstring&)>& visit);

    core::Win32OwnerSource m_systemOwners;
    RunOwners m_runOwners;
    FolderMaker m_make = core::MakeFolderOnWay;
    std::wstring m_programFolder;
    TraceLine m_trace;
    // The account's own folders, where its cache's way keeps its own links; read from the system
    // at the first need when none were given.
    std::vector<std::wstring> m_ownFolders;
    core::UniqueFile m_held;
    std::string m_heldPath;  // with a trailing backslash
    engine::CacheHold m_heldAs = engine::CacheHold::Missing;
    bool m_heldForAllUsers = false;
    // What this run made: its owner is not judged again when it is held once more.
    std::vector<core::FileIdentity> m_made;
    // The ways to the cache folders' roots, held until the run ends; those to a root named before
    // detection, until what was made there is removed again.
    std::vector<core::HeldWay> m_rootWays;
    std::vector<core::HeldWay> m_prepared;
    // Every folder refused in this run, answered as refused again whatever it holds by then.
    std::vector<Refusal> m_refusals;
    Making m_making;
};

}  // namespace setup::sysconfig::installer
