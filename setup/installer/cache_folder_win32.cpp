#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <cwctype>
#include <optional>

#include "core/ansi_path_win32.h"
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
    const std::wstring spelled = FullFolderPath(root + name);
    // A drive's root stays that root: without its separator it would name the drive's current
    // folder.
    const std::wstring rootPath = FullFolderPath(root);
    if (spelled.empty() || rootPath.empty()) {
        Release();
        reason = "its path cannot be made whole";
        return CacheHold::Refused;
    }
    if (WasRefused(spelled, reason)) {
        Release();
        return CacheHold::Refused;
    }
    if (m_held && IsHeld(spelled)) {
        if (!allUsers || m_heldForAllUsers)
            return m_heldAs;
        // Held for one account, now asked for all users: its root is judged as theirs first.
        std::wstring judged;
        if (!TakeRootWay(rootPath, core::WayRule::LinksAndOwners, true, m_rootWay, judged,
                         reason)) {
            Release();
            return Refuse(spelled, reason);
        }
        m_heldForAllUsers = true;
        return m_heldAs;
    }
    Release();
    // Where nothing is to be found or made, nothing is judged: a run without a cache pays nothing.
    if (!make && !Exists(spelled))
        return CacheHold::Missing;
    std::wstring judgedRoot;
    if (!TakeRootWay(rootPath, WayRuleFor(allUsers), allUsers, m_rootWay, judgedRoot, reason))
        return Refuse(spelled, reason);
    // Where a link of the account's own led elsewhere, the folder is named where it leads: what
    // is judged, made and handed out is that folder, not a name through the link.
    std::wstring path = spelled;
    std::string heldPath = engine::IncludeBackslash(engine::ExcludeBackslash(root + name));
    if (judgedRoot != rootPath) {
        const bool below = spelled.size() > rootPath.size() &&
                           ::CompareStringOrdinal(
                               spelled.c_str(), static_cast<int>(rootPath.size()), rootPath.c_str(),
                               static_cast<int>(rootPath.size()), TRUE) == CSTR_EQUAL &&
                           (rootPath.back() == L'\\' || spelled[rootPath.size()] == L'\\');
        const std::wstring rest = below ? spelled.substr(rootPath.size()) : std::wstring();
        path = judgedRoot;
        if (!rest.empty() && rest.front() != L'\\' && path.back() != L'\\')
            path += L'\\';
        path += rest;
        const std::optional<std::string> named = core::OwnAnsiPathOrShortForm(path);
        if (!below || !named) {
            reason = "its path cannot be made whole";
            return Refuse(spelled, reason);
        }
        heldPath = engine::IncludeBackslash(*named);
    }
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
        m_heldPath = heldPath;
        m_heldAs = hold;
        m_heldForAllUsers = allUsers;
    } else {
        m_held.Reset();
    }
    return hold == CacheHold::Refused ? Refuse(spelled, reason) : hold;
}

CacheHold Win32CacheFolder::Judge(const std::string& root, const std::string& name, bool allUsers,
                                  std::string& reason)
{
    const CacheHold hold = Hold(root, name, allUsers, false, reason);
    if (hold != CacheHold::Missing)
        return hold;
    // Nothing there yet: the way to where it will be made is judged all the same, nothing made.
    const std::wstring rootPath = FullFolderPath(root);
    core::WalkLinkCheck links;
    const core::WayJudgment way =
        core::JudgeWay(rootPath, WayRuleFor(allUsers), links, &m_runOwners);
    if (way.Sound())
        return CacheHold::Missing;
    reason = WayReason(way, rootPath);
    return Refuse(FullFolderPath(root + name), reason);
}

core::WayRule Win32CacheFolder::WayRuleFor(bool allUsers)
{
    // The cache's files are run elevated from an all-users cache: nobody else's hand may be on its
    // way. One account's cache is that account's: no link on its way but one of its own making.
    return allUsers ? core::WayRule::LinksAndOwners : core::WayRule::OwnLinks;
}

