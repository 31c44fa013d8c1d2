#include "setup/engine/system/unwaited_programs_win32.h"

#include <windows.h>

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

// Whether the folder held as `folder` at `path` is one a run of this kind kept: a folder of its
// own, no link, made with rules no other account may change it by, whose noted programs have all
// ended.
bool MayGo(void* folder, const std::wstring& path, core::IOwnerSource& owners)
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
        if (!ProgramHasEnded(program))
            return false;
    }
    return true;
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

bool WriteKeptNote(void* folder, const std::vector<StartedProgram>& programs)
{
    core::UniqueFile note;
    return core::CreateNewFileOpenedAs(kKeptNoteName, note, GENERIC_WRITE, 0, nullptr, folder) ==
               core::NewFileResult::Created &&
           core::WriteAll(note.Get(), KeptNoteText(programs));
}

void RemoveEndedKeptFolders(void* place, const std::wstring& placePath, core::IOwnerSource& owners,
                            const std::wstring& own)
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
            if (!folder || !MayGo(folder.Get(), path, owners))
                continue;
            judged = core::IdentityOf(folder.Get());
        }
        const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(path);
        if (!ansi)
            continue;
        // Nobody but the run's own kind may rename in the place held: the walk reaches the folder
        // judged, and removes it as itself once emptied.
        DeleteFolderTree(*ansi, true);
        const core::UniqueFile emptied = core::OpenInFolder(
            place, name, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (emptied && core::SameIdentity(core::IdentityOf(emptied.Get()), judged))
            core::DeleteByHandle(emptied.Get());
    }
}

}  // namespace setup::engine
