#include "setup/engine/system/temp_folder_win32.h"

#include <windows.h>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/full_path_win32.h"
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
    // Every link on TEMP's way is followed, whatever its rules (a profile moved to another drive,
    // an administrator's junction in C:\ that users may change): the run holds the way where it
    // leads and works there by that path, so re-pointing the link later steers nothing. The way
    // is held before it is judged, so the folder judged is the one worked in.
    const core::FolderRules ownRules = core::RunOwnRules();
    core::WayAsk ask;
    ask.rule = core::WayRule::LinksFollowed;
    ask.owners = &owners;
    ask.makeMissing = true;
    // Only the account's own folder, the last, is private: a parent such as C:\Temp is every
    // account's, whose own folders below it must still be made and used there.
    ask.lastRules = &ownRules;
    // Nothing is looked up on the way by identity: the run works in its top.
    ask.knowFound = false;
    ask.maker = make;
    std::string reason;
    if (!own.way.Take(core::FullPathName(folder), ask, reason)) {
        const core::WayJudgment& way = own.way.Judgment();
        refusal = "The temporary folder \"" + ShownListedName(folder) + "\" is not used: ";
        refusal += way.Sound() ? reason
                               : "on its way " + core::WayRefusal(way) +
                                     " that leads nowhere the run can hold, or that another "
                                     "account may change";
        own.way = core::HeldWay();
        return std::nullopt;
    }
    folder = own.way.Judged();
    // A drive's root judged comes back as "D:", which names that drive's current folder.
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(folder);
    if (!ansi) {
        refusal = "The temporary folder \"" + ShownListedName(folder) +
                  "\" has no name of its own in this system's code page, nor a short one";
        own.way = core::HeldWay();
        return std::nullopt;
    }
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    void* const held = own.way.Top();
    if (JudgeTempFolder(owners.OwnerOf(held), owners.OthersMayReplaceEntries(held)) ==
        TempFolderUse::AsFound) {
        // Every later asking for the temporary folder, in the run and in the programs it starts,
        // gets the path judged, not one through a link.
        if (!NameTempFolder(*ansi)) {
            refusal = "The temporary folder \"" + ShownListedName(folder) +
                      "\" cannot be named "
                      "to the programs the run starts";
            own.way = core::HeldWay();
            return std::nullopt;
        }
        return IncludeBackslash(*ansi);
    }

    core::UniqueFile made;
    const std::wstring path =
        core::MakeUnderFreeName(folder, kOwnFolderStem, L"", [&](const std::wstring& tried) {
            return core::AsNewFileResult(make(held, tried, made, &ownRules));
        });
    const std::optional<std::string> ownAnsi =
        path.empty() ? std::nullopt : core::OwnAnsiPathOrShortForm(path);
    own.folder = std::move(made);
    own.path = path;
    own.identity = core::IdentityOf(own.folder.Get());
    // Judged before its first use: on a volume that keeps no rules (FAT) it would be as open to
    // others as the folder it was made in, and what the run puts there runs elevated.
    if (own.folder && (owners.OthersMayReplaceEntries(own.folder.Get()) ||
                       owners.OthersMayChange(own.folder.Get()))) {
        ReleaseOwnTempFolder(own);
        refusal = "The temporary folder \"" + ShownListedName(folder) +
                  "\" is another account's, or lets others replace what it holds, and the folder "
                  "of the run's own made in it does not keep the rules it was made with";
        return std::nullopt;
    }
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
    own.way = core::HeldWay();
    if (!own.path.empty() && !inUse)
        core::RemoveIfSame(own.path, own.identity);
    own = TempFolderHold();
}

}  // namespace setup::engine
