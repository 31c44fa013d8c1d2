#include "setup/engine/system/temp_folder_win32.h"

#include <windows.h>

#include <iterator>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/own_names_win32.h"
#include "core/path_way_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/listed_name.h"
#include "setup/engine/system/temp_folder.h"

namespace setup::engine {
namespace {

// The run's own folder below a temporary folder it does not use as found: "qbt", else "qbt1", ...
constexpr wchar_t kOwnFolderStem[] = L"qbt";

bool FolderThere(const std::wstring& folder)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Names the folder to the rest of the run and the programs it starts (TMP and TEMP) by the form
// handed to the run's ANSI calls: an ANSI program reads its TEMP in the code page, where the
// best-fit form of a wide name may be another folder's (two fullwidth dots read as "..").
bool NameTempFolder(const std::string& ansi)
{
    const std::wstring named = core::AnsiToWide(ansi, core::FileApiCodePage());
    return ::SetEnvironmentVariableW(L"TMP", named.c_str()) &&
           ::SetEnvironmentVariableW(L"TEMP", named.c_str());
}

}  // namespace

core::UniqueFile HoldFolderAt(const std::wstring& folder)
{
    const auto open = [&](DWORD access, DWORD share) {
        return core::UniqueFile(::CreateFileW(folder.c_str(), access | READ_CONTROL, share, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    };
    core::UniqueFile held = open(core::kHeldFolderAccess, core::kHeldFolderShare);
    if (!held)
        held = open(FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    return held;
}

core::UniqueFile MakeMissingTempFolder(std::wstring folder, const core::FolderOnWayMaker& make)
{
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    std::vector<std::wstring> missing;
    while (!folder.empty() && !FolderThere(folder)) {
        const std::size_t slash = folder.find_last_of(L"\\/");
        if (slash == std::wstring::npos || slash < 2)
            return {};  // nothing above it to make it in
        missing.push_back(folder);
        // "C:" alone would name the drive's current folder, not its root.
        folder.resize(slash == 2 ? 3 : slash);
    }
    if (missing.empty())
        return {};
    core::UniqueFile above = HoldFolderAt(folder);
    if (!above)
        return {};
    const core::FolderRules own = core::RunOwnRules();
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        core::UniqueFile made;
        // Only the account's own folder, the last, is private: a parent such as C:\Temp is every
        // account's, whose own folders below it must still be made and used there.
        const core::FolderRules* rules = std::next(it) == missing.rend() ? &own : nullptr;
        if (make(above.Get(), *it, made, rules) != core::FolderOnWay::Made)
            return {};
        above = std::move(made);
    }
    return above;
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

std::optional<std::string> PrepareTempDir(std::string& refusal, TempFolderHold& own,
                                          core::IOwnerSource& owners,
                                          const core::FolderOnWayMaker& make)
{
    std::wstring folder = SystemTempPath();
    if (folder.empty()) {
        refusal = "The system names no temporary folder";
        return std::nullopt;
    }
    // TEMP is one account's own place: a link on its way that the account, an administrator or
    // the system made and nobody else may change (a profile moved to another drive) is followed,
    // and the run works where it leads, by that path; one another account made or may change is
    // refused, since that account could point it elsewhere while the run works.
    core::WalkLinkCheck links;
    const core::WayJudgment way =
        core::JudgeWay(core::FullPathName(folder), core::WayRule::OwnLinks, links, &owners);
    if (!way.Sound()) {
        refusal = "The temporary folder \"" + ShownListedName(folder) + "\" is not used: on its way " +
                  core::WayRefusal(way) + " that another account made or may change";
        return std::nullopt;
    }
    folder = way.judged;
    // A drive's root judged comes back as "D:", which names that drive's current folder.
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    core::UniqueFile held = MakeMissingTempFolder(folder);
    const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(folder);
    if (!ansi) {
        refusal = "The temporary folder \"" + ShownListedName(folder) +
                  "\" has no name of its own in this system's code page, nor a short one";
        return std::nullopt;
    }
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    // Held while it is judged and a folder is made in it, and for the whole run where it is worked
    // in as found. Opened where its path leads, as every user of that path goes.
    if (!held)
        held = HoldFolderAt(folder);
    // One that cannot be opened at all is missing still: the support folder fails there.
    if (!held ||
        JudgeTempFolder(owners.OwnerOf(held.Get()), owners.OthersMayReplaceEntries(held.Get())) ==
            TempFolderUse::AsFound) {
        // Every later asking for the temporary folder, in the run and in the programs it starts,
        // gets the path judged, not one through a link.
        if (!NameTempFolder(*ansi)) {
            refusal = "The temporary folder \"" + ShownListedName(folder) + "\" cannot be named "
                      "to the programs the run starts";
            return std::nullopt;
        }
        own.found = std::move(held);
        return IncludeBackslash(*ansi);
    }

    const core::FolderRules rules = core::RunOwnRules();
    core::UniqueFile made;
    const std::wstring path =
        core::MakeUnderFreeName(folder, kOwnFolderStem, L"", [&](const std::wstring& tried) {
            return core::AsNewFileResult(make(held.Get(), tried, made, &rules));
        });
    const std::optional<std::string> ownAnsi =
        path.empty() ? std::nullopt : core::OwnAnsiPathOrShortForm(path);
    own.folder = std::move(made);
    own.path = path;
    own.identity = core::IdentityOf(own.folder.Get());
    if (!ownAnsi || !NameTempFolder(*ownAnsi)) {
        ReleaseOwnTempFolder(own);
        refusal = "The temporary folder \"" + ShownListedName(folder) +
                  "\" is another account's, or lets others replace what it holds, and no folder "
                  "of the run's own can be made in it";
        return std::nullopt;
    }
    return IncludeBackslash(*ownAnsi);
}

void ReleaseOwnTempFolder(TempFolderHold& own, bool inUse)
{
    own.folder.Reset();
    own.found.Reset();
    if (!own.path.empty() && !inUse)
        core::RemoveIfSame(own.path, own.identity);
    own = TempFolderHold();
}

}  // namespace setup::engine
