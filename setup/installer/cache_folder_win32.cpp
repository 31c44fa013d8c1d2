#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <cwctype>
#include <optional>
#include <string_view>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/link_rule.h"
#include "core/module_path.h"
#include "core/rename_by_handle_win32.h"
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

// A folder as the way's judgment spells it: no trailing separators, a drive's root ("C:") too.
std::wstring AsJudged(std::wstring path)
{
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool SameSpelling(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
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

std::string Shown(const std::wstring& path)
{
    return "\"" + core::OwnAnsiPathOrShortForm(path).value_or(core::WideToAnsi(path)) + "\"";
}

// The folder `index` of the way to a full folder path: its volume's root first.
std::wstring WayFolderAt(const std::wstring& path, std::size_t index)
{
    const std::vector<std::wstring> below = core::FoldersBelowRoot(path);
    if (index == 0 || index > below.size())
        return below.empty() ? path : core::FolderOf(below.front());
    return below[index - 1];
}

// What stands at the cache folder's name, opened as itself through the held root to be judged and
// held: listing it takes part in sharing, and its deletion is not shared. No deletion access: a
// held folder must still be listed, which shares no deletion.
core::UniqueFile OpenFound(void* root, const std::wstring& name)
{
    return core::OpenInFolder(root, name, core::kHeldFolderAccess | READ_CONTROL,
                              core::kHeldFolderShare);
}

// Whether the folder open as `folder` (listing allowed) holds no entry but its own two.
bool HoldsNothing(void* folder)
{
    alignas(8) unsigned char buffer[4096];
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(folder, kind, buffer, sizeof buffer))
            return ::GetLastError() == ERROR_NO_MORE_FILES;
        kind = FileIdBothDirectoryInfo;
        for (auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(buffer);;
             entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(
                 reinterpret_cast<unsigned char*>(entry) + entry->NextEntryOffset)) {
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                return false;
            if (entry->NextEntryOffset == 0)
                break;
        }
    }
}

}  // namespace

