// A scripted system for installer-cache detection: folders, registry values, installer answers
// and files are plain members; folder changes are recorded as lines of text.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "setup/installer/installer_cache.h"

namespace setup::engine::testing {

class FakeCacheSystem : public ICacheSystem, public ICacheFolder
{
public:
    bool admin = true;
    std::map<int, std::string> specialFolders = {{0, "C:\\Users\\ann\\Desktop"},
                                                 {5, "C:\\Users\\ann\\Documents"},
                                                 {26, "C:\\Users\\ann\\AppData\\Roaming"},
                                                 {28, "C:\\Users\\ann\\AppData\\Local"},
                                                 {35, "C:\\ProgramData"},
                                                 {38, "C:\\Program Files"},
                                                 {43, "C:\\Program Files\\Common Files"}};
    std::string identCache;
    std::map<std::string, std::string> uninstallStrings;  // "HKLM|title" or "HKCU|title"
    int productState = -1;
    std::string installedPackageCode;
    std::set<std::string> files;
    std::set<std::string> folders;
    std::map<std::string, std::vector<std::string>> fileLines;
    std::vector<std::string> actions;
    // Where folder changes are recorded: another fake's list, to see them in order with its own.
    std::vector<std::string>* log = &actions;
    bool createSucceeds = true;

