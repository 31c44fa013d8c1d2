// A folder's own details columns as the content list shows them: through the folder's
// IShellFolder2, limited to the columns it shows by default, or through its IShellDetails.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include <shlobj.h>

#include "setup/ui/shell/shell_namespace.h"

namespace setup::ui {

// Empty when the folder describes no columns.
std::vector<ShellDetailsColumn> FolderDetailsColumns(IShellFolder& folder);
// Empty when the folder has no such column or no text for the item in it.
std::string FolderDetailsText(IShellFolder& folder, LPCITEMIDLIST item, int column);

}  // namespace setup::ui
