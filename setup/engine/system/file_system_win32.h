// The Win32 file-system view used by the folder walkers in the product: paths in the ANSI code
// page, listed through the wide calls under the listed-name rule (listed_name.h), with links the
// system does not mark told by opening them, and entries changed and removed by the handle they
// were checked on (checked_entry_win32.h). A walk (NewWalk) judges each folder once.
#pragma once

#include <memory>
#include <string>

#include "setup/engine/system/file_system_view.h"

namespace core {
class WalkLinkCheck;
}

namespace setup::engine {

IFileSystemView& Win32FileSystem();

// One walk of the Win32 view, for work that also moves or copies what it walks: that goes by the
// walk's own judgment (checked_entry_win32.h), so a folder is judged once for both.
class Win32Walk : public IFileSystemView
{
public:
    virtual core::WalkLinkCheck& Links() = 0;
};

std::unique_ptr<Win32Walk> NewWin32Walk();

}  // namespace setup::engine
