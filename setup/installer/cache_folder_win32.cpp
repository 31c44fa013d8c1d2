#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/link_rule.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"

namespace setup::sysconfig::installer {
namespace {

using engine::CacheHold;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kAsItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

std::wstring FullFolderPath(const std::string& folder)
{
    std::wstring path = core::FullPathName(core::AnsiToWide(folder));
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

core::UniqueFile OpenAsItself(const std::wstring& path, DWORD access)
{
    return core::UniqueFile(
        ::CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, kAsItself, nullptr));
}

std::string Quoted(const std::wstring& path)
{
    return "\"" + core::WideToAnsi(path) + "\"";
}

}  // namespace

CacheHold Win32CacheFolder::Hold(const std::string& root, const std::string& name, bool allUsers,
                                 bool make, std::string& reason)
{
    reason.clear();
    const std::wstring path = FullFolderPath(root + name);
    const std::wstring rootPath = FullFolderPath(engine::ExcludeBackslash(root));
    if (path.empty() || rootPath.empty()) {
        Release();
        reason = "its path cannot be made whole";
        return CacheHold::Refused;
    }
    if (m_held && IsHeld(path)) {
        if (!allUsers || m_heldForAllUsers)
            return m_heldAs;
        // Held for one account, now asked for all users: its root is judged as theirs first.
        if (!TakeRootWay(rootPath, core::WayRule::LinksAndOwners, true, m_rootWay, reason)) {
            Release();
            return CacheHold::Refused;
        }
        m_heldForAllUsers = true;
        return m_heldAs;
    }
    Release();
    // Where nothing is to be found or made, nothing is judged: a run without a cache pays nothing.
    if (!make && !Exists(path))
        return CacheHold::Missing;
    // The cache's files are run elevated from an all-users cache: nobody else's hand may be on its
    // way. One account's cache is that account's: no link on its way.
    const core::WayRule rule = allUsers ? core::WayRule::LinksAndOwners : core::WayRule::Links;
    if (!TakeRootWay(rootPath, rule, allUsers, m_rootWay, reason))
        return CacheHold::Refused;
    CacheHold hold = CacheHold::Missing;
    if (Exists(path)) {
        hold = HoldExisting(path, allUsers, reason);
    } else if (make) {
        const core::FolderRules rules =
            engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
        switch (m_make(path, m_held, &rules)) {
            case core::NewFileResult::Created:
                m_made.push_back(core::IdentityOf(m_held.Get()));
                hold = CacheHold::Made;
                break;
            case core::NewFileResult::Taken:
                // Made by another between the look and the making: judged as any found there.
                hold = HoldExisting(path, allUsers, reason);
                break;
            case core::NewFileResult::Failed:
                reason = "it could not be made";
                hold = CacheHold::Refused;
                break;
        }
    }
    if (hold == CacheHold::Found || hold == CacheHold::Made) {
        m_heldPath = engine::IncludeBackslash(engine::ExcludeBackslash(root + name));
        m_heldAs = hold;
        m_heldForAllUsers = allUsers;
    } else {
        m_held.Reset();
    }
    return hold;
}

bool Win32CacheFolder::PrepareRoot(const std::string& root, bool allUsers, std::string& reason)
{
    reason.clear();
    const std::wstring rootPath = FullFolderPath(engine::ExcludeBackslash(root));
    if (rootPath.empty()) {
        reason = "its path cannot be made whole";
        return false;
    }
    // Either cache may come to lie there, so the way is judged as the all-users cache's.
    return TakeRootWay(rootPath, core::WayRule::LinksAndOwners, allUsers, m_prepared, reason);
}

void Win32CacheFolder::RemovePreparedRoot()
{
    // Deepest first; each only while it is the folder made, and empty.
    for (auto made = m_prepared.rbegin(); made != m_prepared.rend(); ++made) {
        made->held.Reset();
        core::RemoveIfSame(made->path, made->identity);
    }
    m_prepared.clear();
}

// The same folder by its identity, whatever the spelling that names it now.
bool Win32CacheFolder::IsHeld(const std::wstring& path) const
{
    const core::UniqueFile named = OpenAsItself(path, FILE_READ_ATTRIBUTES | SYNCHRONIZE);
    return named &&
           core::SameIdentity(core::IdentityOf(named.Get()), core::IdentityOf(m_held.Get()));
}

bool Win32CacheFolder::TakeRootWay(const std::wstring& root, core::WayRule rule, bool allUsers,
                                   std::vector<MadeFolder>& made, std::string& reason)
{
    core::WalkLinkCheck links;
    core::WayJudgment way = core::JudgeWay(root, rule, links, &m_runOwners);
    // Each missing folder made with the cache's own rules: one that took its parent's would let
    // whoever may change the parent's entries change the cache's.
    const core::FolderRules rules =
        engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
    const std::vector<std::wstring> missing = way.missing;
    for (const std::wstring& folder : missing) {
        MadeFolder folderMade{folder, {}, {}};
        switch (m_make(folder, folderMade.held, &rules)) {
            case core::NewFileResult::Created:
                folderMade.identity = core::IdentityOf(folderMade.held.Get());
                m_made.push_back(folderMade.identity);
                made.push_back(std::move(folderMade));
                continue;
            case core::NewFileResult::Taken:
                // Another's by now: judged as any folder found on the way.
                way = core::JudgeWay(folder, rule, links, &m_runOwners);
                if (way.Whole())
                    continue;
                break;
            case core::NewFileResult::Failed:
                reason = "the folder " + Quoted(folder) + " on the way to it could not be made";
                return false;
        }
        break;
    }
    if (way.Sound())
        return true;
    // Spelled alike by FullFolderPath and the way's judgment (a drive's root with its separator).
    const bool isRoot = way.failed == root;
    reason = (isRoot ? "the folder it is in, " : "a folder on the way to it, ") +
             Quoted(way.failed) + ", " + core::WayFaultReason(way.fault);
    return false;
}

CacheHold Win32CacheFolder::HoldExisting(const std::wstring& path, bool allUsers,
                                         std::string& reason)
{
    // Shared for reading and writing only: while held, nobody moves, renames or deletes it. With
    // the right to set its rules where the account has it.
    constexpr DWORD kLook = FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;
    for (const DWORD access : {kLook | WRITE_DAC, kLook}) {
        m_held.Reset(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, kAsItself, nullptr));
        if (m_held)
            break;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!m_held || !::GetFileInformationByHandle(m_held.Get(), &information)) {
        reason = "it cannot be opened as itself";
        return CacheHold::Refused;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        core::OpensElsewhere(m_held.Get(), path)) {
        reason = core::RefusalReason(core::ExistingObject::Link);
        return CacheHold::Refused;
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        reason = "it is not a folder";
        return CacheHold::Refused;
    }
    if (MadeByThisRun(m_held.Get()))
        return CacheHold::Made;
    // A per-user cache is judged too: a root the script names may be one every user writes to.
    const core::Owner owner = m_runOwners.OwnerOf(m_held.Get());
    const core::ExistingObject verdict = core::JudgeExisting(false, true, owner);
    if (verdict != core::ExistingObject::Own) {
        reason = core::RefusalReason(verdict);
        return CacheHold::Refused;
    }
    // Whatever it holds is taken as the product's: nobody else may add to it. One that lets them
    // is given the cache's own rules, where nothing in it is another's.
    if (owner != core::Owner::NotKept && m_runOwners.OthersMayAddEntries(m_held.Get())) {
        const std::string why = GiveCacheRules(
            m_held.Get(), path, engine::CacheFolderRules(allUsers, core::RunningAsAdministrator()),
            m_runOwners, m_setRules);
        if (!why.empty()) {
            reason = "other users may add to it, and " + why;
            return CacheHold::Refused;
        }
    }
    return CacheHold::Found;
}

