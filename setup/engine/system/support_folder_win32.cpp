#include <windows.h>

#include <utility>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/engine/system/support_folder.h"

namespace setup::engine {

std::optional<std::string> ClaimSupportDir(const std::string& tempDir, void* above,
                                           core::UniqueFile* held,
                                           const core::FolderOnWayMaker& make)
{
    // Made only through the temporary folder held: opened again by its path, it could be another.
    if (above == nullptr)
        return std::nullopt;
    // The temporary folder of a run as SYSTEM lets every user make names, and would pass that on.
    const core::FolderRules rules =
        SupportFolderRules(core::RunningAsAdministrator(), core::DesktopUserOfSession());
    return ClaimSupportDir(tempDir, [&](const std::string& folder) {
        core::UniqueFile made;
        switch (core::AsNewFileResult(make(above, core::AnsiToWide(folder), made, &rules))) {
            case core::NewFileResult::Created:
                if (held != nullptr)
                    *held = std::move(made);
                return CreateFolderResult::Created;
            case core::NewFileResult::Taken:
                return CreateFolderResult::AlreadyExists;
            case core::NewFileResult::Failed:
                break;
        }
        return CreateFolderResult::Failed;
    });
}

}  // namespace setup::engine
