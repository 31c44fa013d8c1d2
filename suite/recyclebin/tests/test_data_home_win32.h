// Wine keeps the real Recycle Bin in the data folder XDG_DATA_HOME names. Tests that reach the real
// bin run only when CTest pointed it at the build tree's own folder: the user's bin is never read,
// shredded or cleared.
#pragma once

#include <string>

namespace trashwipe::testing {

// The Trash folder of the build tree's data folder as a Windows path; empty when XDG_DATA_HOME
// names anything else or nothing, and the test skips.
std::wstring TestDataHomeTrash();

}  // namespace trashwipe::testing
