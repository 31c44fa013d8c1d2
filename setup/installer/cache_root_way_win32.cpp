// The way to a cache folder's root: a held way judged by the rule of where it lies, its missing
// folders made with the cache's own rules; kept until the run ends.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/installer/cache_folder_helpers_win32.h"

namespace setup::sysconfig::installer {

using namespace cache_folder;

core::WayRule Win32CacheFolder::WayRuleFor(bool allUsers, const std::wstring& root)
{
    // The cache's files are run elevated from an all-users cache: nobody else's hand may be on its
    // way. One account's cache keeps its own links only in the account's own folders: anywhere
    // else another account may have made a folder on its way, and could rename it and leave a
    // program of its own for the entries to start.
    if (!allUsers && m_ownFolders.empty()) {
        for (const int folder : {CSIDL_PROFILE, CSIDL_LOCAL_APPDATA, CSIDL_APPDATA}) {
            const auto [found, path] = engine::GetFolderPathFallback(folder);
            if (found && !path.empty())
                m_ownFolders.push_back(core::AnsiToWide(path));
        }
    }
    return core::WayRuleAt(root, allUsers, m_ownFolders);
}

bool Win32CacheFolder::TakeRootWay(const std::wstring& root, core::WayRule rule, bool allUsers,
                                   bool make, core::HeldWay& way, std::string& reason)
{
    // Each missing folder is made with the cache's own rules: one that took its parent's would let
    // whoever may change the parent's entries change the cache's.
    const core::FolderRules rules =
        engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
    core::WayAsk ask;
    ask.rule = rule;
    ask.owners = &m_runOwners;
    ask.makeMissing = make;
    ask.rules = &rules;
    ask.maker = m_make;
    ask.madeBefore = [this](void* folder) { return MadeByThisRun(folder); };
    ask.onMade = [this](const core::HeldFolder& above, const core::HeldFolder& made) {
        m_made.push_back(made.identity);
        if (m_making.on)
            m_making.made.push_back({above.identity, made.path, made.identity});
    };
    return way.Take(root, ask, reason);
}

void Win32CacheFolder::KeepWay(core::HeldWay way)
{
    // One held way to a root is enough: an earlier one goes, unless the run made folders there,
    // which stay held until it ends.
    std::erase_if(m_rootWays, [&](const core::HeldWay& kept) {
        return !kept.MadeAny() && core::SameSpelling(kept.Judged(), way.Judged());
    });
    m_rootWays.push_back(std::move(way));
}

bool Win32CacheFolder::PrepareRoot(const std::string& root, bool allUsers, std::string& reason)
{
    reason.clear();
    const std::wstring rootPath = FullFolderPath(root);
    if (rootPath.empty()) {
        reason = "its path cannot be made whole";
        return false;
    }
    // Either cache may come to lie there, so the way is judged as the all-users cache's.
    core::HeldWay way;
    const bool taken =
        TakeRootWay(rootPath, core::WayRule::LinksAndOwners, allUsers, true, way, reason);
    m_prepared.push_back(std::move(way));
    return taken;
}

void Win32CacheFolder::RemovePreparedRoot()
{
    // Deepest first, each through the held folder above it, only while it is the folder made and
    // empty.
    for (auto way = m_prepared.rbegin(); way != m_prepared.rend(); ++way) {
        std::vector<core::HeldFolder>& folders = way->Folders();
        for (std::size_t i = folders.size(); i-- > 1;) {
            core::HeldFolder& folder = folders[i];
            if (!folder.made)
                continue;
            folder.held.Reset();
            RemoveFolderMade(folders[i - 1].held.Get(), folder.path, folder.identity);
        }
    }
    m_prepared.clear();
}

void* Win32CacheFolder::HeldWayFolder(const core::FileIdentity& identity) const
{
    for (const core::HeldWay& way : m_rootWays) {
        if (void* const held = way.Holding(identity))
            return held;
    }
    return nullptr;
}

void Win32CacheFolder::LetGoOfWayFolder(const core::FileIdentity& identity)
{
    for (core::HeldWay& way : m_rootWays)
        way.LetGoFrom(identity);
}

}  // namespace setup::sysconfig::installer
