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
        if (RootRefused(rootPath, true, reason)) {
            Release();
            return CacheHold::Refused;
        }
        m_heldForAllUsers = true;
        return m_heldAs;
    }
    Release();
    if (!Exists(rootPath)) {
        if (!make)
            return CacheHold::Missing;
        if (!MakeRoot(rootPath, allUsers, reason))
            return CacheHold::Refused;
    }
    if (RootRefused(rootPath, allUsers, reason))
        return CacheHold::Refused;
    CacheHold hold = CacheHold::Missing;
    if (Exists(path)) {
        hold = HoldExisting(path, reason);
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
                hold = HoldExisting(path, reason);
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

// The same folder by its identity, whatever the spelling that names it now.
bool Win32CacheFolder::IsHeld(const std::wstring& path) const
{
    const core::UniqueFile named = OpenAsItself(path, FILE_READ_ATTRIBUTES | SYNCHRONIZE);
    return named &&
           core::SameIdentity(core::IdentityOf(named.Get()), core::IdentityOf(m_held.Get()));
}

// Every missing folder down to the root, made with the cache's own rules: one that took its
// parent's would let whoever may change the parent's entries change the cache's.
bool Win32CacheFolder::MakeRoot(const std::wstring& root, bool allUsers, std::string& reason)
{
    const core::FolderRules rules =
        engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
    for (const std::wstring& folder : core::FoldersBelowRoot(root)) {
        if (Exists(folder))
            continue;
        core::UniqueFile made;
        switch (m_make(folder, made, &rules)) {
            case core::NewFileResult::Created:
                m_made.push_back(core::IdentityOf(made.Get()));
                break;
            case core::NewFileResult::Taken:
                // Another's by now: judged below as any root found there.
                break;
            case core::NewFileResult::Failed:
                reason = "the folder it goes in, " + Quoted(folder) + ", could not be made";
                return false;
        }
    }
    return true;
}

// A root is never a link. For all users it is judged further, since the cache's files are run
// elevated from there: no link on the way to it, and a root whose entries no other user may
// delete or replace (a volume that keeps access rules, an accepted owner, no such right given to
// another). A root this run made is its own.
bool Win32CacheFolder::RootRefused(const std::wstring& root, bool allUsers, std::string& reason)
{
    if (!allUsers) {
        // A drive's root is the system's.
        if (root.size() > 3 &&
            core::JudgeExistingAt(root, false, m_owners) == core::ExistingObject::Link) {
            reason = "the folder it is in, " + Quoted(root) + ", is a link to another folder";
            return true;
        }
        return false;
    }
    core::WalkLinkCheck links;
    if (links.LinkOnTheWay(root)) {
        reason = "the folder it is in, " + Quoted(root) + ", or one above it is a link";
        return true;
    }
    const core::UniqueFile opened =
        OpenAsItself(root, FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE);
    if (!opened) {
        reason = "the folder it is in, " + Quoted(root) + ", cannot be opened as itself";
        return true;
    }
    if (MadeByThisRun(opened.Get()))
        return false;
    const core::Owner owner = m_owners.OwnerOf(opened.Get());
    if (owner == core::Owner::NotKept) {
        reason = "the folder it is in, " + Quoted(root) +
                 ", is on a volume that keeps no access rules: every user may change what it "
                 "holds";
        return true;
    }
    if (core::JudgeExisting(false, true, owner) != core::ExistingObject::Own) {
        reason = "the folder it is in, " + Quoted(root) +
                 ", belongs to another user, who may change what it holds";
        return true;
    }
    if (m_owners.OthersMayReplaceEntries(opened.Get())) {
        reason = "the folder it is in, " + Quoted(root) +
                 ", lets other users delete or replace what it holds";
        return true;
    }
    return false;
}

CacheHold Win32CacheFolder::HoldExisting(const std::wstring& path, std::string& reason)
{
    // Shared for reading and writing only: while held, nobody moves, renames or deletes it.
    m_held.Reset(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               kAsItself, nullptr));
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
    const core::ExistingObject verdict =
        core::JudgeExisting(false, true, m_owners.OwnerOf(m_held.Get()));
    if (verdict != core::ExistingObject::Own) {
        reason = core::RefusalReason(verdict);
        return CacheHold::Refused;
    }
    return CacheHold::Found;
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