std::string Win32CacheFolder::WayReason(const core::WayJudgment& way, const std::wstring& root)
{
    // Spelled alike by FullFolderPath and the way's judgment (a drive's root with its separator).
    const bool isRoot = way.failed == root;
    return (isRoot ? "the folder it is in, " : "a folder on the way to it, ") + Quoted(way.failed) +
           ", " + core::WayFaultReason(way.fault);
}

// A refusal stands for the run: the folder, however it is spelled later, answers the same.
CacheHold Win32CacheFolder::Refuse(const std::wstring& path, const std::string& reason)
{
    m_refusals.push_back({KeyOf(path), reason});
    return CacheHold::Refused;
}

bool Win32CacheFolder::WasRefused(const std::wstring& path, std::string& reason) const
{
    if (m_refusals.empty())
        return false;
    // Each folder of the path that is there now, with the names below it: the one the refusal
    // found there, even where more of the path has been made since.
    bool found = false;
    ForEachLevel(path, [&](const core::FileIdentity& folder, const std::wstring& rest) {
        for (const auto& [refused, why] : m_refusals) {
            if (core::SameIdentity(refused.folder, folder) && refused.rest == rest) {
                reason = why;
                found = true;
            }
        }
        return !found;
    });
    return found;
}

// The nearest folder of the path that is there, as itself, and the names missing below it.
Win32CacheFolder::FolderKey Win32CacheFolder::KeyOf(const std::wstring& path)
{
    FolderKey key;
    ForEachLevel(path, [&](const core::FileIdentity& folder, const std::wstring& rest) {
        key = {folder, rest};
        return false;
    });
    return key;
}

// Each folder of the path from the path itself up to its volume's root that opens (as itself),
// with the names below it in upper case, until `visit` answers false.
void Win32CacheFolder::ForEachLevel(
    const std::wstring& path,
    const std::function<bool(const core::FileIdentity&, const std::wstring&)>& visit)
{
    std::wstring there = path;
    std::wstring rest;
    for (int depth = 0; depth < 256 && !there.empty(); ++depth) {
        const core::UniqueFile opened = OpenAsItself(there, FILE_READ_ATTRIBUTES | SYNCHRONIZE);
        if (opened && !visit(core::IdentityOf(opened.Get()), rest))
            return;
        const std::size_t cut = there.find_last_of(L"\\/");
        if (cut == std::wstring::npos || cut + 1 >= there.size())
            return;
        std::wstring name = there.substr(cut);
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towupper(c));
        rest = name + rest;
        there.erase(cut == 2 && there[1] == L':' ? cut + 1 : cut);
    }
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
    std::wstring judged;
    return TakeRootWay(rootPath, core::WayRule::LinksAndOwners, allUsers, m_prepared, judged,
                       reason);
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
                                   std::vector<MadeFolder>& made, std::wstring& judged,
                                   std::string& reason)
{
    core::WalkLinkCheck links;
    core::WayJudgment way = core::JudgeWay(root, rule, links, &m_runOwners);
    judged = way.judged;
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
                // Another's by now: judged as any folder found on the way. Gone again (or led
                // elsewhere) by then, the way is not taken: nothing is made below a folder that
                // is not the one judged.
                way = core::JudgeWay(folder, rule, links, &m_runOwners);
                if (way.Whole() && way.judged == folder)
                    continue;
                if (way.Sound()) {
                    reason = "the folder " + Quoted(folder) +
                             " on the way to it was made by another and did not stay";
                    return false;
                }
                break;
            case core::NewFileResult::Failed:
                reason = "the folder " + Quoted(folder) + " on the way to it could not be made";
                return false;
        }
        break;
    }
    if (way.Sound())
        return true;
    reason = WayReason(way, judged);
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
    // is taken only while empty, given the cache's own rules.
    if (owner != core::Owner::NotKept && m_runOwners.OthersMayChange(m_held.Get())) {
        const std::string why = TakeOpenFolder(
            m_held.Get(), path, engine::CacheFolderRules(allUsers, core::RunningAsAdministrator()),
            m_setRules);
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

bool Win32CacheFolder::RunOwners::OthersMayChange(void* folder)
{
    return !m_cache.MadeByThisRun(folder) && m_owners.OthersMayChange(folder);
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
