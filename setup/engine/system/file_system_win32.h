// The Win32 file-system view used by the folder walkers in the product: paths in the ANSI code
// page, listed through the wide calls under the listed-name rule (listed_name.h), with links the
// system does not mark told by opening them, and entries changed and removed by the handle they
// were checked on (checked_entry_win32.h). A walk (NewWalk) judges each folder once.
#pragma once

#include <string>

#include "setup/engine/system/file_system_view.h"

namespace setup::engine {

IFileSystemView& Win32FileSystem();

}  // namespace setup::engine
