#include "setup/engine/system/unwaited_programs_win32.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "core/ansi_path_win32.h"
#include "core/copy_bytes_win32.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/unique_handle.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/temp_folder.h"

namespace setup::engine {
namespace {

std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::optional<std::uint64_t> CreationOf(HANDLE process)
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return Ticks(created);
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The names of the folders of the run's stem in the place, but `own`'s.
std::vector<std::wstring> StemFolders(const std::wstring& placePath, const std::wstring& own)
{
    const std::wstring place = placePath.back() == L'\\' ? placePath : placePath + L'\\';
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW((place + kOwnFolderStem + L"*").c_str(), FindExInfoBasic, &found,
                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
            !SameName(place + name, own))
            names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// The programs the note in the folder held as `folder` names; nothing where it has none the run
// wrote.
std::optional<std::vector<StartedProgram>> ReadKeptNote(void* folder)
{
    const core::UniqueFile note =
        core::OpenInFolder(folder, kKeptNoteName, GENERIC_READ, FILE_SHARE_READ);
    if (!note)
        return std::nullopt;
    std::string text;
    const bool read = core::ReadEach(note.Get(), [&text](std::string_view part) {
        text.append(part);
        return text.size() <= kKeptNoteMaximum;
    });
    return read ? ParseKeptNote(text) : std::nullopt;
}

// At most this many folders, this deep, are looked through for their times; a larger tree counts
// as in use.
constexpr std::size_t kTimedFoldersMaximum = 10000;
constexpr int kTimedDepthMaximum = 64;

// The latest writing of anything below the folder open as `folder` into `newest`, each sub-folder
// opened through its parent as itself (no link of Windows is followed; a link of the host's, which
// opens as what it names, at worst keeps the folder longer); false when not all could be read.
bool NewestBelow(void* folder, int depth, std::size_t& folders, std::uint64_t& newest)
{
    if (depth > kTimedDepthMaximum || ++folders > kTimedFoldersMaximum)
        return false;
    std::vector<std::wstring> below;
    if (!core::ForEachListed(folder, [&](const core::ListedEntry& entry) {
            newest = std::max(newest, static_cast<std::uint64_t>(entry.lastWrite));
            if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                below.emplace_back(entry.name);
            return true;
        }))
        return false;
    for (const std::wstring& name : below) {
        const core::UniqueFile opened =
            core::OpenInFolder(folder, name, FILE_LIST_DIRECTORY | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (!opened || !NewestBelow(opened.Get(), depth + 1, folders, newest))
            return false;
    }
    return true;
}

// What the folder held as `folder` holds, and when it or anything in it was last written (as
// Windows' clean-up judges; a file put there, or removed, writes its folder too).
KeptFolderFacts ContentsOf(void* folder, const BY_HANDLE_FILE_INFORMATION& information)
{
    KeptFolderFacts facts;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    facts.now = Ticks(now);
    facts.newest = Ticks(information.ftLastWriteTime);
    bool onlyNote = true;
    if (!core::ForEachListed(folder, [&](const core::ListedEntry& entry) {
            onlyNote = onlyNote && SameName(std::wstring(entry.name), kKeptNoteName);
            return true;
        }))
        return facts;
    std::size_t folders = 0;
    facts.readWhole = NewestBelow(folder, 0, folders, facts.newest);
    facts.onlyNote = facts.readWhole && onlyNote;
    return facts;
}

// Whether the folder held as `folder` at `path` is one a run of this kind kept: a folder of its
// own, no link, made with rules no other account may change it by, whose noted programs have all
// ended and whose contents nothing uses.
bool MayGo(void* folder, const std::wstring& path, core::IOwnerSource& owners,
           IProgramStates& states)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(static_cast<HANDLE>(folder), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        core::OpensElsewhere(folder, path))
        return false;
    if (core::JudgeExisting(false, true, owners.OwnerOf(folder)) != core::ExistingObject::Own ||
        owners.OthersMayChange(folder))
        return false;
    const std::optional<std::vector<StartedProgram>> programs = ReadKeptNote(folder);
    if (!programs)
        return false;
    for (const StartedProgram& program : *programs) {
        if (!states.HasEnded(program))
            return false;
    }
    KeptFolderFacts facts = ContentsOf(folder, information);
    facts.programsEnded = true;
    return KeptFolderMayGo(facts);
}

}  // namespace

std::optional<StartedProgram> StartedProgramOf(void* process)
{
    if (process == nullptr)
        return std::nullopt;
    const DWORD id = ::GetProcessId(static_cast<HANDLE>(process));
    const std::optional<std::uint64_t> created = CreationOf(static_cast<HANDLE>(process));
    if (id == 0 || !created)
        return std::nullopt;
    return StartedProgram{id, *created};
}

bool ProgramHasEnded(const StartedProgram& program)
{
    core::UniqueProcess process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, program.id));
    if (!process && ::GetLastError() == ERROR_ACCESS_DENIED)
        // Windows before Vista knows only the whole query right.
        process.Reset(::OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, program.id));
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no process has the id
    const std::optional<std::uint64_t> created = CreationOf(process.Get());
    if (!created)
        return false;
    return *created != program.created || ::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
}

bool SystemProgramStates::HasEnded(const StartedProgram& program)
{
    return ProgramHasEnded(program);
}

bool WriteKeptNote(void* folder, const std::vector<StartedProgram>& programs)
{
    core::UniqueFile note;
    return core::CreateNewFileOpenedAs(kKeptNoteName, note, GENERIC_WRITE, 0, nullptr, folder) ==
               core::NewFileResult::Created &&
           core::WriteAll(note.Get(), KeptNoteText(programs));
}

void RemoveEndedKeptFolders(void* place, const std::wstring& placePath, core::IOwnerSource& owners,
                            const std::wstring& own, IProgramStates& states,
                            const std::vector<std::wstring>& mountsHeld)
{
    for (const std::wstring& name : StemFolders(placePath, own)) {
        const std::wstring path =
            (placePath.back() == L'\\' ? placePath : placePath + L'\\') + name;
        core::FileIdentity judged;
        {
            // Opened with its deletion: a run still working in its folder holds it without
            // sharing that, so this fails for it.
            const core::UniqueFile folder = core::OpenInFolder(
                place, name, DELETE | FILE_LIST_DIRECTORY | READ_CONTROL | SYNCHRONIZE,
                FILE_SHARE_READ | FILE_SHARE_WRITE);
            if (!folder || !MayGo(folder.Get(), path, owners, states))
                continue;
            judged = core::IdentityOf(folder.Get());
        }
        const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(path);
        if (!ansi)
            continue;
        // Nobody but the run's own kind may rename in the place held: the walk reaches the folder
        // judged, and removes it as itself once emptied.
        DeleteFolderTree(*ansi, true, mountsHeld);
        const core::UniqueFile emptied = core::OpenInFolder(
            place, name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (emptied && core::SameIdentity(core::IdentityOf(emptied.Get()), judged))
            core::DeleteByHandle(emptied.Get());
    }
}

}  // namespace setup::engine
