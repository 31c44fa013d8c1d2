#include "setup/engine/system/temp_folder_win32.h"

#include <windows.h>

#include <iterator>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/own_names_win32.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/listed_name.h"

namespace setup::engine {
namespace {

bool FolderThere(const std::wstring& folder)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

void MakeMissingTempFolder(std::wstring folder, const core::NewFolderMaker& make)
{
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    std::vector<std::wstring> missing;
    while (!folder.empty() && !FolderThere(folder)) {
        missing.push_back(folder);
        const std::size_t slash = folder.find_last_of(L"\\/");
        if (slash == std::wstring::npos || slash < 3)
            break;  // a drive or share root is not made
        folder.resize(slash);
    }
    const core::FolderRules own = core::RunOwnRules();
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        core::UniqueFile made;
        // Only the account's own folder, the last, is private: a parent such as C:\Temp is every
        // account's, whose own folders below it must still be made and used there.
        const core::FolderRules* rules = std::next(it) == missing.rend() ? &own : nullptr;
        if (make(*it, made, rules) == core::NewFileResult::Failed)
            return;
    }
}

std::wstring SystemTempPath()
{
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = ::GetTempPathW(static_cast<DWORD>(path.size()), path.data());
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

std::optional<std::string> PrepareTempDir(std::string& refusal)
{
    const std::wstring folder = SystemTempPath();
    if (folder.empty()) {
        refusal = "The system names no temporary folder";
        return std::nullopt;
    }
    MakeMissingTempFolder(folder);
    if (const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(folder))
        return IncludeBackslash(*ansi);
    refusal = "The temporary folder \"" + ShownListedName(folder) +
              "\" has no name of its own in this system's code page, nor a short one";
    return std::nullopt;
}

}  // namespace setup::engine
