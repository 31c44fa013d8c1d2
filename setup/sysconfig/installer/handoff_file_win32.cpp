#include "setup/sysconfig/installer/handoff_file_win32.h"

#include <windows.h>

#include "core/full_path_win32.h"
#include "core/new_file_win32.h"
#include "core/text_convert.h"
#include "setup/rtl/exceptions.h"

namespace setup::sysconfig::installer {
namespace {

std::string RefusalText(const std::string& path, const std::string& reason)
{
    return "The Windows Installer hand-off file \"" + path + "\" is left as it is: " + reason;
}

}  // namespace

OwnHandoffFile::OwnHandoffFile(const std::string& path, std::string_view text,
                               core::IOwnerSource& owners)
    : m_path(core::FullPathName(core::AnsiToWide(path)))
{
    m_taken = path;
    core::UniqueFile file;
    core::NewFileResult made = core::CreateNewFile(m_path, file);
    if (made == core::NewFileResult::Taken) {
        // The temporary folder may be every user's (the system's, for a setup run as SYSTEM).
        core::UniqueFile found;
        const core::ExistingObject verdict = core::JudgeExistingAt(m_path, true, owners, &found);
        if (verdict != core::ExistingObject::Own) {
            m_refusal = RefusalText(path, core::RefusalReason(verdict));
        } else {
            const bool removed = core::DeleteByHandle(found.Get());
            found.Reset();
            made = removed ? core::CreateNewFile(m_path, file) : core::NewFileResult::Taken;
            if (made == core::NewFileResult::Taken)
                m_refusal = RefusalText(path, "an earlier one could not be removed");
        }
    }
    if (made == core::NewFileResult::Taken) {
        // Another's object at the name does not stop the run: the file goes beside it.
        const size_t slash = m_path.find_last_of(L"\\/");
        const std::wstring taken = core::CreateNewFileUnderFreeName(
            m_path.substr(0, slash), m_path.substr(slash + 1), L"", file);
        if (taken.empty())
            throw rtl::Exception(m_refusal);
        m_path = taken;
        m_taken = core::WideToAnsi(taken);
        made = core::NewFileResult::Created;
    }
    if (made != core::NewFileResult::Created)
        throw rtl::Exception("Cannot create the Windows Installer hand-off file \"" + path + "\"");
    m_made = core::IdentityOf(file.Get());
    DWORD written = 0;
    const bool whole =
        ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    if (!whole) {
        core::DeleteByHandle(file.Get());
        throw rtl::Exception("Cannot write the Windows Installer hand-off file \"" + m_taken +
                             "\"");
    }
}

OwnHandoffFile::~OwnHandoffFile()
{
    core::RemoveIfSame(m_path, m_made);
}

}  // namespace setup::sysconfig::installer
