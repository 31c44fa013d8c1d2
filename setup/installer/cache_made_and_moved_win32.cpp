// What is found at the cache folder's name and what this run made there: whether it is the
// cache's own, moving what is not aside, and giving back what a hold made and moved.
#include "setup/installer/cache_folder_win32.h"

#include <windows.h>

#include <algorithm>

#include "core/ansi_path_win32.h"
#include "core/module_path.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/installer/cache_folder_helpers_win32.h"

namespace setup::sysconfig::installer {

using namespace cache_folder;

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
        const std::wstring above = core::FolderOf(core::AsJudged(folder));
        if (above.empty() || core::SameSpelling(above, folder))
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

std::vector<engine::LeftAside> Win32CacheFolder::GiveBack()
{
    Making making = std::move(m_making);
    m_making = Making{};
    Release();
    // The folder first, then its root's folders, deepest first: each holds nothing but the one
    // below it, once that is gone. One that is left keeps those above it. The folder made where
    // one was moved aside from goes with what the run put in it (its web media): the one moved
    // aside is to go back there.
    std::vector<std::wstring> left;
    for (auto made = making.made.rbegin(); made != making.made.rend(); ++made) {
        const bool holdsALeftOne = std::any_of(
            left.begin(), left.end(), [&](const auto& path) { return IsBelow(path, made->path); });
        const bool inPlaceOfMoved = std::any_of(
            making.moved.begin(), making.moved.end(),
            [&](const MovedAside& moved) { return core::SameSpelling(moved.path, made->path); });
        if (holdsALeftOne || !RemoveMade(*made, inPlaceOfMoved))
            left.push_back(made->path);
    }
    std::vector<engine::LeftAside> stays;
    for (auto moved = making.moved.rbegin(); moved != making.moved.rend(); ++moved) {
        // Opened again through the held root, moved back only while it is the object moved aside.
        void* const root = HeldWayFolder(moved->parent);
        const core::UniqueFile object =
            root == nullptr ? core::UniqueFile()
                            : core::OpenInFolder(root, core::ObjectNameOf(moved->aside),
                                                 DELETE | SYNCHRONIZE, core::kHeldFolderShare);
        if (object && core::SameIdentity(core::IdentityOf(object.Get()), moved->object) &&
            core::RenameInFolder(object.Get(), root, core::ObjectNameOf(moved->path))) {
            Trace("    <Moved>" + Shown(moved->aside) + " put back whole at " + Shown(moved->path) +
                  ": the run did not write the installer cache there</Moved>");
            continue;
        }
        Trace("    <Left>" + Shown(moved->aside) + " (not put back at " + Shown(moved->path) +
              ": something else stands at either name, or another program holds either open); "
              "all it held is there</Left>");
        stays.push_back({engine::IncludeBackslash(NarrowPath(moved->path)),
                         engine::IncludeBackslash(NarrowPath(moved->aside))});
    }
    return stays;
}

bool Win32CacheFolder::RemoveFolderMade(void* parent, const std::wstring& path,
                                        const core::FileIdentity& made, bool emptied)
{
    core::UniqueFile doomed = parent == nullptr
                                  ? core::UniqueFile()
                                  : core::OpenInFolder(parent, core::ObjectNameOf(path),
                                                       DELETE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                                       core::kHeldFolderShare);
    if (!doomed || !core::SameIdentity(core::IdentityOf(doomed.Get()), made))
        return false;
    // Only the run and the administrators may put anything in a folder it made for the cache.
    if (emptied)
        EmptyByHandle(doomed.Get());
    if (!HoldsNothing(doomed.Get()) || !core::DeleteByHandle(doomed.Get()))
        return false;
    doomed.Reset();
    // The system may give its identity to the next folder made, another's too: nothing is taken
    // as made by this run for it any more.
    std::erase_if(m_made, [&](const core::FileIdentity& identity) {
        return core::SameIdentity(identity, made);
    });
    return true;
}

bool Win32CacheFolder::RemoveMade(const MadeFolder& made, bool emptied)
{
    LetGoOfWayFolder(made.identity);
    if (RemoveFolderMade(HeldWayFolder(made.parent), made.path, made.identity, emptied)) {
        Trace("    <Removed>" + Shown(made.path) +
              (emptied ? ", made for the installer cache by this run with what it put there, "
                       : ", made for the installer cache by this run, ") +
              "which did not write the cache there</Removed>");
        return true;
    }
    Trace("    <Left>" + Shown(made.path) +
          " (made for the installer cache, not removed: it is not empty, another program holds "
          "it open, or it cannot be reached as itself)</Left>");
    return false;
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

}  // namespace setup::sysconfig::installer