core::Owner Win32CacheFolder::RunOwners::OwnerOf(void* object)
{
    return m_cache.MadeByThisRun(object) ? core::Owner::RunningUser : m_owners.OwnerOf(object);
}

bool Win32CacheFolder::RunOwners::OthersMayReplaceEntries(void* folder)
{
    return !m_cache.MadeByThisRun(folder) && m_owners.OthersMayReplaceEntries(folder);
}

bool Win32CacheFolder::RunOwners::OthersMayAddEntries(void* folder)
{
    return !m_cache.MadeByThisRun(folder) && m_owners.OthersMayAddEntries(folder);
}

bool Win32CacheFolder::MadeByThisRun(void* folder) const
{
    const core::FileIdentity identity = core::IdentityOf(folder);
    for (const core::FileIdentity& made : m_made) {
        if (core::SameIdentity(made, identity))
            return true;
    }
    return false;
}

void Win32CacheFolder::Release()
{
    m_held.Reset();
    m_heldPath.clear();
    m_heldAs = CacheHold::Missing;
    m_heldForAllUsers = false;
}

// The held folder's path names it: it can be neither moved nor replaced while held.
void Win32CacheFolder::SetHidden()
{
    if (!m_held)
        return;
    const std::wstring path = FullFolderPath(m_heldPath);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

void Win32CacheFolder::SetCompression(bool compressed)
{
    // The held folder's path names it (see SetHidden), opened again as itself.
    if (!m_held)
        return;
    core::WalkLinkCheck links;
    engine::SetNtfsCompression(links, FullFolderPath(m_heldPath), compressed);
}

}  // namespace setup::sysconfig::installer
