// Whether the system keeps the access rules a folder is made with. Windows does; Wine keeps none
// for files and answers every read with rules it makes up from the host's file modes, so a test
// that reads a real folder's rules back skips there, having tested that cause itself.
#pragma once

#include <string>

namespace testsupport {

// Makes a probe folder under `scratch` with one rule alone, through the system's own calls and a
// descriptor of its own (none of the product's folder code), and reads its access list back:
// false only when that probe was made and read back with other rules.
bool FolderRulesKept(const std::wstring& scratch);
inline constexpr char kNoFolderRules[] = "the system keeps no access rules for folders (Wine)";

}  // namespace testsupport
