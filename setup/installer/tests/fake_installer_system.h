// A scripted installer service for the Windows Installer statements: install answers, files,
// folders and registry values in memory, with every change recorded as a line of text.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/engine/script/path_text.h"
#include "setup/installer/statements_installer.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {

inline constexpr const char* kUninstall =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Files, folders and registry values in memory; every action that changes them is recorded.
class FakeInstallerSystem : public IInstallerSystem
{
public:
    int installResult = 1;
    std::string installError;
    std::vector<InstallRequest> requests;
    int productState = 2;
    std::set<std::string> files;
    std::set<std::string> folders;  // with a trailing backslash
    // Files in use: a running program or a loaded library is neither deleted nor written, but
    // moves within its volume. Pinned ones (open without sharing their deletion) do not move.
    std::set<std::string> filesInUse;
    std::set<std::string> pinnedFiles;
    // Wine moves a folder holding a file in use; Windows does not.
    bool foldersInUseMove = false;
    // Folders another program holds open, or has as its current folder: neither removed nor
    // moved, even when empty.
    std::set<std::string> heldFolders;
    // Queued; an account that may not queue deletions at the restart; refused, as not the run's
    // own.
    RebootDeletion queueAnswer = RebootDeletion::Queued;
    bool packageHeld = false;  // another program holds the package copy: it takes no edits
    // Every numbered name a removal could move to ("~0", "~1", ...) made first by another user.
    bool numberedNamesTaken = false;
    // Pairs of spellings of one file.
    std::set<std::pair<std::string, std::string>> sameFiles;
    std::map<std::string, std::vector<std::string>> written;
    std::map<std::string, std::string> registry;  // "HKLM|key|name" -> value
    std::vector<std::string> actions;
    std::vector<std::string> browseAnswers;
    int browses = 0;
    std::uintptr_t browseOwner = 0;
    int guids = 0;

