// The Win32 forms of the tests' one removal (scratch_removal.h): folder trees by wide or ANSI path,
// registry trees below a root key.
#pragma once

#include "tests/support/scratch_removal.h"

#include <windows.h>

#include <string>

namespace testsupport {

bool RemoveScratchTree(const std::wstring& folder);
bool RemoveScratchTree(const std::string& ansiFolder);

// Deletes the registry key and everything below it when JudgeKeyTreeRemoval allows it; a refused
// key is named on stderr and nothing is deleted. True when the key is gone.
bool RemoveScratchKeyTree(HKEY root, const std::wstring& subKey);
bool RemoveScratchKeyTree(HKEY root, const std::string& ansiSubKey);

}  // namespace testsupport
