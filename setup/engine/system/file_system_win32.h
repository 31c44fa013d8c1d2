// The Win32 file-system view used by the folder walkers in the product: paths in the ANSI code
// page, listed through the wide calls under the listed-name rule (listed_name.h), with links the
// system does not mark told by opening them, and entries changed and removed by the handle they
// were checked on (checked_entry_win32.h).
#pragma once

#include <string>

#include "setup/engine/system/file_system_view.h"

namespace setup::engine {

IFileSystemView& Win32FileSystem();

// Whether the folder is a reparse point (junction, mount point, symbolic link), or opens as
// another folder than its parent lists under its name: under Wine a host's symbolic link is
// no reparse point, but the opened folder's final path is where the link leads.
bool IsLinkedFolderWin32(const std::string& folder);

}  // namespace setup::engine