    bool HasAdminRights() override { return admin; }
    std::string SpecialFolder(int folderId) override
    {
        const auto found = specialFolders.find(folderId);
        return found == specialFolders.end() ? std::string() : found->second;
    }
    std::string ReadIdentCache(const std::string&) override { return identCache; }
    std::string ReadUninstallString(const std::string& title, bool machineHive) override
    {
        const auto found = uninstallStrings.find((machineHive ? "HKLM|" : "HKCU|") + title);
        return found == uninstallStrings.end() ? std::string() : found->second;
    }
    int QueryProductState(const std::string&) override { return productState; }
    bool InstalledPackageCodeMatches(const std::string&, const std::string& packageCode) override
    {
        return packageCode == installedPackageCode;
    }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::vector<std::string> ReadLines(const std::string& path) override
    {
        const auto found = fileLines.find(path);
        return found == fileLines.end() ? std::vector<std::string>() : found->second;
    }
    std::vector<std::string> FileNames(const std::string& folder,
                                       const std::string& pattern) override
    {
        // Only "*.ext" patterns are asked for.
        const std::string extension = pattern.substr(1);
        std::vector<std::string> names;
        for (const std::string& file : files) {
            if (file.rfind(folder, 0) != 0)
                continue;
            const std::string name = file.substr(folder.size());
            if (name.find('\\') == std::string::npos && name.size() > extension.size() &&
                name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
                names.push_back(name);
        }
        return names;
    }
    // Files as a handle that opened them alone shows them, with their bytes; every one read so.
    struct LoneFileAnswer
    {
        LoneFile facts;
        std::string text;
    };
    std::map<std::string, LoneFileAnswer> loneFiles;
    std::vector<std::string> loneReads;
    std::optional<std::string> ReadFileAlone(
        const std::string& path, const std::function<std::string(const LoneFile&)>& judge,
        std::string& reason) override
    {
        const auto found = loneFiles.find(path);
        if (found == loneFiles.end()) {
            reason = "it cannot be opened alone";
            return std::nullopt;
        }
        reason = judge(found->second.facts);
        if (!reason.empty())
            return std::nullopt;
        loneReads.push_back(path);
        return found->second.text;
    }
    // The cache folder, held as the run's one way into it. What stands at the cache's name and is
    // not its own (another user's folder, one others may change, a link) is refused where nothing
    // or only a missing folder is to be made; a hold that makes the folder anew moves it aside,
    // with what it holds, to the first
    // free "~N" of its root and makes the folder new, unless it cannot be moved (another program
    // holds it open, the running program's folder). The sets of folders and files may be another
    // fake's (the installer statements').
    std::set<std::string> refusedFolders;
    std::set<std::string> unmovableFolders;
    // Roots (with their backslash) whose way is refused: a folder under one is refused wherever it
    // is judged, there or missing; only a look that makes nothing at a missing one judges nothing.
    std::set<std::string> refusedRoots;
    std::set<std::string>* cacheFolders = &folders;
    std::set<std::string>* cacheFiles = &files;
    std::set<std::string>* refused = &refusedFolders;
    std::string held;
    CacheHold heldAs = CacheHold::Missing;
    std::vector<std::string> holds;  // every folder asked for, in order

    FakeCacheSystem() = default;
    FakeCacheSystem(const FakeCacheSystem&) = delete;
    FakeCacheSystem& operator=(const FakeCacheSystem&) = delete;

    ICacheFolder& CacheFolder() override { return *this; }
    CacheHold Hold(const std::string& root, const std::string& name, bool, bool make,
                   std::string& reason) override
    {
        return Take(root, name, make, make, reason);
    }
    CacheHold HoldOrMakeMissing(const std::string& root, const std::string& name, bool,
                                std::string& reason) override
    {
        return Take(root, name, true, false, reason);
    }
    // A hold that makes a missing folder where `make` is set, and moves aside what is not the
    // cache's own only where `moveAside` is.
    CacheHold Take(const std::string& root, const std::string& name, bool make, bool moveAside,
                   std::string& reason)
    {
        const std::string folder = root + name + "\\";
        holds.push_back(folder);
        // A test that takes the folder away between runs takes the hold with it.
        if (!held.empty() && folder == held && cacheFolders->count(folder) != 0 &&
            refused->count(folder) == 0)
            return heldAs;
        held.clear();
        if (refusedRoots.count(root) != 0 && (make || cacheFolders->count(folder) != 0)) {
            reason = RootRefusal(root);
            return CacheHold::Refused;
        }
        if (cacheFolders->count(folder) != 0) {
            if (refused->count(folder) == 0) {
                held = folder;
                return heldAs = CacheHold::Found;
            }
            if (!moveAside || unmovableFolders.count(folder) != 0) {
                reason = NotOwnRefusal(folder);
                return CacheHold::Refused;
            }
            MoveAside(root, folder);
        }
        if (!make)
            return CacheHold::Missing;
        log->push_back("create " + folder);
        if (!createSucceeds) {
            reason = "it could not be made";
            return CacheHold::Refused;
        }
        cacheFolders->insert(folder);
        if (moveAside)
            madeAnew = folder;
        held = folder;
        return heldAs = CacheHold::Made;
    }
    std::string NotOwnRefusal(const std::string& folder) const
    {
        return unmovableFolders.count(folder) != 0
                   ? "another user made it, and it cannot be moved aside: another program holds "
                     "it open"
                   : "another user made it";
    }
    // The folder and what it holds renamed to the first "~N" of the root nothing holds.
    void MoveAside(const std::string& root, const std::string& folder)
    {
        std::string aside;
        for (int n = 0; aside.empty() || cacheFolders->count(aside) != 0; ++n)
            aside = root + "~" + std::to_string(n) + "\\";
        log->push_back("move aside " + folder + " to " + aside);
        Rename(folder, aside);
        refused->erase(folder);
        movedAnew.emplace_back(folder, aside);
    }
    // A folder and what it holds under another name.
    void Rename(const std::string& from, const std::string& to)
    {
        for (std::set<std::string>* names : {cacheFolders, cacheFiles}) {
            std::set<std::string> renamed;
            for (const std::string& path : *names)
                renamed.insert(path.rfind(from, 0) == 0 ? to + path.substr(from.size()) : path);
            *names = renamed;
        }
    }
    bool HoldsAnything(const std::string& folder) const
    {
        for (const std::set<std::string>* names : {cacheFolders, cacheFiles}) {
            for (const std::string& path : *names)
                if (path != folder && path.rfind(folder, 0) == 0)
                    return true;
        }
        return false;
    }
    // What the holds that made the folder anew made and moved aside (from, to), until kept or
    // given back; folders another program holds open, which are neither removed nor moved.
    std::string madeAnew;
    std::vector<std::pair<std::string, std::string>> movedAnew;
    std::set<std::string> heldByAnother;
    std::vector<LeftAside> GiveBack() override
    {
        held.clear();
        if (!madeAnew.empty()) {
            const bool inPlaceOfMoved =
                std::any_of(movedAnew.begin(), movedAnew.end(),
                            [&](const auto& moved) { return moved.first == madeAnew; });
            if (inPlaceOfMoved && heldByAnother.count(madeAnew) == 0) {
                log->push_back("empty " + madeAnew);
                for (std::set<std::string>* names : {cacheFolders, cacheFiles})
                    std::erase_if(*names, [&](const std::string& path) {
                        return path != madeAnew && path.rfind(madeAnew, 0) == 0;
                    });
            }
            if (HoldsAnything(madeAnew) || heldByAnother.count(madeAnew) != 0) {
                log->push_back("leave " + madeAnew);
            } else {
                cacheFolders->erase(madeAnew);
                log->push_back("remove " + madeAnew);
            }
        }
        std::vector<LeftAside> left;
        for (const auto& [from, to] : movedAnew) {
            if (cacheFolders->count(from) != 0 || heldByAnother.count(to) != 0) {
                log->push_back("leave " + to);
                left.push_back({from, to});
                continue;
            }
            log->push_back("put back " + to + " to " + from);
            Rename(to, from);
            refused->insert(from);
        }
        madeAnew.clear();
        movedAnew.clear();
        return left;
    }
    void Keep() override
    {
        madeAnew.clear();
        movedAnew.clear();
    }
    bool MovedAsideToGiveBack() const override { return !movedAnew.empty(); }
    static std::string RootRefusal(const std::string& root)
    {
        return "the folder it is in, \"" + root +
               "\", lets other users delete or replace what it "
               "holds";
    }
    std::string Held() const override { return held; }
    void Release() override { held.clear(); }
    void SetHidden() override { log->push_back("hide " + held); }
    void SetCompression(bool compressed) override
    {
        log->push_back(std::string(compressed ? "compress " : "uncompress ") + held);
    }
    bool PrepareRoot(const std::string& root, bool, std::string& reason) override
    {
        log->push_back("prepare " + root);
        if (!createSucceeds)
            reason = "it could not be made";
        return createSucceeds;
    }
    void RemovePreparedRoot() override { log->push_back("remove prepared"); }
};

}  // namespace setup::engine::testing
