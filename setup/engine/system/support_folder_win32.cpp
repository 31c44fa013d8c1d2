#include <windows.h>

#include <utility>

#include "core/folder_rules.h"
#include "core/folder_rules_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "setup/engine/system/support_folder.h"
#include "setup/engine/system/temp_folder_win32.h"

namespace setup::engine {

std::optional<std::string> ClaimSupportDir(const std::string& tempDir, void* above,
                                           core::UniqueFile* held,
                                           const core::FolderOnWayMaker& make)
{
    core::UniqueFile heldHere;
    if (above == nullptr) {
        std::wstring folder = core::AnsiToWide(tempDir);
        // A drive's root keeps its '\': "C:" names the drive's current folder.
        while (folder.size() > 3 && folder.back() == L'\\')
            folder.pop_back();
        heldHere = HoldFolderAt(folder);
        if (!heldHere)
            return std::nullopt;
        above = heldHere.Get();
    }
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
