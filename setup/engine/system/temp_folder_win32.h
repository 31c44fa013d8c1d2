// The folder the run works in: the temporary folder as the system names it where it serves, else a
// folder of the run's own (temp_folder). Either is taken in its wide form and handed to the
// engine's ANSI calls only by a form that reads back as the very folder (its own ANSI form, else
// its short form), since the best-fit spelling of "C:\Users\Łukasz\...\Temp" may be another
// account's "C:\Users\Lukasz\...\Temp".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/held_way_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/unique_handle.h"
#include "setup/engine/system/temp_places_win32.h"
#include "setup/engine/system/unwaited_programs.h"

namespace setup::engine {

// GetTempPathW's answer; empty when it gives none.
std::wstring SystemTempPath();

// The folder the run works in, held from before its judgment until the run ends: `way` is the
// whole way from the volume's root to the temporary folder worked in as found, or to the place a
// folder of the run's own was made in (listing, deletion not shared where that could be had, so
// that neither it nor a folder above it can be renamed on Windows); what the run makes there, its
// support folder first, is made through the folder's handle. A folder of the run's own is
// `folder`, with its path and identity, and `why` says why the run works there (a line of the
// trace log); they are empty when the run works in the temporary folder as found, the way's top.
// One per run.
struct TempFolderHold
{
    core::UniqueFile folder;
    std::wstring path;  // no trailing '\'
    core::FileIdentity identity;
    core::HeldWay way;
    std::string why;
    // The volumes mounted in folders on the way held that the run goes through as given (a
    // profile's disk mounted at C:\\Users\\NAME): what it makes there is removed through them.
    const std::vector<std::wstring>& MountsHeld() const { return way.Judgment().goneThrough; }
    // The folder the run works in, as held; null when none is.
    void* WorkedIn() const
    {
        if (folder)
            return folder.Get();
        return way.Whole() ? way.Top() : nullptr;
    }
};

// The folder the run works in, with a trailing '\'. The temporary folder first: its way held and
// judged by the rule of the account's own folders (a link the account, an administrator or the
// system made and nobody else may change is followed, the way held again where it leads), its
// missing folders made, only where it lies in the account's own folders (`places.accountFolders`),
// through the held folder above by `make` (the folders above it as any folder made there, which
// take their parents' rules; the folder itself with rules of the account's own, nothing
// inherited), and judged (JudgeTempFolder, its owner and rules read through `owners`; nobody else
// may rename a folder of its way, OthersMayRenameOnWay), named by its own ANSI form or short form
// of its final path. Where it does not serve (nor when it cannot be held, its way is refused or it
// has no such name), a new folder of the run's own is made in the first of `places` that serves
// (PrivatePlacesFor): its way held, the place judged (JudgeOwnFolderPlace), where every user may
// add names (InOwnContainer) the run's container found or made there and held instead, the folder
// made through the held place's handle by `make`
// with rules of its own in the making call under a free name ("qbt", ..., then "qbt" and a GUID),
// kept only where its path names it and judged before its first use, then held in `own`. The
// process's TEMP and TMP name the folder worked in from then on: every later asking of the system
// for the temporary folder, in the run and in the programs it starts, gets it. Nothing only when
// no place at all serves; `refusal` then says why, naming each.
std::optional<std::string> PrepareTempDir(
    std::string& refusal, TempFolderHold& own, core::IOwnerSource& owners, const TempPlaces& places,
    const core::FolderOnWayMaker& make = core::MakeFolderOnWay);

// The run leaves the temporary folder it worked in as found for a folder of its own, as above,
// `why` saying why the temporary folder no longer serves (it has no free name left for what the
// run makes there). Nothing, with `refusal`, when no place serves; `own` is then as it was.
std::optional<std::string> MoveToOwnTempFolder(
    const std::string& why, std::string& refusal, TempFolderHold& own, core::IOwnerSource& owners,
    const TempPlaces& places, const core::FolderOnWayMaker& make = core::MakeFolderOnWay);

// Lets go of the folder worked in. A folder of the run's own is removed as itself only while empty
// (what the run left there, a trace log it fell back to, stays with it), unless `unwaited` says
// programs the run started may still use it (started without waiting, or still running: KeptFor):
// they have it as their TEMP, so it stays, with a note of them (unwaited_programs), until a later
// run finds them all ended and nothing in it in use. Such folders that earlier runs kept in the
// same place are removed then, each judged through `owners` as the run's own first.
void ReleaseOwnTempFolder(TempFolderHold& own, const UnwaitedPrograms& unwaited,
                          core::IOwnerSource& owners);

}  // namespace setup::engine
