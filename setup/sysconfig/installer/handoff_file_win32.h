// The hand-off file Windows Installer's actions read, at the name the product fixes (the
// temporary folder's "{ProductCode}"), which other users can create first where the setup runs
// as SYSTEM. The package reads it there and nowhere else, so whatever holds the name is removed as
// itself (a link goes as a link, never what it names) and the file is made new, with rules of the
// run's own (its folder's may let every user read the properties); where that cannot be done the
// file is not written and the install does not start. From its making until the object ends
// (after Windows Installer has ended) it is held by a handle that reads and shares only reading,
// so the package's actions still read it and nobody writes, renames or deletes it. The file made
// is removed at the end only while its name still holds it.
#pragma once

#include <string>
#include <string_view>

#include "core/new_file_win32.h"
#include "core/own_names_win32.h"

namespace setup::sysconfig::installer {

class OwnHandoffFile
{
public:
    // Raises rtl::Exception naming the file and saying why when it cannot be made and written.
    // `folder` ends with a backslash; `make` makes the new file.
    OwnHandoffFile(const std::string& folder, const std::string& name, std::string_view text,
                   core::IOwnerSource& owners,
                   const core::NewFileMaker& make = core::CreateNewFileOpenedAs);
    ~OwnHandoffFile();
    OwnHandoffFile(const OwnHandoffFile&) = delete;
    OwnHandoffFile& operator=(const OwnHandoffFile&) = delete;

    // For the trace log, when another user's object or a link held the name and was removed;
    // empty when the name was free or held an earlier run's file.
    const std::string& Replaced() const { return m_replaced; }

private:
    void ClearTheName(const std::string& path, core::IOwnerSource& owners);
    void Hold(const std::string& path, std::string_view text);

    std::wstring m_path;
    std::string m_replaced;
    core::FileIdentity m_made;
    core::UniqueFile m_holder;  // reads; shares only reading
};

}  // namespace setup::sysconfig::installer
