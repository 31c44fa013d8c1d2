#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"

namespace setup::sysconfig::installer {
namespace {

using engine::CacheHold;

std::wstring FullFolderPath(const std::string& folder)
{
    std::wstring path = core::FullPathName(core::AnsiToWide(folder));
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool SameIdentity(const core::FileIdentity& a, const core::FileIdentity& b)
{
    return a.known && b.known && a.volume == b.volume && a.indexHigh == b.indexHigh &&
           a.indexLow == b.indexLow;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A drive's root is the system's; any folder above the cache is judged as a link only (its owner
// may be anyone's: the cache root the script names).
bool RootIsLink(const std::wstring& root, core::IOwnerSource& owners)
{
    if (root.size() <= 3)
        return false;
    return core::JudgeExistingAt(root, false, owners) == core::ExistingObject::Link;
}

}  // namespace

CacheHold Win32CacheFolder::Hold(const std::string& root, const std::string& name, bool allUsers,
                                 bool make, std::string& reason)
{
    reason.clear();
    const std::wstring path = FullFolderPath(root + name);
    if (m_held && !path.empty() && ::lstrcmpiW(path.c_str(), m_heldFullPath.c_str()) == 0)
        return m_heldAs;
    Release();
    const std::wstring rootPath = FullFolderPath(engine::ExcludeBackslash(root));
    if (path.empty() || rootPath.empty()) {
        reason = "its path cannot be made whole";
        return CacheHold::Refused;
    }
    if (Exists(rootPath) && RootIsLink(rootPath, m_owners)) {
        reason = "the folder it is in is a link to another folder";
        return CacheHold::Refused;
    }
    CacheHold hold = CacheHold::Missing;
    if (Exists(path)) {
        hold = HoldExisting(path, allUsers, reason);
    } else if (make) {
        // The root a script names may not exist yet; the cache folder itself is made new.
        if (!Exists(rootPath))
            engine::ForceDirectoriesAnsi(engine::ExcludeBackslash(root));
        if (RootIsLink(rootPath, m_owners)) {
            reason = "the folder it is in is a link to another folder";
            return CacheHold::Refused;
        }
        const core::FolderRules rules =
            core::OwnFolderRules(core::RunningAsAdministrator(), core::UsersRead::Yes);
        switch (core::CreateNewFolder(path, m_held, &rules)) {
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
        m_heldFullPath = path;
        m_heldPath = engine::IncludeBackslash(engine::ExcludeBackslash(root + name));
        m_heldAs = hold;
    } else {
        m_held.Reset();
    }
    return hold;
}

CacheHold Win32CacheFolder::HoldExisting(const std::wstring& path, bool allUsers,
                                         std::string& reason)
{
    // Shared for reading and writing only: while held, nobody moves, renames or deletes it.
    m_held.Reset(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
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
    const core::FileIdentity identity = core::IdentityOf(m_held.Get());
    for (const core::FileIdentity& made : m_made) {
        if (SameIdentity(made, identity))
            return CacheHold::Made;
    }
    const core::ExistingObject verdict =
        core::JudgeExisting(false, allUsers, m_owners.OwnerOf(m_held.Get()));
    if (verdict != core::ExistingObject::Own) {
        reason = core::RefusalReason(verdict);
        return CacheHold::Refused;
    }
    return CacheHold::Found;
}

void Win32CacheFolder::Release()
{
    m_held.Reset();
    m_heldPath.clear();
    m_heldFullPath.clear();
    m_heldAs = CacheHold::Missing;
}

// The held folder's path names it: it can be neither moved nor replaced while held.
void Win32CacheFolder::SetHidden()
{
    if (!m_held)
        return;
    const DWORD attributes = ::GetFileAttributesW(m_heldFullPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(m_heldFullPath.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

void Win32CacheFolder::SetCompression(bool compressed)
{
    // The held folder's path names it (see SetHidden), opened again as itself.
    if (!m_held)
        return;
    core::WalkLinkCheck links;
    engine::SetNtfsCompression(links, m_heldFullPath, compressed);
}

}  // namespace setup::sysconfig::installer
