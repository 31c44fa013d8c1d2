// The setup program's support folder: "qbr" + N under the temporary folder, for the first N whose
// folder this run creates itself, so that two setups running at once never share one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/folder_rules.h"

#ifdef _WIN32
#include "core/new_file_win32.h"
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
// The same with the real file system: each folder tried is made through `above`, the temporary
// folder at tempDir as held (none: nothing is made), with access rules of its own (nothing
// inherited), by `make` (core::MakeFolderOnWay, or a test's that records what it is given), and
// kept only where its path names it; `held`, when given, keeps the handle that made it.
std::optional<std::string> ClaimSupportDir(
    const std::string& tempDir, void* above, core::UniqueFile* held = nullptr,
    const core::FolderOnWayMaker& make = core::MakeFolderOnWay);

// The run's support folder held open from its claim until just before it is removed, its deletion
// not shared: on Windows neither it nor a folder above it can then be renamed, so its path names
// the folder made for the whole run, whatever its parents' owners may do. One per run.
struct SupportFolderHold
{
    core::UniqueFile folder;
};
#endif

}  // namespace setup::engine
