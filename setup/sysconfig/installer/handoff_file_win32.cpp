#include "setup/sysconfig/installer/handoff_file_win32.h"

#include <windows.h>

#include "core/folder_rules.h"
#include "core/full_path_win32.h"
#include "core/text_convert.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/system_queries_win32.h"

namespace setup::sysconfig::installer {
namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& reason)
{
    throw rtl::Exception("The Windows Installer hand-off file \"" + path +
                         "\" cannot be made: " + reason);
}

// The system's words for the last error, without the line end and full stop a sentence here goes
// on after.
std::string LastErrorText()
{
    std::string text = SystemErrorText(::GetLastError());
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

bool IsReparsePoint(HANDLE object)
{
    BY_HANDLE_FILE_INFORMATION information{};
    return ::GetFileInformationByHandle(object, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

OwnHandoffFile::OwnHandoffFile(const std::string& folder, const std::string& name,
                               std::string_view text, core::IOwnerSource& owners,
                               const core::NewFileMaker& make)
{
    const std::string path = folder + name;
    // Without a folder the name would be looked for in the current one.
    if (folder.empty() || (m_path = core::FullPathName(core::AnsiToWide(path))).empty())
        Refuse(path, "the temporary folder is not known");
    core::UniqueFile file;
    const core::FolderRules own = core::RunOwnRules();
    const auto makeNew = [&] { return make(m_path, file, core::kNewFileAccess, 0, &own, nullptr); };
    core::NewFileResult made = makeNew();
    if (made == core::NewFileResult::Taken) {
        ClearTheName(path, owners);
        made = makeNew();
        if (made == core::NewFileResult::Taken)
            Refuse(path, "the name was taken again as soon as it was cleared");
    }
    if (made != core::NewFileResult::Created)
        Refuse(path, LastErrorText());
    m_made = core::IdentityOf(file.Get());
    DWORD written = 0;
    const bool whole =
        ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    if (!whole) {
        core::DeleteByHandle(file.Get());
        throw rtl::Exception("Cannot write the Windows Installer hand-off file \"" + path + "\"");
    }
    file.Reset();
    Hold(path, text);
}

// From here until Windows Installer has ended the file is held by a handle that reads and shares
// only reading: the package's actions open it to read, nobody writes, renames or deletes it. The
// name is opened again for that (the writer's access could not be shared by such a reader), so
// what it leads to is checked to be the file written, whole, before the install is let start.
void OwnHandoffFile::Hold(const std::string& path, std::string_view text)
{
    m_holder.Reset(::CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    std::string read(text.size() + 1, '\0');
    DWORD got = 0;
    const bool same =
        m_holder && core::SameIdentity(core::IdentityOf(m_holder.Get()), m_made) &&
        ::ReadFile(m_holder.Get(), read.data(), static_cast<DWORD>(read.size()), &got, nullptr) &&
        std::string_view(read.data(), got) == text;
    if (!same) {
        m_holder.Reset();
        core::RemoveIfSame(m_path, m_made);
        Refuse(path, "it was changed or replaced before it could be held");
    }
}

// The temporary folder may be every user's (the system's, for a setup run as SYSTEM): what holds
// the name may be anybody's, and the package's actions would read it as the run's.
void OwnHandoffFile::ClearTheName(const std::string& path, core::IOwnerSource& owners)
{
    core::UniqueFile found;
    const core::ExistingObject verdict = core::JudgeExistingAt(m_path, true, owners, &found);
    // A link of Windows opens as itself and goes as a link; one the system does not mark (a host
    // link under Wine) opens as what it names, which must not go in its place.
    if (!found)
        Refuse(path, "what holds the name cannot be opened (" + LastErrorText() + ")");
    if (verdict == core::ExistingObject::Link && !IsReparsePoint(found.Get()))
        Refuse(path, "what holds the name opens as another object and cannot be removed as itself");
    if (!core::DeleteByHandle(found.Get()))
        Refuse(path, "what holds the name cannot be removed (" + LastErrorText() + ")");
    if (verdict != core::ExistingObject::Own)
        m_replaced = "The Windows Installer hand-off file \"" + path + "\" was held by " +
                     (verdict == core::ExistingObject::Link ? "a link" : "another user's object") +
                     ", which was removed; the file was made new";
}

OwnHandoffFile::~OwnHandoffFile()
{
    // Let go first: the holder shares no deletion.
    m_holder.Reset();
    core::RemoveIfSame(m_path, m_made);
}

}  // namespace setup::sysconfig::installer
