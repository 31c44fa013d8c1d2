// Whether the system keeps the access rules a folder is made with. Windows does; Wine keeps none
// for files and answers every read with rules it makes up from the host's file modes, so a test
// that reads a real folder's rules back skips there, having tested that cause itself.
#pragma once

#include <optional>
#include <string>

#include "core/folder_rules.h"

namespace testsupport {

// Makes a probe folder under `scratch` with one rule alone, through the system's own calls and a
// descriptor of its own (none of the product's folder code), and reads its access list back:
// false only when that probe was made and read back with other rules.
bool FolderRulesKept(const std::wstring& scratch);
inline constexpr char kNoFolderRules[] = "the system keeps no access rules for folders (Wine)";

// The access rules of the file or folder at `path` as read back; nothing where the system keeps
// none (FolderRulesKept below `scratch`), after a line "not checked: the rules read back from
// <what> ..." on standard output. One that cannot be opened or read gives rules nothing is made
// with (anybody's denial).
std::optional<core::FolderRules> RulesReadBack(const std::wstring& path,
                                               const std::wstring& scratch,
                                               const std::string& what);

// What the run makes for its own use in folders it did not make is given, spelled out: full control
// for SYSTEM, the administrators and the running account, nothing inherited.
core::FolderRules TheRunsOwnRules();

}  // namespace testsupport
