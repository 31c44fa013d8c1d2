// The way to a cache folder's root: held from the volume's root down, judged by the rule of where
// it lies, its missing folders made through the folder above; kept until the run ends.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/link_check_win32.h"
#include "core/link_rule.h"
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

std::string Win32CacheFolder::WayReason(const core::WayJudgment& way, const std::wstring& root)
{
    // Spelled alike by FullFolderPath and the way's judgment (a drive's root with its separator).
    const bool isRoot = way.failed == root;
    return (isRoot ? "the folder it is in, " : "a folder on the way to it, ") + Quoted(way.failed) +
           ", " + core::WayFaultReason(way.fault);
}

bool Win32CacheFolder::TakeRootWay(const std::wstring& root, core::WayRule rule, bool allUsers,
                                   bool make, HeldWay& way, std::string& reason)
{
    // Each missing folder is made with the cache's own rules: one that took its parent's would let
    // whoever may change the parent's entries change the cache's.
    const core::FolderRules rules =
        engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
    std::wstring asked = AsJudged(root);
    bool followed = false;
    std::wstring raced;
    // Held before it is judged: the folders judged are the ones the run goes on to make in. A way
    // one account's links led elsewhere is held and judged again where they lead; one where another
    // made a missing folder between the judgment and the making is held and judged again as it is
    // now, once.
    for (int pass = 0; pass < 4; ++pass) {
        way.folders.clear();
        for (core::UniqueFile& held : core::HoldWay(asked)) {
            HeldFolder found;
            found.path = WayFolderAt(asked, way.folders.size());
            found.identity = core::IdentityOf(held.Get());
            found.made = MadeByThisRun(held.Get());
            found.held = std::move(held);
            way.folders.push_back(std::move(found));
        }
        core::WalkLinkCheck links;
        const core::WayJudgment judgment = core::JudgeWay(asked, rule, links, &m_runOwners);
        way.judged = judgment.judged;
        if (!judgment.Sound()) {
            reason = WayReason(judgment, judgment.judged);
            return false;
        }
        if (!SameSpelling(judgment.judged, asked)) {
            if (followed)
                break;
            followed = true;
            asked = judgment.judged;
            continue;
        }
        way.length = core::WayLength(asked);
        if (way.folders.size() + judgment.missing.size() != way.length) {
            reason = "a folder on the way to it, " +
                     Quoted(WayFolderAt(asked, way.folders.size())) +
                     ", cannot be held while the run uses it";
            return false;
        }
        if (!make || judgment.missing.empty())
            return true;
        // Each made through the one above it, and held.
        for (const std::wstring& folder : judgment.missing) {
            HeldFolder next;
            next.path = folder;
            const core::FolderOnWay result =
                way.folders.empty()
                    ? core::FolderOnWay::Failed
                    : m_make(way.folders.back().held.Get(), folder, next.held, &rules);
            if (result == core::FolderOnWay::Made) {
                next.made = true;
                next.identity = core::IdentityOf(next.held.Get());
                m_made.push_back(next.identity);
                if (m_making.on)
                    m_making.made.push_back({way.folders.back().identity, folder, next.identity});
                way.folders.push_back(std::move(next));
                continue;
            }
            if (result == core::FolderOnWay::Taken && raced.empty()) {
                raced = folder;
                break;
            }
            reason = "the folder " + Quoted(folder) + " on the way to it " +
                     (result == core::FolderOnWay::Taken
                          ? "was made by another while the run made it, and again after"
                      : result == core::FolderOnWay::Elsewhere
                          ? "was made where its path no longer leads (a folder above it was "
                            "replaced meanwhile), and removed again"
                          : "could not be made");
            return false;
        }
        if (raced.empty() || way.folders.size() == way.length)
            return true;
    }
    reason = "a folder on the way to it, " + Quoted(asked) + ", " +
             core::WayFaultReason(core::WayFault::Link);
    return false;
}

void Win32CacheFolder::KeepWay(HeldWay way)
{
    // One held way to a root is enough: an earlier one goes, unless the run made folders there,
    // which stay held until it ends.
    std::erase_if(m_rootWays, [&](const HeldWay& kept) {
        for (const HeldFolder& folder : kept.folders) {
            if (folder.made)
                return false;
        }
        return SameSpelling(kept.judged, way.judged);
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
    HeldWay way;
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
        for (std::size_t i = way->folders.size(); i-- > 1;) {
            HeldFolder& folder = way->folders[i];
            if (!folder.made)
                continue;
            folder.held.Reset();
            RemoveFolderMade(way->folders[i - 1].held.Get(), folder.path, folder.identity);
        }
    }
    m_prepared.clear();
}

void* Win32CacheFolder::HeldWayFolder(const core::FileIdentity& identity) const
{
    for (const HeldWay& way : m_rootWays) {
        for (const HeldFolder& folder : way.folders) {
            if (folder.held && core::SameIdentity(folder.identity, identity))
                return folder.held.Get();
        }
    }
    return nullptr;
}

void Win32CacheFolder::LetGoOfWayFolder(const core::FileIdentity& identity)
{
    // The folders below it on a way go with it: a way holds its folders from the volume's root
    // down, without a gap.
    for (HeldWay& way : m_rootWays) {
        for (std::size_t i = 0; i < way.folders.size(); ++i) {
            if (core::SameIdentity(way.folders[i].identity, identity)) {
                way.folders.erase(way.folders.begin() + static_cast<std::ptrdiff_t>(i),
                                  way.folders.end());
                break;
            }
        }
    }
}

}  // namespace setup::sysconfig::installer
