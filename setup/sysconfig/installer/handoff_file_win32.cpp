#include "setup/sysconfig/installer/handoff_file_win32.h"

#include <windows.h>

#include "core/full_path_win32.h"
#include "core/new_file_win32.h"
#include "core/text_convert.h"
#include "setup/rtl/exceptions.h"

namespace setup::sysconfig::installer {
namespace {

std::string Refusal(const std::string& path, const std::string& reason)
{
    return "The Windows Installer hand-off file \"" + path + "\" is left as it is: " + reason;
}

}  // namespace

OwnHandoffFile::OwnHandoffFile(const std::string& path, std::string_view text,
                               core::IOwnerSource& owners)
    : m_path(core::FullPathName(core::AnsiToWide(path)))
{
    core::UniqueFile file;
    core::NewFileResult made = core::CreateNewFile(m_path, file);
    if (made == core::NewFileResult::Taken) {
        // The temporary folder may be every user's (the system's, for a setup run as SYSTEM).
        core::UniqueFile found;
        const core::ExistingObject verdict = core::JudgeExistingAt(m_path, true, owners, &found);
        if (verdict != core::ExistingObject::Own)
            throw rtl::Exception(Refusal(path, core::RefusalReason(verdict)));
        const bool removed = core::DeleteByHandle(found.Get());
        found.Reset();
        made = removed ? core::CreateNewFile(m_path, file) : core::NewFileResult::Taken;
        if (made == core::NewFileResult::Taken)
            throw rtl::Exception(Refusal(path, "an earlier one could not be removed"));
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
        throw rtl::Exception("Cannot write the Windows Installer hand-off file \"" + path + "\"");
    }
}

OwnHandoffFile::~OwnHandoffFile()
{
    core::RemoveIfSame(m_path, m_made);
}

}  // namespace setup::sysconfig::installer
