// The temporary folder as the system names it: taken in its wide form, and handed to the engine's
// ANSI calls only by a form that reads back as the very folder (its own ANSI form, else its short
// form), since the best-fit spelling of "C:\Users\Łukasz\...\Temp" may be another account's
// "C:\Users\Lukasz\...\Temp".
#pragma once

#include <optional>
#include <string>

#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/unique_handle.h"

namespace setup::engine {

// GetTempPathW's answer; empty when it gives none.
std::wstring SystemTempPath();

// Makes a missing temporary folder: its missing parents as any folder is made there (they take
// their parents' rules), the folder itself with rules of the account's own, nothing inherited.
// Making stops at the first failure.
void MakeMissingTempFolder(std::wstring folder,
                           const core::NewFolderMaker& make = core::CreateNewFolder);

// A folder of the run's own made below the temporary folder the system names, which the run works
// in instead (JudgeTempFolder): held from its making until the run ends, its deletion not shared,
// so that neither it nor the folder above it can be renamed. Empty when the run works in the
// temporary folder as found. One per run.
struct TempFolderHold
{
    core::UniqueFile folder;
    std::wstring path;  // no trailing '\'
    core::FileIdentity identity;
};

// The run's temporary folder with a trailing '\': made when missing (MakeMissingTempFolder), judged
// (JudgeTempFolder, its owner and rules read through `owners`), and given by its own ANSI form or
// short form. Where it is not to be used as found, a new folder of the run's own (rules of its own
// in the making call, made through the held temporary folder's handle by `make`, and kept only
// where its path names it) is made in it under a free name and held in `own`, and the process's
// TEMP and TMP name it from then on: every later asking of the system for the temporary folder,
// in the run and in the programs it starts, gets it. Nothing when the folder has neither form,
// the system names none, or no folder of the run's own can be made; `refusal` then says so,
// naming it.
std::optional<std::string> PrepareTempDir(
    std::string& refusal, TempFolderHold& own, core::IOwnerSource& owners,
    const core::FolderOnWayMaker& make = core::MakeFolderOnWay);

// Lets go of the run's own temporary folder and removes it as itself, only while empty: what the
// run left there (a trace log it fell back to) stays with it. Where a program the run started may
// still use it (`inUse`), it stays as it is.
void ReleaseOwnTempFolder(TempFolderHold& own, bool inUse = false);

}  // namespace setup::engine