    // The folders there as each install began.
    std::vector<std::set<std::string>> foldersAtInstall;
    int RunInstall(const InstallRequest& request, std::string& errorText) override
    {
        requests.push_back(request);
        foldersAtInstall.push_back(folders);
        errorText = installError;
        return installResult;
    }
    int QueryProductState(const std::string&) override { return productState; }
    std::string PreparedInstancePackage() override { return {}; }
    void MarkNewInstance(const std::string& product, const std::string& cacheId) override
    {
        actions.push_back("new instance " + product + " " + cacheId);
    }
    void LocalizePackage(const std::string& path, const std::vector<std::string>&,
                         const std::vector<std::string>&) override
    {
        actions.push_back("localize " + path);
        if (packageHeld)
            throw rtl::Exception("The package \"" + path + "\" cannot be opened for its edits");
    }
    std::string NewGuid() override
    {
        return "{0000000" + std::to_string(++guids) + "-abcd-0000-0000-000000000000}";
    }
    std::string TempFolder() override { return "C:\\Temp\\"; }
    bool BrowseForFolder(const std::string&, std::uintptr_t owner, std::string& folder) override
    {
        ++browses;
        browseOwner = owner;
        if (browseAnswers.empty())
            return false;
        folder = browseAnswers.front();
        browseAnswers.erase(browseAnswers.begin());
        return true;
    }
    bool IsWindows2000OrLater() override { return true; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    bool FolderExists(const std::string& path) override
    {
        return folders.count(IncludeBackslash(path)) != 0;
    }
    bool CreateFolders(const std::string& path, bool) override
    {
        folders.insert(IncludeBackslash(path));
        return true;
    }
    // Folders found at the cache's name that another user made, or links: the cache facts' holder
    // refuses them.
    std::set<std::string> refusedFolders;
    std::set<std::string> failingCopies;  // targets a copy cannot be put at
    bool SameFile(const std::string& source, const std::string& target) override
    {
        return FileExists(source) && FileExists(target) &&
               (source == target || sameFiles.count({source, target}) != 0);
    }
    bool CopyOver(const std::string& source, const std::string& target) override
    {
        actions.push_back("copy " + source + " > " + target);
        // A program running or a library loaded from there cannot be replaced.
        if (failingCopies.count(target) != 0 || filesInUse.count(target) != 0)
            return false;
        files.insert(target);
        return true;
    }
    void WriteLines(const std::string& path, const std::vector<std::string>& lines) override
    {
        written[path] = lines;
        files.insert(path);
    }
    void RemoveFile(const std::string& path) override
    {
        if (filesInUse.count(path) == 0 && pinnedFiles.count(path) == 0)
            files.erase(path);
    }
    // An empty folder only.
    void RemoveFolder(const std::string& path) override
    {
        const std::string folder = IncludeBackslash(path);
        if (Below(folder).empty() && heldFolders.count(folder) == 0)
            folders.erase(folder);
    }
    void DeleteTree(const std::string& path) override
    {
        const std::string folder = IncludeBackslash(path);
        std::erase_if(files, [&](const std::string& f) {
            return f.rfind(folder, 0) == 0 && filesInUse.count(f) == 0 && pinnedFiles.count(f) == 0;
        });
        // Deepest first: a folder goes once nothing is left in it.
        std::vector<std::string> inside;
        for (const std::string& name : folders) {
            if (name.rfind(folder, 0) == 0)
                inside.push_back(name);
        }
        std::sort(inside.begin(), inside.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        for (const std::string& name : inside) {
            if (Below(name).empty())
                folders.erase(name);
        }
    }
    std::vector<std::string> EntryNames(const std::string& folder) override
    {
        std::set<std::string> names;
        for (const std::string& path : Below(IncludeBackslash(folder))) {
            const std::string rest = path.substr(IncludeBackslash(folder).size());
            names.insert(rest.substr(0, rest.find('\\')));
        }
        return {names.begin(), names.end()};
    }
    MoveAsideResult MoveAside(const std::string& source, const std::string& target) override
    {
        const std::string name = target.substr(target.rfind('\\') + 1);
        const bool numbered = name.size() > 1 && name[0] == '~' &&
                              name.find_first_not_of("0123456789", 1) == std::string::npos;
        if (files.count(target) != 0 || folders.count(IncludeBackslash(target)) != 0 ||
            (numbered && numberedNamesTaken))
            return MoveAsideResult::NameTaken;
        if (files.count(source) != 0) {
            if (pinnedFiles.count(source) != 0)
                return MoveAsideResult::Failed;
            files.erase(source);
            files.insert(target);
            Rename(filesInUse, source, target);
            actions.push_back("move " + source + " > " + target);
            return MoveAsideResult::Moved;
        }
        const std::string folder = IncludeBackslash(source);
        if (folders.count(folder) == 0 || heldFolders.count(folder) != 0)
            return MoveAsideResult::Failed;
        for (const std::string& path : Below(folder)) {
            if (pinnedFiles.count(path) != 0 || (!foldersInUseMove && filesInUse.count(path) != 0))
                return MoveAsideResult::Failed;
        }
        const std::string moved = IncludeBackslash(target);
        for (std::set<std::string>* names : {&files, &folders, &filesInUse}) {
            std::set<std::string> renamed;
            for (const std::string& name : *names)
                renamed.insert(name.rfind(folder, 0) == 0 ? moved + name.substr(folder.size())
                                                          : name);
            *names = renamed;
        }
        actions.push_back("move " + source + " > " + target);
        return MoveAsideResult::Moved;
    }
    RebootDeletion DeleteOnReboot(const std::string& path) override
    {
        actions.push_back("at restart " + path);
        return queueAnswer;
    }
    std::string ReadUninstallString(const std::string& title, bool machine) override
    {
        const auto found = registry.find(std::string(machine ? "HKLM|" : "HKCU|") + kUninstall +
                                         title + "|UninstallString");
        return found == registry.end() ? std::string() : found->second;
    }
    std::string ReadString(bool machine, const std::string& key, const std::string& name) override
    {
        const auto found =
            registry.find(std::string(machine ? "HKLM|" : "HKCU|") + key + "|" + name);
        return found == registry.end() ? std::string() : found->second;
    }
    void WriteString(bool machine, const std::string& key, const std::string& name,
                     const std::string& value) override
    {
        registry[std::string(machine ? "HKLM|" : "HKCU|") + key + "|" + name] = value;
    }
    // Files and folders below a folder (a trailing backslash).
    std::vector<std::string> Below(const std::string& folder) const
    {
        std::vector<std::string> below;
        for (const std::set<std::string>* names : {&files, &folders}) {
            for (const std::string& name : *names) {
                if (name.size() > folder.size() && name.rfind(folder, 0) == 0)
                    below.push_back(name);
            }
        }
        return below;
    }
    static void Rename(std::set<std::string>& names, const std::string& from, const std::string& to)
    {
        if (names.erase(from) != 0)
            names.insert(to);
    }

    // The key with its sub-keys, as the registry's recursive delete takes them.
    void DeleteKey(bool machine, const std::string& key) override
    {
        std::string path = key;
        while (!path.empty() && path.back() == '\\')
            path.pop_back();
        const std::string hive = machine ? "HKLM|" : "HKCU|";
        std::erase_if(registry, [&](const auto& entry) {
            return entry.first.rfind(hive + path + "|", 0) == 0 ||
                   entry.first.rfind(hive + path + "\\", 0) == 0;
        });
    }
};

}  // namespace setup::engine::testing
