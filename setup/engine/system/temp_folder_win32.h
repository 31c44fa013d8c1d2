// The temporary folder as the system names it: taken in its wide form, and handed to the engine's
// ANSI calls only by a form that reads back as the very folder (its own ANSI form, else its short
// form), since the best-fit spelling of "C:\Users\Łukasz\...\Temp" may be another account's
// "C:\Users\Lukasz\...\Temp".
#pragma once

#include <optional>
#include <string>

#include "core/held_way_win32.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/unique_handle.h"

namespace setup::engine {

// GetTempPathW's answer; empty when it gives none.
std::wstring SystemTempPath();

// The temporary folder the run works in, held from before its judgment until the run ends: its
// whole way from the volume's root (`way`, listing, deletion not shared where that could be had,
// so that neither it nor a folder above it can be renamed on Windows), and what the run makes in
// it, its support folder first, is made through that handle. A folder of the run's own made below
// the temporary folder the system names, which the run works in instead (JudgeTempFolder), is
// `folder`, with its path and identity; they are empty when the run works in the temporary folder
// as found, the way's top. One per run.
struct TempFolderHold
{
    core::UniqueFile folder;
    std::wstring path;  // no trailing '\'
    core::FileIdentity identity;
    core::HeldWay way;
    // The folder the run works in, as held; null when none is.
    void* WorkedIn() const
    {
        if (folder)
            return folder.Get();
        return way.Whole() ? way.Top() : nullptr;
    }
};

// The run's temporary folder with a trailing '\': its way held and judged by the rule of the
// account's own folders (a link the account, an administrator or the system made and nobody else
// may change is followed, the way held again where it leads), its missing folders made through
// the held folder above by `make` (the folders above it as any folder made there, which take their
// parents' rules; the folder itself with rules of the account's own, nothing inherited), its own
// judged (JudgeTempFolder, its owner and rules read through `owners`), and given by its own ANSI
// form or short form of its final path. Where it is not to be used as found, a new folder of the
// run's own (rules of its own in the making call, made through the held temporary folder's handle
// by `make`, and kept only where its path names it) is made in it under a free name and held in
// `own`, and the process's TEMP and TMP name it from then on: every later asking of the system for
// the temporary folder, in the run and in the programs it starts, gets it. Nothing when the folder
// has neither form, the system names none, its way cannot be held, judged sound or made, or no
// folder of the run's own can be made; `refusal` then says so, naming it.
std::optional<std::string> PrepareTempDir(
    std::string& refusal, TempFolderHold& own, core::IOwnerSource& owners,
    const core::FolderOnWayMaker& make = core::MakeFolderOnWay);

// Lets go of the temporary folder held, and removes the run's own as itself, only while empty:
// what the run left there (a trace log it fell back to) stays with it. Where a program the run
// started may still use it (`inUse`), it stays as it is.
void ReleaseOwnTempFolder(TempFolderHold& own, bool inUse = false);

}  // namespace setup::engine
