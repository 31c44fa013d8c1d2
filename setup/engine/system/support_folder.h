// The setup program's support folder: "qbr" + N under the temporary folder, for the first N whose
// folder this run creates itself, so that two setups running at once never share one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/folder_rules.h"

#ifdef _WIN32
#include "core/own_names_win32.h"
#endif

namespace setup::engine {

enum class CreateFolderResult
{
    Created,
    AlreadyExists,
    Failed,
};

// The support folder's access rules: its own, nothing inherited, closed to other users' writes;
// readable by the desktop's own user, to whom the script may hand what it holds (a program
// started with the shell's token, a document the shell opens). An elevated run's account on its
// own desktop reads there without its administrators' rights, which the shell's token lacks.
core::FolderRules SupportFolderRules(bool runningAsAdministrator, core::DesktopUser desktop);

// tempDir ends with '\'. Returns the claimed folder with a trailing '\', or nothing when a folder
// cannot be created for another reason or no number is free.
std::optional<std::string> ClaimSupportDir(
    const std::string& tempDir,
    const std::function<CreateFolderResult(const std::string&)>& create);

#ifdef _WIN32
// What makes each folder tried, given the rules it is to have; the system's is
// core::CreateNewFolder, a test's records what it is given.
using SupportFolderMaker = std::function<core::NewFileResult(
    const std::wstring& path, core::UniqueFile& folder, const core::FolderRules* rules)>;

// The same with the real file system: the folder is made with access rules of its own (nothing
// inherited); `held`, when given, keeps the handle that made it.
std::optional<std::string> ClaimSupportDir(const std::string& tempDir,
                                           core::UniqueFile* held = nullptr,
                                           const SupportFolderMaker& make = core::CreateNewFolder);

// The run's support folder held open from its claim until just before it is removed, its deletion
// not shared: on Windows neither it nor a folder above it can then be renamed, so its path names
// the folder made for the whole run, whatever its parents' owners may do. One per run.
struct SupportFolderHold
{
    core::UniqueFile folder;
};
#endif

}  // namespace setup::engine
