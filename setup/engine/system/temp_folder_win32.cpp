#include "setup/engine/system/temp_folder_win32.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ansi_path_win32.h"
#include "core/folder_rules.h"
#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/own_names_win32.h"
#include "core/path_way_win32.h"
#include "core/text_convert.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/engine/system/listed_name.h"
#include "setup/engine/system/temp_folder.h"
#include "setup/engine/system/unwaited_programs_win32.h"

namespace setup::engine {
namespace {

std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

std::string Quoted(const std::wstring& folder)
{
    return "\"" + ShownListedName(folder) + "\"";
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

// The folder a held way judged, as a path to make in and to name: a drive's root with its
// separator ("D:" names that drive's current folder), no other trailing separator.
std::wstring HeldFolderPath(const core::HeldWay& way)
{
    std::wstring folder = way.Judged();
    if (folder.size() == 2 && folder[1] == L':')
        folder += L'\\';
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

// The facts of a folder: for the temporary folder as found (`asFound`) also who else may add names
// and what it hands down, which a place for a folder of the run's own is not asked.
PlaceFacts FactsOf(core::IOwnerSource& owners, void* folder, bool asFound)
{
    PlaceFacts facts;
    facts.owner = owners.OwnerOf(folder);
    facts.othersMayReplaceEntries = owners.OthersMayReplaceEntries(folder);
    if (asFound) {
        facts.othersMayAddNames = owners.OthersMayChange(folder);
        facts.handedDown = owners.OthersGetOnNewEntries(folder);
    }
    return facts;
}

// The facts of every folder the way holds, the volume's root first.
std::vector<core::WayFolder> WayFacts(const core::HeldWay& way, core::IOwnerSource& owners)
{
    std::vector<core::WayFolder> facts;
    for (const core::HeldFolder& folder : way.Folders()) {
        core::WayFolder fact;
        fact.owner = owners.OwnerOf(folder.held.Get());
        fact.othersMayReplace = owners.OthersMayReplaceEntries(folder.held.Get());
        facts.push_back(fact);
    }
    return facts;
}

// The temporary folder's way held and judged as one account's own place: a link on it that the
// account, an administrator or the system made and nobody else may change (a profile moved to
// another drive) is followed, and the run works where it leads, by that path; one another account
// made or may change is refused, since that account could point it elsewhere once the run lets
// go, while programs it left running still work there. The way is held before it is judged, so
// the folder judged is the one worked in. Its missing folders are made only where `makeMissing`.
bool TakeTempWay(const std::wstring& folder, bool makeMissing, core::HeldWay& way,
                 core::IOwnerSource& owners, const core::FolderOnWayMaker& make, std::string& why)
{
    const core::FolderRules ownRules = core::RunOwnRules();
    core::WayAsk ask;
    ask.rule = core::WayRule::OwnLinks;
    ask.owners = &owners;
    ask.makeMissing = makeMissing;
    // Only the account's own folder, the last, is private: a parent in its profile is the
    // profile's, whose rules it takes.
    ask.lastRules = &ownRules;
    // Nothing is looked up on the way by identity: the run works in its top.
    ask.knowFound = false;
    ask.maker = make;
    std::string reason;
    if (way.Take(core::FullPathName(folder), ask, reason))
        return true;
    const core::WayJudgment& judged = way.Judgment();
    why = judged.Sound() ? reason
                         : "on its way " + core::WayRefusal(judged) +
                               " that leads nowhere the run can hold, or that another "
                               "account may change";
    return false;
}

// Whether a missing temporary folder lies in the account's own folders (its profile, its local
// application data), compared as folders: only there is it the account's alone to make. One a
// policy names for every account elsewhere (D:\Temp) would be private to whoever ran first.
bool IsAccountsToMake(const core::HeldWay& way, const TempPlaces& places)
{
    const std::vector<std::wstring> own =
        places.accountFolders ? places.accountFolders() : std::vector<std::wstring>();
    return !own.empty() && core::WayRuleAt(way.Judged(), false, own) == core::WayRule::OwnLinks;
}

// The temporary folder's way held, its missing folders made where they are the account's to make.
bool TakeTempFolder(const std::wstring& named, const TempPlaces& places, core::HeldWay& way,
                    core::IOwnerSource& owners, const core::FolderOnWayMaker& make,
                    std::string& why)
{
    if (!TakeTempWay(named, false, way, owners, make, why))
        return false;
    if (way.Whole())
        return true;
    if (!IsAccountsToMake(way, places)) {
        why =
            "it is missing, and lies outside the account's own folders, where the run does not "
            "make it for one account";
        return false;
    }
    return TakeTempWay(named, true, way, owners, make, why);
}

// The place's way held, from the volume's root down to the place itself, which must be there: an
// account's own folders by their rule (its own links followed), the system's by the rule of a
// place whose contents run elevated (a link only the system or the administrators may change
// followed: the Windows folder's Temp moved to a data volume).
bool TakePlaceWay(const std::wstring& folder, PrivatePlace place, core::IOwnerSource& owners,
                  core::HeldWay& way, std::string& why)
{
    core::WayAsk ask;
    ask.rule = place == PrivatePlace::LocalAppData ? core::WayRule::OwnLinks
                                                   : core::WayRule::KeptLinksAndOwners;
    ask.owners = &owners;
    ask.knowFound = false;
    std::string reason;
    if (!way.Take(core::FullPathName(folder), ask, reason)) {
        why = Quoted(folder) + ": " + reason;
        return false;
    }
    if (!way.Whole()) {
        why = Quoted(folder) + " is missing";
        return false;
    }
    return true;
}

// A new folder of the run's own made in the place `way` holds, judged and named; its ANSI form.
std::optional<std::string> MakeOwnFolderIn(const core::HeldWay& way, core::IOwnerSource& owners,
                                           const core::FolderOnWayMaker& make, TempFolderHold& own,
                                           std::string& why)
{
    void* const held = way.Top();
    const std::wstring place = HeldFolderPath(way);
    const PlaceFault fault = JudgeOwnFolderPlace(FactsOf(owners, held, false));
    if (fault != PlaceFault::None) {
        why = Quoted(place) + " " + PlaceFaultReason(fault);
        return std::nullopt;
    }
    const core::FolderRules ownRules = core::RunOwnRules();
    core::UniqueFile made;
    const auto makeAt = [&](const std::wstring& tried) {
        return core::AsNewFileResult(make(held, tried, made, &ownRules));
    };
    std::wstring path = core::MakeUnderFreeName(place, kOwnFolderStem, L"", makeAt);
    if (path.empty()) {
        // Every numbered name is taken: a new GUID is a name nobody could have taken first.
        const std::wstring named =
            InFolder(place, kOwnFolderStem + core::AnsiToWide(CreateGuidText()));
        if (makeAt(named) == core::NewFileResult::Created)
            path = named;
    }
    if (path.empty()) {
        why = "no folder can be made in " + Quoted(place);
        return std::nullopt;
    }
    const core::FileIdentity identity = core::IdentityOf(made.Get());
    const auto removeMade = [&] {
        made.Reset();
        core::RemoveIfSame(path, identity);
    };
    // Judged before its first use: on a volume that keeps no rules (FAT) it would be as open to
    // others as the place it was made in, and what the run puts there runs elevated.
    if (owners.OthersMayReplaceEntries(made.Get()) || owners.OthersMayChange(made.Get())) {
        removeMade();
        why = "the folder made in " + Quoted(place) + " does not keep the rules it was made with";
        return std::nullopt;
    }
    const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(path);
    if (!ansi || !NameTempFolder(*ansi)) {
        removeMade();
        why = Quoted(path) + " has no name of its own in this system's code page, nor a short one";
        return std::nullopt;
    }
    own.folder = std::move(made);
    own.path = path;
    own.identity = identity;
    return ansi;
}

// What a folder found at a container's name is, opened as itself as `folder` at `path`.
ContainerFacts ContainerFactsOf(void* folder, const std::wstring& path, core::IOwnerSource& owners)
{
    ContainerFacts facts;
    BY_HANDLE_FILE_INFORMATION found{};
    facts.link = !::GetFileInformationByHandle(folder, &found) ||
                 (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                 (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
                 core::OpensElsewhere(folder, path);
    if (!facts.link) {
        facts.owner = owners.OwnerOf(folder);
        facts.othersMayChange = owners.OthersMayChange(folder);
    }
    return facts;
}

// The run's container in the place `way` holds, where every user may add names: the first of
// "qbc", "qbc1", ... that is found and serves as the run's kind's own (ServesAsContainer; one
// another account made first is passed over), or that is made new there with rules that let only
// the system and the administrators add or change entries (users may read) and judged so before
// its first use. It is kept from run to run. `way` then holds the way down to it, the container
// found again as itself from the volume's root.
bool EnterOwnContainer(core::HeldWay& way, PrivatePlace place, core::IOwnerSource& owners,
                       const core::FolderOnWayMaker& make, std::string& why)
{
    void* const held = way.Top();
    const std::wstring placePath = HeldFolderPath(way);
    const PlaceFault fault = JudgeOwnFolderPlace(FactsOf(owners, held, false));
    if (fault != PlaceFault::None) {
        why = Quoted(placePath) + " " + PlaceFaultReason(fault);
        return false;
    }
    const core::FolderRules rules = core::OwnFolderRules(true, core::UsersRead::Yes);
    for (unsigned attempt = 0; attempt < core::kFreeNameTries; ++attempt) {
        const std::wstring name = core::FreeNameTry(kOwnContainerStem, L"", attempt);
        const std::wstring path = InFolder(placePath, name);
        core::UniqueFile container;
        const core::FolderOnWay made = make(held, path, container, &rules);
        if (made == core::FolderOnWay::Taken) {
            container =
                core::OpenInFolder(held, name, FILE_LIST_DIRECTORY | READ_CONTROL | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        } else if (made != core::FolderOnWay::Made) {
            why = "no container of the run's own can be made in " + Quoted(placePath);
            return false;
        }
        if (!container || !ServesAsContainer(ContainerFactsOf(container.Get(), path, owners))) {
            if (made == core::FolderOnWay::Made) {
                // Made but not keeping its rules: as open as the place, so no place at all.
                const core::FileIdentity identity = core::IdentityOf(container.Get());
                container.Reset();
                core::RemoveIfSame(path, identity);
                why = "the container made in " + Quoted(placePath) +
                      " does not keep the rules it was made with";
                return false;
            }
            continue;
        }
        const core::FileIdentity identity = core::IdentityOf(container.Get());
        core::HeldWay inside;
        if (!TakePlaceWay(path, place, owners, inside, why))
            return false;
        if (!core::SameIdentity(core::IdentityOf(inside.Top()), identity)) {
            why = Quoted(path) + " is no longer the container judged";
            return false;
        }
        way = std::move(inside);
        return true;
    }
    why = "every container name in " + Quoted(placePath) + " is another account's";
    return false;
}

// The first place of `places` that serves, with a folder of the run's own made there; `own.way`
// holds the temporary folder's way where it was held (the place TempItself).
std::optional<std::string> WorkInOwnFolder(const std::string& whyNot, std::string& refusal,
                                           TempFolderHold& own, core::IOwnerSource& owners,
                                           const TempPlaces& places,
                                           const core::FolderOnWayMaker& make)
{
    std::string reasons;
    // A folder of the run's own made in the place the way holds; `openWay`: another account may
    // rename a folder of that way, which the trace log then says.
    const auto workIn = [&](PrivatePlace place, core::HeldWay& placeWay,
                            bool openWay) -> std::optional<std::string> {
        core::HeldWay& way = place == PrivatePlace::TempItself ? own.way : placeWay;
        TempFolderHold made;
        std::string why;
        const std::optional<std::string> ansi = MakeOwnFolderIn(way, owners, make, made, why);
        if (!ansi) {
            reasons += "; " + why;
            return std::nullopt;
        }
        if (openWay)
            reasons += "; another account may rename a folder on the way to " +
                       Quoted(HeldFolderPath(way)) + ", and no place serves that none may";
        made.way = std::move(way);
        made.why =
            whyNot + reasons + "; the run works in " + Quoted(made.path) + ", a folder of its own";
        own = std::move(made);
        return IncludeBackslash(*ansi);
    };
    // A place on a way another account may rename is kept held and tried only after every other:
    // a program the run leaves running goes on working in the folder by its path. It is not
    // refused for that alone, so that where the run lies never stops it.
    std::vector<std::pair<PrivatePlace, core::HeldWay>> wayOpen;
    // The places tried, as folders: the system's environment's TEMP is the Windows folder's Temp
    // unless an administrator chose another.
    std::vector<core::FileIdentity> tried;
    for (const PrivatePlace place : PrivatePlacesFor(places.elevated())) {
        core::HeldWay placeWay;
        const bool tempItself = place == PrivatePlace::TempItself;
        if (tempItself) {
            if (own.way.Top() == nullptr || !own.way.Whole())
                continue;  // said already
        } else {
            std::string why;
            const std::wstring folder = places.folder(place);
            if (folder.empty() || !TakePlaceWay(folder, place, owners, placeWay, why)) {
                if (!why.empty())
                    reasons += "; " + why;
                continue;
            }
            const core::FileIdentity identity = core::IdentityOf(placeWay.Top());
            if (std::any_of(tried.begin(), tried.end(), [&](const core::FileIdentity& earlier) {
                    return core::SameIdentity(earlier, identity);
                }))
                continue;
            tried.push_back(identity);
            if (InOwnContainer(place) && !EnterOwnContainer(placeWay, place, owners, make, why)) {
                reasons += "; " + why;
                continue;
            }
        }
        if (OthersMayRenameOnWay(WayFacts(tempItself ? own.way : placeWay, owners))) {
            wayOpen.emplace_back(place, std::move(placeWay));
            continue;
        }
        if (std::optional<std::string> tempDir = workIn(place, placeWay, false))
            return tempDir;
    }
    for (auto& [place, way] : wayOpen) {
        if (std::optional<std::string> tempDir = workIn(place, way, true))
            return tempDir;
    }
    refusal = whyNot + "; and no folder of the run's own can be made" +
              (reasons.empty() ? std::string() : ":" + reasons.substr(1));
    return std::nullopt;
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
                                          core::IOwnerSource& owners, const TempPlaces& places,
                                          const core::FolderOnWayMaker& make)
{
    own = TempFolderHold();
    const std::wstring named = SystemTempPath();
    if (named.empty()) {
        const std::optional<std::string> ownFolder = WorkInOwnFolder(
            "The system names no temporary folder", refusal, own, owners, places, make);
        if (!ownFolder)
            own = TempFolderHold();
        return ownFolder;
    }
    std::string whyNot = "The temporary folder " + Quoted(named) + " is not worked in as found: ";
    std::string reason;
    if (!TakeTempFolder(named, places, own.way, owners, make, reason)) {
        own.way = core::HeldWay();
        whyNot += reason;
    } else {
        const std::wstring folder = HeldFolderPath(own.way);
        const PlaceFault fault = JudgeTempFolder(FactsOf(owners, own.way.Top(), true));
        // Programs the run leaves running work there by its path once the run lets go of the way.
        const bool openWay =
            fault == PlaceFault::None && OthersMayRenameOnWay(WayFacts(own.way, owners));
        const std::optional<std::string> ansi = core::OwnAnsiPathOrShortForm(folder);
        // Every later asking for the temporary folder, in the run and in the programs it starts,
        // gets the path judged, not one through a link.
        if (fault == PlaceFault::None && !openWay && ansi && NameTempFolder(*ansi))
            return IncludeBackslash(*ansi);
        whyNot += fault != PlaceFault::None ? "it " + PlaceFaultReason(fault)
                  : openWay                 ? "another account may rename a folder on its way"
                  : ansi                    ? "it cannot be named to the programs the run starts"
                         : "it has no name of its own in this system's code page, nor a short one";
    }
    const std::optional<std::string> ownFolder =
        WorkInOwnFolder(whyNot, refusal, own, owners, places, make);
    if (!ownFolder)
        own = TempFolderHold();
    return ownFolder;
}

std::optional<std::string> MoveToOwnTempFolder(const std::string& why, std::string& refusal,
                                               TempFolderHold& own, core::IOwnerSource& owners,
                                               const TempPlaces& places,
                                               const core::FolderOnWayMaker& make)
{
    const std::wstring folder =
        own.way.Top() != nullptr ? HeldFolderPath(own.way) : SystemTempPath();
    return WorkInOwnFolder(
        "The temporary folder " + Quoted(folder) + " is not worked in as found: " + why, refusal,
        own, owners, places, make);
}

void ReleaseOwnTempFolder(TempFolderHold& own, const UnwaitedPrograms& unwaited,
                          core::IOwnerSource& owners)
{
    const bool ownFolder = !own.path.empty();
    const bool kept = ownFolder && unwaited.started;
    if (kept)
        WriteKeptNote(own.folder.Get(), unwaited.programs);
    // The place is held still: what earlier runs kept there is reached as it was judged.
    if (ownFolder && own.way.Top() != nullptr) {
        SystemProgramStates states;
        RemoveEndedKeptFolders(own.way.Top(), HeldFolderPath(own.way), owners, own.path, states,
                               own.MountsHeld());
    }
    own.folder.Reset();
    own.way = core::HeldWay();
    if (ownFolder && !kept)
        core::RemoveIfSame(own.path, own.identity);
    own = TempFolderHold();
}

}  // namespace setup::engine
