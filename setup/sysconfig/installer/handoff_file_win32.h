// The hand-off file Windows Installer's actions read, at the name the product fixes (the
// temporary folder's "{ProductCode}"), which other users can create first where the setup runs
// as SYSTEM. It is made new; a leftover of an earlier run is removed first, through its own
// handle, only when it is no link and its owner is accepted; where the name is held by what may
// not be removed, the file takes the first free name "{ProductCode}N" instead, which the run
// passes on to the installer. The file made is removed at the end only while its name still
// holds it.
#pragma once

#include <string>
#include <string_view>

#include "core/own_names_win32.h"

namespace setup::sysconfig::installer {

class OwnHandoffFile
{
public:
    // Raises rtl::Exception, saying why, when the file cannot be made and written.
    OwnHandoffFile(const std::string& path, std::string_view text, core::IOwnerSource& owners);
    ~OwnHandoffFile();
    OwnHandoffFile(const OwnHandoffFile&) = delete;
    OwnHandoffFile& operator=(const OwnHandoffFile&) = delete;

    // The path the file was made at: the one asked for, or a free name beside it.
    const std::string& Path() const { return m_taken; }
    // Why the name asked for was not taken; empty when it was.
    const std::string& Refusal() const { return m_refusal; }

private:
    std::wstring m_path;
    std::string m_taken;
    std::string m_refusal;
    core::FileIdentity m_made;
};

}  // namespace setup::sysconfig::installer
