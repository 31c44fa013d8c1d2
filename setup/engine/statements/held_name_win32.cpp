#include "setup/engine/statements/held_name_win32.h"

#include <windows.h>

#include "core/folder_rules.h"
#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"

namespace setup::engine {
namespace {

// Names left by a run that was killed are skipped, never reused.
constexpr unsigned kMaxNames = 1000;
// Steps of one try: the run's object removed, another's moved aside, the name taken; more when
// others keep putting objects at the name, which then waits for the next try.
constexpr int kStepsPerTry = 4;
constexpr unsigned long kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring NumberedName(const std::wstring& name, const wchar_t* extension, unsigned number)
{
    return name + (number == 0 ? std::wstring() : std::to_wstring(number)) + extension;
}

bool NameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

std::string Shown(const std::wstring& path)
{
    return "\"" + core::WideToAnsi(path) + "\"";
}

}  // namespace

MadeFile MadeFileOf(void* file)
{
    MadeFile made;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(static_cast<HANDLE>(file), &info))
        return made;
    made.identity = core::IdentityOf(file);
    made.created = (static_cast<unsigned long long>(info.ftCreationTime.dwHighDateTime) << 32) |
                   info.ftCreationTime.dwLowDateTime;
    return made;
}

bool HeldName::Open(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash + 1 == path.size())
        return false;
    // A drive's root keeps its separator: "C:" alone is the drive's current folder.
    const std::wstring folder = path.substr(0, slash == 2 && path[1] == L':' ? 3 : slash);
    m_folder.Reset(::CreateFileW(folder.c_str(), core::kHeldFolderAccess, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    m_name = path.substr(slash + 1);
    m_path = path;
    return static_cast<bool>(m_folder);
}

std::wstring HeldName::CreateBeside(const wchar_t* extension, core::UniqueFile& file) const
{
    const std::wstring folder = m_path.substr(0, m_path.size() - m_name.size());
    const core::FolderRules rules = core::RunOwnRules();
    for (unsigned number = 0; number < kMaxNames; ++number) {
        const std::wstring path = folder + NumberedName(m_name, extension, number);
        switch (core::CreateNewFileOpenedAs(path, file, core::kNewFileAccess, 0, &rules,
                                            m_folder.Get())) {
            case core::NewFileResult::Created:
                return path;
            case core::NewFileResult::Taken:
                continue;
            case core::NewFileResult::Failed:
                return {};
        }
    }
    return {};
}

std::wstring HeldName::MoveBeside(void* object, const wchar_t* extension) const
{
    const std::wstring folder = m_path.substr(0, m_path.size() - m_name.size());
    for (unsigned number = 0; number < kMaxNames; ++number) {
        const std::wstring name = NumberedName(m_name, extension, number);
        if (core::RenameInFolder(object, m_folder.Get(), name))
            return folder + name;
        if (!NameTaken(::GetLastError()))
            break;
    }
    return {};
}

bool BorrowedName::SetAside(core::UniqueFile& holder)
{
    m_savedPath = m_place.MoveBeside(holder.Get(), L".nox");
    if (m_savedPath.empty())
        return false;
    m_saved = std::move(holder);
    return true;
}

bool BorrowedName::PutInPlace(core::UniqueFile& ours)
{
    // Told from what is put at the name later only as it is once in place (a host's change time
    // under Wine moves with a rename).
    const bool placed = core::RenameInFolder(ours.Get(), m_place.Folder(), m_place.Name());
    if (placed)
        m_made = MadeFileOf(ours.Get());
    if (!m_made.identity.known) {
        // Let go at once: a deletion pending at the name would keep what waits from it.
        core::DeleteByHandle(ours.Get());
        ours.Reset();
        return false;
    }
    // A handle that may write keeps a program from starting from the file: it is let go, and
    // the file held for reading at once, as the file placed.
    ours.Reset();
    m_held = core::OpenInFolder(m_place.Folder(), m_place.Name(), GENERIC_READ, FILE_SHARE_READ);
    if (m_held && IsTheOneMade(m_held.Get()))
        return true;
    m_held.Reset();
    return false;
}

bool BorrowedName::IsTheOneMade(void* file) const
{
    const MadeFile found = MadeFileOf(file);
    return core::SameIdentity(found.identity, m_made.identity) && found.created == m_made.created;
}

bool BorrowedName::TakeNameBack(bool replace)
{
    if (!core::RenameInFolder(m_saved.Get(), m_place.Folder(), m_place.Name(), replace))
        return false;
    m_saved.Reset();
    return true;
}

AtTheName BorrowedName::WhatIsThere(const core::UniqueFile& there) const
{
    if (!there)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? AtTheName::Nothing : AtTheName::Unopened;
    if (IsTheOneMade(there.Get()))
        return AtTheName::WhatTheRunPut;
    // A link the system does not mark opens as what it names: moving it would move that.
    if (core::OpensElsewhere(there.Get(), m_place.Path()))
        return AtTheName::AnotherLink;
    return AtTheName::Another;
}

bool BorrowedName::PutBackOnce(PutBackOutcome& outcome, bool& oursGone, bool& stuck)
{
    for (int step = 0; step < kStepsPerTry; ++step) {
        core::UniqueFile there =
            core::OpenInFolder(m_place.Folder(), m_place.Name(), DELETE, kShareAll);
        const AtTheName at = WhatIsThere(there);
        if (at != AtTheName::WhatTheRunPut && at != AtTheName::Unopened)
            oursGone = true;
        // With nothing waiting, the name is another's as soon as the run's object is gone.
        if (!m_saved && oursGone)
            return true;
        switch (NextPutBackStep(at, static_cast<bool>(m_saved))) {
            case PutBackStep::MoveBack:
                if (TakeNameBack(false))
                    return true;
                continue;  // taken again meanwhile
            case PutBackStep::ReplaceOurs:
                // A file open is not replaced, not even by the handle's own holder.
                there.Reset();
                // Refused while the program that ran from it, or loaded it, still holds it.
                return TakeNameBack(true);
            case PutBackStep::RemoveOurs:
                if (!core::DeleteByHandle(there.Get()))
                    return false;
                oursGone = true;
                continue;
            case PutBackStep::MoveTheirsAside: {
                const std::wstring aside = m_place.MoveBeside(there.Get(), L".aside");
                if (aside.empty())
                    return false;
                outcome.movedAside.push_back("What another put at " + Shown(m_place.Path()) +
                                             " is kept as " + Shown(aside));
                continue;
            }
            case PutBackStep::Wait:
                return false;
            case PutBackStep::GiveUp:
                stuck = true;
                return true;
        }
    }
    return false;
}

PutBackOutcome BorrowedName::PutBack(int tries)
{
    PutBackOutcome outcome;
    // What ran from the run's object, or loaded it, has ended: it is held no longer.
    m_held.Reset();
    if (m_place.IsOpen() && (m_saved || m_made.identity.known)) {
        bool oursGone = false;
        bool stuck = false;
        RetryWhileHeld([&] { return PutBackOnce(outcome, oursGone, stuck); }, tries);
        if (m_saved) {
            const char* why = stuck ? "a link that cannot be moved aside as itself holds its name"
                                    : "its name was still held at the end of the wait";
            outcome.failure = Shown(m_place.Path()) + " could not be put back (" + why +
                              "): it waits as " + Shown(m_savedPath);
        }
    }
    m_made = {};
    return outcome;
}

}  // namespace setup::engine
