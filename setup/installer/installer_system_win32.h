// The Windows side of the installer cache and the Windows Installer statements: special folders,
// rights, the cache's files, the uninstall and Ident.Cache registry entries and the install
// thread, for the engine's detection and statements.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "setup/installer/cache_folder_win32.h"
#include "setup/installer/installer_cache.h"
#include "setup/installer/statements_installer.h"

namespace setup::sysconfig::installer {

struct InstallerBridge;

class Win32CacheSystem final : public engine::ICacheSystem
{
public:
    // The owners and access lists as the system keeps them; what the cache folder moves aside is
    // traced to `trace` (the run's trace log).
    explicit Win32CacheSystem(Win32CacheFolder::TraceLine trace = {})
        : m_cacheFolder(std::move(trace))
    {}
    // The owners and access lists of the cache folder and of the files read alone from a stand-in,
    // the account's own folders where given and the trace of what the cache folder moves (tests).
    explicit Win32CacheSystem(core::IOwnerSource& owners, std::vector<std::wstring> ownFolders = {},
                              Win32CacheFolder::TraceLine trace = {})
        : m_cacheFolder(owners, core::MakeFolderOnWay, {}, std::move(trace), std::move(ownFolders)),
          m_owners(owners)
    {}
    Win32CacheSystem(const Win32CacheSystem&) = delete;
    Win32CacheSystem& operator=(const Win32CacheSystem&) = delete;

    bool HasAdminRights() override;
    std::string SpecialFolder(int folderId) override;
    std::string ReadIdentCache(const std::string& productCode) override;
    std::string ReadUninstallString(const std::string& title, bool machineHive) override;
    int QueryProductState(const std::string& productCode) override;
    bool InstalledPackageCodeMatches(const std::string& productCode,
                                     const std::string& packageCode) override;
    bool FileExists(const std::string& path) override;
    std::vector<std::string> ReadLines(const std::string& path) override;
    std::vector<std::string> FileNames(const std::string& folder,
                                       const std::string& pattern) override;
    std::optional<std::string> ReadFileAlone(
        const std::string& path, const std::function<std::string(const engine::LoneFile&)>& judge,
        std::string& reason) override;
    engine::ICacheFolder& CacheFolder() override { return m_cacheFolder; }

private:
    core::Win32OwnerSource m_systemOwners;
    // The run's cache folder: this object is its one owner.
    Win32CacheFolder m_cacheFolder;
    core::IOwnerSource& m_owners = m_systemOwners;
    // The process's token does not change: asked once, not at every detection step.
    std::optional<bool> m_adminRights;
    // Each root the cache may lie under is looked up once a run: detection and the state file
    // ask for the same ones.
    std::map<int, std::string> m_specialFolders;
};

// The install thread runs with the data folder of the state given here, through the run's bridge;
// the process facts are the run's; the owners of what a removal queues for the restart are the
// system's, or a stand-in's (tests). A test derives from it to make the refusals of Windows that
// Wine does not make (a folder holding an open file moves there).
class Win32InstallerSystem : public engine::IInstallerSystem
{
public:
    Win32InstallerSystem(engine::InstallationState& state, InstallerBridge& bridge,
                         const engine::ProcessFacts& process, core::IOwnerSource* owners = nullptr)
        : m_state(state),
          m_bridge(bridge),
          m_process(process),
          m_owners(owners != nullptr ? *owners : m_systemOwners)
    {}

    int RunInstall(const engine::InstallRequest& request, std::string& errorText) override;
    int QueryProductState(const std::string& productCode) override;
    std::string PreparedInstancePackage() override;
    void MarkNewInstance(const std::string& productCode, const std::string& cacheId) override;
    void LocalizePackage(const std::string& packagePath, const std::vector<std::string>& shortcuts,
                         const std::vector<std::string>& progIds) override;
    std::string NewGuid() override;
    std::string TempFolder() override;
    bool BrowseForFolder(const std::string& prompt, std::uintptr_t owner,
                         std::string& folder) override;
    bool IsWindows2000OrLater() override;
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool CreateFolders(const std::string& path, bool compressed) override;
    bool SameFile(const std::string& source, const std::string& target) override;
    bool CopyOver(const std::string& source, const std::string& target) override;
    void WriteLines(const std::string& path, const std::vector<std::string>& lines) override;
    void RemoveFile(const std::string& path) override;
    void RemoveFolder(const std::string& path) override;
    void DeleteTree(const std::string& path) override;
    std::vector<std::string> EntryNames(const std::string& folder) override;
    engine::MoveAsideResult MoveAside(const std::string& source,
                                      const std::string& target) override;
    engine::RebootDeletion DeleteOnReboot(const std::string& path) override;
    std::string ReadUninstallString(const std::string& title, bool machineHive) override;
    std::string ReadString(bool machineHive, const std::string& key,
                           const std::string& name) override;
    void WriteString(bool machineHive, const std::string& key, const std::string& name,
                     const std::string& value) override;
    void DeleteKey(bool machineHive, const std::string& key) override;

private:
    // Whether the object at a full path, opened as itself, is one the run may queue by its path:
    // an accepted owner's; with `noLink`, no link either.
    bool QueueableByPath(const std::string& path, bool noLink = false);

    engine::InstallationState& m_state;
    InstallerBridge& m_bridge;
    const engine::ProcessFacts& m_process;
    core::Win32OwnerSource m_systemOwners;
    core::IOwnerSource& m_owners;
};

// A registry string value; empty when the key or value cannot be read.
std::string ReadRegistryString(bool machineHive, const std::string& key, const std::string& name);

}  // namespace setup::sysconfig::installer
