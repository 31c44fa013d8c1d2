#include "setup/engine/statements/light_library_win32.h"

#include <windows.h>

#include "core/link_check_win32.h"
#include "core/new_file_win32.h"
#include "core/rename_by_handle_win32.h"
#include "core/text_convert.h"
#include "setup/engine/statements/light_setup.h"

namespace setup::engine {
namespace {

// Names left by a run that was killed are skipped, never reused.
constexpr unsigned kMaxNames = 1000;

std::wstring NumberedName(const std::wstring& path, const wchar_t* extension, unsigned number)
{
    return path + (number == 0 ? std::wstring() : std::to_wstring(number)) + extension;
}

// The new copy under a free name beside the library's; its handle can give the copy's identity.
core::NewFileResult MakeCopy(const std::wstring& path, core::UniqueFile& copy)
{
    for (unsigned number = 0; number < kMaxNames; ++number) {
        const core::NewFileResult made =
            core::CreateNewFile(NumberedName(path, L".to", number), copy, FILE_READ_ATTRIBUTES);
        if (made != core::NewFileResult::Taken)
            return made;
    }
    return core::NewFileResult::Failed;
}

bool CopyInto(const std::string& source, HANDLE target)
{
    const core::UniqueFile from(::CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    if (!from)
        return false;
    std::string buffer(1 << 16, '\0');
    for (DWORD read = 0;;) {
        if (!::ReadFile(from.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read,
                        nullptr))
            return false;
        if (read == 0)
            return ::FlushFileBuffers(target) != FALSE;
        DWORD written = 0;
        if (!::WriteFile(target, buffer.data(), read, &written, nullptr) || written != read)
            return false;
    }
}

bool NameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

}  // namespace

std::string LightLibrary::Place(const std::string& source, const std::string& target)
{
    m_path = core::AnsiToWide(target);
    core::UniqueFile copy;
    if (MakeCopy(m_path, copy) != core::NewFileResult::Created)
        return "\"" + target + "\": no new file beside it could be made";
    if (!CopyInto(source, copy.Get())) {
        core::DeleteByHandle(copy.Get());
        return {};
    }
    // What holds the name is moved aside as itself: a link goes as the link.
    constexpr DWORD kFlags = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    core::UniqueFile held(::CreateFileW(m_path.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        kShareAll, nullptr, OPEN_EXISTING, kFlags, nullptr));
    const DWORD openError = held ? ERROR_SUCCESS : ::GetLastError();
    if (!held && openError != ERROR_FILE_NOT_FOUND) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\" could not be opened to be put aside";
    }
    // A link the system does not mark (a host link under Wine) would move what it names: it
    // stays, and so does the copy's place.
    if (held && core::OpensElsewhere(held.Get(), m_path)) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\" is a link that cannot be moved aside as itself";
    }
    for (unsigned number = 0; held && !m_saved && number < kMaxNames; ++number) {
        if (core::RenameByHandle(held.Get(), NumberedName(m_path, L".nox", number), false))
            m_saved = std::move(held);
        else if (!NameTaken(::GetLastError()))
            break;
    }
    if (held) {
        core::DeleteByHandle(copy.Get());
        return "\"" + target + "\" could not be put aside";
    }
    // Without its identity the copy could not be told from what is put there later.
    m_made = core::IdentityOf(copy.Get());
    if (!m_made.known || !core::RenameByHandle(copy.Get(), m_path, true)) {
        core::DeleteByHandle(copy.Get());
        m_made = {};
        Restore();
        return "\"" + target + "\" could not be replaced";
    }
    return {};
}

void LightLibrary::Restore()
{
    RetryWhileHeld([this] {
        core::RemoveIfSame(m_path, m_made);
        const bool copyGone = !core::SameIdentity(core::IdentityAt(m_path), m_made);
        if (copyGone && m_saved && core::RenameByHandle(m_saved.Get(), m_path, false))
            m_saved.Reset();
        return copyGone && !m_saved;
    });
    m_made = {};
    m_saved.Reset();
}

}  // namespace setup::engine
