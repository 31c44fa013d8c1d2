// The cache folder's hold itself: the folder found, made or refused at its name, held without
// sharing its deletion, and what the run asks of it while held.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <optional>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/link_check_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/installer/cache_folder_helpers_win32.h"

namespace setup::sysconfig::installer {

using engine::CacheHold;
using namespace cache_folder;

CacheHold Win32CacheFolder::Hold(const std::string& root, const std::string& name, bool allUsers,
                                 bool make, std::string& reason)
{
    if (!make)
        return Take(root, name, allUsers, Purpose::Read, reason);
    // What this hold makes and moves aside joins what earlier ones did, to be kept or given back
    // together: the hold for web media, then the one of "Apply Changes", which finds the folder
    // held.
    m_making.on = true;
    const CacheHold hold = Take(root, name, allUsers, Purpose::Make, reason);
    m_making.on = false;
    return hold;
}

CacheHold Win32CacheFolder::HoldOrMakeMissing(const std::string& root, const std::string& name,
                                              bool allUsers, std::string& reason)
{
    return Take(root, name, allUsers, Purpose::MakeMissing, reason);
}

CacheHold Win32CacheFolder::Take(const std::string& root, const std::string& name, bool allUsers,
                                 Purpose purpose, std::string& reason)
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
    if (WasRefused(spelled, purpose == Purpose::Make, reason)) {
        Release();
        return CacheHold::Refused;
    }
    if (m_held && IsHeld(spelled)) {
        if (!allUsers || m_heldForAllUsers)
            return m_heldAs;
        // Held for one account, now asked for all users: its root is judged as theirs first.
        core::HeldWay way;
        const bool taken =
            TakeRootWay(rootPath, core::WayRule::LinksAndOwners, true, false, way, reason);
        KeepWay(std::move(way));
        if (!taken) {
            Release();
            return Refuse(spelled, reason);
        }
        m_heldForAllUsers = true;
        return m_heldAs;
    }
    Release();
    // Where nothing is to be found or made, nothing is judged: a run without a cache pays nothing.
    if (purpose == Purpose::Read && !Exists(spelled))
        return CacheHold::Missing;
    core::HeldWay way;
    const bool taken =
        TakeRootWay(rootPath, WayRuleFor(allUsers, rootPath), allUsers,
                    purpose == Purpose::Make || purpose == Purpose::MakeMissing, way, reason);
    const std::wstring judgedRoot = way.Judged();
    const bool whole = way.Whole();
    void* const rootFolder = whole ? way.Top() : nullptr;
    KeepWay(std::move(way));
    if (!taken)
        return Refuse(spelled, reason);
    // Its root not there yet and nothing to be made: the way to where it will be made is sound.
    if (!whole)
        return CacheHold::Missing;
    // Where a link of the account's own led elsewhere, the folder is named where it leads: what
    // is judged, made and handed out is that folder, not a name through the link.
    std::wstring path = spelled;
    std::string heldPath = engine::IncludeBackslash(engine::ExcludeBackslash(root + name));
    if (!core::SameSpelling(judgedRoot, core::AsJudged(rootPath))) {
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
    bool notOwn = false;
    const CacheHold hold = TakeFolder(rootFolder, path, allUsers, purpose, reason, notOwn);
    if (hold == CacheHold::Found || hold == CacheHold::Made) {
        m_heldPath = heldPath;
        m_heldAs = hold;
        m_heldForAllUsers = allUsers;
    } else {
        m_held.Reset();
    }
    return hold == CacheHold::Refused ? Refuse(spelled, reason, notOwn) : hold;
}

CacheHold Win32CacheFolder::TakeFolder(void* root, const std::wstring& path, bool allUsers,
                                       Purpose purpose, std::string& reason, bool& notOwn)
{
    const std::wstring name = core::ObjectNameOf(path);
    bool movedAside = false;
    // A second look only where something came to stand at the name between a look and a making.
    for (int look = 0; look < 2; ++look) {
        core::UniqueFile found = OpenFound(root, name);
        const DWORD error = found ? ERROR_SUCCESS : ::GetLastError();
        if (found) {
            BY_HANDLE_FILE_INFORMATION information{};
            // A host link under Wine opens as what it names: neither it nor its name can be acted
            // on as itself.
            if (!::GetFileInformationByHandle(found.Get(), &information) ||
                core::OpensElsewhere(found.Get(), path)) {
                reason = core::RefusalReason(core::ExistingObject::Link);
                return CacheHold::Refused;
            }
            const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            const bool made = folder && !link && MadeByThisRun(found.Get());
            const std::string why = made ? std::string() : NotOwnReason(found.Get(), folder, link);
            if (why.empty()) {
                m_held = std::move(found);
                return made ? CacheHold::Made : CacheHold::Found;
            }
            // Nothing of it is read; where the folder is to be made anew, it goes aside as it is.
            if (purpose != Purpose::Make || movedAside) {
                notOwn = purpose != Purpose::Make;
                reason = why;
                return CacheHold::Refused;
            }
            // Opened again to be moved, only once the look lets go of it (the look shares no
            // deletion), and only while it is still the object judged.
            const core::FileIdentity judged = core::IdentityOf(found.Get());
            found.Reset();
            const core::UniqueFile mover =
                core::OpenInFolder(root, name, DELETE | SYNCHRONIZE, core::kHeldFolderShare);
            std::string stuck;
            if (!mover)
                stuck =
                    "it cannot be moved aside: another program holds it open, or this account "
                    "may not move it";
            else if (!core::SameIdentity(core::IdentityOf(mover.Get()), judged))
                stuck = "something else was put at its name while it was judged";
            else
                stuck = UnmovableReason(judged);
            if (!stuck.empty()) {
                reason = why + ", and " + stuck;
                return CacheHold::Refused;
            }
            const std::wstring aside = MoveAside(mover.Get(), root, path);
            if (aside.empty()) {
                reason = why + ", and it could not be moved aside";
                return CacheHold::Refused;
            }
            movedAside = true;
            Trace("    <Moved>" + Shown(path) +
                  " at the installer cache folder's name, no folder of the run's own (" + why +
                  "), moved aside whole to " + Shown(aside) + "</Moved>");
            // Kept by what it is, to be put back as itself where the run does not write the cache.
            if (m_making.on)
                m_making.moved.push_back({judged, core::IdentityOf(root), path, aside});
        } else if (!MissingError(error)) {
            reason = "it cannot be opened as itself";
            return CacheHold::Refused;
        } else if (purpose != Purpose::Make && purpose != Purpose::MakeMissing) {
            return CacheHold::Missing;
        }
        const core::FolderRules rules =
            engine::CacheFolderRules(allUsers, core::RunningAsAdministrator());
        switch (m_make(root, path, m_held, &rules)) {
            case core::FolderOnWay::Made:
                m_made.push_back(core::IdentityOf(m_held.Get()));
                if (m_making.on)
                    m_making.made.push_back({core::IdentityOf(root), path, m_made.back()});
                return CacheHold::Made;
            case core::FolderOnWay::Taken:
                // Made by another between the look and the making: judged as any found there.
                continue;
            case core::FolderOnWay::Elsewhere:
                reason =
                    "it was made where its path no longer leads (a folder above it was "
                    "replaced meanwhile), and removed again";
                return CacheHold::Refused;
            case core::FolderOnWay::Failed:
                reason = "it could not be made";
                return CacheHold::Refused;
        }
    }
    reason = "something was put at its name again while it was made";
    return CacheHold::Refused;
}

void Win32CacheFolder::Trace(const std::string& line) const
{
    if (m_trace)
        m_trace(line);
}

// The same folder by its identity, whatever the spelling that names it now.
bool Win32CacheFolder::IsHeld(const std::wstring& path) const
{
    const core::UniqueFile named = OpenAsItself(path, FILE_READ_ATTRIBUTES | SYNCHRONIZE);
    return named &&
           core::SameIdentity(core::IdentityOf(named.Get()), core::IdentityOf(m_held.Get()));
}

std::string Win32CacheFolder::Held() const
{
    // Handed out only while its path opens as the folder held: whatever the run writes into the
    // cache goes by that path.
    if (!m_held || !IsHeld(FullFolderPath(m_heldPath)))
        return {};
    return m_heldPath;
}

void Win32CacheFolder::Release()
{
    m_held.Reset();
    m_heldPath.clear();
    m_heldAs = CacheHold::Missing;
    m_heldForAllUsers = false;
}

void Win32CacheFolder::SetHidden()
{
    const std::string held = Held();
    if (held.empty())
        return;
    const std::wstring path = FullFolderPath(held);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

void Win32CacheFolder::SetCompression(bool compressed)
{
    // The held folder, by the path that names it, opened again as itself.
    const std::string held = Held();
    if (held.empty())
        return;
    core::WalkLinkCheck links;
    engine::SetNtfsCompression(links, FullFolderPath(held), compressed);
}

}  // namespace setup::sysconfig::installer