CacheHold Win32CacheFolder::Hold(const std::string& root, const std::string& name, bool allUsers,
                                 bool make, std::string& reason)
{
    if (!make)
        return Take(root, name, allUsers, Purpose::Read, reason);
    // What this hold makes and moves aside is kept apart, to be given back.
    m_making = Making{};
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
        HeldWay way;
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
    HeldWay way;
    const bool taken =
        TakeRootWay(rootPath, WayRuleFor(allUsers, rootPath), allUsers,
                    purpose == Purpose::Make || purpose == Purpose::MakeMissing, way, reason);
    const std::wstring judgedRoot = way.judged;
    const bool whole = way.Whole();
    void* const rootFolder = whole ? way.folders.back().held.Get() : nullptr;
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
    if (!SameSpelling(judgedRoot, AsJudged(rootPath))) {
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

// The one question asked of what is found at the cache folder's name, through the handle it was
// judged by: whether a run made it the cache's own.
std::string Win32CacheFolder::NotOwnReason(void* found, bool folder, bool link)
{
    engine::FoundAtCacheName facts{folder, link};
    if (folder && !link) {
        facts.owner = m_runOwners.OwnerOf(found);
        facts.othersMayChange = m_runOwners.OthersMayChange(found);
    }
    return engine::NotTheCachesOwn(facts);
}

std::string Win32CacheFolder::UnmovableReason(const core::FileIdentity& found) const
{
    // Windows moves no folder a running program was started from, nor one above it; Wine does.
    std::wstring folder =
        m_programFolder.empty() ? core::FolderOf(core::ModulePath(nullptr)) : m_programFolder;
    for (int depth = 0; depth < 256 && !folder.empty(); ++depth) {
        if (core::SameIdentity(core::IdentityAt(folder), found))
            return "it cannot be moved aside: the running setup program runs from it";
        const std::wstring above = core::FolderOf(AsJudged(folder));
        if (above.empty() || SameSpelling(above, folder))
            break;
        folder = above;
    }
    return {};
}

std::wstring Win32CacheFolder::MoveAside(void* found, void* root, const std::wstring& path)
{
    // The names a removal sets its leftovers aside under: "~0", "~1", ... and, where all are taken
    // (any user may make them in ProgramData), "~" and a new GUID, which nobody can hold yet.
    const std::wstring folder = core::FolderOf(path);
    for (unsigned n = 0; n <= core::kFreeNameTries; ++n) {
        const std::wstring name =
            L"~" + (n < core::kFreeNameTries ? std::to_wstring(n)
                                             : core::AnsiToWide(engine::CreateGuidString()));
        if (core::RenameInFolder(found, root, name))
            return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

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

// A refusal stands for the run: the folder, however it is spelled later, answers the same.
CacheHold Win32CacheFolder::Refuse(const std::wstring& path, const std::string& reason, bool notOwn)
{
    m_refusals.push_back({KeyOf(path), reason, notOwn});
    return CacheHold::Refused;
}

bool Win32CacheFolder::WasRefused(const std::wstring& path, bool forMaking,
                                  std::string& reason) const
{
    if (m_refusals.empty())
        return false;
    // Each folder of the path that is there now, with the names below it: the one the refusal
    // found there, even where more of the path has been made since. What was refused only as no
    // folder of the run's own is moved aside by a hold that makes the folder.
    bool found = false;
    ForEachLevel(path, [&](const core::FileIdentity& folder, const std::wstring& rest) {
        for (const Refusal& refused : m_refusals) {
            if (refused.notOwn && forMaking)
                continue;
            if (core::SameIdentity(refused.key.folder, folder) && refused.key.rest == rest) {
                reason = refused.reason;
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

void Win32CacheFolder::GiveBack()
{
    Making making = std::move(m_making);
    m_making = Making{};
    Release();
    // The folder first, then its root's folders, deepest first: each holds nothing but the one
    // below it, once that is gone. One that is left keeps those above it.
    bool removed = true;
    for (auto made = making.made.rbegin(); removed && made != making.made.rend(); ++made)
        removed = RemoveMade(*made);
    for (const MovedAside& moved : making.moved) {
        // Opened again through the held root, moved back only while it is the object moved aside.
        void* const root = HeldWayFolder(moved.parent);
        const core::UniqueFile object =
            root == nullptr ? core::UniqueFile()
                            : core::OpenInFolder(root, core::ObjectNameOf(moved.aside),
                                                 DELETE | SYNCHRONIZE, core::kHeldFolderShare);
        if (object && core::SameIdentity(core::IdentityOf(object.Get()), moved.object) &&
            core::RenameInFolder(object.Get(), root, core::ObjectNameOf(moved.path))) {
            Trace("    <Moved>" + Shown(moved.aside) + " put back whole at " + Shown(moved.path) +
                  ": the run did not write the installer cache there</Moved>");
            continue;
        }
        Trace("    <Left>" + Shown(moved.aside) + " (not put back at " + Shown(moved.path) +
              ": something else stands at either name, or another program holds it open)</Left>");
    }
}

bool Win32CacheFolder::RemoveFolderMade(void* parent, const std::wstring& path,
                                        const core::FileIdentity& made)
{
    core::UniqueFile doomed = parent == nullptr
                                  ? core::UniqueFile()
                                  : core::OpenInFolder(parent, core::ObjectNameOf(path),
                                                       DELETE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                                       core::kHeldFolderShare);
    if (!doomed || !core::SameIdentity(core::IdentityOf(doomed.Get()), made) ||
        !HoldsNothing(doomed.Get()) || !core::DeleteByHandle(doomed.Get()))
        return false;
    doomed.Reset();
    // The system may give its identity to the next folder made, another's too: nothing is taken
    // as made by this run for it any more.
    std::erase_if(m_made, [&](const core::FileIdentity& identity) {
        return core::SameIdentity(identity, made);
    });
    return true;
}

bool Win32CacheFolder::RemoveMade(const MadeFolder& made)
{
    LetGoOfWayFolder(made.identity);
    if (RemoveFolderMade(HeldWayFolder(made.parent), made.path, made.identity)) {
        Trace("    <Removed>" + Shown(made.path) +
              ", made for the installer cache by this run, which did not write the cache "
              "there</Removed>");
        return true;
    }
    Trace("    <Left>" + Shown(made.path) +
          " (made for the installer cache, not removed: it holds what the run did not put "
          "there, or it cannot be reached as itself)</Left>");
    return false;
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

core::IOwnerSource::LinkFacts Win32CacheFolder::RunOwners::LinkOf(const std::wstring& path,
                                                                  void* link)
{
    if (m_cache.MadeByThisRun(link))
        return {core::Owner::RunningUser, false};
    return m_owners.LinkOf(path, link);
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
